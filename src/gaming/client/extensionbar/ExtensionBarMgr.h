#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gaming::client {

class Extension;
class ExtensionBarListener;
class FlashPanel;
class GameClient;

// The one registry of the extension bars: the windows that show a bar and the
// panels shown on them (each open table, the lobby, the cashier). It turns
// registrations, activations, attention marks, balances and the connection's
// quality into texts for every bar movie.
//
// Panels are kept weakly: a panel that goes without being deregistered
// simply drops out of the list.
class ExtensionBarMgr {
public:
    // Creates the single manager when there is none.
    static void init(GameClient* hub);
    static std::shared_ptr<ExtensionBarMgr> getInstance();

    explicit ExtensionBarMgr(GameClient* hub) : hub(hub) {}

    static constexpr int64_t MAX_PING_TIME_MS = 1500;

    // Adds a window's bar; it is told of every panel already registered, none made current, and
    // of the last balances, so that a window opened after they arrived shows them too. The window
    // is held weakly: one that goes without being removed is simply no longer told.
    void addListener(const std::shared_ptr<ExtensionBarListener>& listener);
    void registerExtensionBarListener(const std::shared_ptr<ExtensionBarListener>& listener) {
        addListener(listener);
    }
    // Tells a window's bar every panel registered, none made current, and the last balances (as
    // when the window was added): for a bar movie that started over.
    void tellAll(ExtensionBarListener& listener);
    // Also from the window's destructor: the window is found by its address.
    void removeListener(ExtensionBarListener* listener);
    bool removeExtensionBarListener(ExtensionBarListener* listener);

    // A new panel on every bar, made current there; in the background: not made current.
    void registerExtension(FlashPanel& panel);
    void registerBackgroundExtension(FlashPanel& panel);
    // Removes the panel from every bar (the text goes out even for an unknown id).
    void deregisterExtension(int64_t id);
    // Brings the panel forward in its window, and its window forward when it is not the active one.
    void activateExtension(int64_t id);
    void activateExtension(const Extension& extension);
    void attentionExtension(int64_t id, bool on);
    void attentionExtension(const Extension& extension, bool on);
    void setCurrentExtension(int64_t id);
    void setExtensionTooltip(int64_t id, const std::optional<std::string>& toolTip);
    void updateBalance(const std::string& amount, bool realMoney);
    // The ids of the registered panels still alive, in order of registration.
    std::vector<int64_t> getExtensionIds() const;

    void setSessionCheckTime(int64_t milliseconds) { sessionCheckTime.store(milliseconds); }
    int64_t getSessionCheckTime() const { return sessionCheckTime.load(); }
    // 0 before any round trip was measured; otherwise 100 less the share of MAX_PING_TIME_MS
    // the round trip took (a slower one counts as, and is kept as, MAX_PING_TIME_MS), and never
    // below 1 while connected.
    int32_t getSignalPercentage();

    // What the bars ask of the hub: the player's details (they bring the balances and the
    // nickname), the nickname for the lobby's bar, and whether a panel asking for attention
    // brings its window to the front (the player's option).
    void requestUserDetails();
    std::optional<std::string> getNickName() const;
    bool bringToFront() const;

    // The texts of the bar movie, each from its row of the table of movie texts (MovieTexts::BAR_*).
    // A tip, a nickname or a balance is the last thing of its text and keeps what it holds; only
    // a control character refuses it.
    static std::string toolTipText(int64_t id, const std::optional<std::string>& tip);
    static std::string nicknameText(const std::optional<std::string>& nickname);
    static std::string balanceText(const std::optional<std::string>& amount, bool realMoney);
    // "currentExtension", "closeExtension", "signal" and the like: the command and its number(s).
    static std::string numberText(std::string_view command, std::string_view numbers);

    // "game state signal <percentage>" to every window, or to one.
    void signal();
    void signal(ExtensionBarListener* window);
    // "game state break" to every window.
    void signalBreak();

private:
    struct Entry {
        int64_t id;
        std::weak_ptr<FlashPanel> panel;
    };
    struct Listener {
        ExtensionBarListener* address;  // found by it, never called through it
        std::weak_ptr<ExtensionBarListener> window;
    };
    // The windows still alive, each held while it is told.
    std::vector<std::shared_ptr<ExtensionBarListener>> listenersCopy() const;
    void sendToAll(const std::string& text);
    void addExtension(FlashPanel& panel, bool current);

    GameClient* const hub;
    std::atomic<int64_t> sessionCheckTime{0};
    mutable std::mutex lock;
    std::vector<Listener> listeners;
    std::vector<Entry> extensions;
    // The last balances told to the bars.
    std::optional<std::string> realBalance;
    std::optional<std::string> playBalance;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<ExtensionBarMgr> instance;
};

}  // namespace gaming::client
