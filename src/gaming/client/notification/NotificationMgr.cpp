/*
 * Puts up the tray icon with its menu and shows notifications as balloons, or as message boxes
 * where there is no icon. notification() checks an atomic flag, posts the balloon to the UI thread
 * and showBalloon() stores it; a later click takes it out again and hands its record to the
 * listener. When the listener is this manager, the record's link goes through openLink(), which
 * checks the address before and after filling it in and passes it to the hub. The tray objects
 * belong to the UI thread, and dispose() must take them down there before the hub goes.
 */
#include "gaming/client/notification/NotificationMgr.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWidget>

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/notification/NotificationHub.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/MenuText.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

using LC = LanguageConstants;

// Guards the probe. As a function-local static it is built at first use, so it works whatever the
// order of static initialisation.
std::mutex& hooksLock() {
    static std::mutex m;
    return m;
}
std::function<bool()>& trayProbe() {
    static std::function<bool()> p;
    return p;
}
// Reads the text at the time of the call. The menu is built once, so its labels keep the language
// of that moment.
QString text(const char* key) {
    return QString::fromStdString(LanguageMgr::text(key));
}

// A missing or null image gives an empty icon, not a failure.
QIcon iconOf(const ImageMgr::Image& image) {
    return image && !image->isNull() ? QIcon(*image) : QIcon();
}

}  // namespace

// The constructor runs with instanceLock held, so no hub call made from it may come back to
// getInstance(), init() or reset(): the mutex is not recursive. Later calls ignore their arguments
// until reset() has emptied the slot.
void NotificationMgr::init(NotificationHub* client, QWidget* shell) {
    std::lock_guard l(instanceLock);
    if (!instance) instance = std::make_shared<NotificationMgr>(client, shell);
}

// Null before init() and after reset(). The returned share keeps the object alive past a reset(),
// but by then it is disposed and has no icon.
std::shared_ptr<NotificationMgr> NotificationMgr::getInstance() {
    std::lock_guard l(instanceLock);
    return instance;
}

// The instance is taken out under the lock and disposed after it, so the teardown of the widgets
// never runs with instanceLock held. Call it on the UI thread, since it deletes Qt widgets.
void NotificationMgr::reset() {
    std::shared_ptr<NotificationMgr> old;
    {
        std::lock_guard l(instanceLock);
        old.swap(instance);
    }
    if (old) old->dispose();
}

// Read once, in the constructor, so it has to be set before init(). An empty function brings back
// the toolkit's answer.
void NotificationMgr::setTrayProbe(std::function<bool()> probe) {
    std::lock_guard l(hooksLock());
    trayProbe() = std::move(probe);
}

bool NotificationMgr::openLink(const std::string& link, const std::string& placeholder,
                               const std::string& token, const std::string& laterPlaceholder,
                               const std::optional<std::string>& later) {
    // The scheme is judged before the token goes in, so that the token only
    // ever travels to a web address.
    const QUrl raw(QString::fromStdString(link), QUrl::TolerantMode);
    const QString scheme = raw.scheme().toLower();
    // A host is required as well as the scheme, so text such as "http:" alone is refused.
    if (!raw.isValid() || (scheme != "http" && scheme != "https") || raw.host().isEmpty()) {
        LogMgr::writeToLog("Refused to open a link that is not a web address");
        return false;
    }
    // With token A and later value 7, "t=%token%&n=%ticket%" becomes "t=A&n=7". A link without the
    // placeholder goes on unchanged.
    std::string filled = link;
    if (!placeholder.empty() && link.find(placeholder) != std::string::npos && link.find(placeholder) > 0) {
        filled = StringUtils::replaceAll(link, placeholder, token);
    }
    if (later && !laterPlaceholder.empty()) {
        const size_t at = filled.find(laterPlaceholder);
        if (at != std::string::npos && at > 0)
            filled = StringUtils::replaceAll(filled, laterPlaceholder, *later);
    }
    const QUrl url(QString::fromStdString(filled), QUrl::TolerantMode);
    // Parsed again because the filled-in values may change how the address reads: if the scheme or
    // host is no longer the one judged above, nothing is opened.
    if (!url.isValid() || url.scheme().toLower() != scheme || url.host() != raw.host()) {
        LogMgr::writeToLog("Refused to open a link that is not a web address");
        return false;
    }
    // The lobby window opens it, as every other address the client opens.
    if (client) client->openURL(url.toString(QUrl::FullyEncoded).toStdString());
    // True says that the address passed the checks, not that a page has opened.
    return true;
}

// Each early return leaves trayShown false, which sends every later notification() to a message
// box. The flag is set last, once icon and menu exist.
NotificationMgr::NotificationMgr(NotificationHub* client, QWidget* shell) : client(client), shell(shell) {
    if (!client || !client->showSystemTray()) return;
    std::function<bool()> probe;
    {
        // The probe is copied under the lock and called outside it, so it may itself call
        // setTrayProbe().
        std::lock_guard l(hooksLock());
        probe = trayProbe();
    }
    const bool available = probe ? probe() : QSystemTrayIcon::isSystemTrayAvailable();
    if (!available) return;

    trayItem = new QSystemTrayIcon();
    trayItem->setToolTip(QString::fromStdString(client->getRoomName()));
    trayItem->setIcon(iconOf(ImageMgr::CLIENT_IMAGE_16X16));
    // The icon is the context of both connections, so deleting it in dispose() ends them along
    // with the captured this.
    QObject::connect(trayItem, &QSystemTrayIcon::activated, trayItem,
                     [this](QSystemTrayIcon::ActivationReason r) {
                         if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
                             bringClientForward();
                     });
    QObject::connect(trayItem, &QSystemTrayIcon::messageClicked, trayItem, [this] { balloonClicked(); });
    buildMenu();
    // The icon does not take ownership of the menu; dispose() deletes it.
    trayItem->setContextMenu(menu);
    trayItem->show();
    trayShown = true;
}

NotificationMgr::~NotificationMgr() {
    dispose();
}

// Runs once, from the constructor. The check items start unchecked and the open-games entry empty;
// prepareMenu() fills in both each time the menu is about to show.
void NotificationMgr::buildMenu() {
    menu = new QMenu();
    QAction* forward = menu->addAction(text(LC::MSG_00153));
    QObject::connect(forward, &QAction::triggered, menu, [this] { bringClientForward(); });
    menu->setDefaultAction(forward);
    menu->addSeparator();

    openGamesItem = menu->addAction(text(LC::MSG_00237));
    menu->addSeparator();

    QMenu* links = menu->addMenu(text(LC::MSG_00826));
    struct Link {
        const char* key;
        const char* property;
    };
    for (const Link& l : {Link{LC::MSG_00827, "url.lobby.help"}, Link{LC::MSG_00828, "url.lobby.admin"},
                          Link{LC::MSG_00829, "url.lobby.compPointsStore"}}) {
        QAction* a = links->addAction(text(l.key));
        // The pointer is copied out because l names an element of a list that ends with the loop.
        // The string literal behind it lasts as long as the program.
        const char* property = l.property;
        QObject::connect(a, &QAction::triggered, menu, [this, property] { openProperty(property); });
    }
    menu->addSeparator();

    QMenu* options = menu->addMenu(text(LC::MSG_00442));
    QAction* lobbyOptions = options->addAction(text(LC::MSG_00830));
    QObject::connect(lobbyOptions, &QAction::triggered, menu,
                     [this] { this->client->displayLobbyOptions(0); });
    bringToFrontItem = options->addAction(text(LC::MSG_00522));
    bringToFrontItem->setCheckable(true);
    QObject::connect(bringToFrontItem, &QAction::toggled, menu, [this](bool on) {
        // Writes to the hub only on a real change, so a toggle that agrees with the stored option
        // has no effect.
        if (on != this->client->bringToFront()) this->client->setBringToFront(on);
    });
    notifyContactItem = options->addAction(text(LC::MSG_00719));
    notifyContactItem->setCheckable(true);
    QObject::connect(notifyContactItem, &QAction::toggled, menu, [this](bool on) {
        if (on != this->client->notifyContactOnline()) this->client->setNotifyContactOnline(on);
    });
    menu->addSeparator();

    QAction* exit = menu->addAction(text(LC::MSG_00107));
    QObject::connect(exit, &QAction::triggered, menu, [this] { this->client->promptWindowClose(); });

    QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { prepareMenu(); });
}

void NotificationMgr::prepareMenu() {
    if (!menu || disposed) return;
    if (bringToFrontItem && notifyContactItem) {
        // Set without echoing back to the hub.
        bringToFrontItem->blockSignals(true);
        notifyContactItem->blockSignals(true);
        bringToFrontItem->setChecked(client->bringToFront());
        notifyContactItem->setChecked(client->notifyContactOnline());
        bringToFrontItem->blockSignals(false);
        notifyContactItem->blockSignals(false);
    }
    rebuildOpenGames();
}

// The old submenu is detached before it is deleted, so the entry never points to a dead menu; its
// actions and their connections go with it.
void NotificationMgr::rebuildOpenGames() {
    if (openGamesMenu) {
        openGamesItem->setMenu(nullptr);
        delete openGamesMenu;
        openGamesMenu = nullptr;
    }
    // No list at all leaves the entry without a submenu and its enabled state as it was; an empty
    // list greys it out; otherwise there is one action per game.
    auto games = client->getAllGames();
    if (!games) return;
    if (games->empty()) {
        openGamesItem->setEnabled(false);
        return;
    }
    openGamesItem->setEnabled(true);
    openGamesMenu = new QMenu();
    for (const auto& [key, label] : *games) {
        const bool waiting = key.isWaitingLook();
        QAction* a = openGamesMenu->addAction(
            iconOf(waiting ? ImageMgr::WAITING_ICON : ImageMgr::PLAYING_ICON), MenuText::label(label));
        a->setData(waiting);
        // The click comes long after the local list is gone, so the action keeps its own copy of
        // the key.
        MyGamesKeyData k = key;
        QObject::connect(a, &QAction::triggered, openGamesMenu, [this, k] { goToTable(k); });
    }
    openGamesItem->setMenu(openGamesMenu);
}

// An unset property opens nothing. The placeholder here is upper case, unlike the one in
// buttonPressed(), and openLink() finds it by exact case.
void NotificationMgr::openProperty(const char* name) {
    auto url = client->getClientProperty(name);
    if (url) openLink(*url, "%TOKEN%", client->getToken());
}

void NotificationMgr::bringClientForward() {
    auto windows = WindowMgr::getInstance();
    if (!windows) return;
    if (auto w = windows->getActiveWindow()) w->signalActive();
}

// A tournament opens its details; any other game is joined directly, without a password. Where
// there is no window manager, both modes are passed as -1.
void NotificationMgr::goToTable(const std::optional<MyGamesKeyData>& key) {
    if (!key) return;
    // Runs from a menu action, and an exception must not pass through Qt's event loop, so all are
    // caught and logged.
    try {
        if (key->isTournament()) {
            client->displayTournamentDetails(*key);
            return;
        }
        auto windows = WindowMgr::getInstance();
        client->joinSelectedGame(key->getInstanceId(), key->getGameServerId(), key->getGameTypeId(),
                                 client->getDefaultPokerViewType(), std::nullopt,
                                 windows ? windows->getWindowMode() : -1,
                                 windows ? windows->getLayoutMode() : -1);
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

void NotificationMgr::notification(bool autohide, Text title, Text message, ListenerPtr listener,
                                   std::optional<NotificationResponseListenerData> record) {
    // Only the atomic flag is read here, as the caller may be on any thread. The record is not
    // used on this path.
    if (!trayShown.load()) {
        // No tray: a message box over the active or the lobby window.
        LogMgr::displayMessage(nullptr, std::move(listener), std::move(title), std::move(message));
        return;
    }
    // A balloon needs both texts; if either is absent, nothing is shown.
    if (!title || !message) return;
    Balloon b{*title, *message, autohide, std::move(listener), std::move(record)};
    // The task locks this weak reference when it runs: a manager already gone shows nothing, and
    // one disposed in the meantime is turned away by showBalloon().
    std::weak_ptr<NotificationMgr> self = weak_from_this();
    if (self.expired()) {  // not shared: only on the UI thread
        showBalloon(std::move(b));
        return;
    }
    try {
        GameClient::runAsAsync("NotificationMgr.notification", [self, b = std::move(b)]() mutable {
            if (auto me = self.lock()) me->showBalloon(std::move(b));
        });
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

void NotificationMgr::showBalloon(Balloon b) {
    if (disposed || !trayItem) return;
    // Both texts and the duration are read before b is moved into the member below.
    const QString title = QString::fromStdString(b.title);
    const QString message = QString::fromStdString(b.message);
    const int millis = b.autohide ? AUTOHIDE_MILLIS : STAY_MILLIS;
    {
        // One balloon at a time: the new one replaces the one on show.
        std::lock_guard l(balloonLock);
        balloon = std::move(b);
    }
    // Called after the balloon is stored, so that a click finds it, and outside the lock, which
    // balloonClicked() takes too.
    trayItem->showMessage(title, message, QSystemTrayIcon::Information, millis);
}

// Returns a copy. The balloon stays here until a click takes it or a new one replaces it; the end
// of its display time does not clear it.
std::optional<NotificationMgr::Balloon> NotificationMgr::getBalloon() const {
    std::lock_guard l(balloonLock);
    return balloon;
}

// Swapping the balloon out makes a second click find nothing. The listener is called after the
// lock is released, so it may raise a new notification without deadlock.
void NotificationMgr::balloonClicked() {
    std::optional<Balloon> b;
    {
        std::lock_guard l(balloonLock);
        b.swap(balloon);
    }
    if (b && b->listener && b->record) b->listener->buttonPressed(*b->record);
}

// Answers two kinds of event. A ticket notice also fills in its ticket id; for a player notice
// ticket stays empty, so openLink() skips the second replacement. Other kinds open nothing.
void NotificationMgr::buttonPressed(NotificationResponseListenerData& data) {
    std::optional<std::string> link = data.getUrl();
    if (!link) return;
    const auto type = data.getEventType();
    std::optional<std::string> ticket;
    if (type == ArgumentCodeEnum::TICKET_NOTIFICATION) {
        ticket = data.getAdditionalInfo();
    } else if (type != ArgumentCodeEnum::PLAYER_NOTIFICATION) {
        return;
    }
    // The token goes in first: a ticket id the server sends is filled in as it is, and a "%token%"
    // inside it never becomes the session token.
    openLink(*link, "%token%", client ? client->getToken() : std::string(), "%ticket%", ticket);
}

// Runs at most once, as both reset() and the destructor call it. The flags change first, so that
// notifications turn to message boxes before the icon goes.
void NotificationMgr::dispose() {
    if (disposed) return;
    disposed = true;
    trayShown = false;
    if (trayItem) {
        trayItem->hide();
        // Detached first, because the menu is deleted further down.
        trayItem->setContextMenu(nullptr);
        delete trayItem;
        trayItem = nullptr;
    }
    delete openGamesMenu;
    openGamesMenu = nullptr;
    delete menu;
    menu = nullptr;
    // These actions belonged to the menu and were deleted with it, so the pointers are cleared.
    openGamesItem = bringToFrontItem = notifyContactItem = nullptr;
}

}  // namespace gaming::client
