/*
 * Runs a grid lying over a movie panel that it references only weakly, so each use locks the panel
 * first and copes with it being gone. Visibility changes travel from show() through a posted task
 * to showNow(), which also sets the stacking order; double clicks go straight to the panel.
 */
#include "gaming/client/table/FlashTablePanel.h"

#include <exception>

#include "gaming/client/GameClient.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/table/TableItemListener.h"

namespace gaming::client {

FlashTablePanel::FlashTablePanel(std::shared_ptr<FlashPanel> panel, GameClient* client, QWidget* container,
                                 std::shared_ptr<TableData> tableData, QWidget* shell)
    : TablePanel(client, container, std::move(tableData), shell), flashPanel(std::move(panel)) {}

void FlashTablePanel::show(bool visible) {
    postToUI("FlashTablePanel show",
             [visible](TablePanel& self) { static_cast<FlashTablePanel&>(self).showNow(visible); });
}

void FlashTablePanel::showNow(bool visible) {
    try {
        if (!table) return;
        tableVisible = visible;
        table->setVisible(visible);
        if (visible) {
            // Above the lobby's movie only while the movie it belongs to is the
            // one the lobby shows.
            auto panel = flashPanel.lock();
            auto lobby = client ? client->getLobby() : nullptr;
            if (panel && lobby && lobby->getCurrentlyDisplayedPanel() == panel) table->raise();
        } else {
            table->lower();
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Error occurred showing table", e);
    }
}

std::shared_ptr<LobbyPanelQueries> FlashTablePanel::ownerQueries() const {
    // Null both when the panel is gone and when it does not implement the queries.
    return std::dynamic_pointer_cast<LobbyPanelQueries>(flashPanel.lock());
}

void FlashTablePanel::tableDoubleClicked(const KeyPtr& key) {
    // The local shared pointer keeps the panel alive while the raw listener pointer below is in
    // use; an expired panel casts to null and the click is dropped.
    auto panel = flashPanel.lock();
    if (auto* listener = dynamic_cast<TableItemListener*>(panel.get())) {
        listener->tableItemDoubleClicked(getTableId(), key);
    }
}

}  // namespace gaming::client
