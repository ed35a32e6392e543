#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace gaming::client {

class GameChatControl;
class Window;

// The large chat window of a lobby or game window: a tool window docked at
// the right edge of its parent window, holding one chat box per game panel
// (by the panel's instance id). Lines from the server and typed lines both
// pass through here: lines in, from the panels (addChatText), and lines out,
// to the panel that sends them to the server (submitChat).
//
// Chat text is never read as rich text: every line is inserted as plain text
// with a character format, so markup in a line shows as it was typed.
//
// addChatText may be called from any thread; the kinds of window post their
// box operations to the UI thread; everything else runs on the UI thread.
// Always held by std::shared_ptr (posted tasks hold a weak reference); the
// parent window owns it and outlives it.
class ChatWindow : public std::enable_shared_from_this<ChatWindow> {
public:
    // A box holds at most MAX_LIMIT lines (the empty one after the last line
    // break counts) and is cut back to TRIM_LIMIT, keeping the newest.
    static constexpr int MAX_LIMIT = 400;
    static constexpr int TRIM_LIMIT = 300;

    explicit ChatWindow(Window* window);
    virtual ~ChatWindow();
    ChatWindow(const ChatWindow&) = delete;
    ChatWindow& operator=(const ChatWindow&) = delete;

    // --- Lines (any thread).
    // Adds a line to the box of that game panel (nothing when it has none).
    // A line of an ignored player is dropped; an administrator's line is
    // shown as "ADMIN> " and the text, bold. `player` is none for the
    // server's own lines.
    virtual void addChatText(int64_t instanceId, const std::optional<std::string>& player, bool admin,
                             const std::string& text);
    // The box's line as the output shows it (UI thread): the player's name,
    // the text with its format, the line break, the trim and the scroll.
    virtual void appendText(GameChatControl& gameChat, const std::optional<std::string>& player, bool admin,
                            const std::string& text);
    // Hands a typed line to the parent window, which sends it through the panel.
    virtual void submitChat(int64_t instanceId, const std::string& text);

    // --- Boxes.
    virtual void addGameChat(int64_t instanceId, const std::string& gameName) = 0;
    // Enters a box made by the window (UI thread).
    virtual void addGameChat(int64_t instanceId, GameChatControl* gameChat);
    // The box of that panel, or null (UI thread).
    virtual GameChatControl* getGameChat(int64_t instanceId) const;
    virtual void hideGameChat(int64_t instanceId) = 0;
    virtual void removeGameChat(int64_t instanceId) = 0;
    virtual void showGameChat(int64_t instanceId) = 0;
    virtual void maximizeGameChat(GameChatControl* gameChat) = 0;
    virtual void restoreGameChat(GameChatControl* gameChat) = 0;
    virtual void setChatAllowed(int64_t instanceId, bool allowed);
    // Both colours as six hexadecimal digits; the foreground also colours
    // administrators' lines.
    virtual void setChatColors(int64_t instanceId, const std::string& background,
                               const std::string& foreground);

    // --- The shell (UI thread); each does nothing once it is gone.
    virtual bool isVisible() const;
    virtual void open();
    virtual void setVisible(bool visible);
    virtual void setBounds(int x, int y, int width, int height);
    virtual QSize getSize() const;
    virtual void setSize(int width, int height);
    virtual void setLocation(int x, int y);
    // Follows the parent shell's new bounds: same height, against its right edge.
    virtual void parentMove(const QRect& parentBounds);
    // Disposes every box and the shell.
    virtual void dispose();

    QWidget* getShell() const { return shell_; }
    const QFont& getChatFont() const { return chatFont; }
    Window* getParentWindow() const { return window; }
    bool isMultipleChatWindow() const { return multipleChatWindow; }

protected:
    // Runs `task` on the UI thread with this chat window, if it still exists
    // (at once when called there).
    void post(const char* name, std::function<void(ChatWindow&)> task);
    // Every box, in instance-id order (UI thread).
    std::vector<GameChatControl*> getGameChats() const;
    // Forgets the box of that panel and gives it back (UI thread).
    GameChatControl* takeGameChat(int64_t instanceId);
    // Whether a box is shown inside the window (whether or not the window is).
    static bool isShown(const GameChatControl* gameChat);
    bool anyGameChatShown() const;

    Window* const window;
    QPointer<QWidget> shell_;
    QFont chatFont;
    bool multipleChatWindow = false;

private:
    class CloseGuard;
    // The colour a "<font" line names, kept in textColors (UI thread).
    QColor textColor(const QColor& wanted);
    std::string getForegroundColorHash() const;
    bool isIgnored(const std::optional<std::string>& player) const;

    mutable std::mutex boxLock;  // chatWindows, foregroundColorHash
    std::map<int64_t, QPointer<GameChatControl>> chatWindows;
    std::string foregroundColorHash = "000000";
    std::vector<QColor> textColors;
    std::atomic<bool> visible{false};
};

}  // namespace gaming::client
