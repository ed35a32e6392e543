#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "gaming/client/extensionbar/Extension.h"
#include "gaming/client/flash/FlashPanel.h"

class QWidget;

namespace gaming::client {

class Window;

// The thin movie along the top of a window that shows one entry per open
// panel, the balances and the connection's quality, with the window's
// buttons. It is never an entry itself. Its texts are handled on the UI thread.
class ExtensionBarFlashPanel : public FlashPanel {
public:
    static constexpr const char* MOVIE_FILE = "extension/extensionbar.dat";
    static constexpr int BAR_WIDTH = 800;
    static constexpr int BAR_HEIGHT = 28;

    // Builds the panel and loads its movie in the strip (UI thread).
    static std::shared_ptr<ExtensionBarFlashPanel> create(FlashHub* hub, Window& window, QWidget* strip);

    ExtensionBarFlashPanel(FlashHub* hub, Window& window);

    // The texts that put a panel's entry on a window's bar: marked as shown elsewhere unless the
    // window holds the panel, and made current when asked.
    static std::vector<std::string> registrationTexts(Extension& extension, bool current, bool inThisWindow);
    // "newExtension": the entry's id, game type, money, whether it lies in another window, and its
    // name, the last field, which keeps its "," (MovieTexts::BAR_FIELDS).
    static std::string newExtensionText(int64_t id, int32_t gameTypeId, bool realMoney, bool elsewhere,
                                        const std::string& name);

    int64_t getId() const override { return id; }
    std::string getName() const override { return "ExtensionBar"; }
    // The bar is no game: no server, no game type, and it is never listed among the games.
    int32_t getServerId() const override { return -1; }    // no game server
    int32_t getGameTypeId() const override { return -1; }  // no game type
    bool isRealMoney() const override { return true; }  // never asked of a bar: only games are filtered by it
    // Its movie needs no opening state from the server: it is ready once loaded.
    bool initDone() const override { return true; }  // ready once loaded
    // A game window's bar: the lobby and the cashier lie elsewhere.
    void init() override { init(false); }
    void init(bool lobby);
    // The bar closes with its window (dispose), has no focus or top state of its own, takes no
    // server messages, and its strip keeps a fixed height that the window's layout sizes.
    void close() override {}                                          // closes with its window
    void onTop(bool) override {}                                      // no top state of its own
    void onFocus() override {}                                        // never takes the focus
    void processMessage(const std::shared_ptr<Message>&) override {}  // no server messages
    void resize(int, int) override {}                                 // the window lays out the strip
    void dispose() override;
    void onSocketCommand(const std::string& command, const std::string& text) override;
    // Its texts are handled on the UI thread: those still on their way there count too.
    size_t unhandledTasks() const override { return FlashPanel::unhandledTasks() + uiTasks.load(); }
    // One bar text (UI thread).
    void handleSocketCommand(const std::string& command, const std::string& text);

protected:
    // Gives a bar movie that started over its entries, the current one and the balances again.
    void movieStartedAgain() override;

private:
    Window* ownWindow() const;
    // The texts every bar starts with.
    void queueStartTexts(const Window& window);

    const int64_t id;
    std::weak_ptr<Window> window;
    // Whether the movie has drawn its entries once (UI thread), and whether it is the lobby's bar.
    std::atomic<bool> initialised{false};
    std::atomic<bool> lobby_{false};
    std::atomic<size_t> uiTasks{0};
};

}  // namespace gaming::client
