#pragma once

#include <cstdint>
#include <string>

namespace gaming::client {

// What a movie panel needs of the window that holds it (the lobby window and
// the game windows implement it).
class FlashWindow {
public:
    virtual ~FlashWindow() = default;
    virtual std::string getWindowName() const = 0;
    virtual int64_t getWindowId() const = 0;
    virtual bool containsFlashPanel(int64_t panelId) const = 0;
    // The id of the panel the window shows in front, if any.
    virtual bool displaysFlashPanel(int64_t panelId) const = 0;
};

}  // namespace gaming::client
