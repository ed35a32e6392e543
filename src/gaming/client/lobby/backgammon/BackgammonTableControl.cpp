/*
 * Builds the pop-up menu of a backgammon row and adjusts it to the selection each time it is about
 * to show. Opening a table goes through the panel's lobby actions; creating a game needs no row,
 * so it stays available with nothing selected and looks for a lobby in two places.
 */
#include "gaming/client/lobby/backgammon/BackgammonTableControl.h"

#include <QAction>
#include <QMenu>

#include "gaming/client/GameClient.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTableActions.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/backgammon/BackgammonGameKeyData.h"
#include "gaming/client/table/TablePanel.h"

namespace gaming::client {

using LobbyUi::text;

QMenu* BackgammonTableControl::getPopupMenu(GameClient* client, TablePanel* panel, QWidget*) {
    QWidget* owner = panel ? panel->getTable() : nullptr;
    auto* menu = new QMenu(owner);

    addStickyItem(menu, client, panel);
    menu->addSeparator();
    LobbyUi::addOpenItems(menu, [client, panel](int windowMode, int layoutMode) {
        LobbyUi::withLobby(client, panel,
                           [&](LobbyTableActions& a) { a.handleOpenTable(windowMode, layoutMode); });
    });
    QObject::connect(menu->addAction(text("00413")), &QAction::triggered, menu,
                     [this, client, panel] { createGame(client, panel); });

    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, panel] { prepareMenu(menu, panel); });
    return menu;
}

void BackgammonTableControl::prepareMenu(QMenu* menu, TablePanel* panel) {
    const QList<QAction*> items = menu->actions();
    auto selected = panel ? panel->getCurrentlySelectedItem() : nullptr;
    auto key = std::dynamic_pointer_cast<BackgammonGameKeyData>(selected);
    if (!key) {
        // Without a game to join only creating one is offered.
        const QString create = text("00413");
        // The create item is found by its caption, not its position, so this works whatever the
        // number of items. Separators are ruled out before the captions are compared.
        for (QAction* item : items) item->setEnabled(!item->isSeparator() && item->text() == create);
        return;
    }
    if (items.size() == ITEM_COUNT)
        for (QAction* item : items) item->setEnabled(true);
    // value() gives null for a position outside the list, where operator[] would not be allowed;
    // an empty menu thus ends here.
    QAction* sticky = items.value(ITEM_STICKY);
    if (!sticky) return;
    showSticky(sticky, key->isSticky());
}

void BackgammonTableControl::createGame(GameClient* client, TablePanel* panel) {
    if (!client) return;
    // The lobby behind the panel comes first. If there is none, or it is not a LobbyFlashPanel,
    // the client's own lobby window is asked, and without that nothing happens.
    auto lobby = std::dynamic_pointer_cast<LobbyFlashPanel>(LobbyTableActions::of(client, panel));
    if (!lobby && client->getLobby()) lobby = client->getLobby()->getLobbyFlashPanel();
    if (lobby) lobby->createNewBackgammon();
}

}  // namespace gaming::client
