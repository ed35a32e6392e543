/*
 * Lists the players of one status letter and titles the second column to suit. Incoming rows are
 * sorted in repopulate and then written to the grid by a posted UI task, which leaves out the rows
 * of other letters. A new letter is stored first, and its posted task then retitles the column and
 * refreshes the list. The letter has its own lock, statusLock, while the sort settings are used
 * under the panel's lock.
 */
#include "gaming/client/lobby/GamePlayerTablePanel.h"

#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/GamePlayerKeyData.h"
#include "gaming/client/table/TableUtils.h"

namespace gaming::client {

namespace {

bool isLetter(const std::optional<std::string>& status, const char* lower) {
    return status && TableUtils::toLowerCase(*status) == lower;
}

}  // namespace

GamePlayerTablePanel::GamePlayerTablePanel(std::shared_ptr<FlashPanel> flashPanel, GameClient* client,
                                           QWidget* container, std::shared_ptr<TableData> tableData,
                                           QWidget* shell)
    : FlashTablePanel(std::move(flashPanel), client, container, std::move(tableData), shell) {}

std::optional<std::string> GamePlayerTablePanel::getShowStatus() const {
    std::lock_guard guard(statusLock);
    return showStatus_;
}

void GamePlayerTablePanel::repopulate(RowsPtr rows) {
    std::lock_guard guard(lock);
    if (rows) {
        // The sort works on a copy, so the caller's list keeps its order.
        auto sorted = std::make_shared<Rows>(*rows);
        makeComparator().sort(*sorted);
        rows = sorted;
    }
    postToUI("GamePlayerTablePanel repopulate", [rows](TablePanel& base) {
        auto& self = static_cast<GamePlayerTablePanel&>(base);
        self.disposeLoading();
        if (!self.table) return;
        if (!rows) {
            self.setRowData(nullptr);
            self.removeAllRows();
            return;
        }
        // The letter is read when the task runs, not when it was posted, so a change made in
        // between already counts. The match below is exact, including case.
        const auto status = self.getShowStatus();
        int index = 0;
        self.holdRows(rows);
        if (status) {
            for (const TableRow& row : *rows) {
                auto key = std::dynamic_pointer_cast<GamePlayerKeyData>(row.key);
                if (!key || key->getStatus() != status) continue;
                auto [r, next] = self.takeRowItem(index);
                index = next;
                self.writeRow(r, row, key);
            }
        }
        // Without a letter no row was written and index is still 0, so the removal starts at the
        // first row.
        if (index != -1) self.removeRowsFrom(index);
        self.finishRepopulate(rows);
    });
}

std::string GamePlayerTablePanel::columnTitle(const std::optional<std::string>& status, bool backgammon) {
    if (!status) return "";
    if (isLetter(status, "p")) return LanguageMgr::text(backgammon ? "00278" : "00270");
    if (isLetter(status, "a")) return LanguageMgr::text("00259");
    return "";
}

void GamePlayerTablePanel::showStatus(std::optional<std::string> status, bool backgammon) {
    {
        std::lock_guard guard(statusLock);
        showStatus_ = status;
    }
    postToUI("GamePlayerTablePanel showStatus", [status, backgammon](TablePanel& base) {
        static_cast<GamePlayerTablePanel&>(base).retitle(status, backgammon);
    });
}

void GamePlayerTablePanel::retitle(const std::optional<std::string>& status, bool backgammon) {
    if (table && table->columnCount() > 1) {
        const QString title = QString::fromStdString(columnTitle(status, backgammon));
        // An unchanged title leaves the sort direction alone. A changed one sets it when column
        // number 2 is the first sort column: "P" gives true, but false for backgammon, and "A"
        // gives false.
        if (table->headerText(1) != title) {
            table->gridModel()->setHeaderText(1, title);
            std::lock_guard guard(lock);
            if (!sortColumns.empty() && sortColumns[0] == 2) {
                // Seated players' balances read best largest first.
                reverseSort[0] = isLetter(status, "p") && !backgammon;
            }
        }
    }
    // The refresh is needed even under the same title, because two different letters can both have
    // an empty one.
    refresh();
}

void GamePlayerTablePanel::updateColumnName(bool backgammon) {
    showStatus(getShowStatus(), backgammon);
}

}  // namespace gaming::client
