/*
 * Drives the movie that draws a window's extension bar, by exchanging texts with it. Outgoing
 * texts are queued with addMessageToList: first the display state, then the entries, then which
 * entry is current. Commands from the movie enter at onSocketCommand and are moved to the UI
 * thread, where handleSocketCommand acknowledges the last message if the text reports completion,
 * acts on the window or the bar manager, and sends the next message. When the movie starts again,
 * the same state is queued anew from what the panel and its window remember.
 */
#include "gaming/client/extensionbar/ExtensionBarFlashPanel.h"

#include <QWidget>

#include "gaming/client/extensionbar/ExtensionBarListener.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

// Queues the display texts but no entries; those come when the caller runs init, and so stand
// behind the display texts in the queue.
std::shared_ptr<ExtensionBarFlashPanel> ExtensionBarFlashPanel::create(FlashHub* hub, Window& window,
                                                                       QWidget* strip) {
    auto panel = std::make_shared<ExtensionBarFlashPanel>(hub, window);
    panel->createFlashPlayer(strip, MOVIE_FILE, 0, 0, BAR_WIDTH, BAR_HEIGHT, 0);
    panel->queueStartTexts(window);
    return panel;
}

void ExtensionBarFlashPanel::queueStartTexts(const Window& w) {
    addMessageToList("game action connectedDisplay");
    addMessageToList(w.isTileAllowed() ? "game action fullScreen -1" : "game action fullScreenNoResize");
}

void ExtensionBarFlashPanel::movieStartedAgain() {
    std::shared_ptr<Window> w = window.lock();
    if (!w) return;  // its window has gone; the bar goes with it
    queueStartTexts(*w);
    // Uses the mode remembered from the earlier init, so the restarted movie gets the same fixed
    // entries.
    init(lobby_);
    // The entries' answer asks for the player's details again, which bring the balances and the
    // nickname anew.
    initialised = false;
    auto bars = ExtensionBarMgr::getInstance();
    // Has the other entries repeated to this window alone; a window that is not an
    // ExtensionBarListener is passed over.
    if (auto* listener = dynamic_cast<ExtensionBarListener*>(w.get()); listener && bars)
        bars->tellAll(*listener);
    // Which panel the window shows is the UI thread's to say.
    parent->runAsAsync(ClientRunnable::make(
        "ExtensionBarFlashPanel current again", [weak = weak_from_this(), windowRef = window] {
            auto self = weak.lock();
            auto shown = windowRef.lock();
            if (!self || !shown) return;
            if (Window::PanelPtr current = shown->getCurrentlyDisplayedPanel())
                self->addMessageToList(
                    ExtensionBarMgr::numberText("currentExtension", std::to_string(current->getId())));
        }));
}

// The id counts down from -5: window 0 gives -5 and window 3 gives -8. With window ids of zero or
// more it therefore cannot meet -1 and -2, which init uses for the Lobby and Cashier entries. The
// window must already be owned by a shared_ptr, or the weak pointer stays empty.
ExtensionBarFlashPanel::ExtensionBarFlashPanel(FlashHub* hub, Window& w)
    : FlashPanel(hub, &w, -1, -1), id(-5 - w.getWindowId()), window(w.weak_from_this()) {}

// In the lobby window the Lobby entry belongs to this window and is made current. In other windows
// Lobby and Cashier are both flagged as being elsewhere, and no entry is made current here.
void ExtensionBarFlashPanel::init(bool lobby) {
    lobby_ = lobby;
    if (lobby) {
        addMessageToList(newExtensionText(-1, 0, true, false, "Lobby"));
        addMessageToList(ExtensionBarMgr::numberText("currentExtension", "-1"));
        auto bar = ExtensionBarMgr::getInstance();
        addMessageToList(ExtensionBarMgr::nicknameText(bar ? bar->getNickName() : std::nullopt));
    } else {
        addMessageToList(newExtensionText(-1, 0, true, true, "Lobby"));
        addMessageToList(newExtensionText(-2, 0, true, true, "Cashier"));
    }
}

void ExtensionBarFlashPanel::dispose() {
    // Set before the teardown, so that commands arriving during it are ignored by onSocketCommand.
    disposed = true;
    shutdown();
    disposeFlashPlayer();
}

void ExtensionBarFlashPanel::onSocketCommand(const std::string& command, const std::string& text) {
    if (disposed) return;
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    // Counts the commands posted to the UI thread and not yet begun there; the task takes its own
    // count back just before handling. The task holds the panel weakly, so a panel destroyed
    // meanwhile is skipped.
    ++uiTasks;
    // The bar's texts are handled on the UI thread: the link's hold on the text goes with that task.
    parent->runAsAsync(ClientRunnable::make(
        "ExtensionBarFlashPanel onSocketCommand", [weak, command, text, held = heldText()] {
            if (auto self = std::static_pointer_cast<ExtensionBarFlashPanel>(weak.lock())) {
                --self->uiTasks;
                self->handleSocketCommand(command, text);
            }
        }));
}

std::vector<std::string> ExtensionBarFlashPanel::registrationTexts(Extension& extension, bool current,
                                                                   bool inThisWindow) {
    // The entry comes first because the texts after it refer to it by id. For a current extension
    // 7 with a tooltip the result is three texts: newExtension, currentExtension, then the
    // tooltip.
    std::vector<std::string> texts{newExtensionText(extension.getId(), extension.getGameTypeId(),
                                                    extension.isRealMoney(), !inThisWindow,
                                                    extension.getName())};
    if (current)
        texts.push_back(ExtensionBarMgr::numberText("currentExtension", std::to_string(extension.getId())));
    if (auto tip = extension.getToolTip())
        texts.push_back(ExtensionBarMgr::toolTipText(extension.getId(), tip));
    return texts;
}

// For id 7, game type 3, real money and shown in this window, the fields are 7, 3, 1, 0 and then
// the name.
std::string ExtensionBarFlashPanel::newExtensionText(int64_t id, int32_t gameTypeId, bool realMoney,
                                                     bool elsewhere, const std::string& name) {
    return MovieText(MovieTexts::BAR_FIELDS, "newExtension")
        .number(id)
        .number(gameTypeId)
        .flag(realMoney, "1", "0")
        .flag(elsewhere, "1", "0")
        .value(name, "", MovieField::Place::REST);
}

// Falls back to the active window when the panel's own has gone; the result is null when there is
// neither, so callers must check it.
Window* ExtensionBarFlashPanel::ownWindow() const {
    if (auto w = window.lock()) return w.get();
    auto windows = WindowMgr::getInstance();
    auto active = windows ? windows->getActiveWindow() : nullptr;
    return active.get();
}

void ExtensionBarFlashPanel::handleSocketCommand(const std::string& command, const std::string& text) {
    logFSCommand(command, text);
    // The case is ignored here, so "system state newExtension Complete" counts as an
    // acknowledgement too. The prefix tests below do respect case.
    const bool complete = StringUtils::endsWithIgnoreCase(text, "complete");
    if (complete) acknowledgeLastMessage();
    try {
        if (command == "update") {
            auto bar = ExtensionBarMgr::getInstance();
            Window* w = ownWindow();
            // Tested ahead of the general acknowledgement branch, which would otherwise swallow
            // this text because it also ends in "complete".
            if (text.starts_with("system state newExtension Complete")) {
                // Once the bar has drawn its entries it can show the balances: the player's details
                // bring them (and the nickname), once per bar.
                if (!initialised) {
                    initialised = true;
                    if (bar) bar->requestUserDetails();
                }
            } else if (complete || text.starts_with("system action helpDisplay")) {
                // Only an acknowledgement.
            } else if (text.starts_with("system action displayCashier")) {
                if (auto windows = WindowMgr::getInstance()) windows->displayCashier();
            } else if (text.starts_with("system action attention ")) {
                if (bar) {
                    // A target of "undefined" selects -1, the id of the Lobby entry.
                    if (StringUtils::endsWithIgnoreCase(text, "undefined")) {
                        bar->activateExtension(-1);
                    } else {
                        // In "system action attention 7" the id is the fourth word, index 3. A
                        // missing or non-numeric id activates nothing.
                        const auto words = StringUtils::splitViews(text, " ");
                        if (words.size() > 3 && words[3])
                            if (auto target = NumberUtils::tryParseLong(*words[3]))
                                bar->activateExtension(*target);
                    }
                }
            } else if (text.starts_with("system action fullScreen")) {
                if (w) w->maximize(true);
                addMessageToList("game action fullScreen");
            } else if (text.starts_with("system action tile")) {
                if (w) w->tile();
                // The same text that queueStartTexts sends for a window that may be tiled; the
                // maximized state above is reported without the -1.
                addMessageToList("game action fullScreen -1");
            } else if (text.starts_with("system action minimize")) {
                if (w) w->minimize();
            } else if (text.starts_with("system action close")) {
                if (w) w->promptWindowClose();
            }
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
    // Reached for unknown commands and after a logged exception as well, so one failed command
    // does not hold up the messages still queued.
    sendNextMessage();
}

}  // namespace gaming::client
