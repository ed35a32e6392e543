#pragma once

#include <memory>

#include "gaming/client/table/FlashTablePanel.h"

namespace gaming::client {

class MyGamesTableControl;

// The lobby's grid of the player's own games, with its pop-up menu.
class MyGamesTablePanel : public FlashTablePanel {
public:
    MyGamesTablePanel(std::shared_ptr<FlashPanel> flashPanel, GameClient* client, QWidget* container,
                      std::shared_ptr<TableData> tableData, QWidget* shell);

    std::shared_ptr<MyGamesTableControl> getControl() const { return control; }

private:
    std::shared_ptr<MyGamesTableControl> control;  // the menu's handlers live here
};

}  // namespace gaming::client
