/*
 * Checks money amounts with two fraction digits, first on hand-picked values and then on 3000
 * generated texts compared with Python's decimal module. Amounts are built from numbers or text,
 * combined, and compared through toString(), because the printed form shows the number of digits
 * kept as well as the value. Three outcomes are kept apart throughout: malformed text throws
 * NumberFormatException, a result out of range throws ArithmeticException, and a missing optional
 * operand gives a missing result. The expected values show digits being cut toward zero, not
 * rounded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberFormatException.h"
#include "support/Process.h"

using gaming::client::ArithmeticException;
using gaming::client::CurrencyUtils;
using gaming::client::Decimal;
using gaming::client::NumberFormatException;

namespace {

// The amount is already cut to two digits when a test gets it, so tests that need a longer operand
// call Decimal::parse instead.
Decimal money(const char* text) {
    return CurrencyUtils::create(text);
}

TEST(CurrencyUtilsTest, AmountsFromNumbers) {
    EXPECT_EQ(CurrencyUtils::create(7).toString(), "7.00");
    // A plain int counts whole units. This one becomes -214748364800 hundredths, which no longer
    // fits in 32 bits, so the conversion has to widen before it scales.
    EXPECT_EQ(CurrencyUtils::create(INT32_MIN).toString(), "-2147483648.00");
    // A 64-bit value counts hundredths.
    EXPECT_EQ(CurrencyUtils::create(int64_t{12345}).toString(), "123.45");
    EXPECT_EQ(CurrencyUtils::create(int64_t{-5}).toString(), "-0.05");
    // The range is symmetric around zero. The smallest 64-bit value has no positive counterpart,
    // so it is refused although it fits the integer type.
    EXPECT_THROW(CurrencyUtils::create(INT64_MIN), ArithmeticException);
    EXPECT_EQ(CurrencyUtils::ZERO.toString(), "0.00");
}

TEST(CurrencyUtilsTest, AmountsFromTextAreCutToTwoDigits) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The exponent applies before the cut: 1.999E1 is 19.99, while cutting first would give
    // 1.99E1, or 19.90. A negative amount that cuts to zero loses its sign, so -0.001 prints as
    // 0.00. The last row is the largest amount, 9223372036854775807 hundredths.
    const Case cases[] = {
        {"1.999", "1.99"},
        {"-1.999", "-1.99"},
        {"12", "12.00"},
        {"+3.5", "3.50"},
        {".5", "0.50"},
        {"5.", "5.00"},
        {"1.999E1", "19.99"},
        {"1e2", "100.00"},
        {"-0.001", "0.00"},
        {"250.75", "250.75"},
        {"92233720368547758.07", "92233720368547758.07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal d = money(c.text);
        EXPECT_EQ(d.toString(), c.expected);
        EXPECT_EQ(d.scale(), 2);
    }
    // Blanks, currency signs and grouping commas are refused, not trimmed or skipped. The word
    // "null" is ordinary malformed text and does not stand for a missing amount.
    for (const char* bad : {"", "abc", " 1.00", "1.00 ", "$1.00", "1,000.00", "null"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(money(bad), NumberFormatException);
    }
    // The syntax is good here and just the size is not, so the error is the arithmetic one.
    EXPECT_THROW(money("1e300"), ArithmeticException);
    EXPECT_FALSE(CurrencyUtils::create(std::optional<std::string>()));
    EXPECT_EQ(CurrencyUtils::create(std::optional<std::string>("2.5"))->toString(), "2.50");
}

TEST(CurrencyUtilsTest, CombiningCutsTowardZero) {
    // The exact product is 0.025. Rounding half up would give 0.03, and rounding down to the next
    // lower number would make the negative case below -0.03.
    EXPECT_EQ(CurrencyUtils::multiply(money("0.05"), money("0.5")).toString(), "0.02");
    EXPECT_EQ(CurrencyUtils::multiply(money("-0.05"), money("0.5")).toString(), "-0.02");
    EXPECT_EQ(CurrencyUtils::multiply(money("3"), money("1.25")).toString(), "3.75");
    EXPECT_EQ(CurrencyUtils::divide(money("1.00"), money("3.00")).toString(), "0.33");
    // 2 / 3 is 0.666..., so this row tells cutting (0.66) from rounding to nearest (0.67), which 1
    // / 3 cannot do.
    EXPECT_EQ(CurrencyUtils::divide(money("2.00"), money("3.00")).toString(), "0.66");
    EXPECT_EQ(CurrencyUtils::divide(money("-1.00"), money("3.00")).toString(), "-0.33");
    EXPECT_EQ(CurrencyUtils::divide(money("10"), money("0.01")).toString(), "1000.00");
    // Operands of another scale are brought to two digits by cutting too.
    const Decimal longer = Decimal::parse("2.205");
    // 2.205 counts as 2.20 and the sum is 3.30. Rounding the operand half up would make it 2.21
    // and the sum 3.31.
    EXPECT_EQ(CurrencyUtils::add(money("1.10"), longer).toString(), "3.30");
    EXPECT_EQ(CurrencyUtils::add(money("-1.10"), -longer).toString(), "-3.30");
    EXPECT_EQ(CurrencyUtils::scale(Decimal::parse("1.999")).toString(), "1.99");
    EXPECT_EQ(CurrencyUtils::scale(Decimal::parse("-1.999")).toString(), "-1.99");
    EXPECT_EQ(CurrencyUtils::scale(Decimal::parse("7")).toString(), "7.00");
}

TEST(CurrencyUtilsTest, ErrorsAndMissingOperands) {
    EXPECT_THROW(CurrencyUtils::divide(money("1.00"), CurrencyUtils::ZERO), ArithmeticException);
    // The constant is taken as hundredths, so this is 92233720368547758.07 and a single hundredth
    // more has to fail.
    const Decimal max = CurrencyUtils::create(Decimal::MAX_UNSCALED);
    EXPECT_THROW(CurrencyUtils::add(max, money("0.01")), ArithmeticException);
    EXPECT_THROW(CurrencyUtils::multiply(max, money("1.01")), ArithmeticException);
    EXPECT_THROW(CurrencyUtils::divide(max, money("0.5")), ArithmeticException);

    // With optional operands a missing one on either side empties the result and nothing is
    // thrown.
    const std::optional<Decimal> none;
    const std::optional<Decimal> one = money("1.00");
    EXPECT_FALSE(CurrencyUtils::add(none, one));
    EXPECT_FALSE(CurrencyUtils::add(one, none));
    EXPECT_FALSE(CurrencyUtils::multiply(none, one));
    EXPECT_FALSE(CurrencyUtils::divide(one, none));
    // A missing operand wins over a zero divisor.
    EXPECT_FALSE(CurrencyUtils::divide(none, std::optional<Decimal>(CurrencyUtils::ZERO)));
    EXPECT_FALSE(CurrencyUtils::scale(none));
    EXPECT_EQ(CurrencyUtils::add(one, one)->toString(), "2.00");
}

// Python's decimal module as an independent judge of the value of every text
// that has the syntax of a number: cut to two digits, or beyond the range.
constexpr const char* PYTHON_JUDGE = R"(
import decimal, re, sys
syntax = re.compile(r'[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?')
decimal.getcontext().prec = 400
limit = decimal.Decimal(2**63 - 1).scaleb(-2)
for line in open(sys.argv[1], encoding='latin-1').read().split('\n')[:-1]:
    if not syntax.fullmatch(line):
        print('malformed')
        continue
    d = decimal.Decimal(line)
    if d != 0 and d.adjusted() > 30:
        print('overflow')
        continue
    d = d.quantize(decimal.Decimal('0.01'), rounding=decimal.ROUND_DOWN)
    print('overflow' if abs(d) > limit else ('0.00' if d == 0 else '{:f}'.format(d)))
)";

// Each generated text goes to a file as one line, the Python script prints one verdict per line,
// and the loop at the end compares the verdicts with create() in the same order. A verdict is the
// amount cut to two digits, or the word malformed or overflow.
TEST(CurrencyUtilsTest, RandomTextsAgreeWithAnIndependentDecimalImplementation) {
    // Texts made mostly of the characters of numbers, so that most of them
    // are numbers and the rest are near misses.
    const std::string alphabet = "0123456789000999.+-eE .x";
    std::vector<std::string> texts;
    // The fixed seed gives the same texts on each run, so a mismatch can be reproduced.
    uint64_t seed = 20070601;
    // A linear congruential generator, with unsigned wraparound as its modulus. The low bits of
    // such a generator repeat after short periods, so the top 31 bits are used.
    auto next = [&seed](uint64_t bound) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 33) % bound;
    };
    for (int i = 0; i < 3000; ++i) {
        std::string t;
        if (next(3) == 0) {
            t += "+-"[next(2)];
        }
        // Up to 21 digits, while the largest amount has 17 before the point, so some texts
        // overflow by length alone. Zero digits with no fraction leaves an empty text or a bare
        // sign.
        const auto intDigits = next(22);
        for (uint64_t k = 0; k < intDigits; ++k) t += static_cast<char>('0' + next(10));
        if (next(2) == 0) {
            t += '.';
            const auto fracDigits = next(25);
            for (uint64_t k = 0; k < fracDigits; ++k) t += static_cast<char>('0' + next(10));
        }
        if (next(4) == 0) {
            t += "eE"[next(2)];
            if (next(2) == 0) t += "+-"[next(2)];
            t += std::to_string(next(40));
        }
        if (next(10) == 0) {
            t[next(t.size() + 1) % std::max<size_t>(t.size(), 1)] = alphabet[next(alphabet.size())];
        }
        texts.push_back(t);
    }
    const auto file =
        std::filesystem::temp_directory_path() / ("amounts-" + std::to_string(getpid()) + ".txt");
    {
        // Texts are separated by newlines and the alphabet contains none, so lines and texts match
        // one to one.
        std::ofstream out(file, std::ios::binary);
        for (const auto& t : texts) out << t << '\n';
    }
    const auto judged =
        testsupport::runProcess({"/usr/bin/python3", "-c", PYTHON_JUDGE, file.string()}, "", 120);
    // Removed before the assertion below, which would leave the test early and keep the file
    // behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(judged.exited && judged.exitCode == 0) << judged.err;

    std::istringstream expected(judged.out);
    size_t numbers = 0;
    for (const auto& t : texts) {
        std::string want;
        // Stops at once if the judge printed fewer lines than there are texts, since the pairs
        // after that would mean nothing.
        ASSERT_TRUE(std::getline(expected, want));
        std::string got;
        try {
            got = CurrencyUtils::create(t).toString();
            // Reached when create() returned without throwing, so refused and overflowing texts
            // are not counted.
            ++numbers;
        } catch (const NumberFormatException&) {
            got = "malformed";
        } catch (const ArithmeticException&) {
            got = "overflow";
        }
        EXPECT_EQ(got, want) << "text \"" << t << "\"";
    }
    // Without this bound the test could pass on agreement about malformed texts alone. More than
    // 1500 of the 3000 must give an amount.
    EXPECT_GT(numbers, texts.size() / 2);  // the texts did exercise the values
}

}  // namespace
