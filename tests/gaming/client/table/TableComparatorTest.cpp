/*
 * Checks how TableComparator orders rows by several sort keys, both through compare() on two rows
 * and through sort() on a list. A comparator is built from three parallel lists (column positions,
 * column types, reverse flags), with the deciding key first. Positions count from 1 into a row's
 * cells, so 1 means cells[0]. row() builds the input, and sortedNames() turns a sorted list into
 * its keys, so an order can be compared as a list of names. The earlier tests spell out the
 * expected result by hand; the last two generate rows and take std::stable_sort over compare() as
 * the reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "gaming/client/table/TableComparator.h"
#include "gaming/client/table/TableConstants.h"

namespace gaming::client {
namespace {

using T = TableConstants;

// A minimal concrete key whose text is the row's name. The tests recognise rows by it after
// sorting, so names within one list must differ for a wrong order to show.
class NamedKey : public TableKeyData {
public:
    explicit NamedKey(std::string key) : TableKeyData(std::move(key), false) {}
    void updateKey(const std::string& text) override { setKey(text); }
};

// A row named `name` (its key) with the given cells; nullptr is a missing cell.
TableRow row(const std::string& name, std::initializer_list<const char*> cells) {
    // The name goes into the key and not into the cells, so it takes up no column position and has
    // no part in the orders tested here.
    TableRow r{std::make_shared<NamedKey>(name), {}};
    // A missing cell (nullopt) and an empty text stay distinct here, so tests can hand the
    // comparator both kinds of blank.
    for (const char* cell : cells) r.cells.push_back(cell ? std::optional<std::string>(cell) : std::nullopt);
    return r;
}

// Takes the rows by value because sort() reorders the list it is given; the caller's list keeps
// its listing order and can be sorted again with another comparator.
std::vector<std::string> sortedNames(const TableComparator& comparator, std::vector<TableRow> rows) {
    comparator.sort(rows);
    std::vector<std::string> names;
    for (const TableRow& r : rows) names.push_back(r.key->getKey());
    return names;
}

using Names = std::vector<std::string>;

TEST(TableComparatorTest, LaterKeysDecideTiesAndEachKeyHasItsOwnDirection) {
    // Money kind descending, then average pot descending (the ring grids' default).
    const TableComparator ringDefault({2, 7}, {T::COL_STRING, T::COL_DECIMAL}, {true, true});
    // The amounts are chosen so that text order would fail: descending as text, "$2" comes before
    // "$10", while as decimals 10 comes before 2. "Real" sorts above "Play" in the descending
    // first key, so real2 stays ahead of play20 despite its smaller amount.
    const std::vector<TableRow> rows{
        row("play5", {"t", "Play", "", "", "", "", "$5"}),
        row("real2", {"t", "Real", "", "", "", "", "$2"}),
        row("real10", {"t", "Real", "", "", "", "", "$10"}),
        row("play20", {"t", "Play", "", "", "", "", "$20"}),
    };
    EXPECT_EQ(sortedNames(ringDefault, rows), (Names{"real10", "real2", "play20", "play5"}));

    // Online flag descending, then nickname ascending (the contacts list).
    const TableComparator contacts({1, 2}, {T::COL_STRING, T::COL_STRING}, {true, false});
    // "Zed" and "al" also show that case is ignored: by bytes 'Z' (0x5A) precedes 'a' (0x61),
    // which would put zed-on first.
    const std::vector<TableRow> people{
        row("bob-off", {"0", "bob"}),
        row("zed-on", {"1", "Zed"}),
        row("amy-off", {"0", "amy"}),
        row("al-on", {"1", "al"}),
    };
    EXPECT_EQ(sortedNames(contacts, people), (Names{"al-on", "zed-on", "amy-off", "bob-off"}));
}

TEST(TableComparatorTest, EqualRowsKeepTheListingOrder) {
    // The three texts differ only in case, so they compare as equal and nothing but the stability
    // of the sort decides their order.
    const TableComparator byName({1}, {T::COL_STRING}, {false});
    EXPECT_EQ(sortedNames(byName, {row("first", {"ABC"}), row("second", {"abc"}), row("third", {"Abc"})}),
              (Names{"first", "second", "third"}));
}

TEST(TableComparatorTest, EmptyStartTimesComeFirstAscendingAndLastDescending) {
    // The missing and the empty start time tie with each other. Reversing moves the pair from the
    // front to the back but does not swap it: "none" precedes "blank" in both results, as it does
    // in this list.
    const std::vector<TableRow> rows{
        row("late", {"2007/01/02 10:00"}),
        row("none", {nullptr}),
        row("early", {"2007/01/01 10:00"}),
        row("blank", {""}),
    };
    EXPECT_EQ(sortedNames(TableComparator({1}, {T::COL_TOURNAMENT_START_TIME}, {false}), rows),
              (Names{"none", "blank", "early", "late"}));
    EXPECT_EQ(sortedNames(TableComparator({1}, {T::COL_TOURNAMENT_START_TIME}, {true}), rows),
              (Names{"late", "early", "none", "blank"}));
}

TEST(TableComparatorTest, SitAndGoDefaultPutsTheFullestFirst) {
    // The number of players alone would put 9/10 first; the expected order has 2/2 ahead of it
    // because that one has no seat left.
    const TableComparator sitAndGoDefault({1}, {T::COL_SITNGO_PLAYERS}, {true});
    EXPECT_EQ(
        sortedNames(sitAndGoDefault, {row("tenth", {"1/10"}), row("full", {"2/2"}), row("most", {"9/10"})}),
        (Names{"full", "most", "tenth"}));
}

TEST(TableComparatorTest, RowsThatCannotBeComparedAreEqual) {
    // The first cells differ ("1" and "2"), so a result of 0 in the cases below comes from the
    // comparison giving up and not from equal values.
    const TableRow a = row("a", {"1", "2007/01/01 10:00"});
    const TableRow b = row("b", {"2", "yesterday"});
    struct Case {
        std::vector<int32_t> ids;
        std::vector<int32_t> types;
        std::vector<bool> reverse;
        const char* why;
    };
    for (const Case& c : {
             Case{{0}, {T::COL_STRING}, {false}, "the key is no text"},
             Case{{3}, {T::COL_STRING}, {false}, "a position beyond the rows"},
             Case{{-1}, {T::COL_STRING}, {false}, "a negative position"},
             Case{{2, 1},
                  {T::COL_CASHIER_DATE, T::COL_INT},
                  {false, false},
                  "an unreadable date ends the comparison"},
             Case{{1}, {T::COL_INT, T::COL_INT}, {false}, "more types than keys"},
             Case{{1, 2}, {T::COL_INT, T::COL_STRING}, {false}, "fewer reverse flags than keys"},
         }) {
        // Both argument orders are checked: a comparison that gave up in one direction only would
        // make the order depend on which row is passed first. In the date case, column 1 could
        // tell the rows apart, but the unreadable date before it already ends the comparison with
        // 0.
        const TableComparator comparator(c.ids, c.types, c.reverse);
        EXPECT_EQ(comparator.compare(a, b), 0) << c.why;
        EXPECT_EQ(comparator.compare(b, a), 0) << c.why;
    }
    // A key that tells the rows apart before the unreadable one decides.
    EXPECT_LT(TableComparator({1, 2}, {T::COL_INT, T::COL_CASHIER_DATE}, {false, false}).compare(a, b), 0);
}

TEST(TableComparatorTest, SortingWithUnreadableAndShortRowsKeepsEveryRow) {
    // Many rows, some too short and some with cells that cannot be read: the
    // comparison is then no strict order, and the sort must still keep every
    // row exactly once.
    std::vector<TableRow> rows;
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        // Multiples of 7 get no cells at all, so both keys lie beyond them; the remaining
        // multiples of 5 get stakes without a first amount. The other rows are readable, for
        // example "$37/$1" for i = 1.
        if (i % 7 == 0) {
            rows.push_back(row(n, {}));
        } else if (i % 5 == 0) {
            rows.push_back(row(n, {"/$1", ""}));
        } else {
            const std::string stakes = "$" + std::to_string((i * 37) % 50) + "/$" + std::to_string(i);
            // row() copies the text into its own strings, so the pointer into stakes need not
            // outlive this statement.
            rows.push_back(row(n, {stakes.c_str(), i % 3 ? "x" : ""}));
        }
    }
    const TableComparator comparator({1, 2}, {T::COL_STAKES, T::COL_STRING}, {false, true});
    std::vector<std::string> names = sortedNames(comparator, rows);
    // No particular order is promised for such rows, so both name lists are sorted as text before
    // comparing. A lost or doubled row then still shows as a difference.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected;
    for (const TableRow& r : rows) expected.push_back(r.key->getKey());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST(TableComparatorTest, SortingOrdersAsTheRowComparison) {
    // The sort reads each cell once and decides most comparisons on numbers
    // read from the cells; whatever the cells, it must order the rows exactly
    // as a stable sort by compare() does. Per column type, cells that compare
    // by value, as texts, as equal to anything, or not at all.
    struct Column {
        int32_t type;
        std::vector<const char*> cells;
    };
    // Several cells are different texts for one value, such as "$1.5" and "$1.50" or "12" and
    // "012". Ties like these pass the decision to the second key, and then to the listing order.
    const std::vector<Column> columns{
        {T::COL_STRING,
         {"Real Money", "real money", "Play Money", "real money!", "", nullptr, "\xc3\x89t\xc3\xa9"}},
        {T::COL_DECIMAL,
         {"$1.5", "$1.50", "1.499", "$2", "", "abc", "$92233720368547758", "-3", "$0.000000001", nullptr}},
        {T::COL_STAKES, {"$0.05/$0.10", "$0.050/$1", "$1/$2", "/$1", "x/y", ""}},
        {T::COL_INT, {"12", "012", "9", "x", "", "-4", "2147483647"}},
        {T::COL_PERCENTAGE, {"12 %", "9 %", "x %", "", "12%"}},
        {T::COL_PLAYERS, {"5/9", "5/10", "5", "5/x", "6/9", "1/2/3", "", "-2147483648/2147483647"}},
        {T::COL_GAME_TYPE, {"No Limit Hold'em", "Limit Omaha", "no limit hold'em", ""}},
    };
    // A fixed seed gives the same rows on every run, so a failure can be repeated. The state
    // carries over between rounds, so the rows differ from one value of first to the next.
    uint32_t seed = 12345;
    auto pick = [&seed](size_t n) {
        seed = seed * 1103515245u + 12345u;
        // The upper half of the state is used because the lowest bit of this generator merely
        // alternates. The first call gives 54236, and 54236 % 7 is 0, so the first row starts with
        // "Real Money".
        return static_cast<size_t>((seed >> 16) % n);
    };
    for (size_t first = 0; first < columns.size(); ++first) {
        // With seven columns an offset of 3 never pairs a column with itself; first = 5 gives
        // second = 1.
        const size_t second = (first + 3) % columns.size();
        std::vector<TableRow> rows;
        for (int i = 0; i < 400; ++i) {
            std::vector<const char*> cells;
            for (const Column& column : columns) cells.push_back(column.cells[pick(column.cells.size())]);
            TableRow r = row(std::to_string(i), {});
            // Some rows end early: their later keys lie beyond them.
            const size_t length = i % 11 == 0 ? first : cells.size();
            // A shortened row holds exactly first cells, so its first sort key is just out of
            // reach. With first = 5 it keeps positions 1 to 5 while the keys are 6 and 2: the
            // first is missing, the second is there.
            for (size_t c = 0; c < length; ++c)
                r.cells.push_back(cells[c] ? std::optional<std::string>(cells[c]) : std::nullopt);
            rows.push_back(std::move(r));
        }
        for (const bool reverse : {false, true}) {
            // The two keys run in opposite directions, so a sort that applied one flag to both
            // would not match.
            const TableComparator comparator(
                {static_cast<int32_t>(first + 1), static_cast<int32_t>(second + 1)},
                {columns[first].type, columns[second].type}, {reverse, !reverse});
            std::vector<TableRow> expected = rows;
            std::stable_sort(expected.begin(), expected.end(), [&](const TableRow& a, const TableRow& b) {
                return comparator.compare(a, b) < 0;
            });
            // Names are the original row indices, so even rows with identical cells are told apart
            // and a broken tie order is noticed.
            Names expectedNames;
            for (const TableRow& r : expected) expectedNames.push_back(r.key->getKey());
            EXPECT_EQ(sortedNames(comparator, rows), expectedNames)
                << "types " << columns[first].type << ", " << columns[second].type << " reverse " << reverse;
        }
    }
}

TEST(TableComparatorTest, SortingRowsWhoseKeysAllReadAsNumbersOrdersAsTheRowComparison) {
    // When every sort cell reads as a number the sort orders the rows by those
    // numbers alone, packed into one where they fit (a small list compared, a
    // large one by digits) and compared key by key where they do not. Columns
    // of every such type, with ties, signs, extremes, one value only and texts
    // that fold.
    struct Column {
        int32_t type;
        std::vector<const char*> cells;
    };
    // Every cell must stay readable for its type, or the rows no longer reach the numbers-only
    // ordering this test is about. The last column holds a single value, so as first key it leaves
    // everything to the second.
    const std::vector<Column> columns{
        {T::COL_STRING, {"Real Money", "real money", "Play Money", "\xc3\x89t\xc3\xa9", "Zed"}},
        {T::COL_GAME_TYPE, {"No Limit Hold'em", "Limit Omaha", "no limit hold'em"}},
        {T::COL_DECIMAL, {"$1.5", "$1.50", "1.499", "$2", "-3", "$0.000000001", "$0"}},
        {T::COL_DECIMAL, {"$92233720368547758", "$0.01", "$3"}},
        {T::COL_STAKES, {"$0.05/$0.10", "$0.050/$1", "$1/$2", "$5/$10"}},
        {T::COL_TOURNAMENT_STAKES, {"$10+$1", "$5+$0.50", "$10.00+$2"}},
        {T::COL_INT, {"12", "012", "9", "-4", "2147483647", "-2147483648"}},
        {T::COL_PERCENTAGE, {"12 %", "9 %", "12%", "0 %"}},
        {T::COL_PLAYERS, {"5/9", "5/10", "6/9", "-2147483648/2147483647", "0/2"}},
        {T::COL_STRING, {"same"}},
    };
    uint32_t seed = 777;
    auto pick = [&seed](size_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<size_t>((seed >> 16) % n);
    };
    for (const int count : {40, 600}) {
        std::vector<TableRow> rows;
        for (int i = 0; i < count; ++i) {
            TableRow r = row(std::to_string(i), {});
            // The cell pointer is turned straight into a string, without the null check used in
            // the test above, so a column added here must not list nullptr.
            for (const Column& column : columns) r.cells.push_back(column.cells[pick(column.cells.size())]);
            rows.push_back(std::move(r));
        }
        for (size_t first = 0; first < columns.size(); ++first) {
            // Each of the ten columns leads twice, with a different second key: first = 0 pairs
            // with 1 and 8, first = 9 with 0 and 7. Neither offset pairs a column with itself.
            for (const size_t second : {(first + 1) % columns.size(), (first + 8) % columns.size()}) {
                for (const bool reverse : {false, true}) {
                    const TableComparator comparator(
                        {static_cast<int32_t>(first + 1), static_cast<int32_t>(second + 1)},
                        {columns[first].type, columns[second].type}, {reverse, !reverse});
                    std::vector<TableRow> expected = rows;
                    std::stable_sort(
                        expected.begin(), expected.end(),
                        [&](const TableRow& a, const TableRow& b) { return comparator.compare(a, b) < 0; });
                    Names expectedNames;
                    for (const TableRow& r : expected) expectedNames.push_back(r.key->getKey());
                    EXPECT_EQ(sortedNames(comparator, rows), expectedNames)
                        << count << " rows, columns " << first << ", " << second << " reverse " << reverse;
                }
            }
        }
    }
}

}  // namespace
}  // namespace gaming::client
