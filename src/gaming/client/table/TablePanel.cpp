/*
 * Shows one grid: it filters and sorts a shared list of rows, writes them into a GridView and fits
 * the columns to their texts. repopulate filters and sorts on the calling thread under the panel's
 * lock, then posts a task to the UI thread that collects pending rows and hands them to the grid's
 * model in one step. Header clicks and filter changes alter the panel's own state and go through
 * refresh, which runs the same path over the rows stored last. The stored rows and the lobby
 * pointers have locks of their own.
 */
#include "gaming/client/table/TablePanel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <exception>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/UiThread.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/filter/FilterUtils.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableControl.h"

namespace gaming::client {

namespace {

// A style other than CENTER or RIGHT is aligned left; the text is centred vertically in every
// case.
Qt::Alignment toAlignment(int32_t style) {
    switch (style) {
        case TableConstants::CENTER:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case TableConstants::RIGHT:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

TablePanel::TablePanel(GameClient* client, QWidget* container, std::shared_ptr<TableData> data,
                       QWidget* shell)
    : client(client), tableData(std::move(data)) {
    showRealMoney = Casino::CASINO_REAL_MONEY.load();

    // Without a definition the grid gets no columns, and the constructor stops after the basic
    // set-up, before any handler is connected.
    const int columns = tableData ? tableData->getColumnCount() : 0;
    std::vector<QString> headers;
    std::vector<Qt::Alignment> alignments;
    for (int i = 0; i < columns; ++i) {
        headers.push_back(QString::fromStdString(tableData->getColumnName(i).value_or("")));
        alignments.push_back(toAlignment(tableData->getColumnAlignment(i)));
    }
    table = new GridView(std::move(headers), std::move(alignments), container);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own sorting stays off: rows arrive already sorted by repopulate, and headerClicked
    // handles the clicks.
    table->setSortingEnabled(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->show();
    table->setShowGrid(true);
    QPalette palette = table->palette();
    palette.setColor(QPalette::Base, Qt::white);
    table->setPalette(palette);
    table->hide();
    if (!tableData) return;

    const std::string tooltip = tableData->getTooltipText();
    if (!tooltip.empty()) table->setToolTip(QString::fromStdString(tooltip));

    // Does nothing for a definition without a control, as TableDefinitions builds them;
    // installPopupMenu can be called again later with one.
    installPopupMenu(tableData->getTableControl(), shell);

    // The panel's own sort state: changing it never touches the definition.
    sortColumns = tableData->getSortColumns();
    reverseSort = tableData->getReverseSort();
    if (sortColumns.empty()) sortColumns = {1};
    // The three sort lists are read in parallel, so a missing direction is filled in as not
    // reversed.
    reverseSort.resize(sortColumns.size(), false);
    // Sort positions count from 1 but getColumnType counts from 0, hence the minus one.
    for (int32_t position : sortColumns) sortColumnTypes.push_back(tableData->getColumnType(position - 1));

    for (int i = 0; i < columns; ++i) {
        designedWidths.push_back(tableData->getDefaultColumnWidth(i));
        table->setColumnWidth(i, designedWidths.back());
    }
    // Qt reports the column from 0 and the sort state counts from 1. The lambda holds a bare
    // pointer to this panel, which is why the destructor disconnects it.
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionClicked, table,
                     [this](int logical) { onHeaderClicked(logical + 1); });
    QObject::connect(table, &GridView::cellDoubleClicked, table,
                     [this](int, int) { tableDoubleClicked(getCurrentlySelectedItem()); });

    // A row with one text and no key or cells; it stays until the first repopulate replaces the
    // model's rows.
    GridModel::Row loading;
    loading.textColumn = 0;
    loading.text = QString::fromStdString(LanguageMgr::text(LOADING_TEXT_KEY) + "...");
    std::vector<GridModel::Row> placeholder;
    placeholder.push_back(std::move(loading));
    table->gridModel()->show(std::move(placeholder), {});
    // Makes fitColumns ignore the placeholder, whose text would otherwise widen the first column.
    loadingShown = true;

    if (client) {
        if (auto options = client->getOptionsData()) {
            const auto filters = options->getTableFilters();
            // Saved filters are stored under the grid id as decimal text. No refresh is asked for,
            // since there are no rows yet.
            auto found = filters.find(std::to_string(tableData->getId()));
            if (found != filters.end()) setFilterValues(found->second, false);
        }
    }

    const std::string& money = TableConstants::COLUMN_MONEY();
    for (int i = 0; i < columns; ++i) {
        // Kept as a position from 1. If two columns had this title, the last one would count.
        if (tableData->getColumnName(i) == money) moneyColumn = i + 1;
    }
}

namespace {

// Cuts every handler of a menu, its items and its cascades.
void disconnectMenu(QMenu* menu) {
    if (!menu) return;
    QObject::disconnect(menu, nullptr, nullptr, nullptr);
    for (QAction* action : menu->actions()) {
        QObject::disconnect(action, nullptr, nullptr, nullptr);
        // An item without a cascade has a null menu, which ends the recursion.
        disconnectMenu(action->menu());
    }
}

}  // namespace

TablePanel::~TablePanel() {
    if (!table) return;
    // The handlers call into this panel: cut them before it goes.
    disconnectMenu(popupMenu.data());
    QObject::disconnect(table, nullptr, nullptr, nullptr);
    // The header sends its own signals, so cutting those of the grid does not cover
    // sectionClicked.
    QObject::disconnect(table->horizontalHeader(), nullptr, table, nullptr);
    // A widget may be destroyed only on the UI thread; from another thread the deletion is queued
    // there instead.
    if (ClientDisplay::isUIThread()) {
        delete table.data();
    } else {
        table->deleteLater();
    }
}

// Replaces the grid's menu. A missing control, or one that gives no menu, leaves the current menu
// in place.
void TablePanel::installPopupMenu(const std::shared_ptr<TableControl>& control, QWidget* shell) {
    if (!control || !table) return;
    QMenu* menu = control->getPopupMenu(client, this, shell);
    if (!menu) return;
    if (popupMenu) delete popupMenu.data();
    popupMenu = menu;
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without this, a second installation would leave two handlers, and each right click would
    // open the menu twice.
    QObject::disconnect(table, &QWidget::customContextMenuRequested, nullptr, nullptr);
    QObject::connect(table, &QWidget::customContextMenuRequested, table, [this](const QPoint& pos) {
        if (popupMenu && table) popupMenu->popup(table->viewport()->mapToGlobal(pos));
    });
}

void TablePanel::setLobbyQueries(std::weak_ptr<LobbyPanelQueries> value) {
    std::lock_guard guard(queriesLock);
    queries = std::move(value);
    // Stays set even if the pointer expires, so lobbyQueries then answers nullptr instead of
    // falling back to another source.
    hasQueries = true;
}

void TablePanel::setLobbyActions(std::weak_ptr<LobbyTableActions> value) {
    std::lock_guard guard(queriesLock);
    actions = std::move(value);
}

std::shared_ptr<LobbyTableActions> TablePanel::getLobbyActions() const {
    std::lock_guard guard(queriesLock);
    return actions.lock();
}

// Tries the pointer set by setLobbyQueries, then the owner's, then the client's lobby panel. The
// lock is released before the fallbacks call other code. The result may be nullptr, and holding it
// keeps the lobby object alive during use.
std::shared_ptr<LobbyPanelQueries> TablePanel::lobbyQueries() const {
    {
        std::lock_guard guard(queriesLock);
        if (hasQueries) return queries.lock();
    }
    if (auto owner = ownerQueries()) return owner;
    if (!client) return nullptr;
    auto lobby = client->getLobby();
    if (!lobby) return nullptr;
    return std::dynamic_pointer_cast<LobbyPanelQueries>(lobby->getLobbyFlashPanel());
}

void TablePanel::addRowDecorations(int column, GridModel::Row& item, const KeyPtr& key) {
    // Cleared first so that a row without a key, or with a key that has no colours or image, uses
    // the grid's own look.
    item.foreground.reset();
    item.background.reset();
    item.icon = QIcon();
    if (!key) return;
    item.foreground = key->getRowForeground();
    item.background = key->getRowBackground();
    auto queries = lobbyQueries();
    if (auto image = key->getRowImage(queries.get()); image && !image->isNull()) {
        item.icon = QIcon(*image);
        item.iconColumn = column;
    }
}

// Ignores nullopt. The keys form a set, so adding the same key twice leaves one entry, and a
// single removal takes it out.
void TablePanel::addStickyRowKey(const std::optional<std::string>& key) {
    if (!key) return;
    std::lock_guard guard(lock);
    stickyRowKeys.insert(*key);
}

void TablePanel::removeStickyRowKey(const std::string& key) {
    std::lock_guard guard(lock);
    stickyRowKeys.erase(key);
}

std::set<std::string> TablePanel::getStickyRowKeys() const {
    std::lock_guard guard(lock);
    return stickyRowKeys;
}

// Null rows mean empty, not unchanged: the grid is emptied and the stored row data is dropped, so
// a later refresh has nothing to bring back.
void TablePanel::clear() {
    repopulate(nullptr);
}

void TablePanel::refresh() {
    // The rows are read when the redraw runs on the UI thread, not when a worker asks for it: a
    // listing that another worker posted meanwhile is shown before the redraw runs, and rows
    // read here would bring back the older ones it replaced.
    postToUI("TablePanel refresh", [](TablePanel& self) { self.repopulate(self.getTableRowData()); });
}

// Deletes the grid at once, on whatever thread it is called, so it belongs on the UI thread. Other
// methods check for a missing grid and may still be called afterwards.
void TablePanel::dispose() {
    if (!table) return;
    QObject::disconnect(table, nullptr, nullptr, nullptr);
    QObject::disconnect(table->horizontalHeader(), nullptr, table, nullptr);
    delete table.data();
}

// The grid allows a single selection, so the first selected row is the only one. Gives nullptr
// when nothing is selected or the row has no key.
TablePanel::KeyPtr TablePanel::getCurrentlySelectedItem() const {
    GC_UI_THREAD_ONLY("TablePanel::getCurrentlySelectedItem");
    if (!table || !table->selectionModel()) return nullptr;
    const auto rows = table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return nullptr;
    return getItemAt(rows.first().row());
}

TablePanel::KeyPtr TablePanel::getItemAt(int index) const {
    GC_UI_THREAD_ONLY("TablePanel::getItemAt");
    if (!table) return nullptr;
    const GridModel::Row* row = table->gridModel()->rowAt(index);
    return row ? row->key : nullptr;
}

std::optional<FilterItemOptionData> TablePanel::getFilterValues() const {
    std::lock_guard guard(lock);
    return filterValues;
}

GridView* TablePanel::getTable() const {
    return table.data();
}

std::any TablePanel::getTableGuid() const {
    return tableData ? tableData->getGuid() : std::any();
}

int32_t TablePanel::getTableId() const {
    return tableData ? tableData->getId() : 0;
}

void TablePanel::setTableGuid(std::any guid) {
    if (tableData) tableData->setGuid(std::move(guid));
}

TablePanel::RowsPtr TablePanel::getTableRowData() const {
    std::lock_guard guard(dataLock);
    return rowData;
}

// Uses dataLock and not lock because the task posted by repopulate ends here, and for a panel not
// held by a shared pointer that task runs at once, while repopulate still holds lock.
void TablePanel::setRowData(RowsPtr rows) {
    std::lock_guard guard(dataLock);
    rowData = std::move(rows);
}

void TablePanel::setFilterValues(std::optional<FilterItemOptionData> filter, bool refreshNow) {
    {
        std::lock_guard guard(lock);
        filterValues = std::move(filter);
    }
    // Done after the lock is released, since the redraw may run at once and repopulate takes the
    // same lock.
    if (refreshNow) refresh();
}

std::vector<int32_t> TablePanel::getSortColumns() const {
    std::lock_guard guard(lock);
    return sortColumns;
}

std::vector<int32_t> TablePanel::getSortColumnTypes() const {
    std::lock_guard guard(lock);
    return sortColumnTypes;
}

std::vector<bool> TablePanel::getReverseSort() const {
    std::lock_guard guard(lock);
    return reverseSort;
}

// Reads the filter without locking: the caller must hold lock, as repopulate does. No filter, or
// one without items, passes every row.
bool TablePanel::rowPassesFilter(const TableRow& row) const {
    if (!filterValues || filterValues->getFilterItems().empty()) return true;
    // The two branches differ in kind, so the expression makes a temporary vector; binding it to
    // the reference keeps it alive until the return.
    const auto& types = tableData ? tableData->getColumnTypes() : std::vector<int32_t>{};
    return FilterUtils::filterMatchesRow(row, types, &*filterValues);
}

// Copies the sort state into the comparator. The caller must hold lock here too.
TableComparator TablePanel::makeComparator() const {
    return TableComparator(sortColumns, sortColumnTypes, reverseSort);
}

// Runs a task on the UI thread only if the panel still exists by then. The queued task holds a
// weak pointer, so it does not keep a closed panel alive.
void TablePanel::postToUI(const std::string& name, std::function<void(TablePanel&)> task) {
    std::weak_ptr<TablePanel> weak = weak_from_this();
    if (weak.expired()) {
        // Not held by a shared pointer: only the UI thread may run it, at once.
        if (ClientDisplay::isUIThread()) task(*this);
        return;
    }
    try {
        GameClient::runAsAsync(name, [weak, task = std::move(task)] {
            // Locking gives a shared pointer that holds the panel until the task has finished.
            if (auto self = weak.lock()) task(*self);
        });
    } catch (const std::exception& e) {
        LogMgr::writeToLog(name, e);
    }
}

// Filters and sorts under the lock, so that a header click or filter change cannot alter the state
// halfway. The grid itself is touched only in the posted task.
void TablePanel::repopulate(RowsPtr rows) {
    std::lock_guard guard(lock);
    // The rows shown are pointers into `rows`, which the grid holds: one copy
    // of each row, however many lists it is in.
    std::vector<const TableRow*> shown;
    if (rows) {
        for (const TableRow& row : *rows) {
            if (rowPassesFilter(row)) shown.push_back(&row);
        }
        makeComparator().sort(shown);
    }
    // Capturing rows keeps the list alive, and with it the bare row pointers in shown, until the
    // task has run.
    postToUI("ClientTablePanel repopulate", [shown = std::move(shown), rows](TablePanel& self) {
        self.disposeLoading();
        if (!self.table) return;
        if (!rows) {
            self.removeAllRows();
            self.setRowData(nullptr);
            return;
        }
        // Decided when the task runs, so the current real-money setting counts. With real money
        // off, a row is left out if its money cell holds anything but the play-money text; a row
        // without a money cell is kept.
        auto skipped = [&self](const TableRow& row) {
            const TableRow::CellView money = self.moneyCell(row);
            return money && *money != self.playMoneyText() && !self.showRealMoney.load();
        };
        self.growTo(static_cast<int>(
            std::count_if(shown.begin(), shown.end(), [&](const TableRow* row) { return !skipped(*row); })));
        // Must come before the rows are handed over: the model keeps pointers into this list, so
        // it has to own a share of it.
        self.holdRows(rows);
        int cursor = 0;
        for (const TableRow* row : shown) {
            if (skipped(*row)) continue;
            auto [r, next] = self.takeRowItem(cursor);
            cursor = next;
            self.writeRow(r, *row, row->key);
        }
        if (cursor != -1) self.removeRowsFrom(cursor);
        self.finishRepopulate(rows);
    });
}

// Gives nullopt if the grid has no money column, marked by -1, or if the row has no such cell.
TableRow::CellView TablePanel::moneyCell(const TableRow& row) const {
    if (moneyColumn == -1) return std::nullopt;
    const auto cell = row.cellAt(static_cast<size_t>(moneyColumn));
    if (!cell) return std::nullopt;
    return *cell;
}

const std::string& TablePanel::playMoneyText() const {
    // Read once and shared by all panels, so a language change after the first use does not reach
    // this comparison.
    static const std::string text = LanguageMgr::text(PLAY_MONEY_TEXT_KEY);
    return text;
}

void TablePanel::disposeLoading() {
    // The placeholder goes when the rows written next are shown.
    loadingShown = false;
}

// Only reserves memory; takeRowItem adds the rows.
void TablePanel::growTo(int rows) {
    if (rows > 0) pendingRows.reserve(static_cast<size_t>(rows));
}

void TablePanel::holdRows(RowsPtr list) {
    if (list) pendingLists.push_back(std::move(list));
}

// Appends a pending row and returns its index with the next cursor, which is -1 once the new row
// lies past those now on show. With 3 rows on show, the third call gives {2, 3} and the fourth {3,
// -1}.
std::pair<int, int> TablePanel::takeRowItem(int) {
    const int r = static_cast<int>(pendingRows.size());
    pendingRows.emplace_back();
    const bool appended = !table || r >= table->rowCount();
    return {r, appended ? -1 : r + 1};
}

// A row has one such text, so a second call replaces the first. An index outside the pending rows
// is ignored.
void TablePanel::setCellText(int r, int column, const std::string& text) {
    if (r < 0 || static_cast<size_t>(r) >= pendingRows.size()) return;
    GridModel::Row& row = pendingRows[static_cast<size_t>(r)];
    row.textColumn = column;
    row.text = QString::fromStdString(text);
}

void TablePanel::writeRow(int r, const TableRow& row, const KeyPtr& key) {
    if (r < 0 || static_cast<size_t>(r) >= pendingRows.size()) return;
    // A row without a key is logged but still shown; it then has no colours or image, and
    // selecting it yields nullptr.
    if (!key)
        LogMgr::writeToLog("Grid row " + std::to_string(r) + " of grid " + std::to_string(getTableId()) +
                           " has no key");
    GridModel::Row& item = pendingRows[static_cast<size_t>(r)];
    item.key = key;
    // A pointer, not a copy: it stays valid because holdRows has put the owning list among the
    // pending ones.
    item.cells = &row;
    addRowDecorations(0, item, key);
}

// A negative index, or one at or past the end, cuts nothing.
void TablePanel::removeRowsFrom(int index) {
    if (index >= 0 && static_cast<size_t>(index) < pendingRows.size())
        pendingRows.resize(static_cast<size_t>(index));
}

void TablePanel::removeAllRows() {
    GC_UI_THREAD_ONLY("TablePanel::removeAllRows");
    pendingRows.clear();
    pendingLists.clear();
    if (table) table->gridModel()->show({}, {});
}

void TablePanel::finishRepopulate(RowsPtr rows) {
    GC_UI_THREAD_ONLY("TablePanel::finishRepopulate");
    if (table) {
        // Rows and the lists that own them go over together. fitColumns follows because it
        // measures what the model now shows.
        table->gridModel()->show(std::move(pendingRows), std::move(pendingLists));
        fitColumns();
        table->viewport()->update();
    }
    // A moved-from vector has no promised content, so both are reset; the next repopulate must
    // start from row 0.
    pendingRows = {};
    pendingLists = {};
    setRowData(std::move(rows));
}

void TablePanel::onHeaderClicked(int position) {
    headerClicked(position);
}

// A click on the main sort column flips its direction; a click on another makes that one the main
// column, not reversed. From {2, 7} with {true, true}, a click on 2 gives {2} with {false}, and a
// click on 7 gives {7} with {false}.
void TablePanel::headerClicked(int position) {
    GC_UI_THREAD_ONLY("TablePanel::headerClicked");
    {
        std::lock_guard guard(lock);
        if (sortColumns.empty() || position != sortColumns[0]) {
            const int32_t type =
                tableData ? tableData->getColumnType(position - 1) : TableConstants::COL_STRING;
            if (sortColumns.empty()) {
                sortColumns = {position};
                sortColumnTypes = {type};
                reverseSort = {false};
            } else {
                sortColumns[0] = position;
                sortColumnTypes[0] = type;
                reverseSort[0] = false;
            }
        } else {
            reverseSort[0] = !reverseSort[0];
        }
        // A click leaves a single sort column, so the default's further columns are dropped, and
        // the three lists stay equal in length.
        sortColumns.resize(1);
        sortColumnTypes.resize(1);
        reverseSort.resize(1);
    }
    refresh();
}

// Scales the design position and size from the base window to the real one, cutting off fractions.
// An x of 250 in a base width of 1000 becomes 375 at a width of 1500. Base sizes of zero or less
// are refused, since they are divisors.
void TablePanel::resize(int baseWidth, int baseHeight, int width, int height) {
    GC_UI_THREAD_ONLY("TablePanel::resize");
    if (!table || !tableData || baseWidth <= 0 || baseHeight <= 0) return;
    const auto& d = tableData->getDimensions();
    const float bw = static_cast<float>(baseWidth);
    const float bh = static_cast<float>(baseHeight);
    const int x = static_cast<int>(static_cast<float>(d[TableConstants::DIMENSION_XPOS]) / bw * width);
    const int y = static_cast<int>(static_cast<float>(d[TableConstants::DIMENSION_YPOS]) / bh * height);
    const int w = static_cast<int>(static_cast<float>(d[TableConstants::DIMENSION_WIDTH]) / bw * width);
    const int h = static_cast<int>(static_cast<float>(d[TableConstants::DIMENSION_HEIGHT]) / bh * height);
    table->setGeometry(x, y, w, h);
    const float designWidth = static_cast<float>(d[TableConstants::DIMENSION_WIDTH]);
    if (designWidth <= 0) return;
    std::vector<int> widths;
    for (int i = 0; i < table->columnCount(); ++i) {
        // Each column keeps its share of the grid: 100 of a design width of 400 becomes 200 when
        // the grid is 800 wide.
        widths.push_back(
            static_cast<int>(static_cast<float>(tableData->getDefaultColumnWidth(i)) / designWidth * w));
        table->setColumnWidth(i, widths.back());
    }
    // From here on the designed widths are those for the current size, and fitColumns works from
    // them.
    designedWidths = std::move(widths);
    fitColumns();
}

void TablePanel::fitColumns() {
    GC_UI_THREAD_ONLY("TablePanel::fitColumns");
    if (!table || !ClientDisplay::isUIThread()) return;
    const int columns = std::min(table->columnCount(), static_cast<int>(designedWidths.size()));
    // Enough rows to see the values' widths; a long listing repeats its kinds of value.
    constexpr int SAMPLED_ROWS = 100;
    // Room for the cell's margins; a header has the same (the grids draw no sort mark).
    constexpr int CELL_MARGIN = 12;
    constexpr int HEADER_MARGIN = CELL_MARGIN;
    const int rows = loadingShown ? 0 : std::min(table->rowCount(), SAMPLED_ROWS);
    // A cell's image stands before its text.
    const int iconRoom =
        (table->iconSize().isValid() ? table->iconSize().width()
                                     : table->style()->pixelMetric(QStyle::PM_SmallIconSize)) +
        CELL_MARGIN / 2;
    // Remembered before any shrinking, so each fit starts from the full size and the text can grow
    // again when the grid gets wider.
    if (!designedCellFont) designedCellFont = table->font();
    if (!designedHeaderFont) designedHeaderFont = table->horizontalHeader()->font();
    // The grid's inner width (its viewport may not have followed a resize of a hidden grid yet).
    int inner = table->width() - 2 * table->frameWidth();
    if (table->verticalScrollBar()->isVisible()) inner -= table->verticalScrollBar()->width();
    std::vector<int> needed(columns, 0);
    int designedSum = 0;
    // Every column in sight: when the texts need more than the grid's width, its fonts get a point
    // smaller at a time, down to a size still read with ease, before the grid scrolls sideways.
    constexpr int SMALLEST_POINTS = 7;
    for (int smaller = 0;; ++smaller) {
        QFont cellFont = *designedCellFont;
        QFont headerFont = *designedHeaderFont;
        if (smaller > 0) {
            // Leaves with the fonts and needed widths of the previous pass. A 9-point cell font is
            // tried at 9, 8 and 7 points; the next step would be 6, so the loop ends.
            if (cellFont.pointSize() - smaller < SMALLEST_POINTS || headerFont.pointSize() <= 0) break;
            cellFont.setPointSize(cellFont.pointSize() - smaller);
            headerFont.setPointSize(std::max(SMALLEST_POINTS, headerFont.pointSize() - smaller));
        }
        // Set only on a real change, as setting a font makes Qt lay the widget out again.
        if (table->font() != cellFont) table->setFont(cellFont);
        if (table->horizontalHeader()->font() != headerFont) table->horizontalHeader()->setFont(headerFont);
        const QFontMetrics header(headerFont);
        const QFontMetrics cells(cellFont);
        int neededSum = 0;
        designedSum = 0;
        for (int c = 0; c < columns; ++c) {
            needed[c] = 0;
            // A column designed without width stays hidden.
            if (designedWidths[c] <= 0) continue;
            int width = header.horizontalAdvance(table->headerText(c)) + HEADER_MARGIN;
            for (int r = 0; r < rows; ++r) {
                const GridModel::Row* row = table->gridModel()->rowAt(r);
                const int icon = row && row->iconColumn == c && !row->icon.isNull() ? iconRoom : 0;
                width = std::max(width, cells.horizontalAdvance(table->text(r, c)) + CELL_MARGIN + icon);
            }
            needed[c] = width;
            neededSum += width;
            designedSum += designedWidths[c];
        }
        // A font sized in pixels reports a point size of -1 and cannot be shrunk this way, so one
        // pass has to do.
        if (neededSum <= inner || cellFont.pointSize() <= 0) break;
    }
    // Each column keeps its designed width when its texts fit in it. A column too narrow is
    // widened, and the width comes off the columns with room to spare, the rightmost first, so
    // that the columns at the left stay where they were designed; when no room is left, the grid
    // scrolls sideways rather than cut a text.
    std::vector<int> widths(columns, 0);
    int missing = 0;
    for (int c = 0; c < columns; ++c) {
        if (designedWidths[c] <= 0) continue;
        widths[c] = std::max(designedWidths[c], needed[c]);
        missing += widths[c] - designedWidths[c];
    }
    // A grid wider than designed has room already. One narrower (its frame and its scroll bar
    // take from the designed width) takes the difference off the columns with room to spare,
    // else even a grid whose texts all fit would scroll sideways by a few pixels.
    missing -= inner - designedSum;
    // Designed widths 100, 80, 60 with needs 90, 100, 40 first become 100, 100, 60. In an inner
    // width of 230, missing is 20 + 10 = 30: the last column gives 20, the middle one has no room,
    // and the first gives 10, which leaves 90, 100, 40.
    for (int c = columns - 1; c >= 0 && missing > 0; --c) {
        const int room = widths[c] - needed[c];
        if (designedWidths[c] <= 0 || room <= 0) continue;
        const int taken = std::min(room, missing);
        widths[c] -= taken;
        missing -= taken;
    }
    // Columns designed without width are set to 0 here, which keeps them out of sight.
    for (int c = 0; c < columns; ++c) table->setColumnWidth(c, widths[c]);
}

}  // namespace gaming::client
