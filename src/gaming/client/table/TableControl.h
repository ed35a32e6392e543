#pragma once

#include <memory>

class QMenu;
class QWidget;

namespace gaming::client {

class GameClient;
class TablePanel;

// Supplies the pop-up menu of a grid. A menu item that pins or unpins a row
// carries one of the two markers, so that one handler serves both.
class TableControl {
public:
    // Identity markers: only their addresses matter.
    struct Marker {
        char unused = 0;
    };

    TableControl() : sticky(std::make_shared<Marker>()), unSticky(std::make_shared<Marker>()) {}
    virtual ~TableControl() = default;
    TableControl(const TableControl&) = delete;
    TableControl& operator=(const TableControl&) = delete;

    // The menu of the panel's grid, owned by the grid's widget, or null for
    // none (UI thread). The base has none.
    virtual QMenu* getPopupMenu(GameClient* client, TablePanel* panel, QWidget* shell);

    const Marker* getStickyMarker() const { return sticky.get(); }
    const Marker* getUnStickyMarker() const { return unSticky.get(); }

protected:
    const std::shared_ptr<Marker> sticky;
    const std::shared_ptr<Marker> unSticky;
};

}  // namespace gaming::client
