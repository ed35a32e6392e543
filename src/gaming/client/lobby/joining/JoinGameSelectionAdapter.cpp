#include "gaming/client/lobby/joining/JoinGameSelectionAdapter.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lobby/LobbyTableActions.h"

namespace gaming::client {

void JoinGameSelectionAdapter::widgetSelected() {
    joinTable(client, windowMode, layoutMode);
}

void JoinGameSelectionAdapter::joinTable(GameClient* hub, int window, int layout) {
    try {
        if (auto actions = LobbyTableActions::of(hub, grid)) actions->handleOpenTable(window, layout);
    } catch (const std::exception& e) {
        // A menu entry reports nothing of its own: the lobby's opening shows its boxes.
        LogMgr::writeToLog(e);
    }
}

}  // namespace gaming::client
