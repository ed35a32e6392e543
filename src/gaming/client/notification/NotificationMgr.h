#pragma once

#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gaming/client/lobby/mygames/MyGamesKeyData.h"
#include "gaming/client/notification/NotificationResponseListener.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QUrl;
class QWidget;

namespace gaming::client {

class NotificationHub;

// The client's icon in the desktop's tray: its tool tip, its menu (bring the
// client forward, the player's open games, help and account pages, two
// options, exit) and the balloons that announce notifications. A click on a
// balloon opens the page that came with it.
//
// Built on the UI thread; notification() may be called from any thread and
// posts its work there. Where the tray option is off or the desktop has no
// tray, there is no icon and each notification becomes a message box.
class NotificationMgr : public NotificationResponseListener,
                        public std::enable_shared_from_this<NotificationMgr> {
public:
    using ListenerPtr = std::shared_ptr<NotificationResponseListener>;
    using Text = std::optional<std::string>;

    // How long an auto-hiding balloon stays, and one that waits for the player.
    static constexpr int AUTOHIDE_MILLIS = 10000;
    static constexpr int STAY_MILLIS = 24 * 60 * 60 * 1000;

    // Creates the one manager on the first call only (UI thread).
    static void init(NotificationHub* client, QWidget* shell);
    static std::shared_ptr<NotificationMgr> getInstance();
    // Disposes the manager and forgets it (shut-down, tests).
    static void reset();

    // Whether the desktop offers a tray; by default the toolkit's answer.
    static void setTrayProbe(std::function<bool()> probe);
    // Hands `link` to the hub's road for web addresses when it is an http or
    // https address, with every `placeholder` replaced by the token and then,
    // when `later` is given, every `laterPlaceholder` by it (a value filled in
    // last is never searched for the token's placeholder); anything else is
    // refused (false).
    bool openLink(const std::string& link, const std::string& placeholder, const std::string& token,
                  const std::string& laterPlaceholder = {}, const std::optional<std::string>& later = {});

    NotificationMgr(NotificationHub* client, QWidget* shell);
    ~NotificationMgr() override;
    NotificationMgr(const NotificationMgr&) = delete;
    NotificationMgr& operator=(const NotificationMgr&) = delete;

    // A click on a balloon that carried a record.
    void buttonPressed(NotificationResponseListenerData& data) override;
    virtual void dispose();
    virtual void goToTable(const std::optional<MyGamesKeyData>& key);
    // A balloon, or a message box without a tray. Any thread.
    virtual void notification(bool autohide, Text title, Text message, ListenerPtr listener,
                              std::optional<NotificationResponseListenerData> record);

    // The active window, else the lobby window, comes forward.
    void bringClientForward();
    // Makes the menu current: the check items take the hub's options and the
    // open-games entry is rebuilt. Runs each time the menu is about to show.
    void prepareMenu();

    // The balloon on show.
    struct Balloon {
        std::string title;
        std::string message;
        bool autohide = true;
        ListenerPtr listener;
        std::optional<NotificationResponseListenerData> record;
    };
    std::optional<Balloon> getBalloon() const;
    // A click on the balloon on show.
    void balloonClicked();

    bool hasTray() const { return trayShown.load(); }
    QSystemTrayIcon* getTrayItem() const { return trayItem; }
    QMenu* getMenu() const { return menu; }
    QAction* getOpenGamesItem() const { return openGamesItem; }
    QAction* getBringToFrontItem() const { return bringToFrontItem; }
    QAction* getNotifyContactItem() const { return notifyContactItem; }

private:
    void buildMenu();
    void rebuildOpenGames();
    void openProperty(const char* name);
    void showBalloon(Balloon balloon);

    NotificationHub* const client;
    QPointer<QWidget> shell;
    QSystemTrayIcon* trayItem = nullptr;
    QMenu* menu = nullptr;
    QMenu* openGamesMenu = nullptr;
    QAction* openGamesItem = nullptr;
    QAction* bringToFrontItem = nullptr;
    QAction* notifyContactItem = nullptr;
    bool disposed = false;
    // Read by notification() on any thread; the tray item itself is the UI thread's.
    std::atomic<bool> trayShown{false};
    mutable std::mutex balloonLock;
    std::optional<Balloon> balloon;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<NotificationMgr> instance;
};

}  // namespace gaming::client
