#include "SandboxQuickStart.h"

#include <sstream>

#include "SandboxLobby.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

using namespace gaming::client;

std::string SandboxQuickStart::randomGames() {
    // Records of 18 fields after the leading one, as the lobby lists its ring games: instance,
    // server, then the table's listing.
    std::vector<std::string> fields;
    std::istringstream listing(SandboxLobby::ringGames("Texas Holdem Pot Limit"));
    for (std::string field; std::getline(listing, field, '|');) fields.push_back(field);
    for (size_t i = 1; i + 18 <= fields.size(); i += 18) {
        if (fields[i] != std::to_string(TABLE_ID)) continue;
        std::string text = "1";
        for (size_t k = i; k < i + 18; ++k) text += "|" + fields[k];
        return text;
    }
    return "0";
}

SandboxQuickStart::GameList SandboxQuickStart::withRandomGames(GameList others) {
    return [others](const testsupport::GameListServer::Request& request) {
        if (request.fields.size() > 2 && request.fields[2] == "R") {
            testsupport::GameListServer::Reply reply;
            reply.data = randomGames();
            return reply;
        }
        return others ? others(request) : testsupport::GameListServer::Reply{};
    };
}

testsupport::TestRouter::Responder SandboxQuickStart::responder() {
    return [](const Message& m) -> std::optional<std::vector<std::string>> {
        if (m.getFunctionName() != FunctionNameEnum::RESERVE || m.getInstanceId() != TABLE_ID)
            return std::nullopt;
        auto r = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::RESERVE);
        r->setId(m.getId());
        r->setInstanceId(TABLE_ID);
        r->setServerId(m.getServerId());
        r->setSessionId(testsupport::TestRouter::SESSION_ID);
        Argument result(ArgumentNameEnum::RESULT);
        result.setCode1(ArgumentCodeEnum::SUCCESS);
        r->getFunction()->getArgument().push_back(result);
        // The seat held for the player and the table's game type.
        Argument seat(ArgumentNameEnum::SEAT);
        seat.setCode1(ArgumentCodeEnum::DATA);
        seat.setValue1(std::to_string(SEAT));
        seat.setCode(4, ArgumentCodeEnum::DATA);
        seat.setValue(4, std::to_string(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId()));
        r->getFunction()->getArgument().push_back(seat);
        return std::vector<std::string>{XMLParser::marshal(*r)};
    };
}

}  // namespace sandbox
