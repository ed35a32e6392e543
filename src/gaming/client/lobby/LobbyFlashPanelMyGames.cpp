// The lobby panel's forwards to the player's own games.
#include <set>
#include <string_view>
#include <vector>

#include "gaming/client/GameClient.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/GamePlayerKeyData.h"
#include "gaming/client/lobby/GamePlayerTablePanel.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/RingGameKeyData.h"
#include "gaming/client/lobby/backgammon/BackgammonGameKeyData.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/utils/NumberUtils.h"

namespace gaming::client {

// Passes the lobby's questions and changes about the player's own games to MyGamesMgr, and carries
// the results back onto the lobby's grids. The forwarding methods take panelLock before they fetch
// the manager; if there is none, questions answer false and changes are not passed on.
// refreshMyGames also calls markPlayersTables, which copies what it needs under the lock and then
// marks the rows in a posted UI task. leaveGame also takes the player off the displayed player
// list.
bool LobbyFlashPanel::isWaiting(int64_t instanceId) {
    std::lock_guard guard(panelLock);
    auto games = MyGamesMgr::getInstance();
    return games && games->isWaiting(instanceId);
}

bool LobbyFlashPanel::isGamePlaying(int64_t instanceId) {
    std::lock_guard guard(panelLock);
    auto games = MyGamesMgr::getInstance();
    // An ordinary game has no tournament number, so -1 fills its place and false marks it as no
    // tournament. isTournamentPlaying asks the same manager method with a real number and true.
    return games && games->isGamePlaying(instanceId, -1, false);
}

bool LobbyFlashPanel::isTournamentPlaying(int64_t instanceId, int64_t number) {
    std::lock_guard guard(panelLock);
    auto games = MyGamesMgr::getInstance();
    return games && games->isGamePlaying(instanceId, number, true);
}

bool LobbyFlashPanel::isTournamentRegistered(int64_t instanceId, int64_t number) {
    std::lock_guard guard(panelLock);
    auto games = MyGamesMgr::getInstance();
    return games && games->isGameRegistered(instanceId, number, true);
}

bool LobbyFlashPanel::isRegisteringTournament(int64_t instanceId, int64_t number) {
    std::lock_guard guard(panelLock);
    auto games = MyGamesMgr::getInstance();
    return games && games->isRegisteringTournament(instanceId, number);
}

bool LobbyFlashPanel::isDeregisteringTournament(int64_t instanceId, int64_t number) {
    std::lock_guard guard(panelLock);
    auto games = MyGamesMgr::getInstance();
    return games && games->isDeregisteringTournament(instanceId, number);
}

void LobbyFlashPanel::joinWaitingList(int64_t instanceId, int32_t serverId, const GameType* gameType,
                                      const std::optional<std::string>& name, const std::string& limit,
                                      const Decimal& minStake, bool realMoney) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance())
        games->joinWaitingList(instanceId, serverId, gameType, name, limit, minStake, realMoney);
}

void LobbyFlashPanel::leaveWaitingList(int64_t instanceId) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->leaveWaitingList(instanceId);
}

void LobbyFlashPanel::registeringTournament(int64_t instanceId, int64_t number, int32_t serverId,
                                            const std::optional<std::string>& name) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance())
        games->registeringTournament(instanceId, number, serverId, name);
}

void LobbyFlashPanel::registerTournament(int64_t instanceId, int64_t number, int32_t serverId,
                                         const std::optional<std::string>& name) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->registerTournament(instanceId, number, serverId, name);
}

void LobbyFlashPanel::deRegisteringTournament(int64_t instanceId, int64_t number, int32_t serverId,
                                              const std::optional<std::string>& name) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance())
        games->deRegisteringTournament(instanceId, number, serverId, name);
}

void LobbyFlashPanel::playTournament(int64_t instanceId, int64_t number, int32_t serverId,
                                     const std::optional<std::string>& name) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->playTournament(instanceId, number, serverId, name);
}

void LobbyFlashPanel::endTournament(int64_t instanceId, int64_t number) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->endTournament(instanceId, number);
}

void LobbyFlashPanel::playGame(int64_t instanceId, const std::optional<std::string>& name, int32_t serverId,
                               const GameType* type, const GameStatusType* status) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->playGame(instanceId, name, serverId, type, status);
}

// The player list is trimmed even when there is no manager. dropPlayerFromPlayerList runs with
// panelLock held, so anything added to it must not count on the lock being free.
void LobbyFlashPanel::leaveGame(int64_t instanceId) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->leaveGame(instanceId);
    dropPlayerFromPlayerList(instanceId);
}

void LobbyFlashPanel::refreshMyGames() {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->refresh();
    // The order matters: the manager is refreshed first, so that the marking reads the new state.
    // The marking is posted, and its task takes panelLock for itself.
    markPlayersTables();
}

// Brings the playing and waiting marks of the ring and backgammon rows into line with the player's
// games. Marks are also taken away: a row whose game is in neither set ends with both false.
void LobbyFlashPanel::markPlayersTables() {
    postUI("Lobby markPlayersTables", [](LobbyFlashPanel& self) {
        // One look at the player's games for every row of every grid.
        std::set<int64_t> playing;
        std::set<int64_t> waiting;
        std::vector<std::shared_ptr<LobbyTablePanel>> all;
        {
            // The lock covers only the copying. The grids are held by shared pointers in the local
            // list, so they stay alive while their rows are marked without panelLock.
            std::lock_guard guard(self.panelLock);
            auto games = MyGamesMgr::getInstance();
            // With no manager the marks stay as they are; going on with empty sets would clear
            // them all.
            if (!games) return;
            for (const MyGamesMgr::Row& row : games->getAllGames()) {
                if (!row.key || row.key->isTournament()) continue;
                // The player's games other than tournaments all go into playing, and a waiting one
                // goes into both sets, so a ring row he is waiting for carries both marks.
                playing.insert(row.key->getInstanceId());
                if (row.key->waiting()) waiting.insert(row.key->getInstanceId());
            }
            for (const auto& [id, grid] : self.grids)
                if (grid) all.push_back(grid);
        }
        for (const auto& grid : all) {
            const auto rows = grid->getTableRowData();
            if (!rows) continue;
            bool changed = false;
            // The keys' marks are read and written on the UI thread only, as the row menus do.
            for (const TableRow& row : *rows) {
                // Only ring and backgammon keys take these marks. For other rows both casts give
                // null and the row is passed over.
                auto* ring = dynamic_cast<RingGameKeyData*>(row.key.get());
                auto* backgammon = ring ? nullptr : dynamic_cast<BackgammonGameKeyData*>(row.key.get());
                LobbyTableKeyData* key = ring ? static_cast<LobbyTableKeyData*>(ring) : backgammon;
                if (!key) continue;
                const std::string& text = key->getKey();
                // The instance id is the part before the first bar: in "5012|7|x" the bar is at
                // position 4, which leaves "5012". Without a bar, find returns npos and the whole
                // text is tried. A row whose part is not a number keeps its marks.
                const auto id = NumberUtils::tryParseLong(std::string_view(text).substr(0, text.find('|')));
                if (!id) continue;
                const bool isPlaying = playing.count(*id) > 0;
                // A backgammon row carries no waiting mark: its listing sets none.
                const bool isWaiting = ring && waiting.count(*id) > 0;
                // Rows that already agree do not set changed, so a grid where nothing moved is not
                // redrawn.
                if (key->isPlaying() == isPlaying && key->isWaiting() == isWaiting) continue;
                key->setPlaying(isPlaying);
                key->setWaiting(isWaiting);
                changed = true;
            }
            // One refresh after the last row serves however many marks changed in this grid.
            if (changed) grid->refresh();
        }
    });
}

// Replaces the displayed list with a copy that lacks the player's playing row, and does so only if
// the list on show belongs to the game he left.
void LobbyFlashPanel::dropPlayerFromPlayerList(int64_t instanceId) {
    // The list is fetched again only every so often, and the site may list him there until its
    // game-list server hears of the leave: the client knows he left, so he goes now. A place he
    // keeps on the table's waiting list is another row, which stays.
    if (!playerList || !hub || playerList->getDisplayedInstanceId() != instanceId) return;
    const std::optional<std::string> nick = hub->getNickName();
    const auto rows = playerList->getTableRowData();
    // Without a nickname no row can be known as his, so the list is left alone.
    if (!nick || !rows) return;
    // The kept rows go into a new list, and the rows on show are not altered while they are being
    // read.
    auto kept = std::make_shared<LobbyTableUtils::Rows>();
    kept->reserve(rows->size());
    for (const TableRow& row : *rows) {
        const auto* key = dynamic_cast<const GamePlayerKeyData*>(row.key.get());
        // Both the name and the playing status must match. If he has a playing row and a waiting
        // row among five, only the first goes and four are kept. Rows with another type of key are
        // kept too.
        if (key && key->getNickName() == nick &&
            key->getStatus() == std::optional<std::string>(GamePlayerTablePanel::STATUS_PLAYING))
            continue;
        kept->push_back(row);
    }
    // Equal sizes mean that he was not listed as playing, and the grid is then not repopulated for
    // nothing.
    if (kept->size() != rows->size()) playerList->repopulate(std::move(kept));
}

}  // namespace gaming::client
