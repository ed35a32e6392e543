#pragma once
// The sandbox site's contacts: the tags the player gives other players. The player starts with
// three contacts (Ann with the tag whose log-in is announced, Bob and Cora); adding, changing and
// removing a tag succeed and are echoed back as the router confirms them; a new contact is off
// line. Ann sits at two tables, which the contact's tables listing names.

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Message.h"
#include "support/GameListServer.h"

namespace sandbox {

class SandboxContacts {
public:
    // A router responder: the answer to ADD_TAG, UPDATE_TAG or DELETE_TAG, none for anything else.
    static std::optional<std::vector<std::string>> answer(const gaming::client::Message& request);
    // A game-list responder: the contacts list ("T") and a contact's tables ("V").
    static std::optional<testsupport::GameListServer::Reply> listing(
        const testsupport::GameListServer::Request& request);
    // The router's notice that a contact logged in or out.
    static std::string contactOnline(const std::string& nickname, bool online);

    static std::string contacts();
    static std::string contactTables(const std::string& nickname);
    // The contact who sits at tables, and his tag (the one whose log-in is announced).
    static constexpr const char* SEATED_CONTACT = "Ann";
    static constexpr const char* SEATED_CONTACT_TAG = "3";
};

}  // namespace sandbox
