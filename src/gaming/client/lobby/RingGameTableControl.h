#pragma once

#include "gaming/client/lobby/LobbyTableControl.h"

class QAction;

namespace gaming::client {

// The pop-up menu of the ring-game grids: pin or unpin the row, open the
// table (default, in the lobby, in a window of its own or in a grid window),
// join or leave its waiting list. The items are prepared from the selected
// row each time the menu is shown.
class RingGameTableControl : public LobbyTableControl {
public:
    // What fails in a menu choice is dropped without a word.
    RingGameTableControl() : LobbyTableControl(LobbyUi::OnFailure::Ignore) {}

    // Positions of the menu's top-level items.
    static constexpr int ITEM_STICKY = 0;
    static constexpr int ITEM_JOIN_WAITING_LIST = 4;
    static constexpr int ITEM_LEAVE_WAITING_LIST = 5;
    static constexpr int ITEM_COUNT = 6;

    QMenu* getPopupMenu(GameClient* client, TablePanel* panel, QWidget* shell) override;

    // Without a client nothing happens; errors are ignored.
    virtual void joinWaitingList(GameClient* client, TablePanel* panel);
    virtual void leaveWaitingList(GameClient* client, TablePanel* panel);

    // Readies the items for the grid's selection (the menu's about-to-show step).
    void prepareMenu(QMenu* menu, TablePanel* panel);
};

}  // namespace gaming::client
