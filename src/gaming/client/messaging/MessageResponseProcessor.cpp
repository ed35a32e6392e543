/*
 * Takes router messages one at a time from the hub's response queue and hands each to the hub
 * method that fits its function. The worker loop in run polls the queue, and dispatch picks the
 * route by a fixed order of tests, where the first match wins. A Stop route ends the loop, while
 * an exception from a handler is logged and costs only that message. The shared instance is
 * created by the first init and guarded by instanceLock.
 */
#include "gaming/client/messaging/MessageResponseProcessor.h"

#include <bitset>
#include <initializer_list>
#include <optional>

#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/messaging/RouterHub.h"
#include "gaming/client/xml/XMLParser.h"

namespace gaming::client {

namespace {

using Names = std::bitset<memberCount<FunctionNameEnum>()>;

// Each function takes the bit at its enum value, so a lookup is a single index. A value at or
// beyond memberCount would make set throw std::out_of_range.
Names namesOf(std::initializer_list<FunctionNameEnum> list) {
    Names set;
    for (auto f : list) set.set(static_cast<std::size_t>(f));
    return set;
}

const Names& authenticationFunctions() {
    using F = FunctionNameEnum;
    // Built on the first call and kept; the language makes that initialisation safe across
    // threads.
    static const Names set =
        namesOf({F::LOGIN_USER, F::GET_USER, F::LOGOUT_USER, F::CREATE_USER, F::GET_NOTIFICATIONS,
                 F::UPDATE_USER, F::ADD_TAG, F::UPDATE_TAG, F::DELETE_TAG, F::PREFERRED_ACCOLADE});
    return set;
}

const Names& cashierFunctions() {
    using F = FunctionNameEnum;
    static const Names set =
        namesOf({F::GET_COMP_POINTS, F::GET_TRANSACTION_HISTORY, F::GET_DEPOSIT_OPTIONS, F::GET_USER_COUPONS,
                 F::CREATE_USER_PAYMENT_OPTION, F::GET_USER_PAYMENT_OPTIONS, F::DEPOSIT, F::GET_PLAY_MONEY,
                 F::GET_WITHDRAW_OPTIONS, F::GET_TRANSFER_OPTIONS, F::WITHDRAW, F::TRANSFER,
                 F::DELETE_USER_PAYMENT_OPTION, F::HAS_PENDING_TRANSACTION, F::GET_INSTANT_WITHDRAW,
                 F::CANCEL_TRANSACTION, F::CANCEL_TRANSFER, F::CLAIM_COUPON, F::SEND_EMAIL});
    return set;
}

// A message without a REASON argument gives false, so such a PROCESS_MESSAGE goes on to the later
// routes.
bool reasonIs(const Message& m, ArgumentCodeEnum code) {
    const Argument* reason = XMLParser::getArgument(m, ArgumentNameEnum::REASON);
    return reason && reason->getCode1() == code;
}

// The shape LogMgr's message trace reads: type and function as texts, and the log form.
struct WireText {
    std::string text;
    const std::string& toString() const { return text; }
};
// Holds only a reference, so it must not outlive the message; run uses it as a temporary while
// next keeps the message alive.
struct IncomingTrace {
    const Message& message;
    std::optional<WireText> getType() const {
        if (!message.getType()) return std::nullopt;
        return WireText{gaming::client::toString(*message.getType())};
    }
    std::optional<WireText> getFunctionName() const {
        auto f = message.getFunctionName();
        if (!f) return std::nullopt;
        return WireText{gaming::client::toString(*f)};
    }
    std::string toString() const { return message.toString(); }
};

}  // namespace

MessageResponseProcessor::MessageResponseProcessor(RouterHub& hub, GameClient* parent)
    : ClientThread("MessageResponseProcessor", parent), hub(hub) {}

// Once an instance exists, a further call leaves it in place, ignores both arguments and returns
// false.
bool MessageResponseProcessor::init(RouterHub& hub, GameClient* parent) {
    std::lock_guard lock(instanceLock);
    if (instance) return false;
    instance = std::make_shared<MessageResponseProcessor>(hub, parent);
    return true;
}

std::shared_ptr<MessageResponseProcessor> MessageResponseProcessor::getInstance() {
    std::lock_guard lock(instanceLock);
    return instance;
}

void MessageResponseProcessor::resetForTests() {
    std::lock_guard lock(instanceLock);
    instance.reset();
}

// The flag goes first: if the interrupt surfaces inside a handler, run logs it and carries on, and
// only the flag then ends the loop. The interrupt itself cuts short a waiting poll.
void MessageResponseProcessor::shutdown() {
    ClientThread::shutdown.store(true);
    interrupt();
}

// The message must not be null, since it is dereferenced at once; run filters nulls out
// beforehand.
MessageResponseProcessor::Route MessageResponseProcessor::dispatch(const std::shared_ptr<Message>& message) {
    const Message& m = *message;
    auto function = m.getFunctionName();
    if (!function) {
        // Nothing can take a message without a function.
        LogMgr::writeToLog("Ignoring message without function");
        return Route::Dropped;
    }
    const auto f = *function;
    const auto index = static_cast<std::size_t>(f);
    if (f == FunctionNameEnum::GET_SERVER_ID) {
        hub.processGameAdminResponse(message);
        return Route::GameAdmin;
    }
    if (authenticationFunctions().test(index)) {
        hub.processAuthenticationResponse(message);
        return Route::Authentication;
    }
    // Only an instance id of 0 or below means the cashier. GET_COMP_POINTS with instance 0 goes
    // there, but with instance 42 and service CLIENT it falls through to processGameMessage.
    if (m.getInstanceId() <= 0 && cashierFunctions().test(index)) {
        // An untaken message is logged and still counts as Cashier; it is not offered to the later
        // routes.
        if (!hub.processCashierMessage(message))
            LogMgr::writeToLog("No cashier panel to take " + toString(f) + " message");
        return Route::Cashier;
    }
    if (f == FunctionNameEnum::NOTIFY) {
        hub.processNotification(message);
        return Route::Notification;
    }
    // An absent service also differs from CLIENT, so it is dropped here. The routes above ignore
    // the service and must stay ahead of this test.
    if (m.getService() != ServiceEnum::CLIENT) {
        if (LogMgr::getShowMessages()) LogMgr::writeToLog(m.toString());
        return Route::Dropped;
    }
    if (f == FunctionNameEnum::PROCESS_MESSAGE && reasonIs(m, ArgumentCodeEnum::INVALID_VERSION)) {
        hub.displayClosingMessage("00297", "invalidVersion", "00298");
        return Route::Stop;
    }
    if (f == FunctionNameEnum::PROCESS_MESSAGE && reasonIs(m, ArgumentCodeEnum::INVALID_SESSION_ID)) {
        hub.displayClosingMessage("00299", "invalidSession", "00300");
        return Route::Stop;
    }
    if (f == FunctionNameEnum::EXPIRE_SESSION) {
        hub.sessionCheckReceived();
        // The server time is optional: the session check counts as received without it.
        if (const Argument* serverTime = XMLParser::getArgument(m, ArgumentNameEnum::SERVER_TIME))
            hub.updateServerTime(*serverTime);
        return Route::SessionCheck;
    }
    hub.processGameMessage(message);
    return Route::Game;
}

void MessageResponseProcessor::run() {
    LogMgr::writeToLog("Response Processor started!");
    // A failure here is logged and the loop still starts, so the other routes keep working.
    try {
        hub.initNotificationProcessor();
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
    auto& queue = hub.getResponseQueue();
    while (!ClientThread::shutdown.load()) {
        std::optional<std::shared_ptr<Message>> next;
        try {
            next = queue.poll(POLL_TIMEOUT);
        } catch (const InterruptedException&) {
            break;
        }
        // An empty next lets the loop look at the shutdown flag again.
        if (!next || !*next) continue;
        try {
            if (LogMgr::getShowMessages()) LogMgr::outputIncomingMsg(IncomingTrace{**next});
            if (dispatch(*next) == Route::Stop) return;  // the client is closing; nothing more is handled
        } catch (...) {
            LogMgr::writeToLog(std::current_exception());
        }
    }
    LogMgr::writeToLog("Response Processor exiting!");
}

}  // namespace gaming::client
