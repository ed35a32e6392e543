#pragma once

#include "gaming/client/table/TableControl.h"

namespace gaming::client {

class TagOptionsData;

// The contacts list's menu: refresh, remove the contact, list his tables,
// show or hide offline contacts, and one entry per tag kind that gives the
// selected contact that tag. The tag entries follow the options each time the
// menu is shown.
class TaggedPlayerTableControl : public TableControl {
public:
    static constexpr int ITEM_SHOW_OFFLINE = 3;
    static constexpr int FIRST_TAG_ITEM = 5;

    QMenu* getPopupMenu(GameClient* client, TablePanel* panel, QWidget* shell) override;
    // Brings the tag entries up to date with the tag kinds (the about-to-show step).
    void prepareMenu(QMenu* menu, GameClient* client, TablePanel* panel);
};

}  // namespace gaming::client
