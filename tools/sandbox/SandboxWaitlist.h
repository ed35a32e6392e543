#pragma once
// The sandbox site's waiting lists, answered on the router: a join or a leave is accepted at
// once, and a short while after a join the site reserves a seat at that table for the player
// (a SEAT_RESERVED notice), under the table's own name and stakes as the lobby lists them. The
// player's answer, taking the seat or giving it back, is accepted too. A table that seats its
// players itself (a dealing table of the lobby) reserves its seat when one comes free there.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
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

    // Whether the table with this id reserves its seats itself: its waiting list is answered
    // here, the seat is not.
    using SeatsItself = std::function<bool(int64_t instanceId)>;

    explicit SandboxWaitlist(testsupport::TestRouter* router,
                             std::chrono::milliseconds reserveAfter = std::chrono::milliseconds(1500),
                             SeatsItself seatsItself = nullptr);
    ~SandboxWaitlist();
    SandboxWaitlist(const SandboxWaitlist&) = delete;
    SandboxWaitlist& operator=(const SandboxWaitlist&) = delete;

    static testsupport::TestRouter::Responder responder(std::shared_ptr<SandboxWaitlist> service);
    // Ends the thread that sends the reserved seats on the router; the router's responders keep
    // this object until the router ends, so its owner stops it first.
    void stop();

    std::optional<std::vector<std::string>> answer(const gaming::client::Message& request);

    // The SEAT_RESERVED notice of a seat at a table, as the site sends it.
    static std::string seatReserved(int64_t instanceId, int32_t serverId, int seat = SEAT);

private:
    void reserveLater();

    testsupport::TestRouter* router_;
    const std::chrono::milliseconds reserveAfter_;
    const SeatsItself seatsItself_;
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
