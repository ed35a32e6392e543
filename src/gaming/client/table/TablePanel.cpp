#include "gaming/client/table/TablePanel.h"

#include <QBrush>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <exception>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"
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

// Draws each cell with its column's alignment, so that the cells need not
// each hold one: a grid of ten thousand rows has ninety thousand cells.
class ColumnAlignmentDelegate : public QStyledItemDelegate {
public:
    ColumnAlignmentDelegate(std::vector<Qt::Alignment> alignments, QObject* parent)
        : QStyledItemDelegate(parent), alignments(std::move(alignments)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int column = index.column();
        if (column >= 0 && static_cast<size_t>(column) < alignments.size() &&
            !index.data(Qt::TextAlignmentRole).isValid()) {
            option->displayAlignment = alignments[static_cast<size_t>(column)];
        }
    }

private:
    const std::vector<Qt::Alignment> alignments;
};

}  // namespace

TablePanel::TablePanel(GameClient* client, QWidget* container, std::shared_ptr<TableData> data,
                       QWidget* shell)
    : client(client), tableData(std::move(data)) {
    showRealMoney = Casino::CASINO_REAL_MONEY.load();

    table = new QTableWidget(container);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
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

    installPopupMenu(tableData->getTableControl(), shell);

    // The panel's own sort state: changing it never touches the definition.
    sortColumns = tableData->getSortColumns();
    reverseSort = tableData->getReverseSort();
    if (sortColumns.empty()) sortColumns = {1};
    reverseSort.resize(sortColumns.size(), false);
    for (int32_t position : sortColumns) sortColumnTypes.push_back(tableData->getColumnType(position - 1));

    const int columns = tableData->getColumnCount();
    table->setColumnCount(columns);
    std::vector<Qt::Alignment> alignments;
    for (int i = 0; i < columns; ++i) alignments.push_back(toAlignment(tableData->getColumnAlignment(i)));
    table->setItemDelegate(new ColumnAlignmentDelegate(std::move(alignments), table));
    for (int i = 0; i < columns; ++i) {
        auto* header = new QTableWidgetItem(QString::fromStdString(tableData->getColumnName(i).value_or("")));
        header->setData(Qt::UserRole, i);
        header->setTextAlignment(toAlignment(tableData->getColumnAlignment(i)));
        table->setHorizontalHeaderItem(i, header);
        table->setColumnWidth(i, tableData->getDefaultColumnWidth(i));
    }
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionClicked, table,
                     [this](int logical) { onHeaderClicked(logical + 1); });
    QObject::connect(table, &QTableWidget::cellDoubleClicked, table,
                     [this](int, int) { tableDoubleClicked(getCurrentlySelectedItem()); });

    table->setRowCount(1);
    table->setItem(0, 0,
                   new QTableWidgetItem(QString::fromStdString(LanguageMgr::text(LOADING_TEXT_KEY) + "...")));
    rowKeys.assign(1, nullptr);
    loadingShown = true;

    if (client) {
        if (auto options = client->getOptionsData()) {
            const auto filters = options->getTableFilters();
            auto found = filters.find(std::to_string(tableData->getId()));
            if (found != filters.end()) setFilterValues(found->second, false);
        }
    }

    const std::string& money = TableConstants::COLUMN_MONEY();
    for (int i = 0; i < columns; ++i) {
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
        disconnectMenu(action->menu());
    }
}

}  // namespace

TablePanel::~TablePanel() {
    if (!table) return;
    // The handlers call into this panel: cut them before it goes.
    disconnectMenu(popupMenu.data());
    QObject::disconnect(table, nullptr, nullptr, nullptr);
    QObject::disconnect(table->horizontalHeader(), nullptr, table, nullptr);
    if (ClientDisplay::isUIThread()) {
        delete table.data();
    } else {
        table->deleteLater();
    }
}

void TablePanel::installPopupMenu(const std::shared_ptr<TableControl>& control, QWidget* shell) {
    if (!control || !table) return;
    QMenu* menu = control->getPopupMenu(client, this, shell);
    if (!menu) return;
    if (popupMenu) delete popupMenu.data();
    popupMenu = menu;
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::disconnect(table, &QWidget::customContextMenuRequested, nullptr, nullptr);
    QObject::connect(table, &QWidget::customContextMenuRequested, table, [this](const QPoint& pos) {
        if (popupMenu && table) popupMenu->popup(table->viewport()->mapToGlobal(pos));
    });
}

void TablePanel::setLobbyQueries(std::weak_ptr<LobbyPanelQueries> value) {
    std::lock_guard guard(queriesLock);
    queries = std::move(value);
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

void TablePanel::addRowDecorations(int column, int row, const KeyPtr& key) {
    if (!table || row < 0 || row >= table->rowCount()) return;
    std::optional<QColor> foreground, background;
    std::shared_ptr<QPixmap> image;
    if (key) {
        foreground = key->getRowForeground();
        background = key->getRowBackground();
        auto queries = lobbyQueries();
        image = key->getRowImage(queries.get());
    }
    // Clearing a role an item does not hold would still store an empty value
    // in it and redraw it: most rows have no colours and no image.
    auto clear = [](QTableWidgetItem* item, int role) {
        if (item->data(role).isValid()) item->setData(role, QVariant());
    };
    for (int c = 0; c < table->columnCount(); ++c) {
        QTableWidgetItem* item = table->item(row, c);
        if (!item) continue;
        if (foreground) {
            item->setForeground(QBrush(*foreground));
        } else {
            clear(item, Qt::ForegroundRole);
        }
        if (background) {
            item->setBackground(QBrush(*background));
        } else {
            clear(item, Qt::BackgroundRole);
        }
    }
    if (QTableWidgetItem* item = table->item(row, column)) {
        if (image && !image->isNull()) {
            item->setIcon(QIcon(*image));
        } else {
            clear(item, Qt::DecorationRole);
        }
    }
}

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

void TablePanel::clear() {
    repopulate(nullptr);
}

void TablePanel::refresh() {
    repopulate(getTableRowData());
}

void TablePanel::dispose() {
    if (!table) return;
    QObject::disconnect(table, nullptr, nullptr, nullptr);
    QObject::disconnect(table->horizontalHeader(), nullptr, table, nullptr);
    delete table.data();
}

TablePanel::KeyPtr TablePanel::getCurrentlySelectedItem() const {
    if (!table || !table->selectionModel()) return nullptr;
    const auto rows = table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return nullptr;
    const int row = rows.first().row();
    if (row < 0 || static_cast<size_t>(row) >= rowKeys.size()) return nullptr;
    return rowKeys[row];
}

TablePanel::KeyPtr TablePanel::getItemAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= rowKeys.size()) return nullptr;
    return rowKeys[index];
}

std::optional<FilterItemOptionData> TablePanel::getFilterValues() const {
    std::lock_guard guard(lock);
    return filterValues;
}

QTableWidget* TablePanel::getTable() const {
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

void TablePanel::setRowData(RowsPtr rows) {
    std::lock_guard guard(dataLock);
    rowData = std::move(rows);
}

void TablePanel::setFilterValues(std::optional<FilterItemOptionData> filter, bool refreshNow) {
    {
        std::lock_guard guard(lock);
        filterValues = std::move(filter);
    }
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

bool TablePanel::rowPassesFilter(const TableRow& row) const {
    if (!filterValues || filterValues->getFilterItems().empty()) return true;
    const auto& types = tableData ? tableData->getColumnTypes() : std::vector<int32_t>{};
    return FilterUtils::filterMatchesRow(row, types, &*filterValues);
}

TableComparator TablePanel::makeComparator() const {
    return TableComparator(sortColumns, sortColumnTypes, reverseSort);
}

void TablePanel::postToUI(const std::string& name, std::function<void(TablePanel&)> task) {
    std::weak_ptr<TablePanel> weak = weak_from_this();
    if (weak.expired()) {
        // Not held by a shared pointer: only the UI thread may run it, at once.
        if (ClientDisplay::isUIThread()) task(*this);
        return;
    }
    try {
        GameClient::runAsAsync(name, [weak, task = std::move(task)] {
            if (auto self = weak.lock()) task(*self);
        });
    } catch (const std::exception& e) {
        LogMgr::writeToLog(name, e);
    }
}

void TablePanel::repopulate(RowsPtr rows) {
    std::lock_guard guard(lock);
    auto sorted = std::make_shared<Rows>();
    if (rows) {
        for (const TableRow& row : *rows) {
            if (rowPassesFilter(row)) sorted->push_back(row);
        }
        makeComparator().sort(*sorted);
    }
    RowsPtr shown = rows ? RowsPtr(sorted) : nullptr;
    postToUI("ClientTablePanel repopulate", [shown, rows](TablePanel& self) {
        self.disposeLoading();
        if (!self.table) return;
        if (!shown) {
            self.removeAllRows();
            self.setRowData(nullptr);
            return;
        }
        auto skipped = [&self](const TableRow& row) {
            const TableRow::Cell* money = self.moneyCell(row);
            return money && *money != self.playMoneyText() && !self.showRealMoney.load();
        };
        self.growTo(static_cast<int>(
            std::count_if(shown->begin(), shown->end(), [&](const TableRow& row) { return !skipped(row); })));
        int cursor = 0;
        for (const TableRow& row : *shown) {
            if (skipped(row)) continue;
            auto [r, next] = self.takeRowItem(cursor);
            cursor = next;
            self.writeRow(r, row, row.key);
        }
        if (cursor != -1) self.removeRowsFrom(cursor);
        self.finishRepopulate(rows);
    });
}

const TableRow::Cell* TablePanel::moneyCell(const TableRow& row) const {
    if (moneyColumn == -1) return nullptr;
    const TableRow::Cell* cell = row.cellAt(static_cast<size_t>(moneyColumn));
    if (!cell || !*cell) return nullptr;
    return cell;
}

const std::string& TablePanel::playMoneyText() const {
    static const std::string text = LanguageMgr::text(PLAY_MONEY_TEXT_KEY);
    return text;
}

void TablePanel::disposeLoading() {
    if (!loadingShown) return;
    loadingShown = false;
    if (!table) return;
    table->removeRow(0);
    if (!rowKeys.empty()) rowKeys.erase(rowKeys.begin());
}

void TablePanel::growTo(int rows) {
    if (!table || rows <= table->rowCount()) return;
    // All new rows at once: one at a time, the table and its header are
    // told of each, which costs more than writing the rows.
    table->setRowCount(rows);
    rowKeys.resize(static_cast<size_t>(rows));
}

std::pair<int, int> TablePanel::takeRowItem(int index) {
    const int n = table->rowCount();
    if (index != -1 && index < n) return {index, index + 1};
    table->insertRow(n);
    rowKeys.resize(static_cast<size_t>(n) + 1);
    return {n, -1};
}

void TablePanel::setCellText(int r, int column, const std::string& text) {
    QTableWidgetItem* item = table->item(r, column);
    const QString value = QString::fromStdString(text);
    if (!item) {
        item = new QTableWidgetItem(value);
        table->setItem(r, column, item);
    } else if (item->text() != value) {
        item->setText(value);
    }
}

void TablePanel::writeRow(int r, const TableRow& row, const KeyPtr& key) {
    if (!key)
        LogMgr::writeToLog("Grid row " + std::to_string(r) + " of grid " + std::to_string(getTableId()) +
                           " has no key");
    rowKeys[static_cast<size_t>(r)] = key;
    const int columns = table->columnCount();
    for (int c = 0; c < columns; ++c) {
        const TableRow::Cell* cell = row.cellAt(static_cast<size_t>(c) + 1);
        setCellText(r, c, cell && *cell ? **cell : std::string());
    }
    addRowDecorations(0, r, key);
}

void TablePanel::removeRowsFrom(int index) {
    const int n = table->rowCount();
    if (index < 0 || index >= n) return;
    // One range, from the end, so that the rows above are not moved.
    table->model()->removeRows(index, n - index);
    rowKeys.resize(static_cast<size_t>(index));
}

void TablePanel::removeAllRows() {
    table->setRowCount(0);
    rowKeys.clear();
}

void TablePanel::finishRepopulate(RowsPtr rows) {
    if (table) table->viewport()->update();
    setRowData(std::move(rows));
}

void TablePanel::onHeaderClicked(int position) {
    headerClicked(position);
}

void TablePanel::headerClicked(int position) {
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
        sortColumns.resize(1);
        sortColumnTypes.resize(1);
        reverseSort.resize(1);
    }
    repopulate(getTableRowData());
}

void TablePanel::resize(int baseWidth, int baseHeight, int width, int height) {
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
    for (int i = 0; i < table->columnCount(); ++i) {
        table->setColumnWidth(
            i, static_cast<int>(static_cast<float>(tableData->getDefaultColumnWidth(i)) / designWidth * w));
    }
}

}  // namespace gaming::client
