/*
 * Turns whole numbers, hundredths and texts into two-digit amounts and combines them. The optional
 * overloads return nothing when an operand is missing and otherwise call the plain overload of the
 * same name, so cutting happens only in the plain ones. No state is kept between calls.
 */
#include "gaming/client/utils/CurrencyUtils.h"

namespace gaming::client {

Decimal CurrencyUtils::create(int32_t value) {
    // Widened before the multiplication, because 2147483647 * 100 no longer fits 32 bits.
    return Decimal::valueOf(int64_t{value} * 100, MONEY_SCALE);
}

Decimal CurrencyUtils::create(int64_t value) {
    return Decimal::valueOf(value, MONEY_SCALE);
}

Decimal CurrencyUtils::create(std::string_view text) {
    return Decimal::parse(text, MONEY_SCALE, CUT);
}

std::optional<Decimal> CurrencyUtils::create(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    return create(std::string_view(*text));
}

Decimal CurrencyUtils::add(const Decimal& a, const Decimal& b) {
    // The sum is exact and cut only once: 1.005 + 1.005 gives 2.01, while cutting each operand
    // first would give 2.00.
    return a.add(b).setScale(MONEY_SCALE, CUT);
}

std::optional<Decimal> CurrencyUtils::add(const std::optional<Decimal>& a, const std::optional<Decimal>& b) {
    if (!a || !b) {
        return std::nullopt;
    }
    return add(*a, *b);
}

Decimal CurrencyUtils::multiply(const Decimal& a, const Decimal& b) {
    // Cuts the exact product in one step: 1.25 * 0.05 is 0.0625 and gives 0.06.
    return a.multiply(b, MONEY_SCALE, CUT);
}

std::optional<Decimal> CurrencyUtils::multiply(const std::optional<Decimal>& a,
                                               const std::optional<Decimal>& b) {
    if (!a || !b) {
        return std::nullopt;
    }
    return multiply(*a, *b);
}

Decimal CurrencyUtils::divide(const Decimal& a, const Decimal& b) {
    return a.divide(b, MONEY_SCALE, CUT);
}

std::optional<Decimal> CurrencyUtils::divide(const std::optional<Decimal>& a,
                                             const std::optional<Decimal>& b) {
    if (!a || !b) {
        return std::nullopt;
    }
    return divide(*a, *b);
}

Decimal CurrencyUtils::scale(const Decimal& a) {
    return a.setScale(MONEY_SCALE, CUT);
}

std::optional<Decimal> CurrencyUtils::scale(const std::optional<Decimal>& a) {
    if (!a) {
        return std::nullopt;
    }
    return scale(*a);
}

}  // namespace gaming::client
