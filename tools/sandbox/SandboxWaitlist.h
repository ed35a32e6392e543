#pragma once
// The sandbox site's waiting lists, answered on the router: a join or a leave is accepted at
// once, and a short while after a join the site reserves a seat at that table for the player
// (a SEAT_RESERVED notice), under the table's own name and stakes as the lobby lists them. The
// player's answer, taking the seat or giving it back, is accepted too.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/messaging/Message.h"
#include "support/TestRouter.h"

namespace sandbox {

class SandboxWaitlist {
public:
    // The name and stakes of a table the lobby does not list.
    static constexpr const char* TABLE_NAME = "Sandbox Waiting Table";
    static constexpr const char* GAME_TYPE_ID = "2";
    static constexpr const char* LIMIT = "N";
    static constexpr const char* MIN_STAKE = "0.50";
    static constexpr int SEAT = 3;

    explicit SandboxWaitlist(testsupport::TestRouter* router,
                             std::chrono::milliseconds reserveAfter = std::chrono::milliseconds(1500));
    ~SandboxWaitlist();
    SandboxWaitlist(const SandboxWaitlist&) = delete;
    SandboxWaitlist& operator=(const SandboxWaitlist&) = delete;

    static testsupport::TestRouter::Responder responder(std::shared_ptr<SandboxWaitlist> service);

    std::optional<std::vector<std::string>> answer(const gaming::client::Message& request);

    // The SEAT_RESERVED notice for a table, as the site sends it.
    static std::string seatReserved(int64_t instanceId, int32_t serverId);

private:
    void reserveLater();

    testsupport::TestRouter* router_;
    const std::chrono::milliseconds reserveAfter_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool stop_ = false;
    // Tables joined, waiting for their seat: (instance id, server id, when).
    struct Due {
        int64_t instanceId;
        int32_t serverId;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Due> due_;
    std::thread thread_;
};

}  // namespace sandbox
