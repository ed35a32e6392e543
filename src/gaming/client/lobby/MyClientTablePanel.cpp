/*
 * Forwards the lobby's calls to two lists, one of the player's games and one of his contacts, and
 * remembers which of them is selected. show() and getCurrentlySelectedItem() act on the selected
 * list, while the calls about games or tags go straight to their own list whichever is selected.
 * The selection is read and written under tabLock. The two list pointers are set in the
 * constructor and not replaced here, so they are read without the lock.
 */
#include "gaming/client/lobby/MyClientTablePanel.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/contact/TaggedPlayerKeyData.h"
#include "gaming/client/lobby/contact/TaggedPlayerTablePanel.h"
#include "gaming/client/lobby/mygames/MyGamesTablePanel.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/table/FlashTablePanel.h"
#include "gaming/client/table/TableDefinitions.h"

namespace gaming::client {

namespace {

constexpr int BASE_WIDTH = 800;
constexpr int BASE_HEIGHT = 600;

// The player's option for offline contacts; shown when he has no options yet.
bool offlineContactsShown(GameClient* client) {
    if (!client) return true;
    auto options = client->getOptionsData();
    return options ? options->showOfflineContacts() : true;
}

}  // namespace

MyClientTablePanel::MyClientTablePanel(std::shared_ptr<FlashPanel> flashPanel, GameClient* client,
                                       QWidget* shell, QWidget* container, int width, int height) {
    taggedPlayers = std::make_shared<TaggedPlayerTablePanel>(
        flashPanel, client, container,
        TableDefinitions::getTableData(TableConstants::LOBBY_TAGGED_PLAYERS_ID), offlineContactsShown(client),
        shell);
    // Both lists get the same base and target sizes: a lobby of 1200 x 900 reaches each of them as
    // 800, 600, 1200, 900.
    taggedPlayers->resize(BASE_WIDTH, BASE_HEIGHT, width, height);
    taggedPlayers->show(false);

    myGamesList = std::make_shared<MyGamesTablePanel>(
        flashPanel, client, container, TableDefinitions::getTableData(TableConstants::LOBBY_MY_GAMES_ID),
        shell);
    myGamesList->resize(BASE_WIDTH, BASE_HEIGHT, width, height);
    myGamesList->show(false);

    // This selects the games list but leaves it hidden; it appears with show(true) or
    // showMyGamesList().
    selectTab(myGamesList);
}

std::shared_ptr<FlashTablePanel> MyClientTablePanel::getCurrentlySelectedTab() const {
    std::lock_guard guard(tabLock);
    return currentlySelectedTab;
}

void MyClientTablePanel::selectTab(std::shared_ptr<FlashTablePanel> tab) {
    std::lock_guard guard(tabLock);
    currentlySelectedTab = std::move(tab);
}

void MyClientTablePanel::dispose() {
    if (myGamesList) myGamesList->dispose();
    if (taggedPlayers) taggedPlayers->dispose();
}

std::shared_ptr<TableKeyData> MyClientTablePanel::getCurrentlySelectedGame() const {
    return myGamesList ? myGamesList->getCurrentlySelectedItem() : nullptr;
}

std::shared_ptr<TableKeyData> MyClientTablePanel::getCurrentlySelectedItem() const {
    // Works on a copy of the pointer taken under the lock, so the list stays alive and tabLock is
    // free again while the list is asked.
    auto tab = getCurrentlySelectedTab();
    return tab ? tab->getCurrentlySelectedItem() : nullptr;
}

std::shared_ptr<TaggedPlayerKeyData> MyClientTablePanel::getCurrentlySelectedTag() const {
    if (!taggedPlayers) return nullptr;
    // The cast gives null both for no selection and for a key of another type.
    return std::dynamic_pointer_cast<TaggedPlayerKeyData>(taggedPlayers->getCurrentlySelectedItem());
}

std::shared_ptr<TableKeyData> MyClientTablePanel::getGameAt(int index) const {
    return myGamesList ? myGamesList->getItemAt(index) : nullptr;
}

void MyClientTablePanel::refreshTaggedPlayers() {
    if (taggedPlayers) taggedPlayers->refresh();
}

void MyClientTablePanel::resize(int baseWidth, int baseHeight, int width, int height) {
    // The hidden list is resized too, so that it already fits when its tab is chosen.
    if (myGamesList) myGamesList->resize(baseWidth, baseHeight, width, height);
    if (taggedPlayers) taggedPlayers->resize(baseWidth, baseHeight, width, height);
}

void MyClientTablePanel::show(bool visible) {
    // Touches the selected list alone; the other one was hidden when the tab was chosen.
    if (auto tab = getCurrentlySelectedTab()) tab->show(visible);
}

void MyClientTablePanel::showMyGamesList() {
    // The selection moves before the visibility changes, so a thread asking meanwhile already gets
    // the new list.
    selectTab(myGamesList);
    if (myGamesList) myGamesList->show(true);
    if (taggedPlayers) taggedPlayers->show(false);
}

void MyClientTablePanel::showTaggedPlayers() {
    selectTab(taggedPlayers);
    if (taggedPlayers) taggedPlayers->show(true);
    if (myGamesList) myGamesList->show(false);
}

void MyClientTablePanel::showOfflineContacts(bool show) {
    if (taggedPlayers) taggedPlayers->showOfflineContacts(show);
}

}  // namespace gaming::client
