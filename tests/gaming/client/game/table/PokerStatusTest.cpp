// Each event kind, each table-state argument and each movie action of the table, on the real panel
// with a recording movie hub: one message (or movie text) per case, and exactly the commands it
// queues, in order, or the request it sends.
#include <gtest/gtest.h>

#include <functional>

#include "PokerPanelSupport.h"
#include "gaming/client/xml/XMLParser.h"

namespace {

using namespace pokertest;

constexpr const char* OWN = "6";

// A table of the given kind at which the player holds seat 6.
struct SeatedTable {
    explicit SeatedTable(const GameType* type) : driver(nullptr, type) {
        driver.start(1);
        driver.send(Msg(MessageTypeEnum::RESPONSE, F::JOIN_GAME, 2)
                        .success()
                        .event(C::JOIN_GAME, {{2, OWN}, {3, "me"}, {4, "100.00"}})
                        .table());
        driver.take();
    }
    // The commands one message queues.
    std::vector<std::string> told(const std::shared_ptr<Message>& m) {
        driver.send(m);
        return driver.take();
    }
    int64_t next = 3;
    PanelDriver driver;
};

struct Case {
    const char* what;
    std::function<Msg(int64_t)> message;
    // Each command queued, in order; an expected text ending in "*" is a head the command starts with.
    std::vector<std::string> commands;
};

void expectCommands(const std::vector<std::string>& told, const std::vector<std::string>& expected) {
    ASSERT_EQ(told.size(), expected.size()) << ::testing::PrintToString(told);
    for (size_t i = 0; i < told.size(); ++i) {
        const std::string& e = expected[i];
        if (!e.empty() && e.back() == '*')
            EXPECT_EQ(told[i].rfind(e.substr(0, e.size() - 1), 0), 0u) << told[i] << " is not " << e;
        else
            EXPECT_EQ(told[i], e);
    }
}

void run(const GameType* type, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeatedTable table(type);
        expectCommands(table.told(c.message(table.next++)), c.commands);
    }
}

Msg status(int64_t n) {
    return Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, n);
}

TEST(PokerStatusEvents, EachEventKindAtACashTable) {
    run(&GameType::TEXAS_HOLDEM,
        {
            {"another player moved in while more are needed",
             [](int64_t n) {
                 return status(n)
                     .event(C::TRANSFER_IN, {{2, "4"}, {3, "Ann"}, {4, "1500"}})
                     .code(N::CURRENT_STATE, C::WAITING_FOR_PLAYERS);
             },
             {"game state statePlayerSits Ann,1500,4,0,0,1,*", "game state stateMorePlayersNeeded"}},
            {"a player moved out",
             [](int64_t n) {
                 return status(n).event(C::TRANSFER_OUT, {{2, "4"}});
             },
             {"game state stateGamePlayerQuits 4,1,0"}},
            {"a player sits out",
             [](int64_t n) {
                 return status(n).event(C::SITTINGOUT, {{2, "4"}}, {{5, C::TRUE}});
             },
             {"game state stateGamePlayerSittingOut 4,0"}},
            {"a player sits out and more are needed",
             [](int64_t n) {
                 return status(n).event(C::SITTINGOUT, {{2, "4"}}, {{4, C::MORE_PLAYERS_REQUIRED}});
             },
             {"game state stateGamePlayerSittingOut 4,0", "game state stateMorePlayersNeeded"}},
            {"a player sitting out ends the hand",
             [](int64_t n) {
                 return status(n).event(C::SITTINGOUT, {{2, "4"}}).code(N::CURRENT_STATE, C::END_OF_GAME);
             },
             {"game state stateGamePlayerSittingOut 4,0", "game state stateGameRoundFinished ",
              "game state stateEndOfGame"}},
            {"a player returns while more are needed",
             [](int64_t n) {
                 return status(n).event(C::RETURNED, {{2, "4"}, {3, "x"}}, {{4, C::MORE_PLAYERS_REQUIRED}});
             },
             {"game state stateGamePlayerReturns 4,x", "game state stateMorePlayersNeeded"}},
            {"another player's reservation",
             [](int64_t n) {
                 return status(n).event(C::RESERVE, {{2, "4"}});
             },
             {"game state stateGameSeatReserved 4"}},
            {"the player's own reservation",
             [](int64_t n) {
                 return Msg(MessageTypeEnum::RESPONSE, F::RESERVE, n).success().event(C::RESERVE, {{2, "4"}});
             },
             {"game state stateGameSeatReserved 4", "game state displayBuyIn 4"}},
            {"a deposit",
             [](int64_t n) {
                 return status(n).event(C::DEPOSIT, {{2, "4"}, {3, "55.00"}});
             },
             {"game state stateUpdateBalance 55.00 4"}},
            {"another player leaves, the hand cancelled",
             [](int64_t n) {
                 return status(n).event(C::LEAVE_GAME, {{2, "4"}}, {{3, C::GAME_CANCELLED}});
             },
             {"game state stateGamePlayerQuits 4,0,0", "game state stateGameRoundFinished ",
              "game state stateGameCancelled ,null", "game state stateEndOfGame"}},
            {"another player leaves in the hand",
             [](int64_t n) {
                 return status(n).event(C::LEAVE_GAME, {{2, "4"}}, {{5, C::TRUE}});
             },
             {"game state stateGamePlayerQuits 4,0,1"}},
            {"a disconnected player is all in",
             [](int64_t n) {
                 return status(n).event(C::ALL_IN, {{2, "4"}, {3, "0.00"}, {4, "20.00"}, {5, "20.00"}},
                                        {{6, C::DISCONNECTED}});
             },
             {"game state stateGamePlayerAllIn 4,0.00,20.00,20.00,1"}},
            {"the player checks and sits out",
             [](int64_t n) {
                 return status(n).event(C::CHECK, {{2, OWN}}, {{3, C::SITTINGOUT}});
             },
             {"game state stateGamePlayerChecks 6", "game state stateGamePlayerSittingOut 6,1"}},
            {"another player checks and sits out",
             [](int64_t n) {
                 return status(n).event(C::CHECK, {{2, "4"}}, {{3, C::SITTINGOUT}});
             },
             {"game state stateGamePlayerChecks 4"}},
            {"the player folds and sits out",
             [](int64_t n) {
                 return status(n).event(C::FOLD, {{2, OWN}}, {{3, C::SITTINGOUT}});
             },
             {"game state stateGamePlayerFolds 6,", "game state stateGamePlayerSittingOut 6,0"}},
            {"a player draws two new cards",
             [](int64_t n) {
                 return status(n).event(C::DRAW, {{2, "4"}, {3, "2"}, {4, "Ah,Kd"}});
             },
             {"game state stateGamePlayerDraws 4,2,Ah|Kd,0,0,*", "game state stateGameRoundFinished "}},
            {"a player stands pat",
             [](int64_t n) {
                 return status(n).event(C::DRAW, {{2, "4"}, {3, "0"}}, {{6, C::TRUE}});
             },
             {"game state stateGamePlayerDraws 4,0,,,"}},
            {"the player draws and is away",
             [](int64_t n) {
                 return status(n).event(C::DRAW, {{2, OWN}, {3, "1"}, {4, "2c"}}, {{7, C::SITTINGOUT}});
             },
             {"game state stateGamePlayerDraws 6,1,2c,0,1,*", "game state stateGamePlayerSittingOut 6,1",
              "game state stateGameRoundFinished "}},
            {"a rabbit hunt shows cards but ends no round and deals no board",
             [](int64_t n) {
                 return status(n)
                     .event(C::RABBIT_HUNT, {{2, "4"}, {3, "Ah,Kd"}})
                     .arg(N::COMMUNITY_CARDS, {{1, "2h,3h,4h"}});
             },
             {"game state stateRabbit 4,Ah|Kd,2h|3h|4h,*"}},
            {"a forced bet refused",
             [](int64_t n) {
                 return status(n).event(C::INITIAL_BLIND, {{2, "4"}});
             },
             {"game state stateGameRefuseBlind 4"}},
            {"a returning blind refused cancels the hand",
             [](int64_t n) {
                 return status(n).event(C::RETURN_BLIND, {{2, "4"}}, {{7, C::GAME_CANCELLED}});
             },
             {"game state stateGameRefuseBlind 4", "game state stateGameRoundFinished ",
              "game state stateGameCancelled ,null", "game state stateEndOfGame"}},
            {"an event the table does not know changes nothing",
             [](int64_t n) {
                 return status(n).event(C::WITHDRAW, {{2, "4"}});
             },
             {}},
        });
}

TEST(PokerStatusEvents, TournamentTablesSayLessOfSittingOutAndDisconnections) {
    run(&GameType::TEXAS_HOLDEM_MTT,
        {
            {"a player sitting out cancels nothing",
             [](int64_t n) {
                 return status(n).event(C::SITTINGOUT, {{2, "4"}}, {{3, C::GAME_CANCELLED}, {5, C::TRUE}});
             },
             {"game state stateGamePlayerSittingOut 4,0"}},
            {"a returning player needs no more players",
             [](int64_t n) {
                 return status(n).event(C::RETURNED, {{2, "4"}, {3, "x"}}, {{4, C::MORE_PLAYERS_REQUIRED}});
             },
             {"game state stateGamePlayerReturns 4,x"}},
            {"a disconnected player is all in without the mark",
             [](int64_t n) {
                 return status(n).event(C::ALL_IN, {{2, "4"}, {3, "0"}, {4, "20"}, {5, "20"}},
                                        {{6, C::DISCONNECTED}});
             },
             {"game state stateGamePlayerAllIn 4,0,20,20,"}},
            {"a rebuy",
             [](int64_t n) {
                 return status(n).event(C::REBUY, {{2, "4"}, {3, "3000"}}, {{4, C::TRUE}});
             },
             {"game state stateGamePlayerRebuy 4,3000", "game state stateUpdateBalance 3000 4"}},
            {"a rebuy not taken",
             [](int64_t n) {
                 return status(n).event(C::REBUY, {{2, "4"}, {3, "3000"}});
             },
             {}},
            {"an add-on",
             [](int64_t n) {
                 return status(n).event(C::ADDON, {{2, "4"}, {3, "4500"}}, {{4, C::TRUE}});
             },
             {"game state stateGamePlayerAddon 4,4500", "game state stateUpdateBalance 4500 4"}},
        });
}

TEST(PokerStatusEvents, TheOwnLeaveEndsTheMessageAndClosesTheTableOnce) {
    SeatedTable table(&GameType::TEXAS_HOLDEM);
    EXPECT_TRUE(
        table.told(status(3).event(C::LEAVE_GAME, {{2, OWN}}).code(N::BLINDS_OWING, C::TRUE)).empty());
    EXPECT_TRUE(table.driver.panel->isGameShutdown());
}

// The player's own join and snapshot: watching seats no one; a seat taken as a reserve is put in
// play by the first deposit; a snapshot seats the player again from the table's details.
TEST(PokerStatusEvents, ThePlayersOwnJoinAndSnapshot) {
    PanelDriver table(nullptr, &GameType::TEXAS_HOLDEM);
    table.start(1);
    auto sits = [&] { return table.take({"game state statePlayerSits"}); };
    EXPECT_TRUE(sits().empty());
    EXPECT_EQ(table.requests(F::GET_ACCOLADES), 0);

    table.send(Msg(MessageTypeEnum::RESPONSE, F::JOIN_GAME, 2)
                   .success()
                   .event(C::JOIN_GAME, {{2, OWN}, {3, "me"}, {4, "100.00"}}, {{7, C::RESERVE}})
                   .table());
    const auto seated = sits();
    ASSERT_EQ(seated.size(), 1u);
    EXPECT_EQ(seated[0].rfind("game state statePlayerSits me,100.00,6,0,1,0,,,false,1,", 0), 0u) << seated[0];
    EXPECT_EQ(table.panel->getPlayerSeat(), OWN);
    EXPECT_EQ(table.requests(F::GET_ACCOLADES), 1);
    for (int64_t n : {3, 4}) table.send(status(n).event(C::DEPOSIT, {{2, OWN}, {3, "150.00"}}));
    // One return to play, with the first deposit only.
    ASSERT_EQ(table.requests(F::CHANGE_STATUS), 1);
    const Message& back = *table.hub.routed.back();
    EXPECT_EQ(back.getFunctionName(), F::CHANGE_STATUS);

    table.take();
    table.send(Msg(MessageTypeEnum::RESPONSE, F::UPDATE_PLAYER, 5)
                   .success()
                   .event(C::UPDATE_PLAYER, {{2, OWN}})
                   .table()
                   .arg(N::PLAYER_DETAILS, {{1, "2"}, {2, "Ann"}, {3, "80.00"}})
                   .arg(N::PLAYER_DETAILS, {{1, OWN}, {2, "me"}, {3, "150.00"}})
                   .code(N::CURRENT_STATE, C::WAITING_FOR_PLAYERS));
    const auto snapshot = table.take(
        {"game state stateInit", "game state statePlayerSits", "game state stateMorePlayersNeeded"});
    ASSERT_EQ(snapshot.size(), 3u) << ::testing::PrintToString(snapshot);
    EXPECT_EQ(snapshot[1].rfind("game state statePlayerSits me,150.00,6,1,1,0,", 0), 0u) << snapshot[1];
    EXPECT_EQ(snapshot[2], "game state stateMorePlayersNeeded");
    ASSERT_TRUE(table.panel->getPlayer("2"));
    EXPECT_EQ(table.panel->getPlayer("2")->getNickname(), std::optional<std::string>("Ann"));
}

TEST(PokerStatusTable, EachTableStateArgument) {
    run(&GameType::TEXAS_HOLDEM_MTT,
        {
            {"blinds owed",
             [](int64_t n) { return status(n).code(N::BLINDS_OWING, C::TRUE); },
             {"game state statePlayerOwesBlind 1"}},
            {"the prize pool",
             [](int64_t n) {
                 return status(n).arg(N::PRIZE_POOL, {{1, "100.00"}, {2, "1^60.00"}});
             },
             {"game state stateUpdatePrizeList 100.00#1|60.00"}},
            {"a level counted in hands",
             [](int64_t n) {
                 return status(n).arg(N::LEVEL, {{1, "2"}, {2, "2|3|15/30|0|0"}, {3, "3"}, {4, "x"}},
                                      {{4, C::NEXT_LEVEL_START_HANDS}});
             },
             {"game state updateLevel *"}},
            {"a level of one item says nothing",
             [](int64_t n) {
                 return status(n).arg(N::LEVEL, {{1, "2"}, {2, "2"}});
             },
             {}},
            {"chat allowed",
             [](int64_t n) { return status(n).code(N::CHAT_ALLOWED, C::TRUE); },
             {"game state setChatAllowed 1"}},
            {"an administrator watching",
             [](int64_t n) { return status(n).code(N::ADMIN_WATCHING, C::TRUE); },
             {"game state setAdminWatching 1"}},
            {"a dead small blind",
             [](int64_t n) { return status(n).data(N::DEAD_SMALL_BLIND, "3"); },
             {"game state deadSmallBlind 3"}},
            {"antes and their pot",
             [](int64_t n) {
                 return status(n)
                     .arg(N::ALL_BLINDS, {{3, "1,19.50,0.50|2,9.50,0.50"}, {4, "1.00"}})
                     .data(N::CURRENT_BET, "0.00")
                     .arg(N::CURRENT_POT, {{1, "0.50"}, {2, "0.00"}});
             },
             {"game state stateGameAnte 1,19.50,0.50|2,9.50,0.50", "game state stateCurrentPotUpdate 1,1.00",
              "game state stateCurrentFinances 0.00,0.00,1.00", "game state stateGameRoundFinished "}},
            {"antes without pot entries take the table's pot as the last value",
             [](int64_t n) {
                 return status(n)
                     .arg(N::ALL_BLINDS, {{3, "1,19.50,0.50|2,9.50,0.50"}})
                     .data(N::CURRENT_BET, "0.00")
                     .arg(N::CURRENT_POT, {{1, "1.00"}, {2, "0.00"}});
             },
             {"game state stateGameAnte 1,19.50,0.50|2,9.50,0.50",
              "game state stateCurrentFinances 0.00,0.00,1.00", "game state stateGameRoundFinished "}},
            {"a small blind without a balance is dead",
             [](int64_t n) {
                 return status(n).arg(N::ALL_BLINDS, {{1, "3,,0.50,false,0"}});
             },
             {"game state deadSmallBlind 3"}},
            {"a big blind that puts the player all in",
             [](int64_t n) {
                 return status(n).arg(N::ALL_BLINDS, {{2, "4,0.00,1.00,true,0"}});
             },
             {"game state stateGamePlayerAllIn 4,0.00,1.00,1.00,"}},
            {"the waiting list's place",
             [](int64_t n) {
                 return status(n).arg(N::WAIT_LIST_POSITION, {{1, "3"}, {2, "7"}});
             },
             {"game state stateWaitlistAdd 3 7"}},
            {"no place on the waiting list",
             [](int64_t n) {
                 return status(n).arg(N::WAIT_LIST_POSITION, {{1, "0"}, {2, "7"}});
             },
             {}},
            {"a player out with a prize",
             [](int64_t n) {
                 return status(n).arg(N::PLAYER_OUT_OF_GAME, {{1, "4"}, {2, "3rd"}, {3, "5.00"}});
             },
             {"game state playerOut 4,3rd,5.00"}},
            {"a player knocked out in the money",
             [](int64_t n) {
                 return status(n).arg(N::ELIMINATED_PLAYER, {{1, "Ann"}, {2, "12"}, {3, "5.00"}});
             },
             {"game state stateChat ,%*"}},
            {"a player knocked out without a prize",
             [](int64_t n) {
                 return status(n).arg(N::ELIMINATED_PLAYER, {{1, "Ann"}, {2, "12"}, {3, "0"}});
             },
             {}},
            {"waiting for the tournament",
             [](int64_t n) { return status(n).code(N::CURRENT_STATE, C::WAITING_FOR_TOURNAMENT_START); },
             {"game state setWaitingForTournamentStart"}},
            {"the tournament's start timer",
             [](int64_t n) {
                 return status(n)
                     .arg(N::TIMER_VALUE, {{1, "10"}}, {{1, C::GAME_TIMER}})
                     .code(N::CURRENT_STATE, C::TOURNAMENT_STARTED);
             },
             {"game state startTournament 10"}},
            {"a hand's start timer",
             [](int64_t n) {
                 return status(n).arg(N::TIMER_VALUE, {{1, "10"}}, {{1, C::GAME_TIMER}});
             },
             {"game state stateGameStarting 10"}},
            {"a disconnected player's time",
             [](int64_t n) {
                 return status(n).arg(N::PLAYER_TIMER_DISCONNECTED, {{1, "4"}, {2, "30"}});
             },
             {"game state timeExtension 4,30"}},
            {"the players left of those registered",
             [](int64_t n) {
                 return status(n).arg(N::NUMBER_PLAYERS, {{3, "9"}, {4, "18"}},
                                      {{3, C::PLAYING}, {4, C::REGISTERED}});
             },
             {"game state tournamentStatus 9,18"}},
            {"reward points",
             [](int64_t n) {
                 return status(n).arg(N::COMP_POINTS_EARNED, {{1, "5"}});
             },
             {"game state setCompPoints 5,0,0"}},
            {"the player's rank",
             [](int64_t n) { return status(n).data(N::PLAYER_RANK, "4"); },
             {"game state tournamentRank 4"}},
            {"the jackpot",
             [](int64_t n) { return status(n).data(N::JACKPOT_BALANCE, "900"); },
             {"game state stateJackpotBalanceUpdate 900"}},
            {"the tournament is over",
             [](int64_t n) { return status(n).code(N::TOURNAMENT_FINISHED, C::TRUE); },
             {"game state endTournament"}},
            {"hand for hand",
             [](int64_t n) { return status(n).code(N::HAND_FOR_HAND_MODE, C::TRUE); },
             {"game state handForHandMode 1"}},
            {"hand for hand already off",
             [](int64_t n) { return status(n).code(N::HAND_FOR_HAND_MODE, C::FALSE); },
             {}},
            {"a break, and the next",
             [](int64_t n) { return status(n).data(N::BREAK_LENGTH, "5").data(N::NEXT_BREAK, "30"); },
             {"game state setOnBreak 5"}},
            {"the next break",
             [](int64_t n) { return status(n).data(N::NEXT_BREAK, "30"); },
             {"game state setNextBreak 30"}},
            {"rebuys allowed",
             [](int64_t n) {
                 return status(n).arg(N::REBUY_ALLOWED, {{2, "1000"}, {3, "10.00"}, {4, "1"}},
                                      {{1, C::TRUE}});
             },
             {"game state stateRebuyAllowed 1,1000,10.00,1"}},
            {"rebuys over",
             [](int64_t n) { return status(n).code(N::REBUY_ALLOWED, C::FALSE); },
             {"game state stateRebuyAllowed 0,,,"}},
            {"add-ons allowed",
             [](int64_t n) {
                 return status(n).arg(N::ADDON_ALLOWED, {{2, "1500"}, {3, "10.00"}}, {{1, C::TRUE}});
             },
             {"game state stateAddonAllowed 1,1500,10.00"}},
            {"add-ons over",
             [](int64_t n) { return status(n).code(N::ADDON_ALLOWED, C::FALSE); },
             {"game state stateAddonAllowed 0,,"}},
            {"the player will sit out after the hand",
             [](int64_t n) {
                 return Msg(MessageTypeEnum::RESPONSE, F::CHANGE_STATUS, n)
                     .success()
                     .code(N::STATUS, C::SITTINGOUT);
             },
             {"game state setSitOutAfterGame "}},
        });
}

// One message with many arguments: their commands come in the movie's order, not the message's.
TEST(PokerStatusTable, TheCommandsOfOneMessageComeInTheMoviesOrder) {
    SeatedTable table(&GameType::TEXAS_HOLDEM_MTT);
    const auto told = table.told(status(3)
                                     .code(N::REBUY_ALLOWED, C::FALSE)
                                     .data(N::BREAK_LENGTH, "5")
                                     .code(N::HAND_FOR_HAND_MODE, C::TRUE)
                                     .data(N::PLAYER_RANK, "4")
                                     .code(N::CHAT_ALLOWED, C::FALSE)
                                     .arg(N::PRIZE_POOL, {{1, "100.00"}})
                                     .code(N::BLINDS_OWING, C::FALSE));
    expectCommands(
        told, {"game state statePlayerOwesBlind 0", "game state stateUpdatePrizeList 100.00#",
               "game state setChatAllowed 0", "game state tournamentRank 4", "game state handForHandMode 1",
               "game state setOnBreak 5", "game state stateRebuyAllowed 0,,,"});
}

// What the table remembers between messages: counts shown once, the final table once, the waiting
// list's place kept, the player's seat given up when he is out.
TEST(PokerStatusTable, RepeatedStateIsToldOnlyWhenItChanges) {
    SeatedTable table(&GameType::TEXAS_HOLDEM_MTT);
    auto watchers = [&](const char* count) {
        return table.told(status(table.next++).arg(N::NUMBER_PLAYERS, {{1, count}}, {{1, C::WATCHING}}));
    };
    EXPECT_EQ(watchers("3"), std::vector<std::string>{"game state setNumWatchers 3"});
    EXPECT_TRUE(watchers("3").empty());
    EXPECT_EQ(watchers("4"), std::vector<std::string>{"game state setNumWatchers 4"});

    // Six seats for eighteen players: the last table is news, once.
    table.told(status(table.next++)
                   .arg(N::NUMBER_PLAYERS, {{3, "18"}, {4, "18"}}, {{3, C::PLAYING}, {4, C::REGISTERED}}));
    EXPECT_EQ(table.told(status(table.next++).code(N::LAST_TABLE, C::TRUE)),
              std::vector<std::string>{"system state lastTable"});
    EXPECT_TRUE(table.told(status(table.next++).code(N::LAST_TABLE, C::TRUE)).empty());

    auto place = [&](const char* at, const char* length) {
        return table.told(status(table.next++).arg(N::WAIT_LIST_POSITION, {{1, at}, {2, length}}));
    };
    EXPECT_EQ(place("3", "7"), std::vector<std::string>{"game state stateWaitlistAdd 3 7"});
    EXPECT_EQ(place("2", "6"), std::vector<std::string>{"game state stateWaitlistUpdate 2 6"});

    EXPECT_EQ(table.driver.panel->getPlayerSeat(), OWN);
    table.told(status(table.next++).arg(N::PLAYER_OUT_OF_GAME, {{1, OWN}}));
    EXPECT_EQ(table.driver.panel->getPlayerSeat(), std::nullopt);
}

TEST(PokerStatusTable, AFinalTableThatSeatsEveryoneIsNoNews) {
    SeatedTable table(&GameType::TEXAS_HOLDEM_MTT);
    table.told(status(3).arg(N::NUMBER_PLAYERS, {{3, "5"}, {4, "5"}}, {{3, C::PLAYING}, {4, C::REGISTERED}}));
    EXPECT_TRUE(table.told(status(4).code(N::LAST_TABLE, C::TRUE)).empty());
}

// The movie's actions become requests to the table's game server.
TEST(PokerMovieActions, EachActionSendsItsRequest) {
    struct ActionCase {
        const char* text;
        F function;
        std::function<void(const Message&)> check;
    };
    auto code1 = [](N name, C expected) {
        return [name, expected](const Message& m) {
            const Argument* a = XMLParser::getArgument(m, name);
            ASSERT_TRUE(a);
            EXPECT_EQ(a->getCode1(), expected);
        };
    };
    auto value = [](N name, std::optional<std::string> expected, int k = 1) {
        return [name, expected, k](const Message& m) {
            const Argument* a = XMLParser::getArgument(m, name);
            EXPECT_EQ(a ? a->getValue(k) : std::nullopt, expected);
        };
    };
    const ActionCase cases[] = {
        {"system action requestDraw Ah,Kd", F::DRAW,
         [&](const Message& m) {
             value(N::DRAW_CARDS, "2")(m);
             value(N::DRAW_CARDS, "Ah,Kd", 2)(m);
         }},
        {"system action refuseDraw", F::DRAW, value(N::DRAW_CARDS, "0")},
        {"system action requestTournamentRebuy", F::REBUY, code1(N::REBUY_CHIPS, C::TRUE)},
        {"system action refuseTournamentRebuy", F::REBUY, code1(N::REBUY_CHIPS, C::FALSE)},
        {"system action requestTournamentAddon", F::ADDON, code1(N::ADDON_CHIPS, C::TRUE)},
        {"system action refuseTournamentAddon", F::ADDON, code1(N::ADDON_CHIPS, C::FALSE)},
        {"system action requestSitOut", F::CHANGE_STATUS, code1(N::STATUS, C::SITTINGOUT)},
        {"system action requestReturn", F::CHANGE_STATUS, code1(N::STATUS, C::RETURNED)},
        {"system action requestFold Ah,Kd", F::FOLD, value(N::PLAYER_CARDS, "Ah,Kd")},
        {"system action requestFold", F::FOLD, value(N::PLAYER_CARDS, std::nullopt)},
        {"system action requestRebuy 20", F::DEPOSIT, value(N::AMOUNT, "20.00")},
        {"system action requestRebuy 12.345", F::DEPOSIT, value(N::AMOUNT, "12.34")},
        {"system action requestShow Ah", F::SHOW_CARDS, value(N::PLAYER_CARDS, "Ah")},
        {"system action requestRabbit", F::RABBIT_HUNT, [](const Message&) {}},
        {"system action requestJoin 3,50", F::JOIN_GAME,
         [&](const Message& m) {
             value(N::SEAT, "3")(m);
             value(N::BUY_IN, "50.00")(m);
         }},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.text);
        PanelDriver table(nullptr, &GameType::FIVE_CARD_DRAW_MTT);
        table.start(1);
        const size_t before = table.hub.routed.size();
        table.onWorker([&](PokerFlashPanel& p) { p.handleSocketCommand("action", c.text); });
        ASSERT_EQ(table.hub.routed.size(), before + 1);
        const Message& sent = *table.hub.routed.back();
        EXPECT_EQ(sent.getFunctionName(), c.function);
        EXPECT_EQ(sent.getInstanceId(), 5001);
        c.check(sent);
    }
}

// A seat that is no number cannot be reserved: the movie's seat is freed again at once.
TEST(PokerMovieActions, AReservationOfASeatThatIsNoNumberIsUndone) {
    PanelDriver table(nullptr, &GameType::TEXAS_HOLDEM);
    table.start(1);
    table.take();
    table.onWorker(
        [](PokerFlashPanel& p) { p.handleSocketCommand("action", "system action requestReserve x"); });
    EXPECT_EQ(table.take(), std::vector<std::string>{"game state stateGameSeatUnreserved x"});
}

}  // namespace
