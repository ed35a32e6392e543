// The backgammon game's server messages and movie actions, taken alone and through the panel's
// worker with a recording hub in place of the client.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <initializer_list>

#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/backgammon/BackgammonFlashPanel.h"
#include "gaming/client/game/backgammon/BackgammonMovieCommands.h"
#include "gaming/client/game/backgammon/BackgammonServerMessages.h"
#include "gaming/client/game/casino/CasinoTestSupport.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "support/PanelWorker.h"

namespace {

using namespace gaming::client;
using namespace std::chrono_literals;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using K = BackgammonStep::Kind;
using SM = BackgammonServerMessages;
using MC = BackgammonMovieCommands;
using Texts = std::vector<std::string>;

// The opening position with the colours the other way round from the one in the notation test: w2
// is on point 1 and b2 on point 24. It has 24 points and 15 checkers a side.
constexpr const char* BOARD = "w2|||||b5||b3||||w5|b5||||w3||w5|||||b2";

// Builds a server message in a chain of calls, each adding one argument and returning the builder.
// Copies of a Msg share the same underlying Message, so a builder can be stored in a case table or
// returned from a lambda, but adding an argument to one copy shows in the others.
class Msg {
public:
    Msg(MessageTypeEnum type, F function) : m(Message::create(type, ServiceEnum::CLIENT, function)) {
        // These two ids match the ones the panel fixture passes to its constructor, and the panel
        // tests expect them on outgoing requests.
        m->setInstanceId(6001);
        m->setServerId(9);
    }
    // Values by position, each beside a DATA code, then codes by position.
    Msg& arg(N name, std::initializer_list<std::pair<int, std::string>> values,
             std::initializer_list<std::pair<int, C>> codes = {}) {
        Argument a(name);
        for (const auto& [k, v] : values) {
            a.setCode(k, C::DATA);
            a.setValue(k, v);
        }
        // Explicit codes are set after the values, so they replace the DATA code at the same
        // position. The chat test uses this to give the nickname in slot 1 the code ADMIN.
        for (const auto& [k, c] : codes) a.setCode(k, c);
        // Arguments are appended, not merged by name, so two PLAYER_DETAILS calls describe two
        // players.
        m->getFunction()->getArgument().push_back(a);
        return *this;
    }
    Msg& code(N name, C c) { return arg(name, {}, {{1, c}}); }
    Msg& success() { return code(N::RESULT, C::SUCCESS); }
    // A refusal consists of two arguments, RESULT with FAILED and REASON with the cause. One test
    // sends the first without the second.
    Msg& refused(C reason) { return code(N::RESULT, C::FAILED).code(N::REASON, reason); }
    // Describes whose turn it is. The values 30 and 600 reappear in the currentPlayer text, and
    // codes 4 and 5 say whether the player may double and whether resigning is barred.
    Msg& cp(const std::string& seat, bool mayDouble = false, bool noResign = false) {
        return arg(N::CURRENT_PLAYER, {{1, seat}, {2, "30"}, {3, "600"}},
                   {{4, mayDouble ? C::TRUE : C::FALSE}, {5, noResign ? C::TRUE : C::FALSE}});
    }
    operator std::shared_ptr<Message>() const { return m; }
    const Message& operator*() const { return *m; }

private:
    std::shared_ptr<Message> m;
};

Msg response(F f) {
    return Msg(MessageTypeEnum::RESPONSE, f);
}
Msg notify(F f) {
    return Msg(MessageTypeEnum::NOTIFY, f);
}

// Keeps just the movie texts, in order. Together with calls it splits one list of steps in two, so
// the tests using them do not check how texts and other steps interleave.
Texts texts(const SM::Steps& steps) {
    Texts out;
    for (const auto& s : steps)
        if (s.kind == K::TEXT) out.push_back(s.text);
    return out;
}

// Keeps the kinds of the steps that are not texts, such as opening an error box or leaving the
// table; what text they carry is dropped.
std::vector<K> calls(const SM::Steps& steps) {
    std::vector<K> out;
    for (const auto& s : steps)
        if (s.kind != K::TEXT) out.push_back(s.kind);
    return out;
}

// A state past the start-up: with initDone false, game messages would be held instead of handled,
// and without currentConstraintsSent a join answer would add the rules text. A watcher at seat 0
// sees the board from seat 1, so position and viewingPosition differ for it.
BackgammonTableState seated(const std::string& seat) {
    BackgammonTableState s;
    s.initDone = true;
    s.currentConstraintsSent = true;
    s.position = seat;
    s.viewingPosition = seat == "0" ? "1" : seat;
    return s;
}

// Log output is a process-wide switch and is turned off again afterwards. Captures cannot be
// nested, so fn must not use this helper.
template <class Fn>
std::string logged(Fn fn) {
    LogMgr::setShowMessages(true);
    testing::internal::CaptureStdout();
    fn();
    std::string out = testing::internal::GetCapturedStdout();
    LogMgr::setShowMessages(false);
    return out;
}

// ---- Server messages ----

TEST(BackgammonServerMessages, TheFirstJoinAnswerStartsTheMovieAndLaterOnesSeatThePlayerOnce) {
    // The same join answer is handled three times on one state: before the movie runs, just after
    // it, and once more. Each pass depends on the flags left by the one before.
    BackgammonTableState state;
    Msg join = response(F::JOIN_GAME);
    join.success()
        .code(N::REAL_MONEY, C::TRUE)
        .arg(N::MIN_STAKE, {{1, "1.00"}})
        .arg(N::MAX_STAKE, {{1, "8.00"}})
        .arg(N::MAX_LENGTH, {{1, "1"}})
        .code(N::DOUBLING_ALLOWED, C::TRUE)
        .code(N::JACOBY_RULE_ENABLED, C::TRUE)
        .arg(N::PLAYER_ID, {{1, "2"}})
        .arg(N::NUMBER_PLAYERS, {{1, "3"}})
        .arg(N::ADMIN_WATCHING, {}, {{2, C::TRUE}})
        .arg(N::PLAYER_DETAILS, {{1, "1"}, {2, "Ann"}, {6, "4"}, {7, "x"}})
        .arg(N::PLAYER_DETAILS, {{1, "2"}, {2, "Bob"}, {5, "1612"}, {6, "5"}, {7, "y"}})
        .arg(N::TABLE_STATUS, {{1, BOARD}, {2, "W0B2"}, {3, "w3b0"}})
        .arg(N::DOUBLE_STAKES, {{1, "2"}, {2, "2.00"}, {3, "0"}})
        .cp("2", true);

    // While initDone is false the answer yields a request to start the movie and no text, though
    // the real-money flag is already taken into the state.
    const SM::Steps before = SM::handle(*join, state, nullptr);
    EXPECT_EQ(calls(before), std::vector<K>{K::START_MOVIE});
    EXPECT_TRUE(texts(before).empty());
    EXPECT_TRUE(state.realMoney);

    // The test sets the flag by hand because no movie runs here; it is what makes the second pass
    // write the texts.
    state.initDone = true;
    ClientOptionsData options;
    options.setBackgammonAutoRoll(true);
    options.setBackgammonTableSkin(2);
    const SM::Steps first = SM::handle(*join, state, &options);
    // The texts have to come in this order. The updateConfig text shows the options: auto-roll on,
    // chat not ignored, skin 2. Seats count from 0 in playerJoin, so seat 1 is 0,w. In the board,
    // W0B2 and w3b0 lose their zero halves and value 3 goes first, giving w3,b2. The stakes name
    // seat 0, hence the centred cube u.
    EXPECT_EQ(texts(first), (Texts{
                                "game state currentConstraints 1.00,1,8.00,1,0,0,1,0",
                                "game state updateConfig 1,0,2",
                                "game state numWatchers 3",
                                "game state adminWatching 1",
                                // A rank the server leaves out is shown as 1500.
                                "game state playerJoin 0,w,Ann,4,1500,x",
                                "game state playerJoin 1,b,Bob,5,1612,y",
                                std::string("game state tableStatus ") + BOARD + "|w3,b2",
                                "game state double u,2,2.00",
                                "game state currentPlayer b,30,600",
                                "game state availableActions ROLL|DOUBLE|RESIGN",
                            }));
    EXPECT_EQ(calls(first), std::vector<K>{K::PLAY_GAME});
    // The seat comes from PLAYER_ID, and a seated player views the board from that seat.
    EXPECT_EQ(state.position, "2");
    EXPECT_EQ(state.viewingPosition, "2");
    // The board is also kept in the state after a join; the start of a game clears it again, as a
    // later test shows.
    ASSERT_TRUE(state.tableStatus);

    // The rules go once per panel.
    const Texts again = texts(SM::handle(*join, state, &options));
    EXPECT_EQ(
        std::count_if(again.begin(), again.end(),
                      [](const std::string& t) { return t.find("currentConstraints") != std::string::npos; }),
        0);
}

TEST(BackgammonServerMessages, JoinRefusalsByReason) {
    struct Case {
        C reason;
        std::vector<K> calls;
    };
    // Where the panel is given up, DISPOSE comes before the error box and the joining mark is
    // cleared last. Insufficient funds shows a box of the panel's own and keeps the panel.
    const std::vector<Case> cases{
        {C::ALREADY_PLAYING, {K::UPDATE_PLAYER}},
        {C::CLIENT_NOT_JOINED, {K::REJOIN}},
        {C::GAME_NOT_EXIST, {K::DISPOSE, K::ERROR_BOX, K::CLEAR_JOINING}},
        {C::PASSWORD_INCORRECT, {K::DISPOSE, K::ERROR_BOX, K::CLEAR_JOINING}},
        {C::INSUFFICIENT_FUNDS, {K::PANEL_ERROR_BOX}},
    };
    for (const auto& c : cases) {
        // The state is fresh, so initDone is false: refusals of a join are acted on at once and
        // not held for the movie.
        BackgammonTableState state;
        Msg refused = response(F::JOIN_GAME);
        refused.refused(c.reason);
        EXPECT_EQ(calls(SM::handle(*refused, state, nullptr)), c.calls) << toString(c.reason);
    }
    // A refusal without a reason changes nothing.
    BackgammonTableState state;
    Msg bare = response(F::JOIN_GAME);
    bare.code(N::RESULT, C::FAILED);
    EXPECT_TRUE(SM::handle(*bare, state, nullptr).empty());
}

TEST(BackgammonServerMessages, MessagesBeforeTheMovieRunsAreHeld) {
    BackgammonTableState state;
    Msg start = notify(F::START_GAME);
    // The message is complete and would be handled at a running table, so it is the state alone
    // that makes it wait.
    start.cp("1").arg(N::DIE_VALUES, {{1, "1"}, {2, "3|1"}});
    EXPECT_EQ(calls(SM::handle(*start, state, nullptr)), std::vector<K>{K::HOLD});
}

TEST(BackgammonServerMessages, AGameStartsWithItsOpeningRollAndTheBoard) {
    BackgammonTableState state = seated("1");
    // Puts a board in the state as an earlier join would have left it, to show below that the new
    // game removes it.
    state.tableStatus = Argument(N::TABLE_STATUS);
    Msg start = notify(F::START_GAME);
    // Value 4 of the dice holds one automatic double, 6|2|2.00, which must be shown before the
    // real opening roll of 3|1.
    start.arg(N::GAME_ID, {{1, "77"}})
        .code(N::DOUBLING_ALLOWED, C::TRUE)
        .cp("1")
        .arg(N::DIE_VALUES, {{1, "1"}, {2, "3|1"}, {4, "6|2|2.00"}})
        .arg(N::PLAYER_BALANCE, {{1, "99.00"}})
        .arg(N::TABLE_STATUS, {{1, BOARD}})
        .arg(N::ACTIONS, {{1, "r/20,6/h"}});
    const SM::Steps steps = SM::handle(*start, state, nullptr);
    // The message holds no pip count; both sides begin at 167, which is 2 x 24 + 5 x 13 + 3 x 8 +
    // 5 x 6. The opponent's clock takes the same 600 as the current player's. The double is
    // written as cube, then 6|6, then the real dice, and the board follows them. The moves come
    // last, and only then can the player act on what is drawn.
    EXPECT_EQ(texts(steps), (Texts{
                                "game state stateNewGame 77",
                                "game state doublingAllowed 1",
                                "game state pipCount w,167",
                                "game state pipCount b,167",
                                "game state gameStart",
                                "game state currentPlayer w,30,600",
                                "game state updateGlobalTimerValue b,600",
                                "game state double u,2,2.00",
                                "game state firstDieValues w,6|6,1500",
                                "game state firstDieValues w,3|1,0",
                                std::string("game state tableStatus ") + BOARD + "||,,",
                                "game state availableActions ",
                                "game state availableMoves 25/20,6/H",
                            }));
    EXPECT_EQ(calls(steps), (std::vector<K>{K::UPDATE_CASHIER, K::REFRESH_USER}));
    EXPECT_FALSE(state.tableStatus);
}

TEST(BackgammonServerMessages, MovesAreConfirmedToTheMoverAndMirroredForTheOtherSide) {
    // Position is the seat of the client that receives the message, and mover is the seat named in
    // it.
    struct Case {
        std::string position, mover, move;
        bool undo;
        Texts expected;
    };
    // The mover gets moveValid with the die and its next actions. Anyone else gets moveChecker
    // with the die, the translated move and code 4 as 1, and no actions, although the message
    // carries them. The pip count belongs to the mover in both cases. The die is passed on as sent
    // and is not checked against the distance, so 24/18 with a 3 goes through.
    const std::vector<Case> cases{
        // The player's own move: confirmed, then the next moves.
        {"1",
         "1",
         "8/5",
         false,
         {"game state moveValid 3", "game state availableActions UNDO", "game state availableMoves 6/5",
          "game state pipCount w,164"}},
        // The opponent's move in the player's numbering.
        {"1", "2", "24/18", false, {"game state moveChecker 3,1/7,1", "game state pipCount b,164"}},
        {"1", "2", "r/20", false, {"game state moveChecker 3,26/5,1", "game state pipCount b,164"}},
        {"1", "2", "3/h", false, {"game state moveChecker 3,22/O,1", "game state pipCount b,164"}},
        // A taken-back move runs backwards and is marked.
        {"1", "2", "24/18", true, {"game state moveChecker -3,7/1,1", "game state pipCount b,164"}},
        // A watcher sees seat 1 in its own numbering.
        {"0", "1", "13/8", false, {"game state moveChecker 3,13/8,1", "game state pipCount w,164"}},
    };
    for (const auto& c : cases) {
        BackgammonTableState state = seated(c.position);
        // A taken-back move differs in both the function and the argument name, while the slots
        // inside the argument stay the same.
        Msg move = notify(c.undo ? F::UNDO : F::MOVE);
        move.arg(c.undo ? N::UNDO_MOVE_STONE : N::MOVE_STONE,
                 {{1, c.mover}, {2, "3"}, {3, c.move}, {6, "164"}}, {{4, C::TRUE}})
            .arg(N::ACTIONS, {{1, "6/5"}}, {{2, C::TRUE}});
        Texts got = texts(SM::handle(*move, state, nullptr));
        if (c.position == c.mover) {
            EXPECT_EQ(got, c.expected) << c.move;
        } else {
            EXPECT_EQ(got, c.expected) << c.move;
        }
    }
}

TEST(BackgammonServerMessages, GamesEndWithTheirKindAndWhatFollows) {
    struct Case {
        F function;
        std::optional<C> win;
        bool nextGame;
        Texts expected;
        std::vector<K> calls;
    };
    // In the winner text the kind follows the amount: 1 without a code, 3 for GAMMON and 4 for
    // BACKGAMMON. The last field is 1 when another game follows. Then gameStarting is sent and the
    // cashier is left alone; otherwise the cashier is removed and the user refreshed. COMPLETE
    // alone puts finishValid in front.
    const std::vector<Case> cases{
        {F::COMPLETE,
         C::GAMMON,
         false,
         {"game state finishValid ", "game state winner b,Bob,4.00,3,1,2,0", "game state updateRank w,1490"},
         {K::REMOVE_CASHIER, K::REFRESH_USER}},
        {F::COMPLETE,
         C::BACKGAMMON,
         true,
         {"game state finishValid ", "game state winner b,Bob,4.00,4,1,2,1", "game state updateRank w,1490",
          "game state gameStarting"},
         {}},
        {F::ACCEPT_RESIGN,
         std::nullopt,
         true,
         {"game state winner b,Bob,4.00,1,1,2,1", "game state updateRank w,1490", "game state gameStarting"},
         {}},
        // A time-out ends even a match's game, and the next does not follow by itself.
        {F::TIMEOUT,
         std::nullopt,
         true,
         {"game state winner b,Bob,4.00,1,1,2,0", "game state updateRank w,1490"},
         {K::REMOVE_CASHIER, K::REFRESH_USER}},
    };
    for (const auto& c : cases) {
        BackgammonTableState state = seated("1");
        Msg end = notify(c.function);
        // An empty code list leaves slot 6 unset, which is how a win without a stated kind
        // arrives.
        std::initializer_list<std::pair<int, C>> none{};
        if (c.win)
            end.arg(N::WINNER, {{1, "2"}, {2, "Bob"}, {3, "4.00"}, {4, "1"}, {5, "2"}}, {{6, *c.win}});
        else
            end.arg(N::WINNER, {{1, "2"}, {2, "Bob"}, {3, "4.00"}, {4, "1"}, {5, "2"}}, none);
        end.arg(N::PLAYER_RANK, {{1, "1"}, {2, "1490"}});
        // The presence of this timer is what tells the handler that another game follows; after a
        // time-out it is ignored.
        if (c.nextGame) end.arg(N::GAME_START_TIMER, {{1, "5"}});
        const SM::Steps steps = SM::handle(*end, state, nullptr);
        EXPECT_EQ(texts(steps), c.expected) << toString(c.function);
        EXPECT_EQ(calls(steps), c.calls) << toString(c.function);
    }
}

TEST(BackgammonServerMessages, DoublesAndResignationsAskTheRightSide) {
    // Two states see the same messages from opposite seats, so each exchange can be checked from
    // the asking and the answering side.
    BackgammonTableState doubler = seated("1");
    BackgammonTableState taker = seated("2");
    Msg offer = response(F::DOUBLE);
    // Value 3 names seat 2 as the one that has to answer. That seat gets the question and seat 1
    // is told to wait.
    offer.success().cp("1").arg(N::DOUBLE_ACCEPT_REQUIRED, {{3, "2"}}, {{2, C::TRUE}});
    EXPECT_EQ(texts(SM::handle(*offer, doubler, nullptr)),
              (Texts{"game state currentPlayer w,30,600", "game state waitingForAcceptDouble"}));
    EXPECT_EQ(texts(SM::handle(*offer, taker, nullptr)),
              (Texts{"game state currentPlayer w,30,600", "game state acceptDouble 1"}));

    Msg taken = notify(F::ACCEPT_DOUBLE);
    // The stakes now name seat 2, so the cube text changes from u to b. The list for seat 1 has no
    // DOUBLE although its code 4 is TRUE.
    taken.arg(N::DOUBLE_STAKES, {{1, "2"}, {2, "2.00"}, {3, "2"}}).cp("1", true);
    EXPECT_EQ(texts(SM::handle(*taken, doubler, nullptr)),
              (Texts{"game state double b,2,2.00", "game state currentPlayer w,30,600",
                     "game state availableActions ROLL|RESIGN"}));

    Msg beaver = notify(F::ACCEPT_DOUBLE);
    // For a beaver the question goes back to the doubler: value 2 names seat 1, so the roles of
    // the two states are swapped.
    beaver.cp("1").arg(N::BEAVER_ACCEPT_REQUIRED, {{2, "1"}});
    // The currentPlayer text comes first here, so just the last text is compared.
    EXPECT_EQ(texts(SM::handle(*beaver, doubler, nullptr)).back(), "game state acceptBeaver");
    EXPECT_EQ(texts(SM::handle(*beaver, taker, nullptr)).back(), "game state waitingForAcceptBeaver");

    Msg resign = notify(F::RESIGN);
    // The current player is the one asked to accept, which is seat 2. The offered kind BACKGAMMON
    // reaches the movie as 3.
    resign.cp("2").arg(N::RESIGN_TYPE, {}, {{2, C::BACKGAMMON}});
    EXPECT_EQ(texts(SM::handle(*resign, taker, nullptr)).back(), "game state acceptResign 3");
    EXPECT_EQ(texts(SM::handle(*resign, doubler, nullptr)).back(), "game state waitingForAcceptResign");

    // A refused resignation gives the turn's actions back.
    Msg refused = response(F::RESIGN);
    // Code 5 bars another resignation and code 4 forbids doubling, so ROLL is all that is given
    // back.
    refused.refused(C::INVALID_ACTION).cp("1", false, true);
    const SM::Steps steps = SM::handle(*refused, doubler, nullptr);
    EXPECT_EQ(calls(steps), std::vector<K>{K::UPDATE_PLAYER});
    EXPECT_EQ(texts(steps), Texts{"game state availableActions ROLL"});
}

TEST(BackgammonServerMessages, RefusedActionsByReason) {
    struct Case {
        C reason;
        SM::Steps expected;
    };
    // The whole steps are compared, including their text, since the message boxes carry a number
    // that selects the message. An action out of turn is dropped without any step.
    const std::vector<Case> cases{
        {C::CLIENT_NOT_JOINED, {{K::REJOIN, ""}}},      {C::SHUTDOWN, {{K::GAME_SHUTDOWN, ""}}},
        {C::INVALID_ACTION, {{K::UPDATE_PLAYER, ""}}},  {C::OUT_OF_TURN_ACTION, {}},
        {C::INVALID_MOVE, {{K::MESSAGE_BOX, "00043"}}}, {C::INVALID_DIE_VALUE, {{K::MESSAGE_BOX, "00042"}}},
    };
    for (const auto& c : cases) {
        BackgammonTableState state = seated("1");
        Msg roll = response(F::ROLL);
        roll.refused(c.reason);
        EXPECT_EQ(SM::handle(*roll, state, nullptr), c.expected) << toString(c.reason);
    }
}

TEST(BackgammonServerMessages, ChatNamesTheSiteAndKeepsTheMoviesMarks) {
    BackgammonTableState state = seated("1");
    // The ADMIN code in slot 1 marks the sender as the site, and the real nickname must not reach
    // the movie.
    Msg admin = notify(F::CHAT);
    admin.arg(N::NICK_NAME, {{1, "root"}}, {{1, C::ADMIN}}).arg(N::CHAT_TEXT, {{1, "100% fair"}});
    const Texts site = texts(SM::handle(*admin, state, nullptr));
    ASSERT_EQ(site.size(), 1u);
    EXPECT_EQ(site[0].find("root"), std::string::npos) << site[0];
    // The movie's chat text stands between two percent signs, so a percent sign inside the message
    // cannot be passed on as it is; it would look like the end of the text.
    EXPECT_EQ(site[0].find("100% fair"), std::string::npos) << site[0];

    Msg player = notify(F::CHAT);
    // Commas separate the fields of a movie text, so the one in the name becomes a space. There is
    // no CHAT_TEXT here, which leaves the two marks with nothing between them.
    player.arg(N::NICK_NAME, {{1, "Ann,B"}});
    EXPECT_EQ(texts(SM::handle(*player, state, nullptr)), Texts{"game state chat Ann B,%%"});
}

TEST(BackgammonServerMessages, MalformedMessagesAreRefusedWithoutACrash) {
    // Each message lacks an argument its function needs or carries one that cannot be read, such
    // as a move to point -1 or a board of two points. They are sent to a seated player, so none of
    // them is merely held.
    const std::vector<Msg> bad{
        notify(F::START_GAME),  // no CURRENT_PLAYER
        [] {
            Msg m = notify(F::START_GAME);
            m.cp("1");
            return m;
        }(),              // no DIE_VALUES
        notify(F::MOVE),  // no MOVE_STONE
        [] {
            Msg m = notify(F::MOVE);
            m.arg(N::MOVE_STONE, {{1, "2"}, {3, "99/-1"}});
            return m;
        }(),
        [] {
            Msg m = notify(F::MOVE);
            m.arg(N::MOVE_STONE, {{1, "2"}, {3, "24"}});
            return m;
        }(),
        [] {
            Msg m = notify(F::UNDO);
            m.arg(N::UNDO_MOVE_STONE, {{1, "2"}});
            return m;
        }(),
        [] {
            Msg m = response(F::JOIN_GAME);
            m.success().arg(N::TABLE_STATUS, {{1, "w2|b5"}});  // too few points
            return m;
        }(),
        notify(F::DOUBLE),
        notify(F::ACCEPT_RESIGN),
        notify(F::TIMEOUT),
        notify(F::CHAT),
        notify(F::GLOBAL_TIMER),
        notify(F::PLAYER_RECONNECTED),
        response(F::REJECT_RESIGN),
    };
    for (const auto& m : bad) {
        BackgammonTableState state = seated("1");
        SM::Steps steps;
        const std::string log = logged([&] { steps = SM::handle(*m, state, nullptr); });
        // Other texts may still come out of a bad message. What must not appear is a checker move
        // or a board, because those would draw a position the server did not send.
        for (const auto& t : texts(steps)) {
            EXPECT_EQ(t.find("moveChecker"), std::string::npos) << t;
            EXPECT_EQ(t.find("tableStatus"), std::string::npos) << t;
        }
        // Any refusal wording with malformed in it will do here; the function name and the log are
        // printed to show which case failed.
        EXPECT_NE(log.find("malformed"), std::string::npos) << toString(*(*m).getFunctionName()) << log;
    }
}

TEST(BackgammonServerMessages, ServerValuesNeverAddAFieldOrCutAText) {
    // The explicit length of 22 keeps what stands behind the NUL: one digit, the NUL and 20
    // characters. Built from a plain C string, the value would end after the 4 and the case would
    // test nothing.
    const std::string nul("4\0game state gameStart", 22);
    struct Case {
        const char* what;
        Msg message;
        std::string expected;
    };
    // A bad number is replaced by null inside its text, so the move itself is still shown. When a
    // move is taken back the minus sign stays in front, giving -null. These moves have no code 4,
    // hence the last field 0. Chat is cleaned instead: control characters vanish, and a comma in
    // the message may stay because it stands between the percent marks.
    Case cases[] = {
        {"die with a comma",
         notify(F::MOVE).arg(N::MOVE_STONE, {{1, "2"}, {2, "6,"}, {3, "24/18"}, {6, "161"}}),
         "game state moveChecker null,1/7,0"},
        {"die with a NUL",
         notify(F::UNDO).arg(N::UNDO_MOVE_STONE, {{1, "2"}, {2, nul}, {3, "24/18"}, {6, "167"}}),
         "game state moveChecker -null,7/1,0"},
        {"pip count with a line break",
         notify(F::MOVE).arg(N::MOVE_STONE, {{1, "2"}, {2, "6"}, {3, "24/18"}, {6, "16\n1"}}),
         "game state pipCount b,null"},
        {"rank with a comma",
         response(F::COMPLETE)
             .success()
             .arg(N::WINNER, {{1, "1"}, {2, "sandbox"}, {3, "2.00"}, {4, "1"}, {5, "0"}})
             .arg(N::PLAYER_RANK, {{1, "2"}, {2, "1600,7"}}),
         "game state updateRank b,null"},
        {"chat with control characters",
         notify(F::CHAT).arg(N::NICK_NAME, {{1, "Ri\nver"}}).arg(N::CHAT_TEXT, {{1, "hi,\r\nthere"}}),
         "game state chat River,%hi,there%"},
    };
    for (auto& c : cases) {
        BackgammonTableState state = seated("1");
        const Texts out = texts(SM::handle(*c.message, state, nullptr));
        EXPECT_NE(std::find(out.begin(), out.end(), c.expected), out.end()) << c.what;
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and
        // fail the comparison even though they are not control characters.
        for (const auto& t : out)
            for (char ch : t) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << c.what << ": " << t;
    }
}

// A roll, the answer to the player's own roll or the snapshot of a join, shows its dice and, on
// the player's turn, the moves they allow; dice that are no roll show nothing and offer no move.
TEST(BackgammonServerMessages, OnlyARollsTwoDiceReachTheMovie) {
    struct Case {
        const char* dice;
        bool shown;
    };
    const Case cases[] = {{"6|4", true},      {"3|1", true},    {"6|6", true},  {"1|1", true},
                          {"3|4|9|9", false}, {"9|9", false},   {"0|2", false}, {"6", false},
                          {"6|4,1", false},   {"6|\n4", false}, {"", false}};
    for (const Case& c : cases) {
        // The answer to a roll has no CURRENT_PLAYER; the dice name the seat themselves in value
        // 1.
        Msg roll = response(F::ROLL);
        roll.success()
            .arg(N::DIE_VALUES, {{1, "1"}, {2, c.dice}, {3, "0"}})
            .arg(N::ACTIONS, {{1, "24/18,13/9"}}, {{2, C::FALSE}});
        // The same dice in a join answer, which here has no PLAYER_ID, so the seat set by seated
        // stays in force.
        Msg join = response(F::JOIN_GAME);
        join.success()
            .cp("1")
            .arg(N::DIE_VALUES, {{1, "1"}, {2, c.dice}, {3, "0"}})
            .arg(N::ACTIONS, {{1, "24/18"}});
        for (Msg* m : {&roll, &join}) {
            SCOPED_TRACE(std::string(c.dice) + " in " + toString(*(**m).getFunctionName()));
            BackgammonTableState state = seated("1");
            Texts out;
            const std::string log = logged([&] { out = texts(SM::handle(**m, state, nullptr)); });
            // Searches for the complete text. For 6|4 that is game state dieValues w,6|4,0, with
            // seat 1 as w and value 3 at the end.
            const bool dice = std::find(out.begin(), out.end(),
                                        "game state dieValues w," + std::string(c.dice) + ",0") != out.end();
            const bool moves = std::any_of(out.begin(), out.end(), [](const std::string& t) {
                return t.rfind("game state availableMoves ", 0) == 0;
            });
            EXPECT_EQ(dice, c.shown);
            EXPECT_EQ(moves, c.shown);
            // Also rules out a shortened or repaired roll, which the search for the exact text
            // would miss.
            if (!c.shown)
                for (const auto& t : out) EXPECT_NE(t.rfind("game state dieValues ", 0), 0u) << t;
            // The log line is required when the dice are refused and forbidden when they are
            // shown, so a valid roll must not leave a warning.
            EXPECT_EQ(log.find("Refused a malformed backgammon roll") != std::string::npos, !c.shown) << log;
        }
    }
}

TEST(BackgammonServerMessages, ConnectionChecksAreNotAnswered) {
    BackgammonTableState state = seated("1");
    Msg check = notify(F::CONNECTION_CHECK);
    const SM::Steps steps = SM::handle(*check, state, nullptr);
    ASSERT_EQ(steps.size(), 1u);
    // The step names the message as service, type and function, which identifies what arrived
    // without a handler.
    EXPECT_EQ(steps[0].kind, K::UNHANDLED);
    EXPECT_EQ(steps[0].text, "CLIENT/NOTIFY/CONNECTION_CHECK");
}

// ---- Movie commands ----

TEST(BackgammonMovieCommands, EveryTextEndingInCompleteIsAnAcknowledgement) {
    struct Case {
        const char* text;
        MC::TextKind kind;
    };
    // The ending is tested before the beginning, and case is ignored, so an action whose last word
    // is complete counts as an acknowledgement. The match is on the very end of the text:
    // completely leaves the text an action.
    const std::vector<Case> cases{
        {"game state received complete", MC::TextKind::ACKNOWLEDGE},
        {"GAME STATE TABLESTATUS COMPLETE", MC::TextKind::ACKNOWLEDGE},
        {"system action requestChat that was complete", MC::TextKind::ACKNOWLEDGE},
        {"system action requestQuit complete", MC::TextKind::ACKNOWLEDGE},
        {"system action requestChat completely", MC::TextKind::ACTION},
        {"System Action diceRolled", MC::TextKind::ACTION},
        {"system error bad frame", MC::TextKind::ERROR},
        {"system state updateconfig 1,0,2", MC::TextKind::UPDATE_CONFIG},
        {"system state attention", MC::TextKind::ATTENTION},
        {"game state whatever", MC::TextKind::OTHER},
    };
    for (const auto& c : cases) EXPECT_EQ(MC::classify(c.text), c.kind) << c.text;
}

TEST(BackgammonMovieCommands, ActionsBecomeRequests) {
    // An empty function means that the action must be refused and nothing sent.
    struct Case {
        const char* title;
        std::optional<std::string> param;
        std::optional<F> function;
        // Each argument as its name and its (code, value) pairs, "-" for no value.
        std::vector<std::string> arguments;
    };
    // Flattens slots 1 to 3 into one line, so a code without a value, such as HOME:-, can be told
    // apart from one with a value.
    auto describe = [](const Argument& a) {
        std::string out = toString(*a.getName());
        for (int k = 1; k <= 3; ++k)
            if (a.getCode(k)) out += " " + toString(*a.getCode(k)) + ":" + a.getValue(k).value_or("-");
        return out;
    };
    // An unreadable resignation falls back to SINGLE_GAME, whereas unreadable moves, seats and
    // stakes are refused. Asking for and accepting a beaver both use ACCEPT_DOUBLE and differ in
    // the BEAVER argument. The password comes from the third parameter of decodeAction, not from
    // the movie's text, so the x after the seat is ignored. Chat is passed whole and not split at
    // its comma.
    const std::vector<Case> cases{
        {"REQUESTMOVE", "5,13,8", F::MOVE, {"MOVE_STONE DIE_USED:5 POINT:13 POINT:8"}},
        {"requestMoveHome", "6,3", F::MOVE, {"MOVE_STONE DIE_USED:6 POINT:3 HOME:-"}},
        {"requestMoveRail", "4,21", F::MOVE, {"MOVE_STONE DIE_USED:4 RAIL:- POINT:21"}},
        {"requestMove", "5,13", std::nullopt, {}},
        {"requestMove", std::nullopt, std::nullopt, {}},
        {"requestResign", "x", F::RESIGN, {"RESIGN_TYPE SINGLE_GAME:-"}},
        {"requestResign", "3", F::RESIGN, {"RESIGN_TYPE BACKGAMMON:-"}},
        {"requestBeaver", std::nullopt, F::ACCEPT_DOUBLE, {"BEAVER TRUE:-"}},
        {"acceptBeaver", std::nullopt, F::ACCEPT_DOUBLE, {}},
        {"requestJoin", "2,x", F::JOIN_GAME, {"SEAT DATA:2", "PASSWORD DATA:pw"}},
        {"requestJoin", "two", std::nullopt, {}},
        {"changeStakes", "1.00,4.00", F::CHANGE_STAKES, {"MIN_STAKE DATA:1.00", "MAX_STAKE DATA:4.00"}},
        {"changeStakes", "1.00", std::nullopt, {}},
        {"requestChat", "hi, all", F::CHAT, {"CHAT_TEXT DATA:hi, all"}},
        {"diceRolled", std::nullopt, F::ROLL, {}},
        {"requestQuit", std::nullopt, F::LEAVE_GAME, {}},
    };
    for (const auto& c : cases) {
        const MC::Action action = MC::decodeAction(c.title, c.param, std::string("pw"));
        if (!c.function) {
            EXPECT_EQ(action.kind, MC::ActionKind::REFUSED) << c.title;
            continue;
        }
        // Stops the test here if no request was made, because the next lines read through it.
        ASSERT_TRUE(action.request) << c.title;
        EXPECT_EQ(action.request->function, *c.function) << c.title;
        std::vector<std::string> got;
        for (const auto& a : action.request->arguments) got.push_back(describe(a));
        EXPECT_EQ(got, c.arguments) << c.title;
    }
    // A title that is not known is reported as UNKNOWN, apart from REFUSED, which is for known
    // titles with a bad parameter.
    EXPECT_EQ(MC::decodeAction("dance", std::nullopt, std::nullopt).kind, MC::ActionKind::UNKNOWN);
    EXPECT_EQ(MC::decodeAction("repeatLastSend", std::nullopt, std::nullopt).kind,
              MC::ActionKind::REPEAT_LAST_SEND);
}

TEST(BackgammonMovieCommands, TheMoviesOptionsAreSetAndKept) {
    ClientOptionsData options;
    // The three numbers are auto-roll, ignore chat and table skin. The return value tells the
    // caller whether the options are to be stored.
    EXPECT_TRUE(MC::applyUpdateConfig("system state updateconfig 1,0,2", options));
    EXPECT_TRUE(options.isBackgammonAutoRoll());
    EXPECT_FALSE(options.isBackgammonIgnoreChat());
    EXPECT_EQ(options.getBackgammonTableSkin(), 2);
    EXPECT_FALSE(MC::applyUpdateConfig("system state updateconfig", options));
    // A skin that does not read keeps what was set before it and is not stored.
    EXPECT_FALSE(MC::applyUpdateConfig("system state updateconfig 0,1,big", options));
    // The values are applied from left to right, so the first two have already changed when the
    // skin fails, and the skin keeps the 2 from before.
    EXPECT_FALSE(options.isBackgammonAutoRoll());
    EXPECT_TRUE(options.isBackgammonIgnoreChat());
    EXPECT_EQ(options.getBackgammonTableSkin(), 2);
}

// ---- The panel ----

// The panel with the casino panel's last start-up step in reach: the movie "loads" at once.
class TestPanel : public BackgammonFlashPanel {
public:
    using BackgammonFlashPanel::BackgammonFlashPanel;
    using BackgammonFlashPanel::startAfterMovieLoaded;
};

class BackgammonPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // 6001 and 9 are the instance and server ids that Msg also uses, so messages and panel
        // belong to the same game.
        panel = std::make_shared<TestPanel>(&hub, casino, nullptr, nullptr, 6001, 9, &GameType::BACKGAMMON,
                                            std::string("secret"), true, -1, -1);
        hub.add(panel);
    }
    // Ends the panel's work while the hub it points to still exists.
    void TearDown() override { panel->shutdown(); }
    // Runs fn on the panel's worker and waits for it. Without fn it just waits until the work
    // queued before it is done. The assertion leaves this helper alone, not the calling test, so a
    // failure here does not stop the test that called it.
    void onWorker(std::function<void(BackgammonFlashPanel&)> fn = {}) {
        ASSERT_TRUE(testsupport::runOnWorker<BackgammonFlashPanel>(*panel, fn));
    }
    // Plays the start-up in its two halves: the join answer asks for the movie, then the loaded
    // step is called by hand with the same message. The wait in between lets the worker finish the
    // first half before the second begins.
    void start(const std::shared_ptr<Message>& opening) {
        panel->processMessage(opening);
        onWorker();
        panel->startAfterMovieLoaded(opening);
        onWorker();
    }
    // Read once the worker has settled (onWorker).
    std::vector<std::shared_ptr<Message>> sent() { return hub.routed; }
    // The texts still waiting for the movie to take them, in the order in which they will go out.
    Texts pending() const { return panel->getPendingMessages(); }

    movietest::TestHub hub;
    std::shared_ptr<casinotest::RecordingCasinoHub> casino =
        std::make_shared<casinotest::RecordingCasinoHub>();
    std::shared_ptr<TestPanel> panel;
};

TEST_F(BackgammonPanel, WhatArrivesWhileTheMovieStartsFollowsTheOpeningState) {
    // The roll is handed in before any join answer, so the panel has neither a movie nor a seat
    // for it yet.
    Msg roll = notify(F::ROLL);
    roll.arg(N::DIE_VALUES, {{1, "2"}, {2, "6|4"}});
    panel->processMessage(roll);
    onWorker();
    // The roll is counted as held and has produced no text, so nothing reaches the movie ahead of
    // the opening state.
    EXPECT_EQ(panel->getPreInitMessageCount(), 1u);
    EXPECT_TRUE(pending().empty());

    Msg join = response(F::JOIN_GAME);
    join.success().arg(N::PLAYER_ID, {{1, "1"}});
    start(join);
    const Texts texts = pending();
    ASSERT_FALSE(texts.empty());
    // The held roll is replayed after the texts of the join and therefore stands last. It has no
    // value 3, which the text shows as null.
    EXPECT_EQ(texts.back(), "game state dieValues b,6|4,null");
    EXPECT_EQ(panel->getPreInitMessageCount(), 0u);
    EXPECT_EQ(panel->getTableState().position, "1");
}

TEST_F(BackgammonPanel, AnActionEndingInCompleteAcknowledgesAndAnActionAloneReleasesNothing) {
    Msg join = response(F::JOIN_GAME);
    join.success().arg(N::PLAYER_ID, {{1, "1"}});
    start(join);
    const size_t waiting = pending().size();
    // At least two texts must be waiting, so that releasing one can be told from emptying the
    // queue.
    ASSERT_GE(waiting, 2u);
    const size_t requests = sent().size();
    // An action releases no text by itself; the movie asks again when it wants one.
    onWorker(
        [](BackgammonFlashPanel& p) { p.handleSocketCommand("update", "system action requestChat well"); });
    EXPECT_EQ(pending().size(), waiting);
    ASSERT_EQ(sent().size(), requests + 1);
    // The request carries the panel's own instance and server ids along with the session id, none
    // of which the movie's text contains.
    EXPECT_EQ(sent().back()->getFunctionName(), F::CHAT);
    EXPECT_EQ(sent().back()->getInstanceId(), 6001);
    EXPECT_EQ(sent().back()->getServerId(), 9);
    EXPECT_EQ(sent().back()->getSessionId(), 77);
    // A text ending in "complete" acknowledges, whatever comes before it, and is no action.
    onWorker([](BackgammonFlashPanel& p) {
        p.handleSocketCommand("update", "system action requestChat well, that was complete");
    });
    // Exactly one text is released, and the request count stays the same, so the chat in the text
    // was not sent as well.
    EXPECT_EQ(pending().size(), waiting - 1);
    EXPECT_EQ(sent().size(), requests + 1);
}

TEST_F(BackgammonPanel, OnlyASeatedPlayerIsToldToTheLobby) {
    // The movie starts from the first join answer either way; the lobby hears of the game only
    // when the answer seats the player.
    const std::pair<const char*, size_t> cases[] = {{"0", 0}, {"1", 1}, {"2", 1}};
    // A new panel for each seat, because what is checked happens at the first join answer. Seat 0
    // is a watcher.
    for (const auto& [seat, told] : cases) {
        auto p = std::make_shared<TestPanel>(&hub, casino, nullptr, nullptr, 6001, 9, &GameType::BACKGAMMON,
                                             std::nullopt, false, -1, -1);
        // The recording hub is shared by the panels in the loop, so the calls of the previous seat
        // have to go first.
        casino->clear();
        Msg join = response(F::JOIN_GAME);
        join.success().arg(N::PLAYER_ID, {{1, seat}});
        p->processMessage(join);
        ASSERT_TRUE(testsupport::runOnWorker<BackgammonFlashPanel>(*p));
        p->startAfterMovieLoaded(join);
        ASSERT_TRUE(testsupport::runOnWorker<BackgammonFlashPanel>(*p));
        // The lobby names the game as its notices do: the type's name and the instance id.
        size_t playing = 0, named = 0;
        for (const auto& call : casino->calls()) {
            // The comparison adds 1 for a call that begins with this text. Position 0 limits rfind
            // to the start of the string.
            playing += call.rfind("playGame 6001", 0) == 0;
            named += call.rfind("playGame 6001", 0) == 0 && call.find(" (6001) 9") != std::string::npos;
        }
        EXPECT_EQ(playing, told) << seat;
        EXPECT_EQ(named, told) << seat;
        // TearDown stops just the fixture's panel, so this one has to be shut down here.
        p->shutdown();
    }
}

TEST_F(BackgammonPanel, AShutdownAnswerLeavesOnThePanelsWorker) {
    Msg join = response(F::JOIN_GAME);
    join.success().arg(N::PLAYER_ID, {{1, "1"}});
    start(join);
    // Clears what the start-up recorded, so the count at the end covers the button answers alone.
    casino->clear();
    NotificationResponseListenerData other;
    // An answer with another callback name must have no effect; were it taken for a shutdown, the
    // checks below would fail.
    other.setCallBack("other");
    panel->buttonPressed(other);
    // The answer waits for the game's messages already on the worker.
    std::promise<void> release;
    // A shared future can be copied, which lets the lambda carry its own copy onto the worker.
    auto released = release.get_future().share();
    // Occupies the worker until the promise is fulfilled, so whatever is queued afterwards has to
    // wait behind it.
    panel->execute(ClientRunnable::make("hold", [released] { released.wait(); }));
    NotificationResponseListenerData shutdown;
    shutdown.setCallBack("shutdown");
    panel->buttonPressed(shutdown);
    // Nothing can have been shut down yet: the button only queues the work, and the worker is
    // still blocked.
    EXPECT_FALSE(panel->isGameShutdown());
    // The release must come before onWorker, which would otherwise wait for a worker that cannot
    // go on.
    release.set_value();
    onWorker();
    EXPECT_TRUE(panel->isGameShutdown());
    EXPECT_EQ(casino->count("leaveGame 6001"), 1u);
}

TEST_F(BackgammonPanel, MovieMovesGoOutNumberedAndBadOnesGoNowhere) {
    Msg join = response(F::JOIN_GAME);
    join.success().arg(N::PLAYER_ID, {{1, "1"}});
    start(join);
    onWorker([](BackgammonFlashPanel& p) {
        // Of the five commands the first and the last are good. The others lack a target point,
        // name a die of 9, or give a rail move without its point.
        p.handleSocketCommand("update", "system action requestMove 3,8,5");
        p.handleSocketCommand("update", "system action requestMove 3,8");
        p.handleSocketCommand("update", "system action requestMove 9,8,5");
        p.handleSocketCommand("update", "system action requestMoveRail 1");
        p.handleSocketCommand("update", "system action requestFinish");
    });
    const auto requests = sent();
    // The count also shows that starting the panel sends no request of its own, since sent covers
    // the whole test.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]->getFunctionName(), F::MOVE);
    EXPECT_EQ(requests[1]->getFunctionName(), F::COMPLETE);
    // Ids grow in the order of sending, and the refused moves between the two leave that order
    // intact.
    EXPECT_LT(requests[0]->getId(), requests[1]->getId());
}

TEST_F(BackgammonPanel, DisposingTwiceLeavesOnce) {
    Msg join = response(F::JOIN_GAME);
    join.success().arg(N::PLAYER_ID, {{1, "1"}});
    start(join);
    panel->dispose();
    // The second call has to find the panel already left, or the server would be told twice.
    panel->dispose();
    int leaves = 0;
    for (const auto& m : sent()) leaves += m->getFunctionName() == F::LEAVE_GAME;
    EXPECT_EQ(leaves, 1);
    // Once shut down, the server's messages change nothing.
    const Texts before = pending();
    // Hands the message straight to the handler on the test's own thread, since the panel has been
    // disposed of. At a running table this message would have been handled.
    panel->handleServerMessage(Msg(MessageTypeEnum::NOTIFY, F::PLAYER_RECONNECTED).cp("1"));
    EXPECT_EQ(pending(), before);
}

}  // namespace
