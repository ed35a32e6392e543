#pragma once

#include "gaming/client/lobby/LobbyTableControl.h"

class QAction;

namespace gaming::client {

// The row menu of the lobby's tournament grids: pin or unpin the row,
// register or deregister, open the tournament's details. The entries follow
// the selected row each time the menu is shown.
class TournamentTableControl : public LobbyTableControl {
public:
    static constexpr int ITEM_STICKY = 0;
    static constexpr int ITEM_REGISTER = 2;
    static constexpr int ITEM_DETAILS = 3;

    TournamentTableControl()
        : registerMarker(std::make_shared<Marker>()), deRegisterMarker(std::make_shared<Marker>()) {}

    QMenu* getPopupMenu(GameClient* client, TablePanel* panel, QWidget* shell) override;
    // Readies the entries for the grid's selection (the about-to-show step).
    void prepareMenu(QMenu* menu, TablePanel* panel);

    void doTournament(GameClient* client, TablePanel* panel, QAction* menuItem);
    // Only the lobby's movie panel pins tournament rows.
    void stickTable(GameClient* client, TablePanel* panel) override;
    void unStickTable(GameClient* client, TablePanel* panel) override;
    void registerTournament(GameClient* client, TablePanel* panel);
    void deRegister(GameClient* client, TablePanel* panel);
    void details(GameClient* client, TablePanel* panel);

    const Marker* getRegisterMarker() const { return registerMarker.get(); }
    const Marker* getDeRegisterMarker() const { return deRegisterMarker.get(); }

private:
    const std::shared_ptr<Marker> registerMarker;
    const std::shared_ptr<Marker> deRegisterMarker;
};

}  // namespace gaming::client
