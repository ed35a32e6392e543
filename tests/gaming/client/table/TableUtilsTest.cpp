/*
 * Pins down how two grid cells are ordered for each column type. A table of cell pairs runs
 * through one parameterised test that looks at the sign of compareColumns() in both directions.
 * Two plain tests add what the table cannot express: missing cells, and cells that make the
 * comparison throw. A recurring pattern is that values are compared as numbers when both can be
 * read and as texts otherwise, with case handling that depends on the type.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableUtils.h"

namespace gaming::client {
namespace {

using T = TableConstants;

// One pair of cells and the order expected for it. The cells are C strings, so a missing cell
// cannot be written here and has a test of its own below.
struct CellCase {
    int32_t type;
    const char* a;
    const char* b;
    int expected;  // sign of the result
    const char* why;
};

// Reduces a comparison result to -1, 0 or 1, because callers may rely on its sign but not on its
// size: 7 becomes 1 and -32 becomes -1.
int signOf(int c) {
    return (c > 0) - (c < 0);
}

// GoogleTest finds this through the namespace of CellCase and uses it to name the failing pair.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const CellCase& c, std::ostream* out) {
    *out << "type " << c.type << " \"" << c.a << "\" / \"" << c.b << "\"";
}

// The parameterised cases run under the prefix Cells/, so the plain tests below that share this
// name form a separate suite.
class CompareColumnsTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CompareColumnsTest, OrdersCellsByColumnType) {
    const CellCase& c = GetParam();
    EXPECT_EQ(signOf(TableUtils::compareColumns(c.type, c.a, c.b)), c.expected) << c.why;
    // The order is the same seen from the other cell.
    EXPECT_EQ(signOf(TableUtils::compareColumns(c.type, c.b, c.a)), -c.expected) << c.why << " (swapped)";
}

// Some results need a second look. 2147483648 is one more than a 32-bit integer holds, so it is
// compared as text and its 2 sorts before 3. The comma stops $1,000 from being read as a number,
// and as text 1 sorts before 9. For sit-and-go players 2/2 is 1.0 and beats 9/10, which is 0.9;
// 3/0 counts as infinite and 0/0 comes after even that. An empty cell ties with its partner,
// except in the start time column, where it sorts first.
INSTANTIATE_TEST_SUITE_P(
    Cells, CompareColumnsTest,
    ::testing::Values(
        CellCase{T::COL_STRING, "abc", "ABC", 0, "texts ignore case"},
        CellCase{T::COL_STRING, "apple", "Banana", -1, "texts ignore case"},
        CellCase{T::COL_STRING, "\xC3\x84rger", "\xC3\xA4rger", 0, "case folding beyond ASCII"},
        CellCase{T::COL_GAME_TYPE, "NL Hold'em", "nl hold'em", 0, "game texts ignore case"},
        CellCase{T::COL_INT, "9", "10", -1, "integers by value"},
        CellCase{T::COL_INT, "-3", "2", -1, "negative integers"},
        CellCase{T::COL_INT, "2147483648", "3", -1, "beyond 32 bits compares as text"},
        CellCase{T::COL_INT, "n/a", "N/B", -1, "unparsable integers compare lower-cased"},
        CellCase{T::COL_INT, " 5", "5", -1, "integers are not trimmed"},
        CellCase{T::COL_DECIMAL, "$9.50", "$10", -1, "amounts by value"},
        CellCase{T::COL_DECIMAL, "10.005", "$10.009", 0, "amounts cut to cents"},
        CellCase{T::COL_DECIMAL, "$1,000", "$999", -1, "grouped amount compares as text without $"},
        CellCase{T::COL_DECIMAL, "$A", "a", 0, "texts without $ and case"},
        CellCase{T::COL_CASHIER_DATE, "2007/06/01 09:00", "2007/05/31 23:59", 1, "dates by time"},
        CellCase{T::COL_CASHIER_DATE, "2007/12/31 10:00", "2008/01/01 09:00", -1, "dates across a year"},
        CellCase{T::COL_PLAYERS, "5/9", "6/6", -1, "seated players first"},
        CellCase{T::COL_PLAYERS, "6/9", "6/10", -1, "then the maximum"},
        CellCase{T::COL_PLAYERS, "6", "6/10", 0, "a tie without two parts on both"},
        CellCase{T::COL_PLAYERS, "6/a", "6/B", -1, "unparsable maximum compares the cells lower-cased"},
        CellCase{T::COL_PLAYERS, "/9", "1/9", -1, "missing seated count compares the cells as text"},
        CellCase{T::COL_PERCENTAGE, "9 %", "10 %", -1, "percentages by value"},
        CellCase{T::COL_PERCENTAGE, " 7 %", "7%", 0, "percentages trimmed"},
        CellCase{T::COL_PERCENTAGE, "n/a", "10 %", 1, "unparsable percentage compares the cut texts"},
        CellCase{T::COL_PERCENTAGE, "N/A", "n/a", -1, "percent texts keep their case"},
        CellCase{T::COL_PERCENTAGE, "%5", "10 %", -1, "a leading % is not cut"},
        CellCase{T::COL_IMAGE, "x", "y", 0, "images never order"},
        CellCase{T::COL_TOURNAMENT_STAKES, "$100+$9", "$20+$2", 1, "entry fees by the first amount"},
        CellCase{T::COL_TOURNAMENT_STAKES, "$10 + $1", "$10 + $2", 0, "only the first amount counts"},
        CellCase{T::COL_TOURNAMENT_STAKES, " $5 + 1", "$5", 0, "the first part is trimmed before $"},
        CellCase{T::COL_TOURNAMENT_STAKES, "Free", "$5", 1, "unparsable entry compares as text"},
        CellCase{T::COL_PRIZE, "$100 + ticket", "$25", 1, "prizes by the amount before a blank"},
        CellCase{T::COL_PRIZE, "Ticket", "$5", 1, "unparsable prize compares lower-cased"},
        CellCase{T::COL_PRIZE, "$ 5", "$3", -1, "an empty amount compares as an empty text"},
        CellCase{T::COL_STAKES, "$0.50/$1", "$1/$2", -1, "stakes by the small amount"},
        CellCase{T::COL_STAKES, "$10/$20", "$2/$4", 1, "stakes as money, not text"},
        CellCase{T::COL_STAKES, "$1/$2", "1/2", 0, "the $ is optional"},
        CellCase{T::COL_STAKES, "1 /2", "1/2", 1, "an untrimmed amount without $ compares as text"},
        CellCase{T::COL_SITNGO_PLAYERS, "1/10", "9/10", -1, "the fuller sit-and-go later"},
        CellCase{T::COL_SITNGO_PLAYERS, "2/2", "9/10", 1, "by ratio, not by count"},
        CellCase{T::COL_SITNGO_PLAYERS, "1/2", "2/4", 0, "equal ratios"},
        CellCase{T::COL_SITNGO_PLAYERS, "3/0", "9/10", 1, "no maximum is an infinite ratio"},
        CellCase{T::COL_SITNGO_PLAYERS, "0/0", "3/0", 1, "an undefined ratio after every number"},
        CellCase{T::COL_SITNGO_PLAYERS, "0/0", "0/0", 0, "undefined ratios are equal"},
        CellCase{T::COL_SITNGO_PLAYERS, "5", "4/10", 1, "without two parts on both, the first parts"},
        CellCase{T::COL_SITNGO_PLAYERS, "a/10", "B/10", 1, "unparsable counts compare case-sensitive"},
        CellCase{T::COL_TOURNAMENT_START_TIME, "", "2007/01/01 10:00", -1, "an empty start time first"},
        CellCase{T::COL_TOURNAMENT_START_TIME, "", "", 0, "two empty start times are equal"},
        CellCase{T::COL_TOURNAMENT_START_TIME, "2007/01/01 09:00", "2007/01/01 10:00", -1, "times as text"},
        CellCase{T::COL_TOURNAMENT_STATUS, "Registering", "announced", -1, "status texts keep their case"},
        CellCase{T::COL_HIDDEN, "b", "B", 1, "hidden values keep their case"},
        CellCase{99, "b", "B", 1, "an unknown type keeps the case"},
        CellCase{T::COL_STRING, "", "x", 0, "an empty cell equals anything"},
        CellCase{T::COL_INT, "5", "", 0, "an empty cell equals anything"},
        CellCase{T::COL_STAKES, "", "/", 0, "an empty cell is not read"},
        CellCase{T::COL_CASHIER_DATE, "", "not a date", 0, "an empty cell is not read"}));

// A cell without a value follows the rules of an empty text: first among start times, a tie among
// integers.
TEST(CompareColumnsTest, MissingCellIsEmpty) {
    const std::optional<std::string> none;
    EXPECT_EQ(TableUtils::compareColumns(T::COL_TOURNAMENT_START_TIME, none, std::optional<std::string>("x")),
              -1);
    EXPECT_EQ(TableUtils::compareColumns(T::COL_INT, std::optional<std::string>("1"), none), 0);
}

// In these types an unreadable cell is an error and not a reason to compare texts. An empty cell
// is different: the table above expects a tie for it even beside a text that is no date.
TEST(CompareColumnsTest, CellsThatCannotBeReadThrow) {
    struct Unreadable {
        int32_t type;
        const char* a;
        const char* b;
    };
    // The date pair appears in both orders to show that either side is parsed. In the last three
    // pairs the part before the slash or plus is empty or blank, so there is no amount to read.
    for (const Unreadable& c :
         {Unreadable{T::COL_CASHIER_DATE, "yesterday", "2007/01/01 10:00"},
          Unreadable{T::COL_CASHIER_DATE, "2007/01/01 10:00", "yesterday"},
          Unreadable{T::COL_STAKES, "/$2", "$1/$2"}, Unreadable{T::COL_STAKES, " /$2", "$1/$2"},
          Unreadable{T::COL_TOURNAMENT_STAKES, "$5", "+5"}}) {
        // The type matters: std::invalid_argument, which std::stoi throws, is not a
        // std::runtime_error and would fail this check.
        EXPECT_THROW(TableUtils::compareColumns(c.type, c.a, c.b), std::runtime_error) << c.a << " / " << c.b;
    }
}

}  // namespace
}  // namespace gaming::client
