#pragma once

#include <cstdint>

namespace gaming::client {

// The vocabulary of the game-list protocol: request and answer types, result
// codes, compression indicators, request codes and delimiters.
class GameListConstants {
public:
    GameListConstants() = delete;

    static constexpr const char* TYPE_REQUEST = "Q";
    static constexpr const char* TYPE_RESPONSE = "A";
    static constexpr const char* RESPONSE_SUCCESS = "0";
    static constexpr const char* RESPONSE_FAILURE = "1";
    static constexpr const char* RESPONSE_ERROR = "2";
    // Nothing to list: not an error.
    static constexpr const char* RESPONSE_NO_DATA = "3";
    static constexpr const char* COMPRESSED_INDICATOR = "C";
    static constexpr const char* UNCOMPRESSED_INDICATOR = "U";

    static constexpr const char* FUNCTION_GET_ANNOUNCEMENTS = "X";
    static constexpr const char* FUNCTION_GET_BACKGAMMON_BY_LISTTYPE = "Z";
    static constexpr const char* FUNCTION_GET_CASINO_GAME_STAKES = "AC";
    static constexpr const char* FUNCTION_GET_CASINO_NUMBER_OF_HANDS = "AD";
    static constexpr const char* FUNCTION_GET_GAMES_MATCHING_CRITERIA = "AA";
    static constexpr const char* FUNCTION_GET_GAME_BY_LISTTYPE = "P";
    static constexpr const char* FUNCTION_GET_GAME_STAKES_BY_LISTTYPE = "Q";
    static constexpr const char* FUNCTION_GET_GAME_USER_LIST = "D";
    static constexpr const char* FUNCTION_GET_LEVEL_STRUCTURE = "W";
    static constexpr const char* FUNCTION_GET_NEWS_ITEMS = "O";
    static constexpr const char* FUNCTION_GET_ONLINE_USER_COUNT = "Y";
    static constexpr const char* FUNCTION_GET_RANDOM_GAME_BY_LISTTYPE = "R";
    static constexpr const char* FUNCTION_GET_TAG_GAMES_LIST = "V";
    static constexpr const char* FUNCTION_GET_TAG_LIST = "T";
    static constexpr const char* FUNCTION_GET_TOURNAMENT_BY_LISTTYPE = "U";
    static constexpr const char* FUNCTION_GET_TOURNAMENT_DETAILS = "S";
    static constexpr const char* FUNCTION_GET_USER_GAMES = "C";

    static constexpr int64_t GAME_LIST_DEFAULT_MASTER_RETRY_INTERVAL = 60000;
    static constexpr int64_t GAME_LIST_DEFAULT_REFRESH_INTERVAL = 15000;

    static constexpr const char* LIST_DELIMITER = "|";
    static constexpr const char* LIST_ITEM_DELIMITER = ",";
    static constexpr const char* LIST_KEY_DELIMITER = "/";
    static constexpr const char* LIST_STRING_DELIMITER = "%";

    // The frame: a six-digit decimal length that counts itself, and the
    // largest answer the client reads.
    static constexpr int LENGTH_DIGITS = 6;
    static constexpr int MAX_MESSAGE_SIZE = 100000;
    // The most a compressed answer may inflate to.
    static constexpr size_t MAX_INFLATED_SIZE = 32u * 1024u * 1024u;
};

}  // namespace gaming::client
