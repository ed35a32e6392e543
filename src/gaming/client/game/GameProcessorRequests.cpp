// The requests about one game, built here and handed to the router.

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;

// A password that stands for none: missing, or the movie's "undefined".
bool isPassword(const std::optional<std::string>& password) {
    // The presence test has to come first, as the value is read right after it.
    return password && *password != GameProcessor::NO_PASSWORD;
}

}  // namespace

// Fills in the header shared by the requests here and sends nothing itself. The counter is raised
// before use, so with messageID at 7 the new request gets id 8. Without a hub the session id is 0.
std::shared_ptr<Message> GameProcessor::newRequest(FunctionNameEnum function, int64_t instanceId,
                                                   int32_t serverId) {
    auto message = Message::create(MessageTypeEnum::REQUEST, ServiceEnum::GAME, function);
    message->setId(++messageID);
    message->setInstanceId(instanceId);
    message->setServerId(serverId);
    message->setSessionId(hub ? hub->getSessionID() : 0);
    return message;
}

// The way out for every request built in this file. A missing hub is turned into an exception so
// that it ends like a failed send: logged, with the joining notice cleared so it does not stay up
// for an answer that cannot come. Callers get no sign of the failure.
void GameProcessor::processGameServerMessage(const std::shared_ptr<Message>& message) {
    try {
        if (!hub) throw std::runtime_error("No client to send the game request through");
        hub->sendMessageToRouter(message);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        clearJoining();
    }
}

void GameProcessor::processGameAdminMessage(const std::shared_ptr<Message>& message) {
    processGameServerMessage(message);
}

// Builds the request, moves the arguments into it in the order given, and sends it. An empty list
// sends the bare function.
void GameProcessor::sendRequest(FunctionNameEnum function, int64_t instanceId, int32_t serverId,
                                std::vector<Argument> arguments) {
    auto message = newRequest(function, instanceId, serverId);
    // Has to be a reference: with a copy the arguments would never reach the message.
    auto& args = message->getFunction()->getArgument();
    std::move(arguments.begin(), arguments.end(), std::back_inserter(args));
    processGameServerMessage(message);
}

// Sends the join itself; joinTask calls it after initGameWindow, so the panel is filed before an
// answer can arrive. Only arguments that say something are added, and a plain join carries none.
void GameProcessor::sendJoinGame(int64_t instanceId, int32_t serverId,
                                 const std::optional<std::string>& password, bool transfer, int32_t seat,
                                 bool reserved) {
    std::vector<Argument> args;
    if (isPassword(password)) args.push_back(Argument::data(N::PASSWORD, *password));
    // Seat 0 is a real seat and a negative number means no choice. Seat 3 with reserved set goes
    // out as SEAT "3" marked RESERVE; with seat -1 no SEAT is sent, and reserved then has no
    // effect on the request.
    if (seat >= 0) {
        Argument argument = Argument::data(N::SEAT, std::to_string(seat));
        if (reserved) argument.setCode2(C::RESERVE);
        args.push_back(std::move(argument));
    }
    if (transfer) args.push_back(Argument::flag(N::TRANSFER, true));
    sendRequest(FunctionNameEnum::JOIN_GAME, instanceId, serverId, std::move(args));
}

// Only tells the server. The overloads that take a panel do the local teardown and send no leave
// request.
void GameProcessor::leaveGame(int64_t instanceId, int32_t serverId) {
    sendRequest(FunctionNameEnum::LEAVE_GAME, instanceId, serverId);
}

// The minimum number of players is always sent, as text; the password is added only when it is
// present and not empty.
void GameProcessor::addToWaitlist(int64_t instanceId, int32_t serverId, int32_t minPlayers,
                                  const std::optional<std::string>& password) {
    std::vector<Argument> args{Argument::data(N::MIN_PLAYERS, std::to_string(minPlayers))};
    if (password && !password->empty()) args.push_back(Argument::data(N::PASSWORD, *password));
    sendRequest(FunctionNameEnum::ADD_TO_WAITLIST, instanceId, serverId, std::move(args));
}

void GameProcessor::removeFromWaitlist(int64_t instanceId, int32_t serverId) {
    sendRequest(FunctionNameEnum::REMOVE_FROM_WAITLIST, instanceId, serverId);
}

// With a negative seat the request names no seat at all. The wait for the answer is set up once
// the request has been handed over.
void GameProcessor::reserveSeat(int64_t instanceId, int32_t serverId, int32_t seat,
                                const std::optional<std::string>& password) {
    std::vector<Argument> args;
    if (seat >= 0) args.push_back(Argument::data(N::SEAT, std::to_string(seat)));
    if (isPassword(password)) args.push_back(Argument::data(N::PASSWORD, *password));
    sendRequest(FunctionNameEnum::RESERVE, instanceId, serverId, std::move(args));
    awaitQuickStartAnswer(instanceId, serverId);
}

void GameProcessor::unreserveSeat(int64_t instanceId, int32_t serverId) {
    sendRequest(FunctionNameEnum::UNRESERVE, instanceId, serverId);
}

// The game number travels as an argument beside the instance id in the header, so both identify
// the tournament entry.
void GameProcessor::sendRegisterMsg(int64_t instanceId, int32_t serverId, int64_t gameNumber,
                                    const std::optional<std::string>& password) {
    std::vector<Argument> args{Argument::data(N::GAME_NUMBER, std::to_string(gameNumber))};
    if (isPassword(password)) args.push_back(Argument::data(N::PASSWORD, *password));
    sendRequest(FunctionNameEnum::REGISTER, instanceId, serverId, std::move(args));
}

void GameProcessor::sendDeregisterMsg(int64_t instanceId, int32_t serverId) {
    sendRequest(FunctionNameEnum::DEREGISTER, instanceId, serverId);
}

// The two arguments are independent of each other. A recovered table is sent with watching set and
// no state code, giving a single PLAYER_DETAILS argument; a player still waiting for a seat is
// sent with neither, giving a request with no arguments.
void GameProcessor::sendUpdatePlayer(int64_t instanceId, int32_t serverId, bool watching,
                                     std::optional<ArgumentCodeEnum> stateCode) {
    std::vector<Argument> args;
    if (watching) {
        Argument argument(N::PLAYER_DETAILS);
        argument.setCode1(C::WATCHING);
        args.push_back(std::move(argument));
    }
    // Tests whether a code was given, not its value, so any code passed in is sent.
    if (stateCode) {
        Argument argument(N::CURRENT_STATE);
        argument.setCode1(stateCode);
        args.push_back(std::move(argument));
    }
    sendRequest(FunctionNameEnum::UPDATE_PLAYER, instanceId, serverId, std::move(args));
}

}  // namespace gaming::client
