/*
 * Checks the decimal type beneath the money code: a 64-bit unscaled integer with a scale from 0 to
 * 18. Parsing comes in two forms, one that keeps the scale as written and one that rounds to a
 * requested scale. Results are compared through toString() where the scale matters, because
 * equality looks at the value alone. Anything that cannot be held exactly, or rounded as asked,
 * throws ArithmeticException and never wraps.
 */
#include <gtest/gtest.h>

#include "gaming/client/utils/Decimal.h"
#include "gaming/client/utils/NumberFormatException.h"

using gaming::client::ArithmeticException;
using gaming::client::Decimal;
using gaming::client::NumberFormatException;
using Mode = Decimal::RoundingMode;

namespace {

TEST(DecimalTest, ParseKeepsTheWrittenScale) {
    struct Case {
        const char* text;
        const char* plain;
        int scale;
    };
    // The scale is the count of written fraction digits minus the exponent, but not below zero.
    // 1.50e-1 has 2 + 1 = 3 digits and prints 0.150, while 1E+2 would have -2 and becomes 100 with
    // scale 0. There is no negative zero.
    const Case cases[] = {
        {"1.50", "1.50", 2},
        {"+1.5", "1.5", 1},
        {"-0.05", "-0.05", 2},
        {".5", "0.5", 1},
        {"5.", "5", 0},
        {"007", "7", 0},
        {"1.5e1", "15", 0},
        {"1.50e-1", "0.150", 3},
        {"1E+2", "100", 0},
        {"-0", "0", 0},
        {"0.000", "0.000", 3},
        {"9223372036854775807", "9223372036854775807", 0},
        // More fraction digits than the type keeps, but only zeros beyond them.
        {"1.00000000000000000000000", "1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal d = Decimal::parse(c.text);
        EXPECT_EQ(d.toString(), c.plain);
        EXPECT_EQ(d.scale(), c.scale);
    }
}

TEST(DecimalTest, ParseRefusesWhatIsNoPlainDecimal) {
    const char* malformed[] = {"",    " 1",       "1 ",   "abc",   "1,000",   "1.2.3", "e5",
                               ".",   "-",        "+",    "1e",    "1e+",     "0x10",  "NaN",
                               "--1", "Infinity", "1e5x", "1_000", "\xd9\xa1"};  // an Arabic-Indic digit one
    // Both forms of parse must agree on what is malformed, so a rounding mode does not make the
    // syntax any looser.
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Decimal::parse(text), NumberFormatException);
        EXPECT_THROW(Decimal::parse(text, 2, Mode::DOWN), NumberFormatException);
    }
    // The escape \000 ends after three octal digits, so the text is '1', a zero byte and '2'. The
    // length is given because a plain C string would end at the zero byte and parse as 1.
    EXPECT_THROW(Decimal::parse(std::string_view("1\0002", 3)), NumberFormatException);
}

TEST(DecimalTest, ParseBeyondTheRangeIsAnErrorNotAWrap) {
    // The second text fits a 64-bit integer but lies outside the symmetric range. The last one is
    // tiny, not large: it needs 31 fraction digits to stay exact, and this form of parse may not
    // round.
    const char* tooLarge[] = {"9223372036854775808", "-9223372036854775808", "1e19",
                              "1e99999999999999999999999", "0.1e-30"};
    for (const char* text : tooLarge) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Decimal::parse(text), ArithmeticException);
    }
    EXPECT_THROW(Decimal::parse("92233720368547758.08", 2, Mode::DOWN), ArithmeticException);
    // The range is judged after rounding. Half up turns .075 into .08, one hundredth too many,
    // while DOWN on the next line cuts .079 to .07 and still fits.
    EXPECT_THROW(Decimal::parse("92233720368547758.075", 2, Mode::HALF_UP), ArithmeticException);
    EXPECT_EQ(Decimal::parse("92233720368547758.079", 2, Mode::DOWN).toString(), "92233720368547758.07");
    // Huge exponents on zero, and tiny ones, are harmless.
    EXPECT_EQ(Decimal::parse("0e99999999999999999999", 2, Mode::DOWN).toString(), "0.00");
    EXPECT_EQ(Decimal::parse("7e-99999999999999999999", 2, Mode::HALF_UP).toString(), "0.00");
}

TEST(DecimalTest, ParseToAScaleRoundsAsAsked) {
    struct Case {
        const char* text;
        int scale;
        Mode mode;
        const char* expected;
    };
    // The first dropped digit decides: 1.994999 goes to 1.99, whereas rounding digit by digit from
    // the right would reach 1.995 and then 2.00. The 30-digit number exceeds 64 bits as written,
    // but its exponent brings it down to 1234567890.12, so digits must not be judged before the
    // exponent is applied.
    const Case cases[] = {
        {"1.999", 2, Mode::DOWN, "1.99"},
        {"-1.999", 2, Mode::DOWN, "-1.99"},
        {"1.995", 2, Mode::HALF_UP, "2.00"},
        {"-1.995", 2, Mode::HALF_UP, "-2.00"},
        {"1.994999", 2, Mode::HALF_UP, "1.99"},
        {"0.005", 2, Mode::HALF_UP, "0.01"},
        {"0.0049", 2, Mode::HALF_UP, "0.00"},
        {"0.5", 0, Mode::HALF_UP, "1"},
        {"123456789012345678901234567890e-20", 2, Mode::DOWN, "1234567890.12"},
        {"0.00000000000000000000000009", 2, Mode::DOWN, "0.00"},
        {"2", 4, Mode::DOWN, "2.0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Decimal::parse(c.text, c.scale, c.mode).toString(), c.expected);
    }
}

TEST(DecimalTest, ComparesByValueWhateverTheScale) {
    // Equal although the scales are 2 and 0, so this comparison cannot prove how many digits a
    // result carries.
    EXPECT_EQ(Decimal::parse("12.00"), Decimal::parse("12"));
    EXPECT_LT(Decimal::parse("12.00"), Decimal::parse("12.5"));
    EXPECT_GT(Decimal::parse("-0.01"), Decimal::parse("-0.1"));
    // Bringing both sides to scale 18 would multiply the left one by 10^18, far beyond 64 bits, so
    // the comparison needs wider arithmetic or another way round.
    EXPECT_GT(Decimal::valueOf(Decimal::MAX_UNSCALED, 0), Decimal::valueOf(Decimal::MAX_UNSCALED, 18));
}

TEST(DecimalTest, ArithmeticIsExactOrThrows) {
    // A sum takes the larger of the two scales. A product adds them, so 0.05 * 0.5 below has 2 + 1
    // = 3 digits and stays exact at 0.025.
    EXPECT_EQ((Decimal::parse("0.1") + Decimal::parse("0.25")).toString(), "0.35");
    EXPECT_EQ((Decimal::parse("1.00") - Decimal::parse("3.5")).toString(), "-2.50");
    EXPECT_EQ((Decimal::parse("0.05") * Decimal::parse("0.5")).toString(), "0.025");
    EXPECT_EQ(Decimal::parse("1").divide(Decimal::parse("8"), 3, Mode::DOWN).toString(), "0.125");
    // -0.666... goes to -0.67 because half up works on the magnitude. The next line cuts the same
    // quotient to -0.66.
    EXPECT_EQ(Decimal::parse("-2").divide(Decimal::parse("3"), 2, Mode::HALF_UP).toString(), "-0.67");
    EXPECT_EQ(Decimal::parse("2").divide(Decimal::parse("-3"), 2, Mode::DOWN).toString(), "-0.66");

    // The largest value at scale 2. Its negation is valid too, so the failures below come from the
    // one step beyond either end.
    const Decimal max = Decimal::valueOf(Decimal::MAX_UNSCALED, 2);
    EXPECT_THROW(max + Decimal::parse("0.01"), ArithmeticException);
    EXPECT_THROW(-max - Decimal::parse("0.01"), ArithmeticException);
    EXPECT_THROW(max * Decimal::parse("2"), ArithmeticException);
    EXPECT_THROW(max.divide(Decimal::parse("0.1"), 2, Mode::DOWN), ArithmeticException);
    // One more fraction digit multiplies the stored integer by ten, which no longer fits even
    // though the value is unchanged.
    EXPECT_THROW(max.setScale(3, Mode::DOWN), ArithmeticException);
    EXPECT_THROW(Decimal::parse("1").divide(Decimal::parse("0.00"), 2, Mode::DOWN), ArithmeticException);
    EXPECT_THROW(Decimal::valueOf(INT64_MIN, 0), ArithmeticException);
    EXPECT_THROW(Decimal::valueOf(1, 19), ArithmeticException);
}

// Cutting drops the fraction on both sides of zero: -12.99 gives -12, where rounding down to the
// lower integer would give -13.
TEST(DecimalTest, IntegerPartTruncatesTowardZero) {
    EXPECT_EQ(Decimal::parse("-12.99").integerPart().toString(), "-12");
    EXPECT_EQ(Decimal::parse("12.99").longValue(), 12);
    EXPECT_TRUE(Decimal::parse("12.00").isWhole());
    EXPECT_FALSE(Decimal::parse("-0.01").isWhole());
}

}  // namespace
