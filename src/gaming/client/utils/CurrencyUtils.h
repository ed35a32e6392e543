#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// Money amounts. Every amount made or combined here has exactly two fraction
// digits; further digits are cut off toward zero, never rounded. A missing
// operand (an empty optional) gives a missing result.
class CurrencyUtils {
public:
    CurrencyUtils() = delete;

    // 0.00
    static constexpr Decimal ZERO = Decimal::valueOf(0, 2);

    // value.00
    static Decimal create(int32_t value);
    // value counts hundredths: 12345 gives 123.45, -5 gives -0.05.
    static Decimal create(int64_t value);
    // Any other integer type would silently pick one of the two meanings
    // above: the caller has to say which.
    template <std::integral T>
    static Decimal create(T value) = delete;

    // The decimal number written in the text (see Decimal::parse for the
    // syntax), cut to two fraction digits: "1.999" gives 1.99, "-1.999" gives
    // -1.99. Throws NumberFormatException for a text that is no decimal number
    // and ArithmeticException for an amount beyond the range.
    static Decimal create(std::string_view text);
    static Decimal create(const std::string& text) { return create(std::string_view(text)); }
    static Decimal create(const char* text) { return create(std::string_view(text)); }
    static std::optional<Decimal> create(const std::optional<std::string>& text);

    static Decimal add(const Decimal& a, const Decimal& b);
    static std::optional<Decimal> add(const std::optional<Decimal>& a, const std::optional<Decimal>& b);

    static Decimal multiply(const Decimal& a, const Decimal& b);
    static std::optional<Decimal> multiply(const std::optional<Decimal>& a, const std::optional<Decimal>& b);

    // a / b to two fraction digits, cut. Throws ArithmeticException when b is 0.
    static Decimal divide(const Decimal& a, const Decimal& b);
    static std::optional<Decimal> divide(const std::optional<Decimal>& a, const std::optional<Decimal>& b);

    static Decimal scale(const Decimal& a);
    static std::optional<Decimal> scale(const std::optional<Decimal>& a);

private:
    static constexpr int MONEY_SCALE = 2;
    static constexpr auto CUT = Decimal::RoundingMode::DOWN;
};

}  // namespace gaming::client
