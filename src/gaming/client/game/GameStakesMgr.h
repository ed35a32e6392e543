#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/game/GameStakesData.h"
#include "gaming/client/game/PokerGameData.h"
#include "gaming/client/game/TournamentGameData.h"

namespace gaming::client {

class GameClient;
class GameListMgr;
class User;

// The client's one catalogue of stakes.
//
// The levels a player may pick for a private ring game or tournament, and the
// real-money quick-start levels by seat count, are built from fixed ladders
// when the manager is made and never change afterwards: their getters take no
// lock and hand out the manager's own lists. Each level is a text shown in a
// drop-down list, behind which stands the record whose amounts the game
// processor copies into its creation request.
//
// The side games' stakes and numbers of hands are fetched from the game-list
// server at most once per run, on the first successful call. A fetch holds the
// fetch lock for its whole exchange, so a second caller waits and then finds
// the data loaded. The side-game getters give copies, taken under a short lock
// of their own, so that a reader never meets a list being filled.
class GameStakesMgr {
public:
    using Texts = std::vector<std::string>;
    using SideGameStakes = std::vector<GameStakesData>;
    using NumbersOfHands = std::vector<int32_t>;

    // Where a side-game fetch finds the player it asks for and the game-list
    // client it asks; by default the hub's user and the one game-list client.
    struct Sources {
        std::function<std::shared_ptr<const User>()> user;
        std::function<std::shared_ptr<GameListMgr>()> gameList;
    };

    // Private ring games' buy-ins, as multiples of the min bet.
    static constexpr Decimal limitMinBuyInMultiplier = Decimal::valueOf(1000, 2);
    static constexpr Decimal noLimitMinBuyInMultiplier = Decimal::valueOf(2000, 2);
    static constexpr Decimal noLimitMaxBuyInMultiplier = Decimal::valueOf(10000, 2);

    // Creates the one manager; a second call does nothing.
    static void init(GameClient* hub);
    // None before init.
    static std::shared_ptr<GameStakesMgr> getInstance();

    explicit GameStakesMgr(GameClient* hub);
    GameStakesMgr(GameClient* hub, Sources sources);
    GameStakesMgr(const GameStakesMgr&) = delete;
    GameStakesMgr& operator=(const GameStakesMgr&) = delete;

    GameClient* getGameClient() const { return hub; }

    // ---- Private games and quick start: nullptr where nothing was filed ----
    const Texts* getPrivateCashGameStakes(bool realMoney, bool antes, bool blinds) const;
    const Texts* getPrivateTournamentStakes(bool realMoney) const;
    // A seat count of 0 or below is left out of the key.
    const Texts* getQuickStartStakes(bool realMoney, bool antes, bool blinds, int32_t seats) const;
    // The stakes code of the quick-start level behind the text; "" for none,
    // an empty text or a text with no level behind it.
    std::string getStakesForQuickStartGameList(const std::optional<std::string>& stakes, bool realMoney,
                                               bool antes, bool blinds, int32_t seats) const;
    // Copy the amounts, limit type and stakes code of the level behind the
    // text into the target; nothing when there is no such level.
    void setCashGameDetailsFromStakes(const std::optional<std::string>& stakes, bool realMoney, bool antes,
                                      bool blinds, PokerGameData* target) const;
    void setTournamentDetailsFromStakes(const std::optional<std::string>& stakes, bool realMoney,
                                        TournamentGameData* target) const;

    // ---- Side games ----
    // True when this call loaded the data; false when it was loaded already
    // or the fetch failed (a failure is logged, and the next call tries again).
    bool populateSideGameStakesFromGameList();
    bool populateSideGameNumberOfHandsFromGameList();
    bool isSideGameStakesLoaded() const { return sideGameStakesLoaded.load(); }
    bool isSideGameNumberOfHandsLoaded() const { return sideGameNumberOfHandsLoaded.load(); }

    // Backgammon levels are filed with 0 hands.
    std::optional<SideGameStakes> getSideGameStakes(int32_t gameTypeId, int32_t numberOfHands) const;
    std::optional<NumbersOfHands> getSideGameNumberOfHands(int32_t gameTypeId) const;
    void setSideGameStakes(int32_t gameTypeId, int32_t numberOfHands, SideGameStakes list);
    void setSideGameNumberOfHands(int32_t gameTypeId, NumbersOfHands list);
    void sortSideGameStakes();
    void sortSideGameNumberOfHands();

private:
    void buildCashStakes(bool realMoney);
    void buildQuickStartStakes();
    void buildTournamentStakes(bool realMoney, const Texts& buyIns);
    // Appends the text to the list under the key and files the level under
    // the key and the text; a failure drops that level alone.
    void fileLevel(bool quickStart, const std::string& listKey, const std::optional<std::string>& text,
                   const PokerGameData& level);

    std::shared_ptr<const User> loggedInUser() const;
    std::shared_ptr<GameListMgr> gameList() const;

    GameClient* const hub;
    const Sources sources;

    Texts realMoneyTournamentBuyIns;
    Texts playMoneyTournamentBuyIns;
    std::map<std::string, Texts> cashGamesStakesLists;
    std::map<std::string, PokerGameData> cashGamesStakesMap;
    std::map<std::string, Texts> quickStartStakesLists;
    std::map<std::string, PokerGameData> quickStartStakesMap;
    std::map<std::string, Texts> tournamentStakesLists;
    std::map<std::string, TournamentGameData> tournamentStakesMap;

    std::mutex fetchLock;             // held for a whole side-game fetch
    mutable std::mutex sideGameLock;  // guards the two side-game maps
    std::map<std::string, SideGameStakes> sideGameStakes;
    std::map<std::string, NumbersOfHands> sideGameNumberOfHands;
    std::atomic<bool> sideGameStakesLoaded{false};
    std::atomic<bool> sideGameNumberOfHandsLoaded{false};

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<GameStakesMgr> instance;
};

}  // namespace gaming::client
