/*
 * Builds a modal dialog offering one seat and turns whatever ends it into a single response
 * record. open lays out the widgets, blocks in the modal loop and returns event, which
 * setSelectedButton has filled in by then. The buttons, the close box and the fallback after the
 * loop all go through setSelectedButton, and the answered flag keeps the last two from overwriting
 * an earlier answer. Callers normally enter through the static prompt, which uses a replacement
 * function if one is set.
 */
#include "gaming/client/lobby/reservation/SeatReservedWindow.h"

#include <QApplication>
#include <QPushButton>
#include <mutex>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/waitinglist/WaitingListWindowFrame.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

namespace {

using Frame = WaitingListWindowFrame;

std::mutex promptLock;
// A function-local static is constructed on first use, so it is ready even for a call during
// static initialisation. Callers hold promptLock while they touch the returned reference.
SeatReservedWindow::Prompt& promptSlot() {
    static SeatReservedWindow::Prompt slot;
    return slot;
}

}  // namespace

SeatReservedWindow::SeatReservedWindow(QWidget* parentShell)
    : ClientWindow(ClientDisplay::getDefault(), parentShell) {}

SeatReservedWindow::~SeatReservedWindow() {
    // The QPointer turns null if the parent has already destroyed the dialog, so it is not deleted
    // twice.
    if (shell) delete shell.data();
}

NotificationResponseListenerData SeatReservedWindow::open(const std::string& callBack,
                                                          const std::string& gameName,
                                                          const GameType* gameType, const std::string& limit,
                                                          const std::optional<Decimal>& stake,
                                                          bool realMoney) {
    reservedSeatGameName = gameName;
    gameTypeId = gameType;
    gameLimitType = limit;
    minBet = stake;
    isRealMoney = realMoney;
    // Cleared together with event; a leftover true would make the close box handler and the
    // fallback below ignore the player's decline.
    answered = false;
    event = NotificationResponseListenerData();
    event.setCallBack(callBack);

    shell = Frame::makeShell(getParentShell(), "SeatReservedWindow", LanguageMgr::text("00603"));
    Frame::addText(shell, Frame::withGameName(LanguageMgr::text("00604"), reservedSeatGameName), 30, 30, 250,
                   80);
    // Sibling radio buttons are exclusive in Qt, so checking one clears the other and clicks
    // cannot set both choices. Neither starts out checked, which means staying on the waiting
    // lists.
    removeFromAllWaitingListsCheck = new QRadioButton(shell);
    removeFromAllWaitingListsCheck->setObjectName("removeFromAllWaitingLists");
    removeFromAllWaitingListsCheck->setGeometry(30, 110, 20, 20);
    Frame::addText(shell, LanguageMgr::text("00746"), 60, 110, 220, 30);
    removeFromWaitingListsAtThisStakeCheck = new QRadioButton(shell);
    removeFromWaitingListsAtThisStakeCheck->setObjectName("removeFromWaitingListsAtThisStake");
    removeFromWaitingListsAtThisStakeCheck->setGeometry(30, 150, 20, 20);
    // A missing stake appears here as a default Decimal, whereas setSelectedButton reports it as
    // an empty field.
    Frame::addText(shell,
                   Frame::withStakes(LanguageMgr::text("00747"), gameTypeId, gameLimitType,
                                     minBet.value_or(Decimal()), isRealMoney),
                   60, 150, 220, 60);

    // The label doubles as the answer's value, so the handlers capture the same text the button
    // shows. A list with fewer than two entries falls back to the single label constants.
    const auto& labels = NotificationConstants::BUTTONS_TAKE_SEAT_NO_THANKS();
    const std::string take = labels.size() > 0 ? labels[0].label : NotificationConstants::BUTTON_TAKE_SEAT();
    const std::string decline =
        labels.size() > 1 ? labels[1].label : NotificationConstants::BUTTON_NO_THANKS();
    auto* takeButton = new QPushButton(QString::fromStdString(take), shell);
    takeButton->setObjectName("takeSeat");
    takeButton->setGeometry(80, 215, 80, 20);
    takeButton->setDefault(true);
    auto* declineButton = new QPushButton(QString::fromStdString(decline), shell);
    declineButton->setObjectName("noThanks");
    declineButton->setGeometry(170, 215, 80, 20);
    QObject::connect(takeButton, &QPushButton::clicked, [this, take] { setSelectedButton(take); });
    QObject::connect(declineButton, &QPushButton::clicked, [this, decline] { setSelectedButton(decline); });
    // The close box (or Escape) declines, with the choices made so far.
    QObject::connect(shell, &QDialog::rejected, [this, decline] {
        if (!answered) setSelectedButton(decline);
    });
    takeButton->setFocus();

    // Traced so that a run without a screen shows which seat was offered.
    LogMgr::writeToLog("Seat reserved prompt opened: " + reservedSeatGameName);
    // Must come before runModal, which does not return until the dialog has ended.
    playSound();
    DialogFrame::runModal(shell);
    // Covers a modal loop that ends with neither a button nor a rejection. If the dialog is
    // already destroyed, the radio pointers are null and both choices read as false.
    if (!answered) setSelectedButton(decline);
    return event;
}

void SeatReservedWindow::setSelectedButton(const std::string& button) {
    answered = true;
    const bool leaveAll = removeFromAllWaitingListsCheck && removeFromAllWaitingListsCheck->isChecked();
    const bool leaveAtStakes =
        removeFromWaitingListsAtThisStakeCheck && removeFromWaitingListsAtThisStakeCheck->isChecked();
    // The id depends on the kind of money played for, and is 0 when no game type was given.
    const int32_t typeId = !gameTypeId   ? 0
                           : isRealMoney ? gameTypeId->getRealMoneyGameTypeId()
                                         : gameTypeId->getPlayMoneyGameTypeId();
    event.setButton(button);
    // Five fields are written even when values are missing: leaving at these stakes, with no game
    // type, limit "NL" and no stake, gives "false,true,0,NL,".
    event.setAdditionalInfo(std::string(leaveAll ? "true" : "false") + "," +
                            (leaveAtStakes ? "true" : "false") + "," + std::to_string(typeId) + "," +
                            gameLimitType + "," + (minBet ? minBet->toString() : std::string()));
    // On a rejection Qt has already hidden the dialog, so accept is called only for a button
    // press. It emits accepted, not rejected, so the close handler does not run again.
    if (shell && shell->isVisible()) shell->accept();
}

void SeatReservedWindow::playSound() {
    QApplication::beep();
}

// Setting an empty function brings the real window back.
void SeatReservedWindow::setPrompt(Prompt prompt) {
    std::lock_guard g(promptLock);
    promptSlot() = std::move(prompt);
}

NotificationResponseListenerData SeatReservedWindow::prompt(
    QWidget* parent, const std::string& callBack, const std::string& gameName, const GameType* gameType,
    const std::string& limit, const std::optional<Decimal>& minBet, bool realMoney) {
    Prompt given;
    {
        std::lock_guard g(promptLock);
        // Copied under the lock and called outside it: a prompt can last as long as the player
        // thinks, and setPrompt would be blocked all that time.
        given = promptSlot();
    }
    if (given) return given(parent, callBack, gameName, gameType, limit, minBet, realMoney);
    // The window lives only for this call; its destructor deletes the dialog once the answer has
    // been returned by value.
    SeatReservedWindow window(parent);
    return window.open(callBack, gameName, gameType, limit, minBet, realMoney);
}

}  // namespace gaming::client
