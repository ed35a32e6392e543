#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/game/GameStakesData.h"
#include "gaming/client/lobby/RandomGameData.h"
#include "gaming/client/lobby/mygames/MyGameListData.h"
#include "gaming/client/lobby/news/NewsData.h"
#include "gaming/client/lobby/tournament/TournamentDetailsData.h"
#include "gaming/client/messaging/GameListProcessor.h"
#include "gaming/client/utils/Decimal.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

class GameListHub;

// A game-list answer's data: its text and its "|" fields as views into it, so that an answer is
// cut without a copy of each field. Neither copied nor moved (the views point into the text): it
// is handed out behind a pointer.
class GameListAnswer {
public:
    using Field = std::optional<std::string_view>;

    // `whole`: the text is one field (a listing the caller parses itself); otherwise it is cut at
    // every "|", an empty piece coming out missing.
    GameListAnswer(std::string text, bool whole);
    GameListAnswer(const GameListAnswer&) = delete;
    GameListAnswer& operator=(const GameListAnswer&) = delete;

    size_t size() const { return fields.size(); }
    bool empty() const { return fields.empty(); }
    // Field i; missing past the end.
    const Field& operator[](size_t i) const;
    // Field i as a text of its own; none when missing or past the end.
    std::optional<std::string> text(size_t i) const;
    // The whole text, which the answer gives up.
    std::string releaseText();

private:
    std::string body;
    StringUtils::PieceViews fields;
};

// The client's one way to the game-list servers. Chooses the master or the
// backup endpoint, builds each request, and turns some answers into records.
//
// Every request blocks for its whole exchange (callers use worker threads)
// and gives none at once while the router connection is down. The master is
// used while it answers; the first request it leaves without an answer (or
// with nothing to list) is repeated on the backup, which then serves every
// request until the retry interval has passed since the master was last
// chosen. Answers the client cannot use throw GameListException.
class GameListMgr {
public:
    using ProcessorPtr = std::shared_ptr<GameListProcessor>;
    using Items = GameListProcessor::Items;
    // Milliseconds since the epoch.
    using Clock = std::function<int64_t()>;

    static constexpr const char* RETRY_MASTER_INTERVAL_PROPERTY = "gamelist.backup.retryMasterInterval";

    // Creates the one manager; a second call does nothing.
    static void init(GameListHub* hub, ProcessorPtr master, ProcessorPtr backup);
    static std::shared_ptr<GameListMgr> getInstance();
    // Lets go of the manager, so that the next init makes one for a new hub (a test's own).
    static void resetForTests();

    GameListMgr(GameListHub* hub, ProcessorPtr master, ProcessorPtr backup);

    // Listing texts, or none.
    std::optional<std::string> getGameList(int32_t casinoId, int32_t classId,
                                           const std::vector<std::string>& listTypes);
    std::optional<std::string> getBackgammonList(int32_t casinoId, int32_t classId,
                                                 const std::vector<std::string>& listTypes);
    std::optional<std::string> getContactTableList(const std::optional<std::string>& nickname,
                                                   int32_t casinoId, int32_t classId);
    std::optional<std::string> getGamePlayerList(int64_t instanceId);
    std::optional<std::string> getTaggedPlayerList(const std::string& nickname);
    std::optional<std::string> getTournamentLevels(int32_t levelStructureId);
    // The ring-game listing of those stakes; the lobby's listing parser reads it.
    std::optional<std::string> getGamesMatchingCriteria(int32_t casinoId, int32_t classId, int32_t gameTypeId,
                                                        const std::string& text, const Decimal& amount);

    // Records.
    std::optional<std::vector<RandomGameData>> getRandomGameByStakes(
        int32_t casinoId, const std::vector<std::string>& listTypes, const std::string& stakes,
        int32_t maxPlayers, int32_t classId, int32_t minPlayers, int32_t number, bool flag);
    std::optional<std::map<std::string, std::vector<std::string>>> getAnnouncements(int32_t casinoId);
    std::optional<std::vector<NewsData>> getNewsItems(int32_t casinoId, bool first, bool second,
                                                      int32_t classId);
    std::optional<std::vector<MyGameListData>> getUserGames(const std::string& nickname);
    std::optional<std::vector<GameStakesData>> getCasinoGameStakes(int32_t casinoId,
                                                                   const std::vector<int32_t>& gameTypeIds,
                                                                   const std::string& nickname);
    std::optional<std::map<int32_t, std::vector<int32_t>>> getCasinoNumberOfHands(
        int32_t casinoId, const std::vector<int32_t>& gameTypeIds, const std::string& nickname);
    std::optional<TournamentDetailsData> getMTTournamentDetails(int64_t instanceId, int64_t gameNumber);
    // Asks the online count and hands it to the hub; never throws.
    void refreshOnlineUserCount();

    // The shared steps.
    ProcessorPtr getGameListProcessor();
    using AnswerPtr = std::unique_ptr<GameListAnswer>;
    // None (a null pointer) when there is nothing to list or no answer.
    AnswerPtr retrieveGameListData(const std::string& code, const std::vector<std::string>& params,
                                   const Items& items, bool singleText);
    AnswerPtr processGameListRequest(const ProcessorPtr& processor, int32_t id, const std::string& code,
                                     const std::vector<std::string>& params, const Items& items,
                                     bool singleText);
    static AnswerPtr processGameListString(const std::optional<std::vector<uint8_t>>& answer,
                                           bool singleText);
    static std::string convertIntArrayToStringForGameList(const std::vector<int32_t>& values);

    int64_t getMasterRetryInterval() const { return masterRetryInterval; }
    bool isMasterUpToDate() const;
    void setClock(Clock c);

private:
    ProcessorPtr chooseLocked();
    std::optional<std::string> singleText(const std::string& code, const std::vector<std::string>& params,
                                          const Items& items);
    int64_t now() const;

    GameListHub* const parent;
    int64_t masterRetryInterval;
    int64_t masterLastChecked = 0;  // under lock
    std::atomic<int32_t> messageID{0};
    ProcessorPtr master;
    ProcessorPtr backup;
    mutable std::mutex lock;
    bool masterUpToDate = true;  // under lock
    Clock clock;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<GameListMgr> instance;
};

}  // namespace gaming::client
