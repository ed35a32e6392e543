/*
 * Turns the server's event messages into balloons, notice windows and refreshes of the lobby and
 * cashier. processMessage() takes the event out of a message and processNotification() routes it
 * by its first code: user tags and balloon notices end in NotificationMgr, everything else goes
 * through serverEvent() to NotificationGate. Repeats are held back by the last notification id
 * kept in the hub. Cashier refreshes are bundled through a small state object that the waiting
 * timer shares, so it can outlive the processor.
 */
#include "gaming/client/notification/NotificationProcessor.h"

#include <QCoreApplication>
#include <QTimer>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationGate.h"
#include "gaming/client/notification/NotificationHub.h"
#include "gaming/client/notification/NotificationMgr.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/xml/XMLParser.h"

namespace gaming::client {

namespace {

using K = ArgumentCodeEnum;

// For these codes serverEvent() reads value 3 as text, tournament id and second id. A code not
// listed here has its text shown unsplit, separators included.
bool isTournamentEnd(K k) {
    switch (k) {
        case K::TOURNAMENT_POSITION:
        case K::TOURNAMENT_POSITION_COUPON:
        case K::TOURNAMENT_POSITION_COUPON_AMOUNT:
        case K::TOURNAMENT_POSITION_MONEY:
        case K::TOURNAMENT_POSITION_MONEY_COUPON:
        case K::TOURNAMENT_POSITION_MONEY_COUPON_AMOUNT:
        case K::TOURNAMENT_SHUTDOWN:
        case K::TOURNAMENT_SHUTDOWN_INSUFFICIENT_PLAYERS:
            return true;
        default:
            return false;
    }
}

// For these codes the cashier is asked again once the notice is shown. TRANSACTION_DENIED_NETELLER
// also has a text format of its own in serverEvent().
bool isCashierEvent(K k) {
    switch (k) {
        case K::TRANSACTION_APPROVED:
        case K::TRANSACTION_APPROVED_WITH_DESC:
        case K::TRANSACTION_DENIED:
        case K::TRANSACTION_DENIED_OPTION_HELD:
        case K::TRANSACTION_DENIED_NETELLER:
        case K::TRANSFER_APPROVED:
        case K::TRANSFER_APPROVED_RECIPIENT:
        case K::TRANSFER_DENIED:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The first call decides the hub; later ones change nothing. The hub is held as a plain pointer,
// also by a waiting cashier refresh, so it must outlive both.
void NotificationProcessor::init(NotificationHub* hub) {
    std::lock_guard lock(instanceLock);
    if (!instance) instance = std::make_shared<NotificationProcessor>(hub);
}

std::shared_ptr<NotificationProcessor> NotificationProcessor::getInstance() {
    std::lock_guard lock(instanceLock);
    return instance;
}

void NotificationProcessor::resetForTests() {
    std::lock_guard lock(instanceLock);
    instance.reset();
}

// A message without a function is ignored, and one without an event argument ends at the null
// check of processNotification().
void NotificationProcessor::processMessage(const std::shared_ptr<Message>& message) {
    if (!message || !message->getFunction()) return;
    try {
        processNotification(XMLParser::getArgument(*message, ArgumentNameEnum::EVENT));
    } catch (...) {
        LogMgr::writeToLog("Unable to process notification", std::current_exception());
    }
}

void NotificationProcessor::processNotification(const Argument* event) {
    if (!event || !parent) return;
    // The dispatcher ends for good on an escaped failure: none leaves here.
    try {
        // An event without a code matches neither comparison and is handled as a server event. In
        // the second branch kind surely holds a value, so it can be dereferenced.
        const auto kind = event->getCode1();
        if (kind == K::USER_TAG) {
            userTag(*event);
        } else if (kind == K::PLAYER_NOTIFICATION || kind == K::TICKET_NOTIFICATION) {
            balloonNotice(*kind, *event);
        } else {
            serverEvent(*event);
        }
    } catch (...) {
        LogMgr::writeToLog("Unable to process notification", std::current_exception());
    }
}

// Value 1 is the nickname, and code 2 counts as online only when it is TRUE; a missing code means
// offline. The panel is refreshed both ways, but a balloon comes only for a login.
void NotificationProcessor::userTag(const Argument& event) {
    const auto& nickname = event.getValue1();
    if (!nickname) return;
    const bool online = event.getCode2() == K::TRUE;
    if (parent->hasLobbyPanel()) parent->refreshTaggedPlayer(*nickname, online);
    // The order matters: the panel is asked about this player last, once the tray option, the
    // login and the panel itself are established.
    if (parent->showSystemTray() && online && parent->hasLobbyPanel() &&
        parent->notifyWhenTaggedPlayerLogin(*nickname)) {
        std::string title;
        // With tag "Fish" and the two texts X and Y the title is "Fish X Y"; without a tag it is
        // "X Y".
        if (auto tag = parent->getTagName(*nickname)) title = *tag + " ";
        const std::string loggedIn = LanguageMgr::text(LanguageConstants::MSG_00736);
        title += LanguageMgr::text(LanguageConstants::MSG_00776) + " " + loggedIn;
        // No record goes along, so a click on this balloon does nothing.
        showTrayNotification(true, title, *nickname + " " + loggedIn, std::nullopt);
    }
}

// Value 3 may carry its own title: for a ticket, "T|M|42" gives title T, message M and ticket id
// 42. Without a separator the language title stays and the whole value is the message.
void NotificationProcessor::balloonNotice(ArgumentCodeEnum kind, const Argument& event) {
    const bool ticket = kind == K::TICKET_NOTIFICATION;
    Text title = LanguageMgr::text(ticket ? LanguageConstants::MSG_00777 : LanguageConstants::MSG_00778);
    Text message = event.getValue3();
    Text additionalInfo;
    if (const Text& value3 = event.getValue3()) {
        const StringUtils::PieceViews pieces = StringUtils::splitViews(*value3, "|");
        if (pieces.size() >= 2) {
            title = pieces[0];
            message = pieces[1];
            // The third piece counts only for a ticket with exactly three pieces; with four, no
            // ticket id is set.
            if (ticket && pieces.size() == 3) additionalInfo = pieces[2];
        }
    }
    NotificationResponseListenerData record;
    record.setUrl(event.getValue4());
    record.setEventType(kind);
    record.setAdditionalInfo(additionalInfo);
    // A ticket notice waits for the player, while a player notice hides by itself.
    showTrayNotification(!ticket, title, message, record);
}

void NotificationProcessor::serverEvent(const Argument& event) {
    const auto kind = event.getCode1();
    // Balances and details change with most events.
    parent->getUserFromAuthServer();
    const Text& value3 = event.getValue3();
    // An event without text ends here, having only caused the request for the user's details.
    if (!value3 || value3->empty()) return;

    const std::optional<int64_t> id =
        event.getValue2() ? NumberUtils::tryParseLong(*event.getValue2()) : std::nullopt;
    if (id) {
        // Ids must rise: if the last was 41, then 40 and 41 are dropped, while 42 is shown and
        // becomes the new last id.
        if (*id <= parent->getLastNotificationId()) return;  // shown before
        parent->setLastNotificationId(*id);
    } else {
        // Without an id it cannot be matched with an earlier copy: it is shown
        // as it comes and leaves the last id as it is.
        LogMgr::writeToLog("Notification without a valid id: " + event.getValue2().value_or("null"));
    }
    // Stands after the id check on purpose of order: the event shows no window, yet its id has
    // been recorded.
    if (kind == K::LEAVE_GAME) return;

    Text message = value3;
    Text link = event.getValue4();
    Text buttons = event.getValue5();
    Text additionalInfo;
    const StringUtils::PieceViews pieces = StringUtils::splitViews(*value3, "|");
    if (kind && isTournamentEnd(*kind)) {
        // "Third place|1200|77" ends tournament 1200 with second id 77 and shows "Third place".
        // With fewer pieces the whole text is shown and the lobby is left alone.
        if (pieces.size() >= 3 && pieces[0]) {
            try {
                // Both numbers are parsed before the lobby is touched, so a bad second one leaves
                // it unchanged. The failure is logged and the text still shown, as message is set
                // after the try block.
                const int64_t tournamentId = NumberUtils::parseLong(pieces[1].value_or(std::string_view()));
                const int64_t secondId = NumberUtils::parseLong(pieces[2].value_or(std::string_view()));
                if (parent->hasLobbyPanel()) {
                    parent->endTournament(tournamentId, secondId);
                    parent->refreshMyGames();
                }
            } catch (const std::exception& e) {
                LogMgr::writeToLog(e);
            }
            message = pieces[0];
        }
    } else if (kind == K::OPERATOR_CHAT) {
        // The first piece is the text and the second travels as additional information; further
        // pieces are ignored.
        if (pieces.size() >= 2 && pieces[0]) {
            message = pieces[0];
            additionalInfo = pieces[1];
        }
    } else if (kind == K::TRANSACTION_DENIED_NETELLER) {
        if (pieces.size() == 4) {
            link = pieces[0];
            std::string text;
            // The pieces are joined in the order 3, 1, 2: "L|A|B|C" gives link L and message "C A
            // B". Absent pieces are skipped without leaving a double space.
            for (size_t i : {3u, 1u, 2u}) {
                if (!pieces[i]) continue;
                if (!text.empty()) text += " ";
                text += *pieces[i];
            }
            message = text;
            buttons = NotificationConstants::BUTTON_CLOSE_CONTINUE;
        } else {
            // With any other number of pieces the message is cleared, so the raw text is not
            // passed on.
            message = std::nullopt;
        }
    } else if (kind == K::VBV_REQUIRED) {
        if (pieces.size() == 2) {
            message = pieces[0];
            // A second piece replaces the link; without one, value 4 remains the link.
            if (pieces[1]) link = pieces[1];
        } else {
            message = std::nullopt;
        }
    }
    // The cashier is refreshed once the notice is in front of the player,
    // not while it waits for a window (nor at all when it never opens).
    std::function<void()> onShown;
    if (kind && isCashierEvent(*kind)) onShown = [this] { cashierNoticeShown(); };
    showNotificationWindow(kind, message, link, buttons, additionalInfo, std::move(onShown));
}

// Does not stop a waiting timer. It clears the flag the timer reads, and the timer then skips the
// refresh.
NotificationProcessor::~NotificationProcessor() {
    cashierRefresh->alive.store(false);
}

// exchange() returns the earlier value: the first notice gets false and starts the timer, and
// those that follow during the wait get true and return.
void NotificationProcessor::cashierNoticeShown() {
    if (cashierRefresh->pending.exchange(true)) return;
    // The timer holds its own share of the state and the hub pointer instead of this, so it can
    // still read alive after the processor is gone.
    auto refresh = cashierRefresh;
    NotificationHub* hub = parent;
    // The notices of one burst open one after another as the server's
    // events come in; a short wait lets all of them share one refresh.
    QTimer::singleShot(CASHIER_REFRESH_DELAY, QCoreApplication::instance(), [refresh, hub] {
        // Cleared before the refresh, so a notice shown from here on starts a new wait and is not
        // lost.
        refresh->pending.store(false);
        if (refresh->alive.load()) hub->refreshCashier();
    });
}

// The tray manager is passed as its own listener, so a click on the balloon comes back to
// NotificationMgr::buttonPressed() with the record. Without a manager the notification is logged
// and dropped.
void NotificationProcessor::showTrayNotification(bool autohide, Text title, Text message,
                                                 std::optional<NotificationResponseListenerData> record) {
    auto tray = NotificationMgr::getInstance();
    if (!tray) {
        LogMgr::writeToLog("No tray manager to show a notification");
        return;
    }
    tray->notification(autohide, std::move(title), std::move(message), tray, std::move(record));
}

// The lobby listener is asked for anew with each notice, so the notice gets the one that exists at
// that moment, or none without a lobby window.
void NotificationProcessor::showNotificationWindow(std::optional<ArgumentCodeEnum> kind, Text message,
                                                   Text url, Text buttons, Text additionalInfo,
                                                   std::function<void()> onShown) {
    NotificationGate::displayNotification(NOTIFICATION_HEIGHT, NOTIFICATION_WIDTH, nullptr,
                                          parent->getLobbyListener(), kind, std::move(message),
                                          std::move(url), std::move(buttons), std::move(additionalInfo),
                                          std::move(onShown));
}

}  // namespace gaming::client
