/*
 * Turns a filled-in creation record into the request that asks a server to open that game. The
 * entry point looks at the record's runtime class and hands it to the matching method, which runs
 * one chain of calls on a fresh Builder. Each call in the chain appends at most one argument to
 * the message, so the order of the calls is the order of the arguments on the wire. Settings the
 * record leaves unset are mostly left out rather than sent empty. Nothing is kept between calls: a
 * Builder serves one request, and the finished message belongs to the caller.
 */
#include "gaming/client/game/GameCreationMessages.h"

#include <stdexcept>
#include <string>

#include "gaming/client/game/ClientGameData.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/PokerGameData.h"
#include "gaming/client/game/SitNGoGameData.h"
#include "gaming/client/game/TournamentGameData.h"
#include "gaming/client/game/casino/BackgammonGameData.h"
#include "gaming/client/game/casino/CasinoTableGameData.h"
#include "gaming/client/game/casino/VideoPokerGameData.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/utils/DateUtils.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;

// Collects the arguments of one request. The setters return the Builder itself so that they can be
// chained, and they write straight into the message, so nothing can be reordered or taken back
// later.
class Builder {
public:
    explicit Builder(int32_t serverId)
        : message(
              Message::create(MessageTypeEnum::REQUEST, ServiceEnum::GAME, FunctionNameEnum::CREATE_GAME)) {
        message->setServerId(serverId);
    }
    // Adds the argument whatever the value, an empty string included. Literals are wrapped in
    // std::string by the callers because a bare "2" would fit this overload and the optional one
    // equally well and would not compile.
    Builder& data(N name, const std::string& value) {
        args().push_back(Argument::data(name, value));
        return *this;
    }
    // An unset value adds no argument, while a set but empty one is still sent. The dereferenced
    // value is a plain string, so the inner call picks the overload above and does not recurse.
    Builder& data(N name, const std::optional<std::string>& value) {
        if (value) data(name, *value);
        return *this;
    }
    // Only an unset amount is left out; an amount of zero that is set is sent.
    Builder& amount(N name, const std::optional<Decimal>& value) {
        if (value) data(name, value->toString());
        return *this;
    }
    // Zero and negative counts mean "not given" here: 6 is sent as "6", 0 adds nothing.
    Builder& positive(N name, int32_t value) {
        if (value > 0) data(name, std::to_string(value));
        return *this;
    }
    // Both answers are sent, so a false flag is an explicit no and not a missing argument.
    Builder& flag(N name, bool yes) {
        args().push_back(Argument::flag(name, yes));
        return *this;
    }
    // Shares ownership of the message, which therefore outlives the temporary Builder of a chain.
    std::shared_ptr<Message> done() { return message; }

private:
    std::vector<Argument>& args() { return message->getFunction()->getArgument(); }
    std::shared_ptr<Message> message;
};

}  // namespace

int32_t GameCreationMessages::gameTypeId(const ClientGameData& record) {
    const GameType* type = record.getGameType();
    // Every create method asks for this id, so a record without a type ends in this exception and
    // no half-built request reaches the caller.
    if (!type) throw std::invalid_argument("Creation record without a game type");
    return record.isRealMoney() ? type->getRealMoneyGameTypeId() : type->getPlayMoneyGameTypeId();
}

// The pointer casts give null on a mismatch, so the tests simply fall through to the next kind.
// The first match wins: should one record class ever derive from another, the derived one has to
// be tested first.
std::shared_ptr<Message> GameCreationMessages::build(const ClientGameData& record, int32_t serverId) {
    if (auto* poker = dynamic_cast<const PokerGameData*>(&record))
        return createPokerGameMsg(*poker, serverId);
    if (auto* sng = dynamic_cast<const SitNGoGameData*>(&record))
        return createPokerSTTGameMsg(*sng, serverId);
    if (auto* mtt = dynamic_cast<const TournamentGameData*>(&record))
        return createPokerMTTGameMsg(*mtt, serverId);
    if (auto* table = dynamic_cast<const CasinoTableGameData*>(&record))
        return createCasinoTableGameMsg(*table, serverId);
    if (auto* video = dynamic_cast<const VideoPokerGameData*>(&record))
        return createVideoPokerGameMsg(*video, serverId);
    if (auto* backgammon = dynamic_cast<const BackgammonGameData*>(&record))
        return createBackgammonGameMsg(*backgammon, serverId);
    return nullptr;
}

// The game is marked private whatever the record says. Stakes and buy-ins that are unset drop out
// one by one, so the same chain serves games with blinds and games with an ante and bring-in.
std::shared_ptr<Message> GameCreationMessages::createPokerGameMsg(const PokerGameData& r, int32_t serverId) {
    return Builder(serverId)
        .data(N::GAME_TYPE_ID, std::to_string(gameTypeId(r)))
        .data(N::GAME_NAME, r.getName())
        .positive(N::MAX_PLAYERS, r.getMaxPlayers())
        .data(N::GAME_LIMIT_TYPE, r.getGameLimitType())
        .flag(N::PRIVATE, true)
        .data(N::PASSWORD, r.getPassword())
        .amount(N::ANTE, r.getAnte())
        .amount(N::BRING_IN, r.getBringIn())
        .amount(N::SMALL_BLIND, r.getSmallBlind())
        .amount(N::MINBET, r.getMinBet())
        .amount(N::MAXBET, r.getMaxBet())
        .amount(N::MIN_BUY_IN, r.getMinBuyIn())
        .amount(N::MAX_BUY_IN, r.getMaxBuyIn())
        .data(N::LIST_TYPE, r.getListType())
        .done();
}

std::shared_ptr<Message> GameCreationMessages::createPokerSTTGameMsg(const SitNGoGameData& r,
                                                                     int32_t serverId) {
    return Builder(serverId)
        .data(N::GAME_TYPE_ID, std::to_string(gameTypeId(r)))
        .data(N::GAME_NAME, r.getName())
        .positive(N::MAX_PLAYERS, r.getMaxPlayers())
        .data(N::GAME_LIMIT_TYPE, r.getGameLimitType())
        .flag(N::PRIVATE, true)
        .data(N::PASSWORD, r.getPassword())
        .amount(N::BUY_IN, r.getBuyIn())
        .data(N::LIST_TYPE, r.getListType())
        .done();
}

// Unlike the two methods above, this one sends the player counts even when they are zero. The
// level set follows from the table size: 9 per table with 90 players gives 9 < 90 and so "1",
// while 9 per table with 9 players gives "2".
std::shared_ptr<Message> GameCreationMessages::createPokerMTTGameMsg(const TournamentGameData& r,
                                                                     int32_t serverId) {
    // Kept in a variable because the same id is sent twice, for the tournament and for its tables.
    const std::string typeId = std::to_string(gameTypeId(r));
    // A named Builder instead of one chain, as the start time has to be decided in the middle of
    // the argument order.
    Builder b(serverId);
    b.data(N::GAME_TYPE_ID, typeId)
        .data(N::GAME_NAME, r.getName())
        .data(N::MIN_PLAYERS, std::string("2"))
        .data(N::MAX_PLAYERS, std::to_string(r.getMaxPlayers()))
        .data(N::MAX_PLAYERS_PER_TABLE, std::to_string(r.getMaxPlayersPerTable()))
        .data(N::GAME_LIMIT_TYPE, r.getGameLimitType())
        .data(N::TOURNAMENT_PAYOUT_ID, std::to_string(r.getPayoutId()))
        .flag(N::PRIVATE, true)
        .data(N::PASSWORD, r.getPassword())
        .amount(N::BUY_IN, r.getBuyIn())
        .data(N::DESCRIPTION, r.getDescription())
        .data(N::SCHEDULE_TYPE, std::string("0"));
    // A start time and required registration go together; without a start time the flag is still
    // sent, as false.
    if (r.getStartTime()) {
        b.data(N::START_TIME, DateUtils::convertForXML(*r.getStartTime()))
            .flag(N::REGISTRATION_REQUIRED, true);
    } else {
        b.flag(N::REGISTRATION_REQUIRED, false);
    }
    // Level set 1 is played over several tables, set 2 at one.
    return b.data(N::TABLE_GAME_TYPE_ID, typeId)
        .data(N::LIST_TYPE, r.getListType())
        .data(N::TOURNAMENT_LEVEL_ID, std::string(r.getMaxPlayersPerTable() < r.getMaxPlayers() ? "1" : "2"))
        .done();
}

// Sends no name, password, private flag or list type, only the type id and the limits that are
// set.
std::shared_ptr<Message> GameCreationMessages::createCasinoTableGameMsg(const CasinoTableGameData& r,
                                                                        int32_t serverId) {
    return Builder(serverId)
        .data(N::GAME_TYPE_ID, std::to_string(gameTypeId(r)))
        .amount(N::MINBET, r.getMinBet())
        .amount(N::MAXBET, r.getMaxBet())
        .amount(N::MIN_CHIP_VALUE, r.getMinChipValue())
        .done();
}

std::shared_ptr<Message> GameCreationMessages::createVideoPokerGameMsg(const VideoPokerGameData& r,
                                                                       int32_t serverId) {
    return Builder(serverId)
        .data(N::GAME_TYPE_ID, std::to_string(gameTypeId(r)))
        .data(N::NUMBER_HANDS, std::to_string(r.getNumberHands()))
        .done();
}

// The record's stake becomes the minimum and its limit the maximum stake. The rule flags are sent
// whether on or off, and the list type is a fixed text, not taken from the record.
std::shared_ptr<Message> GameCreationMessages::createBackgammonGameMsg(const BackgammonGameData& r,
                                                                       int32_t serverId) {
    return Builder(serverId)
        .data(N::GAME_TYPE_ID, std::to_string(gameTypeId(r)))
        .flag(N::PRIVATE, true)
        .data(N::PASSWORD, r.getPassword())
        .amount(N::MIN_STAKE, r.getStake())
        .amount(N::MAX_STAKE, r.getLimit())
        .positive(N::MAX_LENGTH, r.getMaxLength())
        .flag(N::DOUBLING_ALLOWED, r.isDoublingAllowed())
        .flag(N::CRAWFORD_RULE_ENABLED, r.isCrawfordRuleEnabled())
        .flag(N::JACOBY_RULE_ENABLED, r.isJacobyRuleEnabled())
        .flag(N::BEAVER_ALLOWED, r.isBeaversAllowed())
        .flag(N::AUTOMATIC_DOUBLES_ENABLED, r.isAutomaticDoublesEnabled())
        .data(N::LIST_TYPE, std::string("Backgammon"))
        .done();
}

}  // namespace gaming::client
