/*
 * Keeps created poker tables in memory and answers the router's requests about them. A client
 * first asks for a server, then sends CREATE_GAME to it, which stores a Table under a new instance
 * id; later game messages find their table by that id. One lock guards the table map, the id
 * counter and the message counter together. A nullopt answer means the request does not belong to
 * this service, while an empty list means it does but gets no reply.
 */
#include "SandboxCreate.h"

#include "SandboxTables.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/create/CreateGameWindow.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

namespace {

using namespace gaming::client;
using F = FunctionNameEnum;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;

std::optional<std::string> value(const Message& m, N name) {
    const Argument* a = XMLParser::getArgument(m, name);
    return a ? a->getValue1() : std::nullopt;
}

// One of the poker games the create-game dialog offers, by the id the request carries; the
// casino games' creations are other parts' of the site.
const GameType* pokerType(const Message& m) {
    auto id = value(m, N::GAME_TYPE_ID);
    if (!id) return nullptr;
    // Ids are compared as text, so one that is not a number simply matches nothing; a type is
    // selected by its real-money id as well as by its play-money id.
    for (const auto* types : {&CreateGameWindow::cashGameTypes(), &CreateGameWindow::tournamentGameTypes()})
        for (const GameType* type : *types)
            if (*id == std::to_string(type->getRealMoneyGameTypeId()) ||
                *id == std::to_string(type->getPlayMoneyGameTypeId()))
                return type;
    return nullptr;
}

Argument code(N name, C c) {
    Argument a(name);
    a.setCode1(c);
    return a;
}

// The request's id is copied so that the response can be paired with it; the caller adds the
// result and the other arguments.
std::shared_ptr<Message> reply(ServiceEnum service, F function, const Message& request, int64_t instanceId,
                               int32_t serverId) {
    auto r = Message::create(MessageTypeEnum::RESPONSE, service, function);
    r->setId(request.getId());
    r->setInstanceId(instanceId);
    r->setServerId(serverId);
    r->setSessionId(testsupport::TestRouter::SESSION_ID);
    return r;
}

void add(Message& m, Argument a) {
    m.getFunction()->getArgument().push_back(std::move(a));
}

}  // namespace

// The returned function shares ownership of the service, so the tables live at least as long as
// the router keeps the responder.
testsupport::TestRouter::Responder SandboxCreate::responder(std::shared_ptr<SandboxCreate> service) {
    return [service](const Message& m) { return service->answer(m); };
}

std::vector<SandboxCreate::Table> SandboxCreate::tables() const {
    std::lock_guard g(lock_);
    std::vector<Table> out;
    for (const auto& [id, table] : tables_) out.push_back(table);
    return out;
}

std::optional<std::vector<std::string>> SandboxCreate::answer(const Message& m) {
    const auto f = m.getFunctionName();
    if (!f) return std::nullopt;
    // This mutex is not recursive, and tables() takes it too, so tables() must not be called from
    // here on.
    std::lock_guard g(lock_);
    if (*f == F::GET_SERVER_ID) {
        if (!pokerType(m)) return std::nullopt;
        // No table exists yet, so instance and server are 0 in the message itself and the server
        // to use travels as an argument.
        auto r = reply(ServiceEnum::GAMEADMIN, F::GET_SERVER_ID, m, 0, 0);
        add(*r, code(N::RESULT, C::SUCCESS));
        add(*r, Argument::data(N::SERVER_ID, std::to_string(SERVER_ID)));
        return std::vector<std::string>{XMLParser::marshal(*r)};
    }
    if (*f == F::CREATE_GAME) {
        const GameType* type = pokerType(m);
        if (!type || m.getServerId() != SERVER_ID) return std::nullopt;
        Table table;
        // A tournament gets an instance of its own too; it is not joined but registered for.
        table.instanceId = nextId_++;
        table.name = value(m, N::GAME_NAME).value_or("");
        table.password = value(m, N::PASSWORD);
        // pokerType has matched this id against a printed number, so the value is present and
        // readable as an integer.
        table.gameTypeId = std::stoi(*value(m, N::GAME_TYPE_ID));
        table.maxPlayers = value(m, N::MAX_PLAYERS).value_or("");
        const int64_t instanceId = table.instanceId;
        tables_[instanceId] = table;
        auto r = reply(ServiceEnum::CLIENT, F::CREATE_GAME, m, instanceId, SERVER_ID);
        add(*r, code(N::RESULT, C::SUCCESS));
        return std::vector<std::string>{XMLParser::marshal(*r)};
    }
    auto found = tables_.find(m.getInstanceId());
    if (m.getService() != ServiceEnum::GAME || found == tables_.end()) return std::nullopt;
    const Table& table = found->second;
    if (*f == F::JOIN_GAME) {
        auto r = reply(ServiceEnum::CLIENT, F::JOIN_GAME, m, table.instanceId, SERVER_ID);
        const auto given = value(m, N::PASSWORD);
        // A table without a password ignores whatever was given. With one, a request that lacks
        // the argument compares unequal and is refused like a wrong password.
        if (table.password && given != table.password) {
            add(*r, code(N::RESULT, C::FAILED));
            add(*r, code(N::REASON, C::INCORRECT_PASSWORD));
            // One counter numbers the join and leave replies of all tables, refusals included, so
            // the numbers seen at one table may have gaps.
            return std::vector<std::string>{numberedText(*r, ++sequence_)};
        }
        // The new table, empty, as a watcher sees it.
        add(*r, code(N::RESULT, C::SUCCESS));
        Argument event(N::EVENT);
        event.setCode1(C::JOIN_GAME);
        event.setCode2(C::DATA);
        event.setValue2("-1");
        add(*r, event);
        add(*r, Argument::data(N::GAME_NAME, table.name));
        add(*r, Argument::data(N::GAME_LIMIT_TYPE, "N"));
        add(*r, Argument::data(N::MAX_PLAYERS, table.maxPlayers.empty() ? "9" : table.maxPlayers));
        add(*r, Argument::data(N::SMALL_BLIND, "0.50"));
        add(*r, Argument::data(N::MINBET, "1.00"));
        add(*r, Argument::data(N::MIN_BUY_IN, "20.00"));
        add(*r, Argument::data(N::MAX_BUY_IN, "100.00"));
        add(*r, code(N::REAL_MONEY, C::FALSE));
        Argument watching(N::NUMBER_PLAYERS);
        watching.setCode1(C::WATCHING);
        watching.setValue1("1");
        add(*r, watching);
        add(*r, code(N::CURRENT_STATE, C::WAITING_FOR_PLAYERS));
        return std::vector<std::string>{numberedText(*r, ++sequence_)};
    }
    // The table stays in tables_, so it can be joined again under the same id and password.
    if (*f == F::LEAVE_GAME) {
        auto r = reply(ServiceEnum::CLIENT, F::LEAVE_GAME, m, table.instanceId, SERVER_ID);
        add(*r, code(N::RESULT, C::SUCCESS));
        return std::vector<std::string>{numberedText(*r, ++sequence_)};
    }
    // Whatever else the table is asked goes unanswered: nobody else plays at it.
    return std::vector<std::string>{};
}

}  // namespace sandbox
