#pragma once

#include <QFont>
#include <QMenu>
#include <QPointer>
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gaming/client/lobby/filter/FilterItemOptionData.h"
#include "gaming/client/table/GridView.h"
#include "gaming/client/table/TableComparator.h"
#include "gaming/client/table/TableData.h"
#include "gaming/client/table/TableRow.h"

class QWidget;

namespace gaming::client {

class GameClient;
class LobbyPanelQueries;
class LobbyTableActions;
class TableControl;

// One grid definition shown as a table view: the panel keeps the rows it was
// last given, filters and sorts them with its own sort state, and has the
// view show them on the UI thread, replacing the rows in place so that a
// refresh does not flicker.
//
// Panels are shared with the UI tasks they post: create them with
// std::make_shared (see create()). Construction, the widget accessors and
// the header and row handlers run on the UI thread; repopulate, refresh,
// clear, the filter and the sticky keys may be used from any thread.
class TablePanel : public std::enable_shared_from_this<TablePanel> {
public:
    using Rows = std::vector<TableRow>;
    using RowsPtr = std::shared_ptr<const Rows>;
    using KeyPtr = std::shared_ptr<TableKeyData>;

    // Language key of the placeholder row shown until the first rows arrive.
    static constexpr const char* LOADING_TEXT_KEY = "00405";
    // Language key of the money cell of a play-money row.
    static constexpr const char* PLAY_MONEY_TEXT_KEY = "00152";

    // Builds the hidden table in `container` (UI thread). `client` may be
    // null (no saved filter, no lobby to ask about rows).
    TablePanel(GameClient* client, QWidget* container, std::shared_ptr<TableData> tableData, QWidget* shell);
    virtual ~TablePanel();
    TablePanel(const TablePanel&) = delete;
    TablePanel& operator=(const TablePanel&) = delete;

    // Colours of a grid row and the image in its `column` from its key; a
    // null key clears them (UI thread).
    virtual void addRowDecorations(int column, GridModel::Row& item, const KeyPtr& key);
    // A none key is ignored. Neither call redraws.
    virtual void addStickyRowKey(const std::optional<std::string>& key);
    virtual void clear();
    virtual void dispose();
    // The key of the first selected row, or null (UI thread).
    virtual KeyPtr getCurrentlySelectedItem() const;
    virtual std::optional<FilterItemOptionData> getFilterValues() const;
    // The key of the row at `index`, or null when there is no such row (UI thread).
    virtual KeyPtr getItemAt(int index) const;
    virtual std::set<std::string> getStickyRowKeys() const;
    // Null once disposed.
    virtual GridView* getTable() const;
    virtual std::shared_ptr<TableData> getTableData() const { return tableData; }
    virtual std::any getTableGuid() const;
    virtual int32_t getTableId() const;
    // The rows last shown, unfiltered and in the order given; null for none.
    virtual RowsPtr getTableRowData() const;
    virtual bool isTableVisible() const { return tableVisible.load(); }
    virtual void refresh();
    virtual void removeStickyRowKey(const std::string& key);
    // Filters and sorts the rows on the caller's thread and has the UI thread
    // show them. Null empties the grid. Any thread.
    virtual void repopulate(RowsPtr rows);
    // Places the table for a window of width x height, scaling the
    // definition's design geometry laid out for baseWidth x baseHeight.
    virtual void resize(int baseWidth, int baseHeight, int width, int height);
    virtual void setFilterValues(std::optional<FilterItemOptionData> filter, bool refreshNow);
    virtual void setRowData(RowsPtr rows);
    virtual void setTableGuid(std::any guid);
    virtual void show(bool visible) = 0;
    virtual void tableDoubleClicked(const KeyPtr& key) = 0;

    // A header click on a row position (1 = first column): sorts by it
    // ascending, or reverses it when it already is the first sort key
    // (UI thread).
    void headerClicked(int position);

    std::vector<int32_t> getSortColumns() const;
    std::vector<int32_t> getSortColumnTypes() const;
    std::vector<bool> getReverseSort() const;
    int getMoneyColumn() const { return moneyColumn; }
    bool isShowRealMoney() const { return showRealMoney.load(); }
    void setShowRealMoney(bool show) { showRealMoney.store(show); }
    // The placeholder row is still in the grid (UI thread).
    bool hasLoadingRow() const { return loadingShown; }
    GameClient* getClient() const { return client; }
    // The grid's pop-up menu, or null.
    QMenu* getPopupMenu() const { return popupMenu.data(); }

    // Where row images that depend on the player's games and contacts are
    // looked up; without one, the client's lobby panel is asked.
    void setLobbyQueries(std::weak_ptr<LobbyPanelQueries> queries);
    std::shared_ptr<LobbyPanelQueries> getLobbyQueries() const { return lobbyQueries(); }
    // The lobby panel that acts on the grid's selection (pop-up menus, the
    // player list); without one, LobbyTableActions::of looks further.
    void setLobbyActions(std::weak_ptr<LobbyTableActions> actions);
    std::shared_ptr<LobbyTableActions> getLobbyActions() const;

protected:
    // Does the row pass the grid's filter (caller holds `lock`).
    bool rowPassesFilter(const TableRow& row) const;
    // The comparator of the current sort state (caller holds `lock`).
    TableComparator makeComparator() const;
    // Hands a widget task to the UI thread, holding the panel weakly.
    void postToUI(const std::string& name, std::function<void(TablePanel&)> task);

    // UI-thread steps of writing rows: the rows are written one after the
    // other from the first, then shown together by finishRepopulate. Drops
    // the placeholder row.
    void disposeLoading();
    // Room for `rows` rows, before they are written.
    void growTo(int rows);
    // The rows written next live in `list`, which the grid holds while it
    // shows them.
    void holdRows(RowsPtr list);
    // Takes the row at `index` (the rows are written in order); returns the
    // row written and the next index, which is -1 once the grid grows past
    // the rows it showed before.
    std::pair<int, int> takeRowItem(int index);
    // Writes key, decorations and cells into row `r`; `row` must live in a
    // list given to holdRows.
    void writeRow(int r, const TableRow& row, const KeyPtr& key);
    // Shows `text` in a column of row `r` instead of its cell.
    void setCellText(int r, int column, const std::string& text);
    // Drops the rows written from `index` on.
    void removeRowsFrom(int index);
    // Empties the grid at once.
    void removeAllRows();
    // Shows the rows written and makes `rows` the panel's rows.
    void finishRepopulate(RowsPtr rows);
    // The money cell of a row, or none without a money column or cell.
    TableRow::CellView moneyCell(const TableRow& row) const;
    const std::string& playMoneyText() const;

    void installPopupMenu(const std::shared_ptr<TableControl>& control, QWidget* shell);
    std::shared_ptr<LobbyPanelQueries> lobbyQueries() const;
    // The movie panel the grid belongs to, when it answers for the player's
    // games and contacts.
    virtual std::shared_ptr<LobbyPanelQueries> ownerQueries() const { return nullptr; }

    GameClient* const client;
    const std::shared_ptr<TableData> tableData;
    QPointer<GridView> table;
    QPointer<QMenu> popupMenu;

    // Guards the filter, the sort state and the sticky keys; held for a whole
    // filtering and sorting, and while its UI task is posted so that tasks
    // keep the order of the calls. Recursive: on the UI thread the task runs
    // on the caller's stack.
    mutable std::recursive_mutex lock;
    std::optional<FilterItemOptionData> filterValues;
    std::vector<int32_t> sortColumns;
    std::vector<int32_t> sortColumnTypes;
    std::vector<bool> reverseSort;
    std::set<std::string> stickyRowKeys;

    mutable std::mutex dataLock;  // rowData
    RowsPtr rowData;

    int moneyColumn = -1;
    std::atomic<bool> tableVisible{false};
    std::atomic<bool> showRealMoney{false};

    // UI thread only: the rows being written, and the placeholder.
    std::vector<GridModel::Row> pendingRows;
    std::vector<RowsPtr> pendingLists;
    bool loadingShown = false;

private:
    void onHeaderClicked(int position);
    // Gives each column at least the width of its header and of its widest value, the rest of
    // the grid's width shared as the designed widths share it (UI thread only; elsewhere it does
    // nothing).
    void fitColumns();
    // The columns' widths as designed, scaled to the grid's size (UI thread).
    std::vector<int> designedWidths;
    // The grid's own fonts, for its cells and its header, before any was made smaller to fit the
    // texts in its width (UI thread).
    std::optional<QFont> designedCellFont;
    std::optional<QFont> designedHeaderFont;
    mutable std::mutex queriesLock;
    std::weak_ptr<LobbyPanelQueries> queries;
    bool hasQueries = false;
    std::weak_ptr<LobbyTableActions> actions;
};

}  // namespace gaming::client
