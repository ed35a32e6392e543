#pragma once

namespace gaming::client {

// Sent on the event bus when the player turns the animations on or off, so
// that the open movies follow.
struct SupportSlowPCEventData {
    bool addToBeginning = true;
};

}  // namespace gaming::client
