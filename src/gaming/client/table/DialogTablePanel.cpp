/*
 * Ties a grid to its owning client window, applying visibility directly and passing double-clicked
 * rows back.
 */
#include "gaming/client/table/DialogTablePanel.h"

#include "gaming/client/window/ClientWindow.h"

namespace gaming::client {

DialogTablePanel::DialogTablePanel(ClientWindow* dialog, QWidget* container, GameClient* client,
                                   std::shared_ptr<TableData> tableData, QWidget* shell)
    : TablePanel(client, container, std::move(tableData), shell), dialog(dialog) {}

void DialogTablePanel::show(bool visible) {
    // Recorded even without a table widget, whereas FlashTablePanel::showNow() leaves the flag
    // alone in that case.
    tableVisible = visible;
    if (table) table->setVisible(visible);
}

void DialogTablePanel::tableDoubleClicked(const KeyPtr& key) {
    if (dialog) dialog->tableItemDoubleClicked(getTableId(), key);
}

}  // namespace gaming::client
