#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;

namespace gaming::client {

class FlashPanel;
class GameClient;
class QuickStartData;

// The quick-start choices laid over the lobby movie: game type, table size,
// stakes and the fewest players wanted at the table. The movie's button
// starts the search with them; the choices are remembered in the client
// options. UI thread, but for show.
class QuickStartPanel : public std::enable_shared_from_this<QuickStartPanel> {
public:
    // The panel's place on a lobby of 800 x 600.
    static constexpr int DEFAULT_X = 17;
    static constexpr int DEFAULT_Y = 167;
    static constexpr int DEFAULT_WIDTH = 166;
    static constexpr int DEFAULT_HEIGHT = 179;

    QuickStartPanel(std::weak_ptr<FlashPanel> flashPanel, GameClient* client, QWidget* parent);
    ~QuickStartPanel();

    // Starts a quick start with the choices shown (UI thread).
    void buttonClicked();
    void resize(int designWidth, int designHeight, int newWidth, int newHeight);
    // Any thread: the change is posted to the UI thread.
    void show(bool visible);
    void dispose();

    QWidget* getPanel() const { return panel.data(); }
    QComboBox* getGameTypeCombo() const { return gameTypeCombo; }
    QComboBox* getTableTypeCombo() const { return tableTypeCombo; }
    QComboBox* getGameStakesCombo() const { return gameStakesCombo; }
    QComboBox* getMinPlayersCombo() const { return minPlayersCombo; }

    // The texts the lists show.
    static std::string buildGameTypeName(const QuickStartData& row);
    static std::string buildFullTableType(int seats);
    static std::string buildShortHandedType(int seats);
    static std::string buildHeadsUpType();
    static int getMaxPlayers(const QuickStartData& row, int tableTypeIndex);

private:
    struct Defaults {
        std::string gameType;
        std::string tableType;
        std::optional<std::string> stakes;
        std::optional<std::string> minPlayers;
    };
    void createContents();
    const QuickStartData& selectedRow() const;
    void updateTableTypes(const QuickStartData& row, const std::optional<Defaults>& defaults);
    void updateStakesCombo(const QuickStartData& row, int maxPlayers,
                           const std::optional<std::string>& stakes);
    void updateMinPlayersCombo(int maxPlayers, const std::optional<std::string>& minPlayers);
    void saveDefaults();
    void gameTypeChanged();
    void tableTypeChanged();

    std::weak_ptr<FlashPanel> flashPanel;
    GameClient* const client;
    QPointer<QWidget> panel;
    QComboBox* gameTypeCombo = nullptr;
    QComboBox* tableTypeCombo = nullptr;
    QComboBox* gameStakesCombo = nullptr;
    QComboBox* minPlayersCombo = nullptr;
    // Set while the lists are filled, so that their change signals save nothing.
    bool filling = false;
};

}  // namespace gaming::client
