/*
 * Checks the translation between the server's backgammon arguments and the texts the Flash movie
 * reads, in both directions. Tables of cases feed server moves, boards, dice and action flags to
 * the static BackgammonNotation functions and compare the exact movie text, then feed movie moves
 * back and compare the resulting MOVE_STONE argument. Input that does not fit gives an empty
 * optional or is left out of the list, and the tests also look for the refusal in the log. For
 * that, a helper switches on the process-wide log output and captures stdout, so such checks
 * cannot overlap.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/backgammon/BackgammonNotation.h"

using namespace gaming::client;
using N = BackgammonNotation;
using Text = std::optional<std::string>;

namespace {

// Builds an argument whose values fill the slots from 1 upwards, so values[0] becomes value 1. A
// nullopt entry stands for a missing value, which several tests below tell apart from an empty
// string. No codes are set here.
Argument arg(ArgumentNameEnum name, std::vector<Text> values) {
    Argument a(name);
    for (size_t i = 0; i < values.size(); ++i) a.setValue(static_cast<int>(i) + 1, values[i]);
    return a;
}

// What the log received while `fn` ran.
template <class Fn>
std::string logged(Fn fn) {
    // Messages are switched on before the capture starts and off again after it ends, so the rest
    // of the run stays quiet. GoogleTest allows one stdout capture at a time, so fn must not call
    // logged itself.
    LogMgr::setShowMessages(true);
    testing::internal::CaptureStdout();
    fn();
    std::string out = testing::internal::GetCapturedStdout();
    LogMgr::setShowMessages(false);
    return out;
}

// Points are separated by bars, not ended by them, so 23 bars make 24 empty points.
const std::string EMPTY_BOARD(23, '|');

}  // namespace

// Seat 0 shares the colour and the opponent of seat 1 and differs just in the cube, which becomes
// u. A missing seat is not the same as seat 0: it gives w for the cube too.
TEST(BackgammonNotation, SeatsBecomeColoursAndTheCubeCanBeCentred) {
    struct Case {
        Text seat;
        const char *colour, *cube, *opponent;
    } cases[] = {
        {"1", "w", "w", "2"},
        {"2", "b", "b", "1"},
        {"0", "w", "u", "2"},
        {std::nullopt, "w", "w", "2"},
    };
    for (const auto& c : cases) {
        const std::string seat = c.seat.value_or("none");
        EXPECT_EQ(N::getColourForPosition(c.seat), c.colour) << seat;
        EXPECT_EQ(N::getColourForDoublePosition(c.seat), c.cube) << seat;
        EXPECT_EQ(N::getOpponentForPosition(c.seat), c.opponent) << seat;
    }
}

// Mirroring replaces a point p by 25 - p, so 24/18 becomes 1/7. The bar and home have separate
// names for the two sides: r turns into 25 for the side in view and 26 for the other, h into H or
// O. With undo the halves are swapped first, so 24/18 goes through 18/24 to 7/1.
TEST(BackgammonNotation, ServerMovesReachTheMovieInThePlayersNumbering) {
    struct Case {
        const char* seat;
        const char* viewing;
        const char* move;
        bool undo;
        const char* movie;
    } cases[] = {
        // The other side, mirrored.
        {"2", "1", "24/18", false, "1/7"},
        {"2", "1", "r/20", false, "26/5"},
        {"2", "1", "3/h", false, "22/O"},
        {"2", "1", "13/8", false, "12/17"},
        // A taken-back move runs backwards before it is mirrored.
        {"2", "1", "24/18", true, "7/1"},
        {"1", "2", "1/h", true, "O/24"},
        // The side the board is seen from (a watcher watching seat 1).
        {"1", "1", "13/8", false, "13/8"},
        {"1", "1", "r/20", false, "25/20"},
        {"1", "1", "6/h", false, "6/H"},
        {"1", "1", "8/13", true, "13/8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            N::translateServerMove(std::string(c.seat), std::string(c.viewing), std::string(c.move), c.undo),
            Text(c.movie))
            << c.seat << " " << c.move << (c.undo ? " undone" : "");
    }
    EXPECT_EQ(N::getUndoMove("24/18"), "18/24");
    // The swap alone does not validate: a missing half is written as null. Refusing such a move is
    // left to translateServerMove, which the next test covers with the same two inputs.
    EXPECT_EQ(N::getUndoMove("24"), "null/24");
    EXPECT_EQ(N::getUndoMove("/18"), "18/null");
}

TEST(BackgammonNotation, MalformedServerMovesAreRefusedAndLogged) {
    // The entries miss a half, have too many parts, leave the range 1 to 24, or carry signs,
    // spaces, leading zeros or line breaks. Upper-case R and H are refused too, because the
    // server's letters are lower case and H belongs to the movie's side of the notation.
    const char* bad[] = {"",       "24",    "24/",     "/18",    "24/18/12", "25/18", "0/3",   "3/0",
                         "x/3",    "-1/3",  "24/18 ",  " 24/18", "+1/3",     "100/3", "R/20",  "3/H",
                         "24\\18", "24|18", "2\n4/18", "//",     "r/h/",     "007/3", "12/1a", "h"};
    for (const char* move : bad) {
        // Undo rearranges the halves and seat 2 is mirrored while seat 1 is not, so the four
        // combinations make sure that no path turns a bad move into a plausible one.
        for (bool undo : {false, true}) {
            for (const char* seat : {"1", "2"}) {
                Text result;
                const std::string log = logged([&] {
                    result = N::translateServerMove(std::string(seat), "1", std::string(move), undo);
                });
                EXPECT_EQ(result, std::nullopt) << "'" << move << "'";
                EXPECT_NE(log.find("Refused a malformed backgammon move"), std::string::npos) << move;
            }
        }
    }
    // A move that is missing altogether is refused and logged in the same way as an unreadable
    // one.
    EXPECT_NE(logged([] {
                  EXPECT_EQ(N::translateServerMove("2", "1", std::nullopt, false), std::nullopt);
              }).find("Refused a malformed backgammon move"),
              std::string::npos);
}

// Cleaning lowers the case and drops w0 and b0, so W0B2 becomes b2 while w10 stays whole. It is a
// single pass: in ww00 the inner w0 goes and the w0 formed by what remains is kept.
TEST(BackgammonNotation, BoardValuesAreCleanedAndTheBoardTextBuilt) {
    struct Clean {
        const char *in, *out;
    } cleans[] = {{"W0B2", "b2"}, {"W3B0", "w3"}, {"w10", "w10"},
                  {"w0b0", ""},   {"B0W0w0", ""}, {"ww00", "w0"}};
    for (const auto& c : cleans) EXPECT_EQ(N::cleanBoardValue(c.in), c.out) << c.in;

    // The opening position, seen from seat 1.
    std::string points;
    // The bar goes in front of each point but the first, which gives the 23 separators. Each
    // colour ends up with 15 checkers, for example 5 + 5 + 3 + 2 for w.
    for (int point = 1; point <= 24; ++point) {
        if (point > 1) points += "|";
        if (point == 1) points += "b2";
        if (point == 6 || point == 13) points += "w5";
        if (point == 8) points += "w3";
        if (point == 12 || point == 19) points += "b5";
        if (point == 17) points += "b3";
        if (point == 24) points += "w2";
    }
    struct Case {
        Argument status;
        Text text;
    } cases[] = {
        {arg(ArgumentNameEnum::TABLE_STATUS, {points, "W0B2", "W3B0"}), points + "|w3,b2"},
        {arg(ArgumentNameEnum::TABLE_STATUS, {}), EMPTY_BOARD + "|" + "|" + "," + ","},
        {arg(ArgumentNameEnum::TABLE_STATUS, {std::nullopt, "w1", std::nullopt}), EMPTY_BOARD + "||,w1"},
        {arg(ArgumentNameEnum::TABLE_STATUS, {EMPTY_BOARD, std::nullopt, "b15"}), EMPTY_BOARD + "|b15,,"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(N::getBoardText(c.status), c.text);
        EXPECT_EQ(N::getTableStatusMsg(c.status), "game state tableStatus " + *c.text);
    }
}

TEST(BackgammonNotation, MalformedBoardsAreRefusedAndLogged) {
    // A board of n bars has n + 1 points, so 22 and 24 bars lie one short of and one beyond the 24
    // points needed. An empty value 1 counts as one point and is refused, unlike a missing one,
    // which stands for an empty board.
    const std::string board22(22, '|'), board24(24, '|');
    std::vector<Argument> bad = {
        arg(ArgumentNameEnum::TABLE_STATUS, {board22}),                      // 23 points
        arg(ArgumentNameEnum::TABLE_STATUS, {board24}),                      // 25 points
        arg(ArgumentNameEnum::TABLE_STATUS, {""}),                           // one point
        arg(ArgumentNameEnum::TABLE_STATUS, {"w2,b3" + EMPTY_BOARD}),        // a field separator
        arg(ArgumentNameEnum::TABLE_STATUS, {"w2\n" + EMPTY_BOARD}),         // a line break
        arg(ArgumentNameEnum::TABLE_STATUS, {EMPTY_BOARD, "w1,b2", "b0"}),   // value2 splits fields
        arg(ArgumentNameEnum::TABLE_STATUS, {EMPTY_BOARD, "w1", "b0|w3"}),   // value3 adds a point
        arg(ArgumentNameEnum::TABLE_STATUS, {EMPTY_BOARD, "w1", "b2\x7f"}),  // a control character
    };
    for (const auto& status : bad) {
        Text text;
        const std::string log = logged([&] { text = N::getBoardText(status); });
        EXPECT_EQ(text, std::nullopt) << status.toString();
        // The full message must be withheld as well, not sent with an empty or partial board
        // behind its prefix.
        EXPECT_EQ(N::getTableStatusMsg(status), std::nullopt);
        EXPECT_NE(log.find("Refused a malformed backgammon board"), std::string::npos) << status.toString();
    }
}

TEST(BackgammonNotation, OpeningRollShowsAutomaticDoublesBeforeTheDice) {
    // Value 1 is the seat, value 2 the opening dice and value 4 a comma-separated list of
    // automatic doubles; value 3 is ignored, as the x shows. An entry such as 3|2|1 gives two
    // texts, the centred cube with 2,1 and then the roll 3|3 marked 1500. The opening dice follow
    // last, marked 0.
    struct Case {
        std::vector<Text> dieValues;
        std::vector<std::string> texts;
    } cases[] = {
        {{"1", "6|5"}, {"game state firstDieValues w,6|5,0"}},
        {{"2", "3|1", std::nullopt, ""}, {"game state firstDieValues b,3|1,0"}},
        {{"2", "4|2", "x", "3|2|1,5|4|2"},
         {"game state double u,2,1", "game state firstDieValues b,3|3,1500", "game state double u,4,2",
          "game state firstDieValues b,5|5,1500", "game state firstDieValues b,4|2,0"}},
        // Entries that are not three parts show the double rolled without the cube.
        {{"1", "6|1", std::nullopt, "4"},
         {"game state firstDieValues w,4|4,1500", "game state firstDieValues w,6|1,0"}},
        // Opening dice that are no roll are not shown; the doubles before them still are.
        {{std::nullopt, std::nullopt}, {}},
        {{"2", "3|4|9|9", std::nullopt, "2|2|1"},
         {"game state double u,2,1", "game state firstDieValues b,2|2,1500"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(N::getOpeningRollMsgs(arg(ArgumentNameEnum::DIE_VALUES, c.dieValues)), c.texts);

    // An automatic double without a die's face is left out, and the rest stays.
    std::vector<std::string> texts;
    // Of the five entries just 3|4|2 has a usable face. The others have no face, are empty, or
    // name 9 or 33, and they drop out one by one without stopping the loop, so the good double and
    // the opening dice still come through.
    const std::string log = logged([&] {
        texts = N::getOpeningRollMsgs(
            arg(ArgumentNameEnum::DIE_VALUES, {"1", "2|1", {}, "|2|1,,9|2|1,33|2|1,3|4|2"}));
    });
    EXPECT_EQ(texts,
              (std::vector<std::string>{"game state double u,4,2", "game state firstDieValues w,3|3,1500",
                                        "game state firstDieValues w,2|1,0"}));
    EXPECT_NE(log.find("Refused a malformed backgammon automatic double"), std::string::npos);
}

// The movie draws every face the text names: only a roll's two dice reach it.
TEST(BackgammonNotation, DiceAreTwoFacesOfADie) {
    for (const char* real : {"3|1", "6|5", "1|6", "4|4", "6|6"}) {
        SCOPED_TRACE(real);
        // The text comes back unchanged, including the order of the dice: 1|6 is not sorted.
        EXPECT_EQ(N::getDice(std::string(real)), std::string(real));
    }
    // Besides wrong counts and faces outside 1 to 6, the list holds near misses such as 06|1 and
    // 6| 4. A comma as in 6|4,1 would add a field to the movie text, so it has to be refused and
    // not trimmed.
    const Text hostile[] = {"3|4|9|9", "9|9",   "0|3",   "6|7",  "6",    "",    "|",         "6|",
                            "06|1",    "6|4,1", "6|\n4", "6| 4", "-1|2", "a|b", std::nullopt};
    for (const Text& dice : hostile) {
        SCOPED_TRACE(dice.value_or("none"));
        Text got;
        const std::string log = logged([&] { got = N::getDice(dice); });
        EXPECT_EQ(got, std::nullopt);
        EXPECT_NE(log.find("Refused a malformed backgammon roll"), std::string::npos) << log;
    }
}

TEST(BackgammonNotation, AvailableActionsAndMovesOfTheTurn) {
    // ROLL excludes UNDO and FINISH, and RESIGN appears beside ROLL unless noResign is set.
    // Without a roll, finish alone reads NOMOVES but together with undo reads UNDO|FINISH. A
    // double without a roll offers nothing.
    struct Actions {
        bool roll, dbl, undo, finish, noResign;
        const char* list;
    } lists[] = {
        {true, true, false, false, false, "ROLL|DOUBLE|RESIGN"},
        {true, false, false, false, false, "ROLL|RESIGN"},
        {true, true, false, false, true, "ROLL|DOUBLE"},
        {true, false, true, true, true, "ROLL"},
        {false, false, false, true, false, "NOMOVES"},
        {false, false, true, true, false, "UNDO|FINISH"},
        {false, false, true, false, false, "UNDO"},
        {false, true, false, false, false, ""},
    };
    for (const auto& a : lists)
        EXPECT_EQ(N::getAvailableActions(a.roll, a.dbl, a.undo, a.finish, a.noResign),
                  std::string("game state availableActions ") + a.list);

    // The moves travel in value 1, while code 2 set to TRUE says that a move can be taken back.
    auto actions = [](Text moves, bool undo) {
        Argument a = arg(ArgumentNameEnum::ACTIONS, {moves});
        if (undo) a.setCode2(ArgumentCodeEnum::TRUE);
        return a;
    };
    // Moves to play produce a second text in the movie's notation, so r/20,6/h becomes 25/20,6/H.
    // With no moves left, the undo flag decides between NOMOVES and UNDO|FINISH. A null argument
    // still sends an action text with an empty list.
    struct Step {
        std::optional<Argument> actions;
        std::vector<std::string> texts;
    } steps[] = {
        {actions("r/20,6/h", false), {"game state availableActions ", "game state availableMoves 25/20,6/H"}},
        {actions("13/8,8/5", true),
         {"game state availableActions UNDO", "game state availableMoves 13/8,8/5"}},
        {actions("", false), {"game state availableActions NOMOVES"}},
        {actions(std::nullopt, false), {"game state availableActions NOMOVES"}},
        {actions("", true), {"game state availableActions UNDO|FINISH"}},
        {std::nullopt, {"game state availableActions "}},
    };
    for (const auto& s : steps) EXPECT_EQ(N::getMoveStepMsgs(s.actions ? &*s.actions : nullptr), s.texts);
}

TEST(BackgammonNotation, MovieMovesBecomeOneMoveStoneArgument) {
    using Code = ArgumentCodeEnum;
    // The movie writes the die first and then the points. For a move home the one point is the
    // start, and for a move from the rail it is the target, so the bare HOME or RAIL code changes
    // sides. Title case does not matter, and parts after the third are dropped.
    struct Case {
        const char* title;
        const char* parameter;
        std::optional<Code> code2, code3;
        Text value2, value3;
    } cases[] = {
        {"requestMove", "5,13,8", Code::POINT, Code::POINT, "13", "8"},
        {"REQUESTMOVE", "5,13,8", Code::POINT, Code::POINT, "13", "8"},
        {"requestMove", "6,24,18,extra", Code::POINT, Code::POINT, "24", "18"},
        {"requestMoveHome", "3,4", Code::POINT, Code::HOME, "4", std::nullopt},
        {"RequestMoveRail", "2,23", Code::RAIL, Code::POINT, std::nullopt, "23"},
    };
    for (const auto& c : cases) {
        auto kind = N::movieMoveForAction(c.title);
        // The assertions stop the test before an empty optional is dereferenced on the lines
        // below.
        ASSERT_TRUE(kind) << c.title;
        auto move = N::getMoveStoneArgument(*kind, c.parameter);
        ASSERT_TRUE(move) << c.title << " " << c.parameter;
        EXPECT_EQ(move->getName(), ArgumentNameEnum::MOVE_STONE);
        EXPECT_EQ(move->getCode1(), Code::DIE_USED);
        // Takes the first character of the parameter, which is the die in these cases.
        EXPECT_EQ(move->getValue1(), Text(std::string(c.parameter, 1)));
        EXPECT_EQ(move->getCode2(), c.code2) << c.title;
        EXPECT_EQ(move->getValue2(), c.value2) << c.title;
        EXPECT_EQ(move->getCode3(), c.code3) << c.title;
        EXPECT_EQ(move->getValue3(), c.value3) << c.title;
        EXPECT_EQ(move->getCode4(), std::nullopt);
    }
    // The title has to match as a whole; a longer word that starts with requestMove is no move.
    EXPECT_EQ(N::movieMoveForAction("requestMoves"), std::nullopt);
    EXPECT_EQ(N::movieMoveForAction("diceRolled"), std::nullopt);
}

TEST(BackgammonNotation, MalformedMovieMovesSendNothing) {
    using K = N::MovieMove;
    // The die must be 1 to 6 and the points 1 to 24, both without spaces or leading zeros, so
    // 05,13 fails on its die. A trailing line break spoils the last point, although a separate
    // fourth part would be ignored.
    struct Case {
        K kind;
        const char* parameter;
    } cases[] = {
        {K::MOVE, "5,13"},      {K::MOVE, ""},         {K::MOVE, "5"},        {K::MOVE, "7,13,8"},
        {K::MOVE, "0,13,8"},    {K::MOVE, "5,25,8"},   {K::MOVE, "5,13,0"},   {K::MOVE, "5,13,x"},
        {K::MOVE, "5,,8"},      {K::MOVE, " 5,13,8"},  {K::MOVE, "5;13;8"},   {K::MOVE_HOME, "3"},
        {K::MOVE_HOME, "3,h"},  {K::MOVE_HOME, ",4"},  {K::MOVE_RAIL, "2"},   {K::MOVE_RAIL, "2,r"},
        {K::MOVE_RAIL, "2,26"}, {K::MOVE_RAIL, "x,3"}, {K::MOVE, "5,13,8\n"}, {K::MOVE_HOME, "05,13"},
    };
    for (const auto& c : cases) {
        std::optional<Argument> move;
        const std::string log = logged([&] { move = N::getMoveStoneArgument(c.kind, c.parameter); });
        EXPECT_FALSE(move.has_value()) << "'" << c.parameter << "'";
        EXPECT_NE(log.find("Refused a malformed backgammon move from the movie"), std::string::npos)
            << c.parameter;
    }
}
