#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gaming::client {

// The status of a game or tournament as the game lists and the router send it
// (its status word, also its text form), with a display text from the
// language file. The words are compile-time constants; the display texts are
// read once, when a text or a text lookup is first asked for.
class GameStatusType {
public:
    static const GameStatusType CREATED;
    static const GameStatusType ANNOUNCED;
    static const GameStatusType CANCELLED;
    static const GameStatusType DEREGISTERING;
    static const GameStatusType FINISHED;
    static const GameStatusType GAME_OVER;
    static const GameStatusType IN_PROGRESS;
    static const GameStatusType NEGOTIATING;
    static const GameStatusType ON_BREAK;
    static const GameStatusType PLAYING;
    static const GameStatusType REGISTERED;
    static const GameStatusType REGISTERING;
    static const GameStatusType SHUTDOWN;
    static const GameStatusType SHUTDOWN_REFUNDED;
    static const GameStatusType WAITING;
    static const GameStatusType WAITING_FOR_PLAYERS;
    static const GameStatusType SEATING;

    // The row of a status word; nullptr for none.
    static const GameStatusType* fromKey(std::string_view key);
    // The row of a display text; nullptr for none.
    static const GameStatusType* fromValue(std::string_view text);
    // The display text of a status word. Any other text that holds "Level",
    // "Blinds", "Bring In", "Min Bet", "Stakes" or "Ante" (the words of the
    // server's blind-level descriptions) comes back with each of them
    // translated; none for a text with none of them.
    static std::optional<std::string> textFromKey(std::string_view key);
    // All rows, in the order of the table.
    static std::span<const GameStatusType* const> values();

    std::string_view toString() const { return key; }
    std::string_view getKey() const { return key; }
    const std::string& getText() const;

    GameStatusType(const GameStatusType&) = delete;
    GameStatusType& operator=(const GameStatusType&) = delete;

private:
    constexpr GameStatusType(int ordinal, const char* key, const char* textKey)
        : ordinal(ordinal), key(key), textKey(textKey) {}

    friend struct GameStatusTypeTexts;

    const int ordinal;
    const char* const key;
    const char* const textKey;
};

}  // namespace gaming::client
