#pragma once
// The sandbox site's private poker games, answered on the router: a server is named for any
// poker game type, a ring game is created as a new table of its own (kept with its name and
// password), a tournament is created and announced. Joining a created table checks its
// password and shows the table, empty, to the player.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Message.h"
#include "support/TestRouter.h"

namespace sandbox {

class SandboxCreate {
public:
    static constexpr int32_t SERVER_ID = 9;
    static constexpr int64_t FIRST_TABLE_ID = 6501;

    struct Table {
        int64_t instanceId = 0;
        std::string name;
        std::optional<std::string> password;
        int32_t gameTypeId = 0;
        std::string maxPlayers;
    };

    static testsupport::TestRouter::Responder responder(std::shared_ptr<SandboxCreate> service);
    std::optional<std::vector<std::string>> answer(const gaming::client::Message& request);

    // The tables created so far.
    std::vector<Table> tables() const;

private:
    mutable std::mutex lock_;
    int64_t nextId_ = FIRST_TABLE_ID;
    int64_t sequence_ = 0;
    std::map<int64_t, Table> tables_;
};

}  // namespace sandbox
