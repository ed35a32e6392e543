/*
 * Lets the player pick which waiting lists to leave and passes the pick to WaitingListMgr. open()
 * returns when the dialog has closed; by then setSelectedButton() has turned the two radio buttons
 * into three flags. sendWaitingListRequests(), called afterwards, works from those flags and the
 * constructor's values alone. OK with neither radio button checked means this one table.
 */
#include "gaming/client/lobby/waitinglist/LeaveWaitingListWindow.h"

#include <QApplication>
#include <QButtonGroup>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/lobby/waitinglist/WaitingListWindowFrame.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

using Frame = WaitingListWindowFrame;

LeaveWaitingListWindow::LeaveWaitingListWindow(QWidget* parentShell, int64_t instanceId, int32_t serverId,
                                               std::string tableName, const GameType* gameType,
                                               std::string gameLimitType, const Decimal& minBet,
                                               bool realMoney)
    : ClientWindow(ClientDisplay::getDefault(), parentShell),
      instanceId(instanceId),
      serverId(serverId),
      tableName(std::move(tableName)),
      gameType(gameType),
      gameLimitType(std::move(gameLimitType)),
      minBet(minBet),
      isRealMoney(realMoney) {}

LeaveWaitingListWindow::~LeaveWaitingListWindow() {
    // Null if Qt has already destroyed the dialog with its parent. Deleting the dialog also
    // deletes the radio buttons, which are its children.
    if (shell) delete shell.data();
}

void LeaveWaitingListWindow::open() {
    shell = Frame::makeShell(getParentShell(), "LeaveWaitingListWindow", LanguageMgr::text("00771"));
    Frame::addText(shell, Frame::withGameName(LanguageMgr::text("00772"), tableName), 30, 30, 250, 50);
    Frame::addText(shell, LanguageMgr::text("00773"), 30, 80, 250, 30);
    // Neither is chosen at first.
    radioBtn_leaveAllWaitingLists = new QRadioButton(shell);
    radioBtn_leaveAllWaitingLists->setObjectName("leaveAllWaitingLists");
    radioBtn_leaveAllWaitingLists->setGeometry(30, 110, 20, 20);
    Frame::addText(shell, LanguageMgr::text("00774"), 60, 110, 220, 30);
    // Has the same parent as the first radio button, and Qt lets only one of such siblings be
    // checked, so choosing one clears the other.
    radioBtn_leaveWaitingListsAtThisStake = new QRadioButton(shell);
    radioBtn_leaveWaitingListsAtThisStake->setObjectName("leaveWaitingListsAtThisStake");
    radioBtn_leaveWaitingListsAtThisStake->setGeometry(30, 140, 20, 20);
    Frame::addText(
        shell, Frame::withStakes(LanguageMgr::text("00775"), gameType, gameLimitType, minBet, isRealMoney),
        60, 140, 220, 50);

    // The second callback tells whether a choice has been recorded: false until OK has been
    // handled, and false again after a cancel.
    Frame::addOkCancel(
        shell, 200, [this](const std::string& button) { setSelectedButton(button); },
        [this] {
            return leaveSpecificWaitingListOnly || leaveAllWaitingLists || leaveWaitingListsAtThisStake;
        });

    playSound();
    DialogFrame::runModal(shell);
}

void LeaveWaitingListWindow::setSelectedButton(const std::string& button) {
    // Reset before the button is looked at, so that a cancel also wipes the choice of an earlier
    // OK.
    leaveSpecificWaitingListOnly = false;
    leaveAllWaitingLists = false;
    leaveWaitingListsAtThisStake = false;
    if (button != NotificationConstants::BUTTON_OK()) return;
    leaveAllWaitingLists = radioBtn_leaveAllWaitingLists && radioBtn_leaveAllWaitingLists->isChecked();
    leaveWaitingListsAtThisStake =
        radioBtn_leaveWaitingListsAtThisStake && radioBtn_leaveWaitingListsAtThisStake->isChecked();
    // Derived last from the other two, so that after OK exactly one of the three flags is set.
    leaveSpecificWaitingListOnly = !leaveAllWaitingLists && !leaveWaitingListsAtThisStake;
    if (shell) shell->accept();
}

void LeaveWaitingListWindow::sendWaitingListRequests() {
    auto waiting = WaitingListMgr::getInstance();
    if (!waiting) return;
    // The flags exclude one another, so these separate checks queue one request at most.
    if (leaveSpecificWaitingListOnly) waiting->removeFromWaitlist(instanceId, serverId);
    if (leaveAllWaitingLists) waiting->removeFromAllWaitlists();
    // With a null game type the manager returns without queueing anything.
    if (leaveWaitingListsAtThisStake)
        waiting->removeFromAllWaitlistsAtThisStakes(gameType, gameLimitType, minBet, isRealMoney);
}

void LeaveWaitingListWindow::playSound() {
    QApplication::beep();
}

}  // namespace gaming::client
