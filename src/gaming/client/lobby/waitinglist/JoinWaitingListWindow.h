#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <cstdint>
#include <string>

#include "gaming/client/utils/Decimal.h"
#include "gaming/client/window/ClientWindow.h"

namespace gaming::client {

class GameType;

// The player asks to join the waiting list of a full ring-game table: of that table only, or
// of every table at its stakes and size, with the least number of seated players at which he
// wants the seat and, at a private table, its password. UI thread only.
class JoinWaitingListWindow : public ClientWindow {
public:
    JoinWaitingListWindow(QWidget* parentShell, int64_t instanceId, int32_t serverId, std::string tableName,
                          const GameType* gameType, std::string gameLimitType, const Decimal& minBet,
                          int32_t maxPlayers, bool realMoney, bool privateGame);
    ~JoinWaitingListWindow() override;

    // Builds the dialog, beeps and runs it until it is closed; then the choice can be read.
    void open();
    // Records the choice of the pressed button's label; OK also closes the dialog.
    void setSelectedButton(const std::string& button);
    // Sends the recorded choice to the waiting-list manager; nothing after a cancel.
    void sendWaitingListRequests();
    void playSound();
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {}  // no grids

    bool isJoinSpecificWaitingListOnly() const { return joinSpecificWaitingListOnly; }
    bool isJoinUsingCriteria() const { return joinUsingCriteria; }
    int32_t getMinPlayersRequiredAtTable() const { return minPlayersRequiredAtTable; }
    int32_t getMaxPlayersAllowedAtTable() const { return maxPlayersAllowedAtTable; }
    const std::string& getPassword() const { return password; }

    // The dialog and its controls while it is open (tests reach them through these).
    QDialog* getShell() const { return shell.data(); }
    QCheckBox* getCriteriaCheck() const { return checkBtn_useWaitingListCriteria.data(); }
    QSpinBox* getMinPlayersSpinner() const { return spinnerMinPlayersRequired.data(); }
    QLineEdit* getPasswordEntry() const { return txtPassword.data(); }

private:
    QPointer<QDialog> shell;
    const int64_t instanceId;
    const int32_t serverId;
    const std::string tableName;
    const GameType* const gameTypeId;
    const std::string gameLimitType;
    const Decimal minBet;
    std::string password;
    int32_t minPlayersRequiredAtTable = 0;
    const int32_t maxPlayersAllowedAtTable;
    QPointer<QCheckBox> checkBtn_useWaitingListCriteria;
    QPointer<QSpinBox> spinnerMinPlayersRequired;
    QPointer<QLineEdit> txtPassword;
    bool joinSpecificWaitingListOnly = false;
    bool joinUsingCriteria = false;
    const bool isPrivateGame;
    const bool isRealMoney;
};

}  // namespace gaming::client
