#pragma once

#include <QList>
#include <cstdint>
#include <memory>

#include "gaming/client/table/TableControl.h"

class QAction;

namespace gaming::client {

class TableKeyData;
class TournamentDetailsWindow;

// The row menu of the tables grid and of the players grid of the tournament
// details window: open the chosen row's table for watching, by default, in
// the lobby or in a new window (single or grid). The open entries are enabled
// only while the tournament is in play.
class TournamentDetailsTableControl : public TableControl {
public:
    explicit TournamentDetailsTableControl(TournamentDetailsWindow* window) : tournamentDetails(window) {}

    QMenu* getPopupMenu(GameClient* client, TablePanel* panel, QWidget* shell) override;
    static void enableMenuItems(const QList<QAction*>& items, bool enabled);
    void handleJoinTournamentTable(int32_t tableId, const std::shared_ptr<TableKeyData>& row, int windowMode,
                                   int layoutMode);
    // The choice of an open entry: the grid's selected row, if any.
    void joinSelected(TablePanel* panel, int windowMode, int layoutMode);

private:
    TournamentDetailsWindow* const tournamentDetails;
};

}  // namespace gaming::client
