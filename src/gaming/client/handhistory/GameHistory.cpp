/*
 * Collects the rounds, actions, cards, awards and players of one hand in memory and finally passes
 * the whole record to the history writer. Most entries land in the round that currentRound points
 * to, so setCurrentRound() should come before the events of a round; actions and awards that
 * arrive earlier open a round "NA", while cards are dropped. Rounds and actions carry running
 * numbers that count across the whole hand.
 */
#include "gaming/client/handhistory/GameHistory.h"

#include <chrono>

#include "gaming/client/GameClient.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

DateUtils::Date now() {
    // The server's time is preferred; the local clock, cut to milliseconds, only stands in when
    // there is none.
    if (auto server = GameClient::getServerTime()) return *server;
    return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

}  // namespace

GameHistory::GameHistory(std::optional<std::string> gameIdentifier, std::optional<std::string> handIdentifier,
                         std::optional<std::string> gameName, const GameType* gameType, bool realMoney,
                         std::optional<std::string> gameStakes)
    : gameIdentifier(std::move(gameIdentifier)),
      handIdentifier(std::move(handIdentifier)),
      gameName(std::move(gameName)),
      gameType(gameType),
      gameStakes(std::move(gameStakes)),
      startTime(now()),
      realMoney(realMoney) {}

RoundHistory& GameHistory::addRound(const std::string& roundId) {
    // The first round gets number 1. The returned reference is good only until the next round is
    // added, since the vector may then move its elements.
    rounds.emplace_back(roundId, ++roundSequence);
    return rounds.back();
}

void GameHistory::setCurrentRound(const std::string& roundId) {
    // Only the current round is compared, so going back to an earlier name adds a second round
    // with that name.
    if (currentRound >= 0 && StringUtils::equalsIgnoreCase(rounds[currentRound].getRoundId(), roundId))
        return;
    addRound(roundId);
    currentRound = static_cast<int>(rounds.size()) - 1;
}

RoundHistory* GameHistory::getRound(const std::string& roundId) {
    // With two rounds of the same name the earlier one is found.
    for (auto& round : rounds)
        if (StringUtils::equalsIgnoreCase(round.getRoundId(), roundId)) return &round;
    return nullptr;
}

void GameHistory::playerAction(const std::string& actionType, std::optional<std::string> amount,
                               std::optional<std::string> player, std::optional<std::string> text) {
    ++actionSequence;
    sequencePlayerAction(-1, actionType, std::move(amount), std::move(player), std::move(text));
}

void GameHistory::sequencePlayerAction(int32_t, const std::string& actionType,
                                       std::optional<std::string> amount, std::optional<std::string> player,
                                       std::optional<std::string> text) {
    if (currentRound < 0) setCurrentRound("NA");
    // The number comes from actionSequence, not from the first parameter: two playerAction() calls
    // followed by a direct call here give 1, 2, 2.
    rounds[currentRound].addAction(PlayerActionHistory(actionSequence, actionType, std::move(amount),
                                                       std::move(player), std::move(text)));
}

void GameHistory::addCards(std::optional<std::string> player, std::optional<std::string> type,
                           std::optional<std::string> cards, std::optional<std::string> handDescription) {
    if (currentRound < 0) return;
    CardHistory c;
    c.setPlayer(std::move(player));
    c.setType(std::move(type));
    c.setCards(std::move(cards));
    c.setHandDescription(std::move(handDescription));
    rounds[currentRound].addCards(std::move(c));
}

void GameHistory::winner(std::optional<std::string> amount, std::optional<std::string> player,
                         std::optional<std::string> potNumber, std::optional<std::string> potType,
                         std::optional<std::string> handDescription, bool unCalledPot) {
    // An award with no round yet would otherwise be lost.
    if (currentRound < 0) setCurrentRound("NA");
    WinnerHistory w;
    w.setAmount(std::move(amount));
    w.setPlayer(std::move(player));
    w.setPotNumber(std::move(potNumber));
    w.setPotType(std::move(potType));
    w.setHandDescription(std::move(handDescription));
    w.setUnCalledPot(unCalledPot);
    rounds[currentRound].addWinner(std::move(w));
}

void GameHistory::setPlayers(const Players& from) {
    // Empty seats are skipped, and a seat missing from the new map keeps the copy it had.
    for (const auto& [seat, player] : from)
        if (player) players[seat] = std::make_shared<PokerPlayerHistory>(*player);
}

bool GameHistory::isHistoryForId(const std::optional<std::string>& gameId,
                                 const std::optional<std::string>& handId,
                                 const std::optional<std::string>& name) const {
    // A missing value never matches, not even when the record lacks the same value.
    if (!gameId || !handId || !name) return false;
    return gameId == gameIdentifier && handId == handIdentifier && name == gameName;
}

void GameHistory::finalise() {
    // The record must already be owned by a shared_ptr, or shared_from_this() throws.
    if (auto writer = PlayerHistoryMgr::getInstance()) writer->storePlayerHistory(shared_from_this());
}

}  // namespace gaming::client
