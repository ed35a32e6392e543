#pragma once

#include <cstdint>

namespace gaming::client {

// Window modes, layout modes and the fixed window ids.
class WindowConstants {
public:
    // A panel without a window mode of its own takes the manager's.
    static constexpr int32_t DEFAULT_WINDOW_MODE = -1;
    // Game panels go into game windows of their own.
    static constexpr int32_t NEW_WINDOW_MODE = 0;
    // Game panels go into the lobby window.
    static constexpr int32_t LOBBY_WINDOW_MODE = 1;
    // Dialog mode; placing a panel in it fails.
    static constexpr int32_t DIALOG_WINDOW_MODE = 2;

    // A panel without a layout mode of its own takes the manager's.
    static constexpr int32_t LAYOUT_DEFAULT = -1;
    // One game per game window.
    static constexpr int32_t LAYOUT_SINGLE = 0;
    // Several games in a grid in one game window.
    static constexpr int32_t LAYOUT_GRID = 1;
    static constexpr int32_t LAYOUT_DIALOG = 2;

    static constexpr int32_t LOBBY_WINDOW = 0;
    // A panel that has no window yet.
    static constexpr int32_t UNASSIGNED_WINDOW = -2;
};

}  // namespace gaming::client
