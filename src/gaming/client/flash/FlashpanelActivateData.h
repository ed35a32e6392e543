#pragma once

#include <cstdint>
#include <string>

namespace gaming::client {

// The data of a panel-activation event: the panel to bring forward.
class FlashpanelActivateData {
public:
    FlashpanelActivateData() = default;
    std::string message;
    int64_t instanceId = 0;
};

}  // namespace gaming::client
