/*
 * Tables of values and keys are run through the two checks a lobby filter entry meets:
 * validateFilterValue judges finished values and validateKey a single key press. The value check
 * answers by throwing FilterValueException, which the helper turns into an optional text, so
 * acceptance and the exact refusal can be compared in one step. The key check just returns true or
 * false for a key, given the text already in the field. Both choose their rules by the column
 * type, so a new type needs rows in both tables.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gaming/client/lobby/filter/FilterItem.h"
#include "gaming/client/lobby/filter/FilterUtils.h"
#include "gaming/client/lobby/filter/FilterValueException.h"
#include "gaming/client/table/TableConstants.h"

namespace gaming::client {
namespace {

using T = TableConstants;
using Value = std::optional<std::string>;

// Serves in two roles, since values and messages share one optional type: as a value it is a bound
// left out, as the last entry of a row it means that nothing is refused.
constexpr Value noValue = std::nullopt;

// The message raised, or none when both values are accepted.
std::optional<std::string> refusal(int32_t type, Value first, Value second) {
    try {
        // "Stakes" is the column name the message quotes, whatever type is checked, so each
        // expected text ends the same way. The item is always enabled with operation 0, which
        // leaves the type and the two values as the only things that vary.
        FilterUtils::validateFilterValue(type, "Stakes",
                                         FilterItem(0, std::move(first), std::move(second), true));
        return std::nullopt;
    } catch (const FilterValueException& e) {
        // Copied into a string because the text behind what() belongs to the exception, which is
        // gone once the handler ends.
        return std::string(e.what());
    }
}

TEST(FilterValueTest, ValuesAreCheckedAgainstTheirColumnType) {
    struct Case {
        int32_t type;
        Value first;
        Value second;
        std::optional<std::string> message;
    };
    // Messages quote the value untrimmed: " , " gives two blanks before "is". The second value is
    // checked too, so "35" with "4o" is refused for "4o". Blank amounts pass like absent ones, yet
    // a blank before a digit makes a count invalid. 99999999999 is all digits but lies above
    // 2147483647, the largest 32-bit count.
    const std::vector<Case> cases = {
        {T::COL_DECIMAL, "12.5", "100", noValue},
        {T::COL_DECIMAL, "12.5.1", noValue, "12.5.1 is an invalid value for Stakes"},
        {T::COL_DECIMAL, "$12", noValue, "$12 is an invalid value for Stakes"},
        {T::COL_DECIMAL, "", "   ", noValue},
        {T::COL_PERCENTAGE, "35", "4o", "4o is an invalid value for Stakes"},
        {T::COL_PRIZE, "1,000", noValue, "1,000 is an invalid value for Stakes"},
        // The first refusal ends the check.
        {T::COL_DECIMAL, "x", "y", "x is an invalid value for Stakes"},
        {T::COL_INT, "12", "-3", noValue},
        {T::COL_INT, " 12", noValue, " 12 is an invalid value for Stakes"},
        {T::COL_INT, "1.5", noValue, "1.5 is an invalid value for Stakes"},
        {T::COL_PLAYERS, "3/10", noValue, "3/10 is an invalid value for Stakes"},
        {T::COL_PLAYERS, "99999999999", noValue, "99999999999 is an invalid value for Stakes"},
        // List choices are taken as they are.
        {T::COL_TOURNAMENT_START_TIME, "a,b|c", noValue, noValue},
        {T::COL_TOURNAMENT_STATUS, "a,b", noValue, noValue},
        {T::COL_SITNGO_TOURNAMENT_STATUS, "a|b", noValue, noValue},
        // Free texts must keep clear of the stored filter's delimiters.
        {T::COL_STRING, "Hold em", noValue, noValue},
        {T::COL_STRING, "a,b", noValue, "a,b is an invalid value for Stakes"},
        {T::COL_STRING, ",a", noValue, ",a is an invalid value for Stakes"},
        {T::COL_STRING, "a|b", noValue, "a|b is an invalid value for Stakes"},
        {T::COL_GAME_TYPE, "Omaha", "x,", "x, is an invalid value for Stakes"},
        {T::COL_STAKES, "1/2", noValue, noValue},
        {T::COL_STAKES, "1,2", noValue, "1,2 is an invalid value for Stakes"},
        {T::COL_TOURNAMENT_STAKES, "10|5", noValue, "10|5 is an invalid value for Stakes"},
        {T::COL_SITNGO_PLAYERS, ",", noValue, ", is an invalid value for Stakes"},
        {T::COL_STRING, " , ", noValue, " ,  is an invalid value for Stakes"},
    };
    for (const Case& c : cases) {
        // The row's values are copied into refusal(), which moves from its own copies, so they are
        // still there to print when a row fails.
        EXPECT_EQ(refusal(c.type, c.first, c.second), c.message)
            << "type " << c.type << " " << c.first.value_or("<none>") << " / " << c.second.value_or("<none>");
    }
    // The window catches it with the other failures.
    EXPECT_THROW(FilterUtils::validateFilterValue(T::COL_STRING, "Room", FilterItem(1, "a,b", noValue, true)),
                 std::runtime_error);
}

TEST(FilterValueTest, KeysTypedIntoValueFields) {
    struct Case {
        int32_t type;
        std::string text;
        // A whole code point, so that one key can be a letter outside ASCII such as U'中'.
        char32_t typed;
        bool accepted;
    };
    // The text is what the field holds before the key. "1.5" has one digit after the point, so 3
    // is taken and makes 1.53; "1.50" already has two, so 3 is refused while backspace still
    // passes. Unfinished input must stay typable: "1/" followed by a point is accepted.
    const std::vector<Case> cases = {
        // Counts.
        {T::COL_INT, "1", U'5', true},
        {T::COL_INT, "1", U'a', false},
        {T::COL_INT, "1", U'.', false},
        {T::COL_PLAYERS, "", U'-', false},
        {T::COL_SITNGO_PLAYERS, "3", U'/', false},
        {T::COL_SITNGO_PLAYERS, "3", U'\u0663', false},  // a digit, but not one the value reader takes
        // Control keys always pass.
        {T::COL_INT, "1", U'\b', true},
        {T::COL_INT, "1", U'\x7f', true},
        {T::COL_STRING, "a", U'\t', true},
        // Amounts: one point, at most two digits after it.
        {T::COL_DECIMAL, "", U'.', true},
        {T::COL_DECIMAL, "1.5", U'.', false},
        {T::COL_DECIMAL, "1.5", U'3', true},
        {T::COL_DECIMAL, "1.50", U'3', false},
        {T::COL_DECIMAL, "1.50", U'\b', true},
        {T::COL_DECIMAL, "12", U'3', true},
        {T::COL_DECIMAL, "12", U'/', false},
        {T::COL_PERCENTAGE, "33.33", U'3', false},
        {T::COL_PERCENTAGE, "33.", U'3', true},
        {T::COL_TOURNAMENT_STAKES, "10.", U'5', true},
        {T::COL_TOURNAMENT_STAKES, "10.05", U'.', false},
        // Stakes.
        {T::COL_STAKES, "1", U'/', true},
        {T::COL_STAKES, "1/", U'.', true},
        {T::COL_STAKES, "1/2", U'7', true},
        {T::COL_STAKES, "1", U'$', false},
        {T::COL_STAKES, "1", U' ', false},
        // Texts: letters, digits and blanks only.
        {T::COL_STRING, "", U'a', true},
        {T::COL_STRING, "", U'Z', true},
        {T::COL_STRING, "", U'7', true},
        {T::COL_STRING, "a", U' ', true},
        {T::COL_STRING, "a", U'é', true},
        {T::COL_STRING, "a", U'中', true},
        {T::COL_STRING, "a", U',', false},
        {T::COL_STRING, "a", U'|', false},
        {T::COL_STRING, "a", U'-', false},
        {T::COL_GAME_TYPE, "Hold", U'\'', false},
        {T::COL_TOURNAMENT_STATUS, "", U',', false},
    };
    for (const Case& c : cases) {
        // The key is printed as its code number, which keeps control keys such as backspace (8)
        // readable in a failure.
        EXPECT_EQ(FilterUtils::validateKey(c.type, c.text, c.typed), c.accepted)
            << "type " << c.type << " text \"" << c.text << "\" key " << static_cast<uint32_t>(c.typed);
    }
}

}  // namespace
}  // namespace gaming::client
