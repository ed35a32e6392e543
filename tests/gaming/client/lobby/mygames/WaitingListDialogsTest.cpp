/*
 * Opens the waiting-list dialogs for real and answers them from inside their own event loops.
 * Since open() returns only when the dialog has closed, each case first arms a timer through
 * whenOpen; the timer sets the controls and presses a button, and the case then reads the outcome
 * from the window or from the returned answer. Cancelling or closing the join and leave dialogs
 * records no choice, whereas the seat prompt still reports what was ticked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/reservation/SeatReservedWindow.h"
#include "gaming/client/lobby/waitinglist/JoinWaitingListWindow.h"
#include "gaming/client/lobby/waitinglist/LeaveWaitingListWindow.h"
#include "gaming/client/notification/NotificationConstants.h"

using namespace gaming::client;

namespace {

// Once the dialog runs its own loop, sets it up as the player would and presses a button by its
// name; an empty name closes the dialog by its close box.
void whenOpen(std::function<QDialog*()> shell, std::function<void(QDialog&)> choose, const QString& button) {
    // The timer has no parent and outlives this function, so it has to delete itself once it has
    // done its work.
    auto* timer = new QTimer();
    timer->setInterval(10);
    // The callables are copied into the handler because this function returns before the timer
    // fires. What they refer to in the caller stays alive, as the caller is then blocked in
    // open().
    QObject::connect(timer, &QTimer::timeout, [timer, shell, choose, button] {
        QDialog* box = shell();
        // The shell may not exist or be visible yet, in which case the next tick tries again, 10
        // ms later.
        if (!box || !box->isVisible()) return;
        // Stopping comes first so that the choice is made once, even if handling it runs further
        // events. The timer is in the middle of its own signal here, hence deleteLater and not a
        // direct delete.
        timer->stop();
        timer->deleteLater();
        if (choose) choose(*box);
        if (button.isEmpty()) {
            box->reject();
        } else if (auto* b = box->findChild<QPushButton*>(button)) {
            // The name has to be that of a button in the dialog; otherwise nothing closes it, as
            // the timer has already stopped.
            b->click();
        }
    });
    timer->start();
}

struct JoinCase {
    const char* name;
    // The fields down to the button are what the player does; those after it are what the window
    // must report.
    bool privateGame;
    bool tick;
    int spinner;  // -1: left as it is
    const char* password;
    const char* button;
    bool specific, criteria;
    int minPlayers;
    const char* passwordRead;
};

TEST(WaitingListDialogs, TheJoinDialogRecordsTheChoice) {
    // Leaving the criteria box alone means this table only, with a minimum of 1. Ticking it and
    // choosing 3 switches to the criteria instead. Cancelling after the same choices records
    // neither.
    const JoinCase cases[] = {
        {"public table, OK", false, false, -1, "", "ok", true, false, 1, ""},
        {"criteria with three players", false, true, 3, "", "ok", false, true, 3, ""},
        {"private table with its password", true, false, -1, "secret", "ok", true, false, 1, "secret"},
        {"cancel", false, true, 3, "", "cancel", false, false, 0, ""},
        {"close box", false, false, -1, "", "", false, false, 0, ""},
    };
    for (const JoinCase& c : cases) {
        JoinWaitingListWindow window(nullptr, 1002, 1, "Copper Kettle", &GameType::TEXAS_HOLDEM, "P",
                                     Decimal::parse("2.00"), 6, false, c.privateGame);
        // These starting values cannot pass for a real reading: if the callback never ran, the
        // maximum would still be -1 and the check after open() would fail.
        bool passwordShown = false;
        int spinMax = -1;
        whenOpen([&] { return window.getShell(); },
                 [&](QDialog&) {
                     passwordShown = window.getPasswordEntry() != nullptr;
                     spinMax = window.getMinPlayersSpinner()->maximum();
                     // The spinner is off until the criteria box is ticked, and ticking must
                     // enable it at once, before a value is set.
                     EXPECT_FALSE(window.getMinPlayersSpinner()->isEnabled()) << c.name;
                     if (c.tick) window.getCriteriaCheck()->setChecked(true);
                     EXPECT_EQ(window.getMinPlayersSpinner()->isEnabled(), c.tick) << c.name;
                     if (c.spinner >= 0) window.getMinPlayersSpinner()->setValue(c.spinner);
                     // The password field exists for a private table only, so a public one gives
                     // null here.
                     if (window.getPasswordEntry()) window.getPasswordEntry()->setText(c.password);
                 },
                 c.button);
        window.open();
        EXPECT_EQ(passwordShown, c.privateGame) << c.name;
        EXPECT_EQ(spinMax, 5) << c.name;  // six seats: 0 to 5
        EXPECT_EQ(window.isJoinSpecificWaitingListOnly(), c.specific) << c.name;
        EXPECT_EQ(window.isJoinUsingCriteria(), c.criteria) << c.name;
        // After a cancel or the close box the minimum and the password are not compared, so the 0
        // and empty text in those cases are just fillers.
        if (c.specific || c.criteria) {
            EXPECT_EQ(window.getMinPlayersRequiredAtTable(), c.minPlayers) << c.name;
            EXPECT_EQ(window.getPassword(), c.passwordRead) << c.name;
        }
    }
}

TEST(WaitingListDialogs, TheLeaveDialogLeavesTheTableOnlyUnlessAskedForMore) {
    struct Case {
        const char* name;
        // At most one radio is set per case; with none, OK leaves this table's list alone.
        int radio;  // 0 none, 1 all, 2 at these stakes
        const char* button;
        bool specific, all, stakes;
    };
    for (const Case& c :
         {Case{"OK alone", 0, "ok", true, false, false}, Case{"all", 1, "ok", false, true, false},
          Case{"at these stakes", 2, "ok", false, false, true},
          Case{"cancel", 1, "cancel", false, false, false}, Case{"close box", 2, "", false, false, false}}) {
        LeaveWaitingListWindow window(nullptr, 1002, 1, "Copper Kettle", &GameType::TEXAS_HOLDEM, "P",
                                      Decimal::parse("2.00"), false);
        whenOpen([&] { return window.getShell(); },
                 [&](QDialog&) {
                     // Neither wider choice may be preset, or a plain OK would leave more lists
                     // than the player asked for.
                     EXPECT_FALSE(window.getLeaveAllRadio()->isChecked());
                     EXPECT_FALSE(window.getLeaveAtThisStakeRadio()->isChecked());
                     if (c.radio == 1) window.getLeaveAllRadio()->setChecked(true);
                     if (c.radio == 2) window.getLeaveAtThisStakeRadio()->setChecked(true);
                 },
                 c.button);
        window.open();
        // The three answers exclude each other, and all are false when the dialog was cancelled or
        // closed, even though a radio had been set.
        EXPECT_EQ(window.isLeaveSpecificWaitingListOnly(), c.specific) << c.name;
        EXPECT_EQ(window.isLeaveAllWaitingLists(), c.all) << c.name;
        EXPECT_EQ(window.isLeaveWaitingListsAtThisStake(), c.stakes) << c.name;
    }
}

TEST(WaitingListDialogs, ThePromptAnswersWithTheButtonAndTheChoices) {
    using NC = NotificationConstants;
    struct Case {
        const char* name;
        int radio;
        const char* button;
        bool realMoney;
        std::string pressed;
        // The parts are: leave all, leave at these stakes, game type id, limit and amount. The
        // second radio with play money gives "false,true," then the play-money id, then ",N,0.50",
        // with the amount's last zero kept.
        std::string info;
    };
    const GameType* holdem = GameType::fromID(2);
    ASSERT_NE(holdem, nullptr);
    // One game has separate type ids for real and play money, and the money flag decides which one
    // the answer carries.
    const std::string real = std::to_string(holdem->getRealMoneyGameTypeId());
    const std::string play = std::to_string(holdem->getPlayMoneyGameTypeId());
    for (const Case& c : {Case{"declined, nothing chosen", 0, "noThanks", true, NC::BUTTON_NO_THANKS(),
                               "false,false," + real + ",N,0.50"},
                          Case{"taken, leaving all", 1, "takeSeat", true, NC::BUTTON_TAKE_SEAT(),
                               "true,false," + real + ",N,0.50"},
                          Case{"close box, at these stakes, play money", 2, "", false, NC::BUTTON_NO_THANKS(),
                               "false,true," + play + ",N,0.50"}}) {
        SeatReservedWindow window(nullptr);
        whenOpen([&] { return window.getShell(); },
                 [&](QDialog&) {
                     if (c.radio == 1) window.getLeaveAllRadio()->setChecked(true);
                     if (c.radio == 2) window.getLeaveAtThisStakeRadio()->setChecked(true);
                 },
                 c.button);
        // The close box counts as declining, but the radio choice is still sent along in the
        // additional text.
        NotificationResponseListenerData answer =
            window.open("waitlistNotify 7001,3,2,0,4", "Sandbox Waiting Table", holdem, "N",
                        Decimal::parse("0.50"), c.realMoney);
        // The callback text must come back exactly as it was passed in, whichever button was used.
        EXPECT_EQ(answer.getCallBack(), std::optional<std::string>("waitlistNotify 7001,3,2,0,4")) << c.name;
        EXPECT_EQ(answer.getButton(), std::optional<std::string>(c.pressed)) << c.name;
        EXPECT_EQ(answer.getAdditionalInfo(), std::optional<std::string>(c.info)) << c.name;
    }
}

}  // namespace
