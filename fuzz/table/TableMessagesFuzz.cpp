// A poker table fed whatever a server or its movie might send: messages of the table's known
// functions and types, numbered in any order, with arbitrary arguments of the names the table
// reads, and arbitrary movie texts, all through the panel's own worker.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <future>
#include <string>
#include <vector>

#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "support/QuietFlashHub.h"

using namespace gaming::client;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

namespace {

using QuietHub = QuietFlashHub;

// Picked by the first byte of a message modulo the 18 entries, while that same byte modulo 8 and
// modulo 5 also steers the loop below. Adding or moving an entry therefore changes what an
// existing corpus input means.
constexpr F FUNCTIONS[] = {F::GAME_STATUS,       F::START_GAME,
                           F::JOIN_GAME,         F::UPDATE_PLAYER,
                           F::LEAVE_GAME,        F::CHAT,
                           F::RESERVE,           F::UNRESERVE,
                           F::DEPOSIT,           F::CONNECTION_CHECK,
                           F::TRANSFER,          F::BUY_IN_UPDATE,
                           F::ADD_TO_WAITLIST,   F::REMOVE_FROM_WAITLIST,
                           F::SEAT_RESERVED,     F::MOVE_GAME_NOTIFY,
                           F::MOVE_GAME_SUCCESS, F::CHANGE_STATUS};
// Chosen by a whole byte modulo the list's length, so one message may carry the same name twice,
// or names that do not belong to its function.
constexpr N NAMES[] = {N::EVENT,
                       N::GAME_NAME,
                       N::MAX_PLAYERS,
                       N::GAME_LIMIT_TYPE,
                       N::CURRENT_STATE,
                       N::CURRENT_PLAYER,
                       N::ACTIONS,
                       N::PLAYER_CARDS,
                       N::COMMUNITY_CARDS,
                       N::WINNER,
                       N::ALL_BLINDS,
                       N::PLAYER_BALANCE,
                       N::PLAYER_DETAILS,
                       N::NUMBER_PLAYERS,
                       N::GAME_ID,
                       N::LEVEL,
                       N::ELIMINATED_PLAYER,
                       N::ALL_IN_SHOWDOWN,
                       N::RESULT,
                       N::SEAT_RESERVED,
                       N::MAIN_POT,
                       N::SIDE_POT,
                       N::CURRENT_POT,
                       N::CURRENT_BET,
                       N::CHAT_TEXT,
                       N::WAIT_LIST_POSITION,
                       N::LAST_TABLE,
                       N::TOURNAMENT_ID,
                       N::SEAT,
                       N::MULTI_GAME_TYPE};
constexpr MessageTypeEnum TYPES[] = {MessageTypeEnum::RESPONSE, MessageTypeEnum::NOTIFY,
                                     MessageTypeEnum::REQUEST};

// Hands out the input front to back and never reads past its end. The pointer is borrowed, so a
// Reader must not outlive the data it was given.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    // An exhausted input yields 0, so a message cut short is completed from zeros and the loops
    // below still end.
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // The length byte gives 0 to 23 characters: 30 asks for 30 % 24 = 6. Fewer come back when the
    // input ends first.
    std::string text() {
        const size_t n = byte() % 24;
        std::string out;
        for (size_t i = 0; i < n && at < size; ++i) out.push_back(static_cast<char>(data[at++]));
        return out;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One hub serves every input while the panel is new each time; the panel is handed its bare
    // address, so the hub has to live longer.
    static QuietHub hub;
    auto panel = std::make_shared<PokerFlashPanel>(&hub, nullptr, nullptr, 5001, 7, &GameType::TEXAS_HOLDEM,
                                                   std::nullopt, std::string("0"), true, -1, -1);
    panel->setHeldTimeoutForTesting(1);
    Reader in{data, size};
    bool started = false;
    while (in.more()) {
        const uint8_t kind = in.byte();
        // One kind in eight is a movie text: 7 or 15, for example. Kind 10 gives 10 % 8 = 2, so it
        // builds a message with FUNCTIONS[10], TRANSFER, and being a multiple of 5 it may also
        // start the movie.
        if (kind % 8 == 7) {
            panel->onSocketCommand("update", in.text());
            continue;
        }
        auto m = Message::create(TYPES[in.byte() % std::size(TYPES)], ServiceEnum::CLIENT,
                                 FUNCTIONS[kind % std::size(FUNCTIONS)]);
        m->setInstanceId(5001);
        // An odd byte gives the 7 the panel was built with, an even one a server number that
        // differs from it.
        m->setServerId(in.byte() % 2 ? 7 : 8);
        // The signed cast lets numbers go backwards and below zero: byte 200 becomes -56.
        m->setRequestTime(static_cast<int8_t>(in.byte()));
        const int arguments = in.byte() % 6;
        for (int a = 0; a < arguments; ++a) {
            Argument argument(NAMES[in.byte() % std::size(NAMES)]);
            const int pairs = 1 + in.byte() % 7;
            for (int k = 1; k <= pairs; ++k) {
                argument.setCode(k, memberAt<C>(in.byte() % memberCount<C>()));
                // Half of the byte values leave the code without a value, so codes that stand
                // alone are tried too.
                if (in.byte() % 2) argument.setValue(k, in.text());
            }
            m->getFunction()->getArgument().push_back(argument);
        }
        // The movie starts at most once per input, at the first message whose kind divides by 5.
        // Messages before it reach a panel whose movie has not started, and some inputs never
        // start it.
        if (!started && kind % 5 == 0) {
            started = true;
            panel->execute(ClientRunnable::make("start", [panel, m] { panel->onMovieStarted(m); }));
        } else {
            panel->processMessage(m);
        }
    }
    // Shared with the task, so the promise still exists if the wait below gives up before the task
    // runs.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    // Waits only if the panel accepted the task; a refused one would never set the promise. The
    // ten seconds bound the wait.
    if (panel->execute(ClientRunnable::make("end", [done] { done->set_value(); })))
        finished.wait_for(std::chrono::seconds(10));
    panel->shutdown();
    return 0;
}
