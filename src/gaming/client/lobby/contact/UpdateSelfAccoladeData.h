#pragma once

#include <string>

namespace gaming::client {

// Carried by the event SET_PREFERRED_ACCOLADE.
struct UpdateSelfAccoladeData {
    UpdateSelfAccoladeData(std::string accoladeId, bool realMoney)
        : accoladeId(std::move(accoladeId)), realMoney(realMoney) {}
    std::string accoladeId;
    bool realMoney;
};

}  // namespace gaming::client
