#include "gaming/client/flash/FlashPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <utility>

#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashPanelRunnable.h"
#include "gaming/client/flash/FlashProcessor.h"
#include "gaming/client/flash/FlashWindow.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/notification/NotificationResponseListener.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

// A NUL would end the text on the link and start another: texts for the
// movie never carry one.
std::string withoutNul(std::string text) {
    if (text.find('\0') != std::string::npos) std::erase(text, '\0');
    return text;
}

using PanelTask = FlashPanelTask<FlashPanel>;

}  // namespace

FlashPanel::FlashPanel(FlashHub* hub, FlashWindow* w, int wMode, int lMode)
    : parent(hub),
      window(w),
      windowMode(wMode),
      layoutMode(lMode),
      messageQueue(std::make_shared<TextQueue>()),
      workerThread(std::make_shared<std::atomic<std::thread::id>>()) {
    if (w) windowRef = w->sharedFlashWindow();
    if (auto* bus = ClientEventMgr::getInstance()) {
        bus->registerListener(this);
        listening = true;
    }
    worker = std::make_unique<FlashWorker>("FlashPanel");
    // The worker's first task notes its thread, which the destructor must know;
    // the tasks that follow then go to the worker as they are.
    worker->execute(ClientRunnable::make(
        "FlashPanel worker", [marker = workerThread] { marker->store(std::this_thread::get_id()); }));
}

FlashPanel::~FlashPanel() {
    if (listening.exchange(false)) {
        if (auto* bus = ClientEventMgr::getInstance()) bus->removeListener(this);
    }
    std::shared_ptr<FlashProcessor> link;
    {
        std::lock_guard<std::mutex> g(processorLock);
        link = std::move(flashProcessor);
    }
    if (link) link->shutdown();
    if (worker && workerThread->load() == std::this_thread::get_id()) {
        // The last reference went away on the worker (inside one of the
        // panel's own tasks, or as it handed on a text it read while idle):
        // the worker cannot wait for itself, so another thread lets it go.
        worker->shutdownNow();
        std::thread([w = std::move(worker)]() mutable { w.reset(); }).detach();
    }
}

// --- Text queue and flow control.

void FlashPanel::addMessageToList(const std::optional<std::string>& rawText, bool first) {
    if (!rawText) return;
    std::string text = withoutNul(*rawText);
    std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
    if (flashMessages.size() >= MAX_PENDING_MESSAGES) {
        LogMgr::writeToLog("Message Queue lagged, clearing queue and sending update player.");
        flashMessages.clear();
        lastMessageAcknowledged = true;
        restartGame();
    }
    if (flashMessages.empty() && lastMessageAcknowledged) {
        lastMessageAcknowledged = false;
        sendText(std::move(text));
    } else {
        // The line is built only when it is written: this runs for every text.
        if (logMovieMessages && LogMgr::getShowMessages())
            trace(getName() + " (" + windowDescription() + ") -> Movie Added To List : " + text);
        if (first) {
            flashMessages.push_front(std::move(text));
        } else {
            flashMessages.push_back(std::move(text));
        }
    }
}

void FlashPanel::addMessagesToList(const std::optional<std::vector<std::string>>& texts) {
    if (!texts || texts->empty()) return;
    for (const auto& t : *texts) addMessageToList(t);
}

void FlashPanel::sendMessage(const std::string& rawText) {
    sendText(withoutNul(rawText));
}

void FlashPanel::sendText(std::string text) {
    std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
    if (!flashPlayer || flashPlayer->isDisposed()) return;
    const bool traced = logMovieMessages && LogMgr::getShowMessages();
    // The text itself goes into the queue; the trace needs a copy only when it is written.
    std::string tracedText = traced ? text : std::string();
    try {
        if (initialMessage) {
            initialMessage = false;
            flashPlayer->setVariable(FlashConstants::FLASH_VAR, text);
        } else {
            // Assigning into the kept copy reuses its storage.
            lastMsg = text;
            messageQueue->put(std::move(text));
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
    if (traced) trace(getName() + " (" + windowDescription() + ") -> Movie Sent : " + tracedText);
}

void FlashPanel::sendNextMessage() {
    std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
    if (flashMessages.empty() || !lastMessageAcknowledged) return;
    std::string next = std::move(flashMessages.front());
    flashMessages.pop_front();
    lastMessageAcknowledged = false;
    sendText(std::move(next));
}

void FlashPanel::acknowledgeLastMessage() {
    std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
    lastMessageAcknowledged = true;
}

void FlashPanel::completeMessage() {
    std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
    acknowledgeLastMessage();
    sendNextMessage();
}

void FlashPanel::restartGame() {
    if (!requestsStateOnLag()) return;
    // A table still open is brought back by the server's snapshot, which replaces everything its
    // movie had not taken yet: the player sees the table as it is now and has nothing to do, so no
    // box tells him that the game could not be started. Only one that has ended cannot come back.
    if (!gameShutdown) {
        parent->sendUpdatePlayer(getId(), getServerId(), true, std::nullopt);
        return;
    }
    std::string text =
        StringUtils::replaceAll(LanguageMgr::text("00373"), std::string_view("%game_name%"),
                                std::string_view(getName() + " (" + std::to_string(getId()) + ")"));
    if (!parent->displayLobbyMessage("00141", text)) {
        LogMgr::writeToLog("Unable to find active window to display notification on");
    }
}

void FlashPanel::setFlashProcessor(const std::shared_ptr<FlashProcessor>& processor) {
    std::shared_ptr<FlashProcessor> previous;
    {
        std::lock_guard<std::mutex> g(processorLock);
        previous = std::exchange(flashProcessor, processor);
    }
    // One live link per panel: two writers on one queue would share its texts out between two movies.
    if (previous && previous != processor) previous->shutdown();
}

std::shared_ptr<FlashProcessor> FlashPanel::getFlashProcessor() const {
    std::lock_guard<std::mutex> g(processorLock);
    return flashProcessor;
}

void FlashPanel::readWhenIdle(std::shared_ptr<FlashWorker::IdleReading> link) {
    if (worker) worker->setIdleReading(std::move(link));
}

void FlashPanel::logFSCommand(const std::string& command, const std::string& arg) {
    // Every movie text comes here: the line is built only when it is written.
    if (!logMovieMessages || !LogMgr::getShowMessages()) return;
    trace("Movie -> " + getName() + " (" + windowDescription() + ") : command=" + command + ", arg=" + arg);
}

std::vector<std::string> FlashPanel::getPendingMessages() const {
    std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
    return {flashMessages.begin(), flashMessages.end()};
}

bool FlashPanel::isLastMessageAcknowledged() const {
    std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
    return lastMessageAcknowledged;
}

bool FlashPanel::isInitialMessage() const {
    std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
    return initialMessage;
}

void FlashPanel::setWindow(FlashWindow* w) {
    std::shared_ptr<FlashWindow> shared = w ? w->sharedFlashWindow() : nullptr;
    std::lock_guard g(windowRefLock);
    window = w;
    windowRef = shared;
}

std::shared_ptr<FlashWindow> FlashPanel::lockWindow() const {
    std::lock_guard g(windowRefLock);
    return windowRef.lock();
}

std::string FlashPanel::windowDescription() const {
    FlashWindow* w = window.load();
    if (!w) return "Unknown";
    return w->getWindowName() + ":" + std::to_string(w->getWindowId());
}

void FlashPanel::trace(const std::string& line) const {
    if (!logMovieMessages || !LogMgr::getShowMessages()) return;
    LogMgr::printLine(false, line);
}

// --- Life.

namespace {
thread_local std::shared_ptr<void> handingOn;
}  // namespace

FlashPanel::HandingOn::HandingOn(std::shared_ptr<void> held)
    : previous_(std::exchange(handingOn, std::move(held))) {}

FlashPanel::HandingOn::~HandingOn() {
    handingOn = std::move(previous_);
}

std::shared_ptr<void> FlashPanel::heldText() {
    return handingOn;
}

bool FlashPanel::execute(std::shared_ptr<ClientRunnable> task) {
    if (!task) return false;
    if (handingOn) {
        // The hold goes when the task does, run or dropped with the queue. (The name is read
        // before the task moves into the wrapper: the order of a call's arguments is the
        // compiler's, and gcc's release build moved it out first.)
        ClientRunnable::Name name = task->getRunnableName();
        task = ClientRunnable::make(std::move(name),
                                    [inner = std::move(task), held = handingOn] { inner->run(); });
    }
    try {
        worker->execute(std::move(task));
        return true;
    } catch (const std::exception& e) {
        LogMgr::writeToLog("FlashPanel worker execute", e);
        return false;
    }
}

void FlashPanel::shutdown() {
    if (worker) worker->shutdownNow();
    if (listening.exchange(false)) {
        if (auto* bus = ClientEventMgr::getInstance()) bus->removeListener(this);
    }
    std::shared_ptr<FlashProcessor> link = getFlashProcessor();
    if (link) link->shutdown();
}

size_t FlashPanel::unhandledTasks() const {
    return worker ? worker->queued() : 0;
}

void FlashPanel::onSocketBroken() {
    dispose();
}

void FlashPanel::onSocketCommand(const std::string&, const std::string&) {
}  // each movie panel reads its own texts

// --- Control notifications.

void FlashPanel::onReadyStateChange(int32_t state) {
    if (state != FlashPlayer::READYSTATE_COMPLETE) return;
    if (FlashWindow* w = getWindow()) w->moviePlaying(getId());
}

void FlashPanel::onFSCommand(const std::string& command, const std::string& arg) {
    execute(std::make_shared<PanelTask>(shared_from_this(), "FlashPanel FSCommand",
                                        [command, arg](FlashPanel& p) { p.fsCommandTask(command, arg); }));
}

void FlashPanel::fsCommandTask(const std::string& command, const std::string& arg) {
    logFSCommand(command, arg);
    if (gameShutdown) return;
    if (!StringUtils::toLower(arg).ends_with(" ready complete")) {
        if (LogMgr::getShowMessages()) LogMgr::writeToLog("ERROR onFSCommand called for " + arg);
        onSocketCommand(command, arg);
        return;
    }
    const std::string linkUp = std::to_string(getId()) + " " + std::to_string(parent->getFlashPort());
    std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
    if (initialMessage) {
        sendMessage(linkUp);
        completeMessage();
        return;
    }
    // The movie reported ready again: it started over and learns its link
    // through the movie variable once more. It has forgotten all it was told:
    // the panel tells it again what it holds, and then the texts still waiting
    // for the link, which go after that; whatever the old movie held in flight
    // will never be acknowledged, so the next text goes out alone.
    if (flashPlayer && !flashPlayer->isDisposed()) {
        try {
            flashPlayer->setVariable(FlashConstants::FLASH_VAR, linkUp);
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
        trace(getName() + " (" + windowDescription() + ") -> Movie Sent : " + linkUp);
    }
    std::vector<std::string> unsent = messageQueue->drain();
    std::deque<std::string> waiting = std::exchange(flashMessages, {});
    for (auto it = unsent.rbegin(); it != unsent.rend(); ++it) waiting.push_front(std::move(*it));
    // Held back until the list is whole again: what the panel queues now goes to the list.
    lastMessageAcknowledged = false;
    movieStartedAgain();
    for (auto& text : waiting) flashMessages.push_back(std::move(text));
    completeMessage();
}

void FlashPanel::movieStartedAgain() {
    // A game's movie is given its whole state again by the server, as when its texts lag.
    if (requestsStateOnLag()) parent->sendUpdatePlayer(getId(), getServerId(), true, getCurrentStateCode());
}

bool FlashPanel::createFlashPlayer(QWidget* container, const std::string& movieFile, int x, int y, int width,
                                   int height, int32_t backgroundColour) {
    FlashPlayer* player = nullptr;
    try {
        player = new FlashPlayer(container, 0, shared_from_this());
        player->setGeometry(x, y, width, height);
        // A child made in an area already on the screen (a table in a game window opened before
        // its movie) stays hidden until shown, and with it the movie's view; in an area not yet
        // shown it comes up with the area.
        player->show();
        player->setBackgroundColor(backgroundColour);
        player->setMenuEnable(false);
        player->setScaleMode(2);
        player->activate();
    } catch (const std::exception& e) {
        delete player;
        parent->handleFlashException(window.load(), e);
        return false;
    }
    setFlashPanel(player);
    try {
        std::string quality = parent->getMovieQuality();
        player->setQuality2(quality.empty() ? FlashPlayer::QUALITY2_HIGH : quality);
        QString absolute = QDir::current().absoluteFilePath(QString::fromStdString(movieFile));
        player->loadMovie(0, "file://" + absolute.toStdString());
    } catch (const std::exception&) {
        parent->displayError(window.load(), "00303", "invalidVersion", LanguageMgr::text("00304"), nullptr);
        return false;
    }
    return true;
}

void FlashPanel::disposeFromAnyThread(const std::string& taskName) {
    disposed = true;
    shutdown();
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    parent->runAsAsync(ClientRunnable::make(taskName, [weak] {
        if (auto self = weak.lock()) self->disposeFlashPlayer();
    }));
}

void FlashPanel::disposeFlashPlayer() {
    FlashPlayer* player;
    {
        std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
        player = std::exchange(flashPlayer, nullptr);
    }
    if (player) {
        player->setDestroyHook({});
        player->dispose();
    }
}

FlashPlayer* FlashPanel::getFlashPlayer() const {
    std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
    return flashPlayer;
}

void FlashPanel::setFlashPanel(FlashPlayer* player) {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    if (player) {
        // A player destroyed with its window is forgotten before it goes.
        player->setDestroyHook([this, weak, player] {
            auto self = weak.lock();
            if (!self) return;
            std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
            if (flashPlayer == player) flashPlayer = nullptr;
        });
    }
    std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
    flashPlayer = player;
}

void FlashPanel::pop(QWidget* container) {
    FlashPlayer* player = getFlashPlayer();
    if (!container || !player) return;
    player->setParent(container);
    if (container->layout()) container->layout()->addWidget(player);
    player->show();
    if (container->layout()) container->layout()->activate();
    container->updateGeometry();
}

void FlashPanel::setMovieQuality(const std::string& quality) {
    if (FlashPlayer* player = getFlashPlayer()) player->setQuality2(quality);
}

// --- Texts of the base.

bool FlashPanel::isCompleteText(const std::string& text) {
    return StringUtils::endsWithIgnoreCase(text, "complete");
}

FlashData FlashPanel::decodeMessage(const std::string& text) {
    FlashData data;
    const StringUtils::PieceViews words = StringUtils::splitViews(text, " ");
    auto owned = [](const std::optional<std::string_view>& word) {
        return word ? std::optional<std::string>(std::in_place, *word) : std::nullopt;
    };
    if (words.size() > 0) data.setTarget(owned(words[0]));
    if (words.size() > 1) data.setType(owned(words[1]));
    if (words.size() > 2) data.setTitle(owned(words[2]));
    if (words.size() > 3) {
        size_t at = 0;
        for (int i = 0; i < 3; ++i) at = text.find(' ', at) + 1;
        data.setParam(text.substr(at));
    }
    return data;
}

void FlashPanel::addMovedServersMessage() {
    addMessageToList(MovieText(MovieTexts::MOVIE_STATE, "movedServers", ""));
}
void FlashPanel::addMovingServersMessage() {
    addMessageToList(MovieText(MovieTexts::MOVIE_STATE, "movingServers", ""));
}

void FlashPanel::adjustVolume(const std::optional<std::string>& volume) {
    if (volume) addMessageToList(MovieText(MovieTexts::MOVIE_STATE, "adjustVolume").own(*volume));
}

void FlashPanel::displayNews(bool gameNews) {
    std::optional<std::string> news = parent->getNewsList(gameNews);
    // The list was built item by item by the news ticker's rule (NewsData).
    if (news) addMessageToList(MovieText(MovieTexts::NEWS).own(*news));
}

void FlashPanel::mute(bool on) {
    addMessageToList(on ? MovieText(MovieTexts::MOVIE_STATE, "mute", "")
                        : MovieText(MovieTexts::MOVIE_STATE, "mute").own("-1"));
}

void FlashPanel::onActive(bool active) {
    if (!active) {
        mute(true);
        return;
    }
    const int64_t id = getId();
    if (id == FlashConstants::LOBBY_ID) {
        if (!parent->isLobbyMute()) mute(false);
    } else if (id == FlashConstants::CASHIER_ID || id == FlashConstants::HAND_HISTORY_ID) {
        // The cashier and the hand-history viewer have no sound.
    } else if (!parent->isGameMute()) {
        mute(false);
    }
}

// --- Requests and actions from the movie.

void FlashPanel::processRequestFromMovie(const std::string& text) {
    if (StringUtils::countFields(text, " ") < 3) return;
    FlashData data = decodeMessage(text);
    const std::string title = data.getTitle().value_or("");
    const std::optional<std::string>& param = data.getParam();
    if (StringUtils::equalsIgnoreCase(title, "exit")) {
        parent->promptLogout();
    } else if (title.rfind("settings", 0) == 0) {
        static const std::pair<const char*, int> tabs[] = {{"settingsGeneral", 0}, {"settingsContacts", 1},
                                                           {"settingsGame", 2},    {"settingsGamelist", 3},
                                                           {"settingsWindow", 4},  {"settingsPeformance", 5}};
        int tab = 0;
        for (const auto& [name, number] : tabs) {
            if (StringUtils::equalsIgnoreCase(title, name)) tab = number;
        }
        parent->displayLobbyOptions(tab);
    } else if (StringUtils::equalsIgnoreCase(title, "lobby")) {
        displayLobby(param);
    } else if (StringUtils::equalsIgnoreCase(title, "cashier")) {
        displayCashier(param);
    } else if (StringUtils::equalsIgnoreCase(title, "external")) {
        openExternal(param);
    } else if (StringUtils::equalsIgnoreCase(title, "message")) {
        parent->displayMessage(nullptr, "00142", param.value_or(""), std::nullopt, false, nullptr, true);
    }
}

void FlashPanel::displayLobby(const std::optional<std::string>& name) {
    parent->displayLobby(name && !name->empty() ? name : std::nullopt);
}

void FlashPanel::displayCashier(const std::optional<std::string>& name) {
    parent->displayCashier(name && !name->empty() ? name : std::nullopt);
}

void FlashPanel::openExternal(const std::optional<std::string>& url) {
    if (!url) return;
    std::string token = parent->getToken();
    parent->openURL(StringUtils::replaceAll(*url, std::string_view("__TOKEN__"), std::string_view(token)));
}

void FlashPanel::openHelpURL(const std::optional<std::string>& helpPropertyName) {
    if (!helpPropertyName) return;
    std::optional<std::string> address = parent->getClientProperty(*helpPropertyName);
    if (address && !address->empty()) parent->openURL(*address);
}

void FlashPanel::processActionFromMovie(const FlashData&) {
    parent->attentionExtension(*this, false);
}

// --- Server messages and chat.

void FlashPanel::processGameServerMessage(std::shared_ptr<Message> message) {
    try {
        parent->sendMessageToRouter(std::move(message));
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void FlashPanel::sendChatMsg(int32_t messageId, int64_t instanceId, int32_t serverId,
                             const std::optional<std::string>& text) {
    auto message = Message::create(MessageTypeEnum::REQUEST, ServiceEnum::GAME, FunctionNameEnum::CHAT);
    message->setId(messageId);
    message->setInstanceId(instanceId);
    message->setServerId(serverId);
    message->setSessionId(parent->getSessionId());
    Argument chat(ArgumentNameEnum::CHAT_TEXT);
    chat.setCode1(ArgumentCodeEnum::DATA);
    if (text) {
        std::string collapsed;
        bool inSpace = false;
        for (char c : *text) {
            if (std::isspace(static_cast<unsigned char>(c))) {
                if (!inSpace) collapsed.push_back(' ');
                inSpace = true;
            } else {
                collapsed.push_back(c);
                inSpace = false;
            }
        }
        chat.setValue1(collapsed);
    }
    message->getFunction()->getArgument().push_back(chat);
    processGameServerMessage(message);
}

void FlashPanel::submitChatToServer(const std::optional<std::string>& text) {
    int32_t id = ++messageID;
    sendChatMsg(id, getId(), getServerId(), text);
}

const Argument* FlashPanel::getArgument(const Message& message, ArgumentNameEnum name) {
    return message.findArgument(name);
}

std::optional<std::string> FlashPanel::getArgumentValue(const Message& message, ArgumentNameEnum name) {
    const Argument* a = getArgument(message, name);
    return a ? a->getValue1() : std::nullopt;
}

std::optional<ArgumentCodeEnum> FlashPanel::getArgumentCode(const Message& message, ArgumentNameEnum name,
                                                            int k) {
    if (k < 1 || k > Argument::PAIRS) return std::nullopt;
    const Argument* a = getArgument(message, name);
    return a ? a->getCode(k) : std::nullopt;
}

std::vector<Argument> FlashPanel::getArguments(const Message& message, ArgumentNameEnum name) {
    return message.findArguments(name);
}

bool FlashPanel::isArgumentCode1True(const Argument* argument) {
    return argument && argument->getCode1() == ArgumentCodeEnum::TRUE;
}

void FlashPanel::processGameShutdown(const Message& message, const std::string& gameName,
                                     NotificationResponseListener* listener, bool leave, bool lobby) {
    std::string key = "00305";
    bool ended = false;
    std::optional<ArgumentCodeEnum> reason = getArgumentCode(message, ArgumentNameEnum::REASON, 1);
    if (reason == ArgumentCodeEnum::SHUTDOWN) {
        key = "00306";
    } else if (reason == ArgumentCodeEnum::INACTIVE) {
        key = "00307";
    } else if (reason == ArgumentCodeEnum::STOPPED) {
        key = "00308";
    } else if (reason == ArgumentCodeEnum::END_OF_GAME) {
        key = "00308";
        ended = true;
    }
    std::string text = StringUtils::replaceAll(LanguageMgr::text(key), std::string_view("%new_line%"),
                                               std::string_view("\n"));
    text = StringUtils::replaceAll(text, std::string_view("%game_name%"), std::string_view(gameName));
    if (leave && ended) {
        if (!gameShutdown && initDone()) {
            gameShutdown = true;
            parent->leaveGameSilent(shared_from_this(), getId(), isRealMoney());
        } else {
            parent->closeContainerAsync(getId());
        }
    } else if (!parent->displayMessage(window.load(), "00309", text, std::string("shutdown"), false, listener,
                                       true)) {
        LogMgr::writeToLog("Unable to find active window to display notification on");
    }
    if (lobby && !leave) parent->leaveLobbyGame(getId());
}

void FlashPanel::showRemovedForInactivityNotification(const std::optional<std::string>& gameName,
                                                      const std::shared_ptr<FlashPanel>& panel) {
    if (!gameName || !panel) return;
    std::string text = StringUtils::replaceAll(LanguageMgr::text("00310"), std::string_view("%new_line%"),
                                               std::string_view("\n"));
    text = StringUtils::replaceAll(text, std::string_view("%game_name%"), std::string_view(*gameName));
    if (!parent->displayMessage(panel->getWindow(), "00309", text, std::string("shutdown"), false,
                                dynamic_cast<NotificationResponseListener*>(panel.get()), true)) {
        LogMgr::writeToLog("Unable to find active window to display notification on");
    }
}

// --- Client events.

void FlashPanel::handleEvent(const ClientEvent& event) {
    // The bus may call a panel that is being destroyed on another thread;
    // holding it for the call settles that.
    std::shared_ptr<FlashPanel> self = weak_from_this().lock();
    if (!self) return;
    const int32_t type = event.getClientEventType();
    std::weak_ptr<FlashPanel> weak = self;
    if (type == ClientEventType::FLASHPANEL_DISPOSE) {
        bool forMe = !event.hasData();
        if (auto* p = event.dataAs<std::shared_ptr<FlashPanel>>()) forMe = !*p || p->get() == this;
        if (auto* p = event.dataAs<FlashPanel*>()) forMe = !*p || *p == this;
        if (!forMe) return;
        parent->runAsAsync(ClientRunnable::make("FlashPanel FLASHPANEL_DISPOSE", [weak] {
            if (auto self = weak.lock()) self->dispose();
        }));
    } else if (type == ClientEventType::CLIENT_OPTIONS_UPDATE) {
        std::optional<FlashSoundOptions> options = parent->soundOptionsOf(event);
        const int64_t id = getId();
        if (!options || (id <= FlashConstants::LOBBY_ID && id >= FlashConstants::EXTENSION_BAR_ID)) return;
        addMessageToList(
            MovieText(MovieTexts::MOVIE_SYSTEM_STATE, "adjustVolume").number(options->gameVolume));
        if (options->gameSoundMuted) {
            mute(true);
        } else if (FlashWindow* active = parent->getActiveWindow();
                   active && active->containsFlashPanel(id) && active->displaysFlashPanel(id)) {
            mute(false);
        }
    } else if (type == ClientEventType::UPDATE_PLAYER) {
        if (getId() > 0) parent->sendUpdatePlayer(getId(), getServerId(), true, getCurrentStateCode());
    } else if (type == ClientEventType::CLOSE_CLIENT) {
        parent->runAsAsync(ClientRunnable::make("FlashPanel CLOSE_CLIENT", [weak] {
            if (auto self = weak.lock()) self->onCloseClient();
        }));
    }
}

std::string FlashPanel::toClientEventListenerString() const {
    return getName() + ":" + std::to_string(getId()) + "(FlashPanel)";
}

}  // namespace gaming::client
