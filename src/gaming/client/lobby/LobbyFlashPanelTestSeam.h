/*
 * Swaps the object behind the panel's dialogs for one whose answers come from plain functions.
 * Each setter goes through a single lookup that makes the swap the first time and afterwards
 * returns the same object, so answers set one by one add up. When the panel asks for a box, the
 * matching override calls its function or falls back to the base class.
 */
#pragma once

// Tests answer the lobby panel's boxes in the player's place through this
// header; the client's own code never includes it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyFlashPanelDialogs.h"

namespace gaming::client {

// The function types leave out the hub, and for the contact tables the parent widget too, so a
// test function needs neither.
struct LobbyFlashPanelTestSeam {
    using PasswordPrompt = std::function<std::optional<std::string>(QWidget* parent)>;
    using ContactPrompt =
        std::function<std::optional<LobbyFlashPanelDialogs::ContactAnswer>(QWidget* parent)>;
    using ConfirmPrompt = std::function<bool(const std::string& title, const std::string& message)>;
    using ContactTablesOpener = std::function<void(const std::string& nickname)>;
    using JoinWaitingListDialog = std::function<void(JoinWaitingListWindow&)>;
    using LeaveWaitingListDialog = std::function<void(LeaveWaitingListWindow&)>;

    // The boxes a test answers; each one it leaves unset is the real box.
    class ScriptedDialogs : public LobbyFlashPanelDialogs {
    public:
        // An empty std::function tests as false, which is how the overrides tell a box that was
        // set from one that was not.
        PasswordPrompt password;
        ContactPrompt contact;
        ConfirmPrompt confirm;
        ContactTablesOpener contactTables;
        JoinWaitingListDialog joinWaitingList;
        LeaveWaitingListDialog leaveWaitingList;

        // A prompt that returns no value stands for a cancelled box; registerForSelectedTournament
        // then stops before it registers.
        std::optional<std::string> askPassword(QWidget* parent) override {
            return password ? password(parent) : LobbyFlashPanelDialogs::askPassword(parent);
        }
        std::optional<ContactAnswer> askNewContact(QWidget* parent, GameClient* hub) override {
            return contact ? contact(parent) : LobbyFlashPanelDialogs::askNewContact(parent, hub);
        }
        // The scripted answer is taken at once: true runs the removal on the calling thread before
        // this returns, false drops it. The real box is handed the removal instead.
        void confirmContactDeletion(GameClient* hub, const std::string& title, const std::string& message,
                                    std::function<void()> remove) override {
            if (!confirm)
                return LobbyFlashPanelDialogs::confirmContactDeletion(hub, title, message, std::move(remove));
            if (confirm(title, message)) remove();
        }
        void openContactTables(GameClient* hub, QWidget* parent, const std::string& nickname) override {
            if (contactTables) return contactTables(nickname);
            LobbyFlashPanelDialogs::openContactTables(hub, parent, nickname);
        }
        // The function gets the window itself in place of its being run, so it can act on it
        // directly.
        void runJoinWaitingList(JoinWaitingListWindow& window) override {
            if (joinWaitingList) return joinWaitingList(window);
            LobbyFlashPanelDialogs::runJoinWaitingList(window);
        }
        void runLeaveWaitingList(LeaveWaitingListWindow& window) override {
            if (leaveWaitingList) return leaveWaitingList(window);
            LobbyFlashPanelDialogs::runLeaveWaitingList(window);
        }
    };

    // The panel's scripted boxes, put in place of the real ones on first use.
    // Set them before the panel is asked to open one: the panel's workers read
    // them without a lock.
    static ScriptedDialogs& scripted(LobbyFlashPanel& panel) {
        // The cast gives null for the real boxes, which are then replaced; scripted ones are kept
        // with the answers already set.
        if (auto* current = dynamic_cast<ScriptedDialogs*>(panel.dialogs.get())) return *current;
        auto made = std::make_unique<ScriptedDialogs>();
        // Taken before the move, which leaves the local pointer empty; the object stays where it
        // is, so the reference holds.
        ScriptedDialogs& ref = *made;
        panel.dialogs = std::move(made);
        return ref;
    }

    // Passing an empty function brings the real password box back; the other setters work the same
    // way.
    static void setPasswordPrompt(LobbyFlashPanel& panel, PasswordPrompt prompt) {
        scripted(panel).password = std::move(prompt);
    }
    static void setContactPrompt(LobbyFlashPanel& panel, ContactPrompt prompt) {
        scripted(panel).contact = std::move(prompt);
    }
    static void setConfirmPrompt(LobbyFlashPanel& panel, ConfirmPrompt prompt) {
        scripted(panel).confirm = std::move(prompt);
    }
    static void setContactTablesOpener(LobbyFlashPanel& panel, ContactTablesOpener opener) {
        scripted(panel).contactTables = std::move(opener);
    }
    // Replaces both functions together, so one passed empty goes back to its real box.
    static void setWaitingListDialogs(LobbyFlashPanel& panel, JoinWaitingListDialog join,
                                      LeaveWaitingListDialog leave) {
        ScriptedDialogs& dialogs = scripted(panel);
        dialogs.joinWaitingList = std::move(join);
        dialogs.leaveWaitingList = std::move(leave);
    }
};

}  // namespace gaming::client
