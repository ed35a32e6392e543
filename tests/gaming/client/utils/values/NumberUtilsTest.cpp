/*
 * Checks small number helpers: English ordinals, dropping decimals, rounding for display and
 * strict parsing of integers. The decimal helpers take and return Decimal, and the tests compare
 * printed text, since 7 and 7.00 are equal as values. Rounding that cannot be done gives the value
 * back unchanged, while bad integer text throws.
 */
#include <gtest/gtest.h>

#include "gaming/client/utils/NumberFormatException.h"
#include "gaming/client/utils/NumberUtils.h"

using gaming::client::Decimal;
using gaming::client::NumberFormatException;
using gaming::client::NumberUtils;

namespace {

TEST(NumberUtilsTest, PositionDescriptions) {
    // The last digit picks the suffix, except that 11, 12 and 13 take "th" in each hundred, as 111
    // and 112 show. Zero and negative numbers take "th" whatever their last digit, so -22 is not
    // "-22nd". The smallest int cannot be negated in 32 bits.
    const std::pair<int32_t, const char*> cases[] = {
        {1, "1st"},     {2, "2nd"},     {3, "3rd"},
        {4, "4th"},     {11, "11th"},   {12, "12th"},
        {13, "13th"},   {21, "21st"},   {22, "22nd"},
        {23, "23rd"},   {101, "101st"}, {111, "111th"},
        {112, "112th"}, {120, "120th"}, {0, "0th"},
        {-1, "-1th"},   {-22, "-22th"}, {INT32_MIN, "-2147483648th"},
    };
    for (const auto& [n, text] : cases) {
        EXPECT_EQ(NumberUtils::getPositionDesc(n), text) << n;
    }
}

TEST(NumberUtilsTest, TrimmingDecimals) {
    struct Case {
        const char* value;
        const char* withoutDecimals;
        const char* withoutZeroDecimals;
    };
    // The first helper cuts the fraction toward zero. The second drops it just when it is all
    // zeros, so 12.50 keeps both digits and does not become 12.5.
    const Case cases[] = {
        {"7.00", "7", "7"},
        {"7.01", "7", "7.01"},
        {"12.50", "12", "12.50"},
        {"-12.99", "-12", "-12.99"},
        {"0.00", "0", "0"},
        {"1500", "1500", "1500"},
        // Beyond 32 bits the integer part stays exact.
        {"3000000000.50", "3000000000", "3000000000.50"},
        {"3000000000.00", "3000000000", "3000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Decimal v = Decimal::parse(c.value);
        EXPECT_EQ(NumberUtils::removeDecimals(v).toString(), c.withoutDecimals);
        EXPECT_EQ(NumberUtils::removeZeroDecimals(v).toString(), c.withoutZeroDecimals);
    }
    // A missing value stays missing through both helpers.
    const std::optional<Decimal> none;
    EXPECT_FALSE(NumberUtils::removeDecimals(none));
    EXPECT_FALSE(NumberUtils::removeZeroDecimals(none));
}

TEST(NumberUtilsTest, RoundingHalfAwayFromZero) {
    struct Case {
        const char* value;
        int digits;
        const char* expected;
    };
    // Ties move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. Asking for more
    // digits pads with zeros. A scale of 30 is beyond the type's limit of 18, and a third digit on
    // the largest amount would overflow its 64-bit integer.
    const Case cases[] = {
        {"2.345", 2, "2.35"},
        {"-2.345", 2, "-2.35"},
        {"2.344", 2, "2.34"},
        {"2.5", 0, "3"},
        {"2.49", 0, "2"},
        {"-2.5", 0, "-3"},
        {"1.2", 4, "1.2000"},
        // Impossible: the value comes back as it was.
        {"1.25", -1, "1.25"},
        {"1.25", 30, "1.25"},
        {"92233720368547758.07", 3, "92233720368547758.07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.digits));
        EXPECT_EQ(NumberUtils::roundDecimal(Decimal::parse(c.value), c.digits).toString(), c.expected);
    }
    EXPECT_FALSE(NumberUtils::roundDecimal(std::optional<Decimal>(), 2));
}

TEST(NumberUtilsTest, IntegerTexts) {
    // The expected values are 64-bit so that one table can serve both parsers.
    const std::pair<const char*, int64_t> accepted[] = {
        {"0", 0}, {"+5", 5}, {"-5", -5}, {"007", 7}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
    };
    for (const auto& [text, value] : accepted) {
        EXPECT_EQ(NumberUtils::parseInt(text), value) << text;
        EXPECT_EQ(NumberUtils::parseLong(text), value) << text;
    }
    // A single sign followed by ASCII digits is the whole syntax. Surrounding blanks, a trailing
    // newline, a fraction, an exponent or a hex prefix is refused.
    const char* refused[] = {"", "+", "-", " 5", "5 ", "5.0", "1e3", "0x1F", "--5", "+-5", "\xd9\xa3", "5\n"};
    for (const char* text : refused) {
        EXPECT_THROW(NumberUtils::parseInt(text), NumberFormatException) << text;
        EXPECT_THROW(NumberUtils::parseLong(text), NumberFormatException) << text;
        // Refuses the same texts with an empty result, for callers that do not want an exception.
        EXPECT_FALSE(NumberUtils::tryParseInt(text)) << text;
    }
    // One beyond either end is refused, never wrapped.
    for (const char* text : {"2147483648", "-2147483649", "99999999999"}) {
        EXPECT_THROW(NumberUtils::parseInt(text), NumberFormatException) << text;
    }
    // Both ends of the 64-bit range are accepted here, unlike in Decimal, which refuses the
    // smallest value.
    EXPECT_EQ(NumberUtils::parseLong("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(NumberUtils::parseLong("-9223372036854775808"), INT64_MIN);
    // The last text is 2^64, which would wrap to exactly 0 in 64-bit arithmetic and look like a
    // valid number.
    for (const char* text : {"9223372036854775808", "-9223372036854775809", "18446744073709551616"}) {
        EXPECT_THROW(NumberUtils::parseLong(text), NumberFormatException) << text;
    }
}

}  // namespace
