#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/flash/MovieTexts.h"

namespace gaming::client {

// The one rule by which a value from the server or from a player goes into a text for a movie.
//
// A movie splits its texts positionally: "," between the fields of a command, "|" and "#" between
// the entries of the lists inside a field, "%" around free text, and the link ends a text at a
// control character. A value carrying one of those would add a field, an entry or a command of
// its own. So every value is put at a place of its text, and a value that holds a character that
// both separates something in that text (MovieTexts) and would end its place is refused: logged,
// and written as the empty form of that place ("null", nothing, or what the text's own rule
// gives), so that the text keeps its shape whatever the value held. A character that separates
// nothing in the value's own text is part of the value: a game's name keeps its "," in a text of
// "|" entries, and its "#" and "%" wherever they part nothing.
//
// Stateless; callable from any thread.
class MovieField {
public:
    MovieField() = delete;

    // Where a value stands in a text.
    enum class Place {
        // The one argument of a text, which has a structure of its own that the server gives
        // (a paytable of "|" and "#" groups of "," rows): only control characters are refused.
        // A "%" may stay, as there is no other field that free text could swallow.
        REST,
        // One field between ",": refuses ",", "%" and control characters. A list that the server
        // gives whole ("HIT|STAND") keeps its "|" and "#".
        FIELD,
        // A list whose "," the client turns into the list's separator itself (cards, bets): it may
        // hold ",", but neither "|" nor "#" (which would add an entry or a list), "%" nor control
        // characters.
        LIST,
        // The first field of a text, which the movie takes up to the first "," before it reads
        // anything else (a chat line's speaker): refuses only "," and control characters.
        LEAD,
        // One entry of a list inside a field: refuses ",", "|", "#", "%" and control characters.
        ENTRY,
        // One of the arguments that a few texts separate by blanks ("stateUpdateBalance 95.00 3"):
        // refuses the blank besides ",", "%" and control characters.
        WORD,
        // Free text between two "%" that the movie gives back as it was written (a saved name or
        // password), so that it cannot take a stand-in for "%": refuses only "%" and control
        // characters.
        WRAPPED,
    };

    // Every function takes the separators of the value's own text, a row of MovieTexts: a value is
    // held to no rule but its text's.

    // Whether the value may stand at the place of a text that uses `separators` as it is.
    static bool fits(std::string_view value, Place place, std::string_view separators);
    // The value when it fits its place; none for no value, and none, logged, for a value that
    // does not fit.
    static std::optional<std::string> fit(const std::optional<std::string>& value, Place place,
                                          std::string_view separators);
    // As fit, for a value the caller keeps: a view of it when it fits, none otherwise.
    static std::optional<std::string_view> fitView(std::optional<std::string_view> value, Place place,
                                                   std::string_view separators);
    // The value when it fits, else `empty`: the place's form for no value.
    static std::string field(const std::optional<std::string>& value, std::string_view empty, Place place,
                             std::string_view separators);
    // Free text that the movie reads between two "%": each "%" becomes a character that reads as
    // it and the movies' font draws, and control characters go; everything else stays as written.
    static std::string freeText(std::string_view text);
    // Free text that stands in a text of the given shape without marks around it (a news item):
    // each separator of that text (but the blank) becomes a character that reads as it and the
    // movies' font draws (a "%" shows as U+2052), and control characters go.
    static std::string freeText(std::string_view text, const MovieTextShape& in) {
        return freeText(text, in.separators);
    }
    static std::string freeText(std::string_view text, std::string_view separators);
    // The text without its control characters: the last guard of a whole text on the link.
    static std::string withoutControls(std::string_view text);
    // The value as a log line shows it: control characters as "?", at most 200 characters.
    static std::string printable(std::string_view value);
};

// A movie text built field by field: the head ("game state deal ") and then each field, one from
// the next by its row's separator ("," unless the row says otherwise). Server and player values go in through
// `value` (the field rule above); only what the client makes itself (numbers, amounts, flags, lists of its
// own) goes in through `own`.
class MovieText {
public:
    using Place = MovieField::Place;

    // A text of the table: its head, and its values held to the separators it really uses.
    explicit MovieText(const MovieTextShape& shape)
        : text(shape.head), separators(shape.separators), between(shape.between) {}
    // A command of a row that stands for a form many commands share ("game state " and the
    // separators of a movie's "," texts): the row's head, the command, and the blank after it,
    // unless the command ends with no argument blank of its own.
    MovieText(const MovieTextShape& form, std::string_view command, std::string_view blank = " ")
        : text(std::string(form.head).append(command).append(blank)),
          separators(form.separators),
          between(form.between) {}

    // A value from outside: its text when it fits its place, else `empty`.
    MovieText& value(const std::optional<std::string>& v, std::string_view empty = "null",
                     Place place = Place::FIELD);
    // A field the client made itself.
    MovieText& own(std::string_view field);
    MovieText& number(int64_t n) { return own(std::to_string(n)); }
    MovieText& flag(bool on, std::string_view yes = "true", std::string_view no = "false") {
        return own(on ? yes : no);
    }

    const std::string& str() const& { return text; }
    std::string str() && { return std::move(text); }
    operator std::string() const& { return text; }  // NOLINT: a text is what the queues take
    operator std::string() && { return std::move(text); }

private:
    void separate();

    std::string text;
    std::string_view separators;
    char between;
    bool first = true;
};

}  // namespace gaming::client
