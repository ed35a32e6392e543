/*
 * Holds the player's options and moves them between memory and the stored properties. One table,
 * storedOptions, ties each simple option's key to its field, and both loadFromProperties and
 * storeToProperties walk it, so an option added there is loaded and saved alike. Lobby options and
 * table filters are handled after the table, each in its own format. Flags and numbers are
 * atomics; texts, the lobby options pointer and the filters share one lock, which is held only for
 * short reads and writes.
 */
#include "gaming/client/lobby/options/ClientOptionsData.h"

#include <exception>
#include <string>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lobby/options/OptionValues.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableData.h"
#include "gaming/client/table/TableDefinitions.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "gaming/client/utils/NumberUtils.h"

namespace gaming::client {

// Selects which of the three field pointers in a StoredOption is used and how the value is
// converted to and from text.
enum class StoredKind { Bool, Int, Text };

// One stored option: its key and the field it fills, after its kind.
struct ClientOptionsData::StoredOption {
    // A view, not a copy: the text it points to must outlive the table, as the string literals
    // below do.
    std::string_view key;
    StoredKind kind;
    // Pointers to members rather than to one object's fields, so a single table serves every
    // ClientOptionsData. Only the pointer that matches the kind is set; the loops follow it
    // without a null check.
    std::atomic<bool> ClientOptionsData::*boolField = nullptr;
    std::atomic<int32_t> ClientOptionsData::*intField = nullptr;
    std::optional<std::string> ClientOptionsData::*textField = nullptr;
    // Read under the per-user key only, never the bare key.
    bool userOnly = false;
    // An empty stored text leaves the field as it is.
    bool skipEmpty = false;
    // The value an unreadable number gives.
    int32_t intDefault = 0;
    // Told after the field was read.
    std::function<void(int32_t)> LoadHooks::*hook = nullptr;
};

// The four helpers below each fill in just the parts their kind needs. The table is built on the
// first call and shared from then on.
const std::vector<ClientOptionsData::StoredOption>& ClientOptionsData::storedOptions() {
    using C = ClientOptionsData;
    auto b = [](std::string_view key, std::atomic<bool> C::*f) {
        StoredOption o{key, StoredKind::Bool};
        o.boolField = f;
        return o;
    };
    // The fallback is used for a stored value that is not a number, not for a missing one:
    // handHistoryKeepDays stored as "abc" becomes 7, but with nothing stored the field keeps what
    // it had.
    auto i = [](std::string_view key, std::atomic<int32_t> C::*f, int32_t fallback) {
        StoredOption o{key, StoredKind::Int};
        o.intField = f;
        o.intDefault = fallback;
        return o;
    };
    auto t = [](std::string_view key, std::optional<std::string> C::*f, bool skipEmpty = false) {
        StoredOption o{key, StoredKind::Text};
        o.textField = f;
        o.skipEmpty = skipEmpty;
        return o;
    };
    // An Int option that is read under the user's key alone and reports its value to a load hook;
    // unreadable text gives 0.
    auto mode = [&](std::string_view key, std::atomic<int32_t> C::*f,
                    std::function<void(int32_t)> LoadHooks::*h) {
        StoredOption o = i(key, f, 0);
        o.userOnly = true;
        o.hook = h;
        return o;
    };
    // The keys are the names under which values are saved, so renaming one leaves values saved
    // under the old name unread. The final true on playerBoxColour and quickStartDefaults keeps an
    // empty stored text from replacing the field's value.
    static const std::vector<StoredOption> options = {
        b("automuck", &C::autoMuck_),
        b("autoblind", &C::autoBlind_),
        b("autopostreminder", &C::dontAskAutoPost_),
        b("autojackpot", &C::autoJackpotBet_),
        t("soundlevel", &C::soundLevel_),
        t("lastNotificationId", &C::lastNotificationId_),
        t("defaultPokerViewType", &C::defaultPokerViewType_),
        b("showHandDescription", &C::showHandDescription_),
        b("showPlayMoney", &C::showPlayMoney_),
        b("showOfflineContacts", &C::showOfflineContacts_),
        b("showEndedStatus", &C::showEndedStatus_),
        b("showFullTables", &C::showFullTables_),
        b("showToolTips", &C::showToolTips_),
        b("useColorCards", &C::useColorCards_),
        b("waitForBigBlind", &C::waitForBigBlind_),
        b("showTickerNews", &C::showTickerNews_),
        b("showPlayerChatMessages", &C::showPlayerChatMessages_),
        b("showDealerChatMessages", &C::showDealerChatMessages_),
        b("showChatBubbles", &C::showChatBubbles_),
        b("supportSlowPC", &C::supportSlowPC_),
        t("activeLobbyPokerTab", &C::activeLobbyPokerTab_),
        t("activeLobbyTournamentTab", &C::activeLobbyTournamentTab_),
        mode("windowMode", &C::windowMode_, &LoadHooks::windowModeLoaded),
        mode("layoutMode", &C::layoutMode_, &LoadHooks::layoutModeLoaded),
        b("backgammonAutoRoll", &C::backgammonAutoRoll_),
        b("backgammonIgnoreChat", &C::backgammonIgnoreChat_),
        i("backgammonTableSkin", &C::backgammonTableSkin_, 0),
        t("playerBoxColour", &C::playerBoxColour_, true),
        t("quickStartDefaults", &C::quickStartDefaults_, true),
        b("dontPromptOnLeave", &C::dontPromptOnLeave_),
        b("storeHandHistory", &C::storeHandHistory_),
        i("handHistoryKeepDays", &C::handHistoryKeepDays_, 7),
    };
    return options;
}

// Covers only part of the table: the window and layout modes, the backgammon options, the active
// tabs and the hand history settings, among others, keep their values. Post-and-fold, sit-out and
// the connection check are the reverse case, reset here but absent from the table, so the table's
// loops neither load nor save them.
void ClientOptionsData::setClientDefaults() {
    setAutoMuck(false);
    setAutoBlind(false);
    setDontAskAutoPost(false);
    setAutoJackpotBet(false);
    setPostAndFold(false);
    setSitOutNextHand(false);
    setIgnoreConnectionCheck(false);
    setSoundLevel("0.2");
    setLastNotificationId("0");
    setDefaultPokerViewType("0");
    setShowHandDescription(true);
    setShowPlayMoney(true);
    setShowOfflineContacts(true);
    setShowEndedStatus(true);
    setShowFullTables(true);
    setUseColorCards(false);
    setWaitForBigBlind(false);
    setShowTickerNews(true);
    setShowPlayerChatMessages(true);
    setShowDealerChatMessages(true);
    setShowToolTips(true);
    setShowChatBubbles(true);
    setSupportSlowPC(false);
    // A fresh object, so whoever still holds the earlier lobby options does not see them change.
    setLobbyOptions(std::make_shared<LobbyOptionsData>());
    setTableFilter({});
}

std::optional<std::string> ClientOptionsData::readText(
    std::optional<std::string> ClientOptionsData::*field) const {
    // Returns a copy made under the lock, because another thread may replace the string at any
    // time.
    std::lock_guard guard(lock);
    return this->*field;
}

void ClientOptionsData::writeText(std::optional<std::string> ClientOptionsData::*field,
                                  std::optional<std::string> v) {
    std::lock_guard guard(lock);
    this->*field = std::move(v);
}

std::string ClientOptionsData::getActiveLobbyPokerTab() const {
    // The default stands in only for an unset tab; an empty text that was set is returned as it
    // is.
    return readText(&ClientOptionsData::activeLobbyPokerTab_).value_or(std::string(DEFAULT_POKER_TAB));
}

void ClientOptionsData::setActiveLobbyPokerTab(std::optional<std::string> v) {
    writeText(&ClientOptionsData::activeLobbyPokerTab_, std::move(v));
}

std::string ClientOptionsData::getActiveLobbyTournamentTab() const {
    return readText(&ClientOptionsData::activeLobbyTournamentTab_)
        .value_or(std::string(DEFAULT_TOURNAMENT_TAB));
}

void ClientOptionsData::setActiveLobbyTournamentTab(std::optional<std::string> v) {
    writeText(&ClientOptionsData::activeLobbyTournamentTab_, std::move(v));
}

// Hands out the shared object itself, not a copy: lock guards the pointer, not what it points to.
std::shared_ptr<LobbyOptionsData> ClientOptionsData::getLobbyOptions() const {
    std::lock_guard guard(lock);
    return lobbyOptions_;
}

void ClientOptionsData::setLobbyOptions(std::shared_ptr<LobbyOptionsData> v) {
    std::lock_guard guard(lock);
    lobbyOptions_ = std::move(v);
}

void ClientOptionsData::parseLobbyOptions(const std::optional<std::string>& text) {
    std::shared_ptr<LobbyOptionsData> lobby;
    {
        std::lock_guard guard(lock);
        if (!lobbyOptions_) lobbyOptions_ = std::make_shared<LobbyOptionsData>();
        // The local pointer keeps the object alive while it is parsed outside the lock. If
        // setLobbyOptions swaps in another object meanwhile, the text still goes into this one.
        lobby = lobbyOptions_;
    }
    lobby->parseOptions(text);
}

ClientOptionsData::TableFilters ClientOptionsData::getTableFilters() const {
    std::lock_guard guard(lock);
    return tableFilters_;
}

void ClientOptionsData::setTableFilter(TableFilters filters) {
    std::lock_guard guard(lock);
    tableFilters_ = std::move(filters);
}

std::optional<FilterItemOptionData> ClientOptionsData::getTableFilter(int32_t gridId) const {
    std::lock_guard guard(lock);
    // The map is keyed by the grid id as text, so grid 12 is found under "12"; storeToProperties
    // appends that same text to the property key.
    auto it = tableFilters_.find(std::to_string(gridId));
    if (it == tableFilters_.end()) return std::nullopt;
    return it->second;
}

void ClientOptionsData::putTableFilter(int32_t gridId, FilterItemOptionData filter) {
    std::lock_guard guard(lock);
    tableFilters_[std::to_string(gridId)] = std::move(filter);
}

// True as soon as one entry of the grid's filters has an operation; a grid with none is skipped
// when filters are loaded.
bool ClientOptionsData::offersFilter(const TableData& grid) {
    for (const auto& operations : grid.getFilters())
        if (!operations.empty()) return true;
    return false;
}

// A filter holds one item for each column, so one saved with 5 items is refused for a grid that
// now has 6 columns.
bool ClientOptionsData::filterFitsGrid(const FilterItemOptionData& filter, const TableData& grid) {
    return offersFilter(grid) && static_cast<int>(filter.getFilterItems().size()) == grid.getColumnCount();
}

// A missing value, one that yields no filter, or one that does not fit leaves the grid's present
// filter in place. Standard exceptions are caught here, so one bad filter does not stop the
// loading of the other grids.
void ClientOptionsData::loadTableFilterProperties(int32_t gridId, const std::optional<std::string>& value) {
    if (!value) return;
    try {
        if (std::optional<FilterItemOptionData> filter = FilterItemOptionData::fromPropertyString(*value)) {
            std::shared_ptr<TableData> grid = TableDefinitions::getTableData(gridId);
            if (!grid || !filterFitsGrid(*filter, *grid)) {
                LogMgr::writeToLog("Stored filter of grid " + std::to_string(gridId) +
                                   " does not fit its columns; ignored");
                return;
            }
            putTableFilter(gridId, std::move(*filter));
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to load and construct table filter properties", e);
    }
}

// Fills this object in three steps: the table's options, the lobby options, then the grid filters.
// An option with no stored value keeps its field, so defaults must be set before the call to show
// through.
void ClientOptionsData::loadFromProperties(std::string_view user, EncryptedProperties& props,
                                           const LoadHooks& hooks) {
    for (const StoredOption& o : storedOptions()) {
        const std::optional<std::string> value = o.userOnly ? OptionValues::readUserOnly(props, user, o.key)
                                                            : OptionValues::read(props, user, o.key);
        if (!value) continue;
        switch (o.kind) {
            case StoredKind::Bool:
                (this->*o.boolField).store(OptionValues::isTrue(*value));
                break;
            case StoredKind::Text:
                if (!(o.skipEmpty && value->empty())) writeText(o.textField, *value);
                break;
            case StoredKind::Int: {
                std::optional<int32_t> number = NumberUtils::tryParseInt(*value);
                if (!number) {
                    // One bad value must not cost the player the rest of the
                    // options (nor the login that loads them).
                    LogMgr::writeToLog("Unreadable value of option " + std::string(o.key) +
                                       "; using the default");
                    number = o.intDefault;
                }
                (this->*o.intField).store(*number);
                // Called after the store, so a hook that reads the field sees the new value. It
                // also runs when the default replaced an unreadable number, but not when nothing
                // was stored.
                if (o.hook && hooks.*o.hook) (hooks.*o.hook)(*number);
                break;
            }
        }
    }

    // Lobby options may be stored as one text under a single key. The user's own key is tried
    // first, then the bare one; with an empty user only the bare key counts.
    const std::string userLobbyKey = OptionValues::userKey(user, LOBBY_OPTIONS_KEY);
    std::optional<std::string> olderLobbyKey;
    if (!user.empty() && props.getProperty(userLobbyKey)) {
        olderLobbyKey = userLobbyKey;
    } else if (props.getProperty(LOBBY_OPTIONS_KEY)) {
        olderLobbyKey = std::string(LOBBY_OPTIONS_KEY);
    }
    if (olderLobbyKey) {
        parseLobbyOptions(props.getProperty(*olderLobbyKey));
        // Removed only after parsing, so an exception from the parser leaves the text stored. Once
        // removed, it no longer keeps a later load from reaching loadOptions.
        props.remove(*olderLobbyKey);
    } else {
        std::shared_ptr<LobbyOptionsData> current = getLobbyOptions();
        if (!current) current = std::make_shared<LobbyOptionsData>();
        // The object loadOptions returns becomes the current one, so pointers taken earlier may
        // refer to a different object.
        setLobbyOptions(current->loadOptions(user, props));
    }

    // Every grid whose filter the player may have saved, not only the first few filtered ones.
    for (const std::shared_ptr<TableData>& grid : TableDefinitions::getAllTableData()) {
        if (!grid || !offersFilter(*grid)) continue;
        const std::string key = std::string(TABLE_FILTERS_KEY) + std::to_string(grid->getId());
        loadTableFilterProperties(grid->getId(), OptionValues::readUserOnly(props, user, key));
    }
}

// Writes under the user's keys only; without a user nothing is saved. Fields are read one at a
// time, so a change made by another thread during the call may be saved in part.
void ClientOptionsData::storeToProperties(std::string_view user, EncryptedProperties& props) const {
    if (user.empty()) return;
    for (const StoredOption& o : storedOptions()) {
        const std::string key = OptionValues::userKey(user, o.key);
        switch (o.kind) {
            case StoredKind::Bool:
                props.setProperty(key, OptionValues::boolText((this->*o.boolField).load()));
                break;
            case StoredKind::Int:
                props.setProperty(key, std::to_string((this->*o.intField).load()));
                break;
            case StoredKind::Text:
                // An unset text writes nothing, so a value stored earlier under the key stays.
                if (std::optional<std::string> v = readText(o.textField)) props.setProperty(key, *v);
                break;
        }
    }
    if (std::shared_ptr<LobbyOptionsData> lobby = getLobbyOptions()) lobby->setOptions(user, props);
    // Walks a copy of the map, so the lock is not held while properties are written. A grid with
    // no filter in the map is not touched, and its stored filter remains.
    for (const auto& [gridId, filter] : getTableFilters()) {
        props.setProperty(OptionValues::userKey(user, std::string(TABLE_FILTERS_KEY) + gridId),
                          filter.toPropertyString());
    }
}

}  // namespace gaming::client
