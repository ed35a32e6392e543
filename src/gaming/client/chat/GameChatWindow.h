#pragma once

#include <QPointer>
#include <QPushButton>
#include <QSplitter>

#include "gaming/client/chat/ChatWindow.h"

namespace gaming::client {

// The chat window of a game window: the boxes of all the window's games share
// its height in equal parts. When the window can hold several games, one box
// can fill the chat window alone, and a button on top gives every box its
// share back.
//
// Box operations may be called from any thread: each posts itself to the UI
// thread.
class GameChatWindow : public ChatWindow {
public:
    explicit GameChatWindow(Window* window);

    void addGameChat(int64_t instanceId, const std::string& gameName) override;
    using ChatWindow::addGameChat;
    void showGameChat(int64_t instanceId) override;
    void hideGameChat(int64_t instanceId) override;
    void removeGameChat(int64_t instanceId) override;
    // Only when several boxes are on show and the window can hold several
    // games; UI thread.
    void maximizeGameChat(GameChatControl* gameChat) override;
    void restoreGameChat(GameChatControl* gameChat) override;
    // No box maximised, every box its equal share.
    void restoreAllGameChats();

    QSplitter* getGameChatContainer() const { return gameChatContainer; }
    QPushButton* getRestoreLayoutButton() const { return restoreLayout; }

private:
    void resetShares();

    QPointer<QSplitter> gameChatContainer;
    QPointer<QPushButton> restoreLayout;
    QPointer<GameChatControl> maximizedChat;
};

}  // namespace gaming::client
