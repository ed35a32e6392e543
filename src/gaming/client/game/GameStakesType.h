#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gaming::client {

// The three limit types of a poker game: a fixed English key (also the text
// form), the one-letter code that servers and listings use, and two display
// texts from the language file (a full one and a shorter one for lobby lists
// and stakes texts). The key and letter are compile-time constants; the
// display texts are read once, when a text or textFromKey is first asked for.
class GameStakesType {
public:
    static const GameStakesType LIMIT;
    static const GameStakesType NO_LIMIT;
    static const GameStakesType POT_LIMIT;

    // The row of the key ("Limit", "No Limit", "Pot Limit"); nullptr for none.
    static const GameStakesType* fromKey(std::string_view key);
    // The row of the letter ("F", "N", "P"); nullptr for none.
    static const GameStakesType* fromLimitType(std::string_view letter);
    // The display text of a key; for any other text that holds a key, the
    // text with the first of "Pot Limit", "No Limit", "Limit" found in it
    // replaced by that row's display text; none when it holds none of them.
    static std::optional<std::string> textFromKey(std::string_view key);
    // LIMIT, NO_LIMIT, POT_LIMIT.
    static std::span<const GameStakesType* const> values();

    std::string_view getGameLimitType() const { return gameLimitType; }
    const std::string& getGameListText() const;
    const std::string& getText() const;
    std::string_view getKey() const { return key; }
    std::string_view toString() const { return key; }

    GameStakesType(const GameStakesType&) = delete;
    GameStakesType& operator=(const GameStakesType&) = delete;

private:
    constexpr GameStakesType(int ordinal, const char* key, const char* gameLimitType, const char* textKey,
                             const char* listTextKey)
        : ordinal(ordinal),
          key(key),
          gameLimitType(gameLimitType),
          textKey(textKey),
          listTextKey(listTextKey) {}

    friend struct GameStakesTypeTexts;

    const int ordinal;
    const char* const key;
    const char* const gameLimitType;
    const char* const textKey;
    const char* const listTextKey;
};

}  // namespace gaming::client
