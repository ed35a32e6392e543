// The poker table's costs: one status message turned into movie commands, messages routed to
// their table, and one hand appended to its history file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/handhistory/PokerGameHistory.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/window/WindowMgr.h"
#include "support/QuietFlashHub.h"

using namespace gaming::client;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

namespace {

using QuietHub = QuietFlashHub;

// One hub serves each table built here. Panels take its address, so it sits at file scope and
// stays valid for as long as a benchmark uses its panel.
QuietHub hub;

// The kind goes in through setCode1; each item then marks its own position as DATA and stores its
// text there. An empty list leaves the kind alone, as raise() does for CURRENT_STATE.
Argument values(N name, C kind, std::initializer_list<std::pair<int, std::string>> items) {
    Argument a(name);
    a.setCode1(kind);
    for (const auto& [k, v] : items) {
        a.setCode(k, C::DATA);
        a.setValue(k, v);
    }
    return a;
}

// Feeds the new panel a successful JOIN_GAME response through onMovieStarted, in place of a
// server's answer, so callers get a table that has had its opening message. The caller has to shut
// the panel down.
std::shared_ptr<PokerFlashPanel> startedTable() {
    auto panel = std::make_shared<PokerFlashPanel>(&hub, nullptr, nullptr, 5001, 7, &GameType::TEXAS_HOLDEM,
                                                   std::nullopt, std::string("0"), true, -1, -1);
    auto opening = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, F::JOIN_GAME);
    opening->setRequestTime(1);
    auto& args = opening->getFunction()->getArgument();
    Argument result(N::RESULT);
    result.setCode1(C::SUCCESS);
    args.push_back(result);
    args.push_back(values(N::EVENT, C::JOIN_GAME, {{2, "-1"}}));
    args.push_back(Argument::data(N::GAME_NAME, "Bench"));
    args.push_back(Argument::data(N::GAME_LIMIT_TYPE, "N"));
    args.push_back(Argument::data(N::MAX_PLAYERS, "6"));
    panel->onMovieStarted(opening);
    return panel;
}

// A betting message of the middle of a hand: a raise, the pots, the next player and his actions.
std::shared_ptr<Message> raise() {
    auto m = Message::create(MessageTypeEnum::NOTIFY, ServiceEnum::CLIENT, F::GAME_STATUS);
    auto& args = m->getFunction()->getArgument();
    // The amounts agree across the message: 4.00 is in the event, the call and the current bet,
    // and 7.50 in both pot arguments. Keep them in step when changing one.
    args.push_back(values(N::EVENT, C::RAISE, {{1, "4.00"}, {2, "5"}, {3, "76.00"}, {4, "4.00"}, {5, "x"}}));
    args.push_back(Argument::data(N::MAIN_POT, "7.50"));
    args.push_back(values(N::CURRENT_STATE, C::PREFLOP, {}));
    args.push_back(values(N::CURRENT_PLAYER, C::DATA, {{1, "1"}, {2, "15"}}));
    args.push_back(values(N::ACTIONS, C::CALL, {{2, "4.00"}, {3, "8.00"}, {4, "99.00"}}));
    args.push_back(values(N::CURRENT_BET, C::DATA, {{1, "4.00"}}));
    args.push_back(values(N::CURRENT_POT, C::DATA, {{1, "7.50"}, {2, "7.50"}}));
    return m;
}

void statusMessageToMovieCommands(benchmark::State& state) {
    auto panel = startedTable();
    auto message = raise();
    // The same message is applied again and again to one panel, so after the first pass the table
    // already holds these values. Building the panel and the message stays outside the timed loop.
    for (auto _ : state) panel->processStatus(message);
    panel->shutdown();
}
// The median of the repetitions is the figure to hold against its 20 µs.
BENCHMARK(statusMessageToMovieCommands)->Repetitions(5);

void routingToTheTable(benchmark::State& state) {
    WindowMgr::init(nullptr, 768, 1024, 1, 0);
    auto panel = startedTable();
    // The panel is registered under 5001, the instance id the chat message carries below; the two
    // must match for the message to have a table to go to.
    WindowMgr::getInstance()->addUnassignedFlashPanel(5001, panel, 1, 0);
    GameProcessor processor(nullptr);
    auto m = Message::create(MessageTypeEnum::NOTIFY, ServiceEnum::CLIENT, F::CHAT);
    m->setInstanceId(5001);
    m->setRequestTime(0);
    for (auto _ : state) processor.routeGameMessage(m);
    state.SetItemsProcessed(state.iterations());
    panel->shutdown();
    // The library may call this function several times while it settles the iteration count, and
    // each call registers a new panel under 5001, so the old entry has to go.
    WindowMgr::getInstance()->removeUnassignedFlashPanel(5001);
}
BENCHMARK(routingToTheTable);

void appendingOneHand(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "poker-table-bench";
    // Clears what an interrupted run may have left, so that each call starts with no history
    // files.
    std::filesystem::remove_all(dir);
    auto writer = std::make_shared<PlayerHistoryMgr>(nullptr, dir);
    writer->setSessionDetails(1, DateUtils::Date(std::chrono::milliseconds(1765713600000)),
                              std::string("me"));
    PlayerHistoryMgr::setInstance(writer);
    int id = 0;
    for (auto _ : state) {
        // Only processHistory is timed; building the hand is not. The id counts up, so hands
        // within one call are numbered 1, 2, 3 and never repeat.
        state.PauseTiming();
        auto hand =
            std::make_shared<PokerGameHistory>(std::string("5001"), std::to_string(++id), std::string("T"),
                                               &GameType::TEXAS_HOLDEM, false, std::string("$1/$2"));
        GameHistory::Players players;
        for (const char* seat : {"1", "3", "5"})
            players[seat] =
                std::make_shared<PokerPlayerHistory>(std::string(seat), std::string("p"), std::string("9"));
        hand->setPlayers(players);
        hand->setCurrentRound("BLINDS");
        hand->smallBlind(std::string("5"), std::string("0.50"));
        hand->bigBlind(std::string("1"), std::string("1.00"));
        hand->setCurrentRound("PREFLOP");
        hand->call(std::string("3"), std::string("1.00"));
        // The winner's 2.50 is the sum of what went in: 0.50 small blind, 1.00 big blind and 1.00
        // call.
        hand->addWinner(std::string("3"), std::string("2.50"), std::string("1"), std::string("n"),
                        std::nullopt, false);
        state.ResumeTiming();
        writer->processHistory(hand);
    }
    // The shared instance is cleared and the local reference dropped before the directory is
    // deleted, so the writer is not left in use over a folder that has gone.
    PlayerHistoryMgr::setInstance(nullptr);
    writer.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(appendingOneHand);

}  // namespace
