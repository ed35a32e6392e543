/*
 * Tests the rules by which FilterUtils decides whether a lobby row is shown. Single cells come
 * first: the column type says how a cell is read, the operation how it is compared, and a missing
 * value filters nothing. Whole rows follow, where cells, types and filter items are paired by
 * position and each enabled item has to pass. Start times are counted from a fixed server time, so
 * the results do not depend on the day of the run. The last test checks that the offered
 * start-time choices are understood and come in order.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/filter/FilterConstants.h"
#include "gaming/client/lobby/filter/FilterItem.h"
#include "gaming/client/lobby/filter/FilterItemOptionData.h"
#include "gaming/client/lobby/filter/FilterUtils.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/utils/DateUtils.h"

namespace gaming::client {
namespace {

using T = TableConstants;
using F = FilterConstants;
using S = GameStatusType;
using Value = std::optional<std::string>;

// Stands for an absent value or cell in the tables below, as opposed to an empty or blank text.
constexpr Value none = std::nullopt;

// A Wednesday morning in local time: every start-time choice of the list then
// falls in the same year and in order.
FilterUtils::ServerTime morning() {
    // The time is built in the system time zone because the cells show local time. Counted from
    // 08:00, choices such as "Today" and "Tomorrow" have known limits on any machine.
    const QDateTime at(QDate(2026, 6, 10), QTime(8, 0), QTimeZone::systemTimeZone());
    return DateUtils::Date(std::chrono::milliseconds(at.toMSecsSinceEpoch()));
}

// The start-time cell of a tournament starting `minutes` after the server time.
std::string startsIn(int minutes) {
    // Negative minutes give a start in the past: startsIn(-1) is 07:59. The text comes from the
    // same conversion for all cells, so a change of format does not break the cases.
    return DateUtils::convertDateTimeForCashier(*morning() + std::chrono::minutes(minutes));
}

// Wraps the two values in an enabled item and compares one cell at the fixed morning. Disabled
// items are covered by the row test.
bool matches(int32_t type, int32_t op, Value a, Value b, Value cell) {
    return FilterUtils::filterMatchesColumn(cell, type, FilterItem(op, std::move(a), std::move(b), true),
                                            morning());
}

struct CellCase {
    // Decides which part of the cell counts: "$1/$2" is read as 1 for ring-game stakes, "3/10" as
    // 3 for players, "$10 + $1" as 10 for tournament stakes, and "NL Hold'em" as "Hold'em" for
    // game types.
    int32_t type;
    // Greater, less, before and after are strict: a start exactly 30 minutes away is neither
    // before nor after "30 Minutes". Between includes both ends, so 2 to 4 accepts 2/10, 3/10 and
    // 4/10 but refuses 1/10 and 5/10.
    int32_t op;
    // The value typed or chosen in the filter. Texts are compared without regard to case, beyond
    // ASCII too: "ß" becomes "SS" in upper case and is therefore found in "GROSSE STRASSE".
    Value a;
    // Used by the between cases only. A blank one switches the comparison off: "2 Hours" with "  "
    // accepts even a start ten hours before the server time.
    Value b;
    std::string cell;
    bool expected;
};

// Every operation against every column type of the filtered grids that offers
// it. Numbers, amounts and stakes compare by value, where text order would
// give the other answer.
TEST(FilterMatchTest, OperationsOnEveryColumnTypeThatOffersThem) {
    // Status texts are taken from GameStatusType, so rewording one does not break the cases. A
    // status outside the lists counts as one of the listed ones: cancelled and shut down as
    // finished, on break as in progress, and so does a running level such as "Level 4 - Blinds
    // 50/100".
    const std::string finished = S::FINISHED.getText();
    const std::string inProgress = S::IN_PROGRESS.getText();
    const std::string registering = S::REGISTERING.getText();
    const std::string announced = S::ANNOUNCED.getText();
    // The day limits follow from 08:00 on 10 June. 15 hours later it is 23:00, still within
    // "Today"; 17 hours later it is 01:00 on the 11th, which is past it. 40 hours later the 12th
    // begins, and that is after "Tomorrow".
    const std::vector<CellCase> cases = {
        // Room and description names.
        {T::COL_STRING, F::OPERATION_STARTSWITH, "hold", none, "Holdem Room", true},
        {T::COL_STRING, F::OPERATION_STARTSWITH, "room", none, "Holdem Room", false},
        {T::COL_STRING, F::OPERATION_CONTAINS, "em r", none, "Holdem Room", true},
        {T::COL_STRING, F::OPERATION_CONTAINS, "xyz", none, "Holdem Room", false},
        {T::COL_STRING, F::OPERATION_EQUALS, "hold", none, "HOLD", true},
        {T::COL_STRING, F::OPERATION_EQUALS, "hol", none, "HOLD", false},
        {T::COL_STRING, F::OPERATION_ENDSWITH, "ROOM", none, "Holdem room", true},
        {T::COL_STRING, F::OPERATION_ENDSWITH, "holdem", none, "Holdem room", false},
        {T::COL_STRING, F::OPERATION_CONTAINS, "été", none, "Salle d'ÉTÉ", true},
        // Texts already in upper case are read in place, but only plain ASCII ones.
        {T::COL_STRING, F::OPERATION_CONTAINS, "été", none, "SALLE D'ÉTÉ", true},
        {T::COL_STRING, F::OPERATION_CONTAINS, "ß", none, "GROSSE STRASSE", true},
        {T::COL_STRING, F::OPERATION_STARTSWITH, "GROß", none, "GROSSE STRASSE", true},
        // Game types: the limit word is not part of what is compared.
        {T::COL_GAME_TYPE, F::OPERATION_EQUALS, "Hold'em", none, "NL Hold'em", true},
        {T::COL_GAME_TYPE, F::OPERATION_EQUALS, "hold'em", none, "Limit Hold'em", true},
        {T::COL_GAME_TYPE, F::OPERATION_EQUALS, "Hold'em", none, "PL Omaha", false},
        {T::COL_GAME_TYPE, F::OPERATION_STARTSWITH, "oma", none, "PL Omaha", true},
        {T::COL_GAME_TYPE, F::OPERATION_STARTSWITH, "NL", none, "NL Hold'em", false},
        {T::COL_GAME_TYPE, F::OPERATION_CONTAINS, "D'E", none, "NL Hold'em", true},
        {T::COL_GAME_TYPE, F::OPERATION_EQUALS, "razz", none, "Razz", true},
        {T::COL_GAME_TYPE, F::OPERATION_CONTAINS, "nl", none, "NL", false},
        // Ring-game stakes: the small blind counts.
        {T::COL_STAKES, F::OPERATION_BETWEEN, "1", "2", "$1/$2", true},
        {T::COL_STAKES, F::OPERATION_BETWEEN, "2", "5", "$1/$2", false},
        {T::COL_STAKES, F::OPERATION_GREATER_THAN, "9", none, "$10/$20", true},
        {T::COL_STAKES, F::OPERATION_GREATER_THAN, "10", none, "$10/$20", false},
        {T::COL_STAKES, F::OPERATION_GREATER_THAN_EQUAL_TO, "10", none, "$10/$20", true},
        {T::COL_STAKES, F::OPERATION_LESS_THAN, "9", none, "$10/$20", false},
        {T::COL_STAKES, F::OPERATION_LESS_THAN_EQUAL_TO, "0.50", none, "$0.25/$0.50", true},
        {T::COL_STAKES, F::OPERATION_EQUALS, "1.00", none, "$1/$2", true},
        // Seated players: seated count against the value.
        {T::COL_PLAYERS, F::OPERATION_BETWEEN, "2", "4", "2/10", true},
        {T::COL_PLAYERS, F::OPERATION_BETWEEN, "2", "4", "3/10", true},
        {T::COL_PLAYERS, F::OPERATION_BETWEEN, "2", "4", "4/10", true},
        {T::COL_PLAYERS, F::OPERATION_BETWEEN, "2", "4", "5/10", false},
        {T::COL_PLAYERS, F::OPERATION_BETWEEN, "2", "4", "1/10", false},
        {T::COL_PLAYERS, F::OPERATION_GREATER_THAN, "9", none, "10/10", true},
        {T::COL_PLAYERS, F::OPERATION_LESS_THAN, "3", none, "2/6", true},
        {T::COL_PLAYERS, F::OPERATION_LESS_THAN, "3", none, "3/6", false},
        {T::COL_PLAYERS, F::OPERATION_EQUALS, "3", none, "3/6", true},
        {T::COL_PLAYERS, F::OPERATION_GREATER_THAN_EQUAL_TO, "3", none, "3/6", true},
        {T::COL_PLAYERS, F::OPERATION_LESS_THAN_EQUAL_TO, "2", none, "3/6", false},
        // Average pots.
        {T::COL_DECIMAL, F::OPERATION_BETWEEN, "10", "20", "$12.50", true},
        {T::COL_DECIMAL, F::OPERATION_GREATER_THAN, "10", none, "$9.00", false},
        {T::COL_DECIMAL, F::OPERATION_GREATER_THAN, "12.5", none, "$12.50", false},
        {T::COL_DECIMAL, F::OPERATION_GREATER_THAN_EQUAL_TO, "12.5", none, "$12.50", true},
        {T::COL_DECIMAL, F::OPERATION_LESS_THAN, "100", none, "$12.50", true},
        {T::COL_DECIMAL, F::OPERATION_LESS_THAN_EQUAL_TO, "12.49", none, "$12.50", false},
        {T::COL_DECIMAL, F::OPERATION_EQUALS, "12.5", none, "$12.50", true},
        // Players to the flop.
        {T::COL_PERCENTAGE, F::OPERATION_BETWEEN, "30", "40", "35 %", true},
        {T::COL_PERCENTAGE, F::OPERATION_GREATER_THAN, "35", none, "35 %", false},
        {T::COL_PERCENTAGE, F::OPERATION_GREATER_THAN_EQUAL_TO, "35", none, "35 %", true},
        {T::COL_PERCENTAGE, F::OPERATION_LESS_THAN, "40", none, "5 %", true},
        {T::COL_PERCENTAGE, F::OPERATION_LESS_THAN_EQUAL_TO, "4", none, "5 %", false},
        {T::COL_PERCENTAGE, F::OPERATION_EQUALS, "35", none, "35 %", true},
        // Tournament entries: the buy-in counts, not the fee.
        {T::COL_TOURNAMENT_STAKES, F::OPERATION_BETWEEN, "5", "10", "$10 + $1", true},
        {T::COL_TOURNAMENT_STAKES, F::OPERATION_GREATER_THAN, "20", none, "$100 + $9", true},
        {T::COL_TOURNAMENT_STAKES, F::OPERATION_GREATER_THAN_EQUAL_TO, "10.01", none, "$10 + $1", false},
        {T::COL_TOURNAMENT_STAKES, F::OPERATION_LESS_THAN, "10", none, "$10 + $1", false},
        {T::COL_TOURNAMENT_STAKES, F::OPERATION_LESS_THAN_EQUAL_TO, "10", none, "$10 + $1", true},
        {T::COL_TOURNAMENT_STAKES, F::OPERATION_EQUALS, "10", none, "$10 + $1", true},
        // Sit-and-go registrations.
        {T::COL_SITNGO_PLAYERS, F::OPERATION_BETWEEN, "2", "4", "3/10", true},
        {T::COL_SITNGO_PLAYERS, F::OPERATION_BETWEEN, "2", "4", "5/10", false},
        {T::COL_SITNGO_PLAYERS, F::OPERATION_GREATER_THAN, "9", none, "10/10", true},
        {T::COL_SITNGO_PLAYERS, F::OPERATION_GREATER_THAN_EQUAL_TO, "4", none, "3/10", false},
        {T::COL_SITNGO_PLAYERS, F::OPERATION_LESS_THAN, "4", none, "3/10", true},
        {T::COL_SITNGO_PLAYERS, F::OPERATION_LESS_THAN_EQUAL_TO, "3", none, "3/10", true},
        {T::COL_SITNGO_PLAYERS, F::OPERATION_EQUALS, "3", none, "3/10", true},
        // Statuses fold into the four of the lists.
        {T::COL_TOURNAMENT_STATUS, F::OPERATION_EQUALS, finished, none, S::CANCELLED.getText(), true},
        {T::COL_TOURNAMENT_STATUS, F::OPERATION_EQUALS, finished, none, S::SHUTDOWN.getText(), true},
        {T::COL_TOURNAMENT_STATUS, F::OPERATION_EQUALS, finished, none, S::SHUTDOWN_REFUNDED.getText(), true},
        {T::COL_TOURNAMENT_STATUS, F::OPERATION_EQUALS, inProgress, none, S::ON_BREAK.getText(), true},
        {T::COL_TOURNAMENT_STATUS, F::OPERATION_EQUALS, inProgress, none, "Level 4 - Blinds 50/100", true},
        {T::COL_TOURNAMENT_STATUS, F::OPERATION_EQUALS, inProgress, none, registering, false},
        {T::COL_TOURNAMENT_STATUS, F::OPERATION_EQUALS, announced, none, announced, true},
        {T::COL_TOURNAMENT_STATUS, F::OPERATION_NOT_EQUALS, registering, none, registering, false},
        {T::COL_TOURNAMENT_STATUS, F::OPERATION_NOT_EQUALS, finished, none, S::CANCELLED.getText(), false},
        {T::COL_TOURNAMENT_STATUS, F::OPERATION_NOT_EQUALS, finished, none, S::SEATING.getText(), true},
        {T::COL_SITNGO_TOURNAMENT_STATUS, F::OPERATION_EQUALS, inProgress, none, S::PLAYING.getText(), true},
        {T::COL_SITNGO_TOURNAMENT_STATUS, F::OPERATION_EQUALS, finished, none, S::CANCELLED.getText(), true},
        {T::COL_SITNGO_TOURNAMENT_STATUS, F::OPERATION_NOT_EQUALS, registering, none, registering, false},
        {T::COL_SITNGO_TOURNAMENT_STATUS, F::OPERATION_NOT_EQUALS, registering, none, finished, true},
        // Start times: list choices counted from the server time.
        {T::COL_TOURNAMENT_START_TIME, F::OPERATION_AFTER, "30 Minutes", none, startsIn(31), true},
        {T::COL_TOURNAMENT_START_TIME, F::OPERATION_AFTER, "30 Minutes", none, startsIn(30), false},
        {T::COL_TOURNAMENT_START_TIME, F::OPERATION_BEFORE, "30 Minutes", none, startsIn(29), true},
        {T::COL_TOURNAMENT_START_TIME, F::OPERATION_BEFORE, "30 Minutes", none, startsIn(30), false},
        {T::COL_TOURNAMENT_START_TIME, F::OPERATION_BETWEEN, "Now", "1 Hour", startsIn(59), true},
        {T::COL_TOURNAMENT_START_TIME, F::OPERATION_BETWEEN, "Now", "1 Hour", startsIn(61), false},
        {T::COL_TOURNAMENT_START_TIME, F::OPERATION_BETWEEN, "Now", "1 Hour", startsIn(-1), false},
        {T::COL_TOURNAMENT_START_TIME, F::OPERATION_BEFORE, "Today", none, startsIn(15 * 60), true},
        {T::COL_TOURNAMENT_START_TIME, F::OPERATION_BEFORE, "Today", none, startsIn(17 * 60), false},
        {T::COL_TOURNAMENT_START_TIME, F::OPERATION_AFTER, "Tomorrow", none, startsIn(40 * 60), true},
        {T::COL_TOURNAMENT_START_TIME, F::OPERATION_BETWEEN, "2 Hours", "  ", startsIn(-600), true},
        // Counts (offered by no lobby grid today, but typed as such).
        {T::COL_INT, F::OPERATION_GREATER_THAN, "9", none, "10", true},
    };
    // The amounts are picked so that text order would fail: as text "10" sorts before "9", yet
    // $10/$20 must be greater than 9 and 10/10 players more than 9.
    for (const CellCase& c : cases) {
        // The failure text repeats all inputs, since the cases have no names of their own.
        EXPECT_EQ(matches(c.type, c.op, c.a, c.b, c.cell), c.expected)
            << "type " << c.type << " op " << c.op << " a=" << c.a.value_or("<none>")
            << " b=" << c.b.value_or("<none>") << " cell=" << c.cell;
    }
}

// Covers what decides before any comparison takes place: no value, no item, no cell or no server
// time lets the row through, while an unknown operation code lets nothing through. A start in the
// year 2000 is plainly not after "Now", so its passing shows that without a server time the item
// is skipped.
TEST(FilterMatchTest, ItemsThatFilterNothingOrEverything) {
    const std::vector<int32_t> types = {T::COL_STRING,
                                        T::COL_STAKES,
                                        T::COL_PLAYERS,
                                        T::COL_TOURNAMENT_START_TIME,
                                        T::COL_TOURNAMENT_STATUS,
                                        T::COL_GAME_TYPE};
    for (int32_t type : types) {
        // Operation codes run from 0 to operationCount - 1 without gaps, which lets the loop reach
        // every one, including those a column type does not offer.
        for (int32_t op = 0; op < F::operationCount; ++op) {
            // Absent, empty and blank all count as no first value, even if a second value is
            // given.
            for (const Value& blank : {none, Value(""), Value("  ")}) {
                // "anything" is no number, time or stake, so a blank value has to be noticed
                // before the cell is interpreted.
                EXPECT_TRUE(matches(type, op, blank, "5", "anything")) << type << " " << op;
            }
        }
        // Between with only a first value.
        EXPECT_TRUE(matches(type, F::OPERATION_BETWEEN, "zzz", none, "aaa")) << type;
        // A missing cell, or no item at all.
        EXPECT_TRUE(matches(type, F::OPERATION_EQUALS, "x", none, none)) << type;
        // An absent item filters nothing for a single cell. For a whole row the rule is the
        // opposite, as the row test shows.
        EXPECT_TRUE(FilterUtils::filterMatchesColumn("y", type, std::nullopt, morning())) << type;
        // Codes outside the operations match nothing.
        EXPECT_FALSE(matches(type, F::operationCount, "x", none, "x")) << type;
        // The codes tried are the two just outside the range. Value and cell are equal, so the
        // refusal can only come from the code.
        EXPECT_FALSE(matches(type, -1, "x", none, "x")) << type;
    }
    // Before the first server time there is nothing to count a start from.
    EXPECT_TRUE(FilterUtils::filterMatchesColumn("2000/01/01 00:00", T::COL_TOURNAMENT_START_TIME,
                                                 FilterItem(F::OPERATION_AFTER, "Now", none, true),
                                                 std::nullopt));
    // Stakes with no amount before the separator cannot be compared: the value
    // filters nothing rather than hiding or failing the grid.
    for (int32_t op : {F::OPERATION_EQUALS, F::OPERATION_NOT_EQUALS, F::OPERATION_GREATER_THAN}) {
        // Equals and not-equals must both pass here, which shows that the comparison is skipped
        // and not merely answered one way.
        EXPECT_TRUE(matches(T::COL_STAKES, op, "/5", none, "$1/$2")) << op;
    }
}

// Each choice is tried against each status of the same list and must match itself alone. If two
// choices were folded into one status, the pair would match both ways and fail here.
TEST(FilterMatchTest, StatusListChoicesMatchTheirOwnStatus) {
    // Takes the addresses of the lists, so both functions have to return references to lists that
    // last.
    for (const auto* list : {&F::TOURNAMENT_STATUS_LIST(), &F::SITNGO_TOURNAMENT_STATUS_LIST()}) {
        for (const std::string& choice : *list) {
            for (const std::string& cell : *list) {
                EXPECT_EQ(matches(T::COL_TOURNAMENT_STATUS, F::OPERATION_EQUALS, choice, none, cell),
                          choice == cell)
                    << choice << " / " << cell;
            }
        }
    }
}

// A row passes when the filter has as many items as the row has cells and every enabled item
// accepts its cell. A missing filter, or one without items, passes any row.
TEST(FilterMatchTest, RowsPassOnlyAWholeFilterOfTheirShape) {
    // The types belong to the columns by position: first the name, then the players.
    const std::vector<int32_t> types = {T::COL_STRING, T::COL_PLAYERS};
    auto row = [](Value name, Value players) {
        // The first member is left null; the filter looks at the cells.
        return TableRow{nullptr, {std::move(name), std::move(players)}};
    };
    auto filter = [](FilterItemOptionData::Items items) {
        FilterItemOptionData f;
        f.setFilterItems(std::move(items));
        return f;
    };
    // Accepts "Ann's" because case is ignored, and refuses "Bob".
    const FilterItem nameStartsWithA(F::OPERATION_STARTSWITH, "a", none, true);
    // Reads "3/9" as 3 and accepts it, reads "5/9" as 5 and refuses it.
    const FilterItem twoToFour(F::OPERATION_BETWEEN, "2", "4", true);
    // Differs from the item above only in the enabled flag, so the same "5/9" now passes.
    const FilterItem offTwoToFour(F::OPERATION_BETWEEN, "2", "4", false);

    struct RowCase {
        const char* name;
        // No value here is passed on as a null pointer, which is different from a filter with an
        // empty item list.
        std::optional<FilterItemOptionData> filter;
        TableRow row;
        bool expected;
    };
    // "Bob" with "9/9" would fail both items, so the first two cases pass only because nothing is
    // asked. An absent item refuses the row although its other item accepts it, and a count that
    // differs by one refuses it in either direction.
    const std::vector<RowCase> cases = {
        {"no filter", std::nullopt, row("Bob", "9/9"), true},
        {"filter without items", filter({}), row("Bob", "9/9"), true},
        {"both enabled items pass", filter({nameStartsWithA, twoToFour}), row("Ann's", "3/9"), true},
        {"one enabled item fails", filter({nameStartsWithA, twoToFour}), row("Ann's", "5/9"), false},
        {"a disabled item is not asked", filter({nameStartsWithA, offTwoToFour}), row("Ann's", "5/9"), true},
        {"a missing cell passes", filter({nameStartsWithA, twoToFour}), row("Ann's", none), true},
        {"an absent item passes no row", filter({nameStartsWithA, std::nullopt}), row("Ann's", "3/9"), false},
        {"a row with one cell fewer", filter({nameStartsWithA, twoToFour}), TableRow{nullptr, {"Ann's"}},
         false},
        {"a row with one cell more", filter({nameStartsWithA}), row("Ann's", "3/9"), false},
    };
    for (const RowCase& c : cases) {
        // Points into the case itself, which outlives the call.
        const FilterItemOptionData* f = c.filter ? &*c.filter : nullptr;
        EXPECT_EQ(FilterUtils::filterMatchesRow(c.row, types, f, morning()), c.expected) << c.name;
    }
    // Columns beyond the types given compare as text.
    const FilterItemOptionData text =
        filter({nameStartsWithA, FilterItem(F::OPERATION_EQUALS, "3", none, true)});
    // The second column has no type here and is compared as text, so "3" equals "3".
    EXPECT_TRUE(FilterUtils::filterMatchesRow(row("Ann", "3"), std::vector<int32_t>{T::COL_STRING}, &text,
                                              morning()));
    // As a players column "3/9" would be read as 3 and match. As text it differs from "3", which
    // proves that no type was assumed.
    EXPECT_FALSE(FilterUtils::filterMatchesRow(row("Ann", "3/9"), std::vector<int32_t>{T::COL_STRING}, &text,
                                               morning()));
}

// Each start-time choice must be one the start-time reckoning knows: an
// unknown text would silently count as "now".
TEST(FilterMatchTest, StartTimeChoicesFollowEachOtherInTime) {
    const std::vector<std::string>& list = F::START_TIME_LIST();
    // Pins the number of choices, so adding or removing one has to be a deliberate change here
    // too.
    ASSERT_EQ(list.size(), 15u);
    // Times are compared as formatted text from here on, which agrees with their order as long as
    // all of them fall within the year of the fixed morning.
    const std::string now = startsIn(0);
    std::string previous;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::optional<std::string> at =
            LobbyTableUtils::getTournamentStartTimeFromOperator(list[i], morning());
        // Must stop the test, since the value is dereferenced below.
        ASSERT_TRUE(at) << list[i];
        // The first choice is "now" itself and the only one allowed to equal it.
        if (i == 0) {
            EXPECT_EQ(*at, now) << list[i];
        } else {
            // A choice the reckoning does not know would come out equal to now and fail this
            // strict comparison.
            EXPECT_GT(*at, now) << list[i];
            // Neighbours may fall on the same moment, but none may step back behind the one before
            // it.
            EXPECT_GE(*at, previous) << list[i];
        }
        previous = *at;
    }
}

}  // namespace
}  // namespace gaming::client
