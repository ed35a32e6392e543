/*
 * Builds the row menu of the grids in the details window and carries a chosen entry back to that
 * window. The menu is built once per call, but its entries are enabled or disabled each time it is
 * about to show. A choice runs through joinSelected, which finds the selected row, to the window's
 * own handleJoinTournamentTable.
 */
#include "gaming/client/lobby/tournament/TournamentDetailsTableControl.h"

#include <QAction>
#include <QMenu>

#include "gaming/client/lobby/LobbyUi.h"
#include "gaming/client/lobby/tournament/TournamentDetailsWindow.h"
#include "gaming/client/table/TablePanel.h"

namespace gaming::client {

QMenu* TournamentDetailsTableControl::getPopupMenu(GameClient*, TablePanel* panel, QWidget*) {
    // With a grid as parent the menu is deleted along with it; without one the caller owns it.
    auto* menu = new QMenu(panel ? panel->getTable() : nullptr);
    LobbyUi::addOpenItems(
        menu, [this, panel](int windowMode, int layoutMode) { joinSelected(panel, windowMode, layoutMode); });
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        // Only a tournament in play has tables to watch.
        const QList<QAction*> items = menu->actions();
        // Takes the first two actions, and mid copes with a shorter list.
        enableMenuItems(items.mid(0, 2), tournamentDetails && tournamentDetails->isTournamentPlaying());
    });
    return menu;
}

void TournamentDetailsTableControl::enableMenuItems(const QList<QAction*>& items, bool enabled) {
    for (QAction* item : items)
        if (item) item->setEnabled(enabled);
}

void TournamentDetailsTableControl::handleJoinTournamentTable(int32_t tableId,
                                                              const std::shared_ptr<TableKeyData>& row,
                                                              int windowMode, int layoutMode) {
    if (tournamentDetails) tournamentDetails->handleJoinTournamentTable(tableId, row, windowMode, layoutMode);
}

void TournamentDetailsTableControl::joinSelected(TablePanel* panel, int windowMode, int layoutMode) {
    if (!panel) return;
    // The row is looked up when the entry is chosen, so with no selection nothing happens.
    if (auto row = panel->getCurrentlySelectedItem())
        handleJoinTournamentTable(panel->getTableId(), row, windowMode, layoutMode);
}

}  // namespace gaming::client
