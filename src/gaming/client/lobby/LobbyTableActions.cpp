/*
 * Finds the lobby actions that serve a grid by trying three sources in turn, from the nearest to
 * the most general.
 */
#include "gaming/client/lobby/LobbyTableActions.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/table/FlashTablePanel.h"

namespace gaming::client {

std::shared_ptr<LobbyTableActions> LobbyTableActions::of(GameClient* client, TablePanel* panel) {
    if (panel) {
        if (auto actions = panel->getLobbyActions()) return actions;
        // Only a grid lying over a movie panel has this second source; if that panel doesn't
        // implement the actions, the search falls through to the client's lobby.
        if (auto* grid = dynamic_cast<FlashTablePanel*>(panel)) {
            if (auto actions = std::dynamic_pointer_cast<LobbyTableActions>(grid->getFlashPanel()))
                return actions;
        }
    }
    if (!client) return nullptr;
    auto lobby = client->getLobby();
    if (!lobby) return nullptr;
    return std::dynamic_pointer_cast<LobbyTableActions>(lobby->getLobbyFlashPanel());
}

}  // namespace gaming::client
