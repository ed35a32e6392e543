/*
 * Builds the context menu of a tournament row and carries out its entries by calling the lobby
 * panel. The menu is filled once, then adjusted to the selected row just before it is shown. A
 * marker stored in the register entry records whether a click registers or deregisters.
 */
#include "gaming/client/lobby/tournament/TournamentTableControl.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <exception>

#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/lobby/tournament/TournamentKeyData.h"
#include "gaming/client/table/TablePanel.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

using LobbyUi::icon;
using LobbyUi::text;
using LobbyUi::withLobbyPanel;

// The order of the entries matters, since prepareMenu finds them by position: sticky 0, separator
// 1, register 2, details 3. The handlers keep plain pointers to this control, the client and the
// panel, so these have to outlive the menu.
QMenu* TournamentTableControl::getPopupMenu(GameClient* client, TablePanel* panel, QWidget*) {
    auto* menu = new QMenu(panel ? panel->getTable() : nullptr);
    addStickyItem(menu, client, panel);
    menu->addSeparator();
    QAction* reg = menu->addAction(icon(ImageMgr::WAITING_ICON), text("00433"));
    reg->setData(markerData(getRegisterMarker()));
    QObject::connect(reg, &QAction::triggered, menu,
                     [this, client, panel, reg] { doTournament(client, panel, reg); });
    QObject::connect(menu->addAction(text("00434")), &QAction::triggered, menu,
                     [this, client, panel] { details(client, panel); });
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, panel] { prepareMenu(menu, panel); });
    return menu;
}

void TournamentTableControl::prepareMenu(QMenu* menu, TablePanel* panel) {
    const QList<QAction*> items = menu->actions();
    // Index 2, the register entry, is used below and has to exist.
    if (items.size() < 3) return;
    auto selected = panel ? panel->getCurrentlySelectedItem() : nullptr;
    if (!selected) {
        for (QAction* item : items) item->setEnabled(false);
        return;
    }
    auto key = std::dynamic_pointer_cast<TournamentKeyData>(selected);
    // A selected row with another kind of key leaves the entries as they are.
    if (!key) return;
    try {
        const StringUtils::Pieces parts = StringUtils::split(key->getKey(), "|");
        auto lobby = panel->getLobbyQueries();
        // Parts 0 and 2 are the instance id and the tournament number: a key starting "55|3|1200"
        // asks the lobby about 55 and 1200. The row counts as registered only if both queries say
        // so.
        if (lobby && parts.size() > 2 && parts[0] && parts[2]) {
            const int64_t id = NumberUtils::parseLong(*parts[0]);
            const int64_t number = NumberUtils::parseLong(*parts[2]);
            key->setRegistered(lobby->isTournamentPlaying(id, number) &&
                               lobby->isTournamentRegistered(id, number));
        }
    } catch (const std::exception&) {
        // the flag stays as it was
    }
    // Everything is enabled first, which undoes an earlier showing without a selection; only the
    // register entry may be disabled again below.
    for (QAction* item : items) item->setEnabled(true);
    showSticky(items[ITEM_STICKY], key->isSticky());
    QAction* reg = items[ITEM_REGISTER];
    if (key->isRegistered()) {
        reg->setText(text("00422"));
        reg->setData(markerData(getDeRegisterMarker()));
    } else {
        reg->setText(text("00433"));
        reg->setIcon(icon(ImageMgr::WAITING_ICON));
        reg->setData(markerData(getRegisterMarker()));
        reg->setEnabled(key->isRegisterable() && !key->isRegistering());
    }
}

// The marker decides and not the entry's text, which comes from the language texts. A null item or
// any other marker deregisters.
void TournamentTableControl::doTournament(GameClient* client, TablePanel* panel, QAction* menuItem) {
    if (menuItem && menuItem->data() == markerData(getRegisterMarker()))
        registerTournament(client, panel);
    else
        deRegister(client, panel);
}

void TournamentTableControl::stickTable(GameClient* client, TablePanel* panel) {
    withLobbyPanel(client, panel, [](LobbyFlashPanel& lobby) { lobby.stickRow(); });
}

void TournamentTableControl::unStickTable(GameClient* client, TablePanel* panel) {
    withLobbyPanel(client, panel, [](LobbyFlashPanel& lobby) { lobby.unStickRow(); });
}

// No row is passed on; the lobby panel works on its own selection.
void TournamentTableControl::registerTournament(GameClient* client, TablePanel* panel) {
    if (!client) return;
    withLobbyPanel(client, panel, [](LobbyFlashPanel& lobby) { lobby.registerForSelectedTournament(); });
}

void TournamentTableControl::deRegister(GameClient* client, TablePanel* panel) {
    if (!client) return;
    withLobbyPanel(client, panel, [](LobbyFlashPanel& lobby) { lobby.deregisterSelectedTournament(); });
}

void TournamentTableControl::details(GameClient* client, TablePanel* panel) {
    if (!client) return;
    withLobbyPanel(client, panel, [](LobbyFlashPanel& lobby) { lobby.displayTournamentDetails(); });
}

}  // namespace gaming::client
