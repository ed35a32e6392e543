#pragma once
// Server messages for a poker table, built argument by argument, and a table panel driven message
// by message through its worker with a recording movie hub.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "support/PanelWorker.h"

namespace pokertest {

using namespace gaming::client;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

class Msg {
public:
    Msg(MessageTypeEnum type, F function, int64_t number)
        : m(Message::create(type, ServiceEnum::CLIENT, function)) {
        m->setInstanceId(5001);
        m->setServerId(7);
        m->setRequestTime(number);
    }
    Msg& data(N name, std::string value) {
        m->getFunction()->getArgument().push_back(Argument::data(name, std::move(value)));
        return *this;
    }
    Msg& code(N name, C c) {
        Argument a(name);
        a.setCode1(c);
        m->getFunction()->getArgument().push_back(a);
        return *this;
    }
    // An argument whose values k are given (each beside a DATA code) and whose codes k are given.
    Msg& arg(N name, std::initializer_list<std::pair<int, std::string>> values,
             std::initializer_list<std::pair<int, C>> codes = {}) {
        Argument a(name);
        for (const auto& [k, v] : values) {
            a.setCode(k, C::DATA);
            a.setValue(k, v);
        }
        for (const auto& [k, c] : codes) a.setCode(k, c);
        m->getFunction()->getArgument().push_back(a);
        return *this;
    }
    Msg& event(C kind, std::initializer_list<std::pair<int, std::string>> values,
               std::initializer_list<std::pair<int, C>> codes = {}) {
        arg(N::EVENT, values, codes);
        m->getFunction()->getArgument().back().setCode1(kind);
        return *this;
    }
    Msg& success() { return code(N::RESULT, C::SUCCESS); }
    // The table's settings, as the answers to joins and snapshots carry them.
    Msg& table() { return data(N::GAME_NAME, "T1").data(N::GAME_LIMIT_TYPE, "N").data(N::MAX_PLAYERS, "6"); }
    operator std::shared_ptr<Message>() const { return m; }

private:
    std::shared_ptr<Message> m;
};

// A table panel of `client` (none: a table without a client) and the movie commands it queues.
class PanelDriver {
public:
    PanelDriver(GameClient* client, const GameType* type, int64_t id = 5001)
        : panel(std::make_shared<PokerFlashPanel>(&hub, client, nullptr, id, 7, type, std::nullopt,
                                                  std::string("0"), true, -1, -1)) {
        hub.add(panel);
    }
    ~PanelDriver() { panel->shutdown(); }

    // Runs a step on the panel's worker and waits for it, so that what it posted has run too.
    void onWorker(std::function<void(PokerFlashPanel&)> fn = {}) {
        ASSERT_TRUE(testsupport::runOnWorker<PokerFlashPanel>(*panel, fn));
    }
    void settle() {
        for (int i = 0; i < 5; ++i) onWorker();
    }
    void send(const std::shared_ptr<Message>& m) {
        panel->processMessage(m);
        settle();
    }
    // The table started from `opening` (numbered `first`); as the client does: the answer
    // arrives before the movie, starts it, and is applied again once the movie is linked.
    void start(const std::shared_ptr<Message>& opening) {
        send(opening);
        onWorker([opening](PokerFlashPanel& p) { p.onMovieStarted(opening); });
        settle();
    }
    // Watching, from the watch answer numbered `first`.
    void start(int64_t first) {
        start(Msg(MessageTypeEnum::RESPONSE, F::JOIN_GAME, first)
                  .success()
                  .event(C::JOIN_GAME, {{2, "-1"}})
                  .table());
    }
    // The movie commands queued so far, then forgotten.
    std::vector<std::string> take() {
        auto all = panel->getPendingMessages();
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        return fresh;
    }
    // Of the commands queued since the last take, those that start with one of the heads.
    std::vector<std::string> take(std::initializer_list<std::string> heads) {
        std::vector<std::string> out;
        for (const auto& t : take())
            for (const auto& h : heads)
                if (t.rfind(h, 0) == 0) {
                    out.push_back(t);
                    break;
                }
        return out;
    }
    int requests(F function) const {
        int n = 0;
        for (const auto& m : hub.routed)
            if (m->getFunctionName() == function) ++n;
        return n;
    }

    movietest::TestHub hub;
    std::shared_ptr<PokerFlashPanel> panel;

private:
    size_t seen = 0;
};

}  // namespace pokertest
