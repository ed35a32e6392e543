#pragma once
// The sandbox site's record of the player's games: the game-list servers list one full table
// whose waiting list he stands on and one tournament he is registering for; the router tells
// the client the stakes of that table when the client asks for it (UPDATE_PLAYER), so that
// the lobby's "My games" grid shows both after login.

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Message.h"
#include "support/GameListServer.h"
#include "support/TestRouter.h"

namespace sandbox {

class SandboxMyGames {
public:
    // The full table of the sandbox lobby the player waits for.
    static constexpr int64_t WAITING_TABLE_ID = 1002;
    static constexpr int32_t WAITING_SERVER_ID = 1;
    static constexpr const char* WAITING_TABLE_NAME = "Copper Kettle";

    // The player's games listing ("C"); every other request goes to the lobby's lists.
    static testsupport::GameListServer::Reply answer(const testsupport::GameListServer::Request& request);
    static std::string listing();
    // The router's answer to the client's question about the waited-for table.
    static std::optional<std::vector<std::string>> answerRouter(const gaming::client::Message& request);
};

}  // namespace sandbox
