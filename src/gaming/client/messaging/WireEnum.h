#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace gaming::client {

// The wire enumerations of the router protocol are closed sets of members, each travelling as
// its own name. Each enumeration specialises this template with a `names` array holding the
// members' wire texts in declaration order (the enumerator's value is its index).
template <class E>
struct WireEnumTraits;

template <class E>
concept WireEnum = std::is_enum_v<E> && requires {
    WireEnumTraits<E>::names;
};

namespace wire_enum_detail {

// The text-to-member map of one enumeration, built once on first use.
template <WireEnum E>
const std::unordered_map<std::string_view, E>& valueMap() {
    static const std::unordered_map<std::string_view, E> map = [] {
        const auto& names = WireEnumTraits<E>::names;
        std::unordered_map<std::string_view, E> m;
        m.reserve(names.size() * 2);
        for (std::size_t i = 0; i < names.size(); ++i) m.emplace(names[i], static_cast<E>(i));
        return m;
    }();
    return map;
}

}  // namespace wire_enum_detail

// Number of members of the enumeration.
template <WireEnum E>
constexpr std::size_t memberCount() noexcept {
    return WireEnumTraits<E>::names.size();
}

// The member at the given declaration index.
template <WireEnum E>
constexpr E memberAt(std::size_t index) noexcept {
    return static_cast<E>(index);
}

// The member's wire text (its own name).
template <WireEnum E>
constexpr std::string_view getValue(E member) noexcept {
    const auto& names = WireEnumTraits<E>::names;
    const auto i = static_cast<std::size_t>(member);
    return i < names.size() ? names[i] : std::string_view();
}

template <WireEnum E>
std::string toString(E member) {
    return std::string(getValue(member));
}

// The member whose wire text is exactly `text`, or none.
template <WireEnum E>
std::optional<E> findValue(std::string_view text) noexcept {
    const auto& map = wire_enum_detail::valueMap<E>();
    auto it = map.find(text);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

// The member whose wire text is exactly `text` (case-sensitive). A text that names no member
// fails with an invalid-argument error without message text.
template <WireEnum E>
E fromValue(std::string_view text) {
    if (auto m = findValue<E>(text)) return *m;
    throw std::invalid_argument("");
}

template <WireEnum E>
E fromString(std::string_view text) {
    return fromValue<E>(text);
}

}  // namespace gaming::client
