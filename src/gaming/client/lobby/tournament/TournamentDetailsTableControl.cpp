#include "gaming/client/lobby/tournament/TournamentDetailsTableControl.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/tournament/TournamentDetailsWindow.h"
#include "gaming/client/table/TablePanel.h"

namespace gaming::client {

namespace {

QString text(const char* key) {
    return QString::fromStdString(LanguageMgr::text(key));
}

QIcon icon(const ImageMgr::Image& image) {
    return image && !image->isNull() ? QIcon(*image) : QIcon();
}

}  // namespace

QMenu* TournamentDetailsTableControl::getPopupMenu(GameClient*, TablePanel* panel, QWidget*) {
    auto* menu = new QMenu(panel ? panel->getTable() : nullptr);
    auto open = [this, panel](int windowMode, int layoutMode) {
        return [this, panel, windowMode, layoutMode] { joinSelected(panel, windowMode, layoutMode); };
    };
    QObject::connect(menu->addAction(text("00416")), &QAction::triggered, menu, open(-1, -1));
    QMenu* openIn = menu->addMenu(text("00417"));
    QObject::connect(openIn->addAction(icon(ImageMgr::LOBBY_IMAGE16), text("00418")), &QAction::triggered,
                     menu, open(1, 0));
    QMenu* newWindow = openIn->addMenu(icon(ImageMgr::NEW_WINDOW_IMAGE16), text("00419"));
    QObject::connect(newWindow->addAction(icon(ImageMgr::SINGLE_IMAGE16), text("00420")), &QAction::triggered,
                     menu, open(0, 0));
    QObject::connect(newWindow->addAction(icon(ImageMgr::GRID_IMAGE16), text("00421")), &QAction::triggered,
                     menu, open(0, 1));
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        // Only a tournament in play has tables to watch.
        const QList<QAction*> items = menu->actions();
        enableMenuItems(items.mid(0, 2), tournamentDetails && tournamentDetails->isTournamentPlaying());
    });
    return menu;
}

void TournamentDetailsTableControl::enableMenuItems(const QList<QAction*>& items, bool enabled) {
    for (QAction* item : items)
        if (item) item->setEnabled(enabled);
}

void TournamentDetailsTableControl::handleJoinTournamentTable(int32_t tableId,
                                                              const std::shared_ptr<TableKeyData>& row,
                                                              int windowMode, int layoutMode) {
    if (tournamentDetails) tournamentDetails->handleJoinTournamentTable(tableId, row, windowMode, layoutMode);
}

void TournamentDetailsTableControl::joinSelected(TablePanel* panel, int windowMode, int layoutMode) {
    if (!panel) return;
    if (auto row = panel->getCurrentlySelectedItem())
        handleJoinTournamentTable(panel->getTableId(), row, windowMode, layoutMode);
}

}  // namespace gaming::client
