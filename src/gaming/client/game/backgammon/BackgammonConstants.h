#pragma once

namespace gaming::client {

// The board's sizes and the letters of the backgammon notation shared by the
// game server and the backgammon movie.
class BackgammonConstants {
public:
    BackgammonConstants() = delete;

    static constexpr int MAX_POINTS = 24;
    static constexpr int MAX_STONES = 15;
    static constexpr int STARTING_PIP_COUNT = 167;

    // The movie's colours: seat "2" plays black, every other seat white.
    static constexpr const char* BLACK = "b";
    static constexpr const char* WHITE = "w";
    static constexpr const char* NONE = "";
    // The server's names of the borne-off checkers and of the bar.
    static constexpr const char* HOME = "h";
    static constexpr const char* RAIL = "r";
    // Between the two points of a move, the moves of a list, and the dice of a roll.
    static constexpr const char* MOVE_SEPERATOR = "/";
    static constexpr const char* MOVE_LIST_SEPERATOR = ",";
    static constexpr const char* DICE_MOVE_KEY_SEPERATOR = "|";
    static constexpr int MAX_DIE = 6;
};

}  // namespace gaming::client
