/*
 * Keeps the rows of the player's games list and copies them to the grid. A row is found by its key
 * text, and the methods for tables and tournaments look for it first, then update it or add it.
 * Changes reach the grid only through refresh or the removal of a game. One lock covers the rows
 * and the leave requests; methods call each other while holding it, so it has to be recursive. The
 * shared instance has a lock of its own.
 */
#include "gaming/client/lobby/mygames/MyGamesMgr.h"

#include <algorithm>

#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/table/TablePanel.h"
#include "gaming/client/table/TableRow.h"

namespace gaming::client {

void MyGamesMgr::init(const std::shared_ptr<TablePanel>& grid) {
    std::lock_guard g(instanceLock);
    // The first grid wins: later calls change nothing while an instance exists. After setInstance
    // with null, the next init builds a new one.
    if (!instance) instance = std::make_shared<MyGamesMgr>(grid);
}

std::shared_ptr<MyGamesMgr> MyGamesMgr::getInstance() {
    std::lock_guard g(instanceLock);
    return instance;
}

void MyGamesMgr::setInstance(std::shared_ptr<MyGamesMgr> mgr) {
    std::lock_guard g(instanceLock);
    instance = std::move(mgr);
}

// The grid is held weakly, so the manager does not keep the panel alive. hasGrid only records that
// one was given at the start, and stays true after the panel has gone.
MyGamesMgr::MyGamesMgr(std::shared_ptr<TablePanel> grid) : grid(grid), hasGrid(grid != nullptr) {}

// The result points into the vector: it holds only while the caller keeps the lock and until a row
// is added or erased.
MyGamesMgr::Row* MyGamesMgr::rowOf(const std::string& key) {
    for (Row& row : rows)
        if (row.key && row.key->getKey() == key) return &row;
    return nullptr;
}

const MyGamesMgr::Row* MyGamesMgr::rowOf(const std::string& key) const {
    // The search changes nothing, so the cast only saves a second copy of the loop.
    return const_cast<MyGamesMgr*>(this)->rowOf(key);
}

// ---- Changes ----

void MyGamesMgr::addPlayerGame(int64_t instanceId, int64_t gameNumber, int32_t serverId, const GameType* type,
                               const std::string& name, const GameStatusType* status, bool isTournament,
                               bool waiting, bool registered, bool registering, bool tournamentPlaying,
                               bool deRegistering) {
    // The rows are the grid's: without a grid there is nothing to add them to.
    if (!hasGrid) return;
    // No search for an existing row is made here; callers do that first. With two rows of one key,
    // rowOf would reach only the first.
    auto key =
        std::make_shared<MyGamesKeyData>(MyGamesKeyData::gameKey(instanceId, gameNumber, isTournament));
    key->setTournament(isTournament);
    key->setInstanceId(instanceId);
    key->setGameNumber(gameNumber);
    key->setGameServerId(serverId);
    key->setGameType(type);
    key->setWaiting(waiting);
    key->setRegistered(registered);
    key->setRegistering(registering);
    key->setTournamentPlaying(tournamentPlaying);
    key->setDeregistering(deRegistering);
    std::lock_guard g(lock);
    // Without a status a new row starts with an empty text, whereas an update keeps the text it
    // had.
    rows.push_back(Row{std::move(key), name, status ? status->getText() : std::string()});
}

void MyGamesMgr::updatePlayerGame(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                                  const GameStatusType* status, bool isTournament, bool waiting,
                                  bool registered, bool registering, bool tournamentPlaying,
                                  bool deRegistering) {
    std::lock_guard g(lock);
    Row* row = rowOf(MyGamesKeyData::gameKey(instanceId, gameNumber, isTournament));
    // An unknown game is ignored, not added.
    if (!row) return;
    // The key is copied, changed and swapped in, never changed in place, because find and
    // getAllGames hand out the same key objects to callers who read them without the lock.
    auto key = std::make_shared<MyGamesKeyData>(*row->key);
    key->setWaiting(waiting);
    key->setRegistered(registered);
    key->setRegistering(registering);
    key->setDeregistering(deRegistering);
    key->setTournamentPlaying(tournamentPlaying);
    // A server id is filled in once. A row with -1 takes 7 from an update, and a later 9 or -1
    // leaves it at 7.
    if (serverId >= 0 && key->getGameServerId() < 0) key->setGameServerId(serverId);
    row->key = std::move(key);
    if (status) row->state = status->getText();
}

void MyGamesMgr::putTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                               const std::optional<std::string>& name, const GameStatusType& status,
                               bool registered, bool registering, bool tournamentPlaying,
                               bool deRegistering) {
    // Held over both the search and the change, so two threads cannot both miss the row and add it
    // twice.
    std::lock_guard g(lock);
    if (rowOf(MyGamesKeyData::gameKey(instanceId, gameNumber, true))) {
        updatePlayerGame(instanceId, gameNumber, serverId, &status, true, false, registered, registering,
                         tournamentPlaying, deRegistering);
    } else {
        // Tournament rows carry no game type, so their getGameTypeId is 0. The name is taken only
        // here; an update leaves it alone.
        addPlayerGame(instanceId, gameNumber, serverId, nullptr, name.value_or(""), &status, true, false,
                      registered, registering, tournamentPlaying, deRegistering);
    }
}

void MyGamesMgr::registeringTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                                       const std::optional<std::string>& name) {
    // Later steps use the same key: instance 12 and game number 3 stay the one row "12|3" from
    // registering to playing.
    putTournament(instanceId, gameNumber, serverId, name, GameStatusType::REGISTERING, false, true, false,
                  false);
}

void MyGamesMgr::registerTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                                    const std::optional<std::string>& name) {
    putTournament(instanceId, gameNumber, serverId, name, GameStatusType::REGISTERED, true, false, false,
                  false);
}

void MyGamesMgr::deRegisteringTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                                         const std::optional<std::string>& name) {
    // registered stays set while the request is under way, so isGameRegistered still answers true
    // and the row stays red.
    putTournament(instanceId, gameNumber, serverId, name, GameStatusType::DEREGISTERING, true, false, false,
                  true);
}

void MyGamesMgr::playTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                                const std::optional<std::string>& name) {
    // Clearing registered turns the row from red to blue, and isGameRegistered answers false from
    // here on.
    putTournament(instanceId, gameNumber, serverId, name, GameStatusType::PLAYING, false, false, true, false);
}

void MyGamesMgr::playGame(int64_t instanceId, const std::optional<std::string>& name, int32_t serverId,
                          const GameType* type, const GameStatusType* status) {
    std::lock_guard g(lock);
    // Tables pass -1 as game number, which is not part of their key text.
    if (rowOf(MyGamesKeyData::gameKey(instanceId, -1, false))) {
        // This clears the waiting flag, so a later leaveGame removes the row instead of returning
        // it to waiting.
        updatePlayerGame(instanceId, -1, serverId, status, false, false, false, false, false, false);
    } else {
        addPlayerGame(instanceId, -1, serverId, type, name.value_or(""), status, false, false, false, false,
                      false, false);
    }
}

void MyGamesMgr::joinWaitingList(int64_t instanceId, int32_t serverId, const GameType* type,
                                 const std::optional<std::string>& tableName, const std::string& limitType,
                                 const Decimal& minBet, bool realMoney) {
    std::lock_guard g(lock);
    if (rowOf(MyGamesKeyData::gameKey(instanceId, -1, false))) {
        updatePlayerGame(instanceId, -1, serverId, &GameStatusType::WAITING, false, true, false, false, false,
                         false);
    } else {
        addPlayerGame(instanceId, -1, serverId, type, tableName.value_or(""), &GameStatusType::WAITING, false,
                      true, false, false, false, false);
    }
    // Still under the lock taken above, so no other thread sees the row waiting without its
    // stakes.
    addWaitingListCriteria(instanceId, tableName, limitType, minBet, realMoney);
}

void MyGamesMgr::addWaitingListCriteria(int64_t instanceId, const std::optional<std::string>& tableName,
                                        const std::string& limitType, const Decimal& minBet, bool realMoney) {
    std::lock_guard g(lock);
    Row* row = rowOf(MyGamesKeyData::gameKey(instanceId, -1, false));
    // There is no row when the manager was made without a grid, since addPlayerGame then adds
    // nothing.
    if (!row) return;
    auto key = std::make_shared<MyGamesKeyData>(*row->key);
    key->setTableName(tableName.value_or(""));
    key->setRingGameLimitType(limitType);
    key->setRingGameMinBet(minBet);
    key->setRingGameRealMoney(realMoney);
    row->key = std::move(key);
}

void MyGamesMgr::removePlayerGame(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                                  bool isTournament) {
    std::lock_guard g(lock);
    const std::string key = MyGamesKeyData::gameKey(instanceId, gameNumber, isTournament);
    if (const Row* row = rowOf(key)) {
        // Say joinWaitingList(12, ...) has marked the row of table 12. leaveGame(12) then keeps it
        // with the waiting status, and the -1 it passes as server id does not replace the stored
        // one.
        if (row->key->waiting()) {
            // Still on the table's waiting list: the row waits again.
            updatePlayerGame(instanceId, gameNumber, serverId, &GameStatusType::WAITING, isTournament, true,
                             false, false, false, false);
        } else {
            rows.erase(std::remove_if(rows.begin(), rows.end(),
                                      [&](const Row& r) { return r.key->getKey() == key; }),
                       rows.end());
        }
    }
    // The grid is filled again even when no row matched.
    refreshLocked();
}

void MyGamesMgr::leaveGame(int64_t instanceId) {
    removePlayerGame(instanceId, -1, -1, false);
}

void MyGamesMgr::endTournament(int64_t instanceId, int64_t gameNumber) {
    removePlayerGame(instanceId, gameNumber, -1, true);
}

void MyGamesMgr::leaveWaitingList(int64_t instanceId) {
    std::lock_guard g(lock);
    const std::string key = MyGamesKeyData::gameKey(instanceId, -1, false);
    // Erases the row without looking at its waiting flag, which would make leaveGame keep it. The
    // grid shows this only after the next refresh.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const Row& r) { return r.key->getKey() == key; }),
               rows.end());
}

void MyGamesMgr::refresh() {
    std::lock_guard g(lock);
    refreshLocked();
}

// The caller must hold the lock, as the rows are read here without taking it.
void MyGamesMgr::refreshLocked() {
    auto panel = grid.lock();
    // Once the panel is gone the rows are still kept, but shown nowhere.
    if (!panel) return;
    auto shown = std::make_shared<TablePanel::Rows>();
    for (const Row& row : rows) {
        TableRow r;
        // The grid gets its own copy of the key, so a change made there does not reach the rows
        // kept here.
        r.key = std::make_shared<MyGamesKeyData>(*row.key);
        r.cells = {row.name, row.state};
        shown->push_back(std::move(r));
    }
    // Runs with the lock held, so it must not wait for another thread that needs this manager.
    panel->repopulate(shown);
}

void MyGamesMgr::leaveGameRequestedFromMyGames(int64_t instanceId) {
    std::lock_guard g(lock);
    // Requests are kept apart from the rows: removing a game's row does not clear its request,
    // only removeGameIdFromMyGames does.
    setLeaveGamesViaMyGames.insert(instanceId);
}

void MyGamesMgr::removeGameIdFromMyGames(int64_t instanceId) {
    std::lock_guard g(lock);
    setLeaveGamesViaMyGames.erase(instanceId);
}

bool MyGamesMgr::wasLeaveGameRequestedFromMyGames(int64_t instanceId) const {
    std::lock_guard g(lock);
    return setLeaveGamesViaMyGames.count(instanceId) > 0;
}

// ---- Questions ----

std::shared_ptr<const MyGamesKeyData> MyGamesMgr::find(int64_t instanceId, int64_t gameNumber,
                                                       bool isTournament) const {
    std::lock_guard g(lock);
    const Row* row = rowOf(MyGamesKeyData::gameKey(instanceId, gameNumber, isTournament));
    // The shared key stays valid after the lock is released, but it is a snapshot: a later update
    // puts a new key in the row and leaves this one as it was.
    return row ? row->key : nullptr;
}

bool MyGamesMgr::isGamePlaying(int64_t a, int64_t b, bool isTournament) const {
    // A row in whatever state answers true, so a table merely waited for or a tournament still
    // registering counts too.
    return find(a, b, isTournament) != nullptr;
}

bool MyGamesMgr::isGameRegistered(int64_t a, int64_t b, bool isTournament) const {
    auto key = find(a, b, isTournament);
    return key && key->registered();
}

bool MyGamesMgr::isRegisteringTournament(int64_t instanceId, int64_t gameNumber) const {
    auto key = find(instanceId, gameNumber, true);
    return key && key->isTournament() && key->isRegistering();
}

bool MyGamesMgr::isDeregisteringTournament(int64_t instanceId, int64_t gameNumber) const {
    auto key = find(instanceId, gameNumber, true);
    return key && key->isTournament() && key->isDeregistering();
}

bool MyGamesMgr::isWaiting(int64_t instanceId) const {
    auto key = find(instanceId, -1, false);
    return key && key->waiting();
}

std::vector<MyGamesMgr::Row> MyGamesMgr::getAllGames() const {
    std::lock_guard g(lock);
    // The vector is copied, while the keys in it are shared with the rows.
    return rows;
}

std::vector<MyGamesMgr::WaitingTable> MyGamesMgr::getAllWaitlistedGames() const {
    std::lock_guard g(lock);
    std::vector<WaitingTable> tables;
    // The server id in a pair is -1 if the row has never been given one.
    for (const Row& row : rows)
        if (row.key->waiting()) tables.emplace_back(row.key->getInstanceId(), row.key->getGameServerId());
    return tables;
}

std::vector<MyGamesMgr::WaitingTable> MyGamesMgr::getWaitlistedGamesAtThisStakes(const GameType* type,
                                                                                 const std::string& limitType,
                                                                                 const Decimal& minBet,
                                                                                 bool realMoney) const {
    std::lock_guard g(lock);
    std::vector<WaitingTable> tables;
    // Without a type nothing can match, so the list is empty.
    if (!type) return tables;
    for (const Row& row : rows) {
        // Types are compared by their real-money id, not by address. With tables 12 and 15 both
        // waiting at the same type, limit and minimum bet, but only 12 for real money, a
        // real-money question returns 12 alone.
        const MyGamesKeyData& key = *row.key;
        // The amount, not its text: "2.00" and "2.0" are the same stakes.
        if (key.waiting() && key.isRingGameRealMoney() == realMoney && key.getGameType() &&
            key.getGameType()->getRealMoneyGameTypeId() == type->getRealMoneyGameTypeId() &&
            key.getRingGameLimitType() == limitType && key.getRingGameMinBet() == minBet)
            tables.emplace_back(key.getInstanceId(), key.getGameServerId());
    }
    return tables;
}

}  // namespace gaming::client
