#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/flash/MovieText.h"

namespace gaming::client {

// The value rules of the table movie's commands. Every field has one fixed
// way of writing a missing value (the letters "null" or nothing) and one
// fixed way of writing a yes/no ("1"/"0", "1"/nothing or "true"/"false");
// the movie parses the texts positionally, so each builder keeps its field
// count whatever is missing.
//
// Every value from the server or the player goes in through these helpers,
// which hold it to the movie-text rule of its place (MovieField): a value
// that carries a separator of its place would add a field, an entry or a
// command, so it is logged and written as the place's missing value instead.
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

    // Each value goes in at its place of its own text, a row of the table of movie texts
    // (MovieTexts): it is refused only for a character that separates something in that text and
    // would end its place there, and then written as the place's missing value.

    // One field between ",": the value, or "null" when it is missing or does
    // not fit (a "," of its text, or a control character; a "|" list the
    // server gives whole stays).
    static std::string_view orNull(const MovieTextShape& in, Text value) {
        return orDefault(in, value, "null");
    }
    // As orNull, nothing in place of "null".
    static std::string_view orEmpty(const MovieTextShape& in, Text value) { return orDefault(in, value, {}); }
    // As orNull, the given default in place of "null".
    static std::string_view orDefault(const MovieTextShape& in, Text value, std::string_view fallback);
    // One argument of a text whose arguments are separated by blanks: as
    // orNull / orEmpty, and a blank does not fit either.
    static std::string_view wordOrNull(const MovieTextShape& in, Text value);
    static std::string_view wordOrEmpty(const MovieTextShape& in, Text value);
    // A player's name at its place of a text: the name as the server wrote it when the text can
    // carry it there; none (logged) when it cannot, and none for no name. A name the text cannot
    // carry is never written in another form or as "null": the movie would take either for a
    // player and file notes, tags and ignores under it.
    static Text playerName(const MovieTextShape& in, Text name, MovieField::Place place);
    // A name field of a seat or chat text: the name, "null" when the server gave none (the
    // field's missing value), and nothing when the text cannot carry it: the seat or line stays
    // unnamed rather than named wrongly.
    static std::string_view nameField(const MovieTextShape& in, Text name,
                                      MovieField::Place place = MovieField::Place::FIELD) {
        if (!name) return "null";
        const Text fitted = playerName(in, name, place);
        return fitted ? *fitted : std::string_view();
    }
    // A list the server sends with "," between its items, kept as sent as
    // the last thing of a text: the separators of the text's lists ("|",
    // "#"), its "%" and control characters do not fit (missing when they are
    // there).
    static Text asSentList(const MovieTextShape& in, Text list);
    // The whole argument of a text, which may hold "," and "|" as the server
    // wrote them: only control characters do not fit.
    static std::string_view restOrEmpty(const MovieTextShape& in, Text value);
    // Free text between two "%": a "%" of the text becomes a stand-in that
    // reads as it and control characters go.
    static std::string wrapped(std::string_view text);
    // The text between "%", or `missing` there when there is none.
    static std::string wrappedOr(Text text, std::string_view missing) {
        return wrapped(text ? *text : missing);
    }

    static std::string_view oneZero(bool flag) { return flag ? "1" : "0"; }
    static std::string_view oneOrEmpty(bool flag) { return flag ? "1" : ""; }
    static std::string_view trueFalse(bool flag) { return flag ? "true" : "false"; }

    // Every occurrence of `from` in the text replaced by `to`, each one on its
    // own (two blanks in a row give two replacements).
    static std::string replaceEvery(std::string_view text, std::string_view from, std::string_view to);

    // A card list as the server sends it ("As,Kd") with the list separator in
    // place of every comma ("As|Kd"), so that it stays one field. A missing
    // list stays missing, and so does one that already holds a separator of
    // the text's lists or a control character (it would add entries).
    static std::optional<std::string> cardList(const MovieTextShape& in, Text cards);

    // A file path that holds no blank and no separator: "\" and "/" become
    // "'", a blank becomes "^". A missing path, or one holding a "," of its
    // text or a control character, gives nothing.
    static std::string encodeFileName(const MovieTextShape& in, Text path);

    // The text of a player, one field: blanks become "#". A text holding a
    // "," of its text (or its "%") or a control character gives nothing.
    static std::string freeText(const MovieTextShape& in, Text text);
    // The text of a tag in the given text: blanks become "_", and a text
    // holding a character that parts the entries of that text (or a control
    // character) gives nothing. "Reg #2" stays everywhere; "Fish, loose" stays
    // where only blanks part the text.
    static std::string tagText(Text tag, const MovieTextShape& text);
    // A value at its place of a text of the table (MovieTexts): the value,
    // or `fallback` when it is missing or holds a separator of that text
    // which would end its place.
    static std::string_view in(const MovieTextShape& text, Text value, MovieField::Place place,
                               std::string_view fallback = {});
};

}  // namespace gaming::client
