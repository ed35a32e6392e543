/*
 * Names the event numbers that posters put into a ClientEvent and listeners compare with its type.
 */
#pragma once

#include <cstdint>

namespace gaming::client {

// The numbered kinds of client-wide change carried by the event bus.
// Numbers 24 to 33 are unused: 34 follows 23.
class ClientEventType {
public:
    // No object is ever made: the class is just a scope for the names. The values are plain
    // int32_t, so they go into createNewEvent and compare with getClientEventType without a cast.
    ClientEventType() = delete;

    // Numbering starts at 1, so a default-constructed ClientEvent, whose type is 0, matches none
    // of these kinds.
    static constexpr int32_t CLIENT_OPTIONS_UPDATE = 1;
    static constexpr int32_t NOTES_UPDATE = 2;
    static constexpr int32_t GAME_OPTIONS_UPDATE = 3;
    static constexpr int32_t FLASHPANEL_DISPOSE = 4;
    static constexpr int32_t FLASHPANEL_ACTIVATE = 5;
    static constexpr int32_t WINDOW_ACTIVATE = 6;
    static constexpr int32_t SET_PREFERRED_ACCOLADE = 7;
    static constexpr int32_t SET_SHOW_GAME_NEWS = 8;
    static constexpr int32_t REMOVE_TAGGED_PLAYER = 9;
    static constexpr int32_t ADD_TAGGED_PLAYER = 10;
    static constexpr int32_t CHANGE_TAGGED_PLAYER = 11;
    static constexpr int32_t ADJUST_VOLUME = 12;
    static constexpr int32_t SET_GAMELIST_OPTIONS = 13;
    static constexpr int32_t SHOW_TABLE = 14;
    static constexpr int32_t UPDATE_PLAYER = 15;
    static constexpr int32_t SUPPORT_SLOW_PC = 16;
    static constexpr int32_t SET_MOVIE_QUALITY = 17;
    static constexpr int32_t CLOSE_CLIENT = 18;
    static constexpr int32_t SET_DONT_ASK_ON_LEAVE = 19;
    static constexpr int32_t IGNORE_USER_UPDATE = 20;
    static constexpr int32_t CHANGE_TAG_OPTIONS = 21;
    static constexpr int32_t CLIENT_DISCONNECTED = 22;
    static constexpr int32_t CLIENT_DISPATCH_READY = 23;
    static constexpr int32_t CLIENT_RESTART_REQUIRED = 34;
};

}  // namespace gaming::client
