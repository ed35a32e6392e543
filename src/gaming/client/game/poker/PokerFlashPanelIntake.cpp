// The poker table's intake of server messages: the hand-off to the worker, the per-table sequence
// check with its held messages and snapshot requests, the dispatch to the handlers, and the handlers
// small enough to live here (moves, seat offers, the waiting list, chat, accolades, transfers, the
// connection check and the movie-delay probe).

#include "gaming/client/GameClient.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashPanelRunnable.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/Timer.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/game/poker/PokerGameResponses.h"
#include "gaming/client/game/poker/PokerPanelArgs.h"
#include "gaming/client/game/poker/PokerTableMessages.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

using namespace pokerargs;

namespace {
using TM = PokerTableMessages;
using SM = PokerSetupMessages;

using PokerTask = FlashPanelTask<PokerFlashPanel>;

}  // namespace

void PokerFlashPanel::processMessage(const std::shared_ptr<Message>& message) {
    if (!message) return;
    execute(std::make_shared<PokerTask>(shared_from_this(), "PokerFlashPanel processMessage",
                                        [message](PokerFlashPanel& p) { p.intake(message); }));
}

void PokerFlashPanel::logHeldMessageInfo(const std::string& text) const {
    if (!LogMgr::getShowMessages()) return;
    // A held message is printed whole, its server text escaped onto the one line.
    LogMgr::printLine(false, "(((((((((((((((((((((((((((((( " + text + " ))))))))))))))))))))))))))))))");
}

void PokerFlashPanel::holdMessage(const std::shared_ptr<Message>& message) {
    heldMessages.push_back(message);
}

void PokerFlashPanel::holdBeforeStart(const std::shared_ptr<Message>& m) {
    if (heldMessages.size() < MAX_HELD_MESSAGES) return holdMessage(m);
    if (snapshotAskedBeforeStart) return;
    // The table cannot be replayed in full any more: it is asked for at once, rather than once
    // the movie has started and a gap has been waited out.
    logHeldMessageInfo("TOO MANY MESSAGES BEFORE THE START, ASKING FOR THE TABLE");
    parent->sendUpdatePlayer(instanceID, getServerId(), true, std::nullopt);
    updatePlayerExpectedTime = now() + UPDATE_PLAYER_RESEND_MS;
    snapshotAskedBeforeStart = true;
}

void PokerFlashPanel::requestSnapshot(bool tellPlayer) {
    if (tellPlayer) {
        LogMgr::displayMessageWithTimeout(nullptr, nullptr, getGameName().value_or(""), std::nullopt,
                                          LanguageMgr::text("00810"), false, 5);
    }
    parent->sendUpdatePlayer(instanceID, getServerId(), true, std::nullopt);
    updatePlayerExpectedTime = now() + UPDATE_PLAYER_RESEND_MS;
    waitingForUpdatePlayer = true;
    heldTimeout = -1;
}

void PokerFlashPanel::armHeldTimer() {
    // A lost last message has no later message to notice it: the timer does.
    const int64_t generation = ++heldGeneration;
    if (heldTimer) heldTimer->cancel();
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    heldTimer = Timer::getInstance().scheduleTimer(
        heldTimeoutMs, ClientRunnable::make("PokerFlashPanel heldTimeout", [weak, generation] {
            auto self = std::static_pointer_cast<PokerFlashPanel>(weak.lock());
            if (!self) return;
            self->execute(std::make_shared<PokerTask>(
                self, "PokerFlashPanel heldTimeout",
                [generation](PokerFlashPanel& p) { p.onHeldTimeout(generation); }));
        }));
}

void PokerFlashPanel::onHeldTimeout(int64_t generation) {
    if (generation != heldGeneration || gameShutdown || heldTimeout < 0 || waitingForUpdatePlayer) return;
    if (heldMessages.empty()) {
        heldTimeout = -1;
        return;
    }
    logHeldMessageInfo("GAP NOT FILLED, ASKING FOR THE TABLE");
    requestSnapshot(true);
}

void PokerFlashPanel::intake(const std::shared_ptr<Message>& m) {
    if (!m || gameShutdown) return;
    const auto f = m->getFunctionName();
    if (f == F::MOVE_GAME_NOTIFY) return handleMoveGameNotify(m);
    if (f == F::MOVE_GAME_SUCCESS) return handleMoveGameSuccess(m);
    if (f == F::GAME_INSTANCE_SHUTDOWN)
        return processGameShutdown(*m, getGameName().value_or(getName()), this, isTournament(), true);

    if (!initDone_) {
        if (f == F::UPDATE_PLAYER && snapshotAskedBeforeStart && initStarted) {
            // The snapshot asked for at a drop, while the movie starts from an earlier message:
            // it is applied once the movie is linked.
            snapshotBeforeStart = m;
            return;
        }
        // A second answer with the table (the watch answer and the snapshot asked with it, both
        // in before a slow movie is linked): the movie starts from the first, which is applied
        // again once it is linked, and this one follows it in its turn. Applied now, it would
        // move the number past the first, and the table would wait for a gap that is no gap.
        if ((f == F::UPDATE_PLAYER || f == F::JOIN_GAME) && initStarted && arg(*m, N::EVENT))
            return holdBeforeStart(m);
        // A table started from the snapshot it asked for has nothing more to wait for.
        if (f == F::UPDATE_PLAYER) snapshotAskedBeforeStart = false;
        if (f == F::UPDATE_PLAYER || f == F::JOIN_GAME) return apply(m, true);
        return holdBeforeStart(m);
    }
    const int64_t number = m->getRequestTime();
    if (f == F::UPDATE_PLAYER && playerDisconnected) {
        lastMessageResponseId = heldTimeout = updatePlayerExpectedTime = -1;
        waitingForUpdatePlayer = false;
        return apply(m, false);
    }
    if (f == F::LEAVE_GAME) {
        lastMessageResponseId = -1;
        return apply(m, false);
    }
    if (f == F::SEAT_RESERVED) {
        processSeatReserved(m);
        return apply(m, false);
    }
    if (waitingForUpdatePlayer) {
        if (f == F::UPDATE_PLAYER || f == F::JOIN_GAME) {
            lastMessageResponseId = heldTimeout = updatePlayerExpectedTime = -1;
            waitingForUpdatePlayer = false;
            return apply(m, false);
        }
        if (heldMessages.size() < MAX_HELD_MESSAGES) holdMessage(m);
        if (now() >= updatePlayerExpectedTime) requestSnapshot(false);
        return;
    }
    if (number == lastMessageResponseId + 1) {
        heldTimeout = -1;
        return apply(m, false);
    }
    // A gap: wait for the missing message, but not for ever and not without bound.
    if (heldTimeout < 0) {
        heldTimeout = now() + heldTimeoutMs;
        armHeldTimer();
    }
    holdMessage(m);
    if (heldMessages.size() > MAX_HELD_MESSAGES) {
        logHeldMessageInfo("TOO MANY HELD MESSAGES, ASKING FOR THE TABLE");
        heldMessages.pop_front();
        requestSnapshot(false);
        return;
    }
    if (now() < heldTimeout) return processHeldMessages();
    requestSnapshot(true);
}

void PokerFlashPanel::apply(const std::shared_ptr<Message>& m, bool beforeStart) {
    const auto f = m->getFunctionName();
    const int64_t number = m->getRequestTime();
    const int64_t previous = lastMessageResponseId;
    if (beforeStart) {
        lastMessageResponseId = number - 1;
    } else if (f != F::JOIN_GAME && f != F::UPDATE_PLAYER && f != F::SEAT_RESERVED) {
        lastMessageResponseId = number;
    } else if (lastMessageResponseId == -1 || number == lastMessageResponseId + 1) {
        // A seat offer may come back from the reservation manager long after its number was
        // passed: it takes the next number only, never an old one.
        lastMessageResponseId = number;
    }
    playerDisconnected = false;
    try {
        dispatch(m);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        // The number has moved on past a message that was not applied in full: only a
        // snapshot puts the table back in step.
        if (!beforeStart && lastMessageResponseId != previous && !gameShutdown) {
            logHeldMessageInfo("MESSAGE FAILED, ASKING FOR THE TABLE");
            requestSnapshot(false);
        }
        return;
    }
    if (!beforeStart) processHeldMessages();
}

void PokerFlashPanel::processHeldMessages() {
    if (heldMessages.empty()) return;
    for (auto it = heldMessages.begin(); it != heldMessages.end();) {
        if ((*it)->getRequestTime() < lastMessageResponseId) {
            logHeldMessageInfo("MESSAGE REMOVED = " + (*it)->toString());
            it = heldMessages.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = heldMessages.begin(); it != heldMessages.end(); ++it) {
        if ((*it)->getRequestTime() == lastMessageResponseId + 1) {
            auto next = *it;
            heldMessages.erase(it);
            logHeldMessageInfo("PROCESSING HELD MESSAGE = " + next->toString());
            processMessage(next);
            return;
        }
    }
}

void PokerFlashPanel::dispatch(const std::shared_ptr<Message>& mp) {
    const Message& m = *mp;
    const auto f = m.getFunctionName();
    const Argument* result = arg(m, N::RESULT);
    const bool success = has(result, 1, C::SUCCESS);
    switch (f.value_or(F::CHAT)) {
        case F::GAME_STATUS:
        case F::HIGH_CARD:
        case F::START_BREAK:
        case F::STOP_BREAK:
        case F::PLAYER_DISCONNECTED:
            return processStatus(mp);
        case F::CONNECTION_CHECK:
            testingConnectionCheck = true;
            return sendMovieDelayCheckMsg();
        case F::START_GAME:
            sendMovieDelayCheckMsg();
            return processStatus(mp);
        case F::GAME_TYPE_CHANGE:
            if (auto number = val(arg(m, N::MULTI_GAME_TYPE), 1))
                if (changeMultiGameType(v(number))) queue(SM::getSetGameTypeMsg(state, true));
            return;
        case F::BUY_IN_UPDATE:
            if (const Argument* min = arg(m, N::MIN_BUY_IN))
                queue(TM::getBuyInUpdateMsg(v(val(min, 1)), v(val(arg(m, N::MAX_BUY_IN), 1))));
            return;
        case F::TRANSFER:
            newInstanceId = val(arg(m, N::INSTANCE_ID), 1);
            newServerId = val(arg(m, N::SERVER_ID), 1);
            return queue("game state transferOut");
        case F::CHAT:
            if (f) return processChat(m);
            break;
        case F::ADMIN_UPDATE:
            return processAdminUpdate(m);
        case F::ADD_TO_WAITLIST:
            if (auto games = GameProcessor::getInstance()) games->displayAddedToWaitlist(mp);
            return processStatus(mp);
        case F::REMOVE_FROM_WAITLIST:
            processRemoveFromWaitlist(mp);
            return processStatus(mp);
        case F::RESERVE:
        case F::UNRESERVE:
            return success ? processStatus(mp) : processGameResponse(m);
        case F::GET_ACCOLADES:
            return processAccolades(m);
        default:
            break;
    }
    const auto type = m.getType();
    if (type == MessageTypeEnum::RESPONSE && f == F::LEAVE_GAME) {
        leaveTable();
        if (handHistory) {
            handHistory->playerLeft(getPlayerSeat());
            closeHandRecord();
        }
        return;
    }
    if (type == MessageTypeEnum::RESPONSE && f == F::UPDATE_PLAYER && success && !arg(m, N::EVENT)) {
        if (!initDone_) leaveTable();
        return;
    }
    if (type == MessageTypeEnum::RESPONSE) return success ? processStatus(mp) : processGameResponse(m);
    if (type == MessageTypeEnum::NOTIFY && f == F::DEPOSIT)
        return success ? processStatus(mp) : processGameResponse(m);
    if (type == MessageTypeEnum::NOTIFY && f == F::LEAVE_GAME) {
        showRemovedForInactivityNotification(getGameName(), shared_from_this());
        if (!isTournament() && parent) parent->leaveLobbyGame(instanceID);
        return;
    }
    LogMgr::writeToLog(
        "Unhandled message received : " + std::string(m.getService() ? getValue(*m.getService()) : "null") +
        "/" + std::string(type ? getValue(*type) : "null") + "/" + std::string(f ? getValue(*f) : "null"));
}

void PokerFlashPanel::leaveTable() {
    if (gameShutdown.exchange(true)) return;
    if (heldTimer) heldTimer->cancel();
    if (auto games = GameProcessor::getInstance())
        games->leaveGame(std::static_pointer_cast<FlashPanel>(shared_from_this()), instanceID, isRealMoney());
}

void PokerFlashPanel::handleMoveGameNotify(const std::shared_ptr<Message>& m) {
    if (!m || m->getServerId() != getServerId()) return;
    setMoving(true);
    if (initDone_) addMovingServersMessage();
}

void PokerFlashPanel::handleMoveGameSuccess(const std::shared_ptr<Message>& m) {
    if (!m) return;
    serverID = m->getServerId();
    if (initDone_ && isMoving()) addMovedServersMessage();
    setMoving(false);
}

void PokerFlashPanel::processSeatReserved(const std::shared_ptr<Message>& mp) {
    const Message& m = *mp;
    bool fromManager = false;
    if (const Function* fn = m.getFunction())
        for (const Argument& a : fn->getArgument())
            if (a.getName() == N::FROM_SEAT_RESERVATION_MGR && a.getCode1() == C::TRUE) fromManager = true;
    // The seat is the player's from the site's word on, while he is asked: closing the table
    // then gives it up.
    if (const Argument* seat = arg(m, N::SEAT)) reservedSeat = val(seat, 1);
    reserved = true;
    // The game processor queues the seat with the reservation manager, tells the lobby and puts
    // the seat before the player itself; the table only shows that its seat is held.
    if (!fromManager) return;
    queue("game state stateWaitlistRemove");
    queue(TM::getShowWaitlistMsg(false, false));
    waitingListDisplayed = false;
}

void PokerFlashPanel::processRemoveFromWaitlist(const std::shared_ptr<Message>& mp) {
    if (auto games = GameProcessor::getInstance()) games->displayRemovedFromWaitlist(mp);
    if (!has(arg(*mp, N::RESULT), 1, C::SUCCESS)) return;
    onWaitingList = false;
    if (static_cast<int32_t>(players.size()) != maxPlayers)
        queue(TM::getShowWaitlistMsg(false, false));
    else
        queue("game state stateWaitlistRemove");
}

void PokerFlashPanel::processGameResponse(const Message& m) {
    const auto f = m.getFunctionName();
    const Argument* reason = arg(m, N::REASON);
    const std::string what = std::string(f ? getValue(*f) : "null") + " " +
                             std::string(reason && reason->getCode1() ? getValue(*reason->getCode1()) : "");
    const auto refusal = PokerGameResponses::decide(m, isBettingFunction(&m), initDone_);
    if (!refusal) {
        // A success or a message without a result: the server refused nothing.
        LogMgr::writeToLog("Game response without a refusal at table " + std::to_string(instanceID) + ": " +
                           what);
        return;
    }
    LogMgr::writeToLog("Request refused at table " + std::to_string(instanceID) + ": " + what);
    if (refusal->dispose)
        ClientEventMgr::createNewEvent(ClientEventType::FLASHPANEL_DISPOSE,
                                       std::static_pointer_cast<FlashPanel>(shared_from_this()), 0);
    // A table being closed cannot answer its box: the hub does.
    if (refusal->box)
        parent->displayError(getWindow(), "00141", "", *refusal->box, refusal->dispose ? nullptr : this);
    for (const auto& command : refusal->commands) queue(command);
    if (refusal->pendingDeposit) checkPendingDeposit(m);
    if (refusal->snapshot) parent->sendUpdatePlayer(instanceID, getServerId(), true, std::nullopt);
    // A private table takes its password again.
    if (refusal->rejoinAsWatcher) joinGame(-1, std::nullopt, password);
    if (refusal->transfer) {
        newInstanceId = refusal->newInstanceId;
        newServerId = refusal->newServerId;
        processTransferOut();
    }
    if (refusal->clearJoining && client) client->clearJoining();
}

void PokerFlashPanel::processChat(const Message& m) {
    if (const Argument* result = arg(m, N::RESULT); result && result->getCode1() != C::SUCCESS) return;
    const Argument* speaker = arg(m, N::NICK_NAME);
    if (!speaker) throw std::runtime_error("Chat line without a speaker");
    const std::string text = val(arg(m, N::CHAT_TEXT), 1).value_or("");
    const Text nick = speaker->getValue1();
    const bool admin = speaker->getCode1() == C::ADMIN;
    // The speaker is named as the server wrote him; the line is free text between "%".
    queue(TM::getChatMsg(v(nick), v(movieText(Text(text))), admin));
    std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
    if (admin || (options && options->isShowPlayerChatMessages())) addChatText(nick, text, admin);
    if (handHistory && !admin) handHistory->chat(nick, text);
}

void PokerFlashPanel::processAdminUpdate(const Message& m) {
    if (const Argument* watching = arg(m, N::ADMIN_WATCHING))
        queue(std::string("game state setAdminWatching ") + (watching->getCode1() == C::TRUE ? "1" : "0"));
}

void PokerFlashPanel::processAccolades(const Message& m) {
    const Function* fn = m.getFunction();
    if (!fn) return;
    std::vector<std::pair<TM::Text, TM::Text>> accolades;
    bool followed = false;
    for (const Argument& a : fn->getArgument()) {
        followed = !accolades.empty() && a.getName() != N::ACCOLADE;
        if (a.getName() == N::ACCOLADE) accolades.emplace_back(v(a.getValue1()), v(a.getValue2()));
    }
    if (!accolades.empty()) queue(TM::getPlayerAccoladesMsg(accolades, followed));
}

void PokerFlashPanel::processTransferOut() {
    const std::optional<int64_t> target =
        newInstanceId ? NumberUtils::tryParseLong(*newInstanceId) : std::nullopt;
    const std::optional<int32_t> server = newServerId ? NumberUtils::tryParseInt(*newServerId) : std::nullopt;
    auto games = GameProcessor::getInstance();
    bool opened = false;
    if (target && server && games) {
        try {
            auto windows = WindowMgr::getInstance();
            games->joinGame(*target, *server, state.gameType, viewType, std::nullopt, true, -1, false, true,
                            windows ? windows->getWindowMode() : 0, windows ? windows->getLayoutMode() : 0);
            opened = true;
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }
    if (!opened)
        LogMgr::writeToLog("Invalid details from tournament transfer : " + newInstanceId.value_or("null") +
                           ":" + newServerId.value_or("null"));
    // The seat has moved whatever became of the new table: this one is left all the same.
    if (gameShutdown.exchange(true)) return;
    if (heldTimer) heldTimer->cancel();
    if (games)
        games->leaveGame(std::static_pointer_cast<FlashPanel>(shared_from_this()), instanceID, isRealMoney(),
                         target.value_or(0));
}

void PokerFlashPanel::processConnectionCheck() {
    auto m = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::GAME, F::CONNECTION_CHECK);
    m->setId(++messageID);
    m->setInstanceId(instanceID);
    m->setServerId(getServerId());
    m->setSessionId(parent->getSessionId());
    processGameServerMessage(m);
}

void PokerFlashPanel::sendMovieDelayCheckMsg() {
    int64_t expected = 0;
    if (movieDelaySendTime.compare_exchange_strong(expected, now())) queue(std::string(MOVIE_DELAY_MSG));
}

void PokerFlashPanel::movieDelayChecked() {
    if (testingConnectionCheck.exchange(false))
        processConnectionCheck();
    else
        checkSlowComputer(movieDelaySendTime.load());
    movieDelaySendTime = 0;
}

}  // namespace gaming::client
