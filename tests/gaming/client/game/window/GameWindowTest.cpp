/*
 * Runs game windows, their container layouts and their shells as live Qt widgets, with fake panels
 * in place of the table movies. The fixture starts the shared window manager, keeps the windows a
 * test makes and disposes of them afterwards. Panels record calls such as "close" or "dispose" and
 * queue the texts sent to them, so the tests read effects from the panels, the extension bars and
 * the message boxes. Much of the work passes through the event loop, so a test pumps events or
 * polls for a state before it checks the result.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashpanelActivateData.h"
#include "gaming/client/game/window/ContainerLayout.h"
#include "gaming/client/game/window/GameWindow.h"
#include "gaming/client/game/window/GridContainerLayout.h"
#include "gaming/client/game/window/SingleContainerLayout.h"
#include "gaming/client/hub/HubTestClient.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/notification/BoxTestSupport.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/ShellWindow.h"
#include "gaming/client/window/WindowFakes.h"
#include "gaming/client/window/WindowMgr.h"

using namespace gaming::client;
using windowtest::FakePanel;
using windowtest::pump;
using windowtest::pumpUntil;
using NC = NotificationConstants;

namespace {

constexpr int32_t SINGLE = WindowConstants::LAYOUT_SINGLE;
constexpr int32_t GRID = WindowConstants::LAYOUT_GRID;

// A table panel with a tooltip and a real-money flag of its choosing.
class TablePanel : public FakePanel {
public:
    // The parameters share the names of the members. Inside the parentheses of each initialiser
    // the name means the parameter, so std::move(tip) empties the argument and not the member.
    TablePanel(int64_t id, bool realMoney = false, std::optional<std::string> tip = std::nullopt)
        : FakePanel(id), realMoney(realMoney), tip(std::move(tip)) {}
    bool isRealMoney() const override { return realMoney; }
    // The same for each panel, and expected as the second field of the newExtension texts in
    // ExtensionBarAnnouncesTablesWithWhereTheyAre.
    int32_t getGameTypeId() const override { return 7; }
    std::optional<std::string> getToolTip() const override { return tip; }
    bool realMoney;
    std::optional<std::string> tip;
};

// Gives each test a new window manager and a bar for every window, and puts the process-wide
// settings back afterwards, because the window manager and the bar factory are static and outlive
// a single test.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        box_test::useInstallation();
        WindowMgr::init(nullptr, 768, 1024, WindowConstants::NEW_WINDOW_MODE, SINGLE);
        // Each window's bar is a panel whose pending texts the test reads.
        GameWindow::setExtensionBarFactory([this](GameWindow& w, QWidget*) {
            // Window 2 gets bar id -102, window 3 gets -103: one id per window, and negative so
            // that it can't meet the positive table ids the tests write out.
            auto bar = std::make_shared<FakePanel>(-100 - w.getWindowId());
            bars.push_back(bar);
            return bar;
        });
    }
    // Open boxes go first and then the windows. A test may already have disposed of its window, as
    // RestoringAWindowWithoutShellSaysSo does, so dispose has to bear a second call.
    void TearDown() override {
        for (auto* box : box_test::openBoxes()) box->dispose();
        for (auto& w : made) w->dispose();
        made.clear();
        // The factory is static and its lambda captures this fixture. It has to be cleared before
        // the fixture dies, or a window made later would call into a destroyed object.
        GameWindow::setExtensionBarFactory(nullptr);
        WindowMgr::init(nullptr, 768, 1024, 1, 0);
        // Tests take openBoxes().front() as their own box, so a box left over from this test would
        // be mistaken for the next test's.
        box_test::processUntil([] { return box_test::openBoxes().empty(); });
        pump();
    }

    // Creates a window, registers it with the window manager and keeps it for TearDown. Tests that
    // loop over cases call this once per case, and the windows of earlier cases stay registered
    // meanwhile.
    std::shared_ptr<GameWindow> make(int32_t layout, int width = 1024, int height = 768,
                                     GameClient* client = nullptr) {
        // The first window gets id 2, the second 3. Ids stay unique because entries leave `made`
        // only in TearDown.
        auto w = GameWindow::create(static_cast<int32_t>(made.size()) + 2, client, layout, width, height);
        WindowMgr::getInstance()->addWindow(w);
        made.push_back(w);
        return w;
    }

    // Returns a copy of the texts queued so far, so a list taken earlier doesn't grow with later
    // texts. A window without a bar gives an empty list.
    std::vector<std::string> barTexts(const std::shared_ptr<GameWindow>& w) {
        auto bar = w->getExtensionBarFlashPanel();
        return bar ? bar->getPendingMessages() : std::vector<std::string>{};
    }

    // In creation order. Its size supplies the next window id in make, so removing an entry during
    // a test would hand out an id twice.
    std::vector<std::shared_ptr<GameWindow>> made;
    // Holds a further reference to every bar the factory made, so a bar lives on even if its
    // window lets go of it.
    std::vector<std::shared_ptr<FakePanel>> bars;
};

}  // namespace

// Works on the layouts directly, without a window. The grid part follows one grid through filling,
// freeing and refilling, so each step depends on the cells the earlier steps left in use.
TEST(ContainerLayoutTest, CellsAreHandedOutInOrderAndFreedByTableId) {
    QWidget parent;
    GridContainerLayout grid(&parent);
    EXPECT_EQ(grid.getMaximumContainersCount(), 4);
    std::vector<QWidget*> cells;
    for (int64_t id : {11, 12, 13, 14}) {
        ASSERT_TRUE(grid.hasFreeMovieContainer());
        cells.push_back(grid.newMovieContainer(id));
    }
    // Table 11 has cell 0 and table 14 cell 3: cells are given out by index.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cells[i], grid.getContainer(i));
    EXPECT_FALSE(grid.hasFreeMovieContainer()) << "a full grid is not offered a fifth table";
    EXPECT_EQ(grid.newMovieContainer(15), nullptr);
    EXPECT_EQ(grid.getMovieContainerInUseCount(), 4);

    // Frees cells 1 and 3 while tables 11 and 13 keep 0 and 2, so the count falls from 4 to 2.
    // Table 16 must then get cell 1, although cell 3 was freed later.
    grid.closeMovieContainer(12);
    grid.closeMovieContainer(14);
    EXPECT_FALSE(grid.containsMovie(12));
    EXPECT_EQ(grid.getMovieContainerInUseCount(), 2);
    EXPECT_EQ(grid.newMovieContainer(16), cells[1]) << "the first free cell in cell order";
    EXPECT_FALSE(grid.useContainer(cells[0], 17)) << "a cell in use is not taken";
    // Tables 11, 16 and 13 now hold cells 0, 1 and 2, so cell 3 is the one that can still be
    // claimed by pointer.
    EXPECT_TRUE(grid.useContainer(cells[3], 17));
    EXPECT_EQ(grid.getMovieContainer(17), cells[3]);
    EXPECT_FALSE(grid.useContainer(&parent, 18)) << "not one of its cells";

    SingleContainerLayout single(&parent);
    // For this layout the answer doesn't predict newMovieContainer: it is false before the first
    // table, yet the next call hands out a cell.
    EXPECT_FALSE(single.hasFreeMovieContainer()) << "never reused, even while empty";
    QWidget* only = single.newMovieContainer(21);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(single.getMovieContainerInUseCount(), 1);
    single.closeMovieContainer(99);
    EXPECT_EQ(single.getMovieContainerInUseCount(), 1) << "another table's id frees nothing";
    single.closeMovieContainer(21);
    EXPECT_EQ(single.getMovieContainerInUseCount(), 0);
    EXPECT_FALSE(single.useContainer(&parent, 22));
    // Closing table 21 keeps the widget. The same pointer can be claimed again for table 22
    // through useContainer, while a widget foreign to the layout is refused.
    EXPECT_TRUE(single.useContainer(only, 22));
    EXPECT_TRUE(single.containsMovie(22));
}

TEST(ContainerLayoutTest, TheTableMovieFillsItsCell) {
    QWidget parent;
    parent.resize(808, 600);
    GridContainerLayout grid(&parent);
    grid.resize(808, 600);
    QWidget* cell = grid.newMovieContainer(1);
    auto* movie = new QWidget(cell);
    // Small and off the corner at first, so only a resize by the layout can end the wait below and
    // satisfy the geometry check.
    movie->setGeometry(5, 5, 10, 10);
    parent.show();
    pumpUntil([&] { return movie->width() > 10; });
    EXPECT_EQ(movie->geometry(), cell->contentsRect());
    // 808 / 2 = 404, with one pixel of tolerance for rounding.
    EXPECT_NEAR(cell->width(), 404, 1) << "two columns of equal width";
}

TEST_F(GameWindowTest, ShellSizeFollowsTheScreenAndUnknownLayoutsFail) {
    // The minimum of 404 × 315 is half of 808 × 630 on both sides, so it has the same proportions.
    // A 700 × 500 screen is used whole, without regard to them.
    struct Case {
        int screenWidth, screenHeight;
        QSize expected;
    } cases[] = {
        {1024, 768, {808, 630}},
        {700, 500, {700, 500}},  // a small screen: the whole screen
        {300, 200, {404, 315}},  // never below the minimum
    };
    for (const auto& c : cases) {
        auto w = make(SINGLE, c.screenWidth, c.screenHeight);
        w->open();
        pump();
        EXPECT_EQ(w->getShell()->size(), c.expected) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(w->getShell()->windowTitle().toStdString(), Casino::getRoomName());
    }
    // Calls create directly and not through make: the failure is an exception from create itself,
    // so there is no window to register or dispose of.
    for (int32_t mode : {WindowConstants::LAYOUT_DIALOG, WindowConstants::LAYOUT_DEFAULT, 5}) {
        try {
            GameWindow::create(9, nullptr, mode, 1024, 768);
            ADD_FAILURE() << "no failure for layout " << mode;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unknown layout mode");
        }
    }
}

// The width decides and the dragged height is dropped: 900 × 630 becomes 900 × 701, because 900 /
// 808 × 630 = 701.7 is cut to a whole number.
TEST_F(GameWindowTest, PlayerResizeKeepsTheTableProportions) {
    auto w = make(SINGLE);
    w->open();
    QWidget* shell = w->getShell();
    ASSERT_TRUE(pumpUntil([&] { return shell->isVisible(); }));
    struct Case {
        QSize dragged;
        QSize expected;
        // The bar is 28 high at a width of 808 and scales with the width, cut to a whole number:
        // 1010 gives 35, 404 gives 14, and 900 gives 31.19 and so 31.
        int barHeight;
    } cases[] = {
        {{1010, 630}, {1010, 787}, 35},  // 1010 / 808 × 630 = 787.5, cut
        {{1010, 900}, {1010, 787}, 35},  // a taller drag is pulled back
        {{404, 787}, {404, 315}, 14},
        {{900, 630}, {900, 701}, 31},
    };
    // Each case starts from the size the case before it left. The second therefore changes only
    // the height, from 787 to 900, and the shell must correct it although the width is the same.
    for (const auto& c : cases) {
        shell->resize(c.dragged);
        // The resize first applies the dragged size and the correction may follow later, so the
        // test polls for the final size.
        ASSERT_TRUE(pumpUntil([&] { return shell->size() == c.expected; }))
            << c.dragged.width() << "x" << c.dragged.height() << " became " << shell->width() << "x"
            << shell->height();
        EXPECT_EQ(w->getExtensionBarLayoutData().heightHint, c.barHeight);
        EXPECT_EQ(w->getExtensionBarStrip()->height(), c.barHeight);
        // The remembered size is the corrected one, not the one dragged to.
        EXPECT_EQ(w->getLastSize(), c.expected);
    }
}

TEST_F(GameWindowTest, MaximisingScalesTheBarAndRestoreGivesBackTheLastBounds) {
    auto w = make(SINGLE);
    w->open();
    QWidget* shell = w->getShell();
    ASSERT_TRUE(pumpUntil([&] { return shell->isVisible(); }));
    // Gives the window bounds that differ from its opening size, so a restore to the opening size
    // of 808 × 630 would show up below.
    shell->resize(1010, 630);
    ASSERT_TRUE(pumpUntil([&] { return shell->height() == 787; }));

    w->maximize(true);
    ASSERT_TRUE(pumpUntil([&] { return w->isMaximised() && !w->isShellDecorated(); }));
    ASSERT_TRUE(pumpUntil([&] { return shell->windowFlags().testFlag(Qt::FramelessWindowHint); }));
    // The maximised width depends on the screen, so the expected height is worked out from the
    // real shell. A width of 1616 would give 56.
    EXPECT_EQ(w->getExtensionBarLayoutData().heightHint, static_cast<int>(shell->width() / 808.0f * 28.0f));
    EXPECT_EQ(w->getLastSize(), QSize(1010, 787)) << "a maximised size is not the size to restore";

    w->tile();
    // Qt hides a widget when its window flags change, until it is shown again. Restoring the frame
    // changes them, so the wait asks for visibility as well as for the size.
    ASSERT_TRUE(pumpUntil([&] { return shell->size() == QSize(1010, 787) && shell->isVisible(); }));
    EXPECT_FALSE(w->isMaximised());
    EXPECT_FALSE(w->isFullscreen());
    EXPECT_TRUE(w->isShellDecorated());
    EXPECT_FALSE(shell->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(w->getExtensionBarLayoutData().heightHint, 35);
}

TEST_F(GameWindowTest, RestoringAWindowWithoutShellSaysSo) {
    auto w = make(SINGLE);
    // Disposing takes the shell away while the window object lives on, so tile has nothing to
    // restore and has to answer with a box.
    w->dispose();
    w->tile();
    ASSERT_TRUE(box_test::processUntil([] { return !box_test::openBoxes().empty(); }));
    auto* box = box_test::openBoxes().front();
    EXPECT_EQ(box->windowTitle().toStdString(), LanguageMgr::text("00141"));
    EXPECT_EQ(box->getButtons(), NC::BUTTONS_OK());
}

// Without tables promptWindowClose returns true and the caller may close at once. In the other
// cases it returns false and the answer to the box decides.
TEST_F(GameWindowTest, ClosingAsksOnceTablesAreInPlayAndOkLeavesThemAll) {
    struct Case {
        const char* name;
        int32_t layout;
        std::vector<int64_t> tables;
        const char* title;  // none: closes without asking
        const char* text;
    } cases[] = {
        {"empty", SINGLE, {}, nullptr, nullptr},
        {"one table", SINGLE, {31}, "00143", "00411"},
        {"hand-history viewer", SINGLE, {FlashConstants::HAND_HISTORY_ID}, "00129", "00783"},
        {"two tables", GRID, {41, 42}, "00398", "00404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = make(c.layout);
        std::vector<std::shared_ptr<FakePanel>> panels;
        for (int64_t id : c.tables) {
            panels.push_back(std::make_shared<FakePanel>(id));
            w->addFlashPanel(id, panels.back());
        }
        bool mayClose = w->promptWindowClose();
        if (!c.title) {
            EXPECT_TRUE(mayClose);
            continue;
        }
        // False means "not now". The box appears only once events are processed, hence the wait
        // that follows.
        EXPECT_FALSE(mayClose);
        ASSERT_TRUE(box_test::processUntil([] { return !box_test::openBoxes().empty(); }));
        auto* box = box_test::openBoxes().front();
        EXPECT_EQ(box->windowTitle().toStdString(), LanguageMgr::text(c.title));
        EXPECT_EQ(box->getButtons(), NC::BUTTONS_OK_CANCEL());
        EXPECT_EQ(box->getDefaultButtonIndex(), 1) << "Cancel is the default";
        for (auto& p : panels) EXPECT_TRUE(p->calls().empty()) << "nothing is left before OK";
        // Button 0 is OK and button 1 Cancel. QTest delivers the click directly, so the calls can
        // be read on the next line without pumping.
        QTest::mouseClick(box->buttonWidget(0), Qt::LeftButton);
        // Exactly one "close" per panel and no "dispose": the window asks its tables to leave and
        // doesn't tear them down itself.
        for (auto& p : panels) EXPECT_EQ(p->calls(), std::vector<std::string>{"close"});
    }
}

// A question is asked when at least one table is being played and the option is off. The
// hand-history viewer is asked about in either case. One played table of two is enough to hold
// back the watched one too.
TEST_F(GameWindowTest, ClosingLeavesWithoutAskingWhenTheOptionSaysSoOrTheTablesAreOnlyWatched) {
    struct Table {
        int64_t id;
        bool playing;
    };
    struct Case {
        const char* name;
        bool dontAsk;  // the player's "leave games without asking"
        std::vector<Table> tables;
        const char* title;  // none: every table is left without a question
    } cases[] = {
        {"played, option on", true, {{31, true}}, nullptr},
        {"watched", false, {{32, false}}, nullptr},
        {"two watched", false, {{33, false}, {34, false}}, nullptr},
        {"two played, option on", true, {{35, true}, {36, true}}, nullptr},
        {"one of two played", false, {{37, false}, {38, true}}, "00398"},
        {"played, option off", false, {{39, true}}, "00143"},
        // The viewer's question is about closing it, not about leaving a game.
        {"viewer, option on", true, {{FlashConstants::HAND_HISTORY_ID, false}}, "00129"},
    };
    hubtest::TempDir dir("gamewindow_noask");
    hubtest::TestHub hub(dir.path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The hub is shared by all cases, so each case sets the option itself and doesn't inherit
        // the one before.
        hub.getOptionsData()->setDontPromptOnLeave(c.dontAsk);
        auto w = make(c.tables.size() > 1 ? GRID : SINGLE, 1024, 768, &hub);
        std::vector<std::shared_ptr<FakePanel>> panels;
        for (const auto& t : c.tables) {
            panels.push_back(std::make_shared<FakePanel>(t.id));
            panels.back()->playing = t.playing;
            w->addFlashPanel(t.id, panels.back());
        }
        EXPECT_FALSE(w->promptWindowClose()) << "the window goes with its last table, not at once";
        if (!c.title) {
            for (auto& p : panels) EXPECT_EQ(p->calls(), std::vector<std::string>{"close"});
            // Boxes open through the event loop, so events are pumped before the absence of a box
            // is checked. Without this the check would pass too early.
            pump();
            EXPECT_TRUE(box_test::openBoxes().empty()) << "a question was asked";
            continue;
        }
        ASSERT_TRUE(box_test::processUntil([] { return !box_test::openBoxes().empty(); }));
        auto* box = box_test::openBoxes().front();
        EXPECT_EQ(box->windowTitle().toStdString(), LanguageMgr::text(c.title));
        for (auto& p : panels) EXPECT_TRUE(p->calls().empty()) << "a table was left before the answer";
        // The box goes without an answer, and the wait makes sure that the next case doesn't find
        // it as the front box.
        box->dispose();
        box_test::processUntil([] { return box_test::openBoxes().empty(); });
    }
}

TEST_F(GameWindowTest, CancelOrAnotherBoxLeavesNothing) {
    auto w = make(GRID);
    auto a = std::make_shared<FakePanel>(1), b = std::make_shared<FakePanel>(2);
    w->addFlashPanel(1, a);
    w->addFlashPanel(2, b);
    // Each answer has only half of what makes the window leave its tables: `cancel` has the right
    // callback but the wrong button, `otherBox` has OK but the callback of another question.
    NotificationResponseListenerData cancel, otherBox;
    cancel.setCallBack(std::string(NC::CALLBACK_CLOSE_GAME_WINDOW));
    cancel.setButton(NC::BUTTON_CANCEL());
    otherBox.setCallBack(std::string(NC::CALLBACK_LOGOUT));
    otherBox.setButton(NC::BUTTON_OK());
    w->buttonPressed(cancel);
    w->buttonPressed(otherBox);
    EXPECT_TRUE(a->calls().empty());
    EXPECT_TRUE(b->calls().empty());
}

// closeGameContainer disposes of the panel itself, unlike promptWindowClose, which only asks
// panels to close.
TEST_F(GameWindowTest, ClosingAContainerDisposesItsTableAndFreesTheCell) {
    auto w = make(GRID);
    auto a = std::make_shared<FakePanel>(1), b = std::make_shared<FakePanel>(2);
    w->addFlashPanel(1, a);
    w->addFlashPanel(2, b);
    QWidget* cellOfA = w->getNewGameContainer(1);
    EXPECT_EQ(cellOfA, w->getNewGameContainer(1)) << "a table asking again keeps its cell";
    // Two tables hold two cells, so the repeated requests for table 1 have taken no further one.
    EXPECT_EQ(w->getGameContainerInUseCount(), 2);
    // The table added last has the focus. Closing it below leaves the focus empty and doesn't pass
    // it to table 1.
    EXPECT_EQ(w->getInFocusPanel(), b);

    w->closeGameContainer(2);
    EXPECT_EQ(b->calls(), std::vector<std::string>{"dispose"});
    EXPECT_FALSE(w->containsFlashPanel(2));
    EXPECT_EQ(w->getInFocusPanel(), nullptr) << "the closed table is no longer in focus";
    EXPECT_EQ(w->getGameContainerInUseCount(), 1);
    EXPECT_TRUE(w->hasFreeContainer());
    // Both cells are free after this, so table 3 shows that the search starts again from the first
    // cell.
    w->closeGameContainer(1);
    w->addFlashPanel(3, std::make_shared<FakePanel>(3));
    EXPECT_EQ(w->getNewGameContainer(3), cellOfA) << "the next table takes the first free cell";
}

TEST_F(GameWindowTest, ExtensionBarAnnouncesTablesWithWhereTheyAre) {
    auto here = make(GRID), there = make(GRID);
    auto own = std::make_shared<TablePanel>(5, true, "Hold'em, $1/$2");
    auto other = std::make_shared<TablePanel>(6, false);
    here->addFlashPanel(5, own);
    there->addFlashPanel(6, other);
    // Adding the panels may already have sent texts to the bar. Only those after this position
    // belong to the registrations.
    auto before = barTexts(here).size();

    here->registerExtension(*own, true);
    here->registerExtension(*other, false);
    auto texts = barTexts(here);
    std::vector<std::string> added(texts.begin() + static_cast<long>(before), texts.end());
    // The third field is the real-money flag and the fourth is 0 for the table held here, 1 for
    // the one in the other window. Only the table registered with true becomes current, and a
    // table without a tooltip sends no setToolTip. The comma inside the tooltip is sent as it is.
    EXPECT_EQ(added, (std::vector<std::string>{
                         "game state newExtension 5,7,1,0,table 5",
                         "game state currentExtension 5",
                         "game state setToolTip 5,Hold'em, $1/$2",
                         "game state newExtension 6,7,0,1,table 6",
                     }));
}

TEST_F(GameWindowTest, OpeningSendsTheSignalAndActivatingATableTellsEveryBar) {
    ExtensionBarMgr::init(nullptr);
    auto a = make(GRID), b = make(SINGLE);
    a->open();
    // rfind with position 0 tests only for a prefix, so whatever follows the word "signal" is left
    // open.
    EXPECT_EQ(barTexts(a).front().rfind("game state signal ", 0), 0u);
    auto p1 = std::make_shared<FakePanel>(1), p2 = std::make_shared<FakePanel>(2);
    a->addFlashPanel(1, p1);
    a->addFlashPanel(2, p2);
    EXPECT_EQ(a->getInFocusPanel(), p2);

    // From another thread: the work is posted to the UI thread.
    std::thread([&] { a->setActiveFlashPanel(1); }).join();
    // The join only ends the call on the other thread. The posted work runs when this thread pumps
    // its events.
    ASSERT_TRUE(pumpUntil([&] { return a->getInFocusPanel() == p1; }));
    // Window b holds no tables, yet its bar has to learn which table is current as well.
    for (const auto& w : {a, b}) {
        auto texts = barTexts(w);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "game state currentExtension 1"), texts.end());
    }
    a->setActiveFlashPanel(77);  // not held: nothing
    pump();
    EXPECT_EQ(a->getInFocusPanel(), p1);
}

TEST_F(GameWindowTest, TitleNamesTheTablesOnceAPlayerHasLoggedIn) {
    hubtest::TempDir dir("gamewindow_title");
    hubtest::TestHub hub(dir.path);
    auto user = std::make_shared<User>();
    hub.setUser(user);
    auto w = make(GRID, 1024, 768, &hub);
    const std::string room = Casino::getRoomName();

    w->addFlashPanel(1, std::make_shared<FakePanel>(1));
    pump();
    // Table 1 is held but the user has no name yet, so the title stays at the room name alone.
    EXPECT_EQ(w->getShell()->windowTitle().toStdString(), room) << "no user name yet: title unchanged";

    user->setUsername("alice");
    w->addFlashPanel(2, std::make_shared<FakePanel>(2));
    pump();
    // Table 1 was added before the name was known and still appears, so the title is built anew
    // from all held tables and not extended by the latest one.
    EXPECT_EQ(w->getShell()->windowTitle().toStdString(), room + " - table 1 | table 2");
    w->closeGameContainer(1);
    pump();
    EXPECT_EQ(w->getShell()->windowTitle().toStdString(), room + " - table 2");
}

TEST_F(GameWindowTest, EventsBringATableForwardOrSetTheQualityOfEveryMovie) {
    auto w = make(GRID);
    auto p = std::make_shared<FakePanel>(3);
    w->addFlashPanel(3, p);
    struct Case {
        const char* name;
        ClientEvent event;
        std::vector<std::string> expected;
    };
    // `silent` names the held table but sets no message, and `elsewhere` names table 4, which this
    // window doesn't hold.
    FlashpanelActivateData withText, silent, elsewhere;
    withText.instanceId = 3;
    withText.message = "game state attention";
    silent.instanceId = 3;
    elsewhere.instanceId = 4;
    elsewhere.message = "not for this window";
    // The data may arrive as the record itself or as a shared pointer to it, and both must work.
    // Data of another type, here a string, is ignored without an exception.
    Case cases[] = {
        {"activate with a text",
         ClientEvent(ClientEventType::FLASHPANEL_ACTIVATE, withText),
         {"game state attention"}},
        {"activate shared record",
         ClientEvent(ClientEventType::FLASHPANEL_ACTIVATE,
                     std::make_shared<FlashpanelActivateData>(withText)),
         {"game state attention"}},
        {"activate without a text", ClientEvent(ClientEventType::FLASHPANEL_ACTIVATE, silent), {}},
        {"another window's table", ClientEvent(ClientEventType::FLASHPANEL_ACTIVATE, elsewhere), {}},
        {"data of another kind", ClientEvent(ClientEventType::FLASHPANEL_ACTIVATE, std::string("3")), {}},
        {"quality", ClientEvent(ClientEventType::SET_MOVIE_QUALITY, std::string("low")), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The panel is shared by all cases and its texts pile up, so each case looks only at those
        // added since this point.
        auto before = p->getPendingMessages().size();
        w->handleEvent(c.event);
        pump();
        // Coming forward also unmutes the table; only the event's own text counts here.
        std::vector<std::string> added;
        auto texts = p->getPendingMessages();
        for (size_t i = before; i < texts.size(); ++i)
            if (texts[i].rfind("game state mute", 0) != 0) added.push_back(texts[i]);
        EXPECT_EQ(added, c.expected);
    }
}

// The three tables differ in one condition each: `chatting` supports the large chat and has
// started, `starting` supports it but hasn't started, `silent` doesn't support it. Only the first
// may get the text.
TEST_F(GameWindowTest, ClosingTheLargeChatDisablesTheChatButtonOfStartedTables) {
    auto w = make(GRID);
    auto chatting = std::make_shared<TablePanel>(1), starting = std::make_shared<TablePanel>(2),
         silent = std::make_shared<TablePanel>(3);
    chatting->setSupportsLargeChat(true);
    starting->setSupportsLargeChat(true);
    starting->started = false;
    for (auto& p : {chatting, starting, silent}) w->addFlashPanel(p->getId(), p);
    w->chatWindowClosed();
    EXPECT_EQ(chatting->getPendingMessages(), std::vector<std::string>{"game action disableChatButton"});
    EXPECT_TRUE(starting->getPendingMessages().empty());
    EXPECT_TRUE(silent->getPendingMessages().empty());
}
