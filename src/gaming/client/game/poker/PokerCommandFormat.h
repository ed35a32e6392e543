#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

// The value rules of the table movie's commands. Every field has one fixed
// way of writing a missing value (the letters "null" or nothing) and one
// fixed way of writing a yes/no ("1"/"0", "1"/nothing or "true"/"false");
// the movie parses the texts positionally, so each builder keeps its field
// count whatever is missing.
class PokerCommandFormat {
public:
    PokerCommandFormat() = delete;

    using Text = std::optional<std::string_view>;

    static constexpr std::string_view GAME_STATE = "game state ";
    static constexpr std::string_view SYSTEM_STATE = "system state ";
    static constexpr std::string_view GAME_ERROR = "game error ";

    // "game state " + name + " " + the fields joined by ",": a command with
    // arguments (an empty list leaves the blank after the name).
    static std::string gameState(std::string_view name, std::initializer_list<std::string_view> fields);
    // "game state " + name: a command without arguments.
    static std::string bareGameState(std::string_view name) { return std::string(GAME_STATE).append(name); }
    // The fields joined by ",", appended to the text.
    static std::string& appendFields(std::string& text, std::initializer_list<std::string_view> fields);

    // The value, or "null" when it is missing.
    static std::string_view orNull(Text value) { return value ? *value : std::string_view("null"); }
    // The value, or nothing when it is missing.
    static std::string_view orEmpty(Text value) { return value ? *value : std::string_view(); }
    // The value, or the given default when it is missing.
    static std::string_view orDefault(Text value, std::string_view fallback) {
        return value ? *value : fallback;
    }

    static std::string_view oneZero(bool flag) { return flag ? "1" : "0"; }
    static std::string_view oneOrEmpty(bool flag) { return flag ? "1" : ""; }
    static std::string_view trueFalse(bool flag) { return flag ? "true" : "false"; }

    // Every occurrence of `from` in the text replaced by `to`, each one on its
    // own (two blanks in a row give two replacements).
    static std::string replaceEvery(std::string_view text, std::string_view from, std::string_view to);

    // A card list as the server sends it ("As,Kd") with the list separator in
    // place of every comma ("As|Kd"), so that it stays one field. A missing
    // list stays missing.
    static std::optional<std::string> cardList(Text cards);

    // A file path that holds no blank and no separator: "\" and "/" become
    // "'", a blank becomes "^". A missing path gives nothing.
    static std::string encodeFileName(Text path);

    // The text of a player: blanks become "#".
    static std::string freeText(Text text);
    // The text of a tag: blanks become "_".
    static std::string tagText(Text text);
};

}  // namespace gaming::client
