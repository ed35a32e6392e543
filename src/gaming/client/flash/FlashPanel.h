#pragma once

#include <QPointer>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gaming/client/event/ClientEventListener.h"
#include "gaming/client/extensionbar/Extension.h"
#include "gaming/client/flash/FlashData.h"
#include "gaming/client/flash/FlashTextQueue.h"
#include "gaming/client/flash/FlashWorker.h"
#include "gaming/client/flashplayer/FlashPlayerListener.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"

class QWidget;

namespace gaming::client {

class FlashHub;
class FlashPlayer;
class FlashProcessor;
class FlashWindow;
class Message;
class NotificationResponseListener;

// The base of every movie panel: one hosted movie, one link to it, a queue of
// texts for it with at most one text in flight, and one worker thread on
// which everything the movie sends is handled.
//
// Panels are shared between threads: create them with std::make_shared. The
// link, the tasks and the UI-thread hand-offs hold them weakly, so a link or
// a task that outlives its panel finds nothing instead of freed memory.
class FlashPanel : public ClientEventListener,
                   public Extension,
                   public FlashPlayerListener,
                   public std::enable_shared_from_this<FlashPanel> {
public:
    using TextQueue = FlashTextQueue;

    // Past this many pending texts the movie is reset.
    static constexpr size_t MAX_PENDING_MESSAGES = 250;

    FlashPanel(FlashHub* parent, FlashWindow* window, int windowMode, int layoutMode);
    ~FlashPanel() override;

    // --- Abstract operations of a concrete panel.
    int64_t getId() const override = 0;
    std::string getName() const override = 0;
    virtual int32_t getServerId() const = 0;
    virtual void init() = 0;
    virtual bool initDone() const = 0;
    virtual void close() = 0;
    // Must release the control (disposeFlashPlayer) and call shutdown().
    virtual void dispose() = 0;
    virtual void onTop(bool top) = 0;
    virtual void processMessage(const std::shared_ptr<Message>& message) = 0;
    virtual void resize(int width, int height) = 0;
    int32_t getGameTypeId() const override = 0;
    bool isRealMoney() const override = 0;

    // Panels whose movie is reset by asking the server for the player's whole
    // state when its texts lag: those that override this (the poker table and
    // every casino game panel).
    virtual bool requestsStateOnLag() const { return false; }
    // The state code sent with a player update (the blackjack panel's).
    virtual std::optional<ArgumentCodeEnum> getCurrentStateCode() const { return std::nullopt; }
    // Whether the player takes part in the panel's game rather than only watching it: a window
    // whose games are only watched closes without asking. Any thread.
    virtual bool isPlayerInGame() const { return true; }  // a casino game is played, never watched

    // --- Text queue and flow control.
    void addMessageToList(const std::optional<std::string>& text, bool first);
    void addMessageToList(const std::optional<std::string>& text) { addMessageToList(text, false); }
    void addMessagesToList(const std::optional<std::vector<std::string>>& texts);
    void sendMessage(const std::string& text);
    void sendNextMessage();
    void acknowledgeLastMessage();
    void completeMessage();
    virtual void restartGame();
    std::shared_ptr<TextQueue> getMessageQueue() const { return messageQueue; }
    // Replaces the current link; an earlier link of this panel is stopped.
    void setFlashProcessor(const std::shared_ptr<FlashProcessor>& processor);
    std::shared_ptr<FlashProcessor> getFlashProcessor() const;
    // While the worker has nothing to run it reads this link's texts itself
    // (they still reach onSocketCommand in order, from the worker's thread).
    void readWhenIdle(std::shared_ptr<FlashWorker::IdleReading> link);
    void logFSCommand(const std::string& command, const std::string& arg);

    // Pending texts and flags, for traces and tests.
    std::vector<std::string> getPendingMessages() const;
    bool isLastMessageAcknowledged() const;
    bool isInitialMessage() const;

    // --- Life.
    bool execute(std::shared_ptr<ClientRunnable> task);
    void shutdown();
    virtual void onSocketBroken();
    // The link's reader hands each movie text here ("update").
    virtual void onSocketCommand(const std::string& command, const std::string& text);
    // How many tasks the panel still has to run (the movie's texts among them): none once it has
    // handled every text handed to it. Any thread.
    virtual size_t unhandledTasks() const;

    // What the link holds against the text it is handing on (on this thread, for the length of
    // the scope): every task the panel queues meanwhile keeps it until the task has run or been
    // dropped, so the link counts a text as unhandled exactly as long as the panel has it to do.
    class HandingOn {
    public:
        explicit HandingOn(std::shared_ptr<void> held);
        ~HandingOn();
        HandingOn(const HandingOn&) = delete;
        HandingOn& operator=(const HandingOn&) = delete;

    private:
        std::shared_ptr<void> previous_;
    };
    // The hold of the text this thread is handing on, none otherwise: a panel that hands a text
    // to another thread than its worker keeps it with that task.
    static std::shared_ptr<void> heldText();

    // --- Control notifications (UI thread).
    void onFSCommand(const std::string& command, const std::string& arg) override;
    void onProgress(int32_t) override {}  // loading is shown by the movie
    // The link tells when the movie is ready for texts; the window learns when it shows.
    void onReadyStateChange(int32_t state) override;

    // Creates the control on the container and loads the movie (UI thread),
    // telling the player of a failure with the usual boxes; false then.
    bool createFlashPlayer(QWidget* container, const std::string& movieFile, int x, int y, int width,
                           int height, int32_t backgroundColour = 0);
    // Forgets the control and disposes it (UI thread).
    void disposeFlashPlayer();
    // Marks the panel disposed, stops its worker and hands the control's
    // disposal to the UI thread under the task name given: a broken link
    // disposes its panel from the link's thread. Any thread.
    void disposeFromAnyThread(const std::string& taskName);
    FlashPlayer* getFlashPlayer() const;
    void setFlashPanel(FlashPlayer* player);
    // Moves the control into another container.
    void pop(QWidget* container);
    void setMovieQuality(const std::string& quality);

    // --- Texts of the base.
    static FlashData decodeMessage(const std::string& text);
    // A movie's acknowledgement: a text ending in "complete", in any case.
    static bool isCompleteText(const std::string& text);
    void addMovedServersMessage();
    void addMovingServersMessage();
    void adjustVolume(const std::optional<std::string>& volume);
    void displayNews(bool gameNews);
    void mute(bool on);
    void onActive(bool active);
    virtual void onCloseClient() { closed = true; }
    virtual void handleMoveGameNotify(const std::shared_ptr<Message>&) { moving = true; }
    virtual void handleMoveGameSuccess(const std::shared_ptr<Message>&) { moving = false; }

    // --- Requests and actions from the movie.
    void processRequestFromMovie(const std::string& text);
    void displayLobby(const std::optional<std::string>& name);
    void displayCashier(const std::optional<std::string>& name);
    void openExternal(const std::optional<std::string>& url);
    // The help address of a game type, from the client property of that name.
    void openHelpURL(const std::optional<std::string>& helpPropertyName);
    void processActionFromMovie(const FlashData& data);

    // --- Server messages and chat.
    void processGameServerMessage(std::shared_ptr<Message> message);
    void sendChatMsg(int32_t messageId, int64_t instanceId, int32_t serverId,
                     const std::optional<std::string>& text);
    void submitChatToServer(const std::optional<std::string>& text);
    static const Argument* getArgument(const Message& message, ArgumentNameEnum name);
    static std::optional<std::string> getArgumentValue(const Message& message, ArgumentNameEnum name);
    static std::optional<ArgumentCodeEnum> getArgumentCode(const Message& message, ArgumentNameEnum name,
                                                           int k);
    static std::vector<Argument> getArguments(const Message& message, ArgumentNameEnum name);
    static bool isArgumentCode1True(const Argument* argument);
    void processGameShutdown(const Message& message, const std::string& gameName,
                             NotificationResponseListener* listener, bool leave, bool lobby);
    void showRemovedForInactivityNotification(const std::optional<std::string>& gameName,
                                              const std::shared_ptr<FlashPanel>& panel);

    // --- Client events (bus thread).
    void handleEvent(const ClientEvent& event) override;
    std::string toClientEventListenerString() const override;

    // --- Accessors.
    std::optional<std::string> getToolTip() const override { return std::nullopt; }  // tables name their own
    virtual bool isGroupMember(int32_t /*gameTypeId*/) const { return false; }
    // The window the panel is in, or null. Only for the UI thread, which is the one that
    // disposes windows: a worker uses lockWindow().
    FlashWindow* getWindow() const { return window.load(); }
    void setWindow(FlashWindow* w);
    // The window held for the caller, or null once the panel left it or it is gone (or it is not
    // held by a shared pointer): a worker's task that gets null does nothing.
    std::shared_ptr<FlashWindow> lockWindow() const;
    int getWindowMode() const { return windowMode; }
    int getLayoutMode() const { return layoutMode; }
    bool isChatAllowed() const { return chatAllowed; }
    void setChatAllowed(bool v) { chatAllowed = v; }
    bool isClosed() const { return closed; }
    bool isDisposed() const { return disposed; }
    bool isLargeChatEnabled() const { return largeChatEnabled; }
    void setLargeChatEnabled(bool v) { largeChatEnabled = v; }
    bool isMoving() const { return moving; }
    void setMoving(bool v) { moving = v; }
    bool isOnTop() const { return onTop_; }
    void setOnTop(bool v) { onTop_ = v; }
    bool isSilentStart() const { return silentStart; }
    bool supportsLargeChat() const { return supportsLargeChat_; }
    void setSupportsLargeChat(bool v) { supportsLargeChat_ = v; }
    bool isGameShutdown() const { return gameShutdown; }
    FlashHub* getHub() const { return parent; }

protected:
    // Runs fn(panel) on the worker while the panel lives; `this` must be a
    // Panel. The task and what fn holds come from the task pool, so handing
    // the worker a movie text allocates no more than fn's own copies.
    template <class Panel, class Fn>
    bool executeAs(ClientRunnable::Name name, Fn&& fn) {
        return execute(ClientRunnable::make(std::move(name),
                                            [weak = weak_from_this(), fn = std::forward<Fn>(fn)]() mutable {
                                                if (const std::shared_ptr<FlashPanel> panel = weak.lock())
                                                    fn(static_cast<Panel&>(*panel));
                                            }));
    }

    // The link-up step of a FSCommand event, on the worker.
    void fsCommandTask(const std::string& command, const std::string& arg);
    // The movie reported ready a second time: it started over (its engine's renderer ended, say)
    // and holds nothing of what it was told. The panel queues again what it holds: its start
    // texts and its current state. On the worker, with the list's lock held; the texts waiting
    // before go after these.
    virtual void movieStartedAgain();
    std::string windowDescription() const;
    void trace(const std::string& line) const;

    std::atomic<int32_t> messageID{0};
    std::unique_ptr<FlashWorker> worker;
    FlashHub* const parent;
    std::atomic<FlashWindow*> window;
    mutable std::mutex windowRefLock;
    std::weak_ptr<FlashWindow> windowRef;  // under windowRefLock
    // The pending list; its lock also guards the player pointer and the two
    // flow-control flags.
    mutable std::recursive_mutex flashMessagesLock;
    std::deque<std::string> flashMessages;
    FlashPlayer* flashPlayer = nullptr;
    std::optional<std::string> lastMsg;
    const int windowMode;
    const int layoutMode;
    std::shared_ptr<TextQueue> messageQueue;
    mutable std::mutex processorLock;
    std::shared_ptr<FlashProcessor> flashProcessor;
    std::atomic<bool> logMovieMessages{true};
    std::atomic<bool> onTop_{false};
    std::atomic<bool> closed{false};
    std::atomic<bool> moving{false};
    bool lastMessageAcknowledged = false;
    std::atomic<bool> disposed{false};
    std::atomic<bool> silentStart{false};
    std::atomic<bool> gameShutdown{false};
    std::atomic<bool> supportsLargeChat_{false};
    std::atomic<bool> chatAllowed{false};
    std::atomic<bool> largeChatEnabled{false};
    std::atomic<bool> gameCountSet{false};
    bool initialMessage = true;

private:
    // sendMessage for a text already free of NULs, which it takes over.
    void sendText(std::string text);

    std::shared_ptr<std::atomic<std::thread::id>> workerThread;
    std::atomic<bool> listening{false};
};

}  // namespace gaming::client
