/*
 * Queues outgoing messages for the router and passes incoming ones and connection signals to the
 * callbacks handed in. Each process method forwards to its one destination and does nothing when
 * that is unset. Login state, session id and the session-check time are atomics, whereas the
 * callbacks are plain members and have to be set before other threads use the hub.
 */
#include "gaming/client/messaging/ClientRouterHub.h"

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/utils/DateUtils.h"

namespace gaming::client {

void ClientRouterHub::outputOutgoingMsg(const Message& message) {
    if (!LogMgr::getShowMessages()) return;
    std::string type = message.getType() ? toString(*message.getType()) : "UNKNOWN";
    auto f = message.getFunctionName();
    std::string function = f ? toString(*f) : "UNKNOWN";
    std::string text;
    // A message that fails to turn into text is still traced, with the error in place of its text,
    // so that tracing does not stop the send.
    try {
        text = message.toString();
    } catch (const std::exception& e) {
        text = std::string("Error interpreting message (") + e.what() + ")";
        LogMgr::writeToLog(e);
    }
    // LogMgr hides passwords and other secrets before anything is printed.
    LogMgr::writeToLog("Client->Server - " + type + " (" + function + ") : " + text);
}

void ClientRouterHub::sendMessageToRouter(MessagePtr message) {
    // Traced before the move below, which leaves message empty.
    if (LogMgr::getShowMessages() && message) outputOutgoingMsg(*message);
    requestQueue.offer(std::move(message));
}

void ClientRouterHub::sendSessionCheck(MessagePtr message) {
    sendMessageToRouter(std::move(message));
    sessionCheckSent.store(DateUtils::nowMillis());
}

// The round trip runs from the time stored by sendSessionCheck: sent at 1000 and echoed at 1045
// gives 45 ms.
void ClientRouterHub::sessionCheckReceived() {
    int64_t roundTrip = DateUtils::nowMillis() - sessionCheckSent.load();
    LogMgr::writeToLog("Session Check message received. Round trip took " + std::to_string(roundTrip) +
                       " ms");
    if (destinations.sessionCheck) destinations.sessionCheck(roundTrip);
}

void ClientRouterHub::signal(ConnectionSignal s) {
    if (signalListener) signalListener(s);
}

void ClientRouterHub::signalDisconnected() {
    // The login state is cleared before the signal, so the listener already sees a logged-out hub
    // with session id 0.
    clearAttemptingLogin();
    setLoggedOut();
    signal(ConnectionSignal::Disconnected);
}

void ClientRouterHub::initNotificationProcessor() {
    if (destinations.initNotificationProcessor) destinations.initNotificationProcessor();
}

void ClientRouterHub::processGameAdminResponse(const MessagePtr& m) {
    if (destinations.gameAdmin) destinations.gameAdmin(m);
}

void ClientRouterHub::processAuthenticationResponse(const MessagePtr& m) {
    if (destinations.authentication) destinations.authentication(m);
}

// False also when no cashier destination is set.
bool ClientRouterHub::processCashierMessage(const MessagePtr& m) {
    return destinations.cashier && destinations.cashier(m);
}

void ClientRouterHub::processNotification(const MessagePtr& m) {
    if (destinations.notification) destinations.notification(m);
}

void ClientRouterHub::processGameMessage(const MessagePtr& m) {
    if (destinations.game) destinations.game(m);
}

void ClientRouterHub::updateServerTime(const Argument& a) {
    if (destinations.serverTime) destinations.serverTime(a);
}

void ClientRouterHub::displayClosingMessage(const char* titleKey, const char* callBack,
                                            const char* messageKey) {
    if (destinations.closingMessage) destinations.closingMessage(titleKey, callBack, messageKey);
}

}  // namespace gaming::client
