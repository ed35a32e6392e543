/*
 * Translates between the roulette movie's text commands and the server's messages. Movie text is
 * split by splitAction, and a requestSpin is checked by parseSpin before it becomes a SPIN
 * request. In the other direction, updateGameAttributesFromServerMsg stores a message's arguments
 * in the shared data object, and processGameSuccess queues texts built from that object. The
 * arguments must therefore be stored before the texts are built, or the movie is told of the
 * previous spin.
 */
#include "gaming/client/game/casino/RouletteFlashPanel.h"

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/casino/CasinoGameTexts.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using T = CasinoGameTexts;

// This table decides which codes parseSpin lets through. A new kind of bet has to be added here
// and to the count below, or spins that use it are refused.
constexpr C BET_TYPES[] = {
    C::ROULETTE_BET_STRAIGHTUP, C::ROULETTE_BET_SPLIT,   C::ROULETTE_BET_STREET,   C::ROULETTE_BET_CORNER,
    C::ROULETTE_BET_BOXOFSIX,   C::ROULETTE_BET_FIRST4,  C::ROULETTE_BET_FIRST5,   C::ROULETTE_BET_RED,
    C::ROULETTE_BET_BLACK,      C::ROULETTE_BET_ODD,     C::ROULETTE_BET_EVEN,     C::ROULETTE_BET_LOW18,
    C::ROULETTE_BET_HIGH18,     C::ROULETTE_BET_FIRST12, C::ROULETTE_BET_SECOND12, C::ROULETTE_BET_THIRD12,
    C::ROULETTE_BET_COL1,       C::ROULETTE_BET_COL2,    C::ROULETTE_BET_COL3,
};
static_assert(std::size(BET_TYPES) == 19);

// The bets of one list for the movie: commas inside a bet become "#", bets are joined by "|". A
// bet that holds a "|" or "#" of its own would add a bet: it is refused and left empty.
std::string betList(const std::vector<std::string>& bets) {
    std::vector<std::string> out;
    // The check runs on the server's text before commas are replaced, because the replacement
    // itself puts "#" into the bet. Bets "1,2" and "3" come out as "1#2|3". A refused bet still
    // adds its empty entry, so the bets after it keep their positions.
    for (const auto& bet : bets)
        out.push_back(StringUtils::replaceEach(
            MovieField::field(bet, "", MovieField::Place::LIST, MovieTexts::CASINO_FIELDS.separators), ',',
            '#'));
    return T::join(out, "|");
}

}  // namespace

RouletteFlashPanel::RouletteFlashPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casino, FlashWindow* window,
                                       int64_t instanceId, int32_t serverId, const GameType* gameType,
                                       int windowMode, int layoutMode)
    : CasinoRecordPanel(hub, std::move(casino), window, instanceId, serverId, gameType,
                        GameNames::forGame("Roulette", MOVIE_FILE), windowMode, layoutMode) {}

bool RouletteFlashPanel::isRouletteBetType(ArgumentCodeEnum code) {
    for (C type : BET_TYPES)
        if (type == code) return true;
    return false;
}

FlashData RouletteFlashPanel::splitAction(const std::string& text) {
    FlashData data;
    const std::vector<std::string> words = StringUtils::splitAll(text, ' ');
    if (words.size() > 0) data.setTarget(words[0]);
    if (words.size() > 1) data.setType(words[1]);
    if (words.size() > 2) data.setTitle(words[2]);
    if (words.size() > 3) {
        // The title's own place, past the first two words and their blanks.
        const size_t titleAt = words[0].size() + 1 + words[1].size() + 1;
        const size_t paramAt = titleAt + words[2].size() + 1;
        // substr throws when the start lies beyond the end, hence the test; a start exactly at the
        // end gives an empty parameter.
        data.setParam(paramAt <= text.size() ? text.substr(paramAt) : std::string());
    }
    return data;
}

std::optional<RouletteFlashPanel::Spin> RouletteFlashPanel::parseSpin(
    const std::optional<std::string>& param) {
    // A missing or blank parameter is not an error: it yields a spin with a zero total and no
    // bets. Only nullopt means that the spin is refused.
    Spin spin{CurrencyUtils::ZERO, {}};
    if (!param) return spin;
    std::vector<std::string> words;
    // Empty words are dropped, so doubled or trailing blanks do not count as bets that are too
    // short.
    for (auto& w : StringUtils::splitAll(*param, ' '))
        if (!w.empty()) words.push_back(std::move(w));
    if (words.empty()) return spin;
    const auto total = movieAmount(words[0]);
    if (!total) return std::nullopt;
    spin.total = *total;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        const std::vector<std::string> parts = StringUtils::splitAll(word, ',');
        if (parts.size() < 2) return std::nullopt;
        const auto amount = movieAmount(parts[0]);
        const auto type = findValue<ArgumentCodeEnum>(parts[1]);
        // Only the table's own kinds of bet go to the server.
        if (!amount || !type || !isRouletteBetType(*type)) return std::nullopt;
        RouletteBet bet{*amount, *type, std::nullopt};
        // Selections are everything after the second comma, including further commas. For
        // "1.00,T,4,5" the offset is 4+1+1+1 = 7 and the selections are "4,5". More than two parts
        // means that a second comma exists, so the offset cannot pass the end of the word.
        if (parts.size() > 2) bet.selections = word.substr(parts[0].size() + 1 + parts[1].size() + 1);
        spin.bets.push_back(std::move(bet));
    }
    return spin;
}

// ---------------------------------------------------------------------------------------------
// Server arguments

void RouletteFlashPanel::updateGameAttributesFromServerMsg(const Message& message) {
    // Bets are appended one argument at a time, so both lists are emptied first; otherwise bets of
    // earlier spins would pile up. The other fields are simply overwritten, and keep their old
    // value when the message does not carry them.
    data.clearWinningBets();
    data.clearLosingBets();
    readArguments(message, [this](const Argument& a, N name) {
        // Table limits are tried first, and an argument taken as a limit never reaches the switch.
        if (readTableLimit(data, a)) return;
        switch (name) {
            case N::ACTIONS:
                data.setPlayerActions(a.getValue1());
                break;
            case N::SPIN_RESULT:
                data.setSpinResult(a.getValue1());
                break;
            case N::ROULETTE_WINNING_BET_TYPES:
                data.setWinningBetTypes(a.getValue1());
                break;
            case N::WINNING_BET:
                // An argument without a value adds no bet, whereas the single-valued cases store
                // the missing value and so clear the field.
                if (a.getValue1()) data.addWinningBet(*a.getValue1());
                break;
            case N::LOSING_BET:
                if (a.getValue1()) data.addLosingBet(*a.getValue1());
                break;
            case N::HISTORY:
                data.setSpinHistory(a.getValue1());
                break;
            default:
                break;
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Texts

std::optional<std::string> RouletteFlashPanel::spinResultText(std::string_view command) const {
    // The movie gets these fields by position: result, winnings, winning bets, losing bets,
    // winning bet types. Keep the order for both command names that use this method.
    if (!data.getPlayerWinnings()) return std::nullopt;
    return MovieText(MovieTexts::CASINO_FIELDS, command)
        .value(data.getSpinResult())
        .own(data.getPlayerWinnings()->toString())
        .own(betList(data.getWinningBets()))
        .own(betList(data.getLosingBets()))
        .value(data.getWinningBetTypes())
        .str();
}

// ---------------------------------------------------------------------------------------------
// Answers

void RouletteFlashPanel::processGameSuccess(const Message& message) {
    const auto function = message.getFunctionName();
    if (function == F::JOIN_GAME) {
        refreshUserDetails();
        queueTableConstraints(data);
        queueBalance();
        queueState();
    } else if (function == F::SPIN) {
        // The spin's result is queued ahead of the balance, the game id and the state, so the
        // movie receives the outcome before the figures that follow from it.
        if (auto text = spinResultText()) queue(*text);
        queueBalance();
        queueGameId();
        queueState();
    } else if (function == F::DEPOSIT) {
        refreshUserDetails();
        queueBalance();
    } else if (function == F::UPDATE_PLAYER) {
        refreshUserDetails();
        queueTableConstraints(data);
        queueBalance();
        // The earlier spin is replayed only if the table stands at a completed spin; the state is
        // queued in either case.
        if (data.getCurrentStateCode() == C::SPIN_COMPLETED) {
            // The last spin goes to the movie under the command name prevSpinResult, with the
            // same fields: only the name changes, never a server value that spells it.
            if (auto text = spinResultText("prevSpinResult")) queue(*text);
            queue(MovieText(MovieTexts::CASINO_FIELDS, "spinHistory")
                      .value(data.getSpinHistory(), "null", MovieField::Place::REST));
            queueGameId();
        }
        queueState();
    }
}

// ---------------------------------------------------------------------------------------------
// Movie actions

bool RouletteFlashPanel::processGameAction(const std::string& title,
                                           const std::optional<std::string>& param) {
    const ActionTitle is{title};
    if (is("requestDeposit")) {
        sendBuyInOrDeposit(param);
    } else if (is("requestSpin")) {
        const auto spin = parseSpin(param);
        if (!spin) {
            LogMgr::writeToLog("Roulette spin refused: " + param.value_or(""));
            // A refused spin still counts as handled, so the title is not passed on to the shared
            // actions.
            return true;
        }
        // The request holds the total first and then one ROULETTE_BET argument for each bet, in
        // the movie's order. Amounts are written from the parsed decimals, not copied from the
        // movie's text.
        std::vector<Argument> arguments{dataArgument(N::BET_AMOUNT, spin->total.toString())};
        for (const RouletteBet& bet : spin->bets) {
            Argument a(N::ROULETTE_BET);
            a.setCode1(bet.betType);
            a.setValue1(bet.betAmount.toString());
            // The second code and value are filled in only for a bet with selections; a bet such
            // as "1.00,T" carries just its type and amount.
            if (bet.selections) {
                a.setCode2(C::DATA);
                a.setValue2(*bet.selections);
            }
            arguments.push_back(std::move(a));
        }
        sendRequest(F::SPIN, std::move(arguments));
    } else {
        return processSharedAction(title);
    }
    return true;
}

}  // namespace gaming::client
