#pragma once
// The sandbox site's record of the player's games, as the game-list servers list them at login:
// the tables he sits at and the waiting lists he stands on (the site's tables keep them), the
// sit-and-gos he is in and the scheduled tournaments he registered for; nothing he did not join.
// The router tells the client the stakes of a table he waits for when the client asks for them
// (UPDATE_PLAYER), so that the lobby's "My games" grid lists the waiting list under its table.

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Message.h"
#include "support/GameListServer.h"

namespace sandbox {

class SandboxMyGames {
public:
    // The player's games listing ("C"); every other request goes to the lobby's lists.
    static testsupport::GameListServer::Reply answer(const testsupport::GameListServer::Request& request);
    static std::string listing();
    // The router's answer to the client's question about a waited-for table.
    static std::optional<std::vector<std::string>> answerRouter(const gaming::client::Message& request);
};

}  // namespace sandbox
