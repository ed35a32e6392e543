#pragma once

#include <span>
#include <string>
#include <string_view>

namespace gaming::client {

// The thirteen card ranks: the rank word the server sends, with a singular
// and a plural display text from the language file (read once, when a text or
// a text lookup is first asked for).
class GameCardType {
public:
    static const GameCardType TWO;
    static const GameCardType THREE;
    static const GameCardType FOUR;
    static const GameCardType FIVE;
    static const GameCardType SIX;
    static const GameCardType SEVEN;
    static const GameCardType EIGHT;
    static const GameCardType NINE;
    static const GameCardType TEN;
    static const GameCardType JACK;
    static const GameCardType QUEEN;
    static const GameCardType KING;
    static const GameCardType ACE;

    // The row of a rank word ("KING"); nullptr for none.
    static const GameCardType* fromKey(std::string_view key);
    // The row of a singular, resp. plural, display text; nullptr for none.
    static const GameCardType* fromValue(std::string_view text);
    static const GameCardType* fromPluralValue(std::string_view text);
    // TWO to ACE.
    static std::span<const GameCardType* const> values();

    std::string_view getKey() const { return key; }
    const std::string& getPluralText() const;
    const std::string& getText() const;

    GameCardType(const GameCardType&) = delete;
    GameCardType& operator=(const GameCardType&) = delete;

private:
    constexpr GameCardType(int ordinal, const char* key, const char* textKey, const char* pluralTextKey)
        : ordinal(ordinal), key(key), textKey(textKey), pluralTextKey(pluralTextKey) {}

    friend struct GameCardTypeTexts;

    const int ordinal;
    const char* const key;
    const char* const textKey;
    const char* const pluralTextKey;
};

}  // namespace gaming::client
