#pragma once
// The sandbox site's tables that refuse: one table lets the player watch but refuses every seat
// for want of funds (the movie is offered the buy-in again), another is gone before the player can
// watch it (the half-opened table closes), a third answers a seat by moving the player to the
// first table (a tournament's transfer), a fourth lets the player watch but refuses his seat for his
// kind of account (the started table is closed). Each table numbers its own messages, as the game
// servers do.

#include <cstdint>
#include <memory>
#include <string>

#include "support/TestRouter.h"

namespace sandbox {

class SandboxRefusals {
public:
    static constexpr int64_t BROKE_TABLE_ID = 5301;
    static constexpr int64_t GONE_TABLE_ID = 5302;
    static constexpr int64_t MOVING_TABLE_ID = 5303;
    static constexpr int64_t RESTRICTED_TABLE_ID = 5304;
    static constexpr int32_t SERVER_ID = 7;
    static constexpr const char* BROKE_TABLE_NAME = "Sandbox Short Stack";
    static constexpr const char* GONE_TABLE_NAME = "Sandbox Closed Table";
    static constexpr const char* MOVING_TABLE_NAME = "Sandbox Moving Table";
    static constexpr const char* RESTRICTED_TABLE_NAME = "Sandbox Members Only";

    SandboxRefusals();

    // The router's responder for the refusing tables' messages.
    testsupport::TestRouter::Responder responder();

    // A TOURNAMENT_START notice that opens the table through the game processor's join.
    static std::string seatNotice(int64_t tableId, int32_t gameTypeId);
    // The answer that lets the player watch the table of `request` (a join or a snapshot).
    static std::string watchAnswer(const gaming::client::Message& request, int64_t sequence);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace sandbox
