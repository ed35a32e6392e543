#include "gaming/client/game/poker/PokerFlashPanel.h"

#include <unistd.h>

#include <QDir>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <thread>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/chat/ChatWindow.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashPanelRunnable.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/Timer.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/game/poker/PokerCardMessages.h"
#include "gaming/client/game/poker/PokerCommandFormat.h"
#include "gaming/client/game/poker/PokerGameResponses.h"
#include "gaming/client/game/poker/PokerPanelArgs.h"
#include "gaming/client/game/poker/PokerTableMessages.h"
#include "gaming/client/game/poker/PokerTournamentMessages.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/contact/TagOptionsData.h"
#include "gaming/client/lobby/contact/TaggedPlayerEventData.h"
#include "gaming/client/lobby/contact/UpdateIgnoreUserData.h"
#include "gaming/client/lobby/contact/UpdatePlayerNoteData.h"
#include "gaming/client/lobby/contact/UpdateSelfAccoladeData.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/lobby/options/SupportSlowPCEventData.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/update/UpdateUtils.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

using namespace pokerargs;

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using TM = PokerTableMessages;
using CM = PokerCardMessages;
using SM = PokerSetupMessages;
using TO = PokerTournamentMessages;

using PokerTask = FlashPanelTask<PokerFlashPanel>;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and naming

PokerFlashPanel::PokerFlashPanel(FlashHub* hub, GameClient* client, FlashWindow* window, int64_t instanceID,
                                 int32_t serverID, const GameType* gameType,
                                 std::optional<std::string> password, std::optional<std::string> viewType,
                                 bool foreground, int windowMode, int layoutMode)
    : FlashPanel(hub, window, windowMode, layoutMode),
      client(client),
      instanceID(instanceID),
      serverID(serverID),
      password(std::move(password)),
      viewType(std::move(viewType)) {
    state.gameType = gameType;
    silentStart = !foreground;
    lastTimeUpdated = now();
    if (this->viewType != "0" && this->viewType != "1")
        LogMgr::writeToLog("View Type of " + this->viewType.value_or("null") +
                           " is not valid. Defaulting to Top Down");
    if (client) {
        if (isTournament())
            client->incrementTournamentCount();
        else
            client->incrementGameCount();
        gameCountSet = true;
    }
    setSupportsLargeChat(true);
}

PokerFlashPanel::~PokerFlashPanel() {
    if (heldTimer) heldTimer->cancel();
    // A panel dropped without dispose still gives its count back.
    if (gameCountSet.exchange(false) && client) {
        if (isTournament())
            client->decrementGameTournamentCount();
        else
            client->decrementGameCount();
    }
}

int64_t PokerFlashPanel::now() const {
    if (clock) return clock();
    return DateUtils::nowMillis();
}

bool PokerFlashPanel::isTournament() const {
    return state.gameType && state.gameType->isTournament();
}

std::string PokerFlashPanel::getName() const {
    std::lock_guard g(namesLock);
    std::string name = gameName.value_or(state.gameType ? state.gameType->getGameTypeName() : "Poker");
    if (state.multiGameType) name += " (" + state.multiGameType->getGameListName() + ")";
    return name;
}

bool PokerFlashPanel::changeMultiGameType(std::optional<std::string_view> number) {
    bool changed = false;
    {
        // The window reads the table's name, this game included, from the UI thread.
        std::lock_guard g(namesLock);
        changed = SM::updateMultiGameType(state, number, {});
    }
    // Outside the lock: the title asks for the name again.
    if (changed) PokerGameResponses::titleRedraw (*this)();
    return changed;
}

std::optional<std::string> PokerFlashPanel::getGameName() const {
    std::lock_guard g(namesLock);
    return gameName;
}

std::optional<std::string> PokerFlashPanel::getPlayerSeat() const {
    std::lock_guard g(namesLock);
    return playerSeat;
}

std::optional<ArgumentCodeEnum> PokerFlashPanel::getCurrentStateCode() const {
    // The poker table asks for its snapshot without a state code.
    return std::nullopt;
}

std::optional<std::string> PokerFlashPanel::getToolTip() const {
    return state.gameType ? std::optional<std::string>(state.gameType->getGameTypeName()) : std::nullopt;
}

int32_t PokerFlashPanel::getGameTypeId() const {
    if (!state.gameType) return 1;
    const int32_t id =
        realMoney ? state.gameType->getRealMoneyGameTypeId() : state.gameType->getPlayMoneyGameTypeId();
    return id <= 0 ? 1 : id;
}

bool PokerFlashPanel::isGroupMember(int32_t gameTypeId) const {
    const GameType* type = GameType::fromID(gameTypeId);
    return type && type->isPokerGame();
}

std::shared_ptr<PokerPlayerHistory> PokerFlashPanel::getPlayer(const std::string& seat) const {
    auto it = players.find(seat);
    return it == players.end() ? nullptr : it->second;
}

std::string PokerFlashPanel::movieText(const std::string& text) {
    return MovieField::freeText(text);
}

std::optional<std::string> PokerFlashPanel::movieText(const std::optional<std::string>& text) {
    return text ? std::optional<std::string>(movieText(*text)) : std::nullopt;
}

std::optional<std::string> PokerFlashPanel::getFileForCustomBG(const std::optional<std::string>& name) {
    if (!name || name->empty() || *name == "." || *name == ".." || name->size() > 200) return std::nullopt;
    for (char c : *name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (!plain) return std::nullopt;
    }
    return "extension/" + *name;
}

bool PokerFlashPanel::isCustomBGCurrent(const std::optional<std::string>& file,
                                        const std::optional<std::string>& md5) {
    if (!file || !md5) return false;
    try {
        if (!std::filesystem::is_regular_file(*file)) return false;
        return StringUtils::equalsIgnoreCase(UpdateUtils::getMD5ForFile(*file), *md5);
    } catch (const std::exception&) {
        return false;
    }
}

bool PokerFlashPanel::isGameInProgress(std::optional<ArgumentCodeEnum> c) {
    if (!c) return false;
    switch (*c) {
        case C::ANTES:
        case C::BRING_IN:
        case C::SMALL_BLIND:
        case C::BIG_BLIND:
        case C::RETURN_BLIND:
        case C::JACKPOT_BET:
        case C::PREFLOP:
        case C::POSTFLOP:
        case C::POSTTURN:
        case C::POSTRIVER:
        case C::SECOND_STREET:
        case C::THIRD_STREET:
        case C::FOURTH_STREET:
        case C::FIFTH_STREET:
        case C::SIXTH_STREET:
        case C::SEVENTH_STREET:
        case C::PRE_FIRST_DRAW:
        case C::FIRST_DRAW:
        case C::POST_FIRST_DRAW:
        case C::SECOND_DRAW:
        case C::POST_SECOND_DRAW:
        case C::THIRD_DRAW:
        case C::POST_THIRD_DRAW:
        case C::SHOWDOWN:
            return true;
        default:
            return false;
    }
}

bool PokerFlashPanel::isBettingFunction(const Message* message) {
    if (!message) return false;
    switch (message->getFunctionName().value_or(F::CHAT)) {
        case F::ANTE:
        case F::SMALL_BLIND:
        case F::BIG_BLIND:
        case F::INITIAL_BLIND:
        case F::RETURN_BLIND:
        case F::JACKPOT_BET:
        case F::CHECK:
        case F::BET:
        case F::CALL:
        case F::RAISE:
        case F::FOLD:
        case F::ALL_IN:
        case F::DRAW:
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up

void PokerFlashPanel::init(const std::shared_ptr<Message>& message, bool hideAccolades) {
    // The movie is started once: a second opening message finds the start under way.
    if (initStarted.exchange(true)) return;
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    parent->runAsAsync(ClientRunnable::make("PokerFlashPanel init", [weak, message, hideAccolades] {
        if (auto self = std::static_pointer_cast<PokerFlashPanel>(weak.lock()))
            self->startOnUiThread(message, hideAccolades);
    }));
}

void PokerFlashPanel::startOnUiThread(const std::shared_ptr<Message>& message, bool hideAccolades) {
    if (disposed || gameShutdown) return;
    auto self = std::static_pointer_cast<PokerFlashPanel>(shared_from_this());
    std::shared_ptr<Window> gameWindow;
    QWidget* container = nullptr;
    try {
        auto windows = WindowMgr::getInstance();
        if (!windows) throw std::runtime_error("No window manager");
        gameWindow = windows->getNewWindow(client, instanceID, self);
        windows->removeUnassignedFlashPanel(instanceID);
        if (!gameWindow) throw std::runtime_error("No window for the table");
        setWindow(gameWindow.get());
        container = gameWindow->getNewGameContainer(instanceID);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        return;
    }
    if (!createFlashPlayer(container, MOVIE_FILE, 0, 0, MOVIE_WIDTH, MOVIE_HEIGHT, 0)) return;
    try {
        std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
        std::shared_ptr<LobbyOptionsData> lobbyOptions = options ? options->getLobbyOptions() : nullptr;
        queue(SM::getUpdateConfigMsg(state, options.get(), lobbyOptions.get(), hideAccolades));
        sendGetAccoladesMsg();
        const std::string nick = client ? client->getNickName().value_or("") : std::string();
        // Blanks separate this text's arguments: a name holding one would add an argument.
        queue("game state nickname " +
              std::string(PokerCommandFormat::wordOrNull(MovieTexts::TABLE_WORDS, nick)) + " " +
              std::string(PokerCommandFormat::wordOrNull(MovieTexts::TABLE_WORDS, viewType)));
        if (lobbyOptions) {
            mute(lobbyOptions->getGameMute());
            queue("system state adjustVolume " + std::to_string(lobbyOptions->getGameVolume()));
        }
        queue("game state token " + parent->getToken());
        if (auto icons = parent->getClientProperty("url.poker.playerIcons"))
            queue("game state url PlayerIcons " +
                  std::string(PokerCommandFormat::wordOrEmpty(MovieTexts::TABLE_WORDS, *icons)));
        if (auto avatars = parent->getClientProperty("url.poker.avatars"))
            queue("game state url Avatar " +
                  std::string(PokerCommandFormat::wordOrEmpty(MovieTexts::TABLE_WORDS, *avatars)));
        if (auto bar = ExtensionBarMgr::getInstance()) {
            if (silentStart) {
                bar->registerBackgroundExtension(*this);
            } else {
                bar->registerExtension(*this);
                bar->activateExtension(instanceID);
            }
        }
        if (container) container->updateGeometry();
        if (!options || options->isShowTickerNews()) displayNews(true);
        if (client) client->clearJoining();
        LogMgr::writeToLog("Poker table " + std::to_string(instanceID) + " opened in window " +
                           gameWindow->getWindowName() + ":" + std::to_string(gameWindow->getWindowId()) +
                           "; open games: " + std::to_string(client ? client->getOpenGames() : 0));
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        return;
    }
    execute(std::make_shared<PokerTask>(self, "PokerFlashPanel init",
                                        [message](PokerFlashPanel& p) { p.onMovieStarted(message); }));
}

void PokerFlashPanel::onMovieStarted(const std::shared_ptr<Message>& message) {
    initStarted = true;
    initDone_ = true;
    intake(message);
    if (!snapshotAskedBeforeStart || gameShutdown) return;
    // What was dropped before the start is in the snapshot asked for then: the table waits for
    // it, holding what comes meanwhile, as after a lost message.
    snapshotAskedBeforeStart = false;
    waitingForUpdatePlayer = true;
    heldTimeout = -1;
    if (auto snapshot = std::move(snapshotBeforeStart)) processMessage(snapshot);
}

void PokerFlashPanel::sendStateInit(const Message& m, bool repeat) {
    const Argument* name = arg(m, N::GAME_NAME);
    const Argument* limit = arg(m, N::GAME_LIMIT_TYPE);
    const Argument* seats = arg(m, N::MAX_PLAYERS);
    if (!name || !limit || !seats) throw std::runtime_error("Start-up record without name, limit or seats");
    SM::InitRecord r;
    r.gameName = movieText(val(name, 1));
    r.smallBlind = val(arg(m, N::SMALL_BLIND), 1).value_or("0.00");
    if (auto bringIn = val(arg(m, N::BRING_IN), 1); bringIn && *bringIn != "0.00") r.smallBlind = bringIn;
    r.minBet = val(arg(m, N::MINBET), 1).value_or("0.00");
    r.minBuyIn = val(arg(m, N::MIN_BUY_IN), 1);
    if (!r.minBuyIn) r.minBuyIn = val(arg(m, N::BUY_IN), 1).value_or("0.00");
    r.minChipValue = val(arg(m, N::MIN_CHIP_VALUE), 1).value_or("0.01");
    r.limitType = val(limit, 1);
    if (const Argument* stakes = arg(m, N::STAKES_DESCRIPTION)) stakesDesc = val(stakes, 1);
    r.stakesDesc = stakesDesc;
    r.maxPlayers = val(seats, 1);
    r.maxBet = val(arg(m, N::MAXBET), 1).value_or("0.00");
    auto maxBuyIn = val(arg(m, N::MAX_BUY_IN), 1);
    if (!maxBuyIn || *maxBuyIn == "0.00") maxBuyIn = val(arg(m, N::ENTRY_FEE), 1);
    r.maxBuyIn = maxBuyIn.value_or("0.00");
    r.passwordProtected = has(arg(m, N::PASSWORD), 1, C::TRUE) ? "TRUE" : "FALSE";
    r.previousBalance = has(arg(m, N::PREVIOUS_BALANCE), 1, C::TRUE) ? "TRUE" : "FALSE";
    if (auto cashier = client ? client->getCashierFlashPanel() : nullptr) {
        const bool real = realMoney;
        const std::string balance = real ? cashier->getRealWalletBalance() : cashier->getPlayWalletBalance();
        queue("game state stateUpdateWallet " +
              std::string(PokerCommandFormat::wordOrNull(MovieTexts::TABLE_WORDS, balance)));
        cashier->addWalletUpdateListener(asWalletListener(), real);
    }
    if (auto tournament = val(arg(m, N::TOURNAMENT_NAME), 1)) queue(TO::getTournamentNameMsg(*tournament));
    bool finalTable = false;
    if (arg(m, N::LAST_TABLE)) {
        lastTable = true;
        finalTable = maxPlayers < numRegistered;
    }
    // The background to show now, and the copies to fetch: a missing or stale copy is fetched from
    // the file server after the record, and shown when it arrives where it is wanted now.
    struct Download {
        std::string name, digest;
        bool show;
    };
    std::vector<Download> downloads;
    auto absolute = [](const std::string& file) {
        return QDir::current().absoluteFilePath(QString::fromStdString(file)).toStdString();
    };
    if (const Argument* bg = arg(m, N::CUSTOM_BG)) {
        if (bg->getValue1() && bg->getValue2() && !lastTable) {
            customBackgroundFileName = bg->getValue1();
            customBackgroundMD5 = bg->getValue2();
            const auto file = getFileForCustomBG(customBackgroundFileName);
            if (isCustomBGCurrent(file, customBackgroundMD5))
                r.background = absolute(*file);
            else if (canWriteCustomBG(file))
                downloads.push_back({*customBackgroundFileName, *customBackgroundMD5, true});
        }
        if (bg->getValue3() && bg->getValue4()) {
            customFinalTableBackgroundFileName = bg->getValue3();
            customFinalTableBackgroundMD5 = bg->getValue4();
            const auto file = getFileForCustomBG(customFinalTableBackgroundFileName);
            if (isCustomBGCurrent(file, customFinalTableBackgroundMD5)) {
                if (lastTable) r.background = absolute(*file);
            } else if (canWriteCustomBG(file)) {
                downloads.push_back(
                    {*customFinalTableBackgroundFileName, *customFinalTableBackgroundMD5, lastTable});
            }
        }
    }
    r.realMoney = realMoney;
    r.tournament = isTournament();
    r.tournamentAgain = isTournament();
    r.finalTable = finalTable;
    r.flag = repeat;
    queue(SM::getInitMsg(state, r));
    for (const auto& d : downloads) downloadBackground(d.name, d.digest, d.show, false);
    stateInitSent = true;
}

// ---------------------------------------------------------------------------------------------
// Intake

void PokerFlashPanel::processMessage(const std::shared_ptr<Message>& message) {
    if (!message) return;
    execute(std::make_shared<PokerTask>(shared_from_this(), "PokerFlashPanel processMessage",
                                        [message](PokerFlashPanel& p) { p.intake(message); }));
}

void PokerFlashPanel::logHeldMessageInfo(const std::string& text) const {
    if (!LogMgr::getShowMessages()) return;
    std::cout << "(((((((((((((((((((((((((((((( " << text << " ))))))))))))))))))))))))))))))" << std::endl;
}

void PokerFlashPanel::holdMessage(const std::shared_ptr<Message>& message) {
    heldMessages.push_back(message);
}

void PokerFlashPanel::holdBeforeStart(const std::shared_ptr<Message>& m) {
    if (heldMessages.size() < MAX_HELD_MESSAGES) return holdMessage(m);
    if (snapshotAskedBeforeStart) return;
    // The table cannot be replayed in full any more: it is asked for at once, rather than once
    // the movie has started and a gap has been waited out.
    logHeldMessageInfo("TOO MANY MESSAGES BEFORE THE START, ASKING FOR THE TABLE");
    parent->sendUpdatePlayer(instanceID, getServerId(), true, std::nullopt);
    updatePlayerExpectedTime = now() + UPDATE_PLAYER_RESEND_MS;
    snapshotAskedBeforeStart = true;
}

void PokerFlashPanel::requestSnapshot(bool tellPlayer) {
    if (tellPlayer) {
        LogMgr::displayMessageWithTimeout(nullptr, nullptr, getGameName().value_or(""), std::nullopt,
                                          LanguageMgr::text("00810"), false, 5);
    }
    parent->sendUpdatePlayer(instanceID, getServerId(), true, std::nullopt);
    updatePlayerExpectedTime = now() + UPDATE_PLAYER_RESEND_MS;
    waitingForUpdatePlayer = true;
    heldTimeout = -1;
}

void PokerFlashPanel::armHeldTimer() {
    // A lost last message has no later message to notice it: the timer does.
    const int64_t generation = ++heldGeneration;
    if (heldTimer) heldTimer->cancel();
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    heldTimer = Timer::getInstance().scheduleTimer(
        heldTimeoutMs, ClientRunnable::make("PokerFlashPanel heldTimeout", [weak, generation] {
            auto self = std::static_pointer_cast<PokerFlashPanel>(weak.lock());
            if (!self) return;
            self->execute(std::make_shared<PokerTask>(
                self, "PokerFlashPanel heldTimeout",
                [generation](PokerFlashPanel& p) { p.onHeldTimeout(generation); }));
        }));
}

void PokerFlashPanel::onHeldTimeout(int64_t generation) {
    if (generation != heldGeneration || gameShutdown || heldTimeout < 0 || waitingForUpdatePlayer) return;
    if (heldMessages.empty()) {
        heldTimeout = -1;
        return;
    }
    logHeldMessageInfo("GAP NOT FILLED, ASKING FOR THE TABLE");
    requestSnapshot(true);
}

void PokerFlashPanel::intake(const std::shared_ptr<Message>& m) {
    if (!m || gameShutdown) return;
    const auto f = m->getFunctionName();
    if (f == F::MOVE_GAME_NOTIFY) return handleMoveGameNotify(m);
    if (f == F::MOVE_GAME_SUCCESS) return handleMoveGameSuccess(m);
    if (f == F::GAME_INSTANCE_SHUTDOWN)
        return processGameShutdown(*m, getGameName().value_or(getName()), this, isTournament(), true);

    if (!initDone_) {
        if (f == F::UPDATE_PLAYER && snapshotAskedBeforeStart && initStarted) {
            // The snapshot asked for at a drop, while the movie starts from an earlier message:
            // it is applied once the movie is linked.
            snapshotBeforeStart = m;
            return;
        }
        // A table started from the snapshot it asked for has nothing more to wait for.
        if (f == F::UPDATE_PLAYER) snapshotAskedBeforeStart = false;
        if (f == F::UPDATE_PLAYER || f == F::JOIN_GAME) return apply(m, true);
        return holdBeforeStart(m);
    }
    const int64_t number = m->getRequestTime();
    if (f == F::UPDATE_PLAYER && playerDisconnected) {
        lastMessageResponseId = heldTimeout = updatePlayerExpectedTime = -1;
        waitingForUpdatePlayer = false;
        return apply(m, false);
    }
    if (f == F::LEAVE_GAME) {
        lastMessageResponseId = -1;
        return apply(m, false);
    }
    if (f == F::SEAT_RESERVED) {
        processSeatReserved(m);
        return apply(m, false);
    }
    if (waitingForUpdatePlayer) {
        if (f == F::UPDATE_PLAYER || f == F::JOIN_GAME) {
            lastMessageResponseId = heldTimeout = updatePlayerExpectedTime = -1;
            waitingForUpdatePlayer = false;
            return apply(m, false);
        }
        if (heldMessages.size() < MAX_HELD_MESSAGES) holdMessage(m);
        if (now() >= updatePlayerExpectedTime) requestSnapshot(false);
        return;
    }
    if (number == lastMessageResponseId + 1) {
        heldTimeout = -1;
        return apply(m, false);
    }
    // A gap: wait for the missing message, but not for ever and not without bound.
    if (heldTimeout < 0) {
        heldTimeout = now() + heldTimeoutMs;
        armHeldTimer();
    }
    holdMessage(m);
    if (heldMessages.size() > MAX_HELD_MESSAGES) {
        logHeldMessageInfo("TOO MANY HELD MESSAGES, ASKING FOR THE TABLE");
        heldMessages.pop_front();
        requestSnapshot(false);
        return;
    }
    if (now() < heldTimeout) return processHeldMessages();
    requestSnapshot(true);
}

void PokerFlashPanel::apply(const std::shared_ptr<Message>& m, bool beforeStart) {
    const auto f = m->getFunctionName();
    const int64_t number = m->getRequestTime();
    const int64_t previous = lastMessageResponseId;
    if (beforeStart) {
        lastMessageResponseId = number - 1;
    } else if (f != F::JOIN_GAME && f != F::UPDATE_PLAYER && f != F::SEAT_RESERVED) {
        lastMessageResponseId = number;
    } else if (lastMessageResponseId == -1 || number == lastMessageResponseId + 1) {
        // A seat offer may come back from the reservation manager long after its number was
        // passed: it takes the next number only, never an old one.
        lastMessageResponseId = number;
    }
    playerDisconnected = false;
    try {
        dispatch(m);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        // The number has moved on past a message that was not applied in full: only a
        // snapshot puts the table back in step.
        if (!beforeStart && lastMessageResponseId != previous && !gameShutdown) {
            logHeldMessageInfo("MESSAGE FAILED, ASKING FOR THE TABLE");
            requestSnapshot(false);
        }
        return;
    }
    if (!beforeStart) processHeldMessages();
}

void PokerFlashPanel::processHeldMessages() {
    if (heldMessages.empty()) return;
    for (auto it = heldMessages.begin(); it != heldMessages.end();) {
        if ((*it)->getRequestTime() < lastMessageResponseId) {
            logHeldMessageInfo("MESSAGE REMOVED = " + (*it)->toString());
            it = heldMessages.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = heldMessages.begin(); it != heldMessages.end(); ++it) {
        if ((*it)->getRequestTime() == lastMessageResponseId + 1) {
            auto next = *it;
            heldMessages.erase(it);
            logHeldMessageInfo("PROCESSING HELD MESSAGE = " + next->toString());
            processMessage(next);
            return;
        }
    }
}

void PokerFlashPanel::dispatch(const std::shared_ptr<Message>& mp) {
    const Message& m = *mp;
    const auto f = m.getFunctionName();
    const Argument* result = arg(m, N::RESULT);
    const bool success = has(result, 1, C::SUCCESS);
    switch (f.value_or(F::CHAT)) {
        case F::GAME_STATUS:
        case F::HIGH_CARD:
        case F::START_BREAK:
        case F::STOP_BREAK:
        case F::PLAYER_DISCONNECTED:
            return processStatus(mp);
        case F::CONNECTION_CHECK:
            testingConnectionCheck = true;
            return sendMovieDelayCheckMsg();
        case F::START_GAME:
            sendMovieDelayCheckMsg();
            return processStatus(mp);
        case F::GAME_TYPE_CHANGE:
            if (auto number = val(arg(m, N::MULTI_GAME_TYPE), 1))
                if (changeMultiGameType(v(number))) queue(SM::getSetGameTypeMsg(state, true));
            return;
        case F::BUY_IN_UPDATE:
            if (const Argument* min = arg(m, N::MIN_BUY_IN))
                queue(TM::getBuyInUpdateMsg(v(val(min, 1)), v(val(arg(m, N::MAX_BUY_IN), 1))));
            return;
        case F::TRANSFER:
            newInstanceId = val(arg(m, N::INSTANCE_ID), 1);
            newServerId = val(arg(m, N::SERVER_ID), 1);
            return queue("game state transferOut");
        case F::CHAT:
            if (f) return processChat(m);
            break;
        case F::ADMIN_UPDATE:
            return processAdminUpdate(m);
        case F::ADD_TO_WAITLIST:
            if (auto games = GameProcessor::getInstance()) games->displayAddedToWaitlist(mp);
            return processStatus(mp);
        case F::REMOVE_FROM_WAITLIST:
            processRemoveFromWaitlist(mp);
            return processStatus(mp);
        case F::RESERVE:
        case F::UNRESERVE:
            return success ? processStatus(mp) : processGameResponse(m);
        case F::GET_ACCOLADES:
            return processAccolades(m);
        default:
            break;
    }
    const auto type = m.getType();
    if (type == MessageTypeEnum::RESPONSE && f == F::LEAVE_GAME) {
        leaveTable();
        if (handHistory) {
            handHistory->playerLeft(getPlayerSeat());
            closeHandRecord();
        }
        return;
    }
    if (type == MessageTypeEnum::RESPONSE && f == F::UPDATE_PLAYER && success && !arg(m, N::EVENT)) {
        if (!initDone_) leaveTable();
        return;
    }
    if (type == MessageTypeEnum::RESPONSE) return success ? processStatus(mp) : processGameResponse(m);
    if (type == MessageTypeEnum::NOTIFY && f == F::DEPOSIT)
        return success ? processStatus(mp) : processGameResponse(m);
    if (type == MessageTypeEnum::NOTIFY && f == F::LEAVE_GAME) {
        showRemovedForInactivityNotification(getGameName(), shared_from_this());
        if (!isTournament() && parent) parent->leaveLobbyGame(instanceID);
        return;
    }
    LogMgr::writeToLog(
        "Unhandled message received : " + std::string(m.getService() ? getValue(*m.getService()) : "null") +
        "/" + std::string(type ? getValue(*type) : "null") + "/" + std::string(f ? getValue(*f) : "null"));
}

void PokerFlashPanel::leaveTable() {
    if (gameShutdown.exchange(true)) return;
    if (heldTimer) heldTimer->cancel();
    if (auto games = GameProcessor::getInstance())
        games->leaveGame(std::static_pointer_cast<FlashPanel>(shared_from_this()), instanceID, isRealMoney());
}

void PokerFlashPanel::handleMoveGameNotify(const std::shared_ptr<Message>& m) {
    if (!m || m->getServerId() != getServerId()) return;
    setMoving(true);
    if (initDone_) addMovingServersMessage();
}

void PokerFlashPanel::handleMoveGameSuccess(const std::shared_ptr<Message>& m) {
    if (!m) return;
    serverID = m->getServerId();
    if (initDone_ && isMoving()) addMovedServersMessage();
    setMoving(false);
}

void PokerFlashPanel::processSeatReserved(const std::shared_ptr<Message>& mp) {
    const Message& m = *mp;
    bool fromManager = false;
    if (const Function* fn = m.getFunction())
        for (const Argument& a : fn->getArgument())
            if (a.getName() == N::FROM_SEAT_RESERVATION_MGR && a.getCode1() == C::TRUE) fromManager = true;
    // The game processor queues the seat with the reservation manager, tells the lobby and puts
    // the seat before the player itself; the table only shows that its seat is held.
    if (!fromManager) return;
    queue("game state stateWaitlistRemove");
    if (const Argument* seat = arg(m, N::SEAT)) reservedSeat = val(seat, 1);
    reserved = true;
    queue(TM::getShowWaitlistMsg(false, false));
    waitingListDisplayed = false;
}

void PokerFlashPanel::processRemoveFromWaitlist(const std::shared_ptr<Message>& mp) {
    if (auto games = GameProcessor::getInstance()) games->displayRemovedFromWaitlist(mp);
    if (!has(arg(*mp, N::RESULT), 1, C::SUCCESS)) return;
    onWaitingList = false;
    if (static_cast<int32_t>(players.size()) != maxPlayers)
        queue(TM::getShowWaitlistMsg(false, false));
    else
        queue("game state stateWaitlistRemove");
}

void PokerFlashPanel::processGameResponse(const Message& m) {
    const auto f = m.getFunctionName();
    const Argument* reason = arg(m, N::REASON);
    const std::string what = std::string(f ? getValue(*f) : "null") + " " +
                             std::string(reason && reason->getCode1() ? getValue(*reason->getCode1()) : "");
    const auto refusal = PokerGameResponses::decide(m, isBettingFunction(&m), initDone_);
    if (!refusal) {
        // A success or a message without a result: the server refused nothing.
        LogMgr::writeToLog("Game response without a refusal at table " + std::to_string(instanceID) + ": " +
                           what);
        return;
    }
    LogMgr::writeToLog("Request refused at table " + std::to_string(instanceID) + ": " + what);
    if (refusal->dispose)
        ClientEventMgr::createNewEvent(ClientEventType::FLASHPANEL_DISPOSE,
                                       std::static_pointer_cast<FlashPanel>(shared_from_this()), 0);
    // A table being closed cannot answer its box: the hub does.
    if (refusal->box)
        parent->displayError(getWindow(), "00141", "", *refusal->box, refusal->dispose ? nullptr : this);
    for (const auto& command : refusal->commands) queue(command);
    if (refusal->pendingDeposit) checkPendingDeposit(m);
    if (refusal->snapshot) parent->sendUpdatePlayer(instanceID, getServerId(), true, std::nullopt);
    // A private table takes its password again.
    if (refusal->rejoinAsWatcher) joinGame(-1, std::nullopt, password);
    if (refusal->transfer) {
        newInstanceId = refusal->newInstanceId;
        newServerId = refusal->newServerId;
        processTransferOut();
    }
    if (refusal->clearJoining && client) client->clearJoining();
}

void PokerFlashPanel::processChat(const Message& m) {
    if (const Argument* result = arg(m, N::RESULT); result && result->getCode1() != C::SUCCESS) return;
    const Argument* speaker = arg(m, N::NICK_NAME);
    if (!speaker) throw std::runtime_error("Chat line without a speaker");
    const std::string text = val(arg(m, N::CHAT_TEXT), 1).value_or("");
    const Text nick = speaker->getValue1();
    const bool admin = speaker->getCode1() == C::ADMIN;
    queue(TM::getChatMsg(v(movieText(nick)), v(movieText(Text(text))), admin));
    std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
    if (admin || (options && options->isShowPlayerChatMessages())) addChatText(nick, text, admin);
    if (handHistory && !admin) handHistory->chat(nick, text);
}

void PokerFlashPanel::processAdminUpdate(const Message& m) {
    if (const Argument* watching = arg(m, N::ADMIN_WATCHING))
        queue(std::string("game state setAdminWatching ") + (watching->getCode1() == C::TRUE ? "1" : "0"));
}

void PokerFlashPanel::processAccolades(const Message& m) {
    const Function* fn = m.getFunction();
    if (!fn) return;
    std::vector<std::pair<TM::Text, TM::Text>> accolades;
    for (const Argument& a : fn->getArgument())
        if (a.getName() == N::ACCOLADE) accolades.emplace_back(v(a.getValue1()), v(a.getValue2()));
    if (!accolades.empty()) queue(TM::getPlayerAccoladesMsg(accolades));
}

void PokerFlashPanel::checkPendingDeposit(const Message& m) {
    const Argument* pending = arg(m, N::PENDING_DEPOSIT);
    const bool pendingTrue = pending && pending->getCode1() == C::TRUE;
    if (pendingTrue && m.getType() == MessageTypeEnum::NOTIFY) {
        queue("game state pendingRebuy false");
    } else if (pendingTrue && has(arg(m, N::RESULT), 1, C::SUCCESS) && isResponse(m)) {
        queue("game state pendingRebuy true");
    } else if (const Argument* e = arg(m, N::EVENT); e && e->getCode1() == C::DEPOSIT && e->getValue2() &&
                                                     e->getValue2() == getPlayerSeat() &&
                                                     e->getCode4() == C::TRUE) {
        queue("game state pendingRebuy false");
    }
}

// ---------------------------------------------------------------------------------------------
// Wallet and the cashier's lines

std::shared_ptr<WalletListener> PokerFlashPanel::asWalletListener() {
    // Shares the panel's ownership: the cashier holds listeners weakly.
    return std::shared_ptr<WalletListener>(shared_from_this(), static_cast<WalletListener*>(this));
}

void PokerFlashPanel::leaveWallet() {
    auto cashier = client ? client->getCashierFlashPanel() : nullptr;
    auto owner = weak_from_this().lock();
    if (!cashier || !owner) return;
    auto self = std::shared_ptr<WalletListener>(owner, static_cast<WalletListener*>(this));
    // Both lists: the money kind may have changed since the table registered.
    cashier->removeWalletUpdateListener(self, true);
    cashier->removeWalletUpdateListener(self, false);
}

void PokerFlashPanel::walletUpdated(const std::string& balance) {
    if (gameShutdown) return;
    queue("game state stateUpdateWallet " +
          std::string(PokerCommandFormat::wordOrNull(MovieTexts::TABLE_WORDS, balance)));
}

void PokerFlashPanel::updateCashierBalance(const Text& seat, const Text& balance) {
    const auto own = getPlayerSeat();
    if (!own || !seat || !StringUtils::equalsIgnoreCase(*own, *seat) || isTournament()) return;
    auto cashier = client ? client->getCashierFlashPanel() : nullptr;
    if (cashier)
        cashier->updateGameBalanceMsg(std::string("+1"), getGameName(), std::to_string(instanceID), balance,
                                      isRealMoney());
}

void PokerFlashPanel::updateCashierBalance(const std::vector<Text>& seats,
                                           const std::vector<Text>& balances) {
    for (size_t i = 0; i < seats.size(); ++i) {
        if (i >= balances.size()) throw std::out_of_range("Fewer balances than seats");
        updateCashierBalance(seats[i], balances[i]);
    }
}

void PokerFlashPanel::removeCashierBalance() {
    auto cashier = client ? client->getCashierFlashPanel() : nullptr;
    if (cashier)
        cashier->updateGameBalanceMsg(std::string("-1"), std::string(), std::to_string(instanceID),
                                      std::string("0.00"), isRealMoney());
}

void PokerFlashPanel::setCashierBalanceForTournament(const Text& balance) {
    auto cashier = client ? client->getCashierFlashPanel() : nullptr;
    if (cashier)
        cashier->updateGameBalanceMsg(std::string("+1"), getGameName(), std::to_string(instanceID), balance,
                                      isRealMoney());
}

void PokerFlashPanel::setBuyInForTournament(const Message& m) {
    const Text buyIn = val(arg(m, N::BUY_IN), 1);
    const Text fee = val(arg(m, N::ENTRY_FEE), 1);
    if (!buyIn || !fee) return;
    try {
        tournamentBuyIn =
            CurrencyUtils::add(CurrencyUtils::create(*buyIn), CurrencyUtils::create(*fee)).toString();
    } catch (const std::exception&) {
        // A buy-in that is no amount leaves the last one known.
    }
}

void PokerFlashPanel::displayBuyInBox(int32_t seat) {
    queue("game state displayBuyIn " + std::to_string(seat));
}

// ---------------------------------------------------------------------------------------------
// Options, tags, notes and the large chat

void PokerFlashPanel::updateConfig(const std::string& text) {
    if (StringUtils::countFields(text, " ") < 3)
        throw std::runtime_error("Options record without its words: " + text);
    std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
    if (!options) return;
    // The record is the text after the third word and the blank behind it.
    size_t at = 0;
    for (int i = 0; i < 3 && at != std::string::npos; ++i) {
        at = text.find(' ', at);
        if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) throw std::runtime_error("Options record missing: " + text);
    const std::string record =
        StringUtils::replaceAll(text.substr(at), std::string_view(", "), std::string_view(","));
    const auto items = split(Text(record), ",");
    auto item = [&](size_t n) -> Text { return items.size() >= n ? items[n - 1] : std::nullopt; };
    if (auto news = item(7)) {
        const bool on = StringUtils::isTrue(news);
        if (options->isShowTickerNews() != on) {
            options->setShowTickerNews(on);
            ClientEventMgr::createNewEvent(ClientEventType::SET_SHOW_GAME_NEWS, options);
        }
    }
    if (auto animations = item(12)) {
        const bool slow = !StringUtils::isTrue(animations);
        if (options->isSupportSlowPC() != slow) {
            options->setSupportSlowPC(slow);
            ClientEventMgr::createNewEvent(ClientEventType::SUPPORT_SLOW_PC, SupportSlowPCEventData{slow});
        }
    }
    if (auto colour = item(13); colour && !colour->empty()) options->setPlayerBoxColour(*colour);
    if (auto leave = item(14)) {
        const bool on = StringUtils::isTrue(leave);
        if (options->isDontPromptOnLeave() != on) {
            options->setDontPromptOnLeave(on);
            ClientEventMgr::createNewEvent(ClientEventType::SET_DONT_ASK_ON_LEAVE, options);
        }
    }
    client->setPropertiesFromOptions(*options);
}

void PokerFlashPanel::setSupportSlowPC(bool on, bool lowQuality) {
    std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
    if (!options || options->isSupportSlowPC() == on) return;
    options->setSupportSlowPC(on);
    ClientEventMgr::createNewEvent(ClientEventType::SUPPORT_SLOW_PC, SupportSlowPCEventData{on});
    if (on && lowQuality)
        ClientEventMgr::createNewEvent(ClientEventType::SET_MOVIE_QUALITY, std::string("low"));
}

void PokerFlashPanel::autoPostReminder(const std::string& text) {
    const auto items = split(decodeMessage(text).getParam(), ",");
    if (items.size() < 2) throw std::runtime_error("Auto-post answer without its two items: " + text);
    std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
    if (!options) return;
    if (StringUtils::isTrue(items[1])) {
        options->setDontAskAutoPost(true);
        options->setAutoBlind(StringUtils::isTrue(items[0]));
    } else {
        options->setDontAskAutoPost(false);
    }
}

void PokerFlashPanel::updateTagOptions(const std::vector<std::shared_ptr<TagOptionsData>>& list) {
    for (const auto& tag : list) {
        if (!tag) continue;
        // The text goes in as the player wrote it ("Reg #2", "50% loose"): the builder turns its
        // blanks into "_" and refuses only what would part the text.
        const std::string text = tag->getTagText().value_or("null");
        queue(SM::getTagChangedMsg(tag->getTagId(), tag->getTagIndex(), View(text)));
    }
}

void PokerFlashPanel::updatePlayerDetails(const std::vector<Argument>& list) {
    if (list.empty()) return;
    queue(SM::getUpdatePlayerDetailsMsg(list, true, playerMarks()));
    for (const Argument& details : list) {
        setPlayer(details.getValue1(), details.getValue2(), details.getValue3());
        if (!client || !details.getValue2()) continue;
        if (auto notes = client->loadPlayerNotes(*details.getValue2()))
            queue(SM::getSetPlayerNotesMsg(v(movieText(details.getValue2())), v(movieText(notes))));
    }
}

void PokerFlashPanel::updateChatPanelPlayerDetails(const std::vector<Argument>& list) {
    if (!client) return;
    try {
        for (const Argument& details : list) {
            const Text nick = details.getValue2();
            // Entered again: the ignore list of this run also hides the player's lines here.
            if (nick && client->isPlayerIgnored(*nick)) client->ignoreUser(nick);
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void PokerFlashPanel::updatePlayerNotes(const Text& param) {
    if (!param || !client) return;
    const auto items = split(param, " ");
    if (items.size() < 3 || !items[0]) return;
    const std::string nick = *items[0];
    Text notes;
    if (items.size() > 3) {
        std::string joined;
        for (size_t i = 3; i < items.size(); ++i) {
            if (i > 3) joined += " ";
            joined += items[i].value_or("");
        }
        if (!joined.empty()) notes = joined;
    }
    try {
        client->savePlayerNotes(nick, items[1], notes, items[2]);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
    if (items[2] == "true")
        client->ignoreUser(nick);
    else
        client->unignoreUser(nick);
}

void PokerFlashPanel::addChatText(const Text& sender, const std::string& text, bool admin) {
    auto w = std::dynamic_pointer_cast<Window>(lockWindow());
    if (!w || !w->getChatWindow()) return;
    w->addLargeChatText(instanceID, sender, admin, text);
}

bool PokerFlashPanel::canWriteCustomBG(const Text& file) {
    if (!file) return false;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(*file).parent_path();
    if (parent.empty() || !std::filesystem::is_directory(parent, ec)) return false;
    return ::access(parent.c_str(), W_OK) == 0;
}

void PokerFlashPanel::downloadBackground(const std::string& name, const std::string& digest, bool show,
                                         bool finalTable) {
    // Only plain names reach here (getFileForCustomBG), so the copy stays under "extension/".
    if (!getFileForCustomBG(name)) return;
    {
        std::lock_guard guard(backgroundLock);
        auto [wish, fresh] = backgroundsFetching.try_emplace(name, BackgroundWish{show, finalTable});
        if (!fresh) {
            // Already on its way (fetched for later use when the final table arrives, say): shown
            // where this request wants it once it is here.
            wish->second.show = wish->second.show || show;
            wish->second.finalTable = wish->second.finalTable || finalTable;
            return;
        }
    }
    std::string server = client ? client->getFileServerURL() : std::string();
    while (!server.empty() && server.back() == '/') server.pop_back();
    const std::string url = server + "/" + name;
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    ClientThread::startNew("PokerFlashPanel (downloadBackground)", client, [weak, url, name, digest] {
        try {
            if (LogMgr::getShowMessages()) std::cout << "Attempting to download " << url << std::endl;
            const std::string local = "extension/" + name;
            auto file = UpdateUtils::getFileFromServer(url, local, digest, std::nullopt);
            if (!file) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1000));
                file = UpdateUtils::getFileFromServer(url, local, digest, std::string("image/jpeg"));
            }
            auto self = std::static_pointer_cast<PokerFlashPanel>(weak.lock());
            if (!self) return;
            BackgroundWish wish;
            {
                std::lock_guard guard(self->backgroundLock);
                if (auto it = self->backgroundsFetching.find(name); it != self->backgroundsFetching.end()) {
                    wish = it->second;
                    self->backgroundsFetching.erase(it);
                }
            }
            const bool show = wish.show;
            const bool finalTable = wish.finalTable;
            if (!show) return;
            const Text path =
                file ? Text(QDir::current().absoluteFilePath(QString::fromStdString(local)).toStdString())
                     : std::nullopt;
            if (finalTable)
                self->queue(SM::getLastTableMsg(v(path)));
            else if (path)
                self->queue(SM::getChangeBackgroundImageMsg(v(path)));
        } catch (const std::exception& e) {
            LogMgr::writeToLog("Unable to download custom background from server : " + name);
            LogMgr::writeToLog(e);
            if (auto self = std::static_pointer_cast<PokerFlashPanel>(weak.lock())) {
                std::lock_guard guard(self->backgroundLock);
                self->backgroundsFetching.erase(name);
            }
        }
    });
}

void PokerFlashPanel::processTransferOut() {
    const std::optional<int64_t> target =
        newInstanceId ? NumberUtils::tryParseLong(*newInstanceId) : std::nullopt;
    const std::optional<int32_t> server = newServerId ? NumberUtils::tryParseInt(*newServerId) : std::nullopt;
    auto games = GameProcessor::getInstance();
    bool opened = false;
    if (target && server && games) {
        try {
            auto windows = WindowMgr::getInstance();
            games->joinGame(*target, *server, state.gameType, viewType, std::nullopt, true, -1, false, true,
                            windows ? windows->getWindowMode() : 0, windows ? windows->getLayoutMode() : 0);
            opened = true;
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }
    if (!opened)
        LogMgr::writeToLog("Invalid details from tournament transfer : " + newInstanceId.value_or("null") +
                           ":" + newServerId.value_or("null"));
    // The seat has moved whatever became of the new table: this one is left all the same.
    if (gameShutdown.exchange(true)) return;
    if (heldTimer) heldTimer->cancel();
    if (games)
        games->leaveGame(std::static_pointer_cast<FlashPanel>(shared_from_this()), instanceID, isRealMoney(),
                         target.value_or(0));
}

void PokerFlashPanel::processConnectionCheck() {
    auto m = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::GAME, F::CONNECTION_CHECK);
    m->setId(++messageID);
    m->setInstanceId(instanceID);
    m->setServerId(getServerId());
    m->setSessionId(parent->getSessionId());
    processGameServerMessage(m);
}

void PokerFlashPanel::sendMovieDelayCheckMsg() {
    int64_t expected = 0;
    if (movieDelaySendTime.compare_exchange_strong(expected, now())) queue(std::string(MOVIE_DELAY_MSG));
}

void PokerFlashPanel::movieDelayChecked() {
    if (testingConnectionCheck.exchange(false))
        processConnectionCheck();
    else
        checkSlowComputer(movieDelaySendTime.load());
    movieDelaySendTime = 0;
}

// ---------------------------------------------------------------------------------------------
// Players and hand records

bool PokerFlashPanel::isOwnSeat(const Text& seat) const {
    auto own = getPlayerSeat();
    return seat && own && *seat == *own;
}

void PokerFlashPanel::setPlayer(const Text& seat, const Text& nickname, const Text& balance) {
    if (!seat) return;
    auto& record = players[*seat];
    if (!record) {
        record = std::make_shared<PokerPlayerHistory>(seat, nickname, balance);
        return;
    }
    if (balance) record->setBalance(balance);
    if (nickname) record->setNickname(nickname);
}

void PokerFlashPanel::removePlayer(const Text& seat) {
    if (seat) players.erase(*seat);
}

void PokerFlashPanel::resetPlayers() {
    for (auto& [seat, player] : players)
        if (player) player->setDealtIn(false);
}

void PokerFlashPanel::parsePlayerBalances(const Argument& argument) {
    for (const auto& entry : split(argument.getValue1(), "|")) {
        if (!entry) continue;
        auto parts = split(entry, "^");
        if (parts.size() == 3) setPlayer(parts[0], parts[1], parts[2]);
    }
}

std::optional<std::string> PokerFlashPanel::gameIdentifier() const {
    if (isTournament()) return std::to_string(tournamentId) + "-" + std::to_string(tournamentGameNumber);
    return std::to_string(instanceID);
}

void PokerFlashPanel::openHandRecord(const Message& m) {
    std::lock_guard g(namesLock);
    handHistory = std::make_shared<PokerGameHistory>(gameIdentifier(), val(arg(m, N::GAME_ID), 1),
                                                     isTournament() ? tournamentName : gameName,
                                                     state.gameType, isRealMoney(), stakesDesc);
    handHistory->setPlayers(players);
}

void PokerFlashPanel::closeHandRecord() {
    if (!handHistory) return;
    auto record = std::move(handHistory);
    handHistory.reset();
    record->finalise();
}

void PokerFlashPanel::setGameName(const Argument* name, const Argument* tournament) {
    std::lock_guard g(namesLock);
    const std::string table = name->getValue1().value_or("null");
    if (tournament && tournament->getValue1()) {
        tournamentName = tournament->getValue1();
        gameName = *tournament->getValue1() + " - " + table;
    } else {
        gameName = table;
    }
}

PokerSetupMessages::PlayerMarks PokerFlashPanel::playerMarks() const {
    if (!client) return {};
    GameClient* hub = client;
    SM::PlayerMarks marks;
    marks.tagOf = [hub](const std::string& nick) -> std::optional<std::string> {
        auto id = hub->getPlayerTagId(nick);
        if (!id) return std::nullopt;
        return "tag" + std::to_string(*id);
    };
    marks.isIgnored = [hub](const std::string& nick) { return hub->isPlayerIgnored(nick); };
    return marks;
}

void PokerFlashPanel::tellLobbyPlaying(const Message& m) {
    auto actions = GameProcessor::lobbyActionsOf(client);
    if (isTournament()) {
        const Argument* id = arg(m, N::TOURNAMENT_ID);
        const Argument* number = arg(m, N::TOURNAMENT_GAME_NUMBER);
        const Argument* name = arg(m, N::TOURNAMENT_NAME);
        if (!id || !number || !name) return;
        tournamentId = NumberUtils::tryParseLong(val(id, 1).value_or("")).value_or(-1);
        tournamentGameNumber = NumberUtils::tryParseLong(val(number, 1).value_or("")).value_or(-1);
        if (actions) actions->playTournament(tournamentId, tournamentGameNumber, 0, val(name, 1));
    } else if (actions) {
        actions->playGame(instanceID, getGameName(), getServerId(), state.gameType, &GameStatusType::PLAYING);
    }
    if (LogMgr::getShowMessages()) std::cout << "Playing at table " << instanceID << std::endl;
}

// ---------------------------------------------------------------------------------------------
// Movie texts

void PokerFlashPanel::onSocketCommand(const std::string& command, const std::string& text) {
    if (disposed) return;
    executeAs<PokerFlashPanel>("PokerFlashPanel SocketCommand",
                               [command, text](PokerFlashPanel& p) { p.handleSocketCommand(command, text); });
}

void PokerFlashPanel::handleSocketCommand(const std::string& command, const std::string& text) {
    logFSCommand(command, text);
    if (gameShutdown) return;
    try {
        if (isCompleteText(text)) {
            completeMessage();
            if (StringUtils::containsIgnoreCase(text, MOVIE_DELAY_MSG_COMPLETE_CHECK) &&
                movieDelaySendTime > 0)
                movieDelayChecked();
            return;
        }
        if (StringUtils::startsWithIgnoreCase(text, "system error")) {
            LogMgr::writeToLog("Error occurred in movie : " + text);
            sendNextMessage();
            return;
        }
        if (StringUtils::startsWithIgnoreCase(text, "system state updateconfig")) return updateConfig(text);
        if (StringUtils::startsWithIgnoreCase(text, "system state autopostreminder"))
            return autoPostReminder(text);
        if (StringUtils::startsWithIgnoreCase(text, "system action")) return processActionFromMovie(text);
        const FlashData data = decodeMessage(text);
        const std::string param = data.getParam().value_or("");
        // The worker holds the window while it uses it: the UI thread may close it meanwhile.
        auto w = std::dynamic_pointer_cast<Window>(lockWindow());
        if (text.starts_with("system request showChatWindow")) {
            // A maximised or full-screen table has no room beside it for the large chat.
            if (!w || w->isMaximised() || w->isFullscreen()) return;
            setLargeChatEnabled(true);
            std::weak_ptr<Window> weakWindow = w->weak_from_this();
            const int64_t id = instanceID;
            parent->runAsAsync(
                ClientRunnable::make("PokerFlashPanel showChatWindow", [weakWindow, id, param] {
                    if (auto window = weakWindow.lock()) {
                        window->setChatColors(id, param);
                        window->showGameChat(id);
                    }
                }));
            queue("game action enableChatButton");
            return;
        }
        if (text.starts_with("system request hideChatWindow")) {
            if (!w) return;
            setLargeChatEnabled(false);
            std::weak_ptr<Window> weakWindow = w->weak_from_this();
            const int64_t id = instanceID;
            parent->runAsAsync(ClientRunnable::make("PokerFlashPanel hideChatWindow", [weakWindow, id] {
                if (auto window = weakWindow.lock()) window->hideGameChat(id);
            }));
            queue("game action disableChatButton");
            return;
        }
        if (text.starts_with("system request history")) {
            if (auto history = PlayerHistoryMgr::getInstance()) {
                std::lock_guard g(namesLock);
                history->displayHistory(gameIdentifier(), isTournament() ? tournamentName : gameName,
                                        isTournament());
            }
            return;
        }
        if (text.starts_with("system request news")) {
            std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
            displayNews(!options || options->isShowTickerNews());
            return;
        }
        if (StringUtils::startsWithIgnoreCase(text, "system request")) return processRequestFromMovie(text);
        if (StringUtils::startsWithIgnoreCase(text, "system state updatechat")) {
            if (w) w->addLargeChatText(instanceID, std::nullopt, false, param);
            return;
        }
        if (StringUtils::startsWithIgnoreCase(text, "system state attention")) {
            if (auto bar = ExtensionBarMgr::getInstance()) bar->attentionExtension(instanceID, true);
            return;
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void PokerFlashPanel::processActionFromMovie(const std::string& text) {
    const FlashData data = decodeMessage(text);
    FlashPanel::processActionFromMovie(data);
    const std::string title = data.getTitle().value_or("");
    if (title.empty()) throw std::runtime_error("Movie action without a title");
    for (const MovieAction& action : movieActions()) {
        if (StringUtils::equalsIgnoreCase(std::string_view(title), action.title)) {
            action.run(*this, data.getParam());
            return;
        }
    }
    LogMgr::writeToLog("Unknown Movie Action : " + title);
}

const std::vector<PokerFlashPanel::MovieAction>& PokerFlashPanel::movieActions() {
    using P = PokerFlashPanel;
    using T = const Text&;
    static constexpr auto amount = [](T t) -> Text {
        if (!t) return std::nullopt;
        return CurrencyUtils::create(*t).toString();
    };
    static constexpr auto draw = [](P& p, T cards) {
        auto m = p.newRequest(F::DRAW);
        Argument discarded(N::DRAW_CARDS);
        discarded.setCode1(C::DATA);
        if (cards && !cards->empty()) {
            discarded.setValue1(std::to_string(std::count(cards->begin(), cards->end(), ',') + 1));
            discarded.setCode(2, C::CARDS);
            discarded.setValue(2, *cards);
        } else {
            discarded.setValue1(std::string("0"));
        }
        m->getFunction()->getArgument().push_back(discarded);
        p.send(m);
    };
    // A request that names the cards the player shows, when there are any.
    static constexpr auto withCards = [](P& p, F function, T cards) {
        auto m = p.newRequest(function);
        if (cards && !cards->empty())
            m->getFunction()->getArgument().push_back(Argument::data(N::PLAYER_CARDS, *cards));
        p.send(m);
    };
    // The movie's own requests cover these.
    static constexpr auto nothing = [](P&, T) {};

    static const std::vector<MovieAction> actions{
        {"repeatLastSend",
         [](P& p, T) {
             if (p.lastMsg) p.addMessageToList(*p.lastMsg, true);
         }},
        {"requestJoin",
         [](P& p, T param) {
             auto items = split(param, ",");
             if (items.size() < 2 || !items[0])
                 throw std::runtime_error("requestJoin without seat and buy-in");
             auto seat = NumberUtils::tryParseInt(*items[0]);
             if (!seat) throw std::runtime_error("requestJoin with a seat that is no number");
             p.joinGame(*seat, items[1] && !items[1]->empty() ? amount(items[1]) : std::nullopt, p.password);
         }},
        {"requestRebuy",
         [](P& p, T param) {
             if (!param) throw std::runtime_error("requestRebuy without amount");
             auto m = p.newRequest(F::DEPOSIT);
             m->getFunction()->getArgument().push_back(Argument::data(N::AMOUNT, *amount(param)));
             p.send(m);
         }},
        {"requestTournamentRebuy", [](P& p, T) { p.sendFlagMsg(F::REBUY, N::REBUY_CHIPS, true); }},
        {"refuseTournamentRebuy", [](P& p, T) { p.sendFlagMsg(F::REBUY, N::REBUY_CHIPS, false); }},
        {"requestTournamentAddon", [](P& p, T) { p.sendFlagMsg(F::ADDON, N::ADDON_CHIPS, true); }},
        {"refuseTournamentAddon", [](P& p, T) { p.sendFlagMsg(F::ADDON, N::ADDON_CHIPS, false); }},
        {"transferPlayer", [](P& p, T) { p.processTransferOut(); }},
        {"requestSitOut", [](P& p, T) { p.sendChangeStatusMsg(C::SITTINGOUT); }},
        {"requestReturn", [](P& p, T) { p.sendChangeStatusMsg(C::RETURNED); }},
        {"requestAnte", [](P& p, T) { p.sendBettingMsg(F::ANTE); }},
        {"requestBringIn", [](P& p, T) { p.sendBettingMsg(F::BRING_IN); }},
        {"requestSmallBlind", [](P& p, T) { p.sendBettingMsg(F::SMALL_BLIND); }},
        {"requestBigBlind", [](P& p, T) { p.sendBettingMsg(F::BIG_BLIND); }},
        {"requestInitialBlind", [](P& p, T) { p.sendFlagMsg(F::INITIAL_BLIND, N::INITIAL_BLIND, true); }},
        {"refuseInitialBlind", [](P& p, T) { p.sendFlagMsg(F::INITIAL_BLIND, N::INITIAL_BLIND, false); }},
        {"requestReturnBlind", [](P& p, T) { p.sendFlagMsg(F::RETURN_BLIND, N::RETURN_BLIND, true); }},
        {"refuseReturnBlind", [](P& p, T) { p.sendFlagMsg(F::RETURN_BLIND, N::RETURN_BLIND, false); }},
        {"requestJackpotBet", [](P& p, T) { p.sendFlagMsg(F::JACKPOT_BET, N::JACKPOT_BET, true); }},
        {"requestCheck", [](P& p, T) { p.sendBettingMsg(F::CHECK); }},
        {"requestBet", [](P& p, T param) { p.sendBettingMsg(F::BET, param); }},
        {"requestFold", [](P& p, T param) { withCards(p, F::FOLD, param); }},
        {"requestDraw", [](P& p, T param) { draw(p, param); }},
        {"refuseDraw", [](P& p, T) { draw(p, Text(std::string())); }},
        {"requestCall", [](P& p, T) { p.sendBettingMsg(F::CALL); }},
        {"requestRaise", [](P& p, T param) { p.sendBettingMsg(F::RAISE, param); }},
        {"requestRaiseComp", [](P& p, T param) { p.sendBettingMsg(F::COMPLETE, param); }},
        {"requestAllIn", [](P& p, T) { p.sendBettingMsg(F::ALL_IN); }},
        {"requestShow", [](P& p, T param) { withCards(p, F::SHOW_CARDS, param); }},
        {"requestMuck", [](P& p, T) { p.send(p.newRequest(F::MUCK_CARDS)); }},
        {"requestRabbit", [](P& p, T) { p.send(p.newRequest(F::RABBIT_HUNT)); }},
        {"requestChat",
         [](P& p, T param) { p.sendChatMsg(++p.messageID, p.getId(), p.getServerId(), param); }},
        {"requestHelp",
         [](P& p, T) {
             if (p.state.gameType)
                 if (auto help = p.state.gameType->getHelpPropertyName()) p.openHelpURL(std::string(*help));
         }},
        {"requestHistory", nothing},
        {"requestReserve",
         [](P& p, T param) {
             auto games = GameProcessor::getInstance();
             std::optional<int32_t> seat =
                 param ? NumberUtils::tryParseInt(*param) : std::optional<int32_t>(-1);
             if (!seat) {
                 p.queue(TM::getGameSeatUnreservedMsg(v(param)));
             } else if (games) {
                 games->reserveSeat(p.instanceID, p.getServerId(), *seat, p.password);
             }
         }},
        {"requestUnreserve",
         [](P& p, T) {
             if (auto games = GameProcessor::getInstance())
                 games->unreserveSeat(p.instanceID, p.getServerId());
         }},
        {"requestAddToWaitlist", [](P& p, T) { p.requestAddToWaitlist(); }},
        {"requestRemoveFromWaitlist", [](P& p, T) { p.requestRemoveFromWaitlist(); }},
        {"updatePlayerNotes", [](P& p, T param) { p.updatePlayerNotes(param); }},
        {"requestQuit", [](P& p, T) { p.leaveGame(); }},
        {"changeview", nothing},
        {"updatePrimaryAccolade",
         [](P& p, T param) {
             if (!param || !p.client || !p.client->getAuthProcessor()) return;
             const auto items = split(param, ",");
             if (!items.empty() && items[0])
                 p.client->getAuthProcessor()->updatePreferedAccolade(*items[0], p.isRealMoney());
         }},
        {"autoact", nothing},
    };
    return actions;
}

// ---------------------------------------------------------------------------------------------
// Requests

std::shared_ptr<Message> PokerFlashPanel::newRequest(FunctionNameEnum function) {
    auto m = Message::create(MessageTypeEnum::REQUEST, ServiceEnum::GAME, function);
    m->setId(++messageID);
    m->setInstanceId(instanceID);
    m->setServerId(getServerId());
    m->setSessionId(parent->getSessionId());
    return m;
}

void PokerFlashPanel::send(const std::shared_ptr<Message>& message) {
    processGameServerMessage(message);
}

void PokerFlashPanel::joinGame(int32_t seat, const std::optional<std::string>& buyIn, const Text& pw) {
    auto m = newRequest(F::JOIN_GAME);
    auto& args = m->getFunction()->getArgument();
    if (seat >= 0) {
        args.push_back(Argument::data(N::SEAT, std::to_string(seat)));
        if (buyIn) args.push_back(Argument::data(N::BUY_IN, *buyIn));
    }
    if (pw && *pw != "undefined") args.push_back(Argument::data(N::PASSWORD, *pw));
    send(m);
}

void PokerFlashPanel::leaveGame() {
    send(newRequest(F::LEAVE_GAME));
}

void PokerFlashPanel::sendBettingMsg(FunctionNameEnum function, const Text& amount) {
    auto m = newRequest(function);
    if (amount) m->getFunction()->getArgument().push_back(Argument::data(N::BET_AMOUNT, *amount));
    send(m);
}

void PokerFlashPanel::sendChangeStatusMsg(ArgumentCodeEnum c) {
    auto m = newRequest(F::CHANGE_STATUS);
    Argument status(N::STATUS);
    status.setCode1(c);
    m->getFunction()->getArgument().push_back(status);
    send(m);
}

void PokerFlashPanel::sendFlagMsg(FunctionNameEnum function, ArgumentNameEnum name, bool yes) {
    auto m = newRequest(function);
    Argument flag(name);
    flag.setCode1(yes ? C::TRUE : C::FALSE);
    m->getFunction()->getArgument().push_back(flag);
    send(m);
}

void PokerFlashPanel::sendGetAccoladesMsg() {
    send(newRequest(F::GET_ACCOLADES));
}

// ---------------------------------------------------------------------------------------------
// Events, focus, closing

void PokerFlashPanel::handleEvent(const ClientEvent& event) {
    switch (event.getClientEventType()) {
        case ClientEventType::CLIENT_DISCONNECTED:
            playerDisconnected = true;
            return;
        case ClientEventType::ADJUST_VOLUME:
            if (auto* text = event.dataAs<std::string>()) adjustVolume(*text);
            return;
        case ClientEventType::SET_PREFERRED_ACCOLADE:
            if (auto* data = event.dataAs<UpdateSelfAccoladeData>(); data && data->realMoney == isRealMoney())
                queue(TM::getDefaultAccoladeMsg(View(data->accoladeId), v(getPlayerSeat())));
            return;
        case ClientEventType::SET_SHOW_GAME_NEWS:
        case ClientEventType::SET_DONT_ASK_ON_LEAVE: {
            auto* options = event.dataAs<std::shared_ptr<ClientOptionsData>>();
            if (!options || !*options) return;
            std::array<SM::Text, SM::CONFIG_FIELDS> fields{};
            const bool news = event.getClientEventType() == ClientEventType::SET_SHOW_GAME_NEWS;
            const bool on = news ? (*options)->isShowTickerNews() : (*options)->isDontPromptOnLeave();
            fields[news ? SM::SHOW_TICKER_NEWS : SM::DONT_PROMPT_ON_LEAVE] = on ? "true" : "false";
            queue(SM::getUpdateConfigMsg(fields));
            return;
        }
        case ClientEventType::SUPPORT_SLOW_PC: {
            std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
            std::array<SM::Text, SM::CONFIG_FIELDS> fields{};
            fields[SM::ANIMATIONS] = options && options->isSupportSlowPC() ? "false" : "true";
            auto* data = event.dataAs<SupportSlowPCEventData>();
            addMessageToList(SM::getUpdateConfigMsg(fields), data && data->addToBeginning);
            return;
        }
        case ClientEventType::REMOVE_TAGGED_PLAYER:
            if (auto* data = event.dataAs<TaggedPlayerEventData>())
                queue("system state statePlayerTag " +
                      std::string(PokerCommandFormat::wordOrNull(MovieTexts::TABLE_WORDS, data->nickname)) +
                      " none");
            return;
        case ClientEventType::CHANGE_TAGGED_PLAYER:
            if (auto* data = event.dataAs<TaggedPlayerEventData>())
                queue("system state statePlayerTag " +
                      std::string(PokerCommandFormat::wordOrNull(MovieTexts::TABLE_WORDS, data->nickname)) +
                      " tag" +
                      std::string(PokerCommandFormat::wordOrNull(MovieTexts::TABLE_WORDS, data->tagId)));
            return;
        case ClientEventType::NOTES_UPDATE:
            if (auto* data = event.dataAs<UpdatePlayerNoteData>())
                queue(SM::getSetPlayerNotesMsg(View(movieText(data->nickname)), v(movieText(data->note))));
            return;
        case ClientEventType::IGNORE_USER_UPDATE:
            if (auto* data = event.dataAs<UpdateIgnoreUserData>())
                queue(SM::getSetPlayerIgnoredMsg(View(movieText(data->nickname)), data->ignoreUser));
            return;
        case ClientEventType::CLIENT_OPTIONS_UPDATE: {
            auto* options = event.dataAs<std::shared_ptr<ClientOptionsData>>();
            auto lobbyOptions = options && *options ? (*options)->getLobbyOptions() : nullptr;
            if (!lobbyOptions) return;
            FlashPanel::handleEvent(event);
            queue(lobbyOptions->hideAllStars() ? "system state hideAccolades" : "system state showAccolades");
            return;
        }
        case ClientEventType::CHANGE_TAG_OPTIONS:
            if (auto* list = event.dataAs<LobbyOptionsData::TagList>()) updateTagOptions(*list);
            return;
        default:
            FlashPanel::handleEvent(event);
    }
}

void PokerFlashPanel::onTop(bool top) {
    setOnTop(top);
    auto* w = dynamic_cast<Window*>(getWindow());
    if (top) {
        if (!parent->isGameMute()) mute(false);
        if (isLargeChatEnabled() && w) w->showGameChat(instanceID);
        if (client) client->clearJoining();
    } else {
        mute(true);
        if (isLargeChatEnabled() && w) w->hideGameChat(instanceID);
    }
}

void PokerFlashPanel::onFocus() {
    if (auto bar = ExtensionBarMgr::getInstance()) bar->setCurrentExtension(instanceID);
    if (auto* w = dynamic_cast<Window*>(getWindow())) w->setInFocusPanel(shared_from_this());
}

void PokerFlashPanel::close() {
    // A disposed table reads no answer: dispose has had the game processor take it down already.
    if (disposed) return;
    leaveGame();
}

void PokerFlashPanel::dispose() {
    leaveWallet();
    if (!gameShutdown.exchange(true)) {
        if (initDone_) leaveGame();
        // The worker stops below, so the answer to that leave is never read: the game processor
        // takes the table down now (container, extension bar, cashier line, My games) as the
        // answer would have. A closing client takes its windows down itself.
        if (!initDone_ || !clientClosing)
            if (auto games = GameProcessor::getInstance())
                games->leaveGame(std::static_pointer_cast<FlashPanel>(shared_from_this()), instanceID,
                                 isRealMoney());
    }
    disposed = true;
    if (heldTimer) heldTimer->cancel();
    shutdown();
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    parent->runAsAsync(ClientRunnable::make("PokerFlashPanel dispose", [weak] {
        if (auto self = weak.lock()) self->disposeFlashPlayer();
    }));
    if (gameCountSet.exchange(false) && client) {
        if (isTournament())
            client->decrementGameTournamentCount();
        else
            client->decrementGameCount();
        LogMgr::writeToLog("Poker table " + std::to_string(instanceID) +
                           " disposed; open games: " + std::to_string(client->getOpenGames()));
    }
}

void PokerFlashPanel::onCloseClient() {
    clientClosing = true;
    dispose();
    closed = true;
}

void PokerFlashPanel::onSocketBroken() {
    if (gameShutdown) return;
    if (auto games = GameProcessor::getInstance()) games->leaveGame(instanceID, getServerId());
    std::string text = StringUtils::replaceAll(
        LanguageMgr::text("00311"), std::string_view(LanguageConstants::PARAM_GAME_NAME),
        std::string_view(getName() + " (" + std::to_string(instanceID) + ")"));
    if (!parent->displayLobbyMessage("00141", text))
        LogMgr::writeToLog("Unable to find lobby window for notice");
}

void PokerFlashPanel::buttonPressed(NotificationResponseListenerData& data) {
    const auto callBack = data.getCallBack();
    if (!callBack) return;
    if (*callBack == "shutdown") {
        execute(std::make_shared<PokerTask>(shared_from_this(), "PokerFlashPanel buttonPressed",
                                            [](PokerFlashPanel& p) {
                                                if (p.initDone_) p.leaveTable();
                                            }));
    } else if (*callBack == NotificationConstants::NOTIFICATION_CALLBACK) {
        openPerformancePage(data);
    }
}

}  // namespace gaming::client
