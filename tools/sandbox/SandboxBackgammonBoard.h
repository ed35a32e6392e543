#pragma once
// The sandbox's backgammon board and its rules: the checkers of both sides, the moves a roll allows
// and the moves made. Each side counts the points from its own side, as the game server does: 24
// is where its checkers start their way, 1 the last point before they are borne off; "r" names
// the bar and "h" the checkers borne off. White (seat 1) and black (seat 2) face each other: a
// point p of one side is point 25 - p of the other.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace sandbox::backgammon {

enum class Side { WHITE, BLACK };

// One checker moved: from a point ("r" for the bar) to a point ("h" when borne off), with a die.
struct Move {
    int die = 0;
    int from = 0;  // 1..24, or BAR
    int to = 0;    // 1..24, or OFF
    bool hit = false;
    std::string text() const;  // "13/10", "r/22", "3/h"
};

class Board {
public:
    static constexpr int BAR = 25;
    static constexpr int OFF = 0;

    // The opening position.
    Board();

    // The dice of a roll as they are played: both dice, or four of a double.
    static std::vector<int> diceOf(int first, int second);

    // The moves of one checker that `side` may make next with `dice` (the dice not yet played this
    // turn): those that begin a play using as many of the dice as can be used, and when only one
    // die can be used, the larger one if it can. Each once, the bar's first, then from the
    // farthest point, the larger die first; a move that two dice allow (bearing off) is listed once.
    std::vector<Move> legalMoves(Side side, const std::vector<int>& dice) const;
    // The legal move of `side` from `from` to `to` with the die `die` or, when that die does not
    // make it, with another of `dice` that does; none when no remaining die makes that move.
    std::optional<Move> find(Side side, const std::vector<int>& dice, int from, int to, int die) const;
    // Plays a move (which must be legal): a lone checker of the other side on the point it
    // reaches goes to the bar. Returns the move with its `hit` set.
    Move play(Side side, Move move);

    // The pips `side` has to go.
    int pips(Side side) const;
    // The board in the server's notation of TABLE_STATUS: points 24 to 1 as white counts them,
    // each as colour and count ("w2"), empty when no checker stands there.
    std::string text() const;
    // Checkers of `side` on its point `point` (or BAR, OFF).
    int count(Side side, int point) const { return of(side)[point]; }
    // A position from counts of each side's points in its own numbering (index 0 off, 25 bar).
    static Board from(const std::array<int, 26>& white, const std::array<int, 26>& black);

private:
    std::array<int, 26>& of(Side side) { return side == Side::WHITE ? white_ : black_; }
    const std::array<int, 26>& of(Side side) const { return side == Side::WHITE ? white_ : black_; }
    const std::array<int, 26>& other(Side side) const { return side == Side::WHITE ? black_ : white_; }
    std::optional<Move> single(Side side, int from, int die) const;
    // The most of `dice` that a play can use.
    int mostDice(Side side, const std::vector<int>& dice) const;
    // The dice used by `move` and the best play after it.
    int usedWith(Side side, const Move& move, std::vector<int> dice) const;
    // The single moves that begin a play the rules allow, each with its die (unsorted).
    std::vector<Move> candidates(Side side, const std::vector<int>& dice) const;

    std::array<int, 26> white_{};
    std::array<int, 26> black_{};
};

}  // namespace sandbox::backgammon
