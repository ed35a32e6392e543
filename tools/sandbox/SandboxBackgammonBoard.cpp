/*
 * Works out which backgammon moves a roll allows and carries them out on two arrays of checker
 * counts, one per side in that side's own numbering. A request for moves goes through candidates,
 * which tries single for each die and point and scores each result by a recursion between usedWith
 * and mostDice on copies of the board. legalMoves sorts and thins that list and find picks one
 * move from it. play changes the board in place and does not check that the move is legal.
 */
#include "SandboxBackgammonBoard.h"

#include <algorithm>

namespace sandbox::backgammon {

namespace {

// The values of the dice, each once, the smallest first.
std::vector<int> distinct(std::vector<int> dice) {
    std::sort(dice.begin(), dice.end());
    dice.erase(std::unique(dice.begin(), dice.end()), dice.end());
    return dice;
}

}  // namespace

std::string Move::text() const {
    return (from == Board::BAR ? std::string("r") : std::to_string(from)) + "/" +
           (to == Board::OFF ? std::string("h") : std::to_string(to));
}

Board::Board() {
    for (auto* side : {&white_, &black_}) {
        (*side)[24] = 2;
        (*side)[13] = 5;
        (*side)[8] = 3;
        (*side)[6] = 5;
    }
}

Board Board::from(const std::array<int, 26>& white, const std::array<int, 26>& black) {
    Board b;
    b.white_ = white;
    b.black_ = black;
    return b;
}

std::vector<int> Board::diceOf(int first, int second) {
    if (first == second) return {first, first, first, first};
    return {first, second};
}

std::optional<Move> Board::single(Side side, int from, int die) const {
    const auto& mine = of(side);
    const auto& theirs = other(side);
    if (from < 1 || from > BAR || mine[from] == 0) return std::nullopt;
    // A checker on the bar comes in before any other moves.
    if (mine[BAR] > 0 && from != BAR) return std::nullopt;
    const int to = from - die;
    if (to >= 1) {
        // 25 - to turns the point into the other side's numbering: from the opening, 24 with a 5
        // reaches 19, the opponent's 6, where five checkers block it.
        if (theirs[25 - to] >= 2) return std::nullopt;
        return Move{die, from, to, theirs[25 - to] == 1};
    }
    // Bearing off: every checker home; a die larger than the way off only moves the farthest.
    for (int p = 7; p <= BAR; ++p)
        if (mine[p] > 0) return std::nullopt;
    // With a 6, a checker on 4 gives to = -2 and goes off only if 5 and 6 are empty; an exact die
    // gives 0 and skips this test.
    if (to < 0)
        for (int p = from + 1; p <= 6; ++p)
            if (mine[p] > 0) return std::nullopt;
    return Move{die, from, OFF, false};
}

int Board::usedWith(Side side, const Move& move, std::vector<int> dice) const {
    Board after = *this;
    after.play(side, move);
    // Only one copy of the die goes, so a double keeps its others. The die must be in dice, as it
    // is for moves built from distinct(dice).
    dice.erase(std::find(dice.begin(), dice.end(), move.die));
    return 1 + after.mostDice(side, dice);
}

int Board::mostDice(Side side, const std::vector<int>& dice) const {
    int best = 0;
    for (int die : distinct(dice))
        for (int from = BAR; from >= 1; --from)
            if (const auto m = single(side, from, die)) {
                best = std::max(best, usedWith(side, *m, dice));
                // No play beats using every die, so the search can stop. With no dice left the
                // loops do not run, and the recursion ends with 0.
                if (best == static_cast<int>(dice.size())) return best;
            }
    return best;
}

std::vector<Move> Board::candidates(Side side, const std::vector<int>& dice) const {
    // Every single move with each remaining die, and how many dice the best play after it uses.
    std::vector<std::pair<Move, int>> all;
    int most = 0;
    for (int die : distinct(dice))
        for (int from = BAR; from >= 1; --from)
            if (const auto m = single(side, from, die)) {
                all.emplace_back(*m, usedWith(side, *m, dice));
                most = std::max(most, all.back().second);
            }
    int largest = 0;
    // The larger die counts only if one of its moves reaches the maximum, so the smaller die's
    // moves stay when the larger cannot be played.
    for (const auto& [move, used] : all)
        if (used == most) largest = std::max(largest, move.die);
    std::vector<Move> out;
    for (const auto& [move, used] : all) {
        if (used != most) continue;
        // Only one die of two can be played: the larger one, when it can.
        if (most == 1 && distinct(dice).size() == 2 && move.die != largest) continue;
        out.push_back(move);
    }
    return out;
}

std::vector<Move> Board::legalMoves(Side side, const std::vector<int>& dice) const {
    std::vector<Move> out = candidates(side, dice);
    std::stable_sort(out.begin(), out.end(), [](const Move& a, const Move& b) {
        return a.from != b.from ? a.from > b.from : a.die > b.die;
    });
    // unique compares neighbours only and so relies on the sort; when a 6 and a 5 both bear off
    // from 2, the 6 comes first and stays.
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Move& a, const Move& b) { return a.from == b.from && a.to == b.to; }),
              out.end());
    return out;
}

std::optional<Move> Board::find(Side side, const std::vector<int>& dice, int from, int to, int die) const {
    std::optional<Move> found;
    for (const Move& m : candidates(side, dice)) {
        if (m.from != from || m.to != to) continue;
        if (m.die == die) return m;
        // Bearing off from 3 with a 4 and a 5 left, asked for with a 3, settles on the 4.
        if (!found || m.die < found->die) found = m;
    }
    return found;
}

Move Board::play(Side side, Move move) {
    auto& mine = of(side);
    auto& theirs = side == Side::WHITE ? black_ : white_;
    --mine[move.from];
    move.hit = false;
    // This has to return before the hit test, because 25 - OFF would index the opponent's bar.
    if (move.to == OFF) {
        ++mine[OFF];
        return move;
    }
    if (theirs[25 - move.to] == 1) {
        theirs[25 - move.to] = 0;
        ++theirs[BAR];
        move.hit = true;
    }
    ++mine[move.to];
    return move;
}

int Board::pips(Side side) const {
    int total = 0;
    // The opening position gives 48 + 65 + 24 + 30 = 167; a checker on the bar counts 25 and one
    // borne off nothing.
    for (int p = 1; p <= BAR; ++p) total += p * of(side)[p];
    return total;
}

std::string Board::text() const {
    std::string out;
    for (int p = 24; p >= 1; --p) {
        if (p != 24) out += "|";
        if (white_[p] > 0) out += "w" + std::to_string(white_[p]);
        if (black_[25 - p] > 0) out += "b" + std::to_string(black_[25 - p]);
    }
    return out;
}

}  // namespace sandbox::backgammon
