#include "SandboxMyGames.h"

#include "SandboxLobby.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

namespace {

using namespace gaming::client;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;

}  // namespace

std::string SandboxMyGames::listing() {
    // count | instance, server, game type, name, state, game number, tournament instance
    return "2|" + std::to_string(WAITING_TABLE_ID) + "|" + std::to_string(WAITING_SERVER_ID) + "|1|" +
           WAITING_TABLE_NAME + "|A|0|0|0|4|1|Sunday Sandbox|Registering|77001|2001";
}

testsupport::GameListServer::Reply SandboxMyGames::answer(
    const testsupport::GameListServer::Request& request) {
    const std::vector<std::string>& f = request.fields;
    if (f.size() > 2 && f[2] == "C") {
        testsupport::GameListServer::Reply r;
        r.result = "0";
        r.data = listing();
        return r;
    }
    return SandboxLobby::answer(request);
}

std::optional<std::vector<std::string>> SandboxMyGames::answerRouter(const Message& request) {
    if (request.getInstanceId() != WAITING_TABLE_ID ||
        request.getFunctionName() != FunctionNameEnum::UPDATE_PLAYER)
        return std::nullopt;
    auto r = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::UPDATE_PLAYER);
    r->setId(request.getId());
    r->setInstanceId(request.getInstanceId());
    r->setServerId(request.getServerId());
    r->setSessionId(testsupport::TestRouter::SESSION_ID);
    auto& arguments = r->getFunction()->getArgument();
    Argument result(N::RESULT);
    result.setCode1(C::SUCCESS);
    arguments.push_back(result);
    // The stakes of the table as the lobby lists it: play-money hold'em, pot limit, 1.00/2.00.
    arguments.push_back(Argument::data(N::GAME_NAME, WAITING_TABLE_NAME));
    arguments.push_back(Argument::data(N::GAME_TYPE_ID, "1"));
    arguments.push_back(Argument::data(N::GAME_LIMIT_TYPE, "P"));
    arguments.push_back(Argument::data(N::MIN_STAKE, "2.00"));
    return std::vector<std::string>{XMLParser::marshal(*r)};
}

}  // namespace sandbox
