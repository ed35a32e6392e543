/*
 * Builds the popup menu of the contacts grid and keeps it in step with the options. Four fixed
 * actions and a separator come first, so the tag entries start at position 5, and prepareMenu
 * relies on that order. It runs once while the menu is built and again before each showing. A
 * chosen action reaches the lobby panel through withLobbyPanel.
 */
#include "gaming/client/lobby/contact/TaggedPlayerTableControl.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

#include "gaming/client/GameClient.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyUi.h"
#include "gaming/client/lobby/contact/TagOptionsData.h"
#include "gaming/client/lobby/contact/TaggedPlayerTablePanel.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/table/TablePanel.h"
#include "gaming/client/window/MenuText.h"

namespace gaming::client {

using LobbyUi::text;
using LobbyUi::withLobbyPanel;

namespace {

QIcon smallTagIcon(const TagOptionsData& tag) {
    ImageMgr* images = ImageMgr::getInstance();
    auto pixmap = images ? images->getTagIcon(tag.getTagIndex()) : nullptr;
    // A tag without a usable image still gets its menu entry, with an empty icon.
    return pixmap && !pixmap->isNull() ? QIcon(*pixmap) : QIcon();
}

}  // namespace

QMenu* TaggedPlayerTableControl::getPopupMenu(GameClient* client, TablePanel* panel, QWidget*) {
    auto* menu = new QMenu(panel ? panel->getTable() : nullptr);
    QObject::connect(menu->addAction(text("00429")), &QAction::triggered, menu, [client, panel] {
        withLobbyPanel(client, panel, [](LobbyFlashPanel& lobby) { lobby.refreshTaggedPlayers(false); });
    });
    QObject::connect(menu->addAction(text("00430")), &QAction::triggered, menu, [client, panel] {
        withLobbyPanel(client, panel, [](LobbyFlashPanel& lobby) { lobby.deleteTag(); });
    });
    QObject::connect(menu->addAction(text("00431")), &QAction::triggered, menu, [client, panel] {
        withLobbyPanel(client, panel, [](LobbyFlashPanel& lobby) { lobby.listTaggedPlayerTables(); });
    });
    QAction* offline = menu->addAction(text("00432"));
    offline->setCheckable(true);
    auto* contacts = dynamic_cast<TaggedPlayerTablePanel*>(panel);
    // Ticked before toggled is connected, so the starting state is not reported to the lobby as a
    // choice.
    offline->setChecked(contacts && contacts->isShowOfflineContacts());
    QObject::connect(offline, &QAction::toggled, menu, [client, panel](bool show) {
        withLobbyPanel(client, panel, [show](LobbyFlashPanel& lobby) { lobby.showOfflineContacts(show); });
    });
    menu->addSeparator();
    // The lambda uses this control, so the control must live as long as the menu.
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [this, menu, client, panel] { prepareMenu(menu, client, panel); });
    prepareMenu(menu, client, panel);
    return menu;
}

void TaggedPlayerTableControl::prepareMenu(QMenu* menu, GameClient* client, TablePanel* panel) {
    QList<QAction*> items = menu->actions();
    if (items.size() > ITEM_SHOW_OFFLINE) {
        auto* contacts = dynamic_cast<TaggedPlayerTablePanel*>(panel);
        // With the signals blocked, bringing the tick up to date does not call showOfflineContacts
        // on the lobby.
        QSignalBlocker quiet(items[ITEM_SHOW_OFFLINE]);
        items[ITEM_SHOW_OFFLINE]->setChecked(contacts && contacts->isShowOfflineContacts());
    }
    // The tag entries are made again from the options, so renamed tags show at once.
    for (int i = FIRST_TAG_ITEM; i < items.size(); ++i) {
        // The loop walks a list copied before the first removal, so the positions stay valid while
        // the menu shrinks.
        menu->removeAction(items[i]);
        items[i]->deleteLater();
    }
    auto options = client ? client->getLobbyOptions() : nullptr;
    auto tags = options ? options->getTagOptions() : nullptr;
    if (!tags) return;
    for (const auto& tag : *tags) {
        if (!tag) continue;
        QString name = QString::fromStdString(tag->getTagText().value_or("")).replace('_', ' ');
        QAction* item = menu->addAction(smallTagIcon(*tag), MenuText::label(name));
        item->setData(tag->getTagId());
        // The entry captures its own copy of the tag, so it assigns what the menu showed even if
        // the shared option object is updated meanwhile.
        TagOptionsData kind = *tag;
        QObject::connect(item, &QAction::triggered, menu, [client, panel, kind] {
            withLobbyPanel(client, panel, [&kind](LobbyFlashPanel& lobby) { lobby.updateTag(kind); });
        });
    }
}

}  // namespace gaming::client
