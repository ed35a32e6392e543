/*
 * Builds the pop-up menu item that pins or unpins a row and carries out its click. The item's data
 * holds a marker that says which of the two it does: showSticky sets it, and makeRowSticky reads
 * it back on the click. The work itself goes through LobbyUi::withLobby to the lobby's actions.
 */
#include "gaming/client/lobby/LobbyTableControl.h"

#include <QAction>
#include <QMenu>
#include <cstdint>

#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lobby/LobbyTableActions.h"

namespace gaming::client {

using LobbyUi::icon;
using LobbyUi::text;

// Stores the marker's address as an integer, so two items compare equal exactly when they name the
// same marker object.
QVariant LobbyTableControl::markerData(const Marker* marker) {
    return QVariant::fromValue(reinterpret_cast<quintptr>(marker));
}

QAction* LobbyTableControl::addStickyItem(QMenu* menu, GameClient* client, TablePanel* panel) {
    QAction* sticky = menu->addAction(icon(ImageMgr::STICKY_ICON), text("00415"));
    sticky->setData(markerData(getStickyMarker()));
    // The menu is the connection's context, so the connection ends with it. The control, client
    // and panel are captured as plain pointers and must still exist when the item is clicked.
    QObject::connect(sticky, &QAction::triggered, menu,
                     [this, client, panel, sticky] { makeRowSticky(client, panel, sticky); });
    return sticky;
}

// Text, icon and data change together; if the data lagged behind, the click would do the opposite
// of what the item says.
void LobbyTableControl::showSticky(QAction* item, bool rowIsSticky) const {
    if (rowIsSticky) {
        item->setText(text("00414"));
        item->setIcon(QIcon());
        item->setData(markerData(getUnStickyMarker()));
    } else {
        item->setText(text("00415"));
        item->setIcon(icon(ImageMgr::STICKY_ICON));
        item->setData(markerData(getStickyMarker()));
    }
}

void LobbyTableControl::makeRowSticky(GameClient* client, TablePanel* panel, QAction* menuItem) {
    // A null item, or one with other data, unpins.
    if (menuItem && menuItem->data() == markerData(getStickyMarker())) {
        stickTable(client, panel);
    } else {
        unStickTable(client, panel);
    }
}

void LobbyTableControl::stickTable(GameClient* client, TablePanel* panel) {
    LobbyUi::withLobby(
        client, panel, [](LobbyTableActions& a) { a.stickRow(); }, onFailure);
}

void LobbyTableControl::unStickTable(GameClient* client, TablePanel* panel) {
    LobbyUi::withLobby(
        client, panel, [](LobbyTableActions& a) { a.unStickRow(); }, onFailure);
}

}  // namespace gaming::client
