#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// Ordinal texts, decimal trimming and rounding, and strict integer reading.
// The decimal functions never fail: when there is nothing sensible to give
// they return their argument (a missing argument stays missing).
class NumberUtils {
public:
    NumberUtils() = delete;

    // n followed by "st", "nd", "rd" or "th": 1st, 2nd, 3rd, 4th, 11th, 12th,
    // 13th, 21st, 101st, 111th, 0th, -1th.
    static std::string getPositionDesc(int32_t n);

    // The integer part of v (toward zero) with no fraction digits.
    static Decimal removeDecimals(const Decimal& v);
    static std::optional<Decimal> removeDecimals(const std::optional<Decimal>& v);

    // v without fraction digits when it is whole (12.00 gives 12), otherwise v
    // unchanged (12.50 stays 12.50).
    static Decimal removeZeroDecimals(const Decimal& v);
    static std::optional<Decimal> removeZeroDecimals(const std::optional<Decimal>& v);

    // v with `digits` fraction digits, a half rounded away from zero (2.345 to
    // 2 digits gives 2.35); v unchanged when that is impossible (digits below 0
    // or above 18, or a result beyond the range).
    static Decimal roundDecimal(const Decimal& v, int digits);
    static std::optional<Decimal> roundDecimal(const std::optional<Decimal>& v, int digits);

    // A decimal integer: an optional "+" or "-" followed by one or more ASCII
    // digits and nothing else (no blanks, no decimal point, no exponent).
    // Throws NumberFormatException for any other text and for a value beyond
    // the type's range.
    static int32_t parseInt(std::string_view text);
    static int64_t parseLong(std::string_view text);
    // The same, giving no value instead of throwing.
    static std::optional<int32_t> tryParseInt(std::string_view text);
    static std::optional<int64_t> tryParseLong(std::string_view text);
};

}  // namespace gaming::client
