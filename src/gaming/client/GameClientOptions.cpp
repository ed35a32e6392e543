// The player's options record and its lobby part, written back to the user data.

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/lobby/filter/FilterItemOptionData.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {
// Sets one option of the record (none before the user's options are loaded) and writes the
// record back to the user data.
template <class Value, class Given>
void setAndStoreOption(GameClient& client, ClientOptionsData* options, void (ClientOptionsData::*set)(Value),
                       const Given& value) {
    // Before the options are loaded the new value is dropped, not remembered for later.
    if (!options) return;
    (options->*set)(value);
    // The whole record is written, not just the changed option, and this happens even if the value
    // was the same as before.
    client.setPropertiesFromOptions(*options);
}
}  // namespace

// Copies the record into the user properties first and stores those afterwards; in the reverse
// order the store would miss the change.
void GameClient::setPropertiesFromOptions(const ClientOptionsData& options) {
    // Without a user, or with a user who has no name, the record is filed under an empty name.
    // setOptionsFromProperties applies the same rule, so both sides use the same name.
    auto name = user ? user->getUsername() : std::nullopt;
    options.storeToProperties(name.value_or(""), *userProps);
    storeUserProperties();
}

// Writes the record currently held and does nothing when there is none, so callers need not test
// for it.
void GameClient::setPropertiesFromOptions() {
    if (optionsData) setPropertiesFromOptions(*optionsData);
}

void GameClient::saveTableFilterValues(int32_t gridId, FilterItemOptionData filter) {
    if (!optionsData) return;
    // The filter is put into the record under its grid id, and the record is then written back at
    // once.
    optionsData->putTableFilter(gridId, std::move(filter));
    setPropertiesFromOptions(*optionsData);
}

std::string GameClient::getActiveLobbyPokerTab() const {
    // Callers get a usable tab key even before the options are loaded.
    return optionsData ? optionsData->getActiveLobbyPokerTab()
                       : std::string(ClientOptionsData::DEFAULT_POKER_TAB);
}

std::string GameClient::getActiveLobbyTournamentTab() const {
    return optionsData ? optionsData->getActiveLobbyTournamentTab()
                       : std::string(ClientOptionsData::DEFAULT_TOURNAMENT_TAB);
}

void GameClient::setActiveLobbyPokerTab(const std::string& key) {
    // The setter is passed as a member pointer. The helper deduces the setter's parameter type
    // separately from the type of the value given, so setters taking text or a bool share it.
    setAndStoreOption(*this, optionsData.get(), &ClientOptionsData::setActiveLobbyPokerTab, key);
}

void GameClient::setActiveLobbyTournamentTab(const std::string& key) {
    setAndStoreOption(*this, optionsData.get(), &ClientOptionsData::setActiveLobbyTournamentTab, key);
}

void GameClient::setShowEndedStatus(bool show) {
    setAndStoreOption(*this, optionsData.get(), &ClientOptionsData::setShowEndedStatus, show);
}

void GameClient::setShowFullTables(bool show) {
    setAndStoreOption(*this, optionsData.get(), &ClientOptionsData::setShowFullTables, show);
}

void GameClient::setShowOfflineContacts(bool show) {
    setAndStoreOption(*this, optionsData.get(), &ClientOptionsData::setShowOfflineContacts, show);
}

void GameClient::setShowPlayMoney(bool show) {
    setAndStoreOption(*this, optionsData.get(), &ClientOptionsData::setShowPlayMoney, show);
}

void GameClient::setSupportSlowPC(bool support) {
    setAndStoreOption(*this, optionsData.get(), &ClientOptionsData::setSupportSlowPC, support);
}

std::shared_ptr<LobbyOptionsData> GameClient::getLobbyOptions() const {
    // Null exactly when there is no options record or the record has no lobby part; the lobby
    // getters and setters below rely on testing this one pointer.
    return optionsData ? optionsData->getLobbyOptions() : nullptr;
}

void GameClient::setLobbyOptions(std::shared_ptr<LobbyOptionsData> options) {
    // Replaces the lobby part in memory only. Nothing is written back here; that takes a later
    // setPropertiesFromOptions.
    if (optionsData) optionsData->setLobbyOptions(std::move(options));
}

void GameClient::parseLobbyOptions(const std::optional<std::string>& text) {
    if (optionsData) optionsData->parseLobbyOptions(text);
}

std::string GameClient::getMovieQuality() const {
    auto lobby = getLobbyOptions();
    return lobby ? lobby->getMovieQuality() : std::string(LobbyOptionsData::DEFAULT_MOVIE_QUALITY);
}

void GameClient::setMovieQuality(const std::optional<std::string>& quality) {
    auto lobby = getLobbyOptions();
    // An absent quality or one equal to the current is ignored. A new one changes the lobby
    // options in memory but, unlike setLobbyMute, is not written back here.
    if (lobby && quality && *quality != lobby->getMovieQuality()) lobby->setMovieQuality(*quality);
}

bool GameClient::isLobbyMute() const {
    auto lobby = getLobbyOptions();
    // Without lobby options the sound counts as on; isGameMute follows the same rule.
    return lobby && lobby->getLobbyMute();
}

bool GameClient::isGameMute() const {
    auto lobby = getLobbyOptions();
    return lobby && lobby->getGameMute();
}

void GameClient::setLobbyMute(bool mute) {
    auto lobby = getLobbyOptions();
    // Setting the state it already has ends here, which saves writing the user data again.
    if (!lobby || lobby->getLobbyMute() == mute) return;
    lobby->setLobbyMute(mute);
    setPropertiesFromOptions();
}

bool GameClient::bringToFront() const {
    auto lobby = getLobbyOptions();
    // Missing options mean yes here, the opposite of the mute getters; notifyContactOnline
    // defaults the same way.
    return !lobby || lobby->bringToFront();
}

bool GameClient::notifyContactOnline() const {
    auto lobby = getLobbyOptions();
    return !lobby || lobby->notifyContactLogin();
}

void GameClient::setBringToFront(bool on) {
    if (auto lobby = getLobbyOptions()) lobby->setBringToFront(on);
    // The lobby options are part of the record, so the changed flag is saved by writing the whole
    // record. Without a record both steps do nothing.
    setPropertiesFromOptions();
}

void GameClient::setNotifyContactOnline(bool on) {
    if (auto lobby = getLobbyOptions()) lobby->setNotifyContactLogin(on);
    setPropertiesFromOptions();
}

// The counterpart of setPropertiesFromOptions: fills the existing record from the user properties.
// It does not create a record, so without one nothing is loaded.
void GameClient::setOptionsFromProperties() {
    auto name = user ? user->getUsername() : std::nullopt;
    ClientOptionsData::LoadHooks hooks;
    // The window and layout modes belong to the window manager, so these hooks hand them on. The
    // manager is looked up when a hook runs, and a mode arriving without one is dropped.
    hooks.windowModeLoaded = [](int32_t mode) {
        if (auto mgr = WindowMgr::getInstance()) mgr->setWindowMode(mode);
    };
    hooks.layoutModeLoaded = [](int32_t mode) {
        if (auto mgr = WindowMgr::getInstance()) mgr->setLayoutMode(mode);
    };
    if (optionsData) optionsData->loadFromProperties(name.value_or(""), *userProps, hooks);
}

}  // namespace gaming::client
