/*
 * Joins the grid panel to the menu control that serves it.
 */
#include "gaming/client/lobby/mygames/MyGamesTablePanel.h"

#include "gaming/client/lobby/mygames/MyGamesTableControl.h"

namespace gaming::client {

MyGamesTablePanel::MyGamesTablePanel(std::shared_ptr<FlashPanel> flashPanel, GameClient* client,
                                     QWidget* container, std::shared_ptr<TableData> tableData, QWidget* shell)
    : FlashTablePanel(std::move(flashPanel), client, container, std::move(tableData), shell),
      control(std::make_shared<MyGamesTableControl>()) {
    // Runs in the body because the control must already exist; shell was passed on by copy and is
    // still valid.
    installPopupMenu(control, shell);
}

}  // namespace gaming::client
