/*
 * Keeps two weak lists, the windows with a bar and the panels with an entry, and turns changes
 * into movie texts for the live windows. A change follows one path: the lists or balances are
 * altered under the lock, the lock is released, the live windows are copied, and only then are
 * they called. No window is called under the lock, because the mutex is not recursive and a window
 * that called back into the manager would block. A window added late catches up from the stored
 * panels and balances through tellAll.
 */
#include "gaming/client/extensionbar/ExtensionBarMgr.h"

#include <algorithm>
#include <string>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/extensionbar/ExtensionBarFlashPanel.h"
#include "gaming/client/extensionbar/ExtensionBarListener.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/game/window/GameWindow.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

void ExtensionBarMgr::init(GameClient* hub) {
    {
        std::lock_guard g(instanceLock);
        // Only the first call counts: a later one, even with another hub, changes neither the
        // manager nor the factory.
        if (instance) return;
        instance = std::make_shared<ExtensionBarMgr>(hub);
    }
    // Every game window of the client gets its bar movie in the strip along its top.
    if (!hub) return;
    // The factory outlives this call and holds the bare pointer, so the hub has to live as long as
    // game windows can be built. Without a flash hub or a strip the window gets a null panel.
    GameWindow::setExtensionBarFactory([hub](GameWindow& window, QWidget* strip) -> Window::PanelPtr {
        FlashHub* flashHub = hub ? hub->getFlashHub() : nullptr;
        if (!flashHub || !strip) return nullptr;
        return ExtensionBarFlashPanel::create(flashHub, window, strip);
    });
}

// Null until init has run, so the result needs a check.
std::shared_ptr<ExtensionBarMgr> ExtensionBarMgr::getInstance() {
    std::lock_guard g(instanceLock);
    return instance;
}

void ExtensionBarMgr::addListener(const std::shared_ptr<ExtensionBarListener>& listener) {
    if (!listener) return;
    {
        std::lock_guard g(lock);
        // Dead windows go before the address check: a new window may be allocated where a dead one
        // lay, and would otherwise pass for a duplicate and never be told anything.
        std::erase_if(listeners, [](const Listener& l) { return l.window.expired(); });
        if (std::any_of(listeners.begin(), listeners.end(),
                        [&listener](const Listener& l) { return l.address == listener.get(); }))
            return;
        listeners.push_back({listener.get(), listener});
    }
    // Runs after the window is in the list, so a panel registered in between is told at least
    // once, and outside the lock, which tellAll takes itself.
    tellAll(*listener);
}

void ExtensionBarMgr::tellAll(ExtensionBarListener& listener) {
    // Strong references declared outside the locked block: the panels stay alive while they are
    // told, and a last reference is dropped only after the lock is released.
    std::vector<std::shared_ptr<FlashPanel>> existing;
    std::optional<std::string> real, play;
    {
        std::lock_guard g(lock);
        for (const auto& entry : extensions)
            if (auto panel = entry.panel.lock()) existing.push_back(panel);
        real = realBalance;
        play = playBalance;
    }
    // The flag is the one addExtension passes on as current, so false adds the entry without
    // selecting it.
    for (const auto& panel : existing) listener.registerExtension(*panel, false);
    if (real) listener.addExtensionBarMessageToList(balanceText(real, true));
    if (play) listener.addExtensionBarMessageToList(balanceText(play, false));
}

void ExtensionBarMgr::removeListener(ExtensionBarListener* listener) {
    removeExtensionBarListener(listener);
}

// Compares addresses only, since in the window's destructor its weak pointer has already expired
// and could not be locked. False means the window was never added, or addListener had already
// swept it out.
bool ExtensionBarMgr::removeExtensionBarListener(ExtensionBarListener* listener) {
    std::lock_guard g(lock);
    auto it = std::find_if(listeners.begin(), listeners.end(),
                           [listener](const Listener& l) { return l.address == listener; });
    if (it == listeners.end()) return false;
    listeners.erase(it);
    return true;
}

// Skips expired windows but leaves them in the list; addListener sweeps them.
std::vector<std::shared_ptr<ExtensionBarListener>> ExtensionBarMgr::listenersCopy() const {
    std::lock_guard g(lock);
    std::vector<std::shared_ptr<ExtensionBarListener>> alive;
    alive.reserve(listeners.size());
    for (const Listener& l : listeners)
        if (auto window = l.window.lock()) alive.push_back(std::move(window));
    return alive;
}

void ExtensionBarMgr::sendToAll(const std::string& text) {
    for (const auto& l : listenersCopy()) l->addExtensionBarMessageToList(text);
}

void ExtensionBarMgr::addExtension(FlashPanel& panel, bool current) {
    {
        std::lock_guard g(lock);
        extensions.erase(std::remove_if(extensions.begin(), extensions.end(),
                                        [](const Entry& e) { return e.panel.expired(); }),
                         extensions.end());
        // The panel must already be owned by a shared_ptr: called from its constructor,
        // weak_from_this would be empty and the entry would count as expired at once.
        extensions.push_back({panel.getId(), panel.weak_from_this()});
    }
    for (const auto& l : listenersCopy()) l->registerExtension(panel, current);
}

void ExtensionBarMgr::registerExtension(FlashPanel& panel) {
    addExtension(panel, true);
}

void ExtensionBarMgr::registerBackgroundExtension(FlashPanel& panel) {
    addExtension(panel, false);
}

void ExtensionBarMgr::deregisterExtension(int64_t id) {
    {
        std::lock_guard g(lock);
        // The id is stored beside the weak pointer, so the entry is found even when its panel is
        // already gone.
        auto it =
            std::find_if(extensions.begin(), extensions.end(), [id](const Entry& e) { return e.id == id; });
        if (it != extensions.end()) extensions.erase(it);
    }
    sendToAll(numberText("closeExtension", std::to_string(id)));
}

std::vector<int64_t> ExtensionBarMgr::getExtensionIds() const {
    std::lock_guard g(lock);
    std::vector<int64_t> ids;
    for (const auto& e : extensions)
        if (!e.panel.expired()) ids.push_back(e.id);
    return ids;
}

void ExtensionBarMgr::activateExtension(int64_t id) {
    auto windows = WindowMgr::getInstance();
    if (!windows) return;
    auto active = windows->getActiveWindow();
    // The active window is asked first; when it holds the panel, only the panel changes and no
    // window is signalled.
    if (active && active->containsFlashPanel(id)) {
        active->setActiveFlashPanel(id);
        return;
    }
    if (auto holder = windows->findFlashPanelWindow(id)) {
        holder->setActiveFlashPanel(id);
        holder->signalActive();
    }
}

void ExtensionBarMgr::activateExtension(const Extension& extension) {
    activateExtension(extension.getId());
}

void ExtensionBarMgr::attentionExtension(int64_t id, bool on) {
    // Switching off only clears the mark; no window is searched for or raised.
    if (!on) {
        sendToAll(numberText("attention", std::to_string(id) + " 0"));
        return;
    }
    auto windows = WindowMgr::getInstance();
    auto holder = windows ? windows->findFlashPanelWindow(id) : nullptr;
    auto active = windows ? windows->getCurrentActivatedWindow() : nullptr;
    // The mark is left out only when the panel is on display in the activated window. A panel
    // hidden behind another in that same window is still marked, and so is one that no window
    // holds.
    if (!(holder && holder == active && holder->isCurrentlyDisplayedPanel(id)))
        sendToAll(numberText("attention", std::to_string(id) + " 1"));
    if (!holder || !bringToFront()) return;
    // A holder implies a window manager, so windows is not null here. The lobby window is raised
    // without switching its panel.
    if (holder != windows->getLobbyWindow()) holder->setActiveFlashPanel(id);
    if (holder != active) holder->signalActive();
}

void ExtensionBarMgr::attentionExtension(const Extension& extension, bool on) {
    attentionExtension(extension.getId(), on);
}

void ExtensionBarMgr::setCurrentExtension(int64_t id) {
    sendToAll(numberText("currentExtension", std::to_string(id)));
}

void ExtensionBarMgr::setExtensionTooltip(int64_t id, const std::optional<std::string>& toolTip) {
    // No tip sends nothing, while an empty one is still sent.
    if (toolTip) sendToAll(toolTipText(id, toolTip));
}

std::string ExtensionBarMgr::toolTipText(int64_t id, const std::optional<std::string>& tip) {
    // Id and tip are separate fields, hence the field row of the table; the nickname and balance
    // texts carry one argument and use the other row.
    return MovieText(MovieTexts::BAR_FIELDS, "setToolTip").number(id).value(tip, "", MovieField::Place::REST);
}

std::string ExtensionBarMgr::nicknameText(const std::optional<std::string>& nickname) {
    return MovieText(MovieTexts::BAR_ARGUMENT, "nickname").value(nickname, "", MovieField::Place::REST);
}

std::string ExtensionBarMgr::balanceText(const std::optional<std::string>& amount, bool realMoney) {
    return MovieText(MovieTexts::BAR_ARGUMENT, realMoney ? "realBalance" : "playBalance")
        .value(amount, "", MovieField::Place::REST);
}

// Callers join the numbers themselves with a space: attention switched on for id 7 arrives here as
// "7 1".
std::string ExtensionBarMgr::numberText(std::string_view command, std::string_view numbers) {
    return MovieText(MovieTexts::BAR_ARGUMENT, command).own(numbers);
}

void ExtensionBarMgr::updateBalance(const std::string& amount, bool realMoney) {
    {
        // Stored before it is sent, so a window added in the meantime finds the new amount in
        // tellAll.
        std::lock_guard g(lock);
        (realMoney ? realBalance : playBalance) = amount;
    }
    sendToAll(balanceText(amount, realMoney));
}

int32_t ExtensionBarMgr::getSignalPercentage() {
    int64_t t = sessionCheckTime.load();
    if (t == 0) return 0;
    if (t > MAX_PING_TIME_MS) {
        t = MAX_PING_TIME_MS;
        sessionCheckTime.store(t);
    }
    // Integer division rounds the share down: 300 ms gives 100 - 20 = 80 and 1490 ms gives 100 -
    // 99 = 1. At 1500 ms the result is 0, which is raised to 1 because 0 stands for no measurement
    // yet.
    const auto percentage = static_cast<int32_t>(100 - (t * 100) / MAX_PING_TIME_MS);
    return percentage == 0 ? 1 : percentage;
}

void ExtensionBarMgr::requestUserDetails() {
    if (auto* auth = hub ? hub->getAuthProcessor() : nullptr) auth->getUserFromAuthServer();
}

std::optional<std::string> ExtensionBarMgr::getNickName() const {
    return hub ? hub->getNickName() : std::nullopt;
}

bool ExtensionBarMgr::bringToFront() const {
    // Without a hub or its options the answer is false, and an attention request then only marks
    // the entry.
    auto options = hub ? hub->getLobbyOptions() : nullptr;
    return options && options->bringToFront();
}

void ExtensionBarMgr::signal() {
    // Worked out once, so every window shows the same percentage.
    const std::string text = numberText("signal", std::to_string(getSignalPercentage()));
    for (const auto& l : listenersCopy()) l->addExtensionBarMessageToList(text);
}

void ExtensionBarMgr::signal(ExtensionBarListener* window) {
    if (!window) return;
    // The pointer is only compared with the live windows, never called through, so an unregistered
    // or dead window gets nothing.
    for (const auto& l : listenersCopy())
        if (l.get() == window)
            l->addExtensionBarMessageToList(numberText("signal", std::to_string(getSignalPercentage())));
}

// Leaves the stored round-trip time alone, so a later signal() still reports from the last one
// set.
void ExtensionBarMgr::signalBreak() {
    for (const auto& l : listenersCopy())
        l->addExtensionBarMessageToList(MovieText(MovieTexts::BAR_ARGUMENT, "break", ""));
}

}  // namespace gaming::client
