#pragma once

#include "gaming/client/table/TablePanel.h"

namespace gaming::client {

class ClientWindow;

// A grid inside one of the client's own windows (tournament details, contact
// tables, tournament levels). The window owns the panel and outlives it.
class DialogTablePanel : public TablePanel {
public:
    DialogTablePanel(ClientWindow* dialog, QWidget* container, GameClient* client,
                     std::shared_ptr<TableData> tableData, QWidget* shell);

    // At once: the caller is on the UI thread.
    void show(bool visible) override;
    // Reports the row to the window with the grid's id.
    void tableDoubleClicked(const KeyPtr& key) override;

    ClientWindow* getDialog() const { return dialog; }

private:
    ClientWindow* const dialog;
};

}  // namespace gaming::client
