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

#include "gaming/client/lobby/filter/FilterItemOptionData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"

namespace gaming::client {

class TableData;

class EncryptedProperties;

// The player's client preferences: table options of the games, what the lobby
// lists show, chat and hand-history choices, window and layout modes, the
// remembered lobby tabs and grid filters, and the lobby options record.
//
// The hub holds one; panel workers, the dispatcher and the UI thread read it
// while the UI thread and the login handling write it, so every field is an
// atomic or lock-guarded and every getter returns a copy.
//
// In the user data each option lives under the user name, "_" and its key;
// most options fall back to the bare key of older files on reading. Bare keys
// are never written and no key is ever removed by a save.
class ClientOptionsData {
public:
    static constexpr std::string_view DEFAULT_POKER_TAB = "texas|all";
    static constexpr std::string_view DEFAULT_TOURNAMENT_TAB = "scheduled|all";
    static constexpr std::string_view TABLE_FILTERS_KEY = "table_filters_";
    static constexpr std::string_view LOBBY_OPTIONS_KEY = "lobbyOptions";

    // Grid filters by grid id written in decimal.
    using TableFilters = std::map<std::string, FilterItemOptionData>;

    // Told while loading, right after the stored window or layout mode was
    // applied, so that the window manager can follow.
    struct LoadHooks {
        std::function<void(int32_t)> windowModeLoaded;
        std::function<void(int32_t)> layoutModeLoaded;
    };

    // The record's own defaults: hand histories kept 7 days and stored; hand
    // description, play money, chat bubbles and off-line contacts shown;
    // everything else zero, false or none, no lobby record.
    ClientOptionsData() = default;
    ClientOptionsData(const ClientOptionsData&) = delete;
    ClientOptionsData& operator=(const ClientOptionsData&) = delete;

    // The defaults the client starts with: on top of the record's own, sound
    // level "0.2", notification id "0", poker view "0", ended tournaments,
    // full tables, the ticker, chat and dealer messages and tool tips shown,
    // a new lobby record and no grid filters.
    void setClientDefaults();

    std::optional<std::string> getSoundLevel() const { return readText(&ClientOptionsData::soundLevel_); }
    void setSoundLevel(std::optional<std::string> v) {
        writeText(&ClientOptionsData::soundLevel_, std::move(v));
    }
    std::optional<std::string> getLastNotificationId() const {
        return readText(&ClientOptionsData::lastNotificationId_);
    }
    void setLastNotificationId(std::optional<std::string> v) {
        writeText(&ClientOptionsData::lastNotificationId_, std::move(v));
    }
    std::optional<std::string> getDefaultPokerViewType() const {
        return readText(&ClientOptionsData::defaultPokerViewType_);
    }
    void setDefaultPokerViewType(std::optional<std::string> v) {
        writeText(&ClientOptionsData::defaultPokerViewType_, std::move(v));
    }
    std::optional<std::string> getPlayerBoxColour() const {
        return readText(&ClientOptionsData::playerBoxColour_);
    }
    void setPlayerBoxColour(std::optional<std::string> v) {
        writeText(&ClientOptionsData::playerBoxColour_, std::move(v));
    }
    std::optional<std::string> getQuickStartDefaults() const {
        return readText(&ClientOptionsData::quickStartDefaults_);
    }
    void setQuickStartDefaults(std::optional<std::string> v) {
        writeText(&ClientOptionsData::quickStartDefaults_, std::move(v));
    }
    int32_t getWindowMode() const { return windowMode_.load(); }
    void setWindowMode(int32_t v) { windowMode_.store(v); }
    int32_t getLayoutMode() const { return layoutMode_.load(); }
    void setLayoutMode(int32_t v) { layoutMode_.store(v); }
    int32_t getBackgammonTableSkin() const { return backgammonTableSkin_.load(); }
    void setBackgammonTableSkin(int32_t v) { backgammonTableSkin_.store(v); }
    int32_t getHandHistoryKeepDays() const { return handHistoryKeepDays_.load(); }
    void setHandHistoryKeepDays(int32_t v) { handHistoryKeepDays_.store(v); }
    bool isAutoMuck() const { return autoMuck_.load(); }
    void setAutoMuck(bool v) { autoMuck_.store(v); }
    bool isAutoBlind() const { return autoBlind_.load(); }
    void setAutoBlind(bool v) { autoBlind_.store(v); }
    bool isAutoJackpotBet() const { return autoJackpotBet_.load(); }
    void setAutoJackpotBet(bool v) { autoJackpotBet_.store(v); }
    bool isPostAndFold() const { return postAndFold_.load(); }
    void setPostAndFold(bool v) { postAndFold_.store(v); }
    bool isAlwaysCall() const { return alwaysCall_.load(); }
    void setAlwaysCall(bool v) { alwaysCall_.store(v); }
    bool isSitOutNextHand() const { return sitOutNextHand_.load(); }
    void setSitOutNextHand(bool v) { sitOutNextHand_.store(v); }
    bool isIgnoreConnectionCheck() const { return ignoreConnectionCheck_.load(); }
    void setIgnoreConnectionCheck(bool v) { ignoreConnectionCheck_.store(v); }
    bool isShowHandDescription() const { return showHandDescription_.load(); }
    bool showHandDescription() const { return showHandDescription_.load(); }
    void setShowHandDescription(bool v) { showHandDescription_.store(v); }
    bool isShowPlayMoney() const { return showPlayMoney_.load(); }
    bool showPlayMoney() const { return showPlayMoney_.load(); }
    void setShowPlayMoney(bool v) { showPlayMoney_.store(v); }
    bool isUseColorCards() const { return useColorCards_.load(); }
    void setUseColorCards(bool v) { useColorCards_.store(v); }
    bool isWaitForBigBlind() const { return waitForBigBlind_.load(); }
    void setWaitForBigBlind(bool v) { waitForBigBlind_.store(v); }
    bool isShowTickerNews() const { return showTickerNews_.load(); }
    void setShowTickerNews(bool v) { showTickerNews_.store(v); }
    bool isShowPlayerChatMessages() const { return showPlayerChatMessages_.load(); }
    bool getShowPlayerChatMessages() const { return showPlayerChatMessages_.load(); }
    void setShowPlayerChatMessages(bool v) { showPlayerChatMessages_.store(v); }
    bool isShowDealerChatMessages() const { return showDealerChatMessages_.load(); }
    bool getShowDealerChatMessages() const { return showDealerChatMessages_.load(); }
    void setShowDealerChatMessages(bool v) { showDealerChatMessages_.store(v); }
    bool isShowEndedStatus() const { return showEndedStatus_.load(); }
    void setShowEndedStatus(bool v) { showEndedStatus_.store(v); }
    bool showFullTables() const { return showFullTables_.load(); }
    void setShowFullTables(bool v) { showFullTables_.store(v); }
    bool isShowToolTips() const { return showToolTips_.load(); }
    void setShowToolTips(bool v) { showToolTips_.store(v); }
    bool isDontAskAutoPost() const { return dontAskAutoPost_.load(); }
    void setDontAskAutoPost(bool v) { dontAskAutoPost_.store(v); }
    bool showChatBubbles() const { return showChatBubbles_.load(); }
    void setShowChatBubbles(bool v) { showChatBubbles_.store(v); }
    bool isSupportSlowPC() const { return supportSlowPC_.load(); }
    void setSupportSlowPC(bool v) { supportSlowPC_.store(v); }
    bool showOfflineContacts() const { return showOfflineContacts_.load(); }
    void setShowOfflineContacts(bool v) { showOfflineContacts_.store(v); }
    bool isBackgammonAutoRoll() const { return backgammonAutoRoll_.load(); }
    void setBackgammonAutoRoll(bool v) { backgammonAutoRoll_.store(v); }
    bool isBackgammonIgnoreChat() const { return backgammonIgnoreChat_.load(); }
    void setBackgammonIgnoreChat(bool v) { backgammonIgnoreChat_.store(v); }
    bool isDontPromptOnLeave() const { return dontPromptOnLeave_.load(); }
    void setDontPromptOnLeave(bool v) { dontPromptOnLeave_.store(v); }
    bool isStoreHandHistory() const { return storeHandHistory_.load(); }
    void setStoreHandHistory(bool v) { storeHandHistory_.store(v); }

    // The saved tabs of the lobby lists; "texas|all" and "scheduled|all"
    // while none is set.
    std::string getActiveLobbyPokerTab() const;
    void setActiveLobbyPokerTab(std::optional<std::string> v);
    std::string getActiveLobbyTournamentTab() const;
    void setActiveLobbyTournamentTab(std::optional<std::string> v);

    std::shared_ptr<LobbyOptionsData> getLobbyOptions() const;
    void setLobbyOptions(std::shared_ptr<LobbyOptionsData> v);
    // Applies an older lobby option text to the lobby record, created with
    // its defaults when there is none.
    void parseLobbyOptions(const std::optional<std::string>& text);

    TableFilters getTableFilters() const;
    void setTableFilter(TableFilters filters);
    std::optional<FilterItemOptionData> getTableFilter(int32_t gridId) const;
    void putTableFilter(int32_t gridId, FilterItemOptionData filter);
    // Reads one stored grid filter text into the filters under the grid id;
    // a missing or unreadable text stores nothing, and neither does one that
    // does not fit the grid's definition (see filterFitsGrid).
    void loadTableFilterProperties(int32_t gridId, const std::optional<std::string>& value);
    // A stored filter applies to a grid that offers filtering and holds one
    // item per column of it: with fewer or more, every row would fail it.
    static bool filterFitsGrid(const FilterItemOptionData& filter, const TableData& grid);
    static bool offersFilter(const TableData& grid);

    // Fills the record from the user data for `user`: every stored option in
    // turn, then the lobby options (an older lobby text is applied and
    // dropped from `props`; otherwise the lobby record is read from its
    // keys), then the filters of the lobby grids kept per user. A value that
    // does not read gives that option its default and the load goes on.
    // Options without a stored value keep their current value.
    void loadFromProperties(std::string_view user, EncryptedProperties& props, const LoadHooks& hooks = {});

    // Writes every stored option, the lobby record and every grid filter under
    // the user's keys; the caller writes the file. Texts that are not set
    // are not written. Without a user name nothing is written: there is no
    // key to keep the values under.
    void storeToProperties(std::string_view user, EncryptedProperties& props) const;

private:
    struct StoredOption;
    // The stored options in the order they are read.
    static const std::vector<StoredOption>& storedOptions();

    std::optional<std::string> readText(std::optional<std::string> ClientOptionsData::*field) const;
    void writeText(std::optional<std::string> ClientOptionsData::*field, std::optional<std::string> v);

    mutable std::mutex lock;
    std::optional<std::string> soundLevel_;
    std::optional<std::string> lastNotificationId_;
    std::optional<std::string> defaultPokerViewType_;
    std::optional<std::string> playerBoxColour_;
    std::optional<std::string> quickStartDefaults_;
    std::atomic<int32_t> windowMode_{0};
    std::atomic<int32_t> layoutMode_{0};
    std::atomic<int32_t> backgammonTableSkin_{0};
    std::atomic<int32_t> handHistoryKeepDays_{7};
    std::atomic<bool> autoMuck_{false};
    std::atomic<bool> autoBlind_{false};
    std::atomic<bool> autoJackpotBet_{false};
    std::atomic<bool> postAndFold_{false};
    std::atomic<bool> alwaysCall_{false};
    std::atomic<bool> sitOutNextHand_{false};
    std::atomic<bool> ignoreConnectionCheck_{false};
    std::atomic<bool> showHandDescription_{true};
    std::atomic<bool> showPlayMoney_{true};
    std::atomic<bool> useColorCards_{false};
    std::atomic<bool> waitForBigBlind_{false};
    std::atomic<bool> showTickerNews_{false};
    std::atomic<bool> showPlayerChatMessages_{false};
    std::atomic<bool> showDealerChatMessages_{false};
    std::atomic<bool> showEndedStatus_{false};
    std::atomic<bool> showFullTables_{false};
    std::atomic<bool> showToolTips_{false};
    std::atomic<bool> dontAskAutoPost_{false};
    std::atomic<bool> showChatBubbles_{true};
    std::atomic<bool> supportSlowPC_{false};
    std::atomic<bool> showOfflineContacts_{true};
    std::atomic<bool> backgammonAutoRoll_{false};
    std::atomic<bool> backgammonIgnoreChat_{false};
    std::atomic<bool> dontPromptOnLeave_{false};
    std::atomic<bool> storeHandHistory_{true};
    std::optional<std::string> activeLobbyPokerTab_;
    std::optional<std::string> activeLobbyTournamentTab_;
    std::shared_ptr<LobbyOptionsData> lobbyOptions_;
    TableFilters tableFilters_;
};

}  // namespace gaming::client
