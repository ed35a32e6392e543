/*
 * Fixes the texts that hand-history files use for actions, card sets and rounds, and the numbers
 * that tell the writer thread what to do with a table. The texts end up in stored files, so
 * changing one makes new files differ from those already on disk. The control numbers travel in a
 * HistoryController through the same queue as the hands and are not written out.
 */
#pragma once

namespace gaming::client {

// The names written into hand-history files for actions, card sets and
// rounds, and the orders the writer thread understands.
class HistoryConstants {
public:
    // The class is only a scope for the names; no object of it can be made.
    HistoryConstants() = delete;

    // These are character pointers, so == between two of them compares addresses; compare through
    // std::string or std::string_view.
    static constexpr const char* ALL_IN = "ALL_IN";
    static constexpr const char* ANTE = "ANTE";
    static constexpr const char* BET = "BET";
    static constexpr const char* BIG_BLIND = "BIG_BLIND";
    static constexpr const char* BRING_IN = "BRING_IN";
    static constexpr const char* CALL = "CALL";
    static constexpr const char* CHAT = "CHAT";
    static constexpr const char* CHECK = "CHECK";
    static constexpr const char* COMPLETE = "COMPLETE";
    static constexpr const char* DISCONNECTED = "DISCONNECTED";
    static constexpr const char* DRAW = "DRAW";
    static constexpr const char* FOLD = "FOLD";
    static constexpr const char* GAME_CANCELLED = "GAME_CANCELLED";
    static constexpr const char* INITIAL_BLIND = "INITIAL_BLIND";
    static constexpr const char* LEAVE = "LEAVE";
    static constexpr const char* MUCK = "MUCK";
    static constexpr const char* PLAYER_OUT = "PLAYER_OUT";
    static constexpr const char* RABBIT = "RABBIT";
    static constexpr const char* RAISE = "RAISE";
    static constexpr const char* RECONNECTED = "RECONNECTED";
    static constexpr const char* RETURN_BLIND = "RETURN_BLIND";
    static constexpr const char* SHOW = "SHOW";
    static constexpr const char* SIT_IN = "SIT_IN";
    static constexpr const char* SIT_OUT = "SIT_OUT";
    static constexpr const char* SMALL_BLIND = "SMALL_BLIND";

    // MUCKED and SHOWN name sets of cards, while MUCK and SHOW above name actions; the two kinds
    // are not interchangeable.
    static constexpr const char* COMMUNITY = "COMMUNITY";
    static constexpr const char* DRAW_DISCARDED = "DRAW_DISCARDED";
    static constexpr const char* DRAW_DRAWN_CARDS = "DRAW_DRAWN_CARDS";
    static constexpr const char* HOLE = "HOLE";
    static constexpr const char* MUCKED = "MUCKED";
    static constexpr const char* SHOWN = "SHOWN";

    static constexpr const char* FLOP = "FLOP";
    static constexpr const char* TURN = "TURN";
    static constexpr const char* RIVER = "RIVER";
    static constexpr const char* SECOND_STREET = "SECOND_STREET";
    static constexpr const char* THIRD_STREET = "THIRD_STREET";
    static constexpr const char* FOURTH_STREET = "FOURTH_STREET";
    static constexpr const char* FIFTH_STREET = "FIFTH_STREET";
    static constexpr const char* SIXTH_STREET = "SIXTH_STREET";
    static constexpr const char* SEVENTH_STREET = "SEVENTH_STREET";

    // Zero is a real order here, not "none": processHistory closes the table's file on it.
    static constexpr int CONTROL_CLOSE_TABLE = 0;
    static constexpr int CONTROL_NEW_TABLE = 1;
    static constexpr int CONTROL_SHOW_LATEST_GAME = 2;
};

}  // namespace gaming::client
