/*
 * Formats ordinals, trims and rounds decimals, and parses integers strictly. The parsing functions
 * share readInteger, which takes the type's range as arguments; the throwing pair calls the try
 * pair and turns a missing value into NumberFormatException. The decimal functions delegate to
 * Decimal, and their optional overloads pass a missing value through before unwrapping.
 */
#include "gaming/client/utils/NumberUtils.h"

#include <limits>

#include "gaming/client/utils/NumberFormatException.h"

namespace gaming::client {

namespace {

// Reads a signed decimal integer within [min, max]; no value for anything else.
std::optional<int64_t> readInteger(std::string_view text, int64_t min, int64_t max) {
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    // Covers both empty text and a lone sign: i equals the size at 0 and at 1.
    if (i == text.size()) {
        return std::nullopt;
    }
    // Accumulate negatively so that the smallest value fits.
    const int64_t limit = negative ? min : -max;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const int digit = c - '0';
        // Tests before multiplying, so value cannot overflow. For int32_t the positive limit is
        // -2147483647: after 214748364, digit 7 gives the bound -214748364 and passes, digit 8
        // gives -214748363 and is refused.
        if (value < (limit + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
        if (value < limit) {
            return std::nullopt;
        }
    }
    return negative ? value : -value;
}

[[noreturn]] void notAnInteger(std::string_view text) {
    // Quotes at most 40 characters, so a long input cannot bloat the message.
    throw NumberFormatException("For input string: \"" + std::string(text.substr(0, 40)) +
                                (text.size() > 40 ? "...\"" : "\""));
}

}  // namespace

std::string NumberUtils::getPositionDesc(int32_t n) {
    // The remainder keeps the sign of n, so -1 gives -1, matches no case below and stays "th".
    const int32_t lastTwo = n % 100;
    const char* suffix = "th";
    // 112 leaves 12 and keeps "th", while 121 leaves 21 and goes on to the last digit, giving
    // "st".
    if (!(lastTwo > 4 && lastTwo < 21)) {
        switch (n % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return std::to_string(n) + suffix;
}

Decimal NumberUtils::removeDecimals(const Decimal& v) {
    return v.integerPart();
}

std::optional<Decimal> NumberUtils::removeDecimals(const std::optional<Decimal>& v) {
    if (!v) {
        return v;
    }
    // *v is a plain Decimal, so this picks the other overload and does not recurse.
    return removeDecimals(*v);
}

Decimal NumberUtils::removeZeroDecimals(const Decimal& v) {
    return v.isWhole() ? v.integerPart() : v;
}

std::optional<Decimal> NumberUtils::removeZeroDecimals(const std::optional<Decimal>& v) {
    if (!v) {
        return v;
    }
    return removeZeroDecimals(*v);
}

Decimal NumberUtils::roundDecimal(const Decimal& v, int digits) {
    try {
        return v.setScale(digits, Decimal::RoundingMode::HALF_UP);
    } catch (const ArithmeticException&) {
        return v;
    }
}

std::optional<Decimal> NumberUtils::roundDecimal(const std::optional<Decimal>& v, int digits) {
    if (!v) {
        return v;
    }
    return roundDecimal(*v, digits);
}

int32_t NumberUtils::parseInt(std::string_view text) {
    const auto value = tryParseInt(text);
    if (!value) {
        notAnInteger(text);
    }
    return *value;
}

int64_t NumberUtils::parseLong(std::string_view text) {
    const auto value = tryParseLong(text);
    if (!value) {
        notAnInteger(text);
    }
    return *value;
}

std::optional<int32_t> NumberUtils::tryParseInt(std::string_view text) {
    const auto value =
        readInteger(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!value) {
        return std::nullopt;
    }
    // Lossless, as readInteger already held the value to the int32_t range.
    return static_cast<int32_t>(*value);
}

std::optional<int64_t> NumberUtils::tryParseLong(std::string_view text) {
    return readInteger(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

}  // namespace gaming::client
