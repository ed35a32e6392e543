/*
 * Runs the movie of one poker table from its start to its removal and passes client events on to
 * it as commands. init posts startOnUiThread, which finds a window, creates the movie and queues
 * the opening commands; onMovieStarted then runs as a panel task and takes in the first message.
 * The flags initStarted, initDone_, gameShutdown, disposed and gameCountSet make the steps of
 * start, leave and count happen once although several paths lead to them. The table's names are
 * read by more than one thread and are guarded by namesLock.
 */
#include "gaming/client/game/poker/PokerFlashPanel.h"

#include <QDir>
#include <QWidget>

#include "gaming/client/GameClient.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashPanelRunnable.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/Timer.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerCommandFormat.h"
#include "gaming/client/game/poker/PokerGameResponses.h"
#include "gaming/client/game/poker/PokerPanelArgs.h"
#include "gaming/client/game/poker/PokerTableMessages.h"
#include "gaming/client/game/poker/PokerTournamentMessages.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/contact/TaggedPlayerEventData.h"
#include "gaming/client/lobby/contact/UpdateIgnoreUserData.h"
#include "gaming/client/lobby/contact/UpdatePlayerNoteData.h"
#include "gaming/client/lobby/contact/UpdateSelfAccoladeData.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/lobby/options/SupportSlowPCEventData.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

using namespace pokerargs;

namespace {
using TM = PokerTableMessages;
using SM = PokerSetupMessages;
using TO = PokerTournamentMessages;

using PokerTask = FlashPanelTask<PokerFlashPanel>;

}  // namespace

// Counts the table as open with the client right away, before a window or movie exists. The count
// is given back by dispose or by the destructor, whichever comes first.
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
    // Set before the counting below, because isTournament reads the type from here.
    state.gameType = gameType;
    silentStart = !foreground;
    lastTimeUpdated = now();
    // The member has to be named through this: the parameter of the same name has already been
    // moved from.
    if (this->viewType != "0" && this->viewType != "1")
        LogMgr::writeToLog("View Type of " + this->viewType.value_or("null") +
                           " is not valid. Defaulting to Top Down");
    if (client) {
        if (isTournament())
            client->incrementTournamentCount();
        else
            client->incrementGameCount();
        // Remembers that a count was taken, so a panel made without a client never gives one back.
        gameCountSet = true;
    }
    setSupportsLargeChat(true);
}

PokerFlashPanel::~PokerFlashPanel() {
    // Cancelled first, before the members that the timer's work could touch are destroyed.
    if (heldTimer) heldTimer->cancel();
    // A panel dropped without dispose still gives its count back.
    if (gameCountSet.exchange(false) && client) {
        // Tournaments and other games are counted separately, so the count goes back to the
        // counter the constructor raised.
        if (isTournament())
            client->decrementGameTournamentCount();
        else
            client->decrementGameCount();
    }
}

// A clock that has been set takes the place of the system time, which lets the caller control the
// panel's timing.
int64_t PokerFlashPanel::now() const {
    if (clock) return clock();
    return DateUtils::nowMillis();
}

bool PokerFlashPanel::isTournament() const {
    return state.gameType && state.gameType->isTournament();
}

// Uses the server's name for the table, else the name of the game type, else "Poker". In a mixed
// game the current game's list name follows in brackets, as in "<name> (<list name>)". Both parts
// are read under one lock, so the name and the game belong together.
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

// Returns a copy made under the lock, so the caller can use it while the seat changes.
std::optional<std::string> PokerFlashPanel::getPlayerSeat() const {
    std::lock_guard g(namesLock);
    return playerSeat;
}

// A reserved place counts as being in the game even before a seat is known.
bool PokerFlashPanel::isPlayerInGame() const {
    if (reserved) return true;
    std::lock_guard g(namesLock);
    return playerSeat.has_value();
}

std::optional<ArgumentCodeEnum> PokerFlashPanel::getCurrentStateCode() const {
    // The poker table asks for its snapshot without a state code.
    return std::nullopt;
}

std::optional<std::string> PokerFlashPanel::getToolTip() const {
    return state.gameType ? std::optional<std::string>(state.gameType->getGameTypeName()) : std::nullopt;
}

// Real and play money have different ids for the same game. Without a type, or with an id of 0 or
// less, the answer is 1, so callers get a positive id.
int32_t PokerFlashPanel::getGameTypeId() const {
    if (!state.gameType) return 1;
    const int32_t id =
        realMoney ? state.gameType->getRealMoneyGameTypeId() : state.gameType->getPlayMoneyGameTypeId();
    return id <= 0 ? 1 : id;
}

// The group is all of poker, whichever poker game this table plays; an id without a type is not a
// member.
bool PokerFlashPanel::isGroupMember(int32_t gameTypeId) const {
    const GameType* type = GameType::fromID(gameTypeId);
    return type && type->isPokerGame();
}

// Null for a seat without a stored player, so callers have to check the result.
std::shared_ptr<PokerPlayerHistory> PokerFlashPanel::getPlayer(const std::string& seat) const {
    auto it = players.find(seat);
    return it == players.end() ? nullptr : it->second;
}

std::string PokerFlashPanel::movieText(const std::string& text) {
    return MovieField::freeText(text);
}

// Keeps a missing text missing instead of turning it into an empty one.
std::optional<std::string> PokerFlashPanel::movieText(const std::optional<std::string>& text) {
    return text ? std::optional<std::string>(movieText(*text)) : std::nullopt;
}

// True from the antes and blinds through the betting, street and draw rounds up to the showdown. A
// missing code or any code not listed counts as no game in progress.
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
    // A message without a function name is treated as chat, which is not among the cases, so the
    // answer is false.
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

void PokerFlashPanel::init(const std::shared_ptr<Message>& message, bool hideAccolades) {
    // The movie is started once: a second opening message finds the start under way.
    if (initStarted.exchange(true)) return;
    // The posted start holds just a weak reference, so it does not keep a dropped panel alive and
    // does nothing once the panel is gone.
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    parent->runAsAsync(ClientRunnable::make("PokerFlashPanel init", [weak, message, hideAccolades] {
        if (auto self = std::static_pointer_cast<PokerFlashPanel>(weak.lock()))
            self->startOnUiThread(message, hideAccolades);
    }));
}

void PokerFlashPanel::startOnUiThread(const std::shared_ptr<Message>& message, bool hideAccolades) {
    // The start runs later than it was asked for, so the table may have been closed in the
    // meantime; then no window is opened for it.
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
        // The panel needs its window before the container and the movie are created in it.
        setWindow(gameWindow.get());
        container = gameWindow->getNewGameContainer(instanceID);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        // After a failure here or below onMovieStarted is not posted, so initDone_ stays false and
        // a later dispose sends no leave for a table that never got going.
        return;
    }
    if (!createFlashPlayer(container, MOVIE_FILE, 0, 0, MOVIE_WIDTH, MOVIE_HEIGHT, 0)) return;
    try {
        std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
        std::shared_ptr<LobbyOptionsData> lobbyOptions = options ? options->getLobbyOptions() : nullptr;
        // Without a client or options null pointers are passed on, and the configuration command
        // is queued all the same.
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
        // Taken from the hub at the time of the start and placed directly behind the blank.
        queue("game state token " + parent->getToken());
        if (auto icons = parent->getClientProperty("url.poker.playerIcons"))
            queue("game state url PlayerIcons " +
                  std::string(PokerCommandFormat::wordOrEmpty(MovieTexts::TABLE_WORDS, *icons)));
        if (auto avatars = parent->getClientProperty("url.poker.avatars"))
            queue("game state url Avatar " +
                  std::string(PokerCommandFormat::wordOrEmpty(MovieTexts::TABLE_WORDS, *avatars)));
        if (auto bar = ExtensionBarMgr::getInstance()) {
            // A table opened in the background is registered without being activated, so it does
            // not take the place of the one the player is using.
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
    // Handed to the panel's tasks instead of being called here, so the first message is not
    // processed inside the start. The task holds the message until then.
    execute(std::make_shared<PokerTask>(self, "PokerFlashPanel init",
                                        [message](PokerFlashPanel& p) { p.onMovieStarted(message); }));
}

void PokerFlashPanel::onMovieStarted(const std::shared_ptr<Message>& message) {
    initStarted = true;
    // Set before the first message is taken in, since dispose and the shutdown button look at it
    // to decide whether there is a table to leave.
    initDone_ = true;
    // May end the game, which is why gameShutdown is checked again in the next line.
    intake(message);
    if (!snapshotAskedBeforeStart || gameShutdown) return;
    // What was dropped before the start is in the snapshot asked for then: the table waits for
    // it, holding what comes meanwhile, as after a lost message.
    snapshotAskedBeforeStart = false;
    // Set before the stored snapshot is processed, so that it is received as the answer the table
    // is waiting for.
    waitingForUpdatePlayer = true;
    heldTimeout = -1;
    // A snapshot that arrived before the start is moved out and handled now, which makes sure it
    // is used once. If none came yet, the table goes on waiting.
    if (auto snapshot = std::move(snapshotBeforeStart)) processMessage(snapshot);
}

// Collects the table's settings from the message, with a default for each amount that is missing,
// and queues them as the movie's start-up record. Wallet balance and tournament name are queued
// ahead of that record, background downloads start behind it. It throws when name, limit type or
// number of seats is missing, before anything has been queued.
void PokerFlashPanel::sendStateInit(const Message& m, bool repeat) {
    const Argument* name = arg(m, N::GAME_NAME);
    const Argument* limit = arg(m, N::GAME_LIMIT_TYPE);
    const Argument* seats = arg(m, N::MAX_PLAYERS);
    if (!name || !limit || !seats) throw std::runtime_error("Start-up record without name, limit or seats");
    SM::InitRecord r;
    r.gameName = movieText(val(name, 1));
    r.smallBlind = val(arg(m, N::SMALL_BLIND), 1).value_or("0.00");
    // A bring-in takes the place of the small blind: 0.50 with a bring-in of 1.00 is sent as 1.00.
    // The comparison is by text, so just the exact form "0.00" counts as none.
    if (auto bringIn = val(arg(m, N::BRING_IN), 1); bringIn && *bringIn != "0.00") r.smallBlind = bringIn;
    r.minBet = val(arg(m, N::MINBET), 1).value_or("0.00");
    r.minBuyIn = val(arg(m, N::MIN_BUY_IN), 1);
    // The lowest buy-in falls back to the fixed buy-in and then to "0.00".
    if (!r.minBuyIn) r.minBuyIn = val(arg(m, N::BUY_IN), 1).value_or("0.00");
    r.minChipValue = val(arg(m, N::MIN_CHIP_VALUE), 1).value_or("0.01");
    r.limitType = val(limit, 1);
    // Kept in the panel, so a later message without a description sends the last known one again.
    if (const Argument* stakes = arg(m, N::STAKES_DESCRIPTION)) stakesDesc = val(stakes, 1);
    r.stakesDesc = stakesDesc;
    r.maxPlayers = val(seats, 1);
    r.maxBet = val(arg(m, N::MAXBET), 1).value_or("0.00");
    auto maxBuyIn = val(arg(m, N::MAX_BUY_IN), 1);
    // An upper limit of "0.00" counts as missing, and the entry fee is used in its place.
    if (!maxBuyIn || *maxBuyIn == "0.00") maxBuyIn = val(arg(m, N::ENTRY_FEE), 1);
    r.maxBuyIn = maxBuyIn.value_or("0.00");
    r.passwordProtected = has(arg(m, N::PASSWORD), 1, C::TRUE) ? "TRUE" : "FALSE";
    r.previousBalance = has(arg(m, N::PREVIOUS_BALANCE), 1, C::TRUE) ? "TRUE" : "FALSE";
    if (auto cashier = client ? client->getCashierFlashPanel() : nullptr) {
        // Read once, so the balance shown and the wallet listened to are the same even if the
        // setting changes in between.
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
        // Being the last table is not enough: more players must have registered than one table
        // seats. With 9 seats, 45 registered gives a final table and 9 registered does not.
        finalTable = maxPlayers < numRegistered;
    }
    // The background to show now, and the copies to fetch: a missing or stale copy is fetched from
    // the file server after the record, and shown when it arrives where it is wanted now.
    struct Download {
        std::string name, digest;
        // Whether the file is wanted on the table now or is just fetched ahead.
        bool show;
    };
    std::vector<Download> downloads;
    // Resolves a file name against the working directory, so the movie receives a full path.
    auto absolute = [](const std::string& file) {
        return QDir::current().absoluteFilePath(QString::fromStdString(file)).toStdString();
    };
    if (const Argument* bg = arg(m, N::CUSTOM_BG)) {
        // The normal background is passed over at the last table, which is why lastTable is
        // settled before this point.
        if (bg->getValue1() && bg->getValue2() && !lastTable) {
            customBackgroundFileName = bg->getValue1();
            customBackgroundMD5 = bg->getValue2();
            const auto file = getFileForCustomBG(customBackgroundFileName);
            // A copy that matches the digest is shown at once. Otherwise it is fetched, provided
            // the file can be written, and the record goes out without this background.
            if (isCustomBGCurrent(file, customBackgroundMD5))
                r.background = absolute(*file);
            else if (canWriteCustomBG(file))
                downloads.push_back({*customBackgroundFileName, *customBackgroundMD5, true});
        }
        if (bg->getValue3() && bg->getValue4()) {
            customFinalTableBackgroundFileName = bg->getValue3();
            customFinalTableBackgroundMD5 = bg->getValue4();
            const auto file = getFileForCustomBG(customFinalTableBackgroundFileName);
            // The final table's picture is prepared at the other tables too, but goes into the
            // record just when this is the last table.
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
    // Set last, so an exception on the way leaves the record marked as not sent.
    stateInitSent = true;
}

// Reports the game to the lobby's list of actions: a tournament by its id and table number, any
// other game by this panel's instance and server.
void PokerFlashPanel::tellLobbyPlaying(const Message& m) {
    auto actions = GameProcessor::lobbyActionsOf(client);
    if (isTournament()) {
        const Argument* id = arg(m, N::TOURNAMENT_ID);
        const Argument* number = arg(m, N::TOURNAMENT_GAME_NUMBER);
        const Argument* name = arg(m, N::TOURNAMENT_NAME);
        // A tournament message that lacks one of the three changes nothing, so ids stored earlier
        // stay as they are.
        if (!id || !number || !name) return;
        // An id that is missing or cannot be read becomes -1.
        tournamentId = NumberUtils::tryParseLong(val(id, 1).value_or("")).value_or(-1);
        tournamentGameNumber = NumberUtils::tryParseLong(val(number, 1).value_or("")).value_or(-1);
        if (actions) actions->playTournament(tournamentId, tournamentGameNumber, 0, val(name, 1));
    } else if (actions) {
        actions->playGame(instanceID, getGameName(), getServerId(), state.gameType, &GameStatusType::PLAYING);
    }
    if (LogMgr::getShowMessages()) LogMgr::printLine(false, "Playing at table " + std::to_string(instanceID));
}

// Turns client-wide changes into commands for this table's movie. Event data is asked for by type,
// and a case whose data is not of that type ends without a command. Events without a case here go
// to the base class.
void PokerFlashPanel::handleEvent(const ClientEvent& event) {
    switch (event.getClientEventType()) {
        case ClientEventType::CLIENT_DISCONNECTED:
            playerDisconnected = true;
            return;
        case ClientEventType::ADJUST_VOLUME:
            if (auto* text = event.dataAs<std::string>()) adjustVolume(*text);
            return;
        case ClientEventType::SET_PREFERRED_ACCOLADE:
            // Accolades are kept apart for real and play money, so a choice made for the other
            // kind is ignored at this table.
            if (auto* data = event.dataAs<UpdateSelfAccoladeData>(); data && data->realMoney == isRealMoney())
                queue(TM::getDefaultAccoladeMsg(View(data->accoladeId), v(getPlayerSeat())));
            return;
        case ClientEventType::SET_SHOW_GAME_NEWS:
        case ClientEventType::SET_DONT_ASK_ON_LEAVE: {
            auto* options = event.dataAs<std::shared_ptr<ClientOptionsData>>();
            if (!options || !*options) return;
            // Starts with no field set and fills in just the changed one, so the command carries
            // no value for the other settings.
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
            // The movie's setting is the opposite of the option: support for a slow PC turns
            // animations off. Without options they stay on.
            fields[SM::ANIMATIONS] = options && options->isSupportSlowPC() ? "false" : "true";
            auto* data = event.dataAs<SupportSlowPCEventData>();
            // The sender of the event decides whether the command goes ahead of those already
            // waiting.
            addMessageToList(SM::getUpdateConfigMsg(fields), data && data->addToBeginning);
            return;
        }
        case ClientEventType::REMOVE_TAGGED_PLAYER:
            // Removing a tag uses the same command path as changing one, with no tag id.
            if (auto* data = event.dataAs<TaggedPlayerEventData>())
                queuePlayerTag(data->nickname, std::nullopt);
            return;
        case ClientEventType::CHANGE_TAGGED_PLAYER:
            if (auto* data = event.dataAs<TaggedPlayerEventData>())
                queuePlayerTag(data->nickname, data->tagId);
            return;
        case ClientEventType::NOTES_UPDATE:
            if (auto* data = event.dataAs<UpdatePlayerNoteData>())
                queuePlayerNotes(data->nickname, data->note);
            return;
        case ClientEventType::IGNORE_USER_UPDATE:
            if (auto* data = event.dataAs<UpdateIgnoreUserData>())
                queuePlayerIgnored(data->nickname, data->ignoreUser);
            return;
        case ClientEventType::CLIENT_OPTIONS_UPDATE: {
            auto* options = event.dataAs<std::shared_ptr<ClientOptionsData>>();
            auto lobbyOptions = options && *options ? (*options)->getLobbyOptions() : nullptr;
            if (!lobbyOptions) return;
            // The base class handles the update as well; the star setting is added behind whatever
            // it does.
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
        // Coming to the front brings the sound back unless the client as a whole is muted.
        if (!parent->isGameMute()) mute(false);
        if (isLargeChatEnabled() && w) w->showGameChat(instanceID);
        if (client) client->clearJoining();
    } else {
        // A table in the background is silenced whatever the general setting says, so tables do
        // not sound over each other.
        mute(true);
        if (isLargeChatEnabled() && w) w->hideGameChat(instanceID);
    }
}

void PokerFlashPanel::onFocus() {
    if (auto bar = ExtensionBarMgr::getInstance()) bar->setCurrentExtension(instanceID);
    // The window is looked up again on each call, and a panel whose window is missing or of
    // another kind skips this step.
    if (auto* w = dynamic_cast<Window*>(getWindow())) w->setInFocusPanel(shared_from_this());
}

void PokerFlashPanel::close() {
    // A disposed table reads no answer: dispose has had the game processor take it down already.
    if (disposed) return;
    leaveGame();
}

// Takes the table down in a fixed order: wallet, leaving the game, timer and tasks, then the
// movie, and last the open-game count. The flags let a second call pass over the leave and the
// count.
void PokerFlashPanel::dispose() {
    leaveWallet();
    // Whoever sets the flag first does the leaving, so a game that has already been shut down is
    // not left again.
    if (!gameShutdown.exchange(true)) {
        // Just a table whose movie has started has a game to leave with the server.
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
    // The movie is removed through the same asynchronous path that created it. A weak reference is
    // enough, since nothing is left to do when the panel has gone by then.
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    parent->runAsAsync(ClientRunnable::make("PokerFlashPanel dispose", [weak] {
        if (auto self = weak.lock()) self->disposeFlashPlayer();
    }));
    // Clears the mark in the same step that tests it, so the destructor running later does not
    // lower the count again.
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
    // Must be set before dispose, which reads it to decide whether the game processor still has to
    // take the table down.
    clientClosing = true;
    dispose();
    closed = true;
}

// Handles a lost connection: the table is taken down and the lobby tells the player which one it
// was. A table that has already ended gives no notice.
void PokerFlashPanel::onSocketBroken() {
    if (gameShutdown) return;
    if (auto games = GameProcessor::getInstance()) games->leaveGame(instanceID, getServerId());
    // The placeholder in the message is replaced by name and number, for instance "Poker (123)",
    // so tables of the same name can be told apart.
    std::string text = StringUtils::replaceAll(
        LanguageMgr::text("00311"), std::string_view(LanguageConstants::PARAM_GAME_NAME),
        std::string_view(getName() + " (" + std::to_string(instanceID) + ")"));
    // Without a lobby window the player cannot be told, so the log keeps a trace.
    if (!parent->displayLobbyMessage("00141", text))
        LogMgr::writeToLog("Unable to find lobby window for notice");
}

// Answers a notification by its callback name: one closes the table, another opens the performance
// page, and a missing or different name does nothing.
void PokerFlashPanel::buttonPressed(NotificationResponseListenerData& data) {
    const auto callBack = data.getCallBack();
    if (!callBack) return;
    if (*callBack == "shutdown") {
        // Leaving runs as a panel task and not inside the button's call. Whether the table has
        // started is checked when the task runs, not when the button is pressed.
        execute(std::make_shared<PokerTask>(shared_from_this(), "PokerFlashPanel buttonPressed",
                                            [](PokerFlashPanel& p) {
                                                if (p.initDone_) p.leaveTable();
                                            }));
    } else if (*callBack == NotificationConstants::NOTIFICATION_CALLBACK) {
        openPerformancePage(data);
    }
}

}  // namespace gaming::client
