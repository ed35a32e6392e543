#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "gaming/client/table/FlashTablePanel.h"

namespace gaming::client {

class LobbyTableKeyData;
class TableControl;

// A game list of the lobby (ring games, tournaments, backgammon) over the
// lobby movie. Besides the grid's filter and sort it hides rows by limit
// type, by money, by status and when full, and draws pinned ("sticky") rows
// above the others. Selecting a row lists its players below the grid.
class LobbyTablePanel : public FlashTablePanel {
public:
    // `shell` defaults to the lobby window's shell. The ring-game grids get
    // their pop-up menu here when their definition carries no control.
    LobbyTablePanel(std::shared_ptr<FlashPanel> flashPanel, GameClient* client, QWidget* container,
                    std::shared_ptr<TableData> tableData, QWidget* shell = nullptr);

    // Flags of the lobby options, then repopulate(rows): the call of every
    // refresh. Any thread.
    virtual void repopulate(RowsPtr rows, bool showPlayMoney, bool showEndedStatus, bool showFullTables);
    void repopulate(RowsPtr rows) override;

    // The rows of a model: each points into the rows the model was built from.
    using RowRefs = std::vector<const TableRow*>;

    // Writes the rows into the grid from row `index` on; returns the next
    // index, -1 once it has started appending (UI thread). The rows must live
    // in the rows being written (see writeModel).
    virtual int addTableItems(const RowRefs& rows, bool sticky, int index);

    // What a repopulate shows of the rows, before the lobby options hide any:
    // the rows that pass the filter and the limit switches, the pinned ones
    // apart, each list sorted. The model points into `rows` and holds no copy
    // of them: the grid keeps the one copy the listing gave. Any thread.
    struct Model {
        RowRefs sticky;
        RowRefs other;
    };
    Model buildModel(const Rows& rows) const;
    // Writes a model built from `rows` into the grid; null rows empty it (UI
    // thread).
    void writeModel(const RowsPtr& rows, const Model& model);

    virtual KeyPtr getCurrentSelection() const;

    // Set a flag without redrawing (the filter window sets the limit flags
    // before the filter).
    virtual void setShowEndedStatus(bool b) { showEndedStatus_ = b; }
    virtual void setShowFullTables(bool b) { showFullTables_ = b; }
    virtual void setShowLimit(bool b) { showLimit_ = b; }
    virtual void setShowNoLimit(bool b) { showNoLimit_ = b; }
    virtual void setShowPotLimit(bool b) { showPotLimit_ = b; }
    // Set a flag and redraw from the last rows.
    virtual void showEndedGames(bool b);
    virtual void showFullTables(bool b);
    virtual void showPlayMoney(bool b);
    virtual bool showLimit() const { return showLimit_; }
    virtual bool showNoLimit() const { return showNoLimit_; }
    virtual bool showPotLimit() const { return showPotLimit_; }

    bool isShowPlayMoney() const { return showPlayMoney_; }
    bool isShowEndedStatus() const { return showEndedStatus_; }
    bool isShowFullTables() const { return showFullTables_; }
    int getPlayersColumn() const { return playersColumn; }
    int getStatusColumn() const { return statusColumn; }

private:
    void onSelectionChanged();
    // Should the row stay out of the grid by money, status or seats.
    bool hiddenByOptions(const TableRow& row, const LobbyTableKeyData& key) const;

    int playersColumn = -1;
    int statusColumn = -1;
    std::shared_ptr<TableControl> control;  // the menu's handlers live here

    mutable std::mutex selectionLock;
    KeyPtr currentSelection;
    // Row writes of a repopulate change the selection without the player.
    bool writing = false;

    std::atomic<bool> showPlayMoney_{false};
    std::atomic<bool> showEndedStatus_{false};
    std::atomic<bool> showFullTables_{false};
    std::atomic<bool> showLimit_{true};
    std::atomic<bool> showNoLimit_{true};
    std::atomic<bool> showPotLimit_{true};
};

}  // namespace gaming::client
