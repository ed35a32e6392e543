#include "SandboxQuickStart.h"

#include "SandboxTables.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

using namespace gaming::client;

std::string SandboxQuickStart::randomGames() {
    // Records of 18 fields after the leading one: instance, server, then the table's listing.
    const std::vector<std::string> record{std::to_string(SandboxTables::TABLE_ID),
                                          std::to_string(SandboxTables::SERVER_ID),
                                          SandboxTables::TABLE_NAME,
                                          "O",
                                          "P",
                                          "0",
                                          "0",
                                          "0.50",
                                          "1.00",
                                          "2",
                                          "6",
                                          "0",
                                          "3.10",
                                          "20",
                                          "40",
                                          "N",
                                          std::to_string(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId()),
                                          "0"};
    std::string text = "1";
    for (const std::string& field : record) text += "|" + field;
    return text;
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
        if (m.getFunctionName() != FunctionNameEnum::RESERVE || m.getInstanceId() != SandboxTables::TABLE_ID)
            return std::nullopt;
        auto r = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::RESERVE);
        r->setId(m.getId());
        r->setInstanceId(SandboxTables::TABLE_ID);
        r->setServerId(SandboxTables::SERVER_ID);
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
