#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "gaming/client/table/FlashTablePanel.h"

namespace gaming::client {

// The players of the game selected in the lobby, below the game list: only
// those of one status letter are listed, seated players ("P") at start.
// The list has no filter; its rows are sorted as they arrive.
class GamePlayerTablePanel : public FlashTablePanel {
public:
    static constexpr const char* STATUS_PLAYING = "P";

    GamePlayerTablePanel(std::shared_ptr<FlashPanel> flashPanel, GameClient* client, QWidget* container,
                         std::shared_ptr<TableData> tableData, QWidget* shell);

    void repopulate(RowsPtr rows) override;

    virtual int64_t getDisplayedInstanceId() const { return displayedInstanceId.load(); }
    virtual void setDisplayedInstanceId(int64_t id) { displayedInstanceId.store(id); }
    // Lists the players of that status letter and titles the second column
    // for the kind of game; any thread.
    virtual void showStatus(std::optional<std::string> status, bool backgammon);
    // showStatus with the current status.
    virtual void updateColumnName(bool backgammon);

    std::optional<std::string> getShowStatus() const;

    // The second column's title for a status letter (any case) and kind of game.
    static std::string columnTitle(const std::optional<std::string>& status, bool backgammon);

private:
    void retitle(const std::optional<std::string>& status, bool backgammon);

    mutable std::mutex statusLock;
    std::optional<std::string> showStatus_{STATUS_PLAYING};
    std::atomic<int64_t> displayedInstanceId{0};
};

}  // namespace gaming::client
