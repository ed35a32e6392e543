#pragma once

#include <memory>

namespace gaming::client {

class GameClient;
class TablePanel;

// What the lobby's grids and their pop-up menus ask the lobby panel to do
// with the row selected in its current grid. The lobby panel answers them.
class LobbyTableActions {
public:
    virtual ~LobbyTableActions() = default;

    // Lists the players of the selected game below the grid.
    virtual void refreshGamePlayerList() = 0;
    // Opens the selected table in the given window and layout modes.
    virtual void handleOpenTable(int windowMode, int layoutMode) = 0;
    virtual void joinWaitingList() = 0;
    virtual void leaveWaitingList() = 0;
    // Pins (unpins) the selected row above the others and redraws the grid.
    virtual void stickRow() = 0;
    virtual void unStickRow() = 0;

    // The lobby panel that answers for a grid: the one handed to the grid
    // (setLobbyActions), else the movie panel the grid lies over, else the
    // client's lobby panel; null when none answers.
    static std::shared_ptr<LobbyTableActions> of(GameClient* client, TablePanel* panel);
};

}  // namespace gaming::client
