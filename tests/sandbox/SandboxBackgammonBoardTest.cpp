// The sandbox's backgammon rules: the moves offered for a roll are those the rules allow, from the
// opening position and from positions where the bar, a blocked die or bearing off decides.
#include <gtest/gtest.h>

#include "SandboxBackgammonBoard.h"

namespace {

using namespace sandbox::backgammon;

std::string listed(const std::vector<Move>& moves) {
    std::string out;
    for (const Move& m : moves) out += (out.empty() ? "" : ",") + m.text();
    return out;
}

TEST(SandboxBackgammonBoardTest, EachOpeningRollOffersOnlyTheMovesItAllows) {
    struct Case {
        int first, second;
        const char* moves;
    };
    // White's 12 and 19 are black's points of five, its 1 black's two back checkers: no checker
    // lands there.
    const Case cases[] = {
        {3, 1, "24/21,24/23,13/10,8/5,8/7,6/3,6/5"},
        {2, 1, "24/22,24/23,13/11,8/6,8/7,6/4,6/5"},
        {6, 5, "24/18,13/7,13/8,8/2,8/3"},
        {5, 2, "24/22,13/8,13/11,8/3,8/6,6/4"},
        {6, 3, "24/18,24/21,13/7,13/10,8/2,8/5,6/3"},
        {6, 1, "24/18,24/23,13/7,8/2,8/7,6/5"},
        {4, 2, "24/20,24/22,13/9,13/11,8/4,8/6,6/2,6/4"},
        {6, 6, "24/18,13/7,8/2"},
    };
    for (const Case& c : cases) {
        const Board board;
        EXPECT_EQ(listed(board.legalMoves(Side::WHITE, Board::diceOf(c.first, c.second))), c.moves)
            << c.first << "-" << c.second;
        // Black's side is the same position seen from the other chair.
        EXPECT_EQ(listed(board.legalMoves(Side::BLACK, Board::diceOf(c.first, c.second))), c.moves)
            << c.first << "-" << c.second;
    }
}

TEST(SandboxBackgammonBoardTest, ATurnPlaysEachDieOnceAndKeepsFifteenCheckers) {
    Board board;
    std::vector<int> dice = Board::diceOf(3, 1);
    const auto first = board.find(Side::WHITE, dice, 8, 5, 3);
    ASSERT_TRUE(first);
    board.play(Side::WHITE, *first);
    dice.erase(std::find(dice.begin(), dice.end(), first->die));
    // The 3 is played: only the 1 is left, never the 3 again.
    EXPECT_EQ(listed(board.legalMoves(Side::WHITE, dice)), "24/23,8/7,6/5,5/4");
    EXPECT_FALSE(board.find(Side::WHITE, dice, 8, 5, 3));
    board.play(Side::WHITE, *board.find(Side::WHITE, dice, 6, 5, 1));
    int checkers = 0;
    for (int p = Board::OFF; p <= Board::BAR; ++p) checkers += board.count(Side::WHITE, p);
    EXPECT_EQ(checkers, 15);
    EXPECT_EQ(board.pips(Side::WHITE), 167 - 4);
    EXPECT_EQ(board.text(), "w2|||||b5||b3||||w5|b5||||w2||w4|w2||||b2");
}

TEST(SandboxBackgammonBoardTest, TheBarABlockedDieAndBearingOffDecideWhatIsOffered) {
    auto side = [](std::initializer_list<std::pair<int, int>> points) {
        std::array<int, 26> out{};
        for (auto [p, n] : points) out[p] = n;
        return out;
    };
    struct Case {
        const char* what;
        std::array<int, 26> white, black;
        int first, second;
        const char* moves;
    };
    const Case cases[] = {
        // Black holds white's 19 (its 6): only the 3 brings the checker in, then the 6 is free.
        {"a checker on the bar", side({{25, 1}, {13, 14}}), side({{6, 2}}), 6, 3, "r/22"},
        {"two on the bar, one die enters", side({{25, 2}, {13, 13}}), side({{6, 2}}), 6, 3, "r/22"},
        // The checker that can move plays the 5 or the 1 but not both (13/8 then 8/7 is blocked,
        // 13/12 then 12/7 too): the larger die.
        {"only one die can be used", side({{13, 1}, {1, 14}}), side({{18, 2}}), 5, 1, "13/8"},
        // All home: a 6 bears off from the 5 when no checker stands higher; the 2 bears off the 2.
        {"bearing off", side({{5, 1}, {2, 1}}), side({{24, 15}}), 6, 2, "5/h,5/3,2/h"},
        // The checker on 8 keeps the 3 from bearing off; 8/5 would leave the 4 no move (black holds
        // the 1), so both dice are played only by 8/4 and then 3/h.
        {"a checker outside keeps the others from bearing off", side({{8, 1}, {3, 1}}), side({{24, 15}}), 4,
         3, "8/4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            listed(Board::from(c.white, c.black).legalMoves(Side::WHITE, Board::diceOf(c.first, c.second))),
            c.moves)
            << c.what;
}

}  // namespace
