/*
 * Turns one constant list of grids into the shared grid definitions that the client looks up by
 * id. Each entry of the list names a column set, and the first request for a definition builds the
 * whole map: the set gives the columns, sizes, filters and default sort, the language file gives
 * the tooltip, and the grid id decides which game types the filter offers. The map is then kept
 * for the rest of the process, so later lookups only read it. Queries for a tooltip or a menu kind
 * read the constant list directly and never cause the map to be built.
 */
#include "gaming/client/table/TableDefinitions.h"

#include <map>

#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/filter/FilterConstants.h"

namespace gaming::client {

namespace {

using F = FilterConstants;
using T = TableConstants;
using Kind = TableDefinitions::ControlKind;
using Filters = std::vector<std::vector<int32_t>>;
using GameTypes = TableData::GameTypes;

// One set of column arrays, shared by several grids. Unfiltered grids offer
// `filters`; the filtered grids of the set offer `filteredFilters`.
struct ColumnSet {
    // Position and size of the grid in its window's design; TablePanel::resize scales them to the
    // real window.
    T::Dimensions dimensions;
    // One title per column. The widths, types, alignments and both filter lists run parallel to
    // this list, so a column added here needs an entry in each of them.
    std::vector<std::string> names;
    std::vector<int32_t> widths;
    std::vector<int32_t> types;
    std::vector<int32_t> alignments;
    // For each column, the list of filter operations it offers.
    Filters filters;
    Filters filteredFilters;
    // Positions count from 1, and the first entry is the main sort column. The flag at the same
    // index in reverse belongs to it.
    std::vector<int32_t> sort;
    std::vector<bool> reverse;
};

// Names a column layout, not a grid: several grids may share one value, as the seven card stud and
// razz grids share STUD. A new value needs a case in columnSet, or its grids get a definition
// without columns.
enum class Set {
    STANDARD,
    STUD,
    FIVE_CARD_STUD,
    DRAW,
    CUSTOM,
    SCHEDULED,
    SITNGO,
    BACKGAMMON,
    GAME_PLAYERS,
    TAGGED_PLAYERS,
    MY_GAMES,
    DETAILS_TABLES,
    DETAILS_PRIZES,
    DETAILS_PLAYERS,
    CONTACT_TABLES,
    CASHIER_HISTORY,
    OWN_COLUMNS,  // the grid's window defines the columns
};

// One entry of the grid list. It holds constants only, so the list is ready at compile time and
// can be searched before any definition exists.
struct Grid {
    int32_t id;
    Set set;
    // Selects filteredFilters instead of filters from the column set. It has no say in the game
    // types, which validGameTypes picks by grid id.
    bool filtered;
    // The language file's key, not the text: the text is looked up when a definition is built or
    // getTooltipText is called.
    const char* tooltipKey;
    Kind control;
};

// The order of the rows does not matter to the map, which sorts by id, but each id should appear
// once: findGrid stops at the first match, and the map keeps the first definition built for an id.
// The eight rows marked as filtered are exactly the ids that have a case in validGameTypes, so a
// new filtered grid needs an entry in both places.
constexpr Grid GRIDS[] = {
    {T::CASHIER_HISTORY_ID, Set::CASHIER_HISTORY, false, "00203", Kind::PLAIN},
    {T::LOBBY_POKERTABLES_HOLDEM_NL_ID, Set::STANDARD, false, "00204", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_HOLDEM_PL_ID, Set::STANDARD, false, "00205", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_HOLDEM_FL_ID, Set::STANDARD, false, "00206", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_HOLDEM_ALL_ID, Set::STANDARD, false, "00207", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID, Set::STANDARD, true, "00209", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_OMAHA_ID, Set::STANDARD, false, "00210", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_OMAHA_HILO_ID, Set::STANDARD, false, "00211", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_OMAHA_FILTERED_ID, Set::STANDARD, true, "00215", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_SEVEN_CARD_STUD_ID, Set::STUD, false, "00208", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_SEVEN_CARD_STUD_HILO_ID, Set::STUD, false, "00212", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_RAZZ_ID, Set::STUD, false, "00213", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_FIVE_CARD_STUD_ID, Set::FIVE_CARD_STUD, false, "00214", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_STUD_FILTERED_ID, Set::STUD, true, "00730", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_FIVE_CARD_DRAW_ID, Set::DRAW, false, "00731", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_TRIPLE_DRAW_ID, Set::DRAW, false, "00732", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_BADUGI_ID, Set::DRAW, false, "00733", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_DRAW_FILTERED_ID, Set::DRAW, true, "00734", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_CUSTOM_GAMES_ID, Set::CUSTOM, false, "00735", Kind::RING_GAME},
    {T::LOBBY_POKERTABLES_CUSTOM_FILTERED_ID, Set::CUSTOM, true, "00222", Kind::RING_GAME},
    {T::LOBBY_TOURNAMENT_SCHEDULED_ALL_ID, Set::SCHEDULED, false, "00216", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_SCHEDULED_REGULAR_ID, Set::SCHEDULED, false, "00217", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_SCHEDULED_SATELLITE_ID, Set::SCHEDULED, false, "00218", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_SCHEDULED_SPECIAL_ID, Set::SCHEDULED, false, "00219", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_SCHEDULED_FILTERED_ID, Set::SCHEDULED, true, "00220", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_SITNGO_ALL_ID, Set::SITNGO, false, "00221", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_SITNGO_HEADSUP_ID, Set::SITNGO, false, "00223", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_SITNGO_SATELLITE_ID, Set::SITNGO, false, "00224", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_SITNGO_CUSTOM_ID, Set::SITNGO, false, "00225", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_SITNGO_FILTERED_ID, Set::SITNGO, true, "00226", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_SATELLITE_SCHEDULED_ID, Set::SCHEDULED, false, "00227", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_SATELLITE_SITNGO_ID, Set::SITNGO, false, "00228", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_PRIVATE_SCHEDULED_ID, Set::SCHEDULED, false, "00229", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_PRIVATE_LEAGUE_ID, Set::SCHEDULED, false, "00230", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_PRIVATE_SATELLITE_ID, Set::SCHEDULED, false, "00231", Kind::TOURNAMENT},
    {T::LOBBY_TOURNAMENT_PRIVATE_FILTERED_ID, Set::SCHEDULED, true, "00232", Kind::TOURNAMENT},
    {T::LOBBY_TAGGED_PLAYERS_ID, Set::TAGGED_PLAYERS, false, "00236", Kind::TAGGED_PLAYER},
    {T::LOBBY_MY_GAMES_ID, Set::MY_GAMES, false, "00237", Kind::MY_GAMES},
    {T::LOBBY_GAME_PLAYERS_ID, Set::GAME_PLAYERS, false, "00238", Kind::PLAIN},
    {T::TOURNAMENT_DETAILS_TABLES_ID, Set::DETAILS_TABLES, false, "00233", Kind::TOURNAMENT_DETAILS},
    {T::TOURNAMENT_DETAILS_PRIZES_ID, Set::DETAILS_PRIZES, false, "00234", Kind::PLAIN},
    {T::TOURNAMENT_DETAILS_PLAYERS_ID, Set::DETAILS_PLAYERS, false, "00235", Kind::TOURNAMENT_DETAILS},
    {T::CONTACT_TABLES_ID, Set::CONTACT_TABLES, false, "00239", Kind::PLAIN},
    {T::TOURNAMENT_LEVELS_ID, Set::OWN_COLUMNS, false, "00240", Kind::PLAIN},
    {T::LOBBY_BACKGAMMON_ID, Set::BACKGAMMON, false, "00241", Kind::BACKGAMMON},
    {T::LOBBY_POKERTABLES_MIXED_ID, Set::STANDARD, false, "00845", Kind::RING_GAME},
};

// Searches from the top and gives nullptr for an unknown id. The result points into the constant
// list, so it stays valid for the whole run and is not the caller's to free.
const Grid* findGrid(int32_t gridId) {
    for (const Grid& grid : GRIDS) {
        if (grid.id == gridId) return &grid;
    }
    return nullptr;
}

// One FILTER_NONE entry per column rather than an empty list, which keeps the result parallel to
// the titles; noFilters(9) gives nine entries.
Filters noFilters(size_t columns) {
    return Filters(columns, F::FILTER_NONE);
}

// The ring-game grids: one shape, four column-8 titles and four width sets.
ColumnSet ringGameSet(const std::string& column8Title, std::vector<int32_t> widths, std::vector<int32_t> sort,
                      std::vector<bool> reverse) {
    const auto range = F::FILTER_BETWEEN_GREATER_GREATEREQUALS_LESS_LESSEQUALS_EQUALS;
    const int32_t C = T::CENTER;
    // Nine columns: the widths passed in must number nine as well. Moving a column means moving
    // its entry in every list below and adjusting the callers' sort positions. For example, {2, 7}
    // with {true, true} sorts by the money column first and then by the average pot, both
    // reversed.
    return ColumnSet{
        T::LOBBY_STANDARD_TABLE_DIMENSIONS,
        {T::COLUMN_ROOM_NAME(), T::COLUMN_MONEY(), T::COLUMN_GAME(), T::COLUMN_STAKES(), T::COLUMN_PLAYERS(),
         T::COLUMN_WAITING(), T::COLUMN_AVG_POT(), column8Title, T::COLUMN_HNDS_HR()},
        std::move(widths),
        {T::COL_STRING, T::COL_STRING, T::COL_GAME_TYPE, T::COL_STAKES, T::COL_PLAYERS, T::COL_INT,
         T::COL_DECIMAL, T::COL_PERCENTAGE, T::COL_INT},
        {T::LEFT, C, C, C, C, C, C, C, C},
        noFilters(9),
        {F::FILTER_STARTSWITH_CONTAINS_EQUALS, F::FILTER_NONE, F::FILTER_STARTSWITH_CONTAINS_EQUALS, range,
         F::FILTER_BETWEEN_GREATER_LESS_EQUALS, F::FILTER_NONE, range, range, F::FILTER_NONE},
        std::move(sort),
        std::move(reverse),
    };
}

// Builds a new set on every call, so the caller may move its parts out, as buildDefinitions does,
// without harming other grids of the same set. In each case the per-column lists have equal
// length, and sort and reverse match each other.
ColumnSet columnSet(Set set) {
    const auto range = F::FILTER_BETWEEN_GREATER_GREATEREQUALS_LESS_LESSEQUALS_EQUALS;
    const int32_t L = T::LEFT;
    // Shared by the STUD and FIVE_CARD_STUD sets, which differ only in the title of column 8.
    const std::vector<int32_t> studWidths{117, 44, 69, 108, 46, 46, 47, 49, 46};
    switch (set) {
        case Set::STANDARD:
            return ringGameSet(T::COLUMN_PLRS_FLOP(), {117, 45, 72, 86, 47, 48, 50, 53, 53}, {2, 7},
                               {true, true});
        case Set::STUD:
            return ringGameSet(T::COLUMN_PLRS_FOURTH(), studWidths, {2, 7}, {true, true});
        case Set::FIVE_CARD_STUD:
            return ringGameSet(T::COLUMN_PLRS_THIRD(), studWidths, {2, 7}, {true, true});
        case Set::DRAW:
            return ringGameSet(T::COLUMN_PLRS_DRAW(), {117, 44, 95, 82, 46, 46, 47, 49, 46}, {2, 7},
                               {true, true});
        // The titles are those of STANDARD, but the widths differ and the grid starts sorted by
        // room name, not reversed, instead of by money and pot.
        case Set::CUSTOM:
            return ringGameSet(T::COLUMN_PLRS_FLOP(), {117, 44, 81, 86, 46, 46, 47, 49, 47}, {1}, {false});
        // Starts sorted by start time, not reversed. In the filtered grids each column offers
        // operations except the money column, which has FILTER_NONE.
        case Set::SCHEDULED:
            return ColumnSet{
                T::LOBBY_STANDARD_TABLE_DIMENSIONS,
                {T::COLUMN_START_TIME(), T::COLUMN_DESCRIPTION(), T::COLUMN_MONEY(), T::COLUMN_GAME(),
                 T::COLUMN_ENTRY(), T::COLUMN_PLAYERS(), T::COLUMN_STATUS()},
                {116, 145, 45, 65, 80, 55, 100},
                {T::COL_TOURNAMENT_START_TIME, T::COL_STRING, T::COL_STRING, T::COL_GAME_TYPE,
                 T::COL_TOURNAMENT_STAKES, T::COL_PLAYERS, T::COL_TOURNAMENT_STATUS},
                {L, L, L, L, L, T::RIGHT, L},
                noFilters(7),
                {F::FILTER_AFTER_BEFORE_BETWEEN, F::FILTER_STARTSWITH_CONTAINS_EQUALS, F::FILTER_NONE,
                 F::FILTER_STARTSWITH_CONTAINS_EQUALS, range, range, F::FILTER_EQUALS_NOT_EQUALS},
                {1},
                {false},
            };
        // The one set whose unfiltered grids offer a filter as well: the status column has the
        // equals and not-equals operations in both lists. Position 5 with true means sorted by the
        // players column, reversed.
        case Set::SITNGO:
            return ColumnSet{
                T::LOBBY_STANDARD_TABLE_DIMENSIONS,
                {T::COLUMN_ROOM_NAME(), T::COLUMN_MONEY(), T::COLUMN_GAME(), T::COLUMN_ENTRY(),
                 T::COLUMN_PLAYERS(), T::COLUMN_STATUS()},
                {157, 45, 70, 80, 70, 160},
                {T::COL_STRING, T::COL_STRING, T::COL_GAME_TYPE, T::COL_TOURNAMENT_STAKES,
                 T::COL_SITNGO_PLAYERS, T::COL_SITNGO_TOURNAMENT_STATUS},
                {L, L, L, L, T::RIGHT, L},
                {F::FILTER_NONE, F::FILTER_NONE, F::FILTER_NONE, F::FILTER_NONE, F::FILTER_NONE,
                 F::FILTER_EQUALS_NOT_EQUALS},
                {F::FILTER_STARTSWITH_CONTAINS_EQUALS, F::FILTER_NONE, F::FILTER_STARTSWITH_CONTAINS_EQUALS,
                 range, range, F::FILTER_EQUALS_NOT_EQUALS},
                {5},
                {true},
            };
        // No filtered grid uses this set or the ones below it, so both filter lists hold
        // FILTER_NONE throughout. Position 8, the default sort, is the status column.
        case Set::BACKGAMMON:
            return ColumnSet{
                {340, 588, 208, 182},
                {T::COLUMN_PLAYER1(), T::COLUMN_PLAYER2(), T::COLUMN_STAKES(), T::COLUMN_MONEY(),
                 T::COLUMN_RANK(), T::COLUMN_LENGTH(), T::COLUMN_SCORE(), T::COLUMN_STATUS()},
                {87, 87, 70, 50, 80, 45, 40, 105},
                {T::COL_STRING, T::COL_STRING, T::COL_STAKES, T::COL_STRING, T::COL_STRING, T::COL_INT,
                 T::COL_STRING, T::COL_STRING},
                {L, L, L, L, L, L, L, L},
                noFilters(8),
                noFilters(8),
                {8},
                {true},
            };
        // Sorted by balance, reversed. The two widths, 110 and 59, add up to 169, the second of
        // the four dimension numbers, so a change to one of them upsets that match.
        case Set::GAME_PLAYERS:
            return ColumnSet{{179, 169, 16, 167},
                             {T::COLUMN_PLAYER_LIST(), T::COLUMN_BALANCE()},
                             {110, 59},
                             {T::COL_STRING, T::COL_DECIMAL},
                             {L, L},
                             noFilters(2),
                             noFilters(2),
                             {2},
                             {true}};
        // Two sort columns with a direction each: the untitled first column reversed, then the
        // tagged players in normal order.
        case Set::TAGGED_PLAYERS:
            return ColumnSet{{160, 169, 14, 404}, {"", T::COLUMN_TAGGED_PLAYERS()},
                             {22, 124},           {T::COL_STRING, T::COL_STRING},
                             {T::CENTER, L},      noFilters(2),
                             noFilters(2),        {1, 2},
                             {true, false}};
        case Set::MY_GAMES:
            // Sorted by the state, reversed: the grid has two columns, so no position past 2.
            return ColumnSet{{160, 169, 16, 404},
                             {T::COLUMN_MY_GAMES(), T::COLUMN_STATUS()},
                             {90, 79},
                             {T::COL_STRING, T::COL_STRING},
                             {T::CENTER, L},
                             noFilters(2),
                             noFilters(2),
                             {2},
                             {true}};
        // Starts sorted by table name, not reversed. The player count is a plain COL_INT here,
        // whereas the lobby's ring-game sets use COL_PLAYERS for theirs.
        case Set::DETAILS_TABLES:
            return ColumnSet{{160, 285, 15, 282},
                             {T::COLUMN_TABLE_NAME(), T::COLUMN_PLAYERS(), T::COLUMN_HIGH(), T::COLUMN_LOW()},
                             {80, 50, 70, 70},
                             {T::COL_STRING, T::COL_INT, T::COL_DECIMAL, T::COL_DECIMAL},
                             {L, L, L, L},
                             noFilters(4),
                             noFilters(4),
                             {1},
                             {false}};
        case Set::DETAILS_PRIZES:
            return ColumnSet{{160, 206, 310, 282},
                             {T::COLUMN_POSITION(), T::COLUMN_PRIZE()},
                             {50, 120},
                             {T::COL_INT, T::COL_PRIZE},
                             {L, L},
                             noFilters(2),
                             noFilters(2),
                             {1},
                             {false}};
        // Starts sorted by position. The last column is typed COL_PRIZE, like the prize column of
        // DETAILS_PRIZES.
        case Set::DETAILS_PLAYERS:
            return ColumnSet{{407, 240, 525, 35},
                             {T::COLUMN_POSITION(), T::COLUMN_PLAYER(), T::COLUMN_CHIPS_WINNINGS()},
                             {50, 85, 90},
                             {T::COL_INT, T::COL_STRING, T::COL_PRIZE},
                             {L, L, L},
                             noFilters(3),
                             noFilters(3),
                             {1},
                             {false}};
        // The stakes are plain text in this grid, unlike the ring-game sets, which type them as
        // COL_STAKES. It starts sorted by the money column, reversed.
        case Set::CONTACT_TABLES:
            return ColumnSet{{310, 535, 10, 30},
                             {T::COLUMN_GAME_NAME(), T::COLUMN_MONEY(), T::COLUMN_TYPE(), T::COLUMN_STAKES()},
                             {199, 64, 80, 166},
                             {T::COL_STRING, T::COL_STRING, T::COL_STRING, T::COL_STRING},
                             {L, T::CENTER, T::CENTER, L},
                             noFilters(4),
                             noFilters(4),
                             {2},
                             {true}};
        // Starts sorted by date, not reversed. The designed widths add up to 1025, of which the
        // reason column alone takes 500.
        case Set::CASHIER_HISTORY:
            return ColumnSet{{337, 725, 40, 145},
                             {T::COLUMN_DATE(), T::COLUMN_TYPE(), T::COLUMN_METHOD(), T::COLUMN_AMOUNT(),
                              T::COLUMN_TRANS_ID(), T::COLUMN_STATUS(), T::COLUMN_REASON()},
                             {105, 100, 80, 60, 60, 120, 500},
                             {T::COL_CASHIER_DATE, T::COL_STRING, T::COL_STRING, T::COL_DECIMAL, T::COL_INT,
                              T::COL_STRING, T::COL_STRING},
                             {L, L, L, L, L, L, L},
                             noFilters(7),
                             noFilters(7),
                             {1},
                             {false}};
        // There is no layout to give, and buildDefinitions skips these grids before calling here.
        // With this case listed and no default, a compiler that checks switches over enums can
        // report a value that has no case.
        case Set::OWN_COLUMNS:
            break;
    }
    return ColumnSet{};
}

// Stores addresses only, so it does not need the game types to be constructed yet. The list itself
// is filled during static initialization, so definitions must not be requested from a static
// initializer in another source file, where it might still be empty.
const GameTypes STUD_FILTERED_GAME_TYPES{&GameType::SEVEN_CARD_STUD, &GameType::SEVEN_CARD_STUD_HILO,
                                         &GameType::RAZZ, &GameType::FIVE_CARD_STUD};

// The order is kept wherever the list is used, also in customFilteredGameTypes, which appends it
// after the stud types. The same initialization rule holds as for the stud list.
const GameTypes DRAW_FILTERED_GAME_TYPES{&GameType::FIVE_CARD_DRAW,
                                         &GameType::FIVE_CARD_DRAW_JOKER,
                                         &GameType::ACE_TO_FIVE_LOWBALL,
                                         &GameType::DEUCE_TO_SEVEN_LOWBALL,
                                         &GameType::BADUGI,
                                         &GameType::HORSE,
                                         &GameType::HOSE,
                                         &GameType::SHOE,
                                         &GameType::HA,
                                         &GameType::HO,
                                         &GameType::HAR,
                                         &GameType::RASH};

// Joins three community-card types, the four stud types and the twelve draw-list types into
// nineteen, in that order. A type added to either shared list therefore reaches the custom grid's
// filter too.
GameTypes customFilteredGameTypes() {
    GameTypes types{&GameType::TEXAS_HOLDEM, &GameType::OMAHA, &GameType::OMAHA_HILO};
    types.insert(types.end(), STUD_FILTERED_GAME_TYPES.begin(), STUD_FILTERED_GAME_TYPES.end());
    types.insert(types.end(), DRAW_FILTERED_GAME_TYPES.begin(), DRAW_FILTERED_GAME_TYPES.end());
    return types;
}

// Gives nullopt for a grid without a game-type filter, which is different from an empty list. A
// grid marked as filtered but missing here would get its filter operations without game types.
std::optional<GameTypes> validGameTypes(int32_t gridId) {
    switch (gridId) {
        case T::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID:
            return GameTypes{&GameType::TEXAS_HOLDEM};
        case T::LOBBY_POKERTABLES_OMAHA_FILTERED_ID:
            return GameTypes{&GameType::OMAHA, &GameType::OMAHA_HILO};
        case T::LOBBY_POKERTABLES_STUD_FILTERED_ID:
            return STUD_FILTERED_GAME_TYPES;
        case T::LOBBY_POKERTABLES_DRAW_FILTERED_ID:
            return DRAW_FILTERED_GAME_TYPES;
        case T::LOBBY_POKERTABLES_CUSTOM_FILTERED_ID:
            return customFilteredGameTypes();
        case T::LOBBY_TOURNAMENT_SCHEDULED_FILTERED_ID:
        case T::LOBBY_TOURNAMENT_SITNGO_FILTERED_ID:
        case T::LOBBY_TOURNAMENT_PRIVATE_FILTERED_ID:
            return TableDefinitions::LOBBY_TOURNAMENT_FILTERED_GAME_TYPES();
        default:
            return std::nullopt;
    }
}

using Definitions = std::map<int32_t, std::shared_ptr<TableData>>;

// Makes one TableData per grid, even for grids that share a column set, since each has its own id,
// tooltip and game types. Titles and tooltips are the language file's texts at this moment and are
// not read again for the map.
Definitions buildDefinitions() {
    Definitions definitions;
    for (const Grid& grid : GRIDS) {
        if (grid.set == Set::OWN_COLUMNS) continue;
        // A fresh copy for this grid alone, which is why its parts can be moved into the
        // definition below. Only the filter list chosen by the filtered flag is moved; the other
        // one is dropped with the set.
        ColumnSet set = columnSet(grid.set);
        definitions.emplace(
            grid.id, std::make_shared<TableData>(
                         grid.id, set.dimensions, std::move(set.names), std::move(set.widths),
                         std::move(set.types), std::move(set.alignments),
                         grid.filtered ? std::move(set.filteredFilters) : std::move(set.filters),
                         std::move(set.sort), std::move(set.reverse), LanguageMgr::text(grid.tooltipKey),
                         nullptr, validGameTypes(grid.id)));
    }
    return definitions;
}

const Definitions& definitions() {
    // A local static is initialized once even when several threads arrive together; the others
    // wait until the map is complete. If building throws, the next call tries again.
    static const Definitions all = buildDefinitions();
    return all;
}

}  // namespace

// Every caller gets the same object for an id, so a tooltip or guid set through one pointer is
// seen through the others.
std::shared_ptr<TableData> TableDefinitions::getTableData(int32_t gridId) {
    // The iterator can be compared with end() from a second call because definitions() returns the
    // same map each time.
    const auto found = definitions().find(gridId);
    return found == definitions().end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<TableData>> TableDefinitions::getAllTableData() {
    std::vector<std::shared_ptr<TableData>> all;
    // The map iterates by key, which gives the increasing order of ids. The copied pointers share
    // the definitions rather than duplicate them.
    for (const auto& [id, data] : definitions()) all.push_back(data);
    return all;
}

// Looks the text up again on each call, from the grid list and not from the definition. A tooltip
// changed with TableData::setTooltipText therefore does not show up here.
std::optional<std::string> TableDefinitions::getTooltipText(int32_t gridId) {
    const Grid* grid = findGrid(gridId);
    if (!grid) return std::nullopt;
    return LanguageMgr::text(grid->tooltipKey);
}

// Read from the grid list, so it also answers for a grid that has no definition; nullopt means the
// id is not in the list.
std::optional<TableDefinitions::ControlKind> TableDefinitions::getTableControlKind(int32_t gridId) {
    const Grid* grid = findGrid(gridId);
    if (!grid) return std::nullopt;
    return grid->control;
}

const std::vector<const GameType*>& TableDefinitions::LOBBY_TOURNAMENT_FILTERED_GAME_TYPES() {
    // Built on first use, so buildDefinitions can rely on it whatever the order of initialization.
    // The nineteen entries are the _MTT counterparts of the custom grid's list, in the same order.
    static const GameTypes types{&GameType::TEXAS_HOLDEM_MTT,
                                 &GameType::OMAHA_MTT,
                                 &GameType::OMAHA_HILO_MTT,
                                 &GameType::SEVEN_CARD_STUD_MTT,
                                 &GameType::SEVEN_CARD_STUD_HILO_MTT,
                                 &GameType::RAZZ_MTT,
                                 &GameType::FIVE_CARD_STUD_MTT,
                                 &GameType::FIVE_CARD_DRAW_MTT,
                                 &GameType::FIVE_CARD_DRAW_JOKER_MTT,
                                 &GameType::ACE_TO_FIVE_LOWBALL_MTT,
                                 &GameType::DEUCE_TO_SEVEN_LOWBALL_MTT,
                                 &GameType::BADUGI_MTT,
                                 &GameType::HORSE_MTT,
                                 &GameType::HOSE_MTT,
                                 &GameType::SHOE_MTT,
                                 &GameType::HA_MTT,
                                 &GameType::HO_MTT,
                                 &GameType::HAR_MTT,
                                 &GameType::RASH_MTT};
    return types;
}

}  // namespace gaming::client
