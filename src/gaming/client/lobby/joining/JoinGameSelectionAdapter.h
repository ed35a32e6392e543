#pragma once

namespace gaming::client {

class GameClient;
class TablePanel;

// What an open-table entry of a grid's pop-up menu does when chosen: the
// lobby opens the selected table in the entry's window mode and layout.
class JoinGameSelectionAdapter {
public:
    // The grid whose menu holds the entry leads to its lobby panel; without
    // one, the client's lobby window does.
    JoinGameSelectionAdapter(GameClient* client, int windowMode, int layoutMode, TablePanel* grid = nullptr)
        : client(client), grid(grid), windowMode(windowMode), layoutMode(layoutMode) {}

    void widgetSelected();
    int getWindowMode() const { return windowMode; }
    int getLayoutMode() const { return layoutMode; }

private:
    void joinTable(GameClient* client, int windowMode, int layoutMode);

    GameClient* client;
    TablePanel* grid;
    int windowMode;
    int layoutMode;
};

}  // namespace gaming::client
