/*
 * Builds the pop-up menu for a ring-game row and sets its items from the selected key just before
 * it appears. getPopupMenu() adds the items in a fixed order and prepareMenu() finds them again by
 * position, so the two must change together with the ITEM_ constants. The waiting-list choices run
 * through the lobby that belongs to the panel.
 */
#include "gaming/client/lobby/RingGameTableControl.h"

#include <QAction>
#include <QMenu>
#include <cstdint>
#include <exception>
#include <string>

#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/lobby/LobbyTableActions.h"
#include "gaming/client/lobby/RingGameKeyData.h"
#include "gaming/client/lobby/joining/JoinGameSelectionAdapter.h"
#include "gaming/client/table/TablePanel.h"

namespace gaming::client {

using LobbyUi::icon;
using LobbyUi::text;

QMenu* RingGameTableControl::getPopupMenu(GameClient* client, TablePanel* panel, QWidget*) {
    QWidget* owner = panel ? panel->getTable() : nullptr;
    // With a panel the table owns the menu; without one it has no parent and the caller must
    // delete it.
    auto* menu = new QMenu(owner);

    addStickyItem(menu, client, panel);
    menu->addSeparator();
    LobbyUi::addOpenItems(menu, [client, panel](int windowMode, int layoutMode) {
        JoinGameSelectionAdapter(client, windowMode, layoutMode, panel).widgetSelected();
    });

    QObject::connect(menu->addAction(icon(ImageMgr::WAITING_ICON), text("00428")), &QAction::triggered, menu,
                     [this, client, panel] { joinWaitingList(client, panel); });
    QObject::connect(menu->addAction(text("00423")), &QAction::triggered, menu,
                     [this, client, panel] { leaveWaitingList(client, panel); });

    // The handlers keep `this`, client and panel as plain pointers, so these must outlive the
    // menu.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, panel] { prepareMenu(menu, panel); });
    return menu;
}

void RingGameTableControl::prepareMenu(QMenu* menu, TablePanel* panel) {
    const QList<QAction*> items = menu->actions();
    auto disableAll = [&items] {
        for (QAction* item : items) item->setEnabled(false);
    };
    auto selected = panel ? panel->getCurrentlySelectedItem() : nullptr;
    auto key = std::dynamic_pointer_cast<RingGameKeyData>(selected);
    // The fixed positions below hold for exactly six top-level entries, separator included; with
    // another count everything is disabled instead of indexing a wrong item.
    if (!key || items.size() != ITEM_COUNT) {
        disableAll();
        return;
    }
    try {
        if (auto lobby = panel->getLobbyQueries()) {
            const std::string& text = key->getKey();
            // The instance id is the text before the first "|": "123|7|P" gives 123. If that is no
            // number, stoll throws and the key keeps its waiting and playing marks.
            const int64_t id = std::stoll(text.substr(0, text.find('|')));
            key->setWaiting(lobby->isWaiting(id));
            key->setPlaying(lobby->isGamePlaying(id));
        }
    } catch (const std::exception&) {
    }
    // Everything is enabled first, undoing an earlier disableAll(); the waiting-list items are
    // then narrowed.
    for (QAction* item : items) item->setEnabled(true);
    showSticky(items[ITEM_STICKY], key->isSticky());
    // Joining needs a full table the player is not yet waiting for, leaving needs him to be
    // waiting, so the two are not enabled together.
    items[ITEM_JOIN_WAITING_LIST]->setEnabled(key->isFullTable() && !key->isWaiting());
    items[ITEM_LEAVE_WAITING_LIST]->setEnabled(key->isWaiting());
}

void RingGameTableControl::joinWaitingList(GameClient* client, TablePanel* panel) {
    if (!client) return;
    LobbyUi::withLobby(
        client, panel, [](LobbyTableActions& a) { a.joinWaitingList(); }, LobbyUi::OnFailure::Ignore);
}

void RingGameTableControl::leaveWaitingList(GameClient* client, TablePanel* panel) {
    if (!client) return;
    LobbyUi::withLobby(
        client, panel, [](LobbyTableActions& a) { a.leaveWaitingList(); }, LobbyUi::OnFailure::Ignore);
}

}  // namespace gaming::client
