#pragma once

#include "gaming/client/lobby/LobbyTableControl.h"

class QAction;

namespace gaming::client {

// The pop-up menu of the lobby's backgammon grid: pin or unpin the row, join
// the game (default, in the lobby, in a window of its own or in a grid
// window), create a new backgammon game. Without a selected row only the
// create item is usable.
class BackgammonTableControl : public LobbyTableControl {
public:
    // Positions of the menu's top-level items (the separator included).
    static constexpr int ITEM_STICKY = 0;
    static constexpr int ITEM_CREATE = 4;
    static constexpr int ITEM_COUNT = 5;

    QMenu* getPopupMenu(GameClient* client, TablePanel* panel, QWidget* shell) override;

    // Opens the lobby's create-backgammon dialog; nothing without a client.
    virtual void createGame(GameClient* client, TablePanel* panel);

    // Readies the items for the grid's selection (the menu's about-to-show step).
    void prepareMenu(QMenu* menu, TablePanel* panel);
};

}  // namespace gaming::client
