#pragma once

#include <QPointer>
#include <QStackedLayout>

#include "gaming/client/chat/ChatWindow.h"

namespace gaming::client {

// The chat window of the lobby window: one box on show at a time, the others
// stacked behind it.
//
// addGameChat makes the box at once on the UI thread (from another thread it
// posts itself); the other box operations post themselves to the UI thread.
class LobbyChatWindow : public ChatWindow {
public:
    explicit LobbyChatWindow(Window* window);

    void addGameChat(int64_t instanceId, const std::string& gameName) override;
    using ChatWindow::addGameChat;
    void showGameChat(int64_t instanceId) override;
    void hideGameChat(int64_t instanceId) override;
    void removeGameChat(int64_t instanceId) override;
    void maximizeGameChat(GameChatControl*) override {}  // one box fills the window: nothing to maximise
    void restoreGameChat(GameChatControl*) override {}   // nor to give back

    QStackedLayout* getChatStack() const { return chatStack; }

private:
    void createGameChat(int64_t instanceId, const std::string& gameName);

    QPointer<QStackedLayout> chatStack;
};

}  // namespace gaming::client
