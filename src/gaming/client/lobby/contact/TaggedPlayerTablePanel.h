#pragma once

#include <atomic>

#include "gaming/client/table/FlashTablePanel.h"

namespace gaming::client {

// The player's contacts below the lobby's game list. Offline contacts are
// listed only while the player's option says so.
class TaggedPlayerTablePanel : public FlashTablePanel {
public:
    TaggedPlayerTablePanel(std::shared_ptr<FlashPanel> flashPanel, GameClient* client, QWidget* container,
                           std::shared_ptr<TableData> tableData, bool showOfflineContacts, QWidget* shell);

    // Drops the offline contacts unless they are shown, then filters and
    // sorts as every grid does. Any thread.
    void repopulate(RowsPtr rows) override;
    // Changes which contacts are listed and redraws.
    virtual void showOfflineContacts(bool show);
    bool isShowOfflineContacts() const { return showOffline.load(); }

private:
    std::atomic<bool> showOffline;
    std::shared_ptr<TableControl> control;  // the menu's, kept as long as the menu
};

}  // namespace gaming::client
