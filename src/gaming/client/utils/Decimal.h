#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "gaming/client/utils/ArithmeticException.h"

namespace gaming::client {

// An exact decimal number: a 64-bit unscaled value and a count of fraction
// digits (the scale, 0 to 18). 12.50 is (1250, 2); 12 is (12, 0). Money amounts
// are Decimals of scale 2 (see CurrencyUtils).
//
// Nothing here goes through binary floating point. Every operation either
// gives the exact result (or the result rounded as asked) or throws
// ArithmeticException when it cannot be represented; values never wrap. The
// smallest 64-bit value is not used, so that negation is always exact.
//
// Comparison is by numeric value: 12.00 == 12 and 12.00 < 12.5.
class Decimal {
public:
    enum class RoundingMode {
        DOWN,     // drop the extra digits, toward zero
        HALF_UP,  // to the nearest; a half goes away from zero (2.345 -> 2.35, -2.345 -> -2.35)
    };

    static constexpr int MAX_SCALE = 18;
    static constexpr int64_t MAX_UNSCALED = std::numeric_limits<int64_t>::max();

    // Zero with no fraction digits.
    constexpr Decimal() = default;

    // unscaled / 10^scale. Throws ArithmeticException for a scale outside 0..18
    // or the smallest 64-bit value.
    static constexpr Decimal valueOf(int64_t unscaled, int scale) {
        if (scale < 0 || scale > MAX_SCALE) {
            throw ArithmeticException("Decimal scale out of range");
        }
        if (unscaled < -MAX_UNSCALED) {
            throw ArithmeticException("Decimal overflow");
        }
        return Decimal(unscaled, scale);
    }
    // A whole number.
    static constexpr Decimal valueOf(int64_t value) { return valueOf(value, 0); }

    // Reads a plain decimal text exactly: an optional sign, digits with at most
    // one decimal point and at least one digit (".5" and "5." are numbers), then
    // optionally "e" or "E", an optional sign and digits. No blanks, no grouping,
    // no hexadecimal, no "NaN" or "Infinity". The scale is the number of
    // fraction digits written less the exponent, never below 0 ("1.50" has
    // scale 2, "1.5e1" is 15). Throws NumberFormatException for a malformed
    // text and ArithmeticException for a number beyond the range.
    static Decimal parse(std::string_view text);

    // Reads the same syntax and gives the number with exactly `scale` fraction
    // digits, rounded by `mode`. Any number of digits may be written: only the
    // result has to fit ("1.999999999999999999999" to scale 2 DOWN is 1.99).
    static Decimal parse(std::string_view text, int scale, RoundingMode mode);

    constexpr int64_t unscaledValue() const { return unscaled_; }
    constexpr int scale() const { return scale_; }
    constexpr int signum() const { return unscaled_ > 0 ? 1 : (unscaled_ < 0 ? -1 : 0); }

    // The same value with another scale, rounded by `mode` when digits are
    // dropped. Throws ArithmeticException when the result does not fit.
    Decimal setScale(int newScale, RoundingMode mode) const;

    // True when there is no non-zero fraction digit.
    bool isWhole() const;
    // The integer part (truncated toward zero), scale 0.
    Decimal integerPart() const;
    // The integer part as a 64-bit number.
    int64_t longValue() const;

    // Exact arithmetic: the sum and difference have the larger scale, the
    // product the sum of the scales (trailing zeros are dropped when that
    // would exceed 18). Throw ArithmeticException when the result does not fit.
    Decimal add(const Decimal& other) const;
    Decimal subtract(const Decimal& other) const;
    Decimal multiply(const Decimal& other) const;
    // The product with exactly `scale` fraction digits, rounded by `mode`.
    Decimal multiply(const Decimal& other, int scale, RoundingMode mode) const;
    // The quotient with exactly `scale` fraction digits, rounded by `mode`.
    // Throws ArithmeticException on division by zero or overflow.
    Decimal divide(const Decimal& divisor, int scale, RoundingMode mode) const;
    Decimal negate() const { return Decimal(-unscaled_, scale_); }
    Decimal abs() const { return unscaled_ < 0 ? negate() : *this; }

    // -1, 0 or 1 by numeric value.
    int compareTo(const Decimal& other) const;

    // The plain text with exactly scale() fraction digits: "12.50", "-0.05",
    // "12". No exponent, no grouping.
    std::string toString() const;

    friend Decimal operator+(const Decimal& a, const Decimal& b) { return a.add(b); }
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return a.subtract(b); }
    friend Decimal operator*(const Decimal& a, const Decimal& b) { return a.multiply(b); }
    Decimal operator-() const { return negate(); }
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.compareTo(b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return a.compareTo(b) <=> 0;
    }
    friend std::ostream& operator<<(std::ostream& out, const Decimal& d) { return out << d.toString(); }

private:
    constexpr Decimal(int64_t unscaled, int scale)
        : unscaled_(unscaled), scale_(static_cast<int8_t>(scale)) {}

    // value / 10^fromScale brought to toScale with rounding; throws when the
    // result does not fit. fromScale may be up to 2 * MAX_SCALE.
    static Decimal fromWide(__int128 value, int fromScale, int toScale, RoundingMode mode);

    int64_t unscaled_ = 0;
    int8_t scale_ = 0;
};

}  // namespace gaming::client
