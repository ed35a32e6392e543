#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/window/ClientWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace gaming::client {

class GameType;

// The modal dialog in which the player sets up a private poker game: a ring
// game, or a tournament in tournament mode. He names it, picks the variant,
// the limit, the stakes and the seats, and may give a password; the lobby
// reads the choices once OK has closed it. UI thread.
class CreateGameWindow : public ClientWindow {
public:
    static constexpr int WIDTH = 280;
    static constexpr int HEIGHT = 455;
    static constexpr int MAX_NAME = 30;
    static constexpr size_t GAME_TYPE_COUNT = 19;

    CreateGameWindow(QWidget* parentShell, bool isTournament);
    ~CreateGameWindow() override;

    // Builds and runs the dialog until it is closed; the label of the button
    // that closed it, none for the close box.
    std::optional<std::string> open();

    const GameType* getGameType() const { return gameType; }
    const std::string& getGameName() const { return gameName; }
    const std::string& getLimitType() const { return limitType; }
    const std::string& getStakes() const { return stakes; }
    const std::string& getMaxPlayers() const { return maxPlayers; }
    const std::string& getPassword() const { return password; }
    const std::optional<std::string>& getButtonSelected() const { return buttonSelected; }
    bool isRealMoney() const { return realMoney; }
    bool isTournament() const { return tournament; }
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {
    }  // the dialog has no grid

    // The dialog's widgets, for whoever drives it without a mouse.
    QDialog* getShell() const { return shell.data(); }
    QLineEdit* getNameEntry() const { return nameEntry; }
    QComboBox* getGameTypeCombo() const { return gameTypeCombo; }
    QComboBox* getLimitCombo() const { return limitCombo; }
    QComboBox* getStakesCombo() const { return stakesCombo; }
    QComboBox* getPlayersCombo() const { return playersCombo; }
    QLabel* getPlayersLabel() const { return seatsLabel; }
    QLineEdit* getPasswordEntry() const { return passwordEntry; }
    QLabel* getWarningLabel() const { return warningLabel; }

    static const std::array<const GameType*, GAME_TYPE_COUNT>& cashGameTypes();
    static const std::array<const GameType*, GAME_TYPE_COUNT>& tournamentGameTypes();
    static std::vector<std::string> limitTypes();
    static std::string playersLabelText(const GameType& type);

private:
    void createContents();
    void updateStakesCombo(bool realMoney);
    void updatePlayersCombo(const GameType& type);
    void okPressed();

    const bool tournament;
    QPointer<QDialog> shell;
    QLineEdit* nameEntry = nullptr;
    QComboBox* gameTypeCombo = nullptr;
    QComboBox* limitCombo = nullptr;
    QComboBox* stakesCombo = nullptr;
    QLabel* seatsLabel = nullptr;
    QComboBox* playersCombo = nullptr;
    QLineEdit* passwordEntry = nullptr;
    QLabel* warningLabel = nullptr;

    const GameType* gameType = nullptr;
    std::string gameName;
    std::string limitType;
    std::string stakes;
    std::string maxPlayers;
    std::string password;
    std::optional<std::string> buttonSelected;
    bool realMoney = false;
};

}  // namespace gaming::client
