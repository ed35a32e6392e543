/*
 * Keeps the lobby's chat boxes as pages of a stacked layout and switches between them.
 * createGameChat builds a box, adds it as a page and registers it under its instance id; the
 * posted show, hide and remove tasks find it again by that id when they run, and tolerate an id
 * that no longer has a box.
 */
#include "gaming/client/chat/LobbyChatWindow.h"

#include "gaming/client/chat/GameChatControl.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

LobbyChatWindow::LobbyChatWindow(Window* window) : ChatWindow(window) {
    chatStack = new QStackedLayout(shell_);
    chatStack->setContentsMargins(0, 0, 0, 0);
}

void LobbyChatWindow::createGameChat(int64_t instanceId, const std::string& gameName) {
    // A posted call may arrive after the shell or its layout was destroyed; a box made then would
    // have no place to go.
    if (!shell_ || !chatStack) return;
    // If neither this window nor the window manager knows the panel, the box starts with chat
    // disabled.
    std::shared_ptr<FlashPanel> panel = window ? window->getFlashPanel(instanceId) : nullptr;
    if (!panel) {
        if (auto mgr = WindowMgr::getInstance()) panel = mgr->findFlashPanel(instanceId);
    }
    auto* box = new GameChatControl(shared_from_this(), shell_, instanceId, gameName, isMultipleChatWindow(),
                                    panel && panel->isChatAllowed());
    chatStack->addWidget(box);
    ChatWindow::addGameChat(instanceId, box);
}

void LobbyChatWindow::addGameChat(int64_t instanceId, const std::string& gameName) {
    // Built directly here, the box is already registered when the call returns, so a caller on the
    // UI thread can look it up at once.
    if (ClientDisplay::isUIThread()) {
        createGameChat(instanceId, gameName);
        return;
    }
    post("LobbyChatWindow addGameChat", [instanceId, gameName](ChatWindow& chat) {
        static_cast<LobbyChatWindow&>(chat).createGameChat(instanceId, gameName);
    });
}

void LobbyChatWindow::showGameChat(int64_t instanceId) {
    post("LobbyChatWindow showGameChat", [instanceId](ChatWindow& chat) {
        auto& self = static_cast<LobbyChatWindow&>(chat);
        GameChatControl* box = self.getGameChat(instanceId);
        if (!box || !self.chatStack) return;
        // Needed besides setCurrentWidget, which does nothing when the box is already the current
        // page: a box hidden by hideGameChat and shown again would otherwise stay hidden.
        box->show();
        self.chatStack->setCurrentWidget(box);
        if (QWidget* shell = self.getShell()) shell->updateGeometry();
        // Applies the new layout now instead of waiting for the next layout request.
        self.chatStack->activate();
    });
}

void LobbyChatWindow::hideGameChat(int64_t instanceId) {
    post("LobbyChatWindow hideGameChat", [instanceId](ChatWindow& chat) {
        if (!chat.getShell()) return;
        if (GameChatControl* box = chat.getGameChat(instanceId)) box->hide();
        // The window is hidden whether or not the id still has a box.
        chat.setVisible(false);
    });
}

void LobbyChatWindow::removeGameChat(int64_t instanceId) {
    post("LobbyChatWindow removeGameChat", [instanceId](ChatWindow& chat) {
        auto& self = static_cast<LobbyChatWindow&>(chat);
        GameChatControl* box = self.takeGameChat(instanceId);
        if (!box) return;
        // Taking the box out of the layout neither hides nor deletes it, hence the steps that
        // follow.
        if (self.chatStack) self.chatStack->removeWidget(box);
        box->hide();
        box->setParent(nullptr);
        box->deleteLater();
    });
}

}  // namespace gaming::client
