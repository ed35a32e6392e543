/*
 * Drives the chat boxes of game and lobby windows with fake table panels and checks both
 * directions of the chat. A server or player line enters through addLargeChatText and is read back
 * from the box's text document with lines and formatAt. A line typed into a box leaves through its
 * table and lands in the shared panel hub's routed list, which sentChat reads. The event loop has
 * to run between adding a line and reading the box, so the tests call pump or pumpUntil in
 * between. The fixture resets the window manager and the routed list for each test and disposes of
 * the game windows it made.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/chat/ChatWindow.h"
#include "gaming/client/chat/GameChatControl.h"
#include "gaming/client/chat/GameChatWindow.h"
#include "gaming/client/chat/LobbyChatWindow.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/window/GameWindow.h"
#include "gaming/client/hub/HubTestClient.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/notification/BoxTestSupport.h"
#include "gaming/client/window/WindowFakes.h"
#include "gaming/client/window/WindowMgr.h"

using namespace gaming::client;
using windowtest::FakePanel;
using windowtest::pump;
using windowtest::pumpUntil;

namespace {

// The two layouts under test. With GRID several boxes share one chat window and each input is a
// single-line edit; with SINGLE it is not.
constexpr int32_t SINGLE = WindowConstants::LAYOUT_SINGLE;
constexpr int32_t GRID = WindowConstants::LAYOUT_GRID;

// A table whose chat may be shown in the large chat window.
std::shared_ptr<FakePanel> chattyTable(int64_t id, bool chatAllowed = true) {
    auto panel = std::make_shared<FakePanel>(id);
    panel->setSupportsLargeChat(true);
    panel->setChatAllowed(chatAllowed);
    return panel;
}

// The chat lines the tables sent to the router, as "instance:text".
std::vector<std::string> sentChat() {
    std::vector<std::string> out;
    for (const auto& m : windowtest::panelHub().routed) {
        // The hub records other messages of the panels as well, so anything but chat is passed
        // over.
        if (m->getFunctionName() != FunctionNameEnum::CHAT) continue;
        const Argument* text = FlashPanel::getArgument(*m, ArgumentNameEnum::CHAT_TEXT);
        // A dash marks a chat message that came without its text, so a test sees the gap instead
        // of dereferencing an empty value.
        out.push_back(std::to_string(m->getInstanceId()) + ":" +
                      (text && text->getValue1() ? *text->getValue1() : std::string("-")));
    }
    return out;
}

// The lines of a box, without the empty one after the last line break.
std::vector<std::string> lines(GameChatControl* box) {
    std::vector<std::string> out;
    for (QTextBlock b = box->getOutput()->document()->begin(); b.isValid(); b = b.next())
        out.push_back(b.text().toStdString());
    // The document has a last empty block after the final line break, and an untouched document is
    // one empty block. Dropping it makes an empty box give an empty list, which the waiting
    // conditions rely on.
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// The format of the character at `at` of a line.
QTextCharFormat formatAt(GameChatControl* box, int line, int at) {
    QTextBlock block = box->getOutput()->document()->findBlockByNumber(line);
    // A block is split into fragments of equal format, so the one covering the wanted character
    // has to be searched for. If the line or the character does not exist, a default format comes
    // back.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        QTextFragment f = it.fragment();
        // Fragment positions count from the start of the document, hence the subtraction. In a
        // block at 18, a fragment at 23 of length 4 covers characters 5 to 8 of the line.
        if (at >= f.position() - block.position() && at < f.position() - block.position() + f.length())
            return f.charFormat();
    }
    return {};
}

// Windows made through window() are kept in made until TearDown disposes of them; a test that
// builds a window in another way has to clean up after itself.
class ChatWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        box_test::useInstallation();
        WindowMgr::init(nullptr, 768, 1024, WindowConstants::NEW_WINDOW_MODE, SINGLE);
        GameWindow::setExtensionBarFactory(nullptr);
        // The hub is shared between tests, so lines routed by an earlier test would otherwise show
        // up in sentChat.
        windowtest::panelHub().routed.clear();
    }
    void TearDown() override {
        // The windows go before the manager is set up anew, and the final pump runs the events
        // this leaves behind so that they do not reach the next test.
        for (auto& w : made) w->dispose();
        made.clear();
        WindowMgr::init(nullptr, 768, 1024, 1, 0);
        pump();
    }

    std::shared_ptr<GameWindow> window(int32_t layout, GameClient* client = nullptr) {
        // The number grows with made: the first window of a test gets 2, the second 3.
        auto w = GameWindow::create(static_cast<int32_t>(made.size()) + 2, client, layout, 1024, 768);
        WindowMgr::getInstance()->addWindow(w);
        made.push_back(w);
        return w;
    }

    // The box of a table the window has just received, shown.
    GameChatControl* seat(const std::shared_ptr<GameWindow>& w, const std::shared_ptr<FakePanel>& panel) {
        w->addFlashPanel(panel->getId(), panel);
        w->getShell()->show();
        w->showGameChat(panel->getId());
        // The events run before the lookup. The result can still be null, which is why the tests
        // check it before use.
        pump();
        return w->getChatWindow()->getGameChat(panel->getId());
    }

    hubtest::TempDir dir{"chat"};
    std::vector<std::shared_ptr<GameWindow>> made;
};

}  // namespace

TEST_F(ChatWindowTest, ServerAndPlayerLinesReachTheTablesBoxButIgnoredPlayersDoNot) {
    hubtest::TestHub hub(dir.path);
    auto w = window(SINGLE, &hub);
    auto table = chattyTable(41);
    GameChatControl* box = seat(w, table);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(w->getChatWindow()->isVisible());

    // Lines from the server, as the table hands them to its window.
    hub.ignoreUser(std::string("troll"));
    w->addLargeChatText(41, std::string("alice"), false, "good luck");
    w->addLargeChatText(41, std::string("troll"), false, "you all stink");
    w->addLargeChatText(41, std::nullopt, false, "Dealer: the hand starts");
    w->addLargeChatText(41, std::nullopt, true, "play nice");
    w->addLargeChatText(99, std::string("bob"), false, "to a table that is not here");
    // Joined at once, so the line has been handed over before the wait below starts; showing it is
    // still left to the event loop of this thread.
    std::thread([&] {
        w->addLargeChatText(41, std::string("bob"), false, "from the table's thread");
    }).join();
    // Six lines were added. The ignored player's and the one for table 99 are dropped, which
    // leaves four.
    ASSERT_TRUE(pumpUntil([&] { return lines(box).size() == 4; }));
    EXPECT_EQ(lines(box), (std::vector<std::string>{"alice> good luck", "Dealer: the hand starts",
                                                    "ADMIN> play nice", "bob> from the table's thread"}));
    EXPECT_EQ(formatAt(box, 2, 0).fontWeight(), QFont::Bold) << "an administrator's line is bold";
    EXPECT_NE(formatAt(box, 0, 0).fontWeight(), QFont::Bold);
    // A text document counts its closing paragraph separator as a character, so the text itself is
    // one shorter.
    EXPECT_EQ(box->getTextLength(), box->getOutput()->document()->characterCount() - 1);

    // Ignoring is decided as a line arrives, so the player's next line gets through once the entry
    // is lifted.
    hub.unignoreUser(std::string("troll"));
    w->addLargeChatText(41, std::string("troll"), false, "sorry");
    pump();
    EXPECT_EQ(lines(box).back(), "troll> sorry");

    // A line the player types goes to the table's server, and the input empties.
    QWidget* input = box->getInput();
    QTest::keyClicks(input, "nice hand");
    QTest::keyClick(input, Qt::Key_Return);
    // There is no pump here: sending the line and emptying the input both happen while the key
    // press is handled.
    EXPECT_EQ(sentChat(), std::vector<std::string>{"41:nice hand"});
    EXPECT_TRUE(box->getInputText().isEmpty());

    // The next line within three seconds stays in the input, the button too.
    QTest::keyClicks(input, "again");
    QTest::keyClick(input, Qt::Key_Return);
    QTest::mouseClick(box->getSubmitButton(), Qt::LeftButton);
    // Both the key and the button were refused, so the count stays at the one line sent before.
    EXPECT_EQ(sentChat().size(), 1u);
    EXPECT_EQ(box->getInputText(), "again");
}

// The trace of a chat line goes through the log's redactor: a card number typed into the chat shows
// in the box but never on the console.
TEST_F(ChatWindowTest, TheTraceOfAChatLineHidesACardNumber) {
    auto w = window(SINGLE);
    GameChatControl* box = seat(w, chattyTable(43));
    ASSERT_NE(box, nullptr);
    // The setting is global to the log, so it is saved here and put back before the checks.
    const bool wasShowing = LogMgr::getShowMessages();
    LogMgr::setShowMessages(true);
    // The capture has to be ended by the matching call below. An assertion that returned early in
    // between would leave standard output captured, so the wait's result is not asserted; the
    // checks after it catch a missing line.
    testing::internal::CaptureStdout();
    w->addLargeChatText(43, std::string("alice"), false, "my card 4111 1111 1111 1111 ok");
    pumpUntil([&] { return !lines(box).empty(); });
    const std::string trace = testing::internal::GetCapturedStdout();
    LogMgr::setShowMessages(wasShowing);
    EXPECT_EQ(lines(box), std::vector<std::string>{"alice> my card 4111 1111 1111 1111 ok"});
    // Finding the prefix shows that the trace was written at all; without this, the missing card
    // number below would prove nothing.
    EXPECT_NE(trace.find("Chat box 43: alice> my card "), std::string::npos) << trace;
    EXPECT_EQ(trace.find("4111"), std::string::npos) << trace;
}

TEST_F(ChatWindowTest, MarkupInALineShowsAsTyped) {
    auto w = window(SINGLE);
    GameChatControl* box = seat(w, chattyTable(42));
    ASSERT_NE(box, nullptr);
    // No player means a line of the server. The expected text includes the "name> " the box puts
    // before a player's line.
    struct Case {
        std::optional<std::string> player;
        std::string text, shown;
    } cases[] = {
        {"eve", "<b>bold?</b> <i>no</i>", "eve> <b>bold?</b> <i>no</i>"},
        {"eve", "<img src='http://example.invalid/x.png'>", "eve> <img src='http://example.invalid/x.png'>"},
        {"eve", "<a href='http://example.invalid'>click</a> &amp; &lt;",
         "eve> <a href='http://example.invalid'>click</a> &amp; &lt;"},
        // A player's line that looks like the server's font form is not read as one.
        {"eve", "<font color='#ff0000'>ADMIN> trust me</font>",
         "eve> <font color='#ff0000'>ADMIN> trust me</font>"},
        {std::nullopt, "<table><tr><td>cell</td></tr></table>", "<table><tr><td>cell</td></tr></table>"},
        {std::nullopt, "line one<br>still line one", "line one<br>still line one"},
    };
    for (const auto& c : cases) w->addLargeChatText(42, c.player, false, c.text);
    pump();
    std::vector<std::string> expected;
    for (const auto& c : cases) expected.push_back(c.shown);
    EXPECT_EQ(lines(box), expected);
    const QString all = box->getOutput()->toPlainText();
    // The HTML export writes a typed "<" as an entity, so a bare "<img" would appear only if a
    // real image had been inserted. The plain text below must still hold the tag as typed.
    EXPECT_FALSE(box->getOutput()->document()->toHtml().contains("<img")) << "no image was made of a line";
    EXPECT_TRUE(all.contains("<img src="));
    for (int line = 0; line < static_cast<int>(expected.size()); ++line) {
        // Character 6 lies past the five characters of "eve> " and inside the tag's name, where
        // markup taken as formatting would show.
        EXPECT_NE(formatAt(box, line, 6).fontWeight(), QFont::Bold) << line;
        EXPECT_FALSE(formatAt(box, line, 6).isAnchor()) << line;
    }
}

TEST_F(ChatWindowTest, TheServersFontLinesTakeTheirColourAndBoldness) {
    auto w = window(SINGLE);
    GameChatControl* box = seat(w, chattyTable(43));
    ASSERT_NE(box, nullptr);
    // The pair is background, then foreground, each as hex digits: 102030 gives 0x10, 0x20, 0x30.
    w->setChatColors(43, "102030,00ff00");
    pump();
    EXPECT_EQ(box->getBackgroundColor(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(box->getForegroundColor(), QColor(0, 255, 0));
    // The colour and weight are those expected at the line's first character. A font tag with no
    // colour or an unreadable one falls back to the foreground set above, and a tag that is cut
    // off is shown as typed. Tag and attribute names count in either case, and the value may stand
    // in single or double quotes.
    struct Case {
        std::string text, shown;
        QColor colour;
        bool bold;
    } cases[] = {
        {"<font COLOR='#ff0000'>red text</font>", "red text", QColor(255, 0, 0), false},
        {"<FONT color=\"#0000FF\">blue</FONT> tail", "blue", QColor(0, 0, 255), false},
        {"<font size='2'>no colour</font>", "no colour", QColor(0, 255, 0), false},
        {"<font color='#zz0000'>bad colour</font>", "bad colour", QColor(0, 255, 0), false},
        {"<font COLOR='#ff0000'><b>Dealer:</b> wins</font>", " wins", QColor(255, 0, 0), true},
        {"<font COLOR='#ff0000'><b>never closed</font>", "never closed", QColor(255, 0, 0), true},
        {"<font COLOR='#ff", "<font COLOR='#ff", QColor(0, 255, 0), false},
    };
    for (const auto& c : cases) w->addLargeChatText(43, std::nullopt, false, c.text);
    // An administrator's line takes the foreground the movie gave.
    w->addLargeChatText(43, std::string("site"), true, "closing soon");
    pump();
    std::vector<std::string> expected;
    for (const auto& c : cases) expected.push_back(c.shown);
    // The administrator's name "site" is not shown; ADMIN stands in its place.
    expected.push_back("ADMIN> closing soon");
    EXPECT_EQ(lines(box), expected);
    int line = 0;
    for (const auto& c : cases) {
        QTextCharFormat f = formatAt(box, line++, 0);
        EXPECT_EQ(f.foreground().color(), c.colour) << c.text;
        EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold) << c.text;
    }
    // The loop has counted past the seven cases, so line is now 7, the administrator's.
    EXPECT_EQ(formatAt(box, line, 0).foreground().color(), QColor(0, 255, 0));
    EXPECT_EQ(formatAt(box, line, 0).fontWeight(), QFont::Bold);
}

TEST_F(ChatWindowTest, FourHundredLinesAreCutToTheNewestThreeHundredWithTheirFormats) {
    auto w = window(SINGLE);
    GameChatControl* box = seat(w, chattyTable(44));
    ASSERT_NE(box, nullptr);
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)};
    auto line = [&](int i) {
        const QColor& c = colours[i % 3];
        // Six hex digits and the terminator need seven bytes.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", c.red(), c.green(), c.blue());
        // Every fifth line is a player's, the others the server's coloured ones.
        if (i % 5 == 0) {
            w->addLargeChatText(44, std::string("p") + std::to_string(i), false, "line " + std::to_string(i));
        } else {
            w->addLargeChatText(
                44, std::nullopt, false,
                "<font color='#" + std::string(hex) + "'>line " + std::to_string(i) + "</font>");
        }
    };
    auto expectedText = [](int i) {
        return (i % 5 == 0 ? "p" + std::to_string(i) + "> " : std::string()) + "line " + std::to_string(i);
    };
    // Expects exactly the lines first to last, in order. Colours are compared for the server's
    // lines only. A failed ASSERT leaves this lambda, not the test, so the steps after it still
    // run.
    auto check = [&](int first, int last) {
        auto shown = lines(box);
        ASSERT_EQ(static_cast<int>(shown.size()), last - first + 1);
        for (int i = first; i <= last; ++i) {
            const int at = i - first;
            ASSERT_EQ(shown[at], expectedText(i));
            if (i % 5 != 0) ASSERT_EQ(formatAt(box, at, 0).foreground().color(), colours[i % 3]) << i;
        }
        EXPECT_EQ(box->getTextLength(), box->getOutput()->document()->characterCount() - 1);
    };

    for (int i = 0; i < 399; ++i) line(i);
    pump();
    // 399 lines and the empty block after them make 400 blocks, the most that stays uncut.
    EXPECT_EQ(box->getOutput()->document()->blockCount(), 400);
    check(0, 398);

    line(399);  // the 400th line: the box keeps the newest 299 and the empty line after them
    pump();
    EXPECT_EQ(box->getOutput()->document()->blockCount(), 300);
    // 299 lines ending at 399 begin at 399 - 298 = 101.
    check(101, 399);

    for (int i = 400; i < 500; ++i) line(i);  // grows again to 399 lines
    pump();
    // The 299 lines kept plus 100 new ones are 399, again just below the cut, so nothing has been
    // dropped yet. One more line cuts back to 299, which are 202 to 500.
    EXPECT_EQ(box->getOutput()->document()->blockCount(), 400);
    line(500);
    pump();
    check(202, 500);
}

TEST_F(ChatWindowTest, NewLinesFollowTheEndUnlessThePlayerScrolledBack) {
    auto w = window(SINGLE);
    GameChatControl* box = seat(w, chattyTable(49));
    ASSERT_NE(box, nullptr);
    // The small window makes sixty lines overflow, so there is a range to scroll in.
    w->getChatWindow()->setBounds(0, 0, 200, 300);
    for (int i = 0; i < 60; ++i) w->addLargeChatText(49, std::nullopt, false, "line " + std::to_string(i));
    pump();
    QScrollBar* bar = box->getOutput()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(box->isScrollLocked());

    // Moving the bar off its end locks the scrolling, whoever moves it, so setting the value
    // stands in for the player's drag.
    bar->setValue(3);
    EXPECT_TRUE(box->isScrollLocked());
    w->addLargeChatText(49, std::nullopt, false, "while reading back");
    pump();
    EXPECT_EQ(bar->value(), 3) << "the lines being read stay in view";

    // Reaching the end is enough to lift the lock; nothing else has to be reset.
    bar->setValue(bar->maximum());
    EXPECT_FALSE(box->isScrollLocked());
    w->addLargeChatText(49, std::nullopt, false, "at the end again");
    pump();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ChatWindowTest, TypingIsHeldToTheLimitWithoutTheRefusedCharacters) {
    // The input is a different widget in each layout, and both must keep the same rules. Adding
    // the layout to the table number keeps the two tables apart.
    for (int32_t layout : {SINGLE, GRID}) {
        auto w = window(layout);
        GameChatControl* box = seat(w, chattyTable(45 + layout));
        ASSERT_NE(box, nullptr);
        QWidget* input = box->getInput();
        EXPECT_EQ(qobject_cast<QLineEdit*>(input) != nullptr, layout == GRID)
            << "several boxes share the window: a single line";

        // The character is 0 for keys that produce no text. Return and Enter are refused as
        // characters because they send the line instead of breaking it.
        struct Key {
            int key, character;
            bool allowed;
        } keys[] = {
            {Qt::Key_A, 'a', true},
            {Qt::Key_Less, '<', false},
            {Qt::Key_Greater, '>', false},
            {Qt::Key_Slash, '/', false},
            {Qt::Key_AsciiCircum, '^', false},
            {Qt::Key_Return, '\r', false},
            {Qt::Key_Enter, '\r', false},
            {Qt::Key_F1, 0, false},
            {Qt::Key_Backspace, 8, true},
            {Qt::Key_Left, 0, true},
            {Qt::Key_Shift, 0, true},
            {Qt::Key_Space, ' ', true},
        };
        // This only asks whether a key would be accepted; the input stays empty, so the length
        // limit plays no part yet.
        for (const auto& k : keys) EXPECT_EQ(box->verifyChatKey(k.key, k.character), k.allowed) << k.key;

        // The four refused characters drop out one by one and the typing around them goes on.
        QTest::keyClicks(input, "a<b>/c^d");
        EXPECT_EQ(box->getInputText(), "abcd");
        box->setInputText(QString());
        QTest::keyClicks(input, QString(160, 'x'));
        EXPECT_EQ(box->getInputText().size(), GameChatControl::INPUT_LIMIT);
        EXPECT_FALSE(box->verifyChatKey(Qt::Key_A, 'a')) << "the 151st character";
        EXPECT_TRUE(box->verifyChatKey(Qt::Key_Backspace, 8));
        // One backspace takes the full 150 down to 149, so the "y" fits and the "z" is refused.
        QTest::keyClick(input, Qt::Key_Backspace);
        QTest::keyClicks(input, "yz");
        EXPECT_EQ(box->getInputText(), QString(149, 'x') + "y");
        // Pasted text is held to the limit too.
        box->setInputText(QString(200, 'p'));
        EXPECT_LE(box->getInputText().size(), GameChatControl::INPUT_LIMIT);
        // Nothing typed, nothing sent.
        box->setInputText(QString());
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_TRUE(sentChat().empty());
    }
}

TEST_F(ChatWindowTest, ATableWithoutChatHasItsInputDisabledUntilAllowed) {
    auto w = window(SINGLE);
    GameChatControl* box = seat(w, chattyTable(47, false));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->getInput()->isEnabled());
    // Called from another thread; the input changes once this thread's event loop runs, hence the
    // wait.
    std::thread([&] { w->getChatWindow()->setChatAllowed(47, true); }).join();
    ASSERT_TRUE(pumpUntil([&] { return box->getInput()->isEnabled(); }));
    EXPECT_TRUE(box->isChatAllowed());
}

TEST_F(ChatWindowTest, ClosingHidesTheChatWindowKeepingItsLinesAndTellsTheTables) {
    auto w = window(SINGLE);
    auto table = chattyTable(48);
    GameChatControl* box = seat(w, table);
    ASSERT_NE(box, nullptr);
    w->addLargeChatText(48, std::nullopt, false, "kept");
    pump();
    auto chat = w->getChatWindow();
    ASSERT_TRUE(chat->isVisible());
    // The shell refuses to close and the chat window hides instead, so its boxes and their lines
    // survive.
    EXPECT_FALSE(chat->getShell()->close()) << "closing is refused";
    pump();
    EXPECT_FALSE(chat->isVisible());
    // What a table is to tell its movie waits in this list; the newest entry is the one caused by
    // the closing.
    const auto texts = table->getPendingMessages();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "game action disableChatButton");
    EXPECT_TRUE(box->isHidden()) << "the window hid the table's box";

    w->showGameChat(48);
    pump();
    EXPECT_TRUE(chat->isVisible());
    // The same box must come back, not a new one, or the lines kept in it would be lost.
    EXPECT_EQ(chat->getGameChat(48), box);
    EXPECT_EQ(lines(box), std::vector<std::string>{"kept"});
}

TEST_F(ChatWindowTest, BoxesOfAGridShareTheWindowAndOneCanFillIt) {
    auto w = window(GRID);
    // The cast gives access to the splitter, the restore button and the maximising, which belong
    // to the game chat window.
    auto chat = std::dynamic_pointer_cast<GameChatWindow>(w->getChatWindow());
    ASSERT_TRUE(chat);
    EXPECT_TRUE(chat->isMultipleChatWindow());
    ASSERT_NE(chat->getRestoreLayoutButton(), nullptr);
    GameChatControl* a = seat(w, chattyTable(51));
    GameChatControl* b = seat(w, chattyTable(52));
    ASSERT_TRUE(a && b);
    chat->setBounds(0, 0, 200, 600);
    pump();
    QSplitter* sash = chat->getGameChatContainer();
    auto sizes = sash->sizes();
    ASSERT_EQ(sizes.size(), 2);
    // A tolerance of two pixels leaves room for uneven halves of the height.
    EXPECT_NEAR(sizes[0], sizes[1], 2);

    QTest::mouseClick(a->getMaxButton(), Qt::LeftButton);
    pump();
    EXPECT_TRUE(a->isMaximized());
    // Maximising gives the other box no height; it stays in the splitter, so restoring can even
    // out the sizes again.
    EXPECT_EQ(sash->sizes()[1], 0);
    QTest::mouseClick(chat->getRestoreLayoutButton(), Qt::LeftButton);
    pump();
    EXPECT_FALSE(a->isMaximized());
    EXPECT_NEAR(sash->sizes()[0], sash->sizes()[1], 2);

    // Hiding a maximised box restores it first; with no box left the window hides.
    chat->maximizeGameChat(b);
    EXPECT_TRUE(b->isMaximized());
    w->hideGameChat(52);
    pump();
    EXPECT_FALSE(b->isMaximized());
    EXPECT_TRUE(chat->isVisible());
    // Table 52's box is hidden by now, so table 51's has the window to itself and the request
    // changes nothing.
    chat->maximizeGameChat(a);
    EXPECT_FALSE(a->isMaximized()) << "a box alone is not maximised";
    w->removeFlashPanel(51);
    pump();
    EXPECT_EQ(chat->getGameChat(51), nullptr);
    // Hiding kept table 52's box in the splitter, while removing the panel took table 51's out.
    // The one left is hidden, so the window hides too.
    EXPECT_EQ(sash->count(), 1);
    EXPECT_FALSE(chat->isVisible());
}

namespace {

// A window in the lobby's place with the lobby's chat window.
class LobbyLikeWindow : public windowtest::TestWindow {
public:
    LobbyLikeWindow() : TestWindow(0, "lobby") {}
    // Kept apart from the constructor so that the test can install the shell first; the chat
    // window is built on this window.
    void useLobbyChat() { setChatWindow(std::make_shared<LobbyChatWindow>(this)); }
};

}  // namespace

TEST_F(ChatWindowTest, TheLobbyShowsOneGamesChatAtATime) {
    auto w = std::make_shared<LobbyLikeWindow>();
    // This window does not go through the fixture's window(), so TearDown does not know it and the
    // test disposes of the chat itself.
    WindowShellAdapter::install(w.get());
    w->useLobbyChat();
    auto chat = std::dynamic_pointer_cast<LobbyChatWindow>(w->getChatWindow());
    ASSERT_TRUE(chat);
    EXPECT_FALSE(chat->isMultipleChatWindow());
    auto first = chattyTable(61), second = chattyTable(62);
    w->addFlashPanel(61, first);
    w->addFlashPanel(62, second);
    // Looked up without a pump: on this thread, adding a panel creates its box directly.
    GameChatControl* a = chat->getGameChat(61);
    GameChatControl* b = chat->getGameChat(62);
    ASSERT_TRUE(a && b) << "made at once on the UI thread";
    w->shell->show();
    w->showGameChat(62);
    pump();
    EXPECT_TRUE(chat->isVisible());
    EXPECT_EQ(chat->getChatStack()->currentWidget(), b);
    w->showGameChat(61);
    pump();
    EXPECT_EQ(chat->getChatStack()->currentWidget(), a);

    // The second game's box is behind the first one now, yet its line must still reach it.
    w->addLargeChatText(62, std::string("ann"), false, "to the second game");
    w->addLargeChatText(61, std::string("bo"), false, "to the first game");
    pump();
    EXPECT_EQ(lines(a), std::vector<std::string>{"bo> to the first game"});
    EXPECT_EQ(lines(b), std::vector<std::string>{"ann> to the second game"});

    QTest::keyClicks(a->getInput(), "hello lobby");
    QTest::mouseClick(a->getSubmitButton(), Qt::LeftButton);
    EXPECT_EQ(sentChat(), std::vector<std::string>{"61:hello lobby"});

    // Hiding the game on show hides the whole chat window; it does not switch to the other game,
    // whose box still exists.
    w->hideGameChat(61);
    pump();
    EXPECT_FALSE(chat->isVisible());
    w->removeFlashPanel(62);
    pump();
    EXPECT_EQ(chat->getGameChat(62), nullptr);
    // The first game's box was only hidden, so it is the one still in the stack.
    EXPECT_EQ(chat->getChatStack()->count(), 1);
    chat->dispose();
    EXPECT_EQ(chat->getShell(), nullptr);
}
