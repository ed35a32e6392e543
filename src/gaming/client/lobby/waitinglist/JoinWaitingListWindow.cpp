/*
 * Asks the player how to join a waiting list and turns the answer into a request to
 * WaitingListMgr. The caller runs open(), which blocks until the dialog closes, and then
 * sendWaitingListRequests(). In between, the button callback reaches setSelectedButton(), which
 * copies the controls into plain members, so sending needs no widget. Two flags that are never
 * both true carry the outcome; both false means nothing is sent.
 */
#include "gaming/client/lobby/waitinglist/JoinWaitingListWindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QTextEdit>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/lobby/waitinglist/WaitingListWindowFrame.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

using Frame = WaitingListWindowFrame;

// gameType is kept as a bare pointer and not owned, so it must stay valid until
// sendWaitingListRequests() has run.
JoinWaitingListWindow::JoinWaitingListWindow(QWidget* parentShell, int64_t instanceId, int32_t serverId,
                                             std::string tableName, const GameType* gameType,
                                             std::string gameLimitType, const Decimal& minBet,
                                             int32_t maxPlayers, bool realMoney, bool privateGame)
    : ClientWindow(ClientDisplay::getDefault(), parentShell),
      instanceId(instanceId),
      serverId(serverId),
      tableName(std::move(tableName)),
      gameTypeId(gameType),
      gameLimitType(std::move(gameLimitType)),
      minBet(minBet),
      maxPlayersAllowedAtTable(maxPlayers),
      isPrivateGame(privateGame),
      isRealMoney(realMoney) {}

JoinWaitingListWindow::~JoinWaitingListWindow() {
    // The QPointer turns null by itself if Qt has already destroyed the dialog with its parent, so
    // it is not deleted twice.
    if (shell) delete shell.data();
}

void JoinWaitingListWindow::open() {
    shell = Frame::makeShell(getParentShell(), "JoinWaitingListWindow", LanguageMgr::text("00740"));
    Frame::addText(shell, Frame::withGameName(LanguageMgr::text("00741"), tableName), 20, 20, 250, 30);
    if (isPrivateGame) {
        Frame::addText(shell, LanguageMgr::text("00787"), 20, 52, 130, 20);
        // Created at a private table only; otherwise the pointer stays null and
        // setSelectedButton() records an empty password.
        txtPassword = new QLineEdit(shell);
        txtPassword->setObjectName("password");
        txtPassword->setEchoMode(QLineEdit::Password);
        txtPassword->setMaxLength(30);
        txtPassword->setGeometry(160, 50, 120, 20);
    }
    auto* group = new QGroupBox("Multiple Tables", shell);
    group->setGeometry(20, 80, 275, 125);
    DialogFrame::useStandardColours(group, DialogFrame::Roles::All);
    Frame::addText(
        group, Frame::withStakes(LanguageMgr::text("00742"), gameTypeId, gameLimitType, minBet, isRealMoney),
        10, 20, 235, 60);
    checkBtn_useWaitingListCriteria = new QCheckBox(group);
    checkBtn_useWaitingListCriteria->setObjectName("useWaitingListCriteria");
    checkBtn_useWaitingListCriteria->setGeometry(250, 20, 20, 20);
    Frame::addText(group, LanguageMgr::text("00745"), 10, 80, 180, 40);
    spinnerMinPlayersRequired = new QSpinBox(group);
    spinnerMinPlayersRequired->setObjectName("minPlayersRequired");
    spinnerMinPlayersRequired->setGeometry(205, 85, 60, 20);
    // The upper limit is one below the table's seats: 9 seats give 0 to 8. With 0 seats max()
    // keeps the range at 0 to 0, and the 1 set next is clamped to 0.
    spinnerMinPlayersRequired->setRange(0, std::max(0, maxPlayersAllowedAtTable - 1));
    spinnerMinPlayersRequired->setValue(1);
    spinnerMinPlayersRequired->setSingleStep(1);
    // Starts disabled to match the unchecked box. A disabled spinner keeps its value, so joining
    // this table alone still sends the initial 1.
    spinnerMinPlayersRequired->setEnabled(false);
    QObject::connect(checkBtn_useWaitingListCriteria, &QCheckBox::toggled, spinnerMinPlayersRequired,
                     &QSpinBox::setEnabled);

    Frame::addOkCancel(
        shell, 220, [this](const std::string& button) { setSelectedButton(button); },
        [this] { return joinSpecificWaitingListOnly || joinUsingCriteria; });

    playSound();
    DialogFrame::runModal(shell);
}

void JoinWaitingListWindow::setSelectedButton(const std::string& button) {
    // Cleared first, so that any button but OK leaves nothing to send, even after an earlier OK.
    joinSpecificWaitingListOnly = false;
    joinUsingCriteria = false;
    if (button != NotificationConstants::BUTTON_OK()) return;
    // The controls are children of the dialog and their pointers are null without it; OK then
    // means this table alone, a minimum of 1 and no password.
    const bool criteria = checkBtn_useWaitingListCriteria && checkBtn_useWaitingListCriteria->isChecked();
    joinUsingCriteria = criteria;
    joinSpecificWaitingListOnly = !criteria;
    minPlayersRequiredAtTable = spinnerMinPlayersRequired ? spinnerMinPlayersRequired->value() : 1;
    password = txtPassword ? txtPassword->text().toStdString() : std::string();
    if (shell) shell->accept();
}

void JoinWaitingListWindow::sendWaitingListRequests() {
    auto waiting = WaitingListMgr::getInstance();
    if (!waiting) return;
    // An empty entry is sent as no password rather than as an empty one.
    const std::optional<std::string> pass = password.empty() ? std::nullopt : std::optional(password);
    if (joinSpecificWaitingListOnly) {
        waiting->addToWaitlist(instanceId, serverId, minPlayersRequiredAtTable, pass);
    } else if (joinUsingCriteria) {
        waiting->addToWaitlistsAtThisStakes(instanceId, gameTypeId, gameLimitType, minBet, isRealMoney,
                                            minPlayersRequiredAtTable, maxPlayersAllowedAtTable, pass);
    }
}

void JoinWaitingListWindow::playSound() {
    QApplication::beep();
}

}  // namespace gaming::client
