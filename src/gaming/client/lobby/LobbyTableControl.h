#pragma once

#include <QVariant>

#include "gaming/client/lobby/LobbyUi.h"
#include "gaming/client/table/TableControl.h"

class QAction;
class QMenu;

namespace gaming::client {

// What the lobby grids' pop-up menus share: the item that pins or unpins the
// selected row.
class LobbyTableControl : public TableControl {
public:
    // Pins the row when the item carries the sticky marker, else unpins it.
    virtual void makeRowSticky(GameClient* client, TablePanel* panel, QAction* menuItem);
    virtual void stickTable(GameClient* client, TablePanel* panel);
    virtual void unStickTable(GameClient* client, TablePanel* panel);

protected:
    // How the pin and unpin actions treat an error of the lobby panel.
    explicit LobbyTableControl(LobbyUi::OnFailure onFailure = LobbyUi::OnFailure::Log)
        : onFailure(onFailure) {}

    // The data a menu item carries to name its marker.
    static QVariant markerData(const Marker* marker);

    // Adds the pin item (pin by default), which calls makeRowSticky.
    QAction* addStickyItem(QMenu* menu, GameClient* client, TablePanel* panel);
    // Shows the pin item as unpin for a pinned row, else as pin.
    void showSticky(QAction* item, bool rowIsSticky) const;

private:
    const LobbyUi::OnFailure onFailure;
};

}  // namespace gaming::client
