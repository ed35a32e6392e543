/*
 * Does exact decimal arithmetic on a 64-bit integer paired with a count of fraction digits, so
 * 1.50 is 150 with scale 2. Texts are first split by scan and then assembled by toScale.
 * Arithmetic is done in 128 bits, and its results go through fromWide, which changes the scale,
 * rounds and checks the range before narrowing to 64 bits. What cannot be represented ends in an
 * exception, not in a wrapped value.
 */
#include "gaming/client/utils/Decimal.h"

#include <algorithm>

#include "gaming/client/utils/NumberFormatException.h"

namespace gaming::client {

namespace {

using Wide = __int128;

// 10^39 would exceed the signed 128-bit maximum of about 1.7 * 10^38. pow10 does not check its
// index, so callers must stay within 0..38.
constexpr int MAX_WIDE_POWER = 38;

// 10^k for k in 0..38 (10^38 still fits the 128-bit type).
Wide pow10(int k) {
    static const auto table = [] {
        struct Table {
            Wide v[MAX_WIDE_POWER + 1];
        } t{};
        t.v[0] = 1;
        for (int i = 1; i <= MAX_WIDE_POWER; ++i) {
            t.v[i] = t.v[i - 1] * 10;
        }
        return t;
    }();
    return table.v[k];
}

// All bits set, shifted right by one, which leaves the sign bit clear: 2^127 - 1.
constexpr Wide WIDE_MAX = static_cast<Wide>((~static_cast<unsigned __int128>(0)) >> 1);

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void overflow() {
    throw ArithmeticException("Decimal overflow");
}

// Scales are turned into indexes of the power table, so one given by a caller has to pass here
// first.
void checkScale(int scale) {
    if (scale < 0 || scale > Decimal::MAX_SCALE) {
        throw ArithmeticException("Decimal scale out of range");
    }
}

// The parts of a decimal text: its digits (integer and fraction digits read
// as one sequence) and the power of ten of the last digit.
struct Scanned {
    bool negative = false;
    // Both views point into the scanned text, so a Scanned must not outlive it.
    std::string_view intDigits;
    std::string_view fracDigits;
    int64_t exponent = 0;  // saturated far beyond any representable value

    size_t size() const { return intDigits.size() + fracDigits.size(); }
    char digit(size_t i) const {
        return i < intDigits.size() ? intDigits[i] : fracDigits[i - intDigits.size()];
    }
};

// Accepts an optional sign, digits with an optional point, and an optional exponent, and nothing
// around them, not even blanks. "5." and ".5" are numbers, "." is not. "-12.50e3" gives the digits
// "12" and "50" and the exponent 3.
Scanned scan(std::string_view text) {
    // Only the first characters go into the message: the text may be long.
    auto fail = [&]() -> Scanned {
        throw NumberFormatException("Not a decimal number: \"" + std::string(text.substr(0, 40)) +
                                    (text.size() > 40 ? "...\"" : "\""));
    };
    Scanned s;
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        s.negative = text[i] == '-';
        ++i;
    }
    size_t start = i;
    while (i < n && isDigit(text[i])) {
        ++i;
    }
    s.intDigits = text.substr(start, i - start);
    if (i < n && text[i] == '.') {
        ++i;
        start = i;
        while (i < n && isDigit(text[i])) {
            ++i;
        }
        s.fracDigits = text.substr(start, i - start);
    }
    if (s.intDigits.empty() && s.fracDigits.empty()) {
        return fail();
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        start = i;
        constexpr int64_t EXPONENT_LIMIT = 1'000'000'000'000LL;
        int64_t e = 0;
        while (i < n && isDigit(text[i])) {
            // Capped at each step, so an exponent of any length cannot overflow.
            e = std::min<int64_t>(e * 10 + (text[i] - '0'), EXPONENT_LIMIT);
            ++i;
        }
        if (i == start) {
            return fail();
        }
        s.exponent = negativeExponent ? -e : e;
    }
    if (i != n) {
        return fail();
    }
    return s;
}

// The scanned number with `scale` fraction digits.
Decimal toScale(const Scanned& s, int scale, Decimal::RoundingMode mode) {
    const size_t m = s.size();
    size_t first = 0;
    // Leading zeros must not count against the digit limit: "0.05" has one significant digit.
    while (first < m && s.digit(first) == '0') {
        ++first;
    }
    // Zero is settled before the limits are applied, so "0e999" is 0 and not an overflow.
    if (first == m) {
        return Decimal::valueOf(0, scale);
    }
    const int64_t significant = static_cast<int64_t>(m - first);
    // value = significant digits * 10^(exponent - fraction digits); times 10^scale
    const int64_t shift = s.exponent - static_cast<int64_t>(s.fracDigits.size()) + scale;
    constexpr int64_t MAX_DIGITS = 19;
    unsigned __int128 acc = 0;
    // "1.999" at scale 2 has shift 0 - 3 + 2 = -1: of its four digits three are kept, which gives
    // 199, or 1.99. A shift of 0 or more drops nothing and appends zeros.
    if (shift >= 0) {
        // Tested before the loops, which bounds both their length and the accumulator.
        if (significant + shift > MAX_DIGITS) {
            overflow();
        }
        for (size_t i = first; i < m; ++i) {
            acc = acc * 10 + static_cast<unsigned>(s.digit(i) - '0');
        }
        for (int64_t k = 0; k < shift; ++k) {
            acc *= 10;
        }
    } else {
        // Can be 0 or negative when all digits lie below the last kept place; the loop then adds
        // nothing and the value starts at 0.
        const int64_t keep = significant + shift;
        if (keep > MAX_DIGITS) {
            overflow();
        }
        for (int64_t k = 0; k < keep; ++k) {
            acc = acc * 10 + static_cast<unsigned>(s.digit(first + k) - '0');
        }
        // The first dropped digit alone decides. "0.005" at scale 2 has keep 0, and its 5 gives
        // 0.01; "0.0005" has keep -1 and stays 0. The sign is applied only afterwards, so halves
        // move away from zero on both sides.
        if (mode == Decimal::RoundingMode::HALF_UP && keep >= 0 && s.digit(first + keep) >= '5') {
            acc += 1;
        }
    }
    // Nineteen digits can still be too large for the range, hence this second check.
    if (acc > static_cast<unsigned __int128>(Decimal::MAX_UNSCALED)) {
        overflow();
    }
    const auto value = static_cast<int64_t>(acc);
    return Decimal::valueOf(s.negative ? -value : value, scale);
}

}  // namespace

Decimal Decimal::parse(std::string_view text) {
    const Scanned s = scan(text);
    // The fraction digits left after applying the exponent: 1 for "1.5", but -2 for "1.5e3", which
    // becomes 1500 with scale 0.
    const int64_t written = static_cast<int64_t>(s.fracDigits.size()) - s.exponent;
    int64_t scale = std::max<int64_t>(written, 0);
    if (scale > MAX_SCALE) {
        // Too many fraction digits as written: the value may still be exact
        // with fewer once trailing zeros are dropped ("1.000...0").
        size_t m = s.size();
        size_t trailingZeros = 0;
        while (trailingZeros < m && s.digit(m - 1 - trailingZeros) == '0') {
            ++trailingZeros;
        }
        if (trailingZeros == m) {
            scale = MAX_SCALE;  // zero
        } else {
            scale = std::max<int64_t>(written - static_cast<int64_t>(trailingZeros), 0);
            if (scale > MAX_SCALE) {
                throw ArithmeticException("Decimal has too many fraction digits");
            }
        }
    }
    // DOWN loses nothing here, because the chosen scale leaves out only zeros.
    return toScale(s, static_cast<int>(scale), RoundingMode::DOWN);
}

Decimal Decimal::parse(std::string_view text, int scale, RoundingMode mode) {
    checkScale(scale);
    return toScale(scan(text), scale, mode);
}

Decimal Decimal::fromWide(Wide value, int fromScale, int toScale, RoundingMode mode) {
    checkScale(toScale);
    Wide result;
    if (toScale >= fromScale) {
        const Wide factor = pow10(toScale - fromScale);
        // Checked by division beforehand, since an overflowing signed multiplication is undefined.
        if (value > WIDE_MAX / factor || value < -(WIDE_MAX / factor)) {
            overflow();
        }
        result = value * factor;
    } else {
        const Wide divisor = pow10(fromScale - toScale);
        // Division truncates toward zero and the remainder takes the sign of the value: -1999 from
        // scale 3 to 2 gives -199 and -9. That is already the DOWN result; HALF_UP makes it -200.
        result = value / divisor;
        const Wide remainder = value % divisor;
        if (mode == RoundingMode::HALF_UP && remainder != 0) {
            const Wide absRemainder = remainder < 0 ? -remainder : remainder;
            // Means twice the remainder >= divisor, written so that nothing has to be doubled and
            // could overflow.
            if (absRemainder >= divisor - absRemainder) {
                result += value < 0 ? -1 : 1;
            }
        }
    }
    // The bound is the same on both sides, so a value that passes can change its sign and stay in
    // range.
    if (result > MAX_UNSCALED || result < -MAX_UNSCALED) {
        overflow();
    }
    return Decimal(static_cast<int64_t>(result), toScale);
}

Decimal Decimal::setScale(int newScale, RoundingMode mode) const {
    return fromWide(unscaled_, scale_, newScale, mode);
}

bool Decimal::isWhole() const {
    return unscaled_ % static_cast<int64_t>(pow10(scale_)) == 0;
}

Decimal Decimal::integerPart() const {
    // Truncates toward zero, so -1.99 gives -1. The magnitude cannot grow, so no range check is
    // needed.
    return Decimal(unscaled_ / static_cast<int64_t>(pow10(scale_)), 0);
}

int64_t Decimal::longValue() const {
    return unscaled_ / static_cast<int64_t>(pow10(scale_));
}

Decimal Decimal::add(const Decimal& other) const {
    // Both operands are brought to the larger scale, so no digit is lost: 1.5 + 0.25 is 150 + 25 =
    // 175 at scale 2. fromWide then only checks the range.
    const int s = std::max(scale_, other.scale_);
    const Wide sum = Wide(unscaled_) * pow10(s - scale_) + Wide(other.unscaled_) * pow10(s - other.scale_);
    return fromWide(sum, s, s, RoundingMode::DOWN);
}

Decimal Decimal::subtract(const Decimal& other) const {
    return add(other.negate());
}

Decimal Decimal::multiply(const Decimal& other) const {
    Wide product = Wide(unscaled_) * Wide(other.unscaled_);
    int s = scale_ + other.scale_;
    // Only zeros are removed, and only while the scale is too large, so the product stays exact or
    // the call throws.
    while (s > MAX_SCALE && product % 10 == 0) {
        product /= 10;
        --s;
    }
    if (s > MAX_SCALE) {
        throw ArithmeticException("Decimal product has too many fraction digits");
    }
    return fromWide(product, s, s, RoundingMode::DOWN);
}

Decimal Decimal::multiply(const Decimal& other, int scale, RoundingMode mode) const {
    // Rounds the exact product once and, unlike the overload above, accepts products with more
    // fraction digits than a Decimal can hold.
    return fromWide(Wide(unscaled_) * Wide(other.unscaled_), scale_ + other.scale_, scale, mode);
}

Decimal Decimal::divide(const Decimal& divisor, int scale, RoundingMode mode) const {
    checkScale(scale);
    if (divisor.unscaled_ == 0) {
        throw ArithmeticException("Division by zero");
    }
    // (a / 10^sa) / (b / 10^sb) * 10^scale = a * 10^(scale + sb - sa) / b
    const int k = scale + divisor.scale_ - scale_;
    Wide numerator = unscaled_;
    Wide denominator = divisor.unscaled_;
    // The operand to enlarge is chosen so that the plain integer quotient already has the wanted
    // scale. 1 / 3 at scale 2 has k = 2 and gives 100 / 3 = 33, or 0.33; 1.2345 / 1 has k = -2 and
    // gives 12345 / 100 = 123, or 1.23.
    if (k >= 0) {
        const Wide factor = pow10(k);
        if (numerator > WIDE_MAX / factor || numerator < -(WIDE_MAX / factor)) {
            overflow();  // the quotient would be beyond 10^19 whatever the divisor
        }
        numerator *= factor;
    } else {
        denominator *= pow10(-k);
    }
    Wide quotient = numerator / denominator;
    const Wide remainder = numerator % denominator;
    if (mode == RoundingMode::HALF_UP && remainder != 0) {
        const Wide absRemainder = remainder < 0 ? -remainder : remainder;
        const Wide absDenominator = denominator < 0 ? -denominator : denominator;
        if (absRemainder >= absDenominator - absRemainder) {
            // The direction comes from the operands, because a quotient of 0 has lost its sign: -1
            // / 200 at scale 2 is -100 / 200 = 0 with remainder -100, and rounds to -0.01.
            quotient += ((numerator < 0) != (denominator < 0)) ? -1 : 1;
        }
    }
    return fromWide(quotient, scale, scale, RoundingMode::DOWN);
}

int Decimal::compareTo(const Decimal& other) const {
    // Compares by value at a common scale, so 1.5 and 1.50 are equal.
    const int s = std::max(scale_, other.scale_);
    const Wide a = Wide(unscaled_) * pow10(s - scale_);
    const Wide b = Wide(other.unscaled_) * pow10(s - other.scale_);
    return a < b ? -1 : (a > b ? 1 : 0);
}

std::string Decimal::toString() const {
    const uint64_t magnitude =
        unscaled_ < 0 ? static_cast<uint64_t>(-unscaled_) : static_cast<uint64_t>(unscaled_);
    std::string digits = std::to_string(magnitude);
    if (scale_ > 0) {
        // Pads so that a digit always stands before the point: -5 at scale 2 becomes "005", then
        // "0.05" and finally "-0.05". Trailing zeros stay, so 150 at scale 2 is "1.50".
        if (digits.size() <= static_cast<size_t>(scale_)) {
            digits.insert(0, static_cast<size_t>(scale_) + 1 - digits.size(), '0');
        }
        digits.insert(digits.size() - static_cast<size_t>(scale_), 1, '.');
    }
    if (unscaled_ < 0) {
        digits.insert(0, 1, '-');
    }
    return digits;
}

}  // namespace gaming::client
