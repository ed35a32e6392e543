#pragma once
// The sandbox site's contacts: the tags the player gives other players. Adding, changing and
// removing a tag succeed and are echoed back as the router confirms them; every player other
// than the player himself is off line.

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Message.h"

namespace sandbox {

class SandboxContacts {
public:
    // A router responder: the answer to ADD_TAG, UPDATE_TAG or DELETE_TAG, none for anything else.
    static std::optional<std::vector<std::string>> answer(const gaming::client::Message& request);
};

}  // namespace sandbox
