#pragma once

#include <cstdint>
#include <memory>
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
    // The window as its owners share it, or null for a window not held by a shared pointer: a
    // panel's worker holds it through this while it uses it.
    virtual std::shared_ptr<FlashWindow> sharedFlashWindow() { return nullptr; }
    // The panel's movie plays: it has loaded and runs its frames (UI thread, or any thread for a
    // movie played by an external runtime). Only the lobby window shows anything before that.
    virtual void moviePlaying(int64_t) {}  // a game window's table draws its own "Loading..."
};

}  // namespace gaming::client
