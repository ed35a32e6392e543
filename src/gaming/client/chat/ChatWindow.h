#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <string>

namespace gaming::client {

// The large chat window that docks at the right edge of a window. This is the
// part the windows rely on: a tool window owned by the window's shell that
// follows the shell. The per-game chats are kept by the chat subsystem.
// UI thread only.
class ChatWindow {
public:
    explicit ChatWindow(QWidget* parentShell);
    virtual ~ChatWindow();
    ChatWindow(const ChatWindow&) = delete;
    ChatWindow& operator=(const ChatWindow&) = delete;

    virtual void addGameChat(int64_t id, const std::string& name);
    virtual void addChatText(int64_t id, const std::string& text, bool fromServer, const std::string& colour);
    virtual void hideGameChat(int64_t id);
    virtual void removeGameChat(int64_t id);
    virtual void showGameChat(int64_t id);
    virtual void setChatColors(int64_t id, const std::string& background, const std::string& foreground);

    virtual bool isVisible() const;
    virtual void open();
    virtual void setVisible(bool visible);
    virtual void setBounds(int x, int y, int width, int height);
    virtual QSize getSize() const;
    virtual void setSize(int width, int height);
    virtual void setLocation(int x, int y);
    // Follows the parent shell's new bounds: same height, against its right edge.
    virtual void parentMove(const QRect& parentBounds);
    virtual void dispose();

    QWidget* getShell() const { return shell_; }

protected:
    QPointer<QWidget> shell_;
};

}  // namespace gaming::client
