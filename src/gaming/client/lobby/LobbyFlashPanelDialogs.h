#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

class QWidget;

namespace gaming::client {

class GameClient;
class JoinWaitingListWindow;
class LeaveWaitingListWindow;

// The boxes the lobby panel opens to ask the player something. The panel asks
// through this class only, so that its questions can be answered without a
// person in front of the screen; this class itself opens the real boxes.
class LobbyFlashPanelDialogs {
public:
    // The add-contact box's answer: the nickname typed (none when left empty)
    // and the chosen tag number.
    using ContactAnswer = std::pair<std::optional<std::string>, int32_t>;

    virtual ~LobbyFlashPanelDialogs() = default;

    // A private table's or tournament's password; none when the player
    // cancels (UI thread).
    virtual std::optional<std::string> askPassword(QWidget* parent);
    // The add-contact box; none when the player cancels (UI thread).
    virtual std::optional<ContactAnswer> askNewContact(QWidget* parent, GameClient* hub);
    // Asks whether to delete a contact; remove runs once the player agrees,
    // which may be after this returns.
    virtual void confirmContactDeletion(GameClient* hub, const std::string& title, const std::string& message,
                                        std::function<void()> remove);
    // The contact's tables window for a nickname.
    virtual void openContactTables(GameClient* hub, QWidget* parent, const std::string& nickname);
    // Runs the waiting-list boxes until the player closes them; the panel
    // sends what they hold afterwards.
    virtual void runJoinWaitingList(JoinWaitingListWindow& window);
    virtual void runLeaveWaitingList(LeaveWaitingListWindow& window);
};

}  // namespace gaming::client
