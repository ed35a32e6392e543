#pragma once

#include <QDialog>
#include <QPointer>
#include <QRadioButton>
#include <optional>
#include <string>

#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/utils/Decimal.h"
#include "gaming/client/window/ClientWindow.h"

class QWidget;

namespace gaming::client {

class GameType;

// The offer of a seat that has come free at a table whose waiting list the player is on: he
// takes it or lets it go, and may at the same time leave all his waiting lists or those at the
// seat's stakes. Closing it lets the seat go. UI thread only.
class SeatReservedWindow : public ClientWindow {
public:
    explicit SeatReservedWindow(QWidget* parentShell);
    ~SeatReservedWindow() override;

    // Runs the prompt until the player answers and returns the answer: the callback given, the
    // pressed button's label and, as additional information, "<leave all>,<leave at these
    // stakes>,<game type id>,<limit>,<minimum bet>".
    NotificationResponseListenerData open(const std::string& callBack,
                                          const std::string& reservedSeatGameName, const GameType* gameType,
                                          const std::string& gameLimitType,
                                          const std::optional<Decimal>& minBet, bool isRealMoney);
    // Records the button and the two choices; the take-seat and no-thanks buttons also close it.
    void setSelectedButton(const std::string& button);
    void playSound();
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {}  // no grids

    QDialog* getShell() const { return shell.data(); }
    QRadioButton* getLeaveAllRadio() const { return removeFromAllWaitingListsCheck.data(); }
    QRadioButton* getLeaveAtThisStakeRadio() const { return removeFromWaitingListsAtThisStakeCheck.data(); }

    // The prompt the game processor opens; tests put their own answer in its place.
    using Prompt = std::function<NotificationResponseListenerData(
        QWidget* parent, const std::string& callBack, const std::string& gameName, const GameType* gameType,
        const std::string& limit, const std::optional<Decimal>& minBet, bool realMoney)>;
    static void setPrompt(Prompt prompt);
    static NotificationResponseListenerData prompt(QWidget* parent, const std::string& callBack,
                                                   const std::string& gameName, const GameType* gameType,
                                                   const std::string& limit,
                                                   const std::optional<Decimal>& minBet, bool realMoney);

private:
    QPointer<QDialog> shell;
    NotificationResponseListenerData event;
    QPointer<QRadioButton> removeFromAllWaitingListsCheck;
    QPointer<QRadioButton> removeFromWaitingListsAtThisStakeCheck;
    std::string reservedSeatGameName;
    const GameType* gameTypeId = nullptr;
    std::string gameLimitType;
    std::optional<Decimal> minBet;
    bool isRealMoney = false;
    bool answered = false;
};

}  // namespace gaming::client
