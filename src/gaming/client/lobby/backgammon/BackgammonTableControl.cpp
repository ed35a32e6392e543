#include "gaming/client/lobby/backgammon/BackgammonTableControl.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <exception>

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTableActions.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/backgammon/BackgammonGameKeyData.h"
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

// Runs a lobby action; what fails is logged, a menu choice never breaks the grid.
template <typename F>
void withLobby(GameClient* client, TablePanel* panel, F action) {
    try {
        if (auto actions = LobbyTableActions::of(client, panel)) action(*actions);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

}  // namespace

QMenu* BackgammonTableControl::getPopupMenu(GameClient* client, TablePanel* panel, QWidget*) {
    QWidget* owner = panel ? panel->getTable() : nullptr;
    auto* menu = new QMenu(owner);

    QAction* sticky = menu->addAction(icon(ImageMgr::STICKY_ICON), text("00415"));
    sticky->setData(markerData(getStickyMarker()));
    QObject::connect(sticky, &QAction::triggered, menu,
                     [this, client, panel, sticky] { makeRowSticky(client, panel, sticky); });
    menu->addSeparator();

    auto join = [client, panel](int windowMode, int layoutMode) {
        return [client, panel, windowMode, layoutMode] {
            withLobby(client, panel,
                      [&](LobbyTableActions& a) { a.handleOpenTable(windowMode, layoutMode); });
        };
    };
    QObject::connect(menu->addAction(text("00416")), &QAction::triggered, menu, join(-1, -1));
    QMenu* joinIn = menu->addMenu(text("00417"));
    QObject::connect(joinIn->addAction(icon(ImageMgr::LOBBY_IMAGE16), text("00418")), &QAction::triggered,
                     menu, join(1, 0));
    QMenu* newWindow = joinIn->addMenu(icon(ImageMgr::NEW_WINDOW_IMAGE16), text("00419"));
    QObject::connect(newWindow->addAction(icon(ImageMgr::SINGLE_IMAGE16), text("00420")), &QAction::triggered,
                     menu, join(0, 0));
    QObject::connect(newWindow->addAction(icon(ImageMgr::GRID_IMAGE16), text("00421")), &QAction::triggered,
                     menu, join(0, 1));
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
        for (QAction* item : items) item->setEnabled(!item->isSeparator() && item->text() == create);
        return;
    }
    if (items.size() == ITEM_COUNT)
        for (QAction* item : items) item->setEnabled(true);
    QAction* sticky = items.value(ITEM_STICKY);
    if (!sticky) return;
    if (key->isSticky()) {
        sticky->setText(text("00414"));
        sticky->setIcon(QIcon());
        sticky->setData(markerData(getUnStickyMarker()));
    } else {
        sticky->setText(text("00415"));
        sticky->setIcon(icon(ImageMgr::STICKY_ICON));
        sticky->setData(markerData(getStickyMarker()));
    }
}

void BackgammonTableControl::makeRowSticky(GameClient* client, TablePanel* panel, QAction* menuItem) {
    if (menuItem && menuItem->data() == markerData(getStickyMarker())) {
        stickTable(client, panel);
    } else {
        unStickTable(client, panel);
    }
}

void BackgammonTableControl::stickTable(GameClient* client, TablePanel* panel) {
    withLobby(client, panel, [](LobbyTableActions& a) { a.stickRow(); });
}

void BackgammonTableControl::unStickTable(GameClient* client, TablePanel* panel) {
    withLobby(client, panel, [](LobbyTableActions& a) { a.unStickRow(); });
}

void BackgammonTableControl::createGame(GameClient* client, TablePanel* panel) {
    if (!client) return;
    auto lobby = std::dynamic_pointer_cast<LobbyFlashPanel>(LobbyTableActions::of(client, panel));
    if (!lobby && client->getLobby()) lobby = client->getLobby()->getLobbyFlashPanel();
    if (lobby) lobby->createNewBackgammon();
}

}  // namespace gaming::client
