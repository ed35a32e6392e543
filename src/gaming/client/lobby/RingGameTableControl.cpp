#include "gaming/client/lobby/RingGameTableControl.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <cstdint>
#include <exception>
#include <string>

#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/lobby/LobbyTableActions.h"
#include "gaming/client/lobby/RingGameKeyData.h"
#include "gaming/client/lobby/joining/JoinGameSelectionAdapter.h"
#include "gaming/client/table/TablePanel.h"

namespace gaming::client {

namespace {

QString text(const char* key) {
    return QString::fromStdString(LanguageMgr::text(key));
}

QIcon icon(const ImageMgr::Image& image) {
    return image && !image->isNull() ? QIcon(*image) : QIcon();
}

QVariant markerData(const TableControl::Marker* marker) {
    return QVariant::fromValue(reinterpret_cast<quintptr>(marker));
}

// Runs a lobby action, ignoring what fails: a menu choice never breaks the grid.
template <typename F>
void withLobby(GameClient* client, TablePanel* panel, F action) {
    try {
        if (auto actions = LobbyTableActions::of(client, panel)) action(*actions);
    } catch (const std::exception&) {
    }
}

}  // namespace

QMenu* RingGameTableControl::getPopupMenu(GameClient* client, TablePanel* panel, QWidget*) {
    QWidget* owner = panel ? panel->getTable() : nullptr;
    auto* menu = new QMenu(owner);

    QAction* sticky = menu->addAction(icon(ImageMgr::STICKY_ICON), text("00415"));
    sticky->setData(markerData(getStickyMarker()));
    QObject::connect(sticky, &QAction::triggered, menu,
                     [this, client, panel, sticky] { makeRowSticky(client, panel, sticky); });
    menu->addSeparator();

    auto open = [client, panel](int windowMode, int layoutMode) {
        return [adapter = JoinGameSelectionAdapter(client, windowMode, layoutMode, panel)]() mutable {
            adapter.widgetSelected();
        };
    };
    QObject::connect(menu->addAction(text("00416")), &QAction::triggered, menu, open(-1, -1));
    QMenu* joinIn = menu->addMenu(text("00417"));
    QObject::connect(joinIn->addAction(icon(ImageMgr::LOBBY_IMAGE16), text("00418")), &QAction::triggered,
                     menu, open(1, 0));
    QMenu* newWindow = joinIn->addMenu(icon(ImageMgr::NEW_WINDOW_IMAGE16), text("00419"));
    QObject::connect(newWindow->addAction(icon(ImageMgr::SINGLE_IMAGE16), text("00420")), &QAction::triggered,
                     menu, open(0, 0));
    QObject::connect(newWindow->addAction(icon(ImageMgr::GRID_IMAGE16), text("00421")), &QAction::triggered,
                     menu, open(0, 1));

    QObject::connect(menu->addAction(icon(ImageMgr::WAITING_ICON), text("00428")), &QAction::triggered, menu,
                     [this, client, panel] { joinWaitingList(client, panel); });
    QObject::connect(menu->addAction(text("00423")), &QAction::triggered, menu,
                     [this, client, panel] { leaveWaitingList(client, panel); });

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
    if (!key || items.size() != ITEM_COUNT) {
        disableAll();
        return;
    }
    try {
        if (auto lobby = panel->getLobbyQueries()) {
            const std::string& text = key->getKey();
            const int64_t id = std::stoll(text.substr(0, text.find('|')));
            key->setWaiting(lobby->isWaiting(id));
            key->setPlaying(lobby->isGamePlaying(id));
        }
    } catch (const std::exception&) {
    }
    for (QAction* item : items) item->setEnabled(true);
    QAction* sticky = items[ITEM_STICKY];
    if (key->isSticky()) {
        sticky->setText(text("00414"));
        sticky->setIcon(QIcon());
        sticky->setData(markerData(getUnStickyMarker()));
    } else {
        sticky->setText(text("00415"));
        sticky->setIcon(icon(ImageMgr::STICKY_ICON));
        sticky->setData(markerData(getStickyMarker()));
    }
    items[ITEM_JOIN_WAITING_LIST]->setEnabled(key->isFullTable() && !key->isWaiting());
    items[ITEM_LEAVE_WAITING_LIST]->setEnabled(key->isWaiting());
}

void RingGameTableControl::joinWaitingList(GameClient* client, TablePanel* panel) {
    if (!client) return;
    withLobby(client, panel, [](LobbyTableActions& a) { a.joinWaitingList(); });
}

void RingGameTableControl::leaveWaitingList(GameClient* client, TablePanel* panel) {
    if (!client) return;
    withLobby(client, panel, [](LobbyTableActions& a) { a.leaveWaitingList(); });
}

void RingGameTableControl::makeRowSticky(GameClient* client, TablePanel* panel, QAction* menuItem) {
    if (menuItem && menuItem->data() == markerData(getStickyMarker())) {
        stickTable(client, panel);
    } else {
        unStickTable(client, panel);
    }
}

void RingGameTableControl::stickTable(GameClient* client, TablePanel* panel) {
    withLobby(client, panel, [](LobbyTableActions& a) { a.stickRow(); });
}

void RingGameTableControl::unStickTable(GameClient* client, TablePanel* panel) {
    withLobby(client, panel, [](LobbyTableActions& a) { a.unStickRow(); });
}

}  // namespace gaming::client
