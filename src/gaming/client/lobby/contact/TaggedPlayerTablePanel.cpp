/*
 * Leaves offline contacts out of what the contacts grid draws, while the panel's row data keeps
 * the complete list.
 */
#include "gaming/client/lobby/contact/TaggedPlayerTablePanel.h"

#include "gaming/client/lobby/contact/TaggedPlayerKeyData.h"
#include "gaming/client/lobby/contact/TaggedPlayerTableControl.h"

namespace gaming::client {

TaggedPlayerTablePanel::TaggedPlayerTablePanel(std::shared_ptr<FlashPanel> flashPanel, GameClient* client,
                                               QWidget* container, std::shared_ptr<TableData> tableData,
                                               bool showOfflineContacts, QWidget* shell)
    : FlashTablePanel(std::move(flashPanel), client, container, std::move(tableData), shell),
      showOffline(showOfflineContacts) {
    // Only a table without a control of its own gets this menu; the member keeps the control alive
    // for the menu's lambdas.
    if (!this->tableData || !this->tableData->getTableControl()) {
        control = std::make_shared<TaggedPlayerTableControl>();
        installPopupMenu(control, shell);
    }
}

void TaggedPlayerTablePanel::repopulate(RowsPtr rows) {
    if (!rows || showOffline.load()) {
        FlashTablePanel::repopulate(std::move(rows));
        return;
    }
    // The rows kept are those given: only the drawing leaves the offline ones out.
    std::lock_guard guard(lock);
    auto online = std::make_shared<Rows>();
    for (const TableRow& row : *rows) {
        auto key = std::dynamic_pointer_cast<TaggedPlayerKeyData>(row.key);
        // A row with another kind of key has no online state, so it is kept.
        if (!key || key->isOnline()) online->push_back(row);
    }
    FlashTablePanel::repopulate(online);
    // Stores the full list, not the filtered one, so the hidden contacts are not lost from the row
    // data.
    postToUI("TaggedPlayerTablePanel repopulate", [rows](TablePanel& self) { self.setRowData(rows); });
}

void TaggedPlayerTablePanel::showOfflineContacts(bool show) {
    // Set before refresh, so that a repopulate after it reads the new choice.
    showOffline.store(show);
    refresh();
}

}  // namespace gaming::client
