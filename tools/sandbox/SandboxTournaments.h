#pragma once
// The sandbox site's tournaments beyond the lobby's lists: the details of each listed tournament
// (its tables, players, results and prizes), the level structures, and the router's answers to
// registering and deregistering, which always succeed and are kept as the player's.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Message.h"
#include "support/GameListServer.h"

namespace sandbox {

class SandboxTournaments {
public:
    // The scheduled tournament still registering, and the one in play.
    static constexpr int64_t REGISTERING_ID = 2001;
    static constexpr int32_t REGISTERING_SERVER = 4;
    static constexpr int64_t REGISTERING_NUMBER = 77001;
    static constexpr int64_t PLAYING_ID = 2003;
    static constexpr int32_t PLAYING_SERVER = 5;
    static constexpr int64_t PLAYING_NUMBER = 77003;
    static constexpr int64_t PLAYING_TABLE_1 = 9101;
    static constexpr int64_t PLAYING_TABLE_2 = 9102;
    static constexpr int32_t LEVEL_STRUCTURE = 7;

    // A game-list responder: the details ("S") and levels ("W") listings; none for anything else.
    static std::optional<testsupport::GameListServer::Reply> listing(
        const testsupport::GameListServer::Request& request);
    // A router responder: the answers to REGISTER and DEREGISTER; none for anything else.
    static std::optional<std::vector<std::string>> answer(const gaming::client::Message& request);

    // The scheduled tournaments the player has registered for (their instance ids), which the
    // router's answers keep; a new site forgets them.
    static std::vector<int64_t> registrations();
    static void forgetRegistrations();

    // The listings as the servers send them (the details without the frame).
    static std::string details(int64_t instanceId);
    static std::string levels();
};

}  // namespace sandbox
