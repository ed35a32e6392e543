/*
 * Translates between the server's backgammon notation and the movie's texts. Server points, moves,
 * boards and dice become "game state ..." texts, seen from the viewing player's side, and a move
 * made in the movie becomes a MOVE_STONE argument. The shared helpers at the top check digits,
 * split moves and log refusals. translateServerMove, getBoardText, getDice and
 * getMoveStoneArgument log input of the wrong shape and return nothing, so their callers must test
 * the result before building a text or a request from it.
 */
#include "gaming/client/game/backgammon/BackgammonNotation.h"

#include <algorithm>
#include <cctype>

#include "gaming/client/flash/MovieText.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/backgammon/BackgammonConstants.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using C = BackgammonConstants;

// A whole number written in one or two decimal digits, between `low` and `high`.
std::optional<int> number(std::string_view text, int low, int high) {
    // Two digits at most keep the value under 100, so the sum below cannot overflow. Signs and
    // blanks are refused, but a leading zero passes: "07" reads as 7.
    if (text.empty() || text.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

// One die's face, written as the single digit the movie reads.
bool isDieFace(std::string_view face) {
    // The length test refuses "06", which number() alone would accept; it matters because the text
    // itself, not the value, goes on to the movie.
    return face.size() == 1 && number(face, 1, C::MAX_DIE);
}

std::optional<int> serverPoint(std::string_view point) {
    return number(point, 1, C::MAX_POINTS);
}

// Splits a move into its two points; none without exactly one "/".
std::optional<std::pair<std::string_view, std::string_view>> splitMove(std::string_view move) {
    // The halves are views into `move` and must not outlive it. An empty half passes here and is
    // refused later, when it is read as a point.
    auto parts = StringUtils::splitAllViews(move, C::MOVE_SEPERATOR[0]);
    if (parts.size() != 2) return std::nullopt;
    return std::make_pair(parts[0], parts[1]);
}

// Runs both ends of a move through the same point function. One unreadable end drops the whole
// move, so the movie never gets half of one. Nothing is logged here; translateServerMove does
// that.
template <class PointFn>
std::optional<std::string> translateMove(std::string_view move, PointFn point) {
    auto parts = splitMove(move);
    if (!parts) return std::nullopt;
    auto from = point(parts->first);
    auto to = point(parts->second);
    if (!from || !to) return std::nullopt;
    return *from + C::MOVE_SEPERATOR + *to;
}

// A point of the board is one entry of the movie's "|" list, and value2 and value3 follow it
// inside the same field.
bool fitsInField(std::string_view value) {
    return MovieField::fits(value, MovieField::Place::ENTRY, MovieTexts::BACKGAMMON_FIELDS.separators);
}

// Only logs, with the text made printable first; the caller still has to return its own empty
// result.
void refuse(std::string_view what, std::string_view text) {
    LogMgr::writeToLog("Refused a malformed backgammon " + std::string(what) + ": " +
                       MovieField::printable(text));
}

}  // namespace

std::string BackgammonNotation::field(const std::optional<std::string>& value) {
    return MovieField::field(value, "null", MovieField::Place::FIELD,
                             MovieTexts::BACKGAMMON_FIELDS.separators);
}

// Nothing follows the last field, so separators need no treatment here, unlike in field().
std::string BackgammonNotation::lastField(std::string_view value) {
    return MovieField::withoutControls(value);
}

// ---- seats and colours ----

std::string BackgammonNotation::getColourForPosition(const std::optional<std::string>& seat) {
    // Every seat but "2" counts as white, an absent one included.
    return seat == "2" ? C::BLACK : C::WHITE;
}

std::string BackgammonNotation::getColourForDoublePosition(const std::optional<std::string>& seat) {
    // This test has to come first, or seat "0" would fall through to white. The opening roll's
    // automatic doubles send the same "u".
    if (seat == "0") return "u";
    return getColourForPosition(seat);
}

std::string BackgammonNotation::getOpponentForPosition(const std::optional<std::string>& seat) {
    return seat == "2" ? "1" : "2";
}

// ---- points and moves ----

std::optional<std::string> BackgammonNotation::getMyPoint(std::string_view point) {
    // The viewing player's own points keep the server's numbers, and the text is returned as
    // written. Home and rail differ from the opponent's "O" and "26", so the movie can tell the
    // two sides apart.
    if (point == C::HOME) return "H";
    if (point == C::RAIL) return "25";
    if (!serverPoint(point)) return std::nullopt;
    return std::string(point);
}

std::optional<std::string> BackgammonNotation::getOpponentPoint(std::string_view point) {
    if (point == C::HOME) return "O";
    if (point == C::RAIL) return "26";
    auto value = serverPoint(point);
    if (!value) return std::nullopt;
    // The opponent counts from the other end of the board, so the number is mirrored: 1 becomes
    // MAX_POINTS and MAX_POINTS becomes 1.
    return std::to_string(C::MAX_POINTS + 1 - *value);
}

std::optional<std::string> BackgammonNotation::getMyMove(std::string_view move) {
    return translateMove(move, getMyPoint);
}

std::optional<std::string> BackgammonNotation::getOpponentMove(std::string_view move) {
    return translateMove(move, getOpponentPoint);
}

// Swaps the two ends, so "13/7" becomes "7/13". It never refuses: a missing or empty end is
// written as "null", so "13" gives "null/13", and pieces after the second are dropped. Reading
// parts[0] relies on the split returning at least one piece.
std::string BackgammonNotation::getUndoMove(std::string_view move) {
    auto parts = StringUtils::splitAllViews(move, C::MOVE_SEPERATOR[0]);
    std::string first(parts[0]);
    std::string second = parts.size() > 1 ? std::string(parts[1]) : "null";
    if (first.empty()) first = "null";
    if (second.empty()) second = "null";
    return second + C::MOVE_SEPERATOR + first;
}

std::optional<std::string> BackgammonNotation::translateServerMove(
    const std::optional<std::string>& seat, const std::optional<std::string>& viewingPosition,
    const std::optional<std::string>& move, bool undo) {
    if (!move) {
        refuse("move", "none");
        return std::nullopt;
    }
    // A reversed move keeps its shape: a malformed one stays malformed.
    const std::string server = undo && splitMove(*move) ? getUndoMove(*move) : *move;
    // Two absent seats would compare equal, so the has_value test keeps a move without a seat from
    // passing as the viewer's own. When either seat is absent the move is translated as the
    // opponent's.
    const bool mine = seat.has_value() && seat == viewingPosition;
    auto translated = mine ? getMyMove(server) : getOpponentMove(server);
    // Logs the move as the server sent it, not its reversed form.
    if (!translated) refuse("move", *move);
    return translated;
}

// ---- the board ----

std::string BackgammonNotation::cleanBoardValue(std::string_view value) {
    // Lowers the text and drops the empty counts "w0" and "b0", so "W0B2" becomes "b2". It makes
    // one pass for each of the two, the second working on what the first has left.
    std::string out = StringUtils::toLower(value);
    for (const char* gone : {"w0", "b0"}) {
        std::string kept;
        kept.reserve(out.size());
        for (size_t i = 0; i < out.size();) {
            // At the last character compare() sees only one character, which cannot equal the two
            // of `gone`, so the scan does not run past the end.
            if (out.compare(i, 2, gone) == 0) {
                i += 2;
            } else {
                kept.push_back(out[i++]);
            }
        }
        out = std::move(kept);
    }
    return out;
}

std::optional<std::string> BackgammonNotation::getBoardText(const Argument& tableStatus) {
    const auto& points = tableStatus.getValue1();
    const auto& value2 = tableStatus.getValue2();
    const auto& value3 = tableStatus.getValue3();
    std::string board;
    if (points) {
        auto each = StringUtils::splitAllViews(*points, C::DICE_MOVE_KEY_SEPERATOR[0]);
        // The movie finds a point by its place in the list, so the count must be exact; empty
        // entries count too.
        const bool shaped = each.size() == static_cast<size_t>(C::MAX_POINTS) &&
                            std::all_of(each.begin(), each.end(), fitsInField);
        if (!shaped) {
            refuse("board", *points);
            return std::nullopt;
        }
        board = *points;
    } else {
        // MAX_POINTS - 1 bars make MAX_POINTS empty entries, the same shape as a full list.
        board = std::string(C::MAX_POINTS - 1, '|');
    }
    // Both values are checked before either is appended, so a refusal never leaves a partly built
    // board.
    for (const auto* value : {&value2, &value3}) {
        if (*value && !fitsInField(**value)) {
            refuse("board", **value);
            return std::nullopt;
        }
    }
    board += "|";
    // value3 goes before value2. An absent value still writes a separator of its own: with points,
    // value2 and value3 all absent, the text is MAX_POINTS + 1 bars followed by two commas.
    board += value3 ? cleanBoardValue(*value3) : "|";
    board += ",";
    board += value2 ? cleanBoardValue(*value2) : ",";
    return board;
}

std::optional<std::string> BackgammonNotation::getTableStatusMsg(const Argument& tableStatus) {
    auto board = getBoardText(tableStatus);
    if (!board) return std::nullopt;
    return "game state tableStatus " + *board;
}

// ---- dice ----

std::optional<std::string> BackgammonNotation::getDice(const std::optional<std::string>& dice) {
    if (dice) {
        auto each = StringUtils::splitAllViews(*dice, C::DICE_MOVE_KEY_SEPERATOR[0]);
        // The movie draws as many dice as the text names: a roll is two, whatever they show.
        if (each.size() == 2 && isDieFace(each[0]) && isDieFace(each[1])) return dice;
    }
    refuse("roll", dice ? std::string_view(*dice) : std::string_view("none"));
    return std::nullopt;
}

// Builds the texts in playing order: the automatic doubles as listed, then the roll that decided
// the opening. A missing or malformed final roll is logged and left out, while the texts for the
// doubles are still returned.
std::vector<std::string> BackgammonNotation::getOpeningRollMsgs(const Argument& dieValues) {
    std::vector<std::string> out;
    const std::string colour = getColourForPosition(dieValues.getValue1());
    const auto& doubles = dieValues.getValue4();
    if (doubles && !doubles->empty()) {
        for (std::string_view entry : StringUtils::splitAllViews(*doubles, C::MOVE_LIST_SEPERATOR[0])) {
            auto parts = StringUtils::splitAllViews(entry, C::DICE_MOVE_KEY_SEPERATOR[0]);
            const std::string_view die = parts[0];
            // A bad entry is skipped on its own; the entries after it are still shown.
            if (!isDieFace(die)) {
                refuse("automatic double", entry);
                continue;
            }
            const std::string d(die);
            // Only an entry of exactly three pieces has the two values for the double text, which
            // goes ahead of its dice. Die 4 with two more values gives that text and then dice
            // "4|4"; die 4 alone gives just the dice.
            if (parts.size() == 3)
                out.push_back("game state double u," + field(std::string(parts[1])) + "," +
                              field(std::string(parts[2])));
            out.push_back("game state firstDieValues " + colour + "," + d + "|" + d + ",1500");
        }
    }
    if (auto dice = getDice(dieValues.getValue2()))
        out.push_back("game state firstDieValues " + colour + "," + *dice + ",0");
    return out;
}

// ---- the player's turn ----

std::string BackgammonNotation::getAvailableActions(bool roll, bool doubleAllowed, bool undo, bool finish,
                                                    bool noResign) {
    std::string list;
    // A pending roll outranks the rest: `undo` and `finish` are ignored while it is set, and
    // `doubleAllowed` and `noResign` count only with it.
    if (roll) {
        list = "ROLL";
        if (doubleAllowed) list += "|DOUBLE";
        if (!noResign) list += "|RESIGN";
    } else if (finish && !undo) {
        list = "NOMOVES";
    } else {
        if (undo) list = "UNDO";
        if (finish) list += undo ? "|FINISH" : "FINISH";
    }
    return "game state availableActions " + list;
}

std::string BackgammonNotation::getAvailableMoves(std::string_view moves) {
    std::string out;
    // The extra room is only a hint, since each 'r' grows into the two characters "25".
    out.reserve(moves.size() + 8);
    // These are the player's own moves, so numbers stay as they are and only the rail and home
    // letters change, to match getMyPoint: "r/20" becomes "25/20" and "3/h" becomes "3/H". Only
    // lower-case letters are replaced, and the shape of the list is not checked.
    for (char c : MovieField::withoutControls(moves)) {
        if (c == 'r') {
            out += "25";
        } else if (c == 'h') {
            out += 'H';
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> BackgammonNotation::getMoveStepMsgs(const Argument* actions) {
    std::optional<std::string> moves;
    bool finish = false, undo = false;
    // No argument at all is not the same as an empty list: without one, neither finish nor undo is
    // offered, while an empty list means the turn can only be finished or undone.
    if (actions) {
        const auto& list = actions->getValue1();
        if (list && !list->empty()) {
            moves = list;
        } else {
            finish = true;  // no legal move is left
        }
        undo = actions->getCode2() == ArgumentCodeEnum::TRUE;
    }
    // The action list goes out ahead of the moves. With no legal move left it reads NOMOVES, or
    // "UNDO|FINISH" if the server allows undo.
    std::vector<std::string> out{getAvailableActions(false, false, undo, finish, false)};
    if (moves) out.push_back("game state availableMoves " + getAvailableMoves(*moves));
    return out;
}

// ---- moves from the movie ----

std::optional<BackgammonNotation::MovieMove> BackgammonNotation::movieMoveForAction(std::string_view title) {
    // Whole titles are compared, so "requestMove" does not catch the two longer ones. No match is
    // not an error: decodeAction goes on to its other titles.
    if (StringUtils::equalsIgnoreCase(title, "requestMove")) return MovieMove::MOVE;
    if (StringUtils::equalsIgnoreCase(title, "requestMoveHome")) return MovieMove::MOVE_HOME;
    if (StringUtils::equalsIgnoreCase(title, "requestMoveRail")) return MovieMove::MOVE_RAIL;
    return std::nullopt;
}

std::optional<Argument> BackgammonNotation::getMoveStoneArgument(MovieMove kind, std::string_view parameter) {
    auto parts = StringUtils::splitAllViews(parameter, ',');
    // A plain move names the die, the start and the end; a move home or from the rail names the
    // die and one point. Further pieces are ignored.
    const size_t needed = kind == MovieMove::MOVE ? 3 : 2;
    // The size test comes first, because the iterators below reach up to `needed`. Only shape and
    // range are checked; whether the move is legal is left to the server.
    const bool shaped = parts.size() >= needed && parts[0].size() == 1 && number(parts[0], 1, 6) &&
                        std::all_of(parts.begin() + 1, parts.begin() + static_cast<long>(needed),
                                    [](std::string_view p) { return serverPoint(p).has_value(); });
    if (!shaped) {
        refuse("move from the movie", parameter);
        return std::nullopt;
    }
    Argument move(ArgumentNameEnum::MOVE_STONE);
    // Each code says what its value is. Point numbers need no translation, since the player's own
    // points carry the same numbers in the movie and on the server. "6,13,7" becomes die 6, from
    // point 13, to point 7.
    move.setCode1(ArgumentCodeEnum::DIE_USED);
    move.setValue1(std::string(parts[0]));
    switch (kind) {
        case MovieMove::MOVE:
            move.setCode2(ArgumentCodeEnum::POINT);
            move.setValue2(std::string(parts[1]));
            move.setCode3(ArgumentCodeEnum::POINT);
            move.setValue3(std::string(parts[2]));
            break;
        case MovieMove::MOVE_HOME:
            move.setCode2(ArgumentCodeEnum::POINT);
            move.setValue2(std::string(parts[1]));
            // Home has no number, so value3 stays unset.
            move.setCode3(ArgumentCodeEnum::HOME);
            break;
        case MovieMove::MOVE_RAIL:
            move.setCode2(ArgumentCodeEnum::RAIL);
            move.setCode3(ArgumentCodeEnum::POINT);
            // The single point is where the stone lands, so it fills the third slot, and value2
            // stays unset for the rail.
            move.setValue3(std::string(parts[1]));
            break;
    }
    return move;
}

}  // namespace gaming::client
