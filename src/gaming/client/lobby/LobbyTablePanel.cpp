/*
 * Filters, sorts and writes the lobby's game listings into a grid, and reports the row the player
 * picks. A listing enters through repopulate, where buildModel drops rows by filter and limit type
 * and sorts the rest into pinned and other rows. A task posted to the UI then runs writeModel,
 * which applies the display options and fills the table. The show flags are read at that later
 * step, so they must be set before the listing is posted.
 */
#include "gaming/client/lobby/LobbyTablePanel.h"

#include <QItemSelectionModel>

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/lobby/LobbyTableActions.h"
#include "gaming/client/lobby/LobbyTableKeyData.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/RingGameTableControl.h"
#include "gaming/client/lobby/backgammon/BackgammonTableControl.h"
#include "gaming/client/lobby/tournament/TournamentTableControl.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableDefinitions.h"

namespace gaming::client {

namespace {

// A free function, because the constructor needs its result for the base class before this
// object's own members exist. A shell passed in wins over the lobby's.
QWidget* lobbyShell(GameClient* client, QWidget* shell) {
    if (shell || !client) return shell;
    auto lobby = client->getLobby();
    return lobby ? lobby->getShell() : nullptr;
}

// Compares addresses, so the text has to resolve to one of these four shared constants; a null
// status is not ended.
bool isEndedStatus(std::string_view text) {
    const GameStatusType* status = GameStatusType::fromValue(text);
    return status == &GameStatusType::FINISHED || status == &GameStatusType::SHUTDOWN ||
           status == &GameStatusType::CANCELLED || status == &GameStatusType::SHUTDOWN_REFUNDED;
}

// "9/9": exactly two parts, and equal.
bool isFull(std::string_view players) {
    const size_t slash = players.find('/');
    if (slash == std::string_view::npos || players.find('/', slash + 1) != std::string_view::npos)
        return false;
    // Compared as text, without parsing: "6/9" is not full, and neither is "9/9/9", which the
    // second slash rules out above.
    return players.substr(0, slash) == players.substr(slash + 1);
}

}  // namespace

LobbyTablePanel::LobbyTablePanel(std::shared_ptr<FlashPanel> flashPanel, GameClient* client,
                                 QWidget* container, std::shared_ptr<TableData> data, QWidget* shell)
    : FlashTablePanel(std::move(flashPanel), client, container, std::move(data), lobbyShell(client, shell)) {
    // A control is made only when the data brings none of its own, and its kind follows from the
    // table id. For other kinds no menu is installed here.
    if (tableData && !tableData->getTableControl() &&
        TableDefinitions::getTableControlKind(tableData->getId()) ==
            TableDefinitions::ControlKind::RING_GAME) {
        control = std::make_shared<RingGameTableControl>();
        installPopupMenu(control, lobbyShell(client, shell));
    } else if (tableData && !tableData->getTableControl() &&
               TableDefinitions::getTableControlKind(tableData->getId()) ==
                   TableDefinitions::ControlKind::TOURNAMENT) {
        control = std::make_shared<TournamentTableControl>();
        installPopupMenu(control, lobbyShell(client, shell));
    } else if (tableData && !tableData->getTableControl() &&
               TableDefinitions::getTableControlKind(tableData->getId()) ==
                   TableDefinitions::ControlKind::BACKGAMMON) {
        control = std::make_shared<BackgammonTableControl>();
        installPopupMenu(control, lobbyShell(client, shell));
    }
    if (table) {
        QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, table,
                         [this] { onSelectionChanged(); });
    }
    if (tableData) {
        const std::string& players = TableConstants::COLUMN_PLAYERS();
        const std::string& status = TableConstants::COLUMN_STATUS();
        for (int i = 0; i < tableData->getColumnCount(); ++i) {
            const auto name = tableData->getColumnName(i);
            if (name == players) {
                // Row cells lie one past the table's columns, so a players column at index 3 is
                // stored as 4 for cellAt. The value -1 stands for a column the grid doesn't have.
                playersColumn = i + 1;
            } else if (name == status) {
                statusColumn = i + 1;
            }
        }
    }
    if (auto filter = getFilterValues()) {
        showLimit_ = filter->showFixedLimit();
        showPotLimit_ = filter->showPotLimit();
        showNoLimit_ = filter->showNoLimit();
    }
}

void LobbyTablePanel::onSelectionChanged() {
    // While writeModel rewrites the rows the selection can change by itself; that must not pass
    // for a choice by the player.
    if (writing || !table || !table->selectionModel()) return;
    const auto rows = table->selectionModel()->selectedRows();
    if (rows.size() != 1) return;
    KeyPtr key = getCurrentlySelectedItem();
    if (!key) return;
    // Which game the player picked where: the rows move as the grid is listed again and sorted.
    LogMgr::writeToLog("Lobby grid " + std::to_string(getTableId()) + " row " +
                       std::to_string(rows.first().row() + 1) + " selected: " + key->getKey());
    {
        // The lock covers only the assignment and is released before the player list is refreshed,
        // so code called from there can use getCurrentSelection without blocking on it.
        std::lock_guard guard(selectionLock);
        currentSelection = key;
    }
    if (auto actions = LobbyTableActions::of(client, this)) actions->refreshGamePlayerList();
}

// Gives the last single row picked. An emptied selection doesn't clear it, as onSelectionChanged
// returns early in that case.
TablePanel::KeyPtr LobbyTablePanel::getCurrentSelection() const {
    std::lock_guard guard(selectionLock);
    return currentSelection;
}

void LobbyTablePanel::repopulate(RowsPtr rows, bool playMoney, bool endedStatus, bool fullTables) {
    showPlayMoney_ = playMoney;
    showEndedStatus_ = endedStatus;
    showFullTables_ = fullTables;
    repopulate(std::move(rows));
}

void LobbyTablePanel::showEndedGames(bool b) {
    showEndedStatus_ = b;
    refresh();
}

void LobbyTablePanel::showFullTables(bool b) {
    showFullTables_ = b;
    refresh();
}

void LobbyTablePanel::showPlayMoney(bool b) {
    showPlayMoney_ = b;
    refresh();
}

LobbyTablePanel::Model LobbyTablePanel::buildModel(const Rows& rows) const {
    std::lock_guard guard(lock);
    const bool limit = showLimit_, noLimit = showNoLimit_, potLimit = showPotLimit_;
    // The rows that pass are sorted as they are found: their sort cells are
    // read while the filter has just brought them into the cache, not in a
    // second pass over a listing that may be far larger than the cache.
    const TableComparator comparator = makeComparator();
    TableComparator::Collector sticky(comparator, stickyRowKeys.size());
    TableComparator::Collector other(comparator, rows.size());
    // How far ahead the next rows' keys are asked for.
    constexpr size_t AHEAD = 8;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Prefetching is only a hint and changes no result. With 20 rows, row 0 asks for the key
        // of row 8, and from row 12 on there is nothing left to ask for.
        if (i + AHEAD < rows.size()) {
            const char* ahead = reinterpret_cast<const char*>(rows[i + AHEAD].key.get());
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
        }
        const TableRow& row = rows[i];
        if (!rowPassesFilter(row)) continue;
        auto* key = dynamic_cast<LobbyTableKeyData*>(row.key.get());
        if (!key) continue;
        const auto type = key->gameLimitTypeView();
        // Only the letters F, N and P can be filtered out; a row without a limit type, or with
        // another one, stays.
        if (type && ((*type == "F" && !limit) || (*type == "N" && !noLimit) || (*type == "P" && !potLimit))) {
            continue;
        }
        (stickyRowKeys.count(key->getKey()) ? sticky : other).add(&row);
    }
    Model model;
    model.sticky = sticky.take();
    model.other = other.take();
    return model;
}

void LobbyTablePanel::writeModel(const RowsPtr& rows, const Model& model) {
    disposeLoading();
    if (!table) return;
    writing = true;
    // A null listing empties the grid, while an empty one takes the other branch and removes the
    // leftover rows there.
    if (!rows) {
        removeAllRows();
        setRowData(nullptr);
    } else {
        size_t shown = 0;
        // Counts with the same tests as addTableItems, so the table can grow once to its final
        // size before rows are written.
        for (const RowRefs* list : {&model.sticky, &model.other}) {
            for (const TableRow* row : *list) {
                auto* key = dynamic_cast<LobbyTableKeyData*>(row->key.get());
                if (key && !hiddenByOptions(*row, *key)) ++shown;
            }
        }
        growTo(static_cast<int>(shown));
        holdRows(rows);
        // The index runs on through both lists, which puts pinned rows on top. If 2 pinned and 5
        // other rows fill places 0 to 6, it ends at 7 and whatever an earlier, longer listing left
        // from there on is removed.
        int index = addTableItems(model.sticky, true, 0);
        index = addTableItems(model.other, false, index);
        if (index != -1) removeRowsFrom(index);
        finishRepopulate(rows);
    }
    writing = false;
}

void LobbyTablePanel::repopulate(RowsPtr rows) {
    // Held while the UI task is posted, so that tasks keep the order of the calls.
    std::lock_guard guard(lock);
    Model model = rows ? buildModel(*rows) : Model();
    // The model holds plain pointers into the listing, so the task captures the shared rows as
    // well to keep them alive until it has run.
    postToUI("LobbyTablePanel repopulate", [rows, model = std::move(model)](TablePanel& base) {
        static_cast<LobbyTablePanel&>(base).writeModel(rows, model);
    });
}

bool LobbyTablePanel::hiddenByOptions(const TableRow& row, const LobbyTableKeyData& key) const {
    const TableRow::CellView money = moneyCell(row);
    if (money) {
        // A cell with the play-money text follows the play-money option and any other text the
        // real-money one. A row without a money cell counts as real money.
        if (*money == playMoneyText() ? !showPlayMoney_ : !showRealMoney) return true;
    } else if (!showRealMoney) {
        return true;
    }
    if (statusColumn != -1) {
        const auto status = row.cellAt(static_cast<size_t>(statusColumn));
        if (status && *status && isEndedStatus(**status) && !showEndedStatus_) return true;
    }
    if (playersColumn != -1) {
        const auto players = row.cellAt(static_cast<size_t>(playersColumn));
        if (players && *players && isFull(**players)) {
            // A full tournament is hidden along with ended games, not with full tables: at "9/9"
            // it disappears when ended games are off, whatever the full-table option says.
            if (key.isTournament() ? !showEndedStatus_ : !showFullTables_) return true;
        }
    }
    return false;
}

int LobbyTablePanel::addTableItems(const RowRefs& rows, bool sticky, int index) {
    if (!table) return index;
    for (const TableRow* row : rows) {
        auto key = std::dynamic_pointer_cast<LobbyTableKeyData>(row->key);
        if (!key || hiddenByOptions(*row, *key)) continue;
        auto [r, next] = takeRowItem(index);
        index = next;
        // Set before the row is written, because the key's colours and image depend on it.
        key->setSticky(sticky);
        writeRow(r, *row, key);
        // Has to follow writeRow, which would otherwise put the listing's own status back. Only
        // the displayed cell changes, so hiddenByOptions still judges the row by its original
        // status.
        if (statusColumn != -1 && key->isTournament() && key->isRegistered()) {
            setCellText(r, statusColumn - 1, GameStatusType::REGISTERED.getText());
        }
    }
    return index;
}

}  // namespace gaming::client
