// Paths of the table that a ring-game hand never takes: a seat offer handed back late, seats freed
// while still reserved, hands cancelled by a player sitting out, tournament names and transfers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "PokerPanelSupport.h"
#include "gaming/client/hub/HubTestClient.h"
#include "support/LoopbackHttpServer.h"

namespace {

using namespace pokertest;

class PokerTableFaults : public ::testing::Test {
protected:
    PanelDriver table{nullptr, &GameType::TEXAS_HOLDEM};
};

TEST_F(PokerTableFaults, ASeatOfferHandedBackByTheReservationManagerKeepsTheSequence) {
    table.start(1);
    for (int64_t n = 2; n <= 5; ++n)
        table.send(
            Msg(MessageTypeEnum::NOTIFY, F::CHAT, n).data(N::NICK_NAME, "Ann").data(N::CHAT_TEXT, "x"));
    ASSERT_EQ(table.panel->getLastMessageResponseId(), 5);
    // The offer numbered 3 comes back from the manager once the player has answered it.
    std::shared_ptr<Message> offer = Msg(MessageTypeEnum::NOTIFY, F::SEAT_RESERVED, 3)
                                         .data(N::SEAT, "4")
                                         .code(N::FROM_SEAT_RESERVATION_MGR, C::TRUE);
    table.send(offer);
    EXPECT_EQ(table.panel->getLastMessageResponseId(), 5);
    table.take();
    table.send(Msg(MessageTypeEnum::NOTIFY, F::CHAT, 6).data(N::NICK_NAME, "Ann").data(N::CHAT_TEXT, "next"));
    EXPECT_EQ(table.take({"game state stateChat"}),
              std::vector<std::string>{"game state stateChat Ann,%next%"});
    EXPECT_EQ(table.panel->getHeldMessageCount(), 0u);
    EXPECT_FALSE(table.panel->isWaitingForUpdatePlayer());
}

TEST_F(PokerTableFaults, ASeatFreedButStillListedAsReservedStaysReserved) {
    table.start(1);
    table.take();
    table.send(Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, 2)
                   .event(C::UNRESERVE, {{2, "4"}})
                   .arg(N::SEAT_RESERVED, {{1, "4"}, {2, "Bob"}})
                   .arg(N::SEAT_RESERVED, {{1, "5"}, {2, "Cy"}}));
    EXPECT_EQ(table.take({"game state stateGameSeat"}),
              std::vector<std::string>{"game state stateGameSeatReserved 5"});
    // Not listed: the seat is free.
    table.send(Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, 3).event(C::UNRESERVE, {{2, "4"}}));
    EXPECT_EQ(table.take({"game state stateGameSeat"}),
              std::vector<std::string>{"game state stateGameSeatUnreserved 4"});
}

// A hand cancelled by a player sitting out ends the turn with it: the next hand's first turn is
// shown even when it falls to the same seat in the same state.
TEST_F(PokerTableFaults, AHandCancelledByASittingOutPlayerForgetsThePlayerToAct) {
    table.start(1);
    auto turn = [](int64_t n) {
        return Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, n)
            .code(N::CURRENT_STATE, C::PREFLOP)
            .arg(N::CURRENT_PLAYER, {{1, "2"}, {2, "15"}});
    };
    table.send(turn(2));
    ASSERT_EQ(table.take({"game state stateGameCurrentPlayer"}).size(), 1u);
    table.send(Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, 3)
                   .event(C::SITTINGOUT, {{2, "4"}}, {{3, C::GAME_CANCELLED}}));
    const auto cancelled = table.take({"game state stateGameCancelled", "game state stateEndOfGame"});
    EXPECT_EQ(cancelled.size(), 2u);
    table.send(turn(4));
    EXPECT_EQ(table.take({"game state stateGameCurrentPlayer"}).size(), 1u);
}

TEST_F(PokerTableFaults, AMixedTablesGameChangeInTheStatusQueuesNoSecondGameCommand) {
    PanelDriver mixed(nullptr, &GameType::HORSE);
    mixed.start(1);
    mixed.take();
    mixed.send(Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, 2).data(N::MULTI_GAME_TYPE, "6"));
    EXPECT_TRUE(mixed.take({"game state setGameType"}).empty());
    EXPECT_NE(mixed.panel->getName().find("(" + std::string(GameType::RAZZ.getGameListName()) + ")"),
              std::string::npos)
        << mixed.panel->getName();
    // The server's own game-change notice does tell the movie.
    mixed.send(Msg(MessageTypeEnum::NOTIFY, F::GAME_TYPE_CHANGE, 3).data(N::MULTI_GAME_TYPE, "1"));
    EXPECT_EQ(mixed.take({"game state setGameType"}).size(), 1u);
}

TEST(PokerTableNames, ATournamentTablesNameIsTheTournamentsADashAndTheTables) {
    struct Case {
        const char* what;
        const GameType* type;
        std::function<Msg(Msg)> args;
        std::string name;
    };
    const Case cases[] = {
        {"tournament", &GameType::TEXAS_HOLDEM_MTT,
         [](Msg m) { return m.data(N::GAME_NAME, "T1").data(N::TOURNAMENT_NAME, "Cup"); }, "Cup - T1"},
        {"ring", &GameType::TEXAS_HOLDEM, [](Msg m) { return m.data(N::GAME_NAME, "T1"); }, "T1"},
        {"ring without a name", &GameType::TEXAS_HOLDEM, [](Msg m) { return m.code(N::GAME_NAME, C::DATA); },
         "null"},
        {"tournament without a table name", &GameType::TEXAS_HOLDEM_MTT,
         [](Msg m) { return m.code(N::GAME_NAME, C::DATA).data(N::TOURNAMENT_NAME, "Cup"); }, "Cup - null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelDriver table(nullptr, c.type);
        // Before the start only the name is taken.
        table.send(c.args(Msg(MessageTypeEnum::RESPONSE, F::JOIN_GAME, 1).success()));
        EXPECT_EQ(table.panel->getGameName(), c.name);
        EXPECT_EQ(table.panel->getName(), c.name);
    }
}

// A table of a client with a nickname and notes on other players.
class PokerTableOfAClient : public ::testing::Test {
protected:
    void SetUp() override {
        client = std::make_unique<hubtest::TestHub>(dir.path);
        client->setNickName(std::string("me"));
        client->savePlayerNotes("Ann", std::nullopt, std::string("raises 100%"), std::nullopt);
    }
    hubtest::TempDir dir{"poker_faults"};
    std::unique_ptr<hubtest::TestHub> client;
};

TEST_F(PokerTableOfAClient, APlayerTransferredInBringsHisNotesAndTheOwnArrivalNothing) {
    PanelDriver table(client.get(), &GameType::TEXAS_HOLDEM_MTT);
    table.start(1);
    table.take();
    table.send(Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, 2)
                   .event(C::TRANSFER_IN, {{2, "4"}, {3, "Ann"}, {4, "1500"}}));
    const auto told = table.take({"game state statePlayerSits", "game state setPlayerNotes"});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].rfind("game state statePlayerSits", 0), 0u);
    EXPECT_NE(told[1].find("Ann"), std::string::npos) << told[1];
    // The notes' "%" parts nothing in this text of blank-parted words: the movie gives back what
    // it was told.
    EXPECT_EQ(told[1], "game state setPlayerNotes Ann raises 100%");
    table.send(Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, 3)
                   .event(C::TRANSFER_IN, {{2, "5"}, {3, "me"}, {4, "1500"}}));
    EXPECT_TRUE(table.take({"game state statePlayerSits", "game state setPlayerNotes"}).empty());
}

// The final table's picture, fetched for later at the start, is still on its way when the final
// table is announced: the movie gets the picture's path once it is here.
TEST_F(PokerTableOfAClient, AFinalTableAnnouncedWhileItsPictureIsFetchedGetsThePicture) {
    const std::string picture = "final-table picture";
    const std::string digest =
        QCryptographicHash::hash(QByteArray::fromStdString(picture), QCryptographicHash::Md5)
            .toHex()
            .toStdString();
    // The file server holds its answer until the test lets it go.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> asked;
    std::atomic<bool> askedOnce{false};
    testsupport::LoopbackHttpServer files([&](const testsupport::HttpRequest&) {
        if (!askedOnce.exchange(true)) asked.set_value();
        released.wait();
        return testsupport::HttpAnswer{200, picture};
    });
    struct Release {
        std::promise<void>& p;
        bool done = false;
        void operator()() {
            if (!done) p.set_value();
            done = true;
        }
        ~Release() { (*this)(); }
    } letGo{release};
    client->setFileServerURL(files.url("/files"));

    // The copy is written under the working folder's "extension".
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(dir.path / "extension");
    std::filesystem::current_path(dir.path);
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{before};

    PanelDriver table(client.get(), &GameType::TEXAS_HOLDEM_MTT);
    table.start(Msg(MessageTypeEnum::RESPONSE, F::JOIN_GAME, 1)
                    .success()
                    .event(C::JOIN_GAME, {{2, "-1"}})
                    .table()
                    .arg(N::CUSTOM_BG, {{3, "final.jpg"}, {4, digest}}));
    ASSERT_EQ(asked.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    table.take();

    // Six seats for eighteen players: a real final table, announced mid-fetch.
    table.send(Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, 2)
                   .arg(N::NUMBER_PLAYERS, {{3, "18"}, {4, "18"}}, {{3, C::PLAYING}, {4, C::REGISTERED}}));
    table.send(Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, 3).code(N::LAST_TABLE, C::TRUE));
    EXPECT_EQ(table.take({"system state lastTable"}), std::vector<std::string>{"system state lastTable"});

    letGo();
    const std::string withPicture =
        PokerSetupMessages::getLastTableMsg((dir.path / "extension" / "final.jpg").string());
    std::vector<std::string> told;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (told.empty() && std::chrono::steady_clock::now() < end) {
        told = table.take({"system state lastTable"});
        if (told.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(told, std::vector<std::string>{withPicture});
}

// Closing a table asks first only while the player holds something there that leaving gives up: a
// seat (at a tournament's table, his place in it), or a seat the site holds for him, from the
// waiting list or asked for; a watcher, also of a tournament's table, holds nothing.
TEST_F(PokerTableOfAClient, LeavingGivesSomethingUpOnlyWhileThePlayerHoldsASeatOrASeatHeldForHim) {
    using Step = std::pair<std::function<std::shared_ptr<Message>(int64_t)>, bool>;
    auto status = [](int64_t n) { return Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, n); };
    const Step seated{[](int64_t n) {
                          return Msg(MessageTypeEnum::RESPONSE, F::JOIN_GAME, n)
                              .success()
                              .event(C::JOIN_GAME, {{2, "6"}, {3, "me"}, {4, "100.00"}})
                              .table();
                      },
                      true};
    const Step freed{[&](int64_t n) { return status(n).event(C::UNRESERVE, {{2, "4"}}); }, false};
    // The watch answer of a table where seat 4 is held for `nick`.
    const auto heldAtJoin = [](std::string nick, bool holds) {
        return Step{[nick](int64_t n) {
                        return Msg(MessageTypeEnum::RESPONSE, F::JOIN_GAME, n)
                            .success()
                            .event(C::JOIN_GAME, {{2, "-1"}})
                            .arg(N::SEAT_RESERVED, {{1, "4"}, {2, nick}})
                            .table();
                    },
                    holds};
    };
    struct Case {
        const char* what;
        const GameType* type;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"watching a ring game", &GameType::TEXAS_HOLDEM, {}},
        {"watching a tournament's table", &GameType::TEXAS_HOLDEM_MTT, {}},
        {"a seat offered from the waiting list, then freed",
         &GameType::TEXAS_HOLDEM,
         {{[](int64_t n) { return Msg(MessageTypeEnum::NOTIFY, F::SEAT_RESERVED, n).data(N::SEAT, "4"); },
           true},
          freed}},
        {"the offer handed back by the reservation manager",
         &GameType::TEXAS_HOLDEM,
         {{[](int64_t n) {
               return Msg(MessageTypeEnum::NOTIFY, F::SEAT_RESERVED, n)
                   .data(N::SEAT, "4")
                   .code(N::FROM_SEAT_RESERVATION_MGR, C::TRUE);
           },
           true}}},
        {"a table opened for the seat held, then seated",
         &GameType::TEXAS_HOLDEM,
         {heldAtJoin("me", true), seated}},
        {"a seat held for another player", &GameType::TEXAS_HOLDEM, {heldAtJoin("Ann", false)}},
        {"the seat the player asked for, while he buys in",
         &GameType::TEXAS_HOLDEM,
         {{[](int64_t n) {
               return Msg(MessageTypeEnum::RESPONSE, F::RESERVE, n).success().event(C::RESERVE, {{2, "4"}});
           },
           true},
          freed}},
        {"a place in the tournament, until he is out",
         &GameType::TEXAS_HOLDEM_MTT,
         {seated,
          {[&](int64_t n) {
               return status(n).arg(N::PLAYER_OUT_OF_GAME, {{1, "6"}});
           },
           false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelDriver table(client.get(), c.type);
        table.start(1);
        EXPECT_FALSE(table.panel->isPlayerInGame());
        int64_t n = 2;
        for (const auto& [message, holds] : c.steps) {
            table.send(message(n++));
            EXPECT_EQ(table.panel->isPlayerInGame(), holds) << "after message " << n - 1;
        }
    }
}

}  // namespace
