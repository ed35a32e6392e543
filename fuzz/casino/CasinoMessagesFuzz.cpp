// A casino game server's message as the router might deliver it, handled by each casino table's
// real panel (video poker, roulette, Caribbean stud, blackjack) once its movie runs. Whatever the
// server sends, every text sent to the movie keeps its command's fields and its lists' entries,
// and carries no control character, no stray "%" and no command of its own.
#include <QApplication>
#include <QCoreApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "RouterMessageInput.h"
#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/blackjack/BlackjackFlashPanel.h"
#include "gaming/client/game/casino/CaribbeanStudFlashPanel.h"
#include "gaming/client/game/casino/CasinoTestSupport.h"
#include "gaming/client/game/casino/RouletteFlashPanel.h"
#include "gaming/client/game/casino/VideoPokerFlashPanel.h"
#include "gaming/client/messaging/Message.h"
#include "support/MovieTextShape.h"

using namespace gaming::client;
namespace shape = movieshape;

namespace {

using N = ArgumentNameEnum;
using F = FunctionNameEnum;

// A panel whose movie is taken as started, without a window: the texts it queues stay in its
// queue, where they are read.
template <class Panel>
struct Started : Panel {
    using Panel::Panel;
    void begin(const std::shared_ptr<Message>& first) { this->startAfterMovieLoaded(first); }
};

struct World {
    movietest::TestHub hub;
    std::shared_ptr<casinotest::RecordingCasinoHub> casino =
        std::make_shared<casinotest::RecordingCasinoHub>();
};

World& world() {
    static World* w = [] {
        static int argc = 1;
        static char name[] = "casino_messages_fuzz";
        static char* argv[] = {name, nullptr};
        // The hub's helpers reach the application as the widgets' one, off screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication app(argc, argv);
        return new World;
    }();
    return *w;
}

// The first argument of the name, or none.
const Argument* first(const Message& m, N name) {
    if (const Function* f = m.getFunction())
        for (const Argument& a : f->getArgument())
            if (a.getName() == name) return &a;
    return nullptr;
}

// The arguments of the name that carry a first value.
int withValue(const Message& m, N name) {
    int n = 0;
    if (const Function* f = m.getFunction())
        for (const Argument& a : f->getArgument()) n += a.getName() == name && a.getValue1();
    return n;
}

bool given(const Message& m, N name) {
    const Argument* a = first(m, name);
    return a && a->getValue1();
}

void check(shape::Game game, const std::vector<std::string>& texts, const shape::Expected& e) {
    for (const auto& text : texts) {
        const std::string fault = shape::fault(game, text, e);
        if (!fault.empty()) {
            std::fprintf(stderr, "%s\n", fault.c_str());
            std::abort();
        }
    }
}

template <class Panel, class... Extra>
void drive(shape::Game game, const GameType& type, const std::shared_ptr<Message>& message,
           const shape::Expected& e, Extra... extra) {
    World& w = world();
    auto panel = std::make_shared<Started<Panel>>(&w.hub, w.casino, extra..., nullptr, 5, 3, &type, -1, -1);
    panel->begin(casinotest::success(F::JOIN_GAME,
                                     {casinotest::codeArg(N::CURRENT_STATE, ArgumentCodeEnum::WATCHING)}));
    const size_t before = panel->getPendingMessages().size();
    panel->handleServerMessage(message);
    const auto all = panel->getPendingMessages();
    check(game, {all.begin() + static_cast<long>(std::min(before, all.size())), all.end()}, e);
    panel->dispose();
    QCoreApplication::processEvents();
    w.hub.routed.clear();
    w.hub.clear();
    w.casino->clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::shared_ptr<Message> message = fuzzinput::routerMessage(data, size);
    if (!message || !message->getFunction()) return 0;
    const Message& m = *message;

    shape::Expected poker;
    // Each REDEALT_HAND of the message is one entry; a fresh panel holds no others.
    poker.redealtHands = 0;
    for (const Argument& a : m.getFunction()->getArgument())
        poker.redealtHands += a.getName() == N::REDEALT_HAND;
    drive<VideoPokerFlashPanel>(shape::Game::VIDEO_POKER, GameType::JACKS_OR_BETTER, message, poker);

    shape::Expected roulette;
    roulette.winningBets = withValue(m, N::WINNING_BET);
    roulette.losingBets = withValue(m, N::LOSING_BET);
    drive<RouletteFlashPanel>(shape::Game::ROULETTE, GameType::ROULETTE, message, roulette);

    drive<CaribbeanStudFlashPanel>(shape::Game::CARIBBEAN_STUD, GameType::CARIBBEAN_STUD, message, {});

    shape::Expected blackjack;
    blackjack.blackjackConstraints = 2 + given(m, N::MINBET) + given(m, N::MAXBET) +
                                     given(m, N::MIN_CHIP_VALUE) + given(m, N::GAME_PAYTABLE);
    blackjack.blackjackJackpot = given(m, N::JACKPOT_BET) + given(m, N::JACKPOT_PAYTABLE);
    blackjack.blackjackRules = given(m, N::GAME_PAYTABLE);
    blackjack.blackjackJackpotRules = given(m, N::JACKPOT_PAYTABLE);
    drive<BlackjackFlashPanel>(shape::Game::BLACKJACK, GameType::BLACKJACK, message, blackjack,
                               std::shared_ptr<BlackjackPlayerStore>());
    return 0;
}
