#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/messaging/Argument.h"

namespace gaming::client {

// The translation between the game server's backgammon notation and the
// movie's. The server names seats "1" and "2" and counts every point from the
// side of the seat that moves, with "r" for the bar and "h" for the checkers
// borne off; the movie draws white and black and wants the other side's moves
// mirrored into the player's numbering.
//
// Both the server and the movie are outside this process: a move, a point or a
// board that does not have the shape the notation needs is refused (no value,
// and a line in the log), never indexed past its end.
//
// Stateless; callable from any thread.
class BackgammonNotation {
public:
    BackgammonNotation() = delete;

    // The three ways the movie asks to move a checker.
    enum class MovieMove { MOVE, MOVE_HOME, MOVE_RAIL };

    // --- Server values in movie texts.
    // A server value as one field of a comma-separated movie text, by the movies' one field rule
    // (MovieField): "null" when it is absent, and also (logged) when it carries a ",", a "%" or a
    // control character. The movie's inner separators ("|", "/") may stay.
    static std::string field(const std::optional<std::string>& value);
    // A server value as the last, free part of a text (a list of moves): control characters
    // removed, everything else kept.
    static std::string lastField(std::string_view value);

    // --- Seats and colours.
    // "b" for seat "2", "w" for every other seat (also none).
    static std::string getColourForPosition(const std::optional<std::string>& seat);
    // The owner of the doubling cube: "u" for a centred cube (seat "0").
    static std::string getColourForDoublePosition(const std::optional<std::string>& seat);
    static std::string getOpponentForPosition(const std::optional<std::string>& seat);

    // --- Points and moves from the server. None for a point that is not
    // "r", "h" or 1 to 24, or a move that is not two such points around "/".
    // The player's own side: "h" is "H", the bar "25".
    static std::optional<std::string> getMyPoint(std::string_view point);
    // The other side, mirrored: 25 minus the point, "O" for "h", "26" for the bar.
    static std::optional<std::string> getOpponentPoint(std::string_view point);
    static std::optional<std::string> getMyMove(std::string_view move);
    static std::optional<std::string> getOpponentMove(std::string_view move);
    // A taken-back move runs backwards: "a/b" becomes "b/a"; a missing part is
    // written "null" (which no translation then accepts).
    static std::string getUndoMove(std::string_view move);
    // The move of "moveChecker" for a move of `seat` that the player did not
    // make: reversed first when it is taken back, then in the player's own
    // numbering when the seat is the one the board is seen from, else
    // mirrored. Logs and gives none for a malformed move.
    static std::optional<std::string> translateServerMove(const std::optional<std::string>& seat,
                                                          const std::optional<std::string>& viewingPosition,
                                                          const std::optional<std::string>& move, bool undo);

    // --- The board.
    // Lower case without any "w0", then without any "b0".
    static std::string cleanBoardValue(std::string_view value);
    // The board text of "tableStatus" from TABLE_STATUS: value1 (24 points
    // between 23 "|"), "|", value3 cleaned, ",", value2 cleaned; an absent
    // value1 is the empty board, an absent value3 "|" and an absent value2 ",".
    // None (logged) for a board of another number of points, or a field that
    // holds a separator of the movie's text or a control character.
    static std::optional<std::string> getBoardText(const Argument& tableStatus);
    // "game state tableStatus " + the board text.
    static std::optional<std::string> getTableStatusMsg(const Argument& tableStatus);

    // --- Dice.
    // The dice of a roll as the movie shows them: two faces of 1 to 6 between "|" ("6|6" for
    // doubles). None (logged) for any other number of dice or a face that is no die's.
    static std::optional<std::string> getDice(const std::optional<std::string>& dice);
    // The texts of an opening roll (DIE_VALUES at the start of a game): for
    // each automatic double of value4 ("d|a|b" entries between ","), the cube
    // at its new value, still centred, and the double rolled; then the opening
    // dice. An automatic double without a die's face is left out, and so are opening dice that are
    // no roll (both logged).
    static std::vector<std::string> getOpeningRollMsgs(const Argument& dieValues);

    // --- The player's turn.
    // "game state availableActions " + the allowed actions between "|".
    static std::string getAvailableActions(bool roll, bool doubleAllowed, bool undo, bool finish,
                                           bool noResign);
    // The legal moves in the player's own notation: "r" is "25", "h" is "H".
    static std::string getAvailableMoves(std::string_view moves);
    // The moves step of a turn from the ACTIONS argument (none: no moves, no
    // undo, no finish): the action list, then the legal moves when there are.
    static std::vector<std::string> getMoveStepMsgs(const Argument* actions);

    // --- Moves from the movie to the server.
    // The MOVE_STONE argument of a move the movie asks for: (DIE_USED, die)
    // and the two ends, from the parameter "die,from,to", "die,from" (bearing
    // off) or "die,to" (from the bar). None (logged) when a part is missing,
    // the die is not 1 to 6 or a point not 1 to 24; parts past those needed
    // are ignored.
    static std::optional<Argument> getMoveStoneArgument(MovieMove kind, std::string_view parameter);
    // The kind of a movie action's title, ignoring case ("requestMove",
    // "requestMoveHome", "requestMoveRail"); none for any other title.
    static std::optional<MovieMove> movieMoveForAction(std::string_view title);
};

}  // namespace gaming::client
