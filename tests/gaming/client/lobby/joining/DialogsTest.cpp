// The create-game dialog, the password prompt, the joining and registering notices and the
// quick-start panel, as real windows on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "../../hub/HubTestClient.h"
#include "DialogDriver.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/create/CreateGameWindow.h"
#include "gaming/client/lobby/joining/JoiningWindow.h"
#include "gaming/client/lobby/joining/PasswordWindow.h"
#include "gaming/client/lobby/joining/RegisteringWindow.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/quickstart/QuickStartData.h"
#include "gaming/client/lobby/quickstart/QuickStartPanel.h"
#include "gaming/client/notification/NotificationConstants.h"

namespace joiningtest {
namespace {

using namespace gaming::client;
using namespace std::chrono_literals;
using NC = NotificationConstants;

// Entries come back in the order shown, so comparing the result with a list checks the order as
// well as the content.
std::vector<std::string> items(QComboBox* combo) {
    std::vector<std::string> out;
    for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i).toStdString());
    return out;
}

// The money flag is static and outlives each window, so it is put back to play money before and
// after each test. Cases that need real money must set it before they build their window.
class CreateGameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameStakesMgr::init(nullptr);
        Casino::CASINO_REAL_MONEY.store(false);
    }
    // Runs even when a failed ASSERT leaves the test body early, so a real-money pass cannot leak
    // into the next test.
    void TearDown() override { Casino::CASINO_REAL_MONEY.store(false); }
    QWidget parent;
};

TEST_F(CreateGameWindowTest, OpensOnHoldemWithEverySeatCountAndTheFirstLimitsStakes) {
    CreateGameWindow window(&parent, false);
    std::vector<std::string> seats, stakes;
    std::string label;
    // open() blocks in the dialog's own loop, so the widgets are read by a step queued beforehand.
    // The results go into locals declared outside and are compared after the dialog has closed.
    whileOpen(
        [&] {
            seats = items(window.getPlayersCombo());
            stakes = items(window.getStakesCombo());
            label = window.getPlayersLabel()->text().toStdString();
            EXPECT_EQ(window.getPlayersCombo()->currentText().toStdString(),
                      std::to_string(GameType::TEXAS_HOLDEM.getMaxPlayers()));
            EXPECT_EQ(window.getShell()->size(), QSize(CreateGameWindow::WIDTH, CreateGameWindow::HEIGHT));
            // The step has to end the dialog itself; otherwise open() would keep waiting and the
            // test would hang.
            click(window.getShell(), "cancel");
        },
        [&] { EXPECT_EQ(window.open(), NC::BUTTON_CANCEL()); });
    EXPECT_EQ(window.getGameType(), &GameType::TEXAS_HOLDEM);
    ASSERT_FALSE(seats.empty());
    EXPECT_EQ(seats.front(), "2");
    // The list runs from 2 up to the game's maximum, hence one entry fewer than the maximum: a
    // maximum of 9 would give 8 entries.
    EXPECT_EQ(seats.size(), static_cast<size_t>(GameType::TEXAS_HOLDEM.getMaxPlayers() - 1));
    EXPECT_EQ(label, CreateGameWindow::playersLabelText(GameType::TEXAS_HOLDEM));
    EXPECT_FALSE(stakes.empty());
}

// The room's own money decides the stakes offered: a play-money room offers its play-money
// ladder, a real-money room its real-money one; each shown without its limit text.
TEST_F(CreateGameWindowTest, TheStakesFollowTheLimitAndTheRoomsMoney) {
    auto mgr = GameStakesMgr::getInstance();
    ASSERT_TRUE(mgr);
    const std::string limit = CreateGameWindow::limitTypes()[1];
    // Each pass builds a new window after setting the flag, so that nothing filled under the other
    // kind of money can be carried over.
    for (bool realMoney : {false, true}) {
        SCOPED_TRACE(realMoney ? "real-money room" : "play-money room");
        Casino::CASINO_REAL_MONEY.store(realMoney);
        const GameStakesMgr::Texts* ladder = mgr->getPrivateCashGameStakes(realMoney, false, true);
        ASSERT_TRUE(ladder);
        std::vector<std::string> expected;
        // rfind with position 0 is a prefix test. The blank after the limit keeps out limits that
        // merely begin with the same letters, and substr cuts limit and blank: for a limit "L", an
        // entry "L 1/2" would leave "1/2".
        for (const std::string& entry : *ladder)
            if (entry.rfind(limit + " ", 0) == 0) expected.push_back(entry.substr(limit.size() + 1));
        // Stops here on an empty ladder, because front() is called on this list further down and
        // two empty lists would otherwise compare as equal.
        ASSERT_FALSE(expected.empty());
        CreateGameWindow window(&parent, false);
        std::vector<std::string> shown;
        whileOpen(
            [&] {
                // Changing the index notifies the dialog at once, within this call, so the stakes
                // list read on the next line already belongs to the new limit.
                window.getLimitCombo()->setCurrentIndex(1);
                shown = items(window.getStakesCombo());
                // A name is needed for OK to close the dialog; without one open() would not
                // return.
                window.getNameEntry()->setText("Friday");
                window.getStakesCombo()->setCurrentIndex(0);
                click(window.getShell(), "ok");
            },
            [&] { EXPECT_EQ(window.open(), NC::BUTTON_OK()); });
        EXPECT_EQ(shown, expected);
        // The combo shows stakes without their limit, but the window's answer puts the limit back
        // in front, giving the same form as the ladder's entries.
        EXPECT_EQ(window.getStakes(), limit + " " + expected.front());
        EXPECT_EQ(window.isRealMoney(), realMoney);
    }
}

// Three OK clicks happen within one open(): the first two are refused and leave a warning, the
// third has a valid name and ends the loop. The warnings are collected in between because the
// label is reused.
TEST_F(CreateGameWindowTest, ANameThatIsEmptyOrBeginsWithABlankKeepsTheDialogOpen) {
    CreateGameWindow window(&parent, false);
    std::vector<std::string> warnings;
    whileOpen(
        [&] {
            click(window.getShell(), "ok");
            warnings.push_back(window.getWarningLabel()->text().toStdString());
            window.getNameEntry()->setText(" Spaced");
            click(window.getShell(), "ok");
            warnings.push_back(window.getWarningLabel()->text().toStdString());
            EXPECT_TRUE(window.getShell()->isVisible());
            window.getNameEntry()->setText("Harbour Night");
            window.getPasswordEntry()->setText("tide");
            // The seat list starts at 2, so index 2 stands for 4 players, the answer expected
            // below.
            window.getPlayersCombo()->setCurrentIndex(2);
            click(window.getShell(), "ok");
        },
        [&] { EXPECT_EQ(window.open(), NC::BUTTON_OK()); });
    // The two refusals have different texts, so an empty name and one with a leading blank must
    // stay separate cases, in this order.
    EXPECT_EQ(warnings, (std::vector<std::string>{"(*) " + LanguageMgr::text("00356"),
                                                  "(*) " + LanguageMgr::text("00386")}));
    EXPECT_EQ(window.getGameName(), "Harbour Night");
    EXPECT_EQ(window.getPassword(), "tide");
    EXPECT_EQ(window.getMaxPlayers(), "4");
    EXPECT_EQ(window.getNameEntry()->maxLength(), CreateGameWindow::MAX_NAME);
    EXPECT_EQ(window.getPasswordEntry()->echoMode(), QLineEdit::Password);
}

TEST_F(CreateGameWindowTest, TournamentModeCreatesTheTournamentCounterpartAndTheCloseBoxNothing) {
    CreateGameWindow window(&parent, true);
    whileOpen(
        [&] {
            // Selecting the second game must also refill the seat list and move its selection to
            // that game's maximum, which is checked before OK is pressed.
            window.getGameTypeCombo()->setCurrentIndex(1);
            EXPECT_EQ(window.getPlayersCombo()->currentText().toStdString(),
                      std::to_string(GameType::OMAHA_MTT.getMaxPlayers()));
            window.getNameEntry()->setText("Sunday Cup");
            click(window.getShell(), "ok");
        },
        [&] { EXPECT_EQ(window.open(), NC::BUTTON_OK()); });
    // Game types are compared by address: the window must hand out the shared GameType object
    // itself, and an equal copy would fail here.
    EXPECT_EQ(window.getGameType(), &GameType::OMAHA_MTT);
    EXPECT_TRUE(window.isTournament());

    CreateGameWindow closed(&parent, true);
    // The close box is told apart from Cancel: it yields no button at all, while Cancel yields
    // BUTTON_CANCEL. Callers therefore have to handle an empty answer as well.
    whileOpen([&] { closed.getShell()->close(); }, [&] { EXPECT_EQ(closed.open(), std::nullopt); });
    EXPECT_EQ(closed.getButtonSelected(), std::nullopt);
}

TEST(PasswordWindowTest, OkCarriesThePasswordOrNoneCancelAndTheCloseBoxCarryNothing) {
    QWidget parent;
    struct Case {
        const char* name;
        const char* typed;
        const char* button;  // null: the close box
        std::optional<std::string> answer;
        std::optional<std::string> password;
    };
    // The password is filled only when OK meets a non-empty entry. An empty entry with OK gives
    // the OK answer but no password, not an empty string, and text typed before Cancel or the
    // close box is dropped.
    const std::vector<Case> cases{
        {"typed", "harbour", "ok", NC::BUTTON_OK(), "harbour"},
        {"left empty", "", "ok", NC::BUTTON_OK(), std::nullopt},
        {"cancelled", "harbour", "cancel", NC::BUTTON_CANCEL(), std::nullopt},
        {"closed", "harbour", nullptr, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each row, so neither an earlier answer nor an earlier password can show
        // up in the next one.
        PasswordWindow window(&parent);
        whileOpen(
            [&] {
                QLineEdit* entry = window.getEntry();
                EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
                EXPECT_EQ(entry->maxLength(), PasswordWindow::MAX_PASSWORD);
                EXPECT_EQ(window.getShell()->windowTitle().toStdString(), PasswordWindow::title());
                entry->setText(c.typed);
                if (c.button) {
                    click(window.getShell(), c.button);
                } else {
                    window.getShell()->close();
                }
            },
            [&] { EXPECT_EQ(window.open(), c.answer); });
        EXPECT_EQ(window.getPassword(), c.password);
    }
    // Thirty characters at most are taken.
    PasswordWindow longer(&parent);
    whileOpen(
        [&] {
            // insert() adds text at the cursor as typing does and is bound by the entry's maximum
            // length: of 40 characters 30 stay.
            longer.getEntry()->insert(QString(40, 'x'));
            click(longer.getShell(), "ok");
        },
        [&] { longer.open(); });
    EXPECT_EQ(longer.getPassword(), std::string(30, 'x'));
}

// Keeps the event loop turning while it waits, since Qt timers fire only when events are
// processed. A condition that already holds returns at once.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns immediately when nothing is pending; the pause keeps the loop from
        // spinning at full load.
        std::this_thread::sleep_for(10ms);
    }
    // Asked once more after the loop, so a condition that came true in the last round still counts
    // even though the limit has passed.
    return done();
}

TEST(JoiningWindowTest, TheJoiningNoticeGoesByItselfAfterFiveSecondsUnlessClosedBefore) {
    QWidget parent;
    JoiningWindow joining(&parent, JoiningWindow::JOINING_WINDOW);
    // Unlike the dialogs above, this open() returns at once and the notice stays up, so no queued
    // step is needed.
    joining.open(nullptr);
    EXPECT_TRUE(joining.isShown());
    EXPECT_TRUE(joining.hasTimer());
    EXPECT_EQ(joining.getShell()->windowTitle().toStdString(), LanguageMgr::text("00425"));
    EXPECT_EQ(joining.getShell()->findChild<QLabel*>()->text().toStdString(),
              LanguageMgr::text("00438") + "...");
    // Closed early: the cancelled time-out does not touch the notice when it is opened again.
    std::this_thread::sleep_for(2s);
    // With the first open at 0 s, its time-out would come at 5 s. Closing at about 2 s must cancel
    // it; left alive, it would hit the reopened notice about 3 s into its new life, well before
    // the 5 s it is due.
    joining.close();
    EXPECT_FALSE(joining.isShown());
    EXPECT_FALSE(joining.hasTimer());
    // Taken before the open: the time-out counts from inside open(). Until five seconds after
    // it, only the cancelled time-out, due two seconds earlier, could close the notice.
    const auto opened = std::chrono::steady_clock::now();
    joining.open(nullptr);
    std::optional<std::chrono::steady_clock::time_point> seenClosed;
    // Records the first moment the notice is seen closed instead of failing on the spot, because a
    // slow round may run past the five seconds and then find a rightful close.
    while (!seenClosed && std::chrono::steady_clock::now() < opened + 5s) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!joining.isShown()) seenClosed = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(10ms);
    }
    if (seenClosed) EXPECT_GE(*seenClosed - opened, 5s) << "closed by the earlier time-out";
    // The long limit only allows for a loaded machine. That the notice does not go too early is
    // checked by the lower bound on the next line.
    EXPECT_TRUE(waitUntil([&] { return !joining.isShown(); }, 60s));
    EXPECT_GE(std::chrono::steady_clock::now() - opened, 5s);
    EXPECT_FALSE(joining.hasTimer());

    // The checking notice has no time-out and stays until closed.
    JoiningWindow checking(&parent, JoiningWindow::CHECK_UPDATES_WINDOW);
    checking.open(nullptr);
    EXPECT_TRUE(checking.isShown());
    EXPECT_FALSE(checking.hasTimer());
    EXPECT_EQ(checking.getShell()->windowTitle().toStdString(), LanguageMgr::text("00790"));
    checking.close();
    EXPECT_FALSE(checking.isShown());

    // 7 is neither of the two kinds used above: open() then builds no shell, so getShell() has to
    // be checked for null.
    JoiningWindow unknown(&parent, 7);
    unknown.open(nullptr);
    EXPECT_FALSE(unknown.getShell());
}

TEST(RegisteringWindowTest, RunsUntilItsOkAsksTheLobbyToCloseIt) {
    QWidget parent;
    int asked = 0;
    std::shared_ptr<RegisteringWindow> window;
    // The callback captures the variable by reference, since the pointer is still empty while the
    // window is being made and is set before open() can trigger a call. A captured copy would be
    // empty for good.
    window = std::make_shared<RegisteringWindow>(&parent, [&] {
        ++asked;
        // OK only calls back; closing the notice is left to the callback, which is what lets
        // open() return.
        window->close();
    });
    whileOpen(
        [&] {
            EXPECT_TRUE(window->isShown());
            EXPECT_EQ(window->getShell()->windowModality(), Qt::ApplicationModal);
            click(window->getShell(), "ok");
        },
        [&] { window->open(nullptr); });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(window->isShown());
}

// The members' order matters: the hub is built from the folder's path, and destruction runs
// backwards, so the folder outlives the hub. Panels are locals of the tests and are gone before
// the hub and the parent they were given.
class QuickStartPanelTest : public ::testing::Test {
protected:
    void SetUp() override { GameStakesMgr::init(nullptr); }
    hubtest::TempDir dir{"quick_start_panel"};
    hubtest::TestHub hub{dir.path};
    QWidget parent;
};

TEST_F(QuickStartPanelTest, WithoutStoredChoicesTheFirstRowsFullTableIsShownAndRemembered) {
    hub.getOptionsData()->setQuickStartDefaults(std::nullopt);
    auto panel = std::make_shared<QuickStartPanel>(std::weak_ptr<FlashPanel>(), &hub, &parent);
    const QuickStartData& first = QuickStartData::table()[0];
    EXPECT_EQ(QuickStartData::table().size(), 39u);
    EXPECT_EQ(panel->getGameTypeCombo()->count(), 39);
    EXPECT_EQ(panel->getGameTypeCombo()->currentIndex(), 0);
    // The full table here has nine seats, so the least number of other players runs from 1 to 8,
    // after a first entry that is a text. Because of that entry, index and number agree: index 2
    // is "2".
    EXPECT_EQ(panel->getTableTypeCombo()->currentText().toStdString(),
              QuickStartPanel::buildFullTableType(9));
    EXPECT_GT(panel->getGameStakesCombo()->count(), 0);
    EXPECT_EQ(panel->getGameStakesCombo()->currentIndex(), 0);
    EXPECT_EQ(items(panel->getMinPlayersCombo()),
              (std::vector<std::string>{LanguageMgr::text("00165"), "1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(panel->getMinPlayersCombo()->currentIndex(), 2);
    // The stored text has four parts joined by "|": game type, table type, stakes and least number
    // of players. It is written while the panel is being built, without a choice by the player.
    EXPECT_EQ(hub.getOptionsData()->getQuickStartDefaults(),
              QuickStartPanel::buildGameTypeName(first) + "|" + QuickStartPanel::buildFullTableType(9) + "|" +
                  panel->getGameStakesCombo()->currentText().toStdString() + "|2");
    panel->dispose();
}

TEST_F(QuickStartPanelTest, AStoredTextTooShortShowsTheDefaultsAndIsKeptUntilAChoiceChanges) {
    // Two parts instead of the four the panel writes. Such a text is ignored for display but not
    // overwritten by building the panel.
    hub.getOptionsData()->setQuickStartDefaults(std::string("only|two"));
    auto panel = std::make_shared<QuickStartPanel>(std::weak_ptr<FlashPanel>(), &hub, &parent);
    EXPECT_EQ(panel->getGameTypeCombo()->currentIndex(), 0);
    EXPECT_EQ(hub.getOptionsData()->getQuickStartDefaults(), "only|two");
    // Moves away from the default index 2, so the selection really changes; setting the same index
    // again would raise no change and store nothing.
    panel->getMinPlayersCombo()->setCurrentIndex(4);
    EXPECT_NE(hub.getOptionsData()->getQuickStartDefaults(), "only|two");
    panel->dispose();
}

TEST_F(QuickStartPanelTest, StoredChoicesComeBackAndTripleDrawLimitHasNoShortHandedTable) {
    // Kept for the whole test, because tripleDraw refers to one of its rows and another row is
    // used at the end.
    const auto rows = QuickStartData::table();
    // Row 22: ace-to-five triple draw, fixed limit.
    const QuickStartData& tripleDraw = rows[21];
    // The third part matches no stakes entry. The other three are restored all the same, and the
    // stored text stays as it is until a choice changes.
    const std::string stored = QuickStartPanel::buildGameTypeName(tripleDraw) + "|" +
                               QuickStartPanel::buildHeadsUpType() + "|nothing stored|1";
    hub.getOptionsData()->setQuickStartDefaults(stored);
    auto panel = std::make_shared<QuickStartPanel>(std::weak_ptr<FlashPanel>(), &hub, &parent);
    EXPECT_EQ(panel->getGameTypeCombo()->currentIndex(), 21);
    EXPECT_EQ(items(panel->getTableTypeCombo()),
              (std::vector<std::string>{QuickStartPanel::buildFullTableType(6),
                                        QuickStartPanel::buildHeadsUpType()}));
    EXPECT_EQ(panel->getTableTypeCombo()->currentIndex(), 1);
    // This game offers only the six-seat table and heads-up, so heads-up sits at index 1 and means
    // 2 seats. A table type's index therefore has a meaning only together with its game type.
    EXPECT_EQ(QuickStartPanel::getMaxPlayers(tripleDraw, 1), 2);
    // Heads-up: nobody or one other player.
    EXPECT_EQ(items(panel->getMinPlayersCombo()),
              (std::vector<std::string>{LanguageMgr::text("00165"), "1"}));
    EXPECT_EQ(panel->getMinPlayersCombo()->currentIndex(), 1);
    EXPECT_EQ(hub.getOptionsData()->getQuickStartDefaults(), stored) << "nothing changed yet";

    // Another game type starts again from its full table.
    panel->getGameTypeCombo()->setCurrentIndex(1);
    EXPECT_EQ(panel->getTableTypeCombo()->currentIndex(), 0);
    EXPECT_EQ(panel->getMinPlayersCombo()->currentIndex(), 2);
    // rfind at position 0 checks only the beginning: the stored text must now start with the new
    // game type, whatever table and stakes follow.
    EXPECT_EQ(
        hub.getOptionsData()->getQuickStartDefaults()->rfind(QuickStartPanel::buildGameTypeName(rows[1]), 0),
        0u);
    panel->dispose();
}

TEST_F(QuickStartPanelTest, ThePanelScalesWithTheLobby) {
    auto panel = std::make_shared<QuickStartPanel>(std::weak_ptr<FlashPanel>(), &hub, &parent);
    panel->resize(800, 600, 1600, 900);
    // QRect takes x, y, width and height, and geometry() is relative to the panel's parent. The
    // numbers are exact pixels, so a change in the scaling or its rounding shows up here.
    EXPECT_EQ(panel->getPanel()->geometry(), QRect(34, 250, 332, 268));
    panel->dispose();
}

}  // namespace
}  // namespace joiningtest
