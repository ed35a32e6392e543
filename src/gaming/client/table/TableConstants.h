#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gaming::client {

// Fixed values of the client's grids: grid ids, the column types by which
// cells are sorted and filtered, alignments, design positions and the column
// titles. The grid definitions themselves are in TableDefinitions.
class TableConstants {
public:
    TableConstants() = delete;

    // The lobby grids whose filters are kept per user in the user data, in
    // the order they are read back at login.
    static const std::vector<int32_t> FILTERED_TABLE_IDS;

    // Grid ids. There is no grid 40.
    static constexpr int32_t CASHIER_HISTORY_ID = 1;
    static constexpr int32_t LOBBY_POKERTABLES_HOLDEM_NL_ID = 2;
    static constexpr int32_t LOBBY_POKERTABLES_HOLDEM_PL_ID = 3;
    static constexpr int32_t LOBBY_POKERTABLES_HOLDEM_FL_ID = 4;
    static constexpr int32_t LOBBY_POKERTABLES_HOLDEM_ALL_ID = 5;
    static constexpr int32_t LOBBY_POKERTABLES_HOLDEM_FILTERED_ID = 6;
    static constexpr int32_t LOBBY_POKERTABLES_OMAHA_ID = 7;
    static constexpr int32_t LOBBY_POKERTABLES_OMAHA_HILO_ID = 8;
    static constexpr int32_t LOBBY_POKERTABLES_OMAHA_FILTERED_ID = 9;
    static constexpr int32_t LOBBY_POKERTABLES_SEVEN_CARD_STUD_ID = 10;
    static constexpr int32_t LOBBY_POKERTABLES_SEVEN_CARD_STUD_HILO_ID = 11;
    static constexpr int32_t LOBBY_POKERTABLES_RAZZ_ID = 12;
    static constexpr int32_t LOBBY_POKERTABLES_FIVE_CARD_STUD_ID = 13;
    static constexpr int32_t LOBBY_POKERTABLES_STUD_FILTERED_ID = 14;
    static constexpr int32_t LOBBY_POKERTABLES_FIVE_CARD_DRAW_ID = 15;
    static constexpr int32_t LOBBY_POKERTABLES_TRIPLE_DRAW_ID = 16;
    static constexpr int32_t LOBBY_POKERTABLES_BADUGI_ID = 17;
    static constexpr int32_t LOBBY_POKERTABLES_DRAW_FILTERED_ID = 18;
    static constexpr int32_t LOBBY_POKERTABLES_CUSTOM_GAMES_ID = 19;
    static constexpr int32_t LOBBY_POKERTABLES_CUSTOM_FILTERED_ID = 20;
    static constexpr int32_t LOBBY_TOURNAMENT_SCHEDULED_ALL_ID = 21;
    static constexpr int32_t LOBBY_TOURNAMENT_SCHEDULED_REGULAR_ID = 22;
    static constexpr int32_t LOBBY_TOURNAMENT_SCHEDULED_SATELLITE_ID = 23;
    static constexpr int32_t LOBBY_TOURNAMENT_SCHEDULED_SPECIAL_ID = 24;
    static constexpr int32_t LOBBY_TOURNAMENT_SCHEDULED_FILTERED_ID = 25;
    static constexpr int32_t LOBBY_TOURNAMENT_SITNGO_ALL_ID = 26;
    static constexpr int32_t LOBBY_TOURNAMENT_SITNGO_HEADSUP_ID = 27;
    static constexpr int32_t LOBBY_TOURNAMENT_SITNGO_SATELLITE_ID = 28;
    static constexpr int32_t LOBBY_TOURNAMENT_SITNGO_CUSTOM_ID = 29;
    static constexpr int32_t LOBBY_TOURNAMENT_SITNGO_FILTERED_ID = 30;
    static constexpr int32_t LOBBY_TOURNAMENT_SATELLITE_SCHEDULED_ID = 31;
    static constexpr int32_t LOBBY_TOURNAMENT_SATELLITE_SITNGO_ID = 32;
    static constexpr int32_t LOBBY_TOURNAMENT_PRIVATE_SCHEDULED_ID = 33;
    static constexpr int32_t LOBBY_TOURNAMENT_PRIVATE_LEAGUE_ID = 34;
    static constexpr int32_t LOBBY_TOURNAMENT_PRIVATE_SATELLITE_ID = 35;
    static constexpr int32_t LOBBY_TOURNAMENT_PRIVATE_FILTERED_ID = 36;
    static constexpr int32_t LOBBY_TAGGED_PLAYERS_ID = 37;
    static constexpr int32_t LOBBY_MY_GAMES_ID = 38;
    static constexpr int32_t LOBBY_GAME_PLAYERS_ID = 39;
    static constexpr int32_t TOURNAMENT_DETAILS_TABLES_ID = 41;
    static constexpr int32_t TOURNAMENT_DETAILS_PRIZES_ID = 42;
    static constexpr int32_t TOURNAMENT_DETAILS_PLAYERS_ID = 43;
    static constexpr int32_t CONTACT_TABLES_ID = 44;
    static constexpr int32_t TOURNAMENT_LEVELS_ID = 45;
    static constexpr int32_t LOBBY_BACKGAMMON_ID = 46;
    static constexpr int32_t LOBBY_POKERTABLES_MIXED_ID = 47;

    // Column types: how the cells of a column are compared and filtered.
    static constexpr int32_t COL_STRING = 1;
    static constexpr int32_t COL_INT = 2;
    static constexpr int32_t COL_DECIMAL = 3;       // an amount, optionally after "$"
    static constexpr int32_t COL_CASHIER_DATE = 4;  // "yyyy/MM/dd HH:mm"
    static constexpr int32_t COL_PLAYERS = 5;       // seated "/" maximum
    static constexpr int32_t COL_HIDDEN = 6;
    static constexpr int32_t COL_PERCENTAGE = 7;  // a whole number and " %"
    static constexpr int32_t COL_IMAGE = 8;
    static constexpr int32_t COL_TOURNAMENT_STAKES = 9;       // "$" amount, optionally " + " and more
    static constexpr int32_t COL_PRIZE = 10;                  // "$" amount, optionally a blank and more
    static constexpr int32_t COL_STAKES = 11;                 // "$" amounts separated by "/"
    static constexpr int32_t COL_SITNGO_PLAYERS = 12;         // registered "/" maximum
    static constexpr int32_t COL_TOURNAMENT_START_TIME = 13;  // "yyyy/MM/dd HH:mm"
    static constexpr int32_t COL_TOURNAMENT_STATUS = 14;
    static constexpr int32_t COL_GAME_TYPE = 15;  // game and limit text
    static constexpr int32_t COL_SITNGO_TOURNAMENT_STATUS = 16;

    // Column alignments: the widget style values, handed to the grid as they are.
    static constexpr int32_t LEFT = 16384;
    static constexpr int32_t CENTER = 16777216;
    static constexpr int32_t RIGHT = 131072;

    // Indices into a grid's dimensions (pixels of an 800 x 600 window).
    static constexpr int DIMENSION_HEIGHT = 0;
    static constexpr int DIMENSION_WIDTH = 1;
    static constexpr int DIMENSION_XPOS = 2;
    static constexpr int DIMENSION_YPOS = 3;
    using Dimensions = std::array<int32_t, 4>;
    static constexpr Dimensions LOBBY_STANDARD_TABLE_DIMENSIONS{340, 588, 208, 182};

    // Columns of the contacts list, as row positions.
    static constexpr int32_t LOBBY_TAGGED_PLAYERS_ONLINE_COLUMN = 1;
    static constexpr int32_t LOBBY_TAGGED_PLAYERS_NICKNAME_COLUMN = 2;
    static constexpr int32_t LOBBY_TAGGED_PLAYERS_SHOWGAMES_COLUMN = 3;

    // Column titles, language texts read once on first use.
    static const std::string& COLUMN_ROOM_NAME();
    static const std::string& COLUMN_MONEY();
    static const std::string& COLUMN_STAKES();
    static const std::string& COLUMN_BLINDS();
    static const std::string& COLUMN_PLAYERS();
    static const std::string& COLUMN_WAITING();
    static const std::string& COLUMN_AVG_POT();
    static const std::string& COLUMN_PLRS_FLOP();
    static const std::string& COLUMN_HNDS_HR();
    static const std::string& COLUMN_START_TIME();
    static const std::string& COLUMN_DESCRIPTION();
    static const std::string& COLUMN_GAME();
    static const std::string& COLUMN_ENTRY();
    static const std::string& COLUMN_STATUS();
    static const std::string& COLUMN_TABLE_NAME();
    static const std::string& COLUMN_HIGH();
    static const std::string& COLUMN_LOW();
    static const std::string& COLUMN_POSITION();
    static const std::string& COLUMN_PRIZE();
    static const std::string& COLUMN_PLAYER();
    static const std::string& COLUMN_CHIPS_WINNINGS();
    static const std::string& COLUMN_LEVEL();
    static const std::string& COLUMN_SMALL_BLIND();
    static const std::string& COLUMN_BIG_BLIND();
    static const std::string& COLUMN_ANTE();
    static const std::string& COLUMN_STUD_ANTE();
    static const std::string& COLUMN_TAGGED_PLAYERS();
    static const std::string& COLUMN_MY_GAMES();
    static const std::string& COLUMN_PLAYER_LIST();
    static const std::string& COLUMN_BALANCE();
    static const std::string& COLUMN_GAME_NAME();
    static const std::string& COLUMN_TYPE();
    static const std::string& COLUMN_DATE();
    static const std::string& COLUMN_METHOD();
    static const std::string& COLUMN_AMOUNT();
    static const std::string& COLUMN_TRANS_ID();
    static const std::string& COLUMN_REASON();
    static const std::string& COLUMN_PLAYER1();
    static const std::string& COLUMN_PLAYER2();
    static const std::string& COLUMN_RANK();
    static const std::string& COLUMN_LENGTH();
    static const std::string& COLUMN_SCORE();
    static const std::string& COLUMN_PLRS_THIRD();
    static const std::string& COLUMN_PLRS_FOURTH();
    static const std::string& COLUMN_PLRS_DRAW();
    static const std::string& COLUMN_BRING_IN();
    static const std::string& COLUMN_MIN_BET();
    static const std::string& COLUMN_BB_MIN_BET();
    static const std::string& COLUMN_MAX_BET();
};

}  // namespace gaming::client
