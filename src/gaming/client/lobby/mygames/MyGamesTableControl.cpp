/*
 * Builds the pop-up menu of the player's games grid and carries out its two entries. When the menu
 * is about to show, prepareMenu reads the grid's selection, words the second entry to suit it and
 * stores the row's key in that entry. A click hands the entry to removeGame, which gets the key
 * back through rowOf. Both handlers act through the lobby panel and log a standard exception
 * rather than let it out into Qt's signal code.
 */
#include "gaming/client/lobby/mygames/MyGamesTableControl.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <exception>

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyUi.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/mygames/MyGamesKeyData.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/table/FlashTablePanel.h"
#include "gaming/client/table/TablePanel.h"

// Lets a QVariant hold the shared key, as prepareMenu and rowOf need; the macro has to stand
// outside the namespace.
Q_DECLARE_METATYPE(std::shared_ptr<const gaming::client::MyGamesKeyData>)

namespace gaming::client {

using LobbyUi::icon;
using LobbyUi::text;

namespace {

// The lobby panel the grid lies over, else the client's.
std::shared_ptr<LobbyFlashPanel> lobbyPanelOf(GameClient* client, TablePanel* panel) {
    if (auto* grid = dynamic_cast<FlashTablePanel*>(panel))
        if (auto lobby = std::dynamic_pointer_cast<LobbyFlashPanel>(grid->getFlashPanel())) return lobby;
    auto lobby = client ? client->getLobby() : nullptr;
    return lobby ? lobby->getLobbyFlashPanel() : nullptr;
}

}  // namespace

QMenu* MyGamesTableControl::getPopupMenu(GameClient* client, TablePanel* panel, QWidget*) {
    auto* menu = new QMenu(panel ? panel->getTable() : nullptr);
    // The entries must be added in this order, since prepareMenu finds them by ITEM_GO_TO (0) and
    // ITEM_REMOVE (1).
    QAction* goTo = menu->addAction(text("00426"));
    QObject::connect(goTo, &QAction::triggered, menu, [this, client, panel] { goToGame(client, panel); });
    QAction* remove = menu->addAction(text("00427"));
    QObject::connect(remove, &QAction::triggered, menu,
                     [this, client, panel, remove] { removeGame(client, panel, remove); });
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, panel] { prepareMenu(menu, panel); });
    return menu;
}

void MyGamesTableControl::prepareMenu(QMenu* menu, TablePanel* panel) {
    const QList<QAction*> items = menu->actions();
    auto row =
        std::dynamic_pointer_cast<const MyGamesKeyData>(panel ? panel->getCurrentlySelectedItem() : nullptr);
    if (!row || items.size() < 2) {
        for (QAction* item : items) item->setEnabled(false);
        return;
    }
    items[ITEM_GO_TO]->setEnabled(true);
    QAction* remove = items[ITEM_REMOVE];
    // The entry keeps the key chosen now, so a selection that changes while the menu is open does
    // not change which game is ended.
    remove->setData(QVariant::fromValue(row));
    // The order of the tests matters: a registered tournament must be caught here, before the
    // isTournament branch that disables the entry.
    if (row->registered()) {
        remove->setText(text("00422"));
        remove->setIcon(icon(ImageMgr::WAITING_ICON));
        remove->setEnabled(true);
    } else if (row->waiting()) {
        remove->setText(text("00423"));
        remove->setIcon(icon(ImageMgr::WAITING_ICON));
        remove->setEnabled(true);
    } else if (row->isTournament()) {
        // Registering, leaving or playing: nothing to end from here.
        remove->setText(text("00148"));
        remove->setIcon(QIcon());
        remove->setEnabled(false);
    } else {
        remove->setText(text("00143"));
        remove->setIcon(QIcon());
        remove->setEnabled(true);
    }
}

std::shared_ptr<const MyGamesKeyData> MyGamesTableControl::rowOf(QAction* entry) {
    if (!entry) return nullptr;
    // An entry whose data was never set yields a null pointer, which removeGame takes as nothing
    // to do.
    return entry->data().value<std::shared_ptr<const MyGamesKeyData>>();
}

void MyGamesTableControl::goToGame(GameClient* client, TablePanel* panel) {
    try {
        if (auto lobby = lobbyPanelOf(client, panel)) lobby->gotoMyGamesTable();
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void MyGamesTableControl::removeGame(GameClient* client, TablePanel* panel, QAction* entry) {
    try {
        auto row = rowOf(entry);
        auto lobby = lobbyPanelOf(client, panel);
        if (!row || !lobby) return;
        if (row->isTournament() && row->registered()) {
            lobby->deregisterFromTournament(row->getInstanceId(), row->getGameServerId());
        } else if (row->waiting()) {
            lobby->leaveWaitingList(row->getInstanceId(), row->getGameServerId(), row->getTableName(),
                                    row->getGameType(), row->getRingGameLimitType(), row->getRingGameMinBet(),
                                    row->isRingGameRealMoney());
        } else {
            // Reached by rows that are neither a registered tournament nor waiting. The request is
            // noted in MyGamesMgr only after leaveGame returns, so a call that throws leaves no
            // note behind.
            lobby->leaveGame(row->getInstanceId(), row->getGameServerId());
            if (auto games = MyGamesMgr::getInstance())
                games->leaveGameRequestedFromMyGames(row->getInstanceId());
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

}  // namespace gaming::client
