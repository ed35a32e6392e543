#include "SandboxRefusals.h"

#include <map>
#include <mutex>

#include "SandboxMessages.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

using namespace gaming::client;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

struct SandboxRefusals::State {
    std::mutex lock;
    std::map<int64_t, int64_t> sequence;
};

namespace {

// The answer to a request, numbered in the table's own sequence.
GameServerMessage answer(const Message& request, int64_t sequence) {
    GameServerMessage a(MessageTypeEnum::RESPONSE, *request.getFunctionName(), request.getInstanceId(),
                        SandboxRefusals::SERVER_ID, request.getId());
    a.numbered(sequence);
    return a;
}

const char* nameOf(int64_t table) {
    if (table == SandboxRefusals::BROKE_TABLE_ID) return SandboxRefusals::BROKE_TABLE_NAME;
    if (table == SandboxRefusals::MOVING_TABLE_ID) return SandboxRefusals::MOVING_TABLE_NAME;
    if (table == SandboxRefusals::RESTRICTED_TABLE_ID) return SandboxRefusals::RESTRICTED_TABLE_NAME;
    return SandboxRefusals::GONE_TABLE_NAME;
}

}  // namespace

SandboxRefusals::SandboxRefusals() : state_(std::make_shared<State>()) {}

std::string SandboxRefusals::seatNotice(int64_t tableId, int32_t gameTypeId) {
    return sandbox::seatNotice(tableId, SERVER_ID, gameTypeId, nameOf(tableId));
}

testsupport::TestRouter::Responder SandboxRefusals::responder() {
    std::shared_ptr<State> state = state_;
    return [state](const Message& m) -> std::optional<std::vector<std::string>> {
        const int64_t table = m.getInstanceId();
        if (m.getService() != ServiceEnum::GAME || (table != BROKE_TABLE_ID && table != GONE_TABLE_ID &&
                                                    table != MOVING_TABLE_ID && table != RESTRICTED_TABLE_ID))
            return std::nullopt;
        const auto f = m.getFunctionName();
        std::vector<std::string> out;
        if (!f) return out;
        std::lock_guard g(state->lock);
        auto next = [&] { return ++state->sequence[table]; };
        if (*f == F::LEAVE_GAME) {
            out.push_back(answer(m, next()).add(flag(N::RESULT, C::SUCCESS)).text());
            return out;
        }
        if (table == GONE_TABLE_ID) {
            // The game ended before the player came: every join and snapshot is refused.
            if (*f == F::JOIN_GAME || *f == F::UPDATE_PLAYER)
                out.push_back(answer(m, next())
                                  .add(flag(N::RESULT, C::FAILED))
                                  .add(flag(N::REASON, C::GAME_NOT_EXIST, "no such game"))
                                  .text());
            return out;
        }
        const Argument* seat = XMLParser::getArgument(m, N::SEAT);
        if (*f == F::JOIN_GAME && seat && table == MOVING_TABLE_ID) {
            // The seat is at another table of the tournament.
            out.push_back(answer(m, next())
                              .add(flag(N::RESULT, C::FAILED))
                              .add(flag(N::REASON, C::TRANSFER))
                              .add(Argument::data(N::INSTANCE_ID, std::to_string(BROKE_TABLE_ID)))
                              .add(Argument::data(N::SERVER_ID, std::to_string(SERVER_ID)))
                              .text());
            return out;
        }
        if (*f == F::JOIN_GAME && seat && table == RESTRICTED_TABLE_ID) {
            // The table is not open to the player's kind of account.
            out.push_back(answer(m, next())
                              .add(flag(N::RESULT, C::FAILED))
                              .add(flag(N::REASON, C::GAME_TYPE_RESTRICTION, "members only"))
                              .text());
            return out;
        }
        if (*f == F::JOIN_GAME && seat) {
            // Every buy-in is more than the player has.
            out.push_back(answer(m, next())
                              .add(flag(N::RESULT, C::FAILED))
                              .add(flag(N::REASON, C::INSUFFICIENT_FUNDS, "balance too low"))
                              .add(Argument::data(N::SEAT, seat->getValue1().value_or("")))
                              .text());
            return out;
        }
        if (*f == F::JOIN_GAME || *f == F::UPDATE_PLAYER) out.push_back(watchAnswer(m, next()));
        return out;
    };
}

std::string SandboxRefusals::watchAnswer(const Message& request, int64_t sequence) {
    const auto f = request.getFunctionName();
    Argument event(N::EVENT);
    event.setCode1(f == F::JOIN_GAME ? C::JOIN_GAME : C::UPDATE_PLAYER);
    event.setCode(2, C::DATA);
    event.setValue(2, "-1");
    Argument watching(N::NUMBER_PLAYERS);
    watching.setCode1(C::WATCHING);
    watching.setValue1("1");
    return answer(request, sequence)
        .add(flag(N::RESULT, C::SUCCESS))
        .add(event)
        .add(Argument::data(N::GAME_NAME, nameOf(request.getInstanceId())))
        .add(Argument::data(N::GAME_LIMIT_TYPE, "N"))
        .add(Argument::data(N::MAX_PLAYERS, "6"))
        .add(Argument::data(N::SMALL_BLIND, "0.50"))
        .add(Argument::data(N::MINBET, "1.00"))
        .add(Argument::data(N::MIN_BUY_IN, "20.00"))
        .add(Argument::data(N::MAX_BUY_IN, "100.00"))
        .add(flag(N::REAL_MONEY, C::FALSE))
        .add(watching)
        .add(flag(N::CURRENT_STATE, C::WAITING_FOR_PLAYERS))
        .text();
}

}  // namespace sandbox
