#pragma once

#include <memory>
#include <mutex>

#include "gaming/client/table/TableKeyData.h"

class QWidget;

namespace gaming::client {

class FlashPanel;
class FlashTablePanel;
class GameClient;
class TaggedPlayerKeyData;
class TaggedPlayerTablePanel;

// The player's own two small lists below the lobby's game list: the games he
// is in and his contacts, one shown at a time (the games at start).
class MyClientTablePanel {
public:
    // Builds both lists hidden and placed for a lobby of width x height (UI thread).
    MyClientTablePanel(std::shared_ptr<FlashPanel> flashPanel, GameClient* client, QWidget* shell,
                       QWidget* container, int width, int height);
    virtual ~MyClientTablePanel() = default;
    MyClientTablePanel(const MyClientTablePanel&) = delete;
    MyClientTablePanel& operator=(const MyClientTablePanel&) = delete;

    virtual void dispose();
    // The games list's selected key, or null when it is not a game of the player.
    virtual std::shared_ptr<TableKeyData> getCurrentlySelectedGame() const;
    // The shown list's selected key, or null.
    virtual std::shared_ptr<TableKeyData> getCurrentlySelectedItem() const;
    virtual std::shared_ptr<TaggedPlayerKeyData> getCurrentlySelectedTag() const;
    // The games list's key at `index`, or null.
    virtual std::shared_ptr<TableKeyData> getGameAt(int index) const;
    virtual std::shared_ptr<FlashTablePanel> getMyGamesList() const { return myGamesList; }
    virtual std::shared_ptr<TaggedPlayerTablePanel> getTaggedPlayers() const { return taggedPlayers; }
    virtual void refreshTaggedPlayers();
    virtual void resize(int baseWidth, int baseHeight, int width, int height);
    virtual void show(bool visible);
    virtual void showMyGamesList();
    virtual void showOfflineContacts(bool show);
    virtual void showTaggedPlayers();

    // The list shown; any thread.
    std::shared_ptr<FlashTablePanel> getCurrentlySelectedTab() const;

private:
    void selectTab(std::shared_ptr<FlashTablePanel> tab);

    // The movie's commands choose the tab while workers and the UI thread ask which it is.
    mutable std::mutex tabLock;
    std::shared_ptr<FlashTablePanel> currentlySelectedTab;
    std::shared_ptr<FlashTablePanel> myGamesList;
    std::shared_ptr<TaggedPlayerTablePanel> taggedPlayers;
};

}  // namespace gaming::client
