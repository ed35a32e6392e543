#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gaming/client/lobby/mygames/MyGamesKeyData.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

class GameStatusType;
class GameType;
class TablePanel;

// The player's own games: the tables he plays at or waits for and the tournaments he
// registers for, is registered in, leaves or plays. They are kept as the rows of the lobby's
// "My games" grid, so that the record and the grid are one set of rows, and the rest of the
// client asks here whether the player plays, waits or is registered somewhere.
//
// Every row's key is an immutable snapshot: a change puts a new key in the row, so the grid
// may read the rows it was given while another thread changes the record.
class MyGamesMgr {
public:
    // One row of the grid: the key, the game's name and its state's text.
    struct Row {
        std::shared_ptr<const MyGamesKeyData> key;
        std::string name;
        std::string state;
    };
    // A table the player waits for: its instance id and server id.
    using WaitingTable = std::pair<int64_t, int32_t>;

    // Creates the single record over the lobby's grid on the first call; later calls do
    // nothing.
    static void init(const std::shared_ptr<TablePanel>& grid);
    static std::shared_ptr<MyGamesMgr> getInstance();
    // Replaces the single record (tests; none drops it).
    static void setInstance(std::shared_ptr<MyGamesMgr> mgr);

    explicit MyGamesMgr(std::shared_ptr<TablePanel> grid);

    // ---- Changes ----
    void addPlayerGame(int64_t instanceId, int64_t gameNumber, int32_t serverId, const GameType* type,
                       const std::string& name, const GameStatusType* status, bool isTournament, bool waiting,
                       bool registered, bool registering, bool tournamentPlaying, bool deRegistering);
    void updatePlayerGame(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                          const GameStatusType* status, bool isTournament, bool waiting, bool registered,
                          bool registering, bool tournamentPlaying, bool deRegistering);
    void registeringTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                               const std::optional<std::string>& name);
    void registerTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                            const std::optional<std::string>& name);
    void deRegisteringTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                                 const std::optional<std::string>& name);
    void playTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                        const std::optional<std::string>& name);
    void playGame(int64_t instanceId, const std::optional<std::string>& name, int32_t serverId,
                  const GameType* type, const GameStatusType* status);
    void joinWaitingList(int64_t instanceId, int32_t serverId, const GameType* type,
                         const std::optional<std::string>& tableName, const std::string& limitType,
                         const Decimal& minBet, bool realMoney);
    void addWaitingListCriteria(int64_t instanceId, const std::optional<std::string>& tableName,
                                const std::string& limitType, const Decimal& minBet, bool realMoney);
    void removePlayerGame(int64_t instanceId, int64_t gameNumber, int32_t serverId, bool isTournament);
    void leaveGame(int64_t instanceId);
    void endTournament(int64_t instanceId, int64_t gameNumber);
    void leaveWaitingList(int64_t instanceId);
    // Shows the rows in the grid.
    void refresh();

    void leaveGameRequestedFromMyGames(int64_t instanceId);
    void removeGameIdFromMyGames(int64_t instanceId);
    bool wasLeaveGameRequestedFromMyGames(int64_t instanceId) const;

    // ---- Questions ----
    bool isGamePlaying(int64_t a, int64_t b, bool isTournament) const;
    bool isGameRegistered(int64_t a, int64_t b, bool isTournament) const;
    bool isRegisteringTournament(int64_t instanceId, int64_t gameNumber) const;
    bool isDeregisteringTournament(int64_t instanceId, int64_t gameNumber) const;
    bool isWaiting(int64_t instanceId) const;
    std::vector<Row> getAllGames() const;
    std::vector<WaitingTable> getAllWaitlistedGames() const;
    // The waiting tables at the stakes: the same money, the same game (by its real-money id),
    // the same limit letter and the same minimum bet as an amount.
    std::vector<WaitingTable> getWaitlistedGamesAtThisStakes(const GameType* type,
                                                             const std::string& limitType,
                                                             const Decimal& minBet, bool realMoney) const;
    // The key of the row of a game, or null.
    std::shared_ptr<const MyGamesKeyData> find(int64_t instanceId, int64_t gameNumber,
                                               bool isTournament) const;

private:
    // The row with the key, or nullptr (caller holds `lock`).
    Row* rowOf(const std::string& key);
    const Row* rowOf(const std::string& key) const;
    // Updates the tournament's row, or adds it (caller holds `lock`).
    void putTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                       const std::optional<std::string>& name, const GameStatusType& status, bool registered,
                       bool registering, bool tournamentPlaying, bool deRegistering);
    void refreshLocked();

    const std::weak_ptr<TablePanel> grid;
    const bool hasGrid;
    mutable std::recursive_mutex lock;
    std::vector<Row> rows;
    std::set<int64_t> setLeaveGamesViaMyGames;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<MyGamesMgr> instance;
};

}  // namespace gaming::client
