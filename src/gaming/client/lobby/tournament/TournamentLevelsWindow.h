#pragma once

#include <QPointer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/lobby/RefreshThreads.h"
#include "gaming/client/table/TablePanel.h"
#include "gaming/client/window/ClientWindow.h"

class QDialog;
class QPushButton;
class QWidget;

namespace gaming::client {

class DialogTablePanel;
class GameClient;
class GameType;

// The small dialog listing the blind, ante and bet levels of one tournament
// level structure. Its columns follow the kind of game (blinds, stud or
// mixed) and whether the limit is fixed ("F"). The levels are fetched from
// the game-list servers on a worker; the same structure opened again for the
// same game shows the rows already fetched. UI thread, except the refresh.
class TournamentLevelsWindow : public ClientWindow,
                               public std::enable_shared_from_this<TournamentLevelsWindow> {
public:
    static constexpr int HEIGHT = 400;
    static constexpr int CLOSE_BUTTON_WIDTH = 80;
    static constexpr int CLOSE_BUTTON_HEIGHT = 20;
    static constexpr int CLOSE_BUTTON_Y = 340;

    enum class Group { BLIND, STUD, MIXED };

    // The levels text of a level structure id; none when the server has none.
    using LevelSource = std::function<std::optional<std::string>(int32_t levelId)>;

    // Built hidden. A missing game type is the hold'em tournament, a missing
    // limit type "N". `client` may be null (no fetch then without a source).
    TournamentLevelsWindow(GameClient* client, QWidget* parentShell, int width, int height,
                           const GameType* gameType, std::optional<std::string> gameLimitType);
    ~TournamentLevelsWindow() override;
    TournamentLevelsWindow(const TournamentLevelsWindow&) = delete;
    TournamentLevelsWindow& operator=(const TournamentLevelsWindow&) = delete;

    // Shows the levels of `levelId` and returns once the player has closed
    // the window. `text` is the details window's levels value (not shown).
    void open(int32_t levelId, const std::optional<std::string>& text, const GameType* gameType,
              std::optional<std::string> gameLimitType);
    // The part of open before its wait: lays the window out for the game,
    // shows it and fetches the levels when they are not the ones shown.
    void display(int32_t levelId, const GameType* gameType, std::optional<std::string> gameLimitType);

    void show(bool visible);
    bool isDisplayed() const { return displayed.load(); }
    // Fetches the current level structure on a worker and fills the grid.
    void refreshLevelDetails(int32_t levelId);
    void createLevelTable(const GameType* gameType, const std::string& gameLimitType);
    void resizeForGameLimitType(const GameType* gameType, const std::string& gameLimitType);
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {
    }  // levels are read only
    void dispose();

    // Where the levels come from; the game-list servers by default.
    void setLevelSource(LevelSource source);
    // Waits until every refresh started has ended (tests only: the window itself never waits).
    void joinRefresh();

    QDialog* getShell() const { return shell.data(); }
    std::shared_ptr<DialogTablePanel> getTournamentLevels() const { return tournamentLevels; }
    int32_t getLevelId() const { return levelId; }

    static Group groupOf(const GameType* gameType);
    // The header keys' texts of the column set.
    static std::vector<std::string> columnNames(Group group, bool fixedLimit);
    // The listing cells, in column order, that fill a row.
    static std::vector<int> cellOrder(Group group, bool fixedLimit);
    static int shellWidth(Group group, bool fixedLimit);
    // The grid rows of a levels listing: rows of exactly eight cells.
    static TablePanel::Rows parseLevels(const std::string& text, Group group, bool fixedLimit);

private:
    std::shared_ptr<DialogTablePanel> tournamentLevels;
    QPointer<QDialog> shell;
    GameClient* const client;
    QPointer<QPushButton> closeButton;
    int32_t levelId = -1;
    const GameType* gameType = nullptr;
    std::string gameLimitType;
    std::atomic<bool> displayed{false};
    LevelSource levelSource;
    // Numbers the fetches; a fetch that is no longer the newest, or ends after the window has
    // gone, leaves the grid alone.
    std::shared_ptr<std::atomic<uint64_t>> refreshGeneration = std::make_shared<std::atomic<uint64_t>>(0);
    RefreshThreads refreshThreads;
};

}  // namespace gaming::client
