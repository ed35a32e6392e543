#pragma once

#include <QDialog>
#include <QPointer>
#include <QRadioButton>
#include <cstdint>
#include <string>

#include "gaming/client/utils/Decimal.h"
#include "gaming/client/window/ClientWindow.h"

namespace gaming::client {

class GameType;

// The player leaves the waiting list of a table, all his waiting lists, or all of them at the
// table's stakes. UI thread only.
class LeaveWaitingListWindow : public ClientWindow {
public:
    LeaveWaitingListWindow(QWidget* parentShell, int64_t instanceId, int32_t serverId, std::string tableName,
                           const GameType* gameType, std::string gameLimitType, const Decimal& minBet,
                           bool realMoney);
    ~LeaveWaitingListWindow() override;

    // Builds the dialog, beeps and runs it until it is closed; then the choice can be read.
    void open();
    // Records the choice of the pressed button's label; OK also closes the dialog.
    void setSelectedButton(const std::string& button);
    // Sends the recorded choice to the waiting-list manager; nothing after a cancel.
    void sendWaitingListRequests();
    void playSound();
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {}  // no grids

    bool isLeaveSpecificWaitingListOnly() const { return leaveSpecificWaitingListOnly; }
    bool isLeaveAllWaitingLists() const { return leaveAllWaitingLists; }
    bool isLeaveWaitingListsAtThisStake() const { return leaveWaitingListsAtThisStake; }

    QDialog* getShell() const { return shell.data(); }
    QRadioButton* getLeaveAllRadio() const { return radioBtn_leaveAllWaitingLists.data(); }
    QRadioButton* getLeaveAtThisStakeRadio() const { return radioBtn_leaveWaitingListsAtThisStake.data(); }

private:
    QPointer<QDialog> shell;
    const int64_t instanceId;
    const int32_t serverId;
    const std::string tableName;
    const GameType* const gameType;
    const std::string gameLimitType;
    const Decimal minBet;
    QPointer<QRadioButton> radioBtn_leaveAllWaitingLists;
    QPointer<QRadioButton> radioBtn_leaveWaitingListsAtThisStake;
    bool leaveSpecificWaitingListOnly = false;
    bool leaveAllWaitingLists = false;
    bool leaveWaitingListsAtThisStake = false;
    const bool isRealMoney;
};

}  // namespace gaming::client
