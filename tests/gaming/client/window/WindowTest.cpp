/*
 * Tests a client window against fakes: its chat window, shell events, calls from other threads,
 * panels and the about box. A test creates a TestWindow, drives it through its own methods or
 * through the Qt shell, then reads the calls that the fakes recorded or the state of the real
 * widgets. The test body runs on the UI thread, so work queued for that thread moves on only when
 * pump or pumpUntil turns the event loop. The window manager, the texts, the panel hub and the
 * about box details are shared between tests, so a test sets up what it needs of them or measures
 * a difference.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <thread>

#include "WindowFakes.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/window/AboutBox.h"
#include "gaming/client/window/WindowMgr.h"

using namespace gaming::client;
using namespace windowtest;

TEST(WindowChat, ColoursNeedExactlyTwoParts) {
    auto w = TestWindow::create(2, "game");
    w->setChatColors(1, "a,b");  // no chat window: nothing happens
    w->withChat();
    // The text is split at commas and passed on only when that gives two parts. An empty part
    // counts: ",green" gives "" and "green", hence the two blanks in a row in the recorded call.
    struct Case {
        const char* colours;
        std::vector<std::string> calls;
    } cases[] = {
        {"#000000,#ffffff", {"colours 7 #000000 #ffffff"}},
        {"red,green,blue", {}},
        {"red", {}},
        {",green", {"colours 7  green"}},
    };
    for (const auto& c : cases) {
        // One window serves all cases, so a rejected text must not be judged by the call of the
        // case before it.
        w->chat->calls.clear();
        w->setChatColors(7, c.colours);
        EXPECT_EQ(w->chat->calls, c.calls) << c.colours;
    }
}

TEST(WindowChat, LargeChatPanelsJoinAndLeaveTheChatWindow) {
    auto w = TestWindow::create(2, "game");
    w->withChat();
    auto chatty = std::make_shared<FakePanel>(5);
    // Only panel 5 carries this flag, so only its coming and going may show up in the chat calls.
    // Panel 6 still takes the focus as the panel added last.
    chatty->setSupportsLargeChat(true);
    w->addFlashPanel(5, chatty);
    w->addFlashPanel(6, std::make_shared<FakePanel>(6));
    EXPECT_EQ(w->getInFocusPanel()->getId(), 6);
    w->removeFlashPanel(5);
    EXPECT_EQ(w->chat->calls, (std::vector<std::string>{"add 5 table 5", "remove 5"}));
}

TEST(WindowChat, ChatWindowDocksAtTheRightEdge) {
    auto w = TestWindow::create(2, "game");
    w->withChat();
    w->shell->setGeometry(100, 50, 400, 300);
    w->shell->show();
    w->showGameChat(3);  // UI thread: the chat window opens at once
    EXPECT_TRUE(w->chat->isVisible());
    // The left edge is the shell's x plus its width, 100 + 400 = 500. Top and height follow the
    // shell, while the width of 200 is the chat window's own.
    EXPECT_EQ(w->chat->getShell()->geometry(), QRect(500, 50, 200, 300));
    EXPECT_EQ(w->chat->calls.back(), "show 3");

    w->chat->setSize(150, 10);
    // The first point is the shell's size, the second its position: x becomes 20 + 640 = 660 and y
    // stays 30. The chat window keeps its width of 150, but its height of 10 gives way to the
    // shell's 480.
    w->resizeChatWindow(QPoint(640, 480), QPoint(20, 30));
    EXPECT_EQ(w->chat->getShell()->pos(), QPoint(660, 30));
    EXPECT_EQ(w->chat->getSize(), QSize(150, 480));

    w->showLargeChatWindow(false);
    EXPECT_FALSE(w->chat->isVisible());
}

TEST(WindowShell, MovingRecordsBoundsOnlyWithAChatWindowInNormalState) {
    auto plain = TestWindow::create(2, "plain");
    plain->shell->setGeometry(10, 20, 300, 200);
    plain->shell->show();
    plain->shellMoved();
    EXPECT_FALSE(plain->getLastLocation());
    EXPECT_FALSE(plain->getLastSize());

    auto docked = TestWindow::create(3, "docked");
    docked->withChat();
    docked->shell->setGeometry(10, 20, 300, 200);
    docked->shell->show();
    docked->shellMoved();
    // Compared with pos() and not with 10, 20: setGeometry places the area inside the frame, while
    // pos() includes a frame if the platform draws one.
    EXPECT_EQ(docked->getLastLocation(), docked->shell->pos());
    EXPECT_EQ(docked->getLastSize(), QSize(300, 200));
    EXPECT_EQ(docked->chat->calls.back(), "parentMove");

    docked->setShellDecorated(false);
    docked->shell->setGeometry(40, 40, 350, 250);
    docked->shellMoved();
    EXPECT_EQ(docked->getLastSize(), QSize(300, 200)) << "an undecorated shell's bounds are not kept";
}

TEST(WindowShell, CloseRequestAsksTheWindowFirst) {
    // The manager is one shared instance, so it is initialised before it is fetched, and once more
    // at the end for the tests that follow.
    WindowMgr::init(nullptr, 768, 1024, 1, 0);
    auto mgr = WindowMgr::getInstance();
    auto w = TestWindow::create(2, "game");
    mgr->addWindow(w);
    w->shell->show();

    w->mayClose = false;
    // QWidget::close returns false when the close event is refused. The shell then stays visible
    // and the manager keeps the window.
    EXPECT_FALSE(w->shell->close());
    EXPECT_TRUE(w->shell->isVisible());
    EXPECT_EQ(mgr->getWindow(2), w);

    w->mayClose = true;
    EXPECT_TRUE(w->shell->close());
    EXPECT_EQ(mgr->getWindow(2), nullptr);
    // Two prompts for two attempts: an earlier refusal is not remembered, the window is asked each
    // time.
    EXPECT_EQ(w->calls, (std::vector<std::string>{"prompt", "prompt"}));
    WindowMgr::init(nullptr, 768, 1024, 1, 0);
}

TEST(WindowShell, MinimisingAndRestoringTellTheWindow) {
    auto w = TestWindow::create(2, "game");
    w->shell->show();
    // Showing the shell can cause activation calls of its own. They are delivered and dropped
    // here, so that only the two state changes below are counted.
    pump();
    w->calls.clear();
    w->shell->setWindowState(Qt::WindowMinimized);
    w->shell->setWindowState(Qt::WindowNoState);
    std::vector<std::string> states;
    for (const auto& c : w->calls)
        if (c.rfind("onActive", 0) == 0) states.push_back(c);
    EXPECT_EQ(states, (std::vector<std::string>{"onActive false", "onActive true"}));
}

TEST(WindowThreads, CallsFromOtherThreadsRunOnTheUiThread) {
    auto w = TestWindow::create(2, "game");
    w->shell->setWindowTitle("old");
    w->shell->show();
    // Joining guarantees that both calls have returned before the checks. The event loop has not
    // turned since, so the old title and the visible shell prove that the work was only queued.
    std::thread([&] {
        w->setTitle("new title");
        w->setVisible(false);
    }).join();
    EXPECT_EQ(w->shell->windowTitle(), "old") << "changed on the calling thread";
    EXPECT_TRUE(w->shell->isVisible());
    EXPECT_TRUE(pumpUntil([&] { return w->shell->windowTitle() == "new title" && !w->shell->isVisible(); }));

    // A task whose window is gone by the time it runs does nothing.
    auto doomed = TestWindow::create(3, "doomed");
    // The task is queued while the window lives, and the window goes before the loop turns. No
    // expectation follows: getting through pump is the test.
    std::thread([&] { doomed->setTitle("late"); }).join();
    doomed.reset();
    pump();
}

TEST(WindowPanels, ClosingReachesOnlyStartedPanelsAndChatOnlyHeldOnes) {
    auto w = TestWindow::create(2, "game");
    auto started = std::make_shared<FakePanel>(1), starting = std::make_shared<FakePanel>(2);
    // Held by the window but not started, so closing must pass this panel by.
    starting->started = false;
    w->addFlashPanel(1, started);
    w->addFlashPanel(2, starting);
    EXPECT_EQ(started->getWindow(), w.get());
    w->closeAllPanels();
    EXPECT_EQ(started->calls(), std::vector<std::string>{"close"});
    EXPECT_TRUE(starting->calls().empty());
    // Asking panels to close does not remove them: the window still displays panel 2 further down.
    EXPECT_FALSE(w->allPanelsClosed());

    // The hub is shared, so the count is compared with its earlier value. Neither a missing text
    // for a held panel nor a text for panel 9, which the window does not hold, may be routed.
    size_t before = panelHub().routed.size();
    w->submitChat(1, std::nullopt);
    w->submitChat(9, "to nobody");
    EXPECT_EQ(panelHub().routed.size(), before);
    // Panel 2 is not started, yet chat reaches it: being held is enough.
    w->submitChat(2, "hello");
    EXPECT_EQ(panelHub().routed.size(), before + 1);

    EXPECT_TRUE(w->displaysFlashPanel(2));
    w->removeFlashPanel(2);
    EXPECT_EQ(starting->getWindow(), nullptr);
    EXPECT_FALSE(w->displaysFlashPanel(2));
    EXPECT_EQ(w->toClientEventListenerString(), "game : 2(Window)");
}

TEST(WindowAbout, AboutBoxShowsVersionAndSupportAddress) {
    char old[4096];
    ASSERT_TRUE(::getcwd(old, sizeof old));
    // The texts are fetched with the installation folder as working directory, and the old one is
    // restored at once so that later tests are not affected.
    ASSERT_EQ(::chdir(GC_INSTALL_DIR), 0);
    auto* texts = LanguageMgr::getInstance();
    ASSERT_EQ(::chdir(old), 0);
    ASSERT_TRUE(texts->getMessage("00136"));

    AboutBox::setDetails("Test Room", "help@example.test", "1.2.3");
    auto w = TestWindow::create(2, "game");
    w->shell->show();
    w->showAboutBox();
    QDialog* box = w->shell->findChild<QDialog*>("aboutBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->size(), QSize(300, 200));
    EXPECT_EQ(box->windowTitle().toStdString(), texts->getText("00132") + " Test Room");
    EXPECT_EQ(box->findChild<QLabel*>("versionLabel")->text().toStdString(),
              texts->getText("00134") + ": 1.2.3");
    std::string support = box->findChild<QLabel*>("supportLabel")->text().toStdString();
    EXPECT_NE(support.find("help@example.test"), std::string::npos) << support;
    // The placeholder in the translated text must be gone, replaced by the address.
    EXPECT_EQ(support.find("%support_email%"), std::string::npos) << support;

    // QPointer turns null when the dialog is destroyed. That may happen only in a later turn of
    // the event loop, hence the wait.
    QPointer<QDialog> guard(box);
    box->findChild<QPushButton*>("okButton")->click();
    EXPECT_TRUE(pumpUntil([&] { return guard.isNull(); })) << "the button disposes the box";
}

// The support address comes from the client's properties: markup in it shows as written.
TEST(WindowAbout, MarkupInTheSupportAddressShowsAsWritten) {
    char old[4096];
    ASSERT_TRUE(::getcwd(old, sizeof old));
    ASSERT_EQ(::chdir(GC_INSTALL_DIR), 0);
    ASSERT_TRUE(LanguageMgr::getInstance());
    ASSERT_EQ(::chdir(old), 0);
    AboutBox::setDetails("Test Room", "<a href=\"https://x.invalid\">help</a>", "<b>1.2.3</b>");
    auto w = TestWindow::create(2, "game");
    w->shell->show();
    w->showAboutBox();
    QDialog* box = w->shell->findChild<QDialog*>("aboutBox");
    ASSERT_TRUE(box);
    // A QLabel left at its default text format guesses whether its text is rich text and would
    // render these tags. Plain text has to be set for both labels.
    for (const char* name : {"supportLabel", "versionLabel"}) {
        auto* label = box->findChild<QLabel*>(name);
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
        EXPECT_FALSE(label->openExternalLinks()) << name;
    }
    EXPECT_NE(box->findChild<QLabel*>("supportLabel")->text().indexOf("<a href="), -1);
    EXPECT_TRUE(box->findChild<QLabel*>("versionLabel")->text().endsWith(": <b>1.2.3</b>"));
    QPointer<QDialog> guard(box);
    box->findChild<QPushButton*>("okButton")->click();
    EXPECT_TRUE(pumpUntil([&] { return guard.isNull(); }));
}
