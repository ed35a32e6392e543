#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "gaming/client/table/TablePanel.h"

namespace gaming::client {

class FlashPanel;

// A grid that lies over a movie panel (the lobby's grids, the cashier's
// history). A double-clicked row goes to the movie panel when it holds grids
// (TableItemListener).
class FlashTablePanel : public TablePanel {
public:
    FlashTablePanel(std::shared_ptr<FlashPanel> flashPanel, GameClient* client, QWidget* container,
                    std::shared_ptr<TableData> tableData, QWidget* shell);

    // Posts the task that shows or hides the table and orders it against the
    // lobby's movie; any thread. Errors are logged and leave the table as it
    // was.
    void show(bool visible) override;
    void tableDoubleClicked(const KeyPtr& key) override;

    // When the grid's listing was last fetched (milliseconds), 0 at start.
    virtual int64_t getLastUpdated() const { return lastUpdated.load(); }
    virtual void setLastUpdated(int64_t time) { lastUpdated.store(time); }

    std::shared_ptr<FlashPanel> getFlashPanel() const { return flashPanel.lock(); }

protected:
    std::shared_ptr<LobbyPanelQueries> ownerQueries() const override;
    // The showing step of show(), on the UI thread.
    void showNow(bool visible);

    const std::weak_ptr<FlashPanel> flashPanel;
    std::atomic<int64_t> lastUpdated{0};
};

}  // namespace gaming::client
