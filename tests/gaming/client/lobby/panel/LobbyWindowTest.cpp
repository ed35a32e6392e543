// The lobby window around its lobby panel: what the extension bar is told as panels take the
// window, the tournament details that step aside for another panel, and the large chat.
#include <mutex>

#include "LobbyFixture.h"
#include "gaming/client/chat/ChatWindow.h"
#include "gaming/client/extensionbar/ExtensionBarListener.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/lobby/tournament/TournamentDetailsWindow.h"

namespace lobbytest {
namespace {

using Texts = std::vector<std::string>;

// A window's bar that keeps the texts it is sent.
class BarRecorder : public ExtensionBarListener {
public:
    void addExtensionBarMessageToList(const std::string& text) override {
        std::lock_guard l(lock);
        texts.push_back(text);
    }
    void registerExtension(Extension&, bool) override {}
    Texts taken() {
        std::lock_guard l(lock);
        return std::exchange(texts, {});
    }

private:
    std::mutex lock;
    Texts texts;
};

TEST_F(LobbyFixture, TheBarIsToldWhenTheLobbyTakesTheWindowAndWhenItHasTheFocus) {
    ExtensionBarMgr::init(hub);
    auto bars = ExtensionBarMgr::getInstance();
    auto bar = std::make_shared<BarRecorder>();
    bars->addListener(bar);
    bar->taken();

    window->setActivateExtension(panel);
    EXPECT_EQ(bar->taken(), (Texts{"game state currentExtension -1"}));
    panel->onFocus();
    EXPECT_EQ(bar->taken(), (Texts{"game state currentExtension -1"}));
    EXPECT_EQ(window->getInFocusPanel(), panel);
    bars->removeListener(bar.get());
}

TEST_F(LobbyFixture, OpenTournamentDetailsStepAsideWhileAnotherPanelHasTheWindow) {
    auto details = panel->getTournamentDetails();
    ASSERT_TRUE(details && details->getShell());
    for (bool open : {true, false}) {
        details->show(open);
        panel->onTop(false);
        EXPECT_FALSE(details->isDisplayed()) << open;
        EXPECT_TRUE(details->getShell()->isHidden()) << open;
        // Back on top: the details come back only when the player had them open.
        panel->onTop(true);
        EXPECT_EQ(details->isDisplayed(), open);
        EXPECT_EQ(details->getShell()->isVisible(), open);
    }
}

TEST_F(LobbyFixture, AMaximisedLobbyHidesTheLargeChatAndDisposalClosesIt) {
    auto chat = window->getChatWindow();
    ASSERT_TRUE(chat);
    window->showLargeChatWindow(true);
    ASSERT_TRUE(await([&] { return chat->isVisible(); }));
    window->getShell()->showMaximized();
    window->shellResized();
    EXPECT_TRUE(await([&] { return !chat->isVisible(); }));

    QPointer<QWidget> chatShell = chat->getShell();
    ASSERT_TRUE(chatShell);
    window->removeFlashPanel(panel->getId());
    window->dispose();
    EXPECT_TRUE(await([&] { return chatShell.isNull(); }));
}

}  // namespace
}  // namespace lobbytest
