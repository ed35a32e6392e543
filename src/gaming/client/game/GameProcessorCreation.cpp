// Private games are created in two steps: the creation record is filed and a server asked for;
// the server's id sends the creation itself, and its answer opens the new table.

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/ClientGameData.h"
#include "gaming/client/game/GameCreationMessages.h"
#include "gaming/client/game/GameMessageUtils.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/game/PokerGameData.h"
#include "gaming/client/game/SitNGoGameData.h"
#include "gaming/client/game/TournamentGameData.h"
#include "gaming/client/game/casino/BackgammonGameData.h"
#include "gaming/client/game/casino/BlackjackGameData.h"
#include "gaming/client/game/casino/CaribbeanStudGameData.h"
#include "gaming/client/game/casino/CasinoTableGameData.h"
#include "gaming/client/game/casino/RouletteGameData.h"
#include "gaming/client/game/casino/VideoPokerGameData.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/utils/NumberUtils.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using L = LanguageConstants;

// The stakes code without surrounding blanks.
std::optional<std::string> trimmed(const std::optional<std::string>& text) {
    // Absent text stays absent, while text made only of blanks becomes an empty string, so the two
    // cases remain distinct for the stakes manager.
    if (!text) return std::nullopt;
    const auto first = text->find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    // The length runs from the first to the last non-blank character, both included: for " 5/10 "
    // first is 1 and last is 4, so 4 - 1 + 1 = 4 characters are kept, "5/10". The blank-only case
    // has to return earlier, because first would be npos here.
    return text->substr(first, text->find_last_not_of(" \t\r\n") - first + 1);
}

// Fills the settings the casino tables have in common into a record of the wanted class. The
// record keeps the address of the game type and not a copy, so callers must pass an object that
// outlives the record, as the GameType constants do.
template <class Record>
std::shared_ptr<Record> casinoTable(const GameType& type, const GameProcessor::Amount& minBet,
                                    const GameProcessor::Amount& maxBet,
                                    const GameProcessor::Amount& minChipValue, bool realMoney) {
    auto record = std::make_shared<Record>();
    record->setGameType(&type);
    record->setRealMoney(realMoney);
    record->setMinBet(minBet);
    record->setMaxBet(maxBet);
    record->setMinChipValue(minChipValue);
    return record;
}

}  // namespace

// Ends the second step of a creation. The answer itself only says whether it worked and where the
// game is; which table to open, and with what view and password, comes from the record kept since
// the request. The record's class chooses the branch.
void GameProcessor::handleCreateGame(const Message& message) {
    const Argument* result = message.findArgument(N::RESULT);
    const Argument* reason = message.findArgument(N::REASON);
    // The record goes whatever the answer: a second answer to the same request finds nothing.
    std::shared_ptr<ClientGameData> record = takeRecord(message.getId(), message.getServerId());
    // Without a record there are no settings to join with, so the answer is dropped without a word
    // to the player.
    if (!record) return;
    const bool success = hasCode1(result, C::SUCCESS);
    const auto [windowMode, layoutMode] = currentModes();
    const int64_t instanceId = message.getInstanceId();
    const int32_t serverId = message.getServerId();

    // The common refusal for all records but backgammon, whose reasons have a formatter of their
    // own. The reason is dereferenced for its code and text, hence the check before anything is
    // shown.
    auto refuse = [&] {
        if (!reason) return;
        LogMgr::displayError(
            nullptr, nullptr,
            GameMessageUtils::formatCreateGameResponse(reason->getCode1(), view(reason->getValue1())));
        clearJoining();
    };

    // The casts are tried from top to bottom and the first match wins. If one record class derives
    // from another, the derived one must be tested first or its own branch is never reached.
    if (auto* poker = dynamic_cast<PokerGameData*>(record.get())) {
        if (!success) return refuse();
        joinGame(instanceId, serverId, poker->getGameType(), poker->getViewType(), poker->getPassword(),
                 windowMode, layoutMode);
    } else if (auto* sng = dynamic_cast<SitNGoGameData*>(record.get())) {
        if (!success) return refuse();
        joinGame(instanceId, serverId, sng->getGameType(), sng->getViewType(), sng->getPassword(), windowMode,
                 layoutMode);
    } else if (auto* mtt = dynamic_cast<TournamentGameData*>(record.get())) {
        if (!success) return refuse();
        // A scheduled tournament is entered by registering, not joined.
        LogMgr::displayMessage(nullptr, nullptr, text("00119"),
                               replaced(withLineBreaks(text("00120")), L::PARAM_GAME_NAME, mtt->getName()));
        // No join follows for a scheduled tournament, so the lobby's joining state has to be ended
        // here, on success as well.
        clearJoining();
    } else if (dynamic_cast<CasinoTableGameData*>(record.get()) ||
               dynamic_cast<VideoPokerGameData*>(record.get())) {
        if (!success) return refuse();
        // These records are joined through the overload without view type and password, so one
        // branch serves all of them and needs only the game type from the base class.
        joinGame(instanceId, serverId, record->getGameType(), windowMode, layoutMode);
    } else if (auto* backgammon = dynamic_cast<BackgammonGameData*>(record.get())) {
        if (!success) {
            if (!reason) return;
            LogMgr::displayError(nullptr, nullptr,
                                 GameMessageUtils::formatCreateBackgammonGameResponse(
                                     reason->getCode1(), view(reason->getValue1())));
            return clearJoining();
        }
        // The view type is a fixed "0" here, not taken from the record; the password still comes
        // from it, so that the creator can enter his own protected table.
        joinGame(instanceId, serverId, backgammon->getGameType(), std::string("0"), backgammon->getPassword(),
                 windowMode, layoutMode);
    }
}

// Ends the first step of a creation: finds the record by the id the request carried, makes sure
// the game's resources are ready, and then lets the task send the creation to the server named in
// the answer.
void GameProcessor::processGameAdminResponse(const std::shared_ptr<Message>& message) {
    if (!message) return;
    try {
        const Argument* result = message->findArgument(N::RESULT);
        if (!result) return;
        // A failed result and a successful answer to some other function are treated alike, since
        // neither gives a server to create the game on.
        if (result->getCode1() != C::SUCCESS ||
            message->getFunctionName() != FunctionNameEnum::GET_SERVER_ID) {
            LogMgr::displayError(nullptr, nullptr, text("00141"), text("00118"));
            return;
        }
        const int32_t messageId = message->getId();
        // The record is only looked up here and stays filed. The task takes it out later in
        // sendCreateGameToServer, possibly after a download, so removing it now would leave that
        // step with nothing to send.
        std::shared_ptr<ClientGameData> record = getCreationRecord(messageId);
        if (!record) {
            LogMgr::displayError(nullptr, nullptr, text("00141"), text("00303"));
            return;
        }
        const GameType* type = record->getGameType();
        // This exception, like the one for a missing or malformed server id just below, ends in
        // the catch at the bottom and is logged. Both checks come before the task is built, so no
        // download starts for a creation that cannot be sent.
        if (!type) throw std::runtime_error("Creation record without a game type");
        const int32_t serverId = intValue(message->findArgument(N::SERVER_ID));
        // Game types are compared by address, which works because records point at the shared
        // constants.
        const bool backgammon = type == &GameType::BACKGAMMON;

        // The task may run long after this method returns. A weak pointer lets the processor be
        // destroyed in the meantime, in which case the task does nothing. The processor must be
        // owned by a shared_ptr, otherwise the weak pointer is empty from the start.
        std::weak_ptr<GameProcessor> weak = weak_from_this();
        auto task =
            ClientRunnable::make("GameProcessor joinGame", [weak, type, backgammon, messageId, serverId] {
                auto self = weak.lock();
                if (!self) return;
                // The finished notice goes out whenever the task runs with a lobby present, even
                // if no download was needed and no start notice was sent. For backgammon it also
                // undoes the hidden grid and the downloading flag set further down.
                if (auto lobby = self->lobbyActions()) {
                    lobby->sendFinishedDownloadingResourceToMovie(*type);
                    if (backgammon) {
                        lobby->setBackgammonDownloading(false);
                        lobby->showHideGrid(std::nullopt, "system action showgrid othergames,backgammon");
                    }
                }
                // Outside the lobby check on purpose: the creation is sent even when there is no
                // lobby panel to inform.
                self->sendCreateGameToServer(messageId, serverId);
            });
        // Only a true result, meaning a download is under way, makes the lobby show progress. With
        // the resources already in place the task needs no such display.
        if (processAfterResourceUpdate(*type, std::move(task))) {
            if (auto lobby = lobbyActions()) {
                lobby->sendStartDownloadingResourceToMovie(*type);
                if (backgammon) {
                    lobby->showHideGrid(std::nullopt, "system action hidegrid");
                    lobby->setBackgammonDownloading(true);
                }
            }
        }
    } catch (...) {
        // Nothing thrown while handling the answer gets through to the dispatcher's thread that
        // called this method.
        LogMgr::writeToLog(std::current_exception());
    }
}

// The id decides the store: 0 means a creation already sent, which joins the end of the queue with
// its server, and any other id means a request still waiting for a server, where the server id is
// not used. Both stores share mapLock.
void GameProcessor::fileRecord(int32_t messageId, std::shared_ptr<ClientGameData> record, int32_t serverId) {
    std::lock_guard lock(mapLock);
    if (messageId == 0) {
        creationsSent.emplace_back(serverId, std::move(record));
    } else {
        messageIDMap[messageId] = std::move(record);
    }
}

// Finds and removes under one lock, so two threads cannot take the same record. With (7, A) and
// (9, B) queued under id 0, server 9 gets B, while server 8 matches nothing and gets A, the
// oldest.
std::shared_ptr<ClientGameData> GameProcessor::takeRecord(int32_t messageId, int32_t serverId) {
    std::lock_guard lock(mapLock);
    if (messageId == 0) {
        if (creationsSent.empty()) return nullptr;
        // The search starts at the front, so several creations sent to the same server are matched
        // in the order they were sent.
        auto it = std::find_if(creationsSent.begin(), creationsSent.end(),
                               [serverId](const auto& entry) { return entry.first == serverId; });
        if (it == creationsSent.end()) it = creationsSent.begin();
        // The record is moved out before the erase, which destroys the entry and invalidates the
        // iterator.
        auto record = std::move(it->second);
        creationsSent.erase(it);
        return record;
    }
    auto it = messageIDMap.find(messageId);
    if (it == messageIDMap.end()) return nullptr;
    auto record = std::move(it->second);
    messageIDMap.erase(it);
    return record;
}

// Unlike takeRecord this leaves the record filed and returns a shared pointer to the same object,
// not a copy of its settings. Under id 0 it looks at the front of the queue whatever the server.
std::shared_ptr<ClientGameData> GameProcessor::getCreationRecord(int32_t messageId) const {
    std::lock_guard lock(mapLock);
    if (messageId == 0) return creationsSent.empty() ? nullptr : creationsSent.front().second;
    auto it = messageIDMap.find(messageId);
    return it == messageIDMap.end() ? nullptr : it->second;
}

// The first step shared by all the create methods. The record must be complete on arrival, because
// it is filed here and next read when the answer comes in.
void GameProcessor::requestServerId(std::shared_ptr<ClientGameData> record) {
    auto message =
        Message::create(MessageTypeEnum::REQUEST, ServiceEnum::GAMEADMIN, FunctionNameEnum::GET_SERVER_ID);
    // The counter starts at 0 and is raised before use, so the first request gets 1 and id 0
    // remains free for creations. The atomic increment gives callers on different threads
    // different ids.
    message->setId(++messageID);
    message->setSessionId(hub ? hub->getSessionID() : 0);
    // The record is read here while this method still holds it; the filing below moves it away.
    message->getFunction()->getArgument().push_back(
        Argument::data(N::GAME_TYPE_ID, std::to_string(GameCreationMessages::gameTypeId(*record))));
    // Filed before the request is sent, because the answer arrives on another thread and could
    // otherwise look for a record that is not there yet.
    fileRecord(message->getId(), std::move(record));
    processGameAdminMessage(message);
}

void GameProcessor::createPokerGame(const GameType* gameType, const std::optional<std::string>& viewType,
                                    const std::optional<std::string>& name,
                                    const std::optional<std::string>& stakes,
                                    const std::optional<std::string>& maxPlayers, bool realMoney,
                                    const std::optional<std::string>& password) {
    // Tournament types are turned away here and accepted only by createTournament, which makes the
    // opposite check.
    if (!gameType || gameType->isTournament()) return;
    auto stakesMgr = GameStakesMgr::getInstance();
    if (!stakesMgr) {
        LogMgr::writeToLog("No stakes to create the game from");
        return;
    }
    auto record = std::make_shared<PokerGameData>();
    record->setGameType(gameType);
    record->setViewType(viewType);
    record->setName(name);
    record->setPassword(password);
    record->setRealMoney(realMoney);
    // The count arrives as text: "6" gives 6, while absent text or text that does not parse gives
    // 10.
    record->setMaxPlayers(maxPlayers ? NumberUtils::tryParseInt(*maxPlayers).value_or(10) : 10);
    // The two flags are independent: a type that plays with both antes and blinds sets both,
    // because the combined test appears in each expression.
    const bool antes = GameTypeUtils::usesAntesOnlyForCashGames(gameType) ||
                       GameTypeUtils::usesAntesAndBlindsForCashGames(gameType);
    const bool blinds = GameTypeUtils::usesBlindsOnlyForCashGames(gameType) ||
                        GameTypeUtils::usesAntesAndBlindsForCashGames(gameType);
    // The stakes manager writes the amounts straight into the record, so this must come before the
    // record is handed over below.
    stakesMgr->setCashGameDetailsFromStakes(trimmed(stakes), realMoney, antes, blinds, record.get());
    record->setListType(std::string("Custom"));
    requestServerId(std::move(record));
}

// The description parameter is left unnamed because it is not used; the name fills both fields.
void GameProcessor::createTournament(const GameType* gameType, const std::optional<std::string>& name,
                                     const std::optional<std::string>&,
                                     const std::optional<std::string>& stakes, int32_t payoutId,
                                     int32_t maxPlayers, int32_t startDelayMinutes, bool realMoney,
                                     const std::optional<std::string>& password) {
    if (!gameType || !gameType->isTournament()) return;
    auto stakesMgr = GameStakesMgr::getInstance();
    if (!stakesMgr) {
        LogMgr::writeToLog("No stakes to create the tournament from");
        return;
    }
    auto record = std::make_shared<TournamentGameData>();
    record->setGameType(gameType);
    // The lobby's dialog has one text for both.
    record->setName(name);
    record->setDescription(name);
    record->setRealMoney(realMoney);
    stakesMgr->setTournamentDetailsFromStakes(trimmed(stakes), realMoney, record.get());
    record->setPayoutId(payoutId);
    record->setMaxPlayers(maxPlayers);
    // A table cannot seat more than the game type allows, nor more than the whole tournament
    // holds. With a type limit of 9, a 45-player tournament gets 9 per table and a 6-player one
    // gets 6.
    record->setMaxPlayersPerTable(std::min(gameType->getMaxPlayers(), maxPlayers));
    record->setPassword(password);
    // A delay of zero or less leaves the start time unset. Otherwise it counts from this
    // computer's clock, so 15 means a quarter of an hour from now, and the cast reduces the
    // clock's reading to milliseconds.
    if (startDelayMinutes > 0) {
        auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
        record->setStartTime(now + std::chrono::minutes(startDelayMinutes));
    }
    record->setListType(std::string("Tournament SitNGo Custom"));
    requestServerId(std::move(record));
}

void GameProcessor::createBlackjackGame(const std::shared_ptr<Window>&, const Amount& minBet,
                                        const Amount& maxBet, const Amount& minChipValue, bool realMoney) {
    createBlackjackGame(minBet, maxBet, minChipValue, realMoney);
}

// The bets and the chip value are optional and go into the record as they are, so an amount left
// out stays absent instead of turning into zero.
void GameProcessor::createBlackjackGame(const Amount& minBet, const Amount& maxBet,
                                        const Amount& minChipValue, bool realMoney) {
    requestServerId(
        casinoTable<BlackjackGameData>(GameType::BLACKJACK, minBet, maxBet, minChipValue, realMoney));
}

void GameProcessor::createCaribbeanStudGame(const Amount& minBet, const Amount& maxBet,
                                            const Amount& minChipValue, bool realMoney) {
    requestServerId(casinoTable<CaribbeanStudGameData>(GameType::CARIBBEAN_STUD, minBet, maxBet, minChipValue,
                                                       realMoney));
}

void GameProcessor::createRouletteGame(const Amount& minBet, const Amount& maxBet, const Amount& minChipValue,
                                       bool realMoney) {
    requestServerId(
        casinoTable<RouletteGameData>(GameType::ROULETTE, minBet, maxBet, minChipValue, realMoney));
}

void GameProcessor::createVideoPokerGame(const GameType* gameType, int32_t numberHands, bool realMoney) {
    // A record without a game type would be of no use: the answer to the server request fails on
    // it in processGameAdminResponse.
    if (!gameType) return;
    auto record = std::make_shared<VideoPokerGameData>();
    record->setGameType(gameType);
    record->setRealMoney(realMoney);
    record->setNumberHands(numberHands);
    requestServerId(std::move(record));
}

void GameProcessor::createBackgammonGame(const GameType* gameType, const Amount& stake, const Amount& limit,
                                         int32_t maxLength, bool realMoney, bool doublingAllowed,
                                         bool jacobyRuleEnabled, bool crawfordRuleEnabled,
                                         bool beaversAllowed, bool automaticDoublesEnabled,
                                         const std::optional<std::string>& password) {
    // Comparing with the constant's address rejects null and every other type at once, and
    // guarantees that the same comparison in processGameAdminResponse recognises the game.
    if (gameType != &GameType::BACKGAMMON) return;
    auto record = std::make_shared<BackgammonGameData>();
    record->setGameType(gameType);
    record->setRealMoney(realMoney);
    record->setStake(stake);
    record->setLimit(limit);
    record->setMaxLength(maxLength);
    record->setPassword(password);
    record->setDoublingAllowed(doublingAllowed);
    record->setJacobyRuleEnabled(jacobyRuleEnabled);
    record->setCrawfordRuleEnabled(crawfordRuleEnabled);
    record->setBeaversAllowed(beaversAllowed);
    record->setAutomaticDoublesEnabled(automaticDoublesEnabled);
    requestServerId(std::move(record));
}

// Moves a record from the first store to the second: it is taken out under its request id and
// filed again as a creation sent. A second call with the same id finds nothing and ends in the
// error message.
void GameProcessor::sendCreateGameToServer(int32_t messageId, int32_t serverId) {
    std::shared_ptr<ClientGameData> record = takeRecord(messageId);
    std::shared_ptr<Message> message = record ? GameCreationMessages::build(*record, serverId) : nullptr;
    if (!message) {
        LogMgr::displayError(nullptr, nullptr, text("00141"), text("00118"));
        return;
    }
    message->setSessionId(hub ? hub->getSessionID() : 0);
    // The creation carries id 0; its answer takes the oldest creation sent to its server.
    fileRecord(message->getId(), std::move(record), serverId);
    // Sent only after the record is back on file, since handleCreateGame drops an answer it finds
    // no record for.
    processGameServerMessage(message);
}

}  // namespace gaming::client
