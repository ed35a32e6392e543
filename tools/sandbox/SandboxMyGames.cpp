/*
 * Answers the client's questions about the player's own games, on the game-list servers and on the
 * router. A game-list request for them gets one text joining the poker tables' games with the
 * tournament registrations, and other list requests pass on to the lobby. A router request about a
 * table is answered from the lobby's listing of it. Nothing is kept here between calls: both paths
 * ask the poker tables anew each time.
 */
#include "SandboxMyGames.h"

#include "SandboxLobby.h"
#include "SandboxPokerTables.h"
#include "SandboxTournaments.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/TestRouter.h"

namespace sandbox {

namespace {

using namespace gaming::client;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;

}  // namespace

std::string SandboxMyGames::listing() {
    std::vector<SandboxPokerTables::PlayersGame> games = SandboxPokerTables::playersGames();
    // The scheduled tournaments: registered, not at a table yet (the one in play takes nobody new).
    for (const int64_t id : SandboxTournaments::registrations()) {
        // An id other than PLAYING_ID is described as the registering tournament, so a third
        // tournament needs its own case here. Instance 0 stands for no table; the tournament's id
        // goes last.
        const bool playing = id == SandboxTournaments::PLAYING_ID;
        games.push_back(
            {0, playing ? SandboxTournaments::PLAYING_SERVER : SandboxTournaments::REGISTERING_SERVER, 1,
             playing ? "Pot Limit Turbo" : "Sunday Sandbox", playing ? "In Progress" : "Registering",
             playing ? SandboxTournaments::PLAYING_NUMBER : SandboxTournaments::REGISTERING_NUMBER, id});
    }
    // count | instance, server, game type, name, state, game number, tournament instance
    std::string text = std::to_string(games.size());
    // Each game adds seven fields after the count, so two games make 15 fields and none gives just
    // "0".
    for (const auto& g : games)
        text += "|" + std::to_string(g.instance) + "|" + std::to_string(g.server) + "|" +
                std::to_string(g.gameType) + "|" + g.name + "|" + g.status + "|" + std::to_string(g.number) +
                "|" + std::to_string(g.tournament);
    return text;
}

testsupport::GameListServer::Reply SandboxMyGames::answer(
    const testsupport::GameListServer::Request& request) {
    const std::vector<std::string>& f = request.fields;
    // The size check must come first: a request of fewer than three fields goes to the lobby.
    if (f.size() > 2 && f[2] == "C") {
        testsupport::GameListServer::Reply r;
        r.result = "0";
        r.data = listing();
        return r;
    }
    return SandboxLobby::answer(request);
}

// Returns nullopt when the request is not one to answer here, else a single marshalled response.
std::optional<std::vector<std::string>> SandboxMyGames::answerRouter(const Message& request) {
    // The client asks about a table it only waits for without the player's details.
    if (request.getFunctionName() != FunctionNameEnum::UPDATE_PLAYER ||
        XMLParser::getArgument(request, N::PLAYER_DETAILS))
        return std::nullopt;
    const SandboxPokerTables::Listed* table = nullptr;
    // The table must be both among the player's games with status "A" and in the lobby's list.
    for (const auto& g : SandboxPokerTables::playersGames())
        if (g.instance == request.getInstanceId() && g.status == "A")
            for (const auto& t : SandboxPokerTables::listedTables())
                if (t.id == g.instance) table = &t;
    if (!table) return std::nullopt;
    auto r = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::UPDATE_PLAYER);
    // The reply repeats the request's id, instance and server.
    r->setId(request.getId());
    r->setInstanceId(request.getInstanceId());
    r->setServerId(request.getServerId());
    r->setSessionId(testsupport::TestRouter::SESSION_ID);
    auto& arguments = r->getFunction()->getArgument();
    Argument result(N::RESULT);
    result.setCode1(C::SUCCESS);
    arguments.push_back(result);
    // The stakes of the table as the lobby lists it.
    arguments.push_back(Argument::data(N::GAME_NAME, table->name));
    arguments.push_back(Argument::data(N::GAME_TYPE_ID, std::to_string(table->gameType)));
    arguments.push_back(Argument::data(N::GAME_LIMIT_TYPE, table->limit));
    // The minimum stake given is the big blind.
    arguments.push_back(Argument::data(N::MIN_STAKE, holdem::money(table->bigBlind)));
    return std::vector<std::string>{XMLParser::marshal(*r)};
}

}  // namespace sandbox
