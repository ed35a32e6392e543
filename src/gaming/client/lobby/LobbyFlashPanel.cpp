#include "gaming/client/lobby/LobbyFlashPanel.h"

#include <string_view>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/news/AnnouncementsMgr.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"

namespace gaming::client {

namespace {

const char* flag(bool on) {
    return on ? "1" : "0";
}

// How long the announcements thread waits for them to load.
constexpr int ANNOUNCEMENT_WAITS = 5;
constexpr std::chrono::milliseconds ANNOUNCEMENT_WAIT{1000};

}  // namespace

std::shared_ptr<LobbyFlashPanel> LobbyFlashPanel::create(FlashHub* parent, GameClient* hub,
                                                         FlashWindow* window, QWidget* container) {
    auto panel = std::make_shared<LobbyFlashPanel>(parent, hub, window);
    if (panel->createFlashPlayer(container, FlashConstants::LOBBY_MOVIE, 0, 0, FlashConstants::MOVIE_WIDTH,
                                 MOVIE_HEIGHT)) {
        if (FlashPlayer* player = panel->getFlashPlayer()) player->setEnabled(true);
    }
    return panel;
}

LobbyFlashPanel::LobbyFlashPanel(FlashHub* parent, GameClient* hub, FlashWindow* window)
    : FlashPanel(parent, window, -1, -1), hub(hub), id(FlashConstants::LOBBY_ID) {}

std::string LobbyFlashPanel::stateInitText() const {
    std::shared_ptr<ClientOptionsData> options = hub ? hub->getOptionsData() : nullptr;
    std::shared_ptr<const User> user = hub ? hub->getUser() : nullptr;
    const bool slowPC = options && options->isSupportSlowPC();
    const bool playMoney = options && options->showPlayMoney();
    const bool fullTables = options && options->showFullTables();
    const bool endedTournaments = options && options->isShowEndedStatus();
    std::string text = "game state stateInit ";
    text += flag(!slowPC);
    text += ",";
    text += flag(playMoney);
    text += ",";
    text += flag(!fullTables);
    text += ",";
    text += flag(!endedTournaments);
    text += "," + (user ? user->getNickName().value_or("") : std::string());
    text += "," + (options ? options->getActiveLobbyPokerTab() : std::string());
    text += "," + (options ? options->getActiveLobbyTournamentTab() : std::string());
    text += ",";
    text += flag(user && user->isRealMoneyPlayer());
    return text;
}

void LobbyFlashPanel::init() {
    addMessageToList(stateInitText());
    sendSideGameInfoToLobby();
    setTime();
    sendAnnouncements();
    std::shared_ptr<ClientOptionsData> options = hub ? hub->getOptionsData() : nullptr;
    std::shared_ptr<LobbyOptionsData> lobbyOptions = options ? options->getLobbyOptions() : nullptr;
    displayNews(lobbyOptions ? lobbyOptions->showGameNews() : true);
    addMessageToList("game state initdone");
    initDone_.store(true);
}

void LobbyFlashPanel::setTime() {
    addMessageToList("game state setTime " + GameClient::getServerTimeText().value_or("null"), false);
}

void LobbyFlashPanel::setOnlineUserCount(int32_t count) {
    addMessageToList("game state usersOnline " + std::to_string(count));
}

void LobbyFlashPanel::showGameNews(bool show) {
    addMessageToList(std::string("game state gameTickerNews ") + (show ? "true" : "false"));
}

std::string LobbyFlashPanel::announcementText() const {
    std::shared_ptr<AnnouncementsMgr> mgr = AnnouncementsMgr::getInstance();
    if (!mgr || !mgr->isLoaded()) return "";
    const AnnouncementsMgr::Announcements all = mgr->getAnnouncements();
    std::string text;
    auto append = [&](const std::string& key) {
        auto found = all.find(key);
        if (found == all.end()) return;
        for (const std::string& item : found->second) {
            if (!text.empty()) text += "~";
            text += item;
        }
    };
    append(std::to_string(hub ? hub->getClassId() : 0));
    append("0");
    return text;
}

void LobbyFlashPanel::sendAnnouncements() {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    ClientThread::startNew("LobbyFlashPanel (sendAnnouncements)", hub, [weak] {
        try {
            for (int waits = 0; waits < ANNOUNCEMENT_WAITS; ++waits) {
                std::shared_ptr<AnnouncementsMgr> mgr = AnnouncementsMgr::getInstance();
                if (mgr && mgr->isLoaded()) break;
                ThreadInterrupt::sleep(ANNOUNCEMENT_WAIT);
            }
            if (auto self = std::static_pointer_cast<LobbyFlashPanel>(weak.lock()))
                self->addMessageToList("game state lobbyAnnouncement " + self->announcementText());
        } catch (const InterruptedException&) {
            // The client is closing.
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

void LobbyFlashPanel::sendSideGameInfoToLobby() {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    ClientThread::startNew("LobbyFlashPanel (sendSideGameInfo)", hub, [weak] {
        try {
            auto self = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
            if (!self) return;
            self->sendSideGameStakes();
            self->sendSideGameNumberOfHands();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

void LobbyFlashPanel::sendSideGameStakes() {
    std::shared_ptr<GameStakesMgr> stakes = GameStakesMgr::getInstance();
    if (!stakes) return;
    if (!stakes->isSideGameStakesLoaded()) stakes->populateSideGameStakesFromGameList();
    if (!stakes->isSideGameStakesLoaded()) return;
    const bool realMoney = Casino::isRealMoney();
    addMessageToList("game state gameStakes " +
                     getLobbyStakesForGameTypeId("blackjack", GameType::BLACKJACK, 0, realMoney) + " " +
                     getLobbyStakesForGameTypeId("caribbean", GameType::CARIBBEAN_STUD, 0, realMoney) + " " +
                     getLobbyStakesForGameTypeId("roulette", GameType::ROULETTE, 0, realMoney));
}

void LobbyFlashPanel::sendSideGameNumberOfHands() {
    std::shared_ptr<GameStakesMgr> stakes = GameStakesMgr::getInstance();
    if (!stakes) return;
    if (!stakes->isSideGameNumberOfHandsLoaded()) stakes->populateSideGameNumberOfHandsFromGameList();
    if (!stakes->isSideGameNumberOfHandsLoaded()) return;
    const bool realMoney = Casino::isRealMoney();
    addMessageToList("game state videoPokerNumHands " +
                     getLobbyNumberOfHandsForGameTypeId("joker", GameType::JOKER_POKER, realMoney) + " " +
                     getLobbyNumberOfHandsForGameTypeId("jacks", GameType::JACKS_OR_BETTER, realMoney) + " " +
                     getLobbyNumberOfHandsForGameTypeId("deuces", GameType::DEUCES_WILD, realMoney));
}

std::string LobbyFlashPanel::getLobbyStakesForGameTypeId(const std::string& name, const GameType& type,
                                                         int32_t numberOfHands, bool realMoney) {
    std::shared_ptr<GameStakesMgr> stakes = GameStakesMgr::getInstance();
    const int32_t id = realMoney ? type.getRealMoneyGameTypeId() : type.getPlayMoneyGameTypeId();
    auto levels = stakes ? stakes->getSideGameStakes(id, numberOfHands) : std::nullopt;
    if (!levels || levels->empty()) return "";
    std::string text = name + "#";
    for (size_t i = 0; i < levels->size(); ++i) {
        const GameStakesData& level = (*levels)[i];
        if (i > 0) text += "|";
        text += (level.getMinBet() ? level.getMinBet()->toString() : "null") + "," +
                (level.getMaxBet() ? level.getMaxBet()->toString() : "null");
    }
    return text;
}

std::string LobbyFlashPanel::getLobbyNumberOfHandsForGameTypeId(const std::string& name, const GameType& type,
                                                                bool realMoney) {
    std::shared_ptr<GameStakesMgr> stakes = GameStakesMgr::getInstance();
    const int32_t id = realMoney ? type.getRealMoneyGameTypeId() : type.getPlayMoneyGameTypeId();
    auto hands = stakes ? stakes->getSideGameNumberOfHands(id) : std::nullopt;
    if (!hands || hands->empty()) return "";
    std::string text = name + "#";
    for (size_t i = 0; i < hands->size(); ++i) text += (i > 0 ? "|" : "") + std::to_string((*hands)[i]);
    return text;
}

void LobbyFlashPanel::registerTournament(int64_t, int64_t, int32_t, const std::optional<std::string>&) {}

void LobbyFlashPanel::playTournament(int64_t, int64_t, int32_t, const std::optional<std::string>&) {}

void LobbyFlashPanel::refreshMyGames() {}

void LobbyFlashPanel::onTop(bool top) {
    setOnTop(top);
    if (top) {
        if (!parent->isLobbyMute()) mute(false);
    } else {
        mute(true);
    }
}

void LobbyFlashPanel::dispose() {
    disposeFromAnyThread("Lobby dispose");
}

void LobbyFlashPanel::onSocketCommand(const std::string& command, const std::string& text) {
    if (disposed) return;
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    execute(ClientRunnable::make("Lobby SocketCommand", [weak, command, text] {
        if (auto self = std::static_pointer_cast<LobbyFlashPanel>(weak.lock()))
            self->handleSocketCommand(command, text);
    }));
}

void LobbyFlashPanel::handleSocketCommand(const std::string& command, const std::string& text) {
    logFSCommand(command, text);
    if (isCompleteText(text)) {
        acknowledgeLastMessage();
    } else if (command == "update") {
        processRequestFromMovie(text);
    }
    sendNextMessage();
}

}  // namespace gaming::client
