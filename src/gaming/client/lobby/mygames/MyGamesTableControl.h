#pragma once

#include <memory>

#include "gaming/client/table/TableControl.h"

class QAction;
class QMenu;

namespace gaming::client {

class GameClient;
class MyGamesKeyData;
class TablePanel;

// The pop-up menu of the player's games grid: go to the chosen game, or end the player's part
// in it (leave the tournament he is registered in, leave the waiting list, leave the table).
class MyGamesTableControl : public TableControl {
public:
    static constexpr int ITEM_GO_TO = 0;
    static constexpr int ITEM_REMOVE = 1;

    QMenu* getPopupMenu(GameClient* client, TablePanel* panel, QWidget* shell) override;

    // Readies the two entries for the grid's selection (the menu's about-to-show step).
    void prepareMenu(QMenu* menu, TablePanel* panel);
    virtual void goToGame(GameClient* client, TablePanel* panel);
    // Acts on the row the entry carries. The row itself leaves when the server confirms.
    virtual void removeGame(GameClient* client, TablePanel* panel, QAction* entry);
    // The row the entry carries, or null.
    static std::shared_ptr<const MyGamesKeyData> rowOf(QAction* entry);
};

}  // namespace gaming::client
