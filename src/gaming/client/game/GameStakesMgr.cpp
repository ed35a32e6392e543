/*
 * Turns fixed ladders of amounts into stakes texts and matching records, and fetches the side
 * games' stakes and numbers of hands from the game list. The constructor expands each ladder row
 * into levels, files the text in a list and the record in a map, and both keys come from the same
 * helper functions, so a text picked from a list leads back to its record. The side-game half
 * fills two maps later, under a lock: a fetch merges or replaces lists, sorts them and then raises
 * a loaded flag. Getters for the fixed levels rely on nothing being filed after construction.
 */
#include "gaming/client/game/GameStakesMgr.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string_view>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberUtils.h"

namespace gaming::client {

namespace {

using Amount = std::optional<Decimal>;
using Text = std::optional<std::string>;
using TextArg = std::optional<std::string_view>;

// Limit rows: ante, bring-in, small blind, small bet, big bet and, in the
// quick-start tables, the minimum buy-in (nullptr in the private ladder,
// whose buy-in comes from a multiplier).
struct LimitRow {
    const char* ante;
    const char* bringIn;
    const char* smallBlind;
    // The small bet becomes the record's min bet and the big bet its max bet.
    const char* smallBet;
    const char* bigBet;
    // A null here makes limitLevel derive the buy-in from the small bet.
    const char* minBuyIn;
};

// No-limit and pot-limit rows: ante, bring-in, small blind, big blind and, in
// the quick-start tables, the minimum and maximum buy-ins.
struct NoLimitRow {
    const char* ante;
    const char* bringIn;
    const char* smallBlind;
    // The big blind becomes the record's min bet; no-limit and pot-limit records carry no max bet.
    const char* bigBlind;
    // The two buy-ins are tested for null separately in noLimitLevel, each with its own multiplier
    // as the fallback.
    const char* minBuyIn;
    const char* maxBuyIn;
};

// Real money and play money share these ladders.
constexpr LimitRow LIMIT_RING_GAMES_BLINDS_AND_BETS[] = {
    {"0.01", "0.02", "0.05", "0.10", "0.20", nullptr},
    {"0.02", "0.05", "0.10", "0.25", "0.50", nullptr},
    {"0.05", "0.10", "0.25", "0.50", "1.00", nullptr},
    {"0.10", "0.25", "0.50", "1.00", "2.00", nullptr},
    {"0.25", "0.50", "1.00", "2.00", "4.00", nullptr},
    {"0.25", "0.75", "1.00", "3.00", "6.00", nullptr},
    {"0.50", "1.00", "2.00", "5.00", "10.00", nullptr},
    {"1.00", "2.00", "5.00", "10.00", "20.00", nullptr},
    {"2.00", "4.00", "7.00", "15.00", "30.00", nullptr},
    {"3.00", "7.00", "15.00", "30.00", "60.00", nullptr},
    {"5.00", "10.00", "25.00", "50.00", "100.00", nullptr},
};

// Used once for no-limit and once for pot-limit. The row order is the order of the texts in the
// lists.
constexpr NoLimitRow NO_POT_LIMIT_RING_GAMES_BLINDS[] = {
    {"0.01", "0.02", "0.05", "0.10", nullptr, nullptr},
    {"0.02", "0.05", "0.10", "0.25", nullptr, nullptr},
    {"0.05", "0.10", "0.25", "0.50", nullptr, nullptr},
    {"0.10", "0.25", "0.50", "1.00", nullptr, nullptr},
    {"0.25", "0.50", "1.00", "2.00", nullptr, nullptr},
    {"0.50", "1.00", "2.00", "4.00", nullptr, nullptr},
    {"1.00", "2.00", "5.00", "10.00", nullptr, nullptr},
    {"2.00", "5.00", "10.00", "20.00", nullptr, nullptr},
    {"5.00", "10.00", "25.00", "50.00", nullptr, nullptr},
    {"10.00", "25.00", "50.00", "100.00", nullptr, nullptr},
};

// Copied into both the real-money and the play-money buy-in lists by the constructor.
constexpr const char* TOURNAMENT_BUY_INS[] = {"2.00",  "3.00",   "5.00",   "10.00",  "25.00",
                                              "50.00", "100.00", "500.00", "1000.00"};

// These rows bring their own buy-ins, so the multipliers of the private ladder play no part here.
constexpr LimitRow QUICK_START_LIMIT[] = {
    {"0.02", "0.05", "0.10", "0.25", "0.50", "2.50"},
    {"0.05", "0.10", "0.25", "0.50", "1.00", "5.00"},
    {"0.10", "0.25", "0.50", "1.00", "2.00", "10.00"},
    {"0.25", "0.50", "1.00", "2.00", "4.00", "20.00"},
    {"0.25", "0.75", "1.00", "3.00", "6.00", "30.00"},
    {"0.50", "1.00", "2.00", "4.00", "8.00", "50.00"},
    {"0.50", "1.00", "2.00", "5.00", "10.00", "50.00"},
    {"1.00", "2.00", "5.00", "10.00", "20.00", "100.00"},
    {"2.00", "4.00", "7.00", "15.00", "30.00", "150.00"},
    {"3.00", "7.00", "15.00", "30.00", "60.00", "300.00"},
    {"5.00", "10.00", "25.00", "50.00", "100.00", "500.00"},
};

constexpr NoLimitRow QUICK_START_NO_LIMIT[] = {
    {"0.02", "0.05", "0.10", "0.25", "5.00", "25.00"},
    {"0.05", "0.10", "0.25", "0.50", "10.00", "50.00"},
    {"0.10", "0.25", "0.50", "1.00", "20.00", "100.00"},
    {"0.25", "0.50", "1.00", "2.00", "40.00", "200.00"},
    {"0.50", "1.00", "2.00", "4.00", "100.00", "500.00"},
    {"1.00", "2.00", "5.00", "10.00", "200.00", "1000.00"},
    {"2.00", "5.00", "10.00", "20.00", "400.00", "2000.00"},
    {"5.00", "10.00", "25.00", "50.00", "1000.00", "5000.00"},
};

// Heads-up tables leave out the smallest stakes of the quick-start tables.
constexpr std::span<const LimitRow> HEADS_UP_LIMIT = std::span(QUICK_START_LIMIT).subspan(1);
// Dropping two rows makes the heads-up no-limit tables start at blinds of 0.50 and 1.00, while the
// limit ones start at bets of 0.50 and 1.00 after dropping one.
constexpr std::span<const NoLimitRow> HEADS_UP_NO_LIMIT = std::span(QUICK_START_NO_LIMIT).subspan(2);

// Which forced bets a level posts. One ladder row yields one level per kind. There is no kind
// without any forced bet, so nothing is filed for a cash game under antes false and blinds false.
enum class Kind { BLINDS, ANTES, ANTES_AND_BLINDS };
constexpr Kind KINDS[] = {Kind::BLINDS, Kind::ANTES, Kind::ANTES_AND_BLINDS};

// Together with hasBlinds this maps a kind to the two flags of the keys: BLINDS gives false and
// true, ANTES true and false, ANTES_AND_BLINDS true and true.
bool hasAntes(Kind k) {
    return k != Kind::BLINDS;
}
bool hasBlinds(Kind k) {
    return k != Kind::ANTES;
}

// Seat counts under which each kind of quick-start level is filed, by kind.
using SeatCounts = std::vector<int32_t>;
// Both kinds with antes share one list of seat counts. The lists are static, so the returned
// reference outlives the call. The order of the counts has no effect on the texts, because each
// count has lists of its own.
const SeatCounts& quickStartLimitSeats(Kind k) {
    static const SeatCounts blinds{9, 6, 5}, antes{8, 6};
    return k == Kind::BLINDS ? blinds : antes;
}
const SeatCounts& quickStartNoLimitSeats(Kind k) {
    static const SeatCounts blinds{9, 5, 6}, antes{8, 6};
    return k == Kind::BLINDS ? blinds : antes;
}
// The kind is ignored; the parameter is there so that the function fits the same function pointer
// as the two above.
const SeatCounts& headsUpSeats(Kind) {
    static const SeatCounts seats{2};
    return seats;
}

// The letter goes into the record's limit type, starts its stakes code and is passed to the text
// builder.
constexpr const char* NO_LIMIT_LETTERS[] = {"N", "P"};

std::string flag(bool b) {
    return b ? "true" : "false";
}

// Joins the flags in the fixed order real money, antes, blinds: a real-money level with blinds
// alone is filed under "true:false:true". Filing and lookup must both go through this function, or
// texts stop being found.
std::string listKey(bool realMoney, bool antes, bool blinds) {
    return flag(realMoney) + ":" + flag(antes) + ":" + flag(blinds);
}

std::string quickStartKey(bool realMoney, bool antes, bool blinds, int32_t seats) {
    std::string key = listKey(realMoney, antes, blinds);
    // Nine seats turn "true:false:true" into "true:false:true:9". Without a positive count the key
    // stays short, and as the quick-start levels are filed with a seat count, such a lookup finds
    // nothing.
    if (seats > 0) key += ":" + std::to_string(seats);
    return key;
}

// Tournaments have neither flag, so the key is "true:false:false" or "false:false:false". They are
// kept in maps of their own.
std::string tournamentKey(bool realMoney) {
    return listKey(realMoney, false, false);
}

// Prefixing the list key keeps levels apart that show the same text under different flags or seat
// counts.
std::string recordKey(const std::string& listKey, const std::string& text) {
    return listKey + ":" + text;
}

// A null table entry becomes a missing amount, which is how an absent buy-in is told from one of
// zero.
Amount amount(const char* text) {
    return text ? Amount(CurrencyUtils::create(text)) : std::nullopt;
}

// A bet the kind does not post reaches the text builder as none, whereas the record holds it as
// zero. The view points into the table's string literal, so it stays valid.
TextArg arg(const char* text, bool present) {
    return present && text ? TextArg(text) : std::nullopt;
}

// A missing amount counts as not posted, the same as zero.
bool aboveZero(const Amount& a) {
    return a && a->signum() > 0;
}

// One part of a stakes code: a hyphen and the scaled amount, with a missing amount written as
// zero.
std::string codeAmount(const Amount& a) {
    return "-" + CurrencyUtils::scale(a.value_or(CurrencyUtils::ZERO)).toString();
}

// The compact form of a level's stakes that the quick-start request sends.
std::string stakesCode(const PokerGameData& d) {
    // Works from the record alone, so the limit type, the forced bets and the min and max bets
    // must be set before this is called.
    std::string code = d.getGameLimitType().value_or("");
    // A limit code names just the small and the big bet; its forced bets are left out.
    if (code == GameStakesType::LIMIT.getGameLimitType()) {
        return code + codeAmount(d.getMinBet()) + codeAmount(d.getMaxBet());
    }
    // The case with both kinds of forced bet has to come first, since the single tests below would
    // match it too and drop part of the amounts.
    if (aboveZero(d.getSmallBlind()) && aboveZero(d.getAnte())) {
        return code + codeAmount(d.getAnte()) + codeAmount(d.getBringIn()) + codeAmount(d.getSmallBlind()) +
               codeAmount(d.getMinBet());
    }
    // Blinds alone: for "N" with blinds 0.50 and 1.00 the code is the letter, then the small
    // blind, then the big blind, which is held as the min bet.
    if (aboveZero(d.getSmallBlind())) return code + codeAmount(d.getSmallBlind()) + codeAmount(d.getMinBet());
    // Antes alone: the ante, the bring-in and the min bet follow the letter.
    if (aboveZero(d.getAnte())) {
        return code + codeAmount(d.getAnte()) + codeAmount(d.getBringIn()) + codeAmount(d.getMinBet());
    }
    // Reached when neither an ante nor a small blind is above zero; the code is then the bare
    // limit type.
    return code;
}

// The forced bets of a kind; those the kind does not post are 0.00.
void setForcedBets(PokerGameData& d, Kind kind, const char* ante, const char* bringIn,
                   const char* smallBlind) {
    // The row's own ante is ignored for a kind without antes, which is how a single row serves all
    // three kinds.
    d.setAnte(hasAntes(kind) ? amount(ante) : CurrencyUtils::ZERO);
    d.setBringIn(hasAntes(kind) ? amount(bringIn) : CurrencyUtils::ZERO);
    d.setSmallBlind(hasBlinds(kind) ? amount(smallBlind) : CurrencyUtils::ZERO);
}

// A record together with the text it is listed under. The text can be none, in which case
// fileLevel refuses the level.
struct Level {
    PokerGameData data;
    Text text;
};

// A limit level; the minimum buy-in is the row's own in the quick-start
// tables and ten small bets in the private ladder. A limit game has no
// maximum buy-in.
Level limitLevel(const LimitRow& row, Kind kind) {
    Level l;
    // The pointer is read as a C string below, so the limit type's characters must end in a null.
    const char* letter = GameStakesType::LIMIT.getGameLimitType().data();
    setForcedBets(l.data, kind, row.ante, row.bringIn, row.smallBlind);
    l.data.setMinBet(amount(row.smallBet));
    l.data.setMaxBet(amount(row.bigBet));
    l.data.setGameLimitType(std::string(letter));
    // In the private ladder a small bet of 0.10 gives 0.10 x 10.00 = 1.00; a quick-start row with
    // a small bet of 0.25 states its 2.50 directly.
    l.data.setMinBuyIn(
        row.minBuyIn
            ? amount(row.minBuyIn)
            : CurrencyUtils::multiply(amount(row.smallBet), Amount(GameStakesMgr::limitMinBuyInMultiplier)));
    l.data.setMaxBuyIn(std::nullopt);
    // Comes after the setters above because the code is computed from the record's fields.
    l.data.setStakes(stakesCode(l.data));
    l.text = GameTypeUtils::buildCashGameStakes(
        letter, arg(row.ante, hasAntes(kind)), arg(row.bringIn, hasAntes(kind)),
        arg(row.smallBlind, hasBlinds(kind)), row.smallBet, row.bigBet, true, true, false);
    return l;
}

// A no-limit or pot-limit level; its buy-ins are the row's own in the
// quick-start tables and multiples of the big blind in the private ladder.
Level noLimitLevel(const NoLimitRow& row, Kind kind, const char* letter) {
    Level l;
    setForcedBets(l.data, kind, row.ante, row.bringIn, row.smallBlind);
    l.data.setMinBet(amount(row.bigBlind));
    // The missing max bet marks a game without a fixed big bet; the text builder below is given
    // none for it as well.
    l.data.setMaxBet(std::nullopt);
    l.data.setGameLimitType(std::string(letter));
    // In the private ladder a big blind of 0.10 gives a minimum of 0.10 x 20.00 = 2.00 and a
    // maximum of 0.10 x 100.00 = 10.00.
    l.data.setMinBuyIn(row.minBuyIn
                           ? amount(row.minBuyIn)
                           : CurrencyUtils::multiply(amount(row.bigBlind),
                                                     Amount(GameStakesMgr::noLimitMinBuyInMultiplier)));
    l.data.setMaxBuyIn(row.maxBuyIn
                           ? amount(row.maxBuyIn)
                           : CurrencyUtils::multiply(amount(row.bigBlind),
                                                     Amount(GameStakesMgr::noLimitMaxBuyInMultiplier)));
    // Must follow the forced bets, min bet and limit type, from which the code is put together.
    l.data.setStakes(stakesCode(l.data));
    l.text = GameTypeUtils::buildCashGameStakes(
        letter, arg(row.ante, hasAntes(kind)), arg(row.bringIn, hasAntes(kind)),
        arg(row.smallBlind, hasBlinds(kind)), row.bigBlind, std::nullopt, true, true, false);
    return l;
}

}  // namespace

void GameStakesMgr::init(GameClient* hub) {
    // The manager is built with the lock held, so other threads see either none or a finished one.
    // Nothing the constructor calls may come back to init or getInstance, because the mutex is not
    // recursive. If the constructor throws, the instance stays empty and a later init can try
    // again.
    std::lock_guard g(instanceLock);
    if (!instance) instance = std::make_shared<GameStakesMgr>(hub);
}

std::shared_ptr<GameStakesMgr> GameStakesMgr::getInstance() {
    // The lock covers the copying of the shared pointer, which init may be assigning on another
    // thread. The copy keeps the manager alive for the caller.
    std::lock_guard g(instanceLock);
    return instance;
}

// Empty sources select the defaults in loggedInUser and gameList.
GameStakesMgr::GameStakesMgr(GameClient* hub) : GameStakesMgr(hub, Sources{}) {}

GameStakesMgr::GameStakesMgr(GameClient* hub, Sources sources)
    : hub(hub),
      sources(std::move(sources)),
      realMoneyTournamentBuyIns(std::begin(TOURNAMENT_BUY_INS), std::end(TOURNAMENT_BUY_INS)),
      playMoneyTournamentBuyIns(std::begin(TOURNAMENT_BUY_INS), std::end(TOURNAMENT_BUY_INS)) {
    // The build steps fill the catalogue without a lock, which holds because no other thread can
    // have the object yet. They must not be run again later: they append to the lists, and readers
    // hold pointers into them.
    buildCashStakes(true);
    buildCashStakes(false);
    buildTournamentStakes(true, realMoneyTournamentBuyIns);
    buildTournamentStakes(false, playMoneyTournamentBuyIns);
    // Quick-start levels are built for real money alone.
    buildQuickStartStakes();
}

void GameStakesMgr::buildCashStakes(bool realMoney) {
    // Limit texts are filed first, then no-limit, then pot-limit, and this is the order within
    // each list. With no level dropped, a list holds 11 + 2 x 10 = 31 texts.
    for (const LimitRow& row : LIMIT_RING_GAMES_BLINDS_AND_BETS) {
        for (Kind kind : KINDS) {
            // The try block sits inside the innermost loop so that one failing level does not cost
            // the rest of the ladder.
            try {
                Level l = limitLevel(row, kind);
                fileLevel(false, listKey(realMoney, hasAntes(kind), hasBlinds(kind)), l.text, l.data);
            } catch (const std::exception&) {
                // The level is left out of the catalogue.
            }
        }
    }
    for (const char* letter : NO_LIMIT_LETTERS) {
        for (const NoLimitRow& row : NO_POT_LIMIT_RING_GAMES_BLINDS) {
            for (Kind kind : KINDS) {
                try {
                    Level l = noLimitLevel(row, kind, letter);
                    fileLevel(false, listKey(realMoney, hasAntes(kind), hasBlinds(kind)), l.text, l.data);
                } catch (const std::exception&) {
                }
            }
        }
    }
}

void GameStakesMgr::buildQuickStartStakes() {
    // Files each row once per kind and seat count. The seat function is passed in so that the same
    // loop serves the full tables and the heads-up tables.
    auto fileLimit = [this](std::span<const LimitRow> rows, const SeatCounts& (*seatsOf)(Kind)) {
        for (const LimitRow& row : rows) {
            for (Kind kind : KINDS) {
                for (int32_t seats : seatsOf(kind)) {
                    try {
                        Level l = limitLevel(row, kind);
                        fileLevel(true, quickStartKey(true, hasAntes(kind), hasBlinds(kind), seats), l.text,
                                  l.data);
                    } catch (const std::exception&) {
                    }
                }
            }
        }
    };
    // The letter is the outermost loop, so within a list the no-limit texts come before the
    // pot-limit ones.
    auto fileNoLimit = [this](std::span<const NoLimitRow> rows, const SeatCounts& (*seatsOf)(Kind)) {
        for (const char* letter : NO_LIMIT_LETTERS) {
            for (const NoLimitRow& row : rows) {
                for (Kind kind : KINDS) {
                    for (int32_t seats : seatsOf(kind)) {
                        try {
                            Level l = noLimitLevel(row, kind, letter);
                            fileLevel(true, quickStartKey(true, hasAntes(kind), hasBlinds(kind), seats),
                                      l.text, l.data);
                        } catch (const std::exception&) {
                        }
                    }
                }
            }
        }
    };
    // With no level dropped, the list for blinds at nine seats gets 11 + 2 x 8 = 27 texts. Limit
    // levels are filed before the others, which puts them at the top.
    fileLimit(QUICK_START_LIMIT, quickStartLimitSeats);
    fileNoLimit(QUICK_START_NO_LIMIT, quickStartNoLimitSeats);
    // The heads-up levels go under a seat count of 2, which none of the tables above use, so their
    // lists stay separate: 10 + 2 x 6 = 22 texts each when none is dropped.
    fileLimit(HEADS_UP_LIMIT, headsUpSeats);
    fileNoLimit(HEADS_UP_NO_LIMIT, headsUpSeats);
}

void GameStakesMgr::buildTournamentStakes(bool realMoney, const Texts& buyIns) {
    const std::string key = tournamentKey(realMoney);
    // Every limit type is combined with every buy-in, and the texts are grouped by type in the
    // order of GameStakesType::values().
    for (const GameStakesType* type : GameStakesType::values()) {
        for (const std::string& buyIn : buyIns) {
            try {
                TournamentGameData level;
                const Decimal value = CurrencyUtils::create(buyIn);
                // The record keeps the amount as created; the zero decimals are removed for the
                // text alone.
                level.setBuyIn(value);
                level.setGameLimitType(std::string(type->getGameLimitType()));
                const std::string text =
                    type->getText() + " $" + NumberUtils::removeZeroDecimals(value).toString();
                tournamentStakesLists[key].push_back(text);
                // The text is part of the record's key, so setTournamentDetailsFromStakes must be
                // given exactly the text listed here.
                tournamentStakesMap.insert_or_assign(recordKey(key, text), std::move(level));
            } catch (const std::exception&) {
            }
        }
    }
}

void GameStakesMgr::fileLevel(bool quickStart, const std::string& key, const Text& text,
                              const PokerGameData& level) {
    // Thrown before either container is touched, so a level without a text leaves no trace; the
    // build loops catch it.
    if (!text) throw std::invalid_argument("no stakes text");
    auto& lists = quickStart ? quickStartStakesLists : cashGamesStakesLists;
    auto& records = quickStart ? quickStartStakesMap : cashGamesStakesMap;
    // The list does not check for repeats: a text filed twice under one key would show twice, with
    // both entries leading to the later record.
    lists[key].push_back(*text);
    records.insert_or_assign(recordKey(key, *text), level);
}

const GameStakesMgr::Texts* GameStakesMgr::getPrivateCashGameStakes(bool realMoney, bool antes,
                                                                    bool blinds) const {
    // Looks up without inserting, so asking for an unknown combination leaves the map unchanged.
    // The pointer stays valid for as long as the manager lives, since the map does not change
    // after construction; the caller must not keep it longer.
    auto it = cashGamesStakesLists.find(listKey(realMoney, antes, blinds));
    return it == cashGamesStakesLists.end() ? nullptr : &it->second;
}

const GameStakesMgr::Texts* GameStakesMgr::getPrivateTournamentStakes(bool realMoney) const {
    // The list was filed under the same key by buildTournamentStakes, with both flags false.
    auto it = tournamentStakesLists.find(tournamentKey(realMoney));
    return it == tournamentStakesLists.end() ? nullptr : &it->second;
}

const GameStakesMgr::Texts* GameStakesMgr::getQuickStartStakes(bool realMoney, bool antes, bool blinds,
                                                               int32_t seats) const {
    // Play money finds nothing here, and neither does a seat count that was not filed for the
    // kind, such as 9 with antes.
    auto it = quickStartStakesLists.find(quickStartKey(realMoney, antes, blinds, seats));
    return it == quickStartStakesLists.end() ? nullptr : &it->second;
}

std::string GameStakesMgr::getStakesForQuickStartGameList(const std::optional<std::string>& stakes,
                                                          bool realMoney, bool antes, bool blinds,
                                                          int32_t seats) const {
    if (!stakes || stakes->empty()) return "";
    // The flags and the seat count must be those the text was listed under, because they are part
    // of the key.
    auto it = quickStartStakesMap.find(recordKey(quickStartKey(realMoney, antes, blinds, seats), *stakes));
    if (it == quickStartStakesMap.end()) return "";
    return it->second.getStakes().value_or("");
}

void GameStakesMgr::setCashGameDetailsFromStakes(const std::optional<std::string>& stakes, bool realMoney,
                                                 bool antes, bool blinds, PokerGameData* target) const {
    if (!stakes || stakes->empty() || !target) return;
    // An unknown text returns before the first setter, so the target is either filled from one
    // level or left as it was.
    auto it = cashGamesStakesMap.find(recordKey(listKey(realMoney, antes, blinds), *stakes));
    if (it == cashGamesStakesMap.end()) return;
    const PokerGameData& level = it->second;
    // Missing amounts are copied too: a limit level clears the target's max buy-in and a no-limit
    // level its max bet, so nothing remains from a level chosen before. Fields not named here keep
    // their values.
    target->setAnte(level.getAnte());
    target->setBringIn(level.getBringIn());
    target->setSmallBlind(level.getSmallBlind());
    target->setMinBet(level.getMinBet());
    target->setMaxBet(level.getMaxBet());
    target->setGameLimitType(level.getGameLimitType());
    target->setMinBuyIn(level.getMinBuyIn());
    target->setMaxBuyIn(level.getMaxBuyIn());
    target->setStakes(level.getStakes());
}

void GameStakesMgr::setTournamentDetailsFromStakes(const std::optional<std::string>& stakes, bool realMoney,
                                                   TournamentGameData* target) const {
    if (!stakes || stakes->empty() || !target) return;
    auto it = tournamentStakesMap.find(recordKey(tournamentKey(realMoney), *stakes));
    if (it == tournamentStakesMap.end()) return;
    // Just the buy-in and the limit type are taken over; the rest of the target is left alone.
    target->setBuyIn(it->second.getBuyIn());
    target->setGameLimitType(it->second.getGameLimitType());
}

// ---- Side games ----

// The manager's tests link it without the hub's code, whose type information then does not exist;
// the undefined-behaviour sanitizer's check of the hub's dynamic type would need it.
__attribute__((no_sanitize("vptr"))) std::shared_ptr<const User> GameStakesMgr::loggedInUser() const {
    // A supplied source takes precedence, even when it returns none. With neither a source nor a
    // hub the result is null, which requester turns into an exception.
    if (sources.user) return sources.user();
    if (!hub) return nullptr;
    return hub->getUser();
}

std::shared_ptr<GameListMgr> GameStakesMgr::gameList() const {
    // Asked again at each fetch, not stored, so a game-list client created after this manager is
    // still found.
    return sources.gameList ? sources.gameList() : GameListMgr::getInstance();
}

namespace {

// What a fetch needs to identify the player and reach the server. It shares ownership of the
// game-list client, which therefore lives until the exchange is over.
struct Requester {
    int32_t casinoId;
    std::string nickname;
    std::shared_ptr<GameListMgr> list;
};

// Throws when the user, the nickname or the client is missing. Both fetches call it inside their
// try block, so each of these ends as a log entry and a false result, with the data still marked
// as not loaded.
Requester requester(const std::shared_ptr<const User>& user, std::shared_ptr<GameListMgr> list) {
    if (!user) throw std::runtime_error("No user is logged in");
    std::optional<std::string> nickname = user->getNickName();
    if (!nickname) throw std::runtime_error("The user has no nickname");
    if (!list) throw std::runtime_error("No game list manager");
    return Requester{user->getCasinoId(), std::move(*nickname), std::move(list)};
}

// A game has separate ids for real and play money, and the lists are filed by these ids, so the
// two modes do not mix.
int32_t sideGameId(const GameType& type, bool realMoney) {
    return realMoney ? type.getRealMoneyGameTypeId() : type.getPlayMoneyGameTypeId();
}

// The hyphen keeps pairs apart that would otherwise run together: type 1 with 12 hands is "1-12"
// and type 11 with 2 hands is "11-2".
std::string sideGameStakesKey(int32_t gameTypeId, int32_t numberOfHands) {
    return std::to_string(gameTypeId) + "-" + std::to_string(numberOfHands);
}

}  // namespace

bool GameStakesMgr::populateSideGameStakesFromGameList() {
    std::lock_guard fetch(fetchLock);
    // Tested after taking the lock, so a caller that waited for another's fetch sees the flag that
    // fetch set and does not ask the server again.
    if (sideGameStakesLoaded.load()) return false;
    try {
        // Read once, so that the ids of one request belong to the same mode.
        const bool realMoney = Casino::isRealMoney();
        // Backgammon's play-money id is requested in both modes.
        std::vector<int32_t> ids{GameType::BACKGAMMON.getPlayMoneyGameTypeId()};
        for (const GameType* type :
             {&GameType::BACKGAMMON, &GameType::BLACKJACK, &GameType::ROULETTE, &GameType::CARIBBEAN_STUD}) {
            // In play-money mode this id is already in the list and would be sent twice. The
            // request thus has five ids for real money and four for play money.
            if (!realMoney && type == &GameType::BACKGAMMON) continue;
            ids.push_back(sideGameId(*type, realMoney));
        }
        const Requester r = requester(loggedInUser(), gameList());
        std::optional<std::vector<GameStakesData>> levels =
            r.list->getCasinoGameStakes(r.casinoId, ids, r.nickname);
        // An empty answer does not count as loaded, so a later call asks again.
        if (!levels || levels->empty()) return false;
        {
            // Taken after the exchange, so readers are not held up by the server. The block ends
            // before the sort, which locks the same non-recursive mutex.
            std::lock_guard g(sideGameLock);
            for (const GameStakesData& level : *levels) {
                // Creates the list on first use; levels already there, for example from
                // setSideGameStakes, are kept and added to.
                SideGameStakes& list =
                    sideGameStakes[sideGameStakesKey(level.gameTypeId, level.numberOfHands)];
                // Skips a level whose game type, hands and amounts are already listed. Amounts are
                // compared by value, and a level lacking one matches nothing.
                const bool known = std::any_of(list.begin(), list.end(),
                                               [&](const GameStakesData& d) { return d.equals(level); });
                if (!known) list.push_back(level);
            }
        }
        sortSideGameStakes();
        // Set after the sort, so whoever sees the flag raised finds the fetched lists in order. A
        // reader that does not check the flag can meet them unsorted.
        sideGameStakesLoaded.store(true);
        return true;
    } catch (const std::exception& e) {
        // The flag is still false here, so the next call repeats the fetch.
        LogMgr::writeToLog("Unable to load the side game stakes", e);
        return false;
    }
}

bool GameStakesMgr::populateSideGameNumberOfHandsFromGameList() {
    // The same lock as for the stakes, so the two kinds of fetch also wait for each other, but
    // each has its own loaded flag.
    std::lock_guard fetch(fetchLock);
    if (sideGameNumberOfHandsLoaded.load()) return false;
    try {
        const bool realMoney = Casino::isRealMoney();
        std::vector<int32_t> ids;
        for (const GameType* type :
             {&GameType::JOKER_POKER, &GameType::JACKS_OR_BETTER, &GameType::DEUCES_WILD}) {
            ids.push_back(sideGameId(*type, realMoney));
        }
        // Called before anything is stored, so a missing user or client leaves the earlier numbers
        // of hands untouched.
        const Requester r = requester(loggedInUser(), gameList());
        std::optional<std::map<int32_t, std::vector<int32_t>>> hands =
            r.list->getCasinoNumberOfHands(r.casinoId, ids, r.nickname);
        if (!hands) return false;
        // A game listed without any number of hands has nothing to offer.
        std::erase_if(*hands, [](const auto& entry) { return entry.second.empty(); });
        // Tested after the empty lists are removed: an answer made up of those alone counts as
        // nothing and leaves the flag down.
        if (hands->empty()) return false;
        // Replaces the whole list of a game, unlike the stakes fetch, which merges. The setter
        // takes the side-game lock itself, so it must not be held here.
        for (auto& [id, list] : *hands) setSideGameNumberOfHands(id, std::move(list));
        sortSideGameNumberOfHands();
        // Raised last, when the lists are stored and sorted.
        sideGameNumberOfHandsLoaded.store(true);
        return true;
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to load the side game number of hands", e);
        return false;
    }
}

std::optional<GameStakesMgr::SideGameStakes> GameStakesMgr::getSideGameStakes(int32_t gameTypeId,
                                                                              int32_t numberOfHands) const {
    std::lock_guard g(sideGameLock);
    auto it = sideGameStakes.find(sideGameStakesKey(gameTypeId, numberOfHands));
    if (it == sideGameStakes.end()) return std::nullopt;
    // The copy is made before the lock is released, so the caller's list is unaffected by later
    // changes. None means nothing was filed for the pair, which differs from a filed but empty
    // list.
    return it->second;
}

std::optional<GameStakesMgr::NumbersOfHands> GameStakesMgr::getSideGameNumberOfHands(
    int32_t gameTypeId) const {
    std::lock_guard g(sideGameLock);
    // Keyed by the game type alone, without the hands suffix of the stakes map.
    auto it = sideGameNumberOfHands.find(std::to_string(gameTypeId));
    if (it == sideGameNumberOfHands.end()) return std::nullopt;
    return it->second;
}

void GameStakesMgr::setSideGameStakes(int32_t gameTypeId, int32_t numberOfHands, SideGameStakes list) {
    std::lock_guard g(sideGameLock);
    // Replaces any list under the key as given: it is not sorted or checked for repeats, and the
    // loaded flag does not change. Call sortSideGameStakes afterwards if the order matters.
    sideGameStakes.insert_or_assign(sideGameStakesKey(gameTypeId, numberOfHands), std::move(list));
}

void GameStakesMgr::setSideGameNumberOfHands(int32_t gameTypeId, NumbersOfHands list) {
    std::lock_guard g(sideGameLock);
    // Also replaces without sorting, which is why the fetch sorts once after storing its lists.
    sideGameNumberOfHands.insert_or_assign(std::to_string(gameTypeId), std::move(list));
}

void GameStakesMgr::sortSideGameStakes() {
    std::lock_guard g(sideGameLock);
    // Sorts all the lists, including those stored through the setter. Fetched levels in one list
    // share game type and hands, so there the min bet decides, then the max bet; stable sorting
    // keeps ties in order of arrival.
    for (auto& [key, list] : sideGameStakes) {
        std::stable_sort(list.begin(), list.end(),
                         [](const GameStakesData& a, const GameStakesData& b) { return a.compareTo(b) < 0; });
    }
}

void GameStakesMgr::sortSideGameNumberOfHands() {
    std::lock_guard g(sideGameLock);
    // Ascending, and over the lists of all games, so numbers given as 10, 1, 5 are read back as 1,
    // 5, 10.
    for (auto& [key, list] : sideGameNumberOfHands) std::stable_sort(list.begin(), list.end());
}

}  // namespace gaming::client
