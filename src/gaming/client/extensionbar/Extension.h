#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gaming::client {

// One entry of a window's extension bar: every movie panel is one.
class Extension {
public:
    virtual ~Extension() = default;
    virtual int32_t getGameTypeId() const = 0;
    virtual int64_t getId() const = 0;
    virtual std::string getName() const = 0;
    // May be none.
    virtual std::optional<std::string> getToolTip() const = 0;
    virtual bool isRealMoney() const = 0;
};

}  // namespace gaming::client
