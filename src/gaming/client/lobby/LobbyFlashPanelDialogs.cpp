/*
 * Opens the real windows behind the lobby panel's questions and turns their outcome into plain
 * values. A box that is not closed with OK gives no value, so callers can tell cancelling from an
 * empty entry. Deleting a contact works differently: the message box is given a listener, which
 * runs the caller's action when OK is pressed. The waiting-list boxes are only opened here; the
 * caller owns them and reads them afterwards.
 */
#include "gaming/client/lobby/LobbyFlashPanelDialogs.h"

#include <QApplication>
#include <memory>

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/contact/AddContactWindow.h"
#include "gaming/client/lobby/contact/ContactTableListWindow.h"
#include "gaming/client/lobby/joining/PasswordWindow.h"
#include "gaming/client/lobby/waitinglist/JoinWaitingListWindow.h"
#include "gaming/client/lobby/waitinglist/LeaveWaitingListWindow.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationResponseListener.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"

namespace gaming::client {

namespace {

// Ties the box to its listener: confirmContactDeletion hands this text to the message, and
// buttonPressed acts only when it comes back.
constexpr const char* DELETE_CONTACT = "deleteContact";

// Runs the deletion once the player confirms it in the box.
class DeleteContactAnswer : public NotificationResponseListener {
public:
    explicit DeleteContactAnswer(std::function<void()> remove) : remove(std::move(remove)) {}
    void buttonPressed(NotificationResponseListenerData& data) override {
        // An answer belonging to another message is ignored before the button is even looked at.
        if (data.getCallBack() != std::optional<std::string>(DELETE_CONTACT)) return;
        if (data.getButton() != std::optional<std::string>(NotificationConstants::BUTTON_OK())) return;
        // An empty std::function would throw when called, so it is tested first.
        if (remove) remove();
    }

private:
    const std::function<void()> remove;
};

}  // namespace

std::optional<std::string> LobbyFlashPanelDialogs::askPassword(QWidget* parent) {
    PasswordWindow prompt(parent);
    // An empty entry is a password of its own: the join carries none.
    if (prompt.open() != NotificationConstants::BUTTON_OK()) return std::nullopt;
    // After OK a missing password becomes an empty string, so none is left to mean only that the
    // player cancelled.
    return prompt.getPassword().value_or("");
}

std::optional<LobbyFlashPanelDialogs::ContactAnswer> LobbyFlashPanelDialogs::askNewContact(QWidget* parent,
                                                                                           GameClient* hub) {
    AddContactWindow window(parent, hub);
    if (window.open() != std::optional<std::string>(NotificationConstants::BUTTON_OK())) return std::nullopt;
    // The nickname is passed on as typed, possibly missing; addContact trims and checks it.
    return std::make_pair(window.getNickName(), window.getTagId());
}

void LobbyFlashPanelDialogs::confirmContactDeletion(GameClient* hub, const std::string& title,
                                                    const std::string& message,
                                                    std::function<void()> remove) {
    QApplication::beep();
    // The listener is handed over as a shared pointer and owns the action, so the action can
    // outlive this call. A null hub gives a box without a lobby window as its owner.
    LogMgr::displayMessage(
        hub ? hub->getLobby() : nullptr, std::make_shared<DeleteContactAnswer>(std::move(remove)), title,
        std::string(DELETE_CONTACT), message, NotificationConstants::BUTTONS_OK_CANCEL(), 0);
}

void LobbyFlashPanelDialogs::openContactTables(GameClient* hub, QWidget* parent,
                                               const std::string& nickname) {
    auto window = std::make_shared<ContactTableListWindow>(hub, parent);
    window->open(nickname);
}

// The window is the caller's and is taken by reference, so what the player entered can still be
// read from it after this returns.
void LobbyFlashPanelDialogs::runJoinWaitingList(JoinWaitingListWindow& window) {
    window.open();
}

void LobbyFlashPanelDialogs::runLeaveWaitingList(LeaveWaitingListWindow& window) {
    window.open();
}

}  // namespace gaming::client
