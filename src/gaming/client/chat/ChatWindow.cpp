/*
 * Keeps one window's chat boxes by instance id and moves chat lines in and out of them. An
 * incoming line enters through addChatText, is dropped there if its player is ignored, and is
 * otherwise posted as a task that looks the box up on the UI thread and gives the line to
 * appendText. Permission and colour changes take the same posted route. boxLock guards the box map
 * and the administrators' colour, and is released before a box's own methods are called. Because
 * posted tasks hold a weak reference, the window must already be owned by a shared_ptr when post
 * is called.
 */
#include "gaming/client/chat/ChatWindow.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/chat/GameChatControl.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/UiThread.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/window/Window.h"

namespace gaming::client {

// Turns the shell's closing into hiding and tells the parent window.
class ChatWindow::CloseGuard : public QObject {
public:
    // The shell is this filter's parent, so it deletes the filter, and eventFilter can recognise
    // the shell by comparing with parent().
    CloseGuard(QWidget* shell, ChatWindow* owner) : QObject(shell), owner(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched == parent()) {
            // Ignoring the event and returning true keeps the shell alive, so the boxes and their
            // text are still there at the next open. The shell is hidden before the parent window
            // is told, so isVisible is already false when chatWindowClosed runs.
            event->ignore();
            owner->setVisible(false);
            if (Window* w = owner->getParentWindow()) w->chatWindowClosed();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ChatWindow* owner;
};

// A null window is accepted: the shell then has no parent and starts 600 high instead of taking
// the parent's height. Nothing here may call post, since weak_from_this is still empty during
// construction.
ChatWindow::ChatWindow(Window* window) : window(window) {
    QWidget* parentShell = window ? window->getShell() : nullptr;
    shell_ = new QWidget(parentShell, Qt::Tool);
    shell_->setObjectName("ChatWindow");
    shell_->resize(200, parentShell ? parentShell->height() : 600);
    shell_->setWindowTitle(QString::fromStdString(Casino::getRoomName() + " " + LanguageMgr::text("00797")));
    if (ImageMgr* images = ImageMgr::getInstance()) shell_->setWindowIcon(images->getClientIcon());
    shell_->installEventFilter(new CloseGuard(shell_, this));
    chatFont.setFamilies({"tahoma", "arial", "verdana"});
    chatFont.setPointSize(9);
    chatFont.setWeight(QFont::Normal);
}

ChatWindow::~ChatWindow() {
    // A virtual call from a destructor reaches this class's own dispose, so a subclass with more
    // to release must do that in its own destructor.
    dispose();
}

void ChatWindow::post(const char* name, std::function<void(ChatWindow&)> task) {
    std::weak_ptr<ChatWindow> self = weak_from_this();
    // The lock is taken when the task runs, not when it is posted: a window that has gone by then
    // drops the task, and one that still exists is kept alive until the task ends. Callers capture
    // the instance id rather than a box pointer, because the box may be removed in between.
    GameClient::runAsAsync(name, [self, task = std::move(task)] {
        if (auto chat = self.lock()) task(*chat);
    });
}

// ---- boxes ----

void ChatWindow::addGameChat(int64_t instanceId, GameChatControl* gameChat) {
    GC_UI_THREAD_ONLY("ChatWindow::addGameChat");
    QPointer<GameChatControl> old;
    {
        std::lock_guard g(boxLock);
        auto& slot = chatWindows[instanceId];
        // When the same box is entered again, old stays null; otherwise the code below would
        // delete the box just entered.
        if (slot != gameChat) old = slot;
        slot = gameChat;
    }
    // A panel entered twice keeps only its newest box.
    if (old) {
        // The old box is taken down after boxLock is released. Hiding and reparenting can run
        // event handlers, and the mutex is not recursive, so a handler asking for a box would
        // deadlock. deleteLater lets a handler of the old box that is still running finish first.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
}

GameChatControl* ChatWindow::getGameChat(int64_t instanceId) const {
    std::lock_guard g(boxLock);
    auto it = chatWindows.find(instanceId);
    // The map holds QPointers, so an entry whose widget has been destroyed also gives null.
    // Callers have to test the result even for an id they entered.
    return it == chatWindows.end() ? nullptr : it->second.data();
}

GameChatControl* ChatWindow::takeGameChat(int64_t instanceId) {
    std::lock_guard g(boxLock);
    auto it = chatWindows.find(instanceId);
    if (it == chatWindows.end()) return nullptr;
    // Only the map entry goes: the widget is neither hidden nor deleted, which is left to the
    // caller.
    GameChatControl* box = it->second.data();
    chatWindows.erase(it);
    return box;
}

std::vector<GameChatControl*> ChatWindow::getGameChats() const {
    std::lock_guard g(boxLock);
    // Returns a snapshot, so callers can work on the boxes without holding boxLock. Entries whose
    // widget has been destroyed are skipped.
    std::vector<GameChatControl*> boxes;
    for (const auto& [id, box] : chatWindows)
        if (box) boxes.push_back(box.data());
    return boxes;
}

bool ChatWindow::isShown(const GameChatControl* gameChat) {
    // isHidden is used because isVisible would also be false for a box whose window is hidden.
    return gameChat && !gameChat->isHidden();
}

bool ChatWindow::anyGameChatShown() const {
    for (GameChatControl* box : getGameChats())
        if (isShown(box)) return true;
    return false;
}

void ChatWindow::setChatAllowed(int64_t instanceId, bool allowed) {
    post("GameChat setChatAllowed", [instanceId, allowed](ChatWindow& chat) {
        if (GameChatControl* box = chat.getGameChat(instanceId)) box->setChatAllowed(allowed);
    });
}

void ChatWindow::setChatColors(int64_t instanceId, const std::string& background,
                               const std::string& foreground) {
    post("ChatWindow setChatColors", [instanceId, background, foreground](ChatWindow& chat) {
        GameChatControl* box = chat.getGameChat(instanceId);
        if (!box) return;
        box->setBackgroundColor(background);
        {
            // addChatText reads this colour on the calling thread, hence the lock. There is one
            // value for the whole window, so the last panel to set it decides the colour of later
            // administrators' lines in every box.
            std::lock_guard g(chat.boxLock);
            chat.foregroundColorHash = foreground;
        }
        box->setForegroundColor(foreground);
    });
}

void ChatWindow::submitChat(int64_t instanceId, const std::string& text) {
    if (window) window->submitChat(instanceId, text);
}

// ---- lines ----

std::string ChatWindow::getForegroundColorHash() const {
    std::lock_guard g(boxLock);
    return foregroundColorHash;
}

bool ChatWindow::isIgnored(const std::optional<std::string>& player) const {
    // A line without a player comes from the server and cannot be ignored.
    if (!player) return false;
    GameClient* hub = window ? window->getGameClient() : nullptr;
    if (!hub) hub = GameClient::getInstance();
    return hub && hub->isIgnoredUser(player);
}

void ChatWindow::addChatText(int64_t instanceId, const std::optional<std::string>& player, bool admin,
                             const std::string& text) {
    // Checked before posting, so the ignore list as it stands when the line arrives decides.
    if (isIgnored(player)) return;
    std::string line = text;
    if (admin)
        line = "<FONT SIZE='10' COLOR='#" + getForegroundColorHash() + "' <b>ADMIN> " + text + "</FONT>";
    post("ChatWindow addChatText", [instanceId, player, admin, line](ChatWindow& chat) {
        if (GameChatControl* box = chat.getGameChat(instanceId)) chat.appendText(*box, player, admin, line);
    });
}

QColor ChatWindow::textColor(const QColor& wanted) {
    // Equal colours are kept once, so the list grows with the number of different colours and not
    // with the number of lines. dispose empties it.
    for (const QColor& kept : textColors)
        if (kept == wanted) return kept;
    textColors.push_back(wanted);
    return wanted;
}

void ChatWindow::appendText(GameChatControl& gameChat, const std::optional<std::string>& player, bool admin,
                            const std::string& text) {
    GC_UI_THREAD_ONLY("ChatWindow::appendText");
    QPlainTextEdit* output = gameChat.getOutput();
    if (!output) return;
    // Read once and remembered, so that the two setUpdatesEnabled calls stay paired even if the
    // visibility changes in between. Switching updates off avoids repainting after each inserted
    // piece.
    const bool shown = isVisible();
    try {
        if (shown) output->setUpdatesEnabled(false);
        QTextCursor cursor(output->document());
        cursor.movePosition(QTextCursor::End);
        QTextCharFormat plain;
        plain.setForeground(gameChat.getForegroundColor());
        int added = 0;
        // Every piece goes in as plain text with a format: nothing in a line
        // is ever read as markup by the output.
        auto insert = [&](const QString& piece, const QTextCharFormat& format) {
            cursor.insertText(piece, format);
            // Counts the name, the text and the line break in QString units, which match document
            // positions, so the trim below can subtract positions from the same total. Player
            // "Ann" saying "hi" adds 5 for "Ann> ", 2 for the text and 1 for the break, 8 in all.
            added += static_cast<int>(piece.size());
        };
        if (player && !admin) insert(QString::fromStdString(*player + "> "), plain);

        const QString line = QString::fromStdString(text);
        // Only the server's own lines and administrators' lines may carry the
        // font form; a player's line shows exactly as it was typed.
        const bool fontForm = (!player || admin) && line.startsWith("<font", Qt::CaseInsensitive);
        if (fontForm) {
            QTextCharFormat format = plain;
            // For an administrator's line built by addChatText the first '>' is the one ending
            // "<b>". What follows it is "ADMIN> " and the text, which is then cut at "</FONT>".
            const qsizetype close = line.indexOf('>');
            const qsizetype colourAt = line.indexOf("COLOR=", 0, Qt::CaseInsensitive);
            if (colourAt >= 0 && (close < 0 || colourAt < close)) {
                // The 8 skips "COLOR=" (6), the quote and the '#', so COLOR='#FF0000' yields
                // FF0000. If those six characters are not hexadecimal, the box's foreground stays.
                if (auto colour = GameChatControl::getColorFromHex(line.mid(colourAt + 8, 6).toStdString()))
                    format.setForeground(textColor(*colour));
            }
            if (line.contains("<b>", Qt::CaseInsensitive)) format.setFontWeight(QFont::Bold);
            QString shownText = close < 0 ? line : line.mid(close + 1);
            const qsizetype end = shownText.indexOf("</font>", 0, Qt::CaseInsensitive);
            if (end >= 0) shownText.truncate(end);
            const qsizetype bold = shownText.indexOf("<b>", 0, Qt::CaseInsensitive);
            if (bold >= 0) {
                shownText = shownText.mid(bold + 3);
                // Without a closing tag the rest of the line stays.
                const qsizetype boldEnd = shownText.indexOf("</b>", 0, Qt::CaseInsensitive);
                if (boldEnd >= 0) shownText = shownText.mid(boldEnd + 4);
            }
            insert(shownText, format);
        } else {
            insert(line, plain);
        }
        // The break leaves an empty block at the end, where the next line will start. That is why
        // the log below reads the block before the last one.
        insert(QStringLiteral("\n"), plain);
        gameChat.addTextLength(added);
        if (LogMgr::getShowMessages()) {
            // The line as the box now holds it: the trace shows what the player sees. It goes through
            // the log, whose redactor hides a card or social-security number typed into the chat.
            const QTextBlock last = output->document()->lastBlock().previous();
            LogMgr::writeToLog("Chat box " + std::to_string(gameChat.getInstanceId()) + ": " +
                               last.text().toStdString());
        }

        QTextDocument* document = output->document();
        // Cutting down to TRIM_LIMIT rather than MAX_LIMIT spares a cut on every line. At 401
        // blocks the first one kept is number 101, so blocks 0 to 100 go and 300 remain; about a
        // hundred lines then pass before the next cut.
        if (document->blockCount() > MAX_LIMIT) {
            // Cutting the oldest lines off the document keeps the formats of
            // every line that stays.
            const QTextBlock first = document->findBlockByNumber(document->blockCount() - TRIM_LIMIT);
            QTextCursor cut(document);
            cut.setPosition(0);
            cut.setPosition(first.position(), QTextCursor::KeepAnchor);
            // The document starts at position 0, so the position of the first kept block is the
            // number of characters removed. It has to be read before the removal moves that block.
            const int removed = first.position();
            cut.removeSelectedText();
            gameChat.setTextLength(std::max(0, gameChat.getTextLength() - removed));
        }
        if (!gameChat.isScrollLocked()) {
            QScrollBar* bar = output->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
    } catch (const std::exception& e) {
        // The exception ends here so that the line below still runs; otherwise the output would
        // stay frozen with its updates off.
        LogMgr::writeToLog("Unablel to append chat text", e);
    }
    if (shown) output->setUpdatesEnabled(true);
}

// ---- the shell ----

bool ChatWindow::isVisible() const {
    // Off the UI thread the shell cannot be asked: what was last set answers.
    if (!ClientDisplay::isUIThread()) return visible.load();
    return shell_ && shell_->isVisible();
}

void ChatWindow::open() {
    GC_UI_THREAD_ONLY("ChatWindow::open");
    visible.store(true);
    if (shell_) shell_->show();
}

void ChatWindow::setVisible(bool on) {
    GC_UI_THREAD_ONLY("ChatWindow::setVisible");
    // The flag is what isVisible answers off the UI thread. CloseGuard hides the shell through
    // this method too, so the flag also follows a close by the player.
    visible.store(on);
    if (shell_) shell_->setVisible(on);
}

void ChatWindow::setBounds(int x, int y, int width, int height) {
    GC_UI_THREAD_ONLY("ChatWindow::setBounds");
    if (shell_) shell_->setGeometry(x, y, width, height);
}

QSize ChatWindow::getSize() const {
    GC_UI_THREAD_ONLY("ChatWindow::getSize");
    // Without a shell the result is an invalid QSize (-1 by -1), not an empty one.
    return shell_ ? shell_->size() : QSize();
}

void ChatWindow::setSize(int width, int height) {
    GC_UI_THREAD_ONLY("ChatWindow::setSize");
    if (shell_) shell_->resize(width, height);
}

void ChatWindow::setLocation(int x, int y) {
    GC_UI_THREAD_ONLY("ChatWindow::setLocation");
    if (shell_) shell_->move(x, y);
}

void ChatWindow::parentMove(const QRect& parentBounds) {
    GC_UI_THREAD_ONLY("ChatWindow::parentMove");
    if (!shell_) return;
    // Only the width is the shell's own. A parent at x 100 and 800 wide puts this window at x 900.
    shell_->setGeometry(parentBounds.x() + parentBounds.width(), parentBounds.y(), shell_->width(),
                        parentBounds.height());
}

void ChatWindow::dispose() {
    std::map<int64_t, QPointer<GameChatControl>> boxes;
    {
        std::lock_guard g(boxLock);
        // Swapping the map out under the lock makes later lookups find no box, so tasks already
        // posted do nothing. The QPointers merely watch the widgets, so dropping them deletes
        // none.
        boxes.swap(chatWindows);
    }
    textColors.clear();
    if (!shell_) return;
    // The boxes are children of the shell and go with it. The last owner of
    // a chat window may be any thread: the shell then goes on its own.
    if (ClientDisplay::isUIThread()) {
        // Deleting the shell turns shell_ null, which the other shell methods test for. A second
        // dispose, such as the destructor's, then stops at the check above.
        delete shell_.data();
    } else {
        shell_->deleteLater();
    }
}

}  // namespace gaming::client
