/*
 * Arranges one chat box per game in a vertical splitter and decides how its height is divided.
 * Adding, showing, hiding and removing are posted tasks; the last three look the box up by
 * instance id when they run and do nothing if it has gone. Maximising and restoring work directly
 * on a box pointer. These paths meet in resetShares, which reads maximizedChat and sets all
 * splitter sizes anew, so maximizedChat has to be correct before it is called.
 */
#include "gaming/client/chat/GameChatWindow.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "gaming/client/chat/GameChatControl.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

// The panel's own chat flag, when the panel can be found.
bool panelAllowsChat(Window* window, int64_t instanceId) {
    // The given window is asked first and the window manager second, so a null window or a panel
    // held elsewhere can still give an answer. With no panel found the result is false and the box
    // starts with its input disabled.
    std::shared_ptr<FlashPanel> panel = window ? window->getFlashPanel(instanceId) : nullptr;
    if (!panel) {
        if (auto mgr = WindowMgr::getInstance()) panel = mgr->findFlashPanel(instanceId);
    }
    return panel && panel->isChatAllowed();
}

}  // namespace

GameChatWindow::GameChatWindow(Window* window) : ChatWindow(window) {
    auto* column = new QVBoxLayout(shell_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Settled once, at construction: the flag set here is passed to each box made later, where it
    // selects the form of the input field, and maximizeGameChat does nothing without it.
    if (window && window->getMaximumContainersCount() > 1) {
        multipleChatWindow = true;
        restoreLayout = new QPushButton(shell_);
        restoreLayout->setObjectName("restoreLayout");
        restoreLayout->setFlat(true);
        restoreLayout->setCursor(Qt::PointingHandCursor);
        restoreLayout->setToolTip(QString::fromStdString(LanguageMgr::text("00282")));
        // With no image loaded the button still works and keeps its tooltip; it merely has no
        // icon.
        if (ImageMgr::RESTORE_CHAT_LAYOUT && !ImageMgr::RESTORE_CHAT_LAYOUT->isNull())
            restoreLayout->setIcon(QIcon(*ImageMgr::RESTORE_CHAT_LAYOUT));
        QPalette p = restoreLayout->palette();
        p.setColor(QPalette::Button, Qt::white);
        restoreLayout->setPalette(p);
        restoreLayout->setAutoFillBackground(true);
        QObject::connect(restoreLayout, &QPushButton::clicked, restoreLayout,
                         [this] { restoreAllGameChats(); });
        column->addWidget(restoreLayout);
    }
    gameChatContainer = new QSplitter(Qt::Vertical, shell_);
    gameChatContainer->setObjectName("gameChatContainer");
    QPalette p = gameChatContainer->palette();
    p.setColor(QPalette::Window, FlashConstants::STANDARD_BACKGROUND);
    gameChatContainer->setPalette(p);
    gameChatContainer->setAutoFillBackground(true);
    // The stretch factor gives the splitter all the height that the button above it does not use.
    column->addWidget(gameChatContainer, 1);
}

void GameChatWindow::addGameChat(int64_t instanceId, const std::string& gameName) {
    // The id and the name are captured by value, because the caller's string may be gone by the
    // time the task runs.
    post("GameChatWindow addGameChat", [instanceId, gameName](ChatWindow& chat) {
        auto& self = static_cast<GameChatWindow&>(chat);
        if (!self.gameChatContainer) return;
        // The box keeps the window as a weak pointer, so the two do not hold each other alive.
        auto* box = new GameChatControl(self.shared_from_this(), self.gameChatContainer, instanceId, gameName,
                                        self.isMultipleChatWindow(),
                                        panelAllowsChat(self.getParentWindow(), instanceId));
        // An explicit hide before joining keeps the box out of sight: a visible splitter shows a
        // newly added child unless that child was hidden on purpose. showGameChat brings it up
        // later.
        box->hide();
        self.gameChatContainer->addWidget(box);
        self.ChatWindow::addGameChat(instanceId, box);
        self.resetShares();
    });
}

void GameChatWindow::showGameChat(int64_t instanceId) {
    post("GameChatWindow showGameChat", [instanceId](ChatWindow& chat) {
        auto& self = static_cast<GameChatWindow&>(chat);
        GameChatControl* box = self.getGameChat(instanceId);
        if (!box) return;
        box->show();
        self.resetShares();
    });
}

void GameChatWindow::hideGameChat(int64_t instanceId) {
    post("GameChatWindow hideGameChat", [instanceId](ChatWindow& chat) {
        auto& self = static_cast<GameChatWindow&>(chat);
        GameChatControl* box = self.getGameChat(instanceId);
        if (!box) return;
        // Must come before the hide. If A is maximised and only hidden, maximizedChat still points
        // to it, and B would stay folded at size 0 with nothing visible in the window.
        if (box->isMaximized()) self.restoreGameChat(box);
        box->hide();
        self.resetShares();
        // The window goes away together with its last visible box.
        if (!self.anyGameChatShown()) self.setVisible(false);
    });
}

void GameChatWindow::removeGameChat(int64_t instanceId) {
    post("GameChatWindow removeGameChat", [instanceId](ChatWindow& chat) {
        auto& self = static_cast<GameChatWindow&>(chat);
        GameChatControl* box = self.takeGameChat(instanceId);
        if (!box) return;
        // The deletion below is deferred, so this pointer would not turn null by itself in time,
        // and resetShares would give every remaining box the size 0.
        if (self.maximizedChat == box) self.maximizedChat = nullptr;
        box->hide();
        // Out of the sash form at once, so that the shares count it no more.
        box->setParent(nullptr);
        // Without a parent nothing else would free the box. Deferring the deletion lets any
        // handler of the box that is still running finish first.
        box->deleteLater();
        if (self.isMultipleChatWindow()) self.resetShares();
        if (!self.anyGameChatShown()) self.setVisible(false);
    });
}

void GameChatWindow::maximizeGameChat(GameChatControl* gameChat) {
    if (!gameChat || !isMultipleChatWindow() || gameChat->isMaximized()) return;
    // A box shown alone already has the full height, so maximising needs at least two on show.
    int shown = 0;
    for (GameChatControl* box : getGameChats())
        if (isShown(box)) ++shown;
    if (shown < 2) return;
    maximizedChat = gameChat;
    gameChat->setMaximized(true);
    resetShares();
}

void GameChatWindow::restoreGameChat(GameChatControl* gameChat) {
    if (!gameChat) return;
    // Restoring a box other than the maximised one clears just that box's flag; the maximised one
    // keeps the height.
    if (maximizedChat == gameChat) maximizedChat = nullptr;
    gameChat->setMaximized(false);
    resetShares();
}

void GameChatWindow::restoreAllGameChats() {
    maximizedChat = nullptr;
    for (GameChatControl* box : getGameChats()) box->setMaximized(false);
    resetShares();
}

void GameChatWindow::resetShares() {
    if (!gameChatContainer) return;
    // Equal sizes give equal shares of whatever height the window has; a
    // maximised box takes it all and the others fold away.
    constexpr int SHARE = 1000;
    QList<int> sizes;
    // setSizes matches its list to the children by index, so hidden boxes need an entry as well;
    // leaving them out would shift the sizes onto the wrong boxes.
    for (int i = 0; i < gameChatContainer->count(); ++i) {
        QWidget* child = gameChatContainer->widget(i);
        // With three boxes and the second maximised the list is 0, 1000, 0; with none maximised it
        // is 1000, 1000, 1000, which the splitter scales to a third of its height each.
        sizes.append(maximizedChat && child != maximizedChat.data() ? 0 : SHARE);
    }
    gameChatContainer->setSizes(sizes);
}

}  // namespace gaming::client
