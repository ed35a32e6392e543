/*
 * Runs a blackjack table's panel between the game server and the movie. Server statuses go through
 * the round, which gives back the texts to queue and tells whether the user's details need a
 * refresh; refusals turn into boxes and error texts. Movie texts are either settings, answered
 * from the strategy store, or game actions, whose parameters are read into amounts and sent as
 * requests. The round also keeps the bet of a deal, from which double down and half-bet insurance
 * are worked out later, and that bet is read and written here under recordLock.
 */
#include "gaming/client/game/blackjack/BlackjackFlashPanel.h"

#include <iostream>

#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashWindow.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameMessageUtils.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/blackjack/BlackjackRequests.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using R = BlackjackRequests;
using Text = std::optional<std::string>;

std::string codeText(std::optional<C> c) {
    return c ? std::string(getValue(*c)) : std::string();
}

std::string functionText(const Message& m) {
    const auto f = m.getFunctionName();
    return f ? std::string(getValue(*f)) : std::string();
}

// Splits a movie parameter at its commas. A piece without a value stays in the list as an empty
// optional, so later fields keep their positions; no parameter at all gives an empty list, which
// callers catch by checking the size.
std::vector<Text> fields(const Text& param) {
    std::vector<Text> out;
    if (!param) return out;
    for (const auto& piece : StringUtils::splitViews(*param, ","))
        out.push_back(piece ? Text(std::string(*piece)) : Text());
    return out;
}

}  // namespace

BlackjackFlashPanel::BlackjackFlashPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casino,
                                         std::shared_ptr<BlackjackPlayerStore> store, FlashWindow* window,
                                         int64_t instanceID, int32_t serverID, const GameType* gameType,
                                         int windowMode, int layoutMode)
    : CasinoFlashPanel(hub, std::move(casino), window, instanceID, serverID, gameType,
                       GameNames::forGame("Blackjack", MOVIE_FILE), windowMode, layoutMode),
      store(std::move(store)) {
    record.setGameType(gameType);
    round.setName(getName());
}

// Real money and play money blackjack have separate type ids, and both belong to this panel's
// group.
bool BlackjackFlashPanel::isGroupMember(int32_t typeId) const {
    return typeId == GameType::BLACKJACK.getRealMoneyGameTypeId() ||
           typeId == GameType::BLACKJACK.getPlayMoneyGameTypeId();
}

std::optional<std::string> BlackjackFlashPanel::getInitialBet() const {
    std::lock_guard<std::recursive_mutex> g(recordLock);
    return round.getInitialBet();
}

std::optional<ArgumentCodeEnum> BlackjackFlashPanel::getRoundStateCode() const {
    std::lock_guard<std::recursive_mutex> g(recordLock);
    return round.getCurrentStateCode();
}

// An empty stored table counts as none, so that callers using value_or fall back to the default
// instead of sending an empty text.
Text BlackjackFlashPanel::storedStrategy() const {
    Text stored = store ? store->loadStrategy() : std::nullopt;
    if (stored && stored->empty()) return std::nullopt;
    return stored;
}

// ---------------------------------------------------------------------------------------------
// Server messages

void BlackjackFlashPanel::updateGameAttributesFromServerMsg(const Message& m) {
    // A message without a function gives an empty list, so the record stays as it was. Only the
    // arguments present are written; fields the message doesn't name keep their earlier values.
    for (const Argument& a : m.getFunction() ? m.getFunction()->getArgument() : std::vector<Argument>{}) {
        // An argument without a name is read as RESULT, which has no case here and so falls
        // through to the default and is ignored.
        switch (a.getName().value_or(N::RESULT)) {
            case N::REAL_MONEY:
                record.setRealMoney(a.getCode1() == C::TRUE);
                break;
            case N::CURRENT_STATE:
                record.setCurrentStateCode(a.getCode1());
                break;
            case N::GAME_ID:
                record.setGameId(a.getValue1());
                break;
            case N::PLAYER_BALANCE:
                record.setPlayerBalance(serverAmount(a));
                // The balance is kept twice: as an amount in the record, and here as the very text
                // the server sent.
                balanceAsSent = a.getValue1();
                break;
            case N::NET_WINNINGS:
                record.setPlayerWinnings(serverAmount(a));
                break;
            case N::ACTIONS:
                // The actions stand in the argument's second value, unlike the other texts read
                // here, which come from the first.
                record.setPlayerActions(a.getValue2());
                break;
            case N::GAME_PAYTABLE:
                record.setGamePaytable(a.getValue1());
                break;
            case N::MINBET:
                record.setMinBet(serverAmount(a));
                break;
            case N::MAXBET:
                record.setMaxBet(serverAmount(a));
                break;
            case N::MIN_CHIP_VALUE:
                record.setMinChipValue(serverAmount(a));
                break;
            default:
                break;
        }
    }
}

void BlackjackFlashPanel::processSuccessResponseFromServer(const std::shared_ptr<Message>& message) {
    // Before the movie runs the shared panel starts it; afterwards the round decides what the
    // player has bought into.
    if (!initDone()) return CasinoFlashPanel::processSuccessResponseFromServer(message);
    processGameSuccess(*message);
}

void BlackjackFlashPanel::processGameSuccess(const Message& message) {
    // The exchange clears the flag as it reads it, so just one status after startAfterMovieLoaded
    // is applied as the initial one.
    const bool initial = firstStatusPending.exchange(false);
    const BlackjackRound::Outcome out = round.applyStatus(message, initial);
    alreadyBoughtIn = round.isAlreadyBoughtIn();
    if (out.refreshUser) refreshUserDetails();
    for (const auto& command : out.commands) queue(command);
}

// Takes only notifications whose result is something other than SUCCESS; a result without a code
// counts as a failure too. False tells the caller that the message was not dealt with here.
bool BlackjackFlashPanel::processOtherServerMessage(const std::shared_ptr<Message>& message) {
    if (message->getType() != MessageTypeEnum::NOTIFY) return false;
    const Argument* result = getArgument(*message, N::RESULT);
    if (!result || result->getCode1() == C::SUCCESS) return false;
    processGameResponse(*message);
    return true;
}

void BlackjackFlashPanel::processFailureResponseFromServer(const Message& message) {
    processGameResponse(message);
}

// Sorts a refusal by message type, then by whether it has a reason, then by function. The order
// matters: each branch returns, so the funds check at the end is reached only by functions without
// a branch of their own, such as a deal or a double down. Other reasons for those functions bring
// up no box and no text.
void BlackjackFlashPanel::processGameResponse(const Message& m) {
    const Argument* reasonArg = getArgument(m, N::REASON);
    const std::optional<C> reason = reasonArg ? reasonArg->getCode1() : std::nullopt;
    const Argument* result = getArgument(m, N::RESULT);
    const std::string function = functionText(m);
    const auto f = m.getFunctionName();
    if (m.getType() == MessageTypeEnum::NOTIFY) {
        showBox(LanguageMgr::text("00313"));
        // The code comes from the reason argument if there is one, even when that argument has no
        // code; otherwise from the result, and with neither the text is empty.
        queue(BlackjackRound::getGameErrorMsg(function, codeText(reasonArg ? reason
                                                                 : result  ? result->getCode1()
                                                                           : std::nullopt)));
        return;
    }
    // With no reason to sort by, the player gets the general box and the movie gets the result's
    // code. The joining indication is cleared because the refused request may have been a join.
    if (!reasonArg) {
        showBox(LanguageMgr::text("00313"));
        queue(
            BlackjackRound::getGameErrorMsg(function, codeText(result ? result->getCode1() : std::nullopt)));
        getCasino().clearJoining();
        return;
    }
    if (f == F::JOIN_GAME) {
        // The server already has the player at this table, so this is no error for the player: the
        // panel asks for the game's state and carries on from there.
        if (reason == C::ALREADY_WATCHING || reason == C::ALREADY_PLAYING) {
            parent->sendUpdatePlayer(getId(), getServerId(), true, round.getCurrentStateCode());
            return;
        }
        // These reasons close the panel, while any other leaves it open. The box and the end of
        // the joining indication follow in both cases.
        if (reason == C::SHUTDOWN || reason == C::GAME_NOT_EXIST || reason == C::INCORRECT_PASSWORD ||
            reason == C::PASSWORD_INCORRECT || reason == C::GAME_TYPE_RESTRICTION)
            getCasino().disposePanel(self());
        showBox(GameMessageUtils::formatJoinGameResponse(reason));
        queue(BlackjackRound::getGameErrorMsg(function));
        getCasino().clearJoining();
        return;
    }
    if (f == F::UPDATE_PLAYER) {
        // The server doesn't know this client at the table, so the panel joins with neither buy-in
        // nor password. If the game itself is gone, the panel closes without a box.
        if (reason == C::CLIENT_NOT_JOINED) {
            joinGame(std::nullopt, std::nullopt);
        } else if (reason == C::SHUTDOWN || reason == C::GAME_NOT_EXIST) {
            getCasino().disposePanel(self());
            getCasino().clearJoining();
        }
        return;
    }
    // Reached by a refused rebuy. A first buy-in travels with the join request, so its refusal is
    // handled in the join branch above.
    if (f == F::DEPOSIT) {
        showBox(GameMessageUtils::formatDepositResponse(reason));
        queue(BlackjackRound::getGameErrorMsg(function, codeText(reason)));
        return;
    }
    if (reason == C::INSUFFICIENT_FUNDS) {
        showBox(LanguageMgr::text("00312"));
        queue(BlackjackRound::getGameErrorMsg(function, codeText(reason)));
        // The player chooses again among the actions still offered.
        if (auto actions = round.getCurrentPlayerActionsMsg()) queue(*actions);
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up

void BlackjackFlashPanel::queueFirstTexts() {
    CasinoFlashPanel::queueFirstTexts();
    // The movie gets two tables: the built-in one as its default, then the one to play by, which
    // is the player's stored table if there is one.
    queue("game state setDefault " + DEFAULT_AUTOPLAY_STRATEGY());
    queue("game state loadStrategy " + storedStrategy().value_or(DEFAULT_AUTOPLAY_STRATEGY()));
    if (LogMgr::getShowMessages()) {
        FlashWindow* w = getWindow();
        LogMgr::writeToLog("Blackjack table " + std::to_string(getId()) + " opened in window " +
                           (w ? w->getWindowName() : std::string("none")));
    }
}

void BlackjackFlashPanel::startAfterMovieLoaded(const std::shared_ptr<Message>& first) {
    // Set before the base call, so that a status handled during that call already counts as the
    // initial one.
    firstStatusPending = true;
    CasinoFlashPanel::startAfterMovieLoaded(first);
}

// ---------------------------------------------------------------------------------------------
// Movie texts

bool BlackjackFlashPanel::processOtherMovieText(const std::string& text) {
    // Commands are matched on a lower-case copy, but the parameter is decoded from the original
    // text, so stored options and strategies keep their case.
    const std::string low = StringUtils::toLower(text);
    const Text param = decodeMessage(text).getParam();
    if (low.starts_with("system state loadautoplayoptions")) {
        const Text options = store ? store->loadOptions() : std::nullopt;
        // Without stored options the command goes out bare, with no trailing space.
        queue(std::string("game state loadAutoPlayOptions") + (options ? " " + *options : std::string()));
    } else if (low.starts_with("system state saveautoplayoptions")) {
        if (param && store) store->saveOptions(*param);
        // The run starts even if there was nothing to save or no store to save it in.
        autoPlayStart();
    } else if (low.starts_with("system state stopautoplay")) {
        autoPlayStop();
    } else if (low.starts_with("system state loadstrategy")) {
        queue("game state loadStrategy " + storedStrategy().value_or(DEFAULT_AUTOPLAY_STRATEGY()));
    } else if (low.starts_with("system state setdefault")) {
        // This only loads the built-in table into the movie. The stored table stays until a
        // savestrategy command replaces it.
        queue("game state loadStrategy " + DEFAULT_AUTOPLAY_STRATEGY());
    } else if (low.starts_with("system state savestrategy")) {
        if (param && store) store->saveStrategy(*param);
    } else if (low.starts_with("system state attention")) {
        // The table asks for no attention of its own: the extension bar shows it already.
    } else {
        return false;
    }
    return true;
}

// Turns a movie action into a request. Input that can't be read sends nothing but still returns
// true, since the action was recognised; titles not listed here go to the shared actions.
bool BlackjackFlashPanel::processGameAction(const std::string& title,
                                            const std::optional<std::string>& param) {
    const ActionTitle is{title};
    if (is("requestDeposit")) {
        const auto amount = movieAmount(param);
        if (!amount) return true;
        // The same deposit button serves both cases: a player already bought in adds funds, anyone
        // else joins with the amount as buy-in.
        if (isAlreadyBoughtIn())
            rebuy(amount);
        else
            joinGame(amount, std::nullopt);
    } else if (is("requestWithdraw")) {
        if (const auto amount = movieAmount(param)) withdraw(amount);
    } else if (is("requestDeal")) {
        const auto values = fields(param);
        // A deal needs three fields: bet, jackpot and bonus. "10,true,5" deals a bet of 10 with
        // the jackpot on and a bonus of 5. An unreadable bet stops the deal, but an unreadable
        // bonus is just passed on as absent.
        if (values.size() < 3) return true;
        const auto bet = movieAmount(values[0]);
        if (!bet) return true;
        {
            std::lock_guard<std::recursive_mutex> g(recordLock);
            // Stored as the movie's own text and before the request goes out, so it is in place
            // when a double down or insurance asks for it.
            round.setInitialBet(values[0]);
        }
        deal(bet, StringUtils::isTrue(values[1]), movieAmount(values[2]));
    } else if (is("requestStand")) {
        sendRequest(F::STAND);
    } else if (is("requestHit")) {
        sendRequest(F::HIT);
    } else if (is("requestSplit")) {
        sendRequest(F::SPLIT);
    } else if (is("requestDoubleDown")) {
        // The movie sends no amount for this; the stake is the initial bet, read back from the
        // round.
        doubleDown(movieAmount(getInitialBet()));
    } else if (is("requestSurrender")) {
        sendRequest(F::SURRENDER);
    } else if (is("requestInsurance")) {
        const auto values = fields(param);
        if (values.empty() || !values[0]) return true;
        // "-1" asks for insurance at half the initial bet, so a bet of 20 insures 10. If no
        // initial bet can be read, no request is sent.
        if (*values[0] == "-1") {
            // Half the bet, cut to cents.
            if (const auto bet = movieAmount(getInitialBet()))
                insure(true, CurrencyUtils::divide(*bet, CurrencyUtils::create(2)));
            return true;
        }
        const auto amount = movieAmount(values[0]);
        if (!amount) return true;
        // A positive amount takes the insurance. Zero declines it, and so does any negative amount
        // other than the exact text "-1", which was handled above.
        if (amount->signum() > 0)
            insure(true, amount);
        else
            insure(false, std::nullopt);
    } else {
        // Its help's address came with the first texts.
        return processSharedAction(title);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Requests

void BlackjackFlashPanel::joinGame(const std::optional<Decimal>& buyIn,
                                   const std::optional<std::string>& password) {
    sendRequest(F::JOIN_GAME, R::joinGame(buyIn, password));
}

void BlackjackFlashPanel::rebuy(const std::optional<Decimal>& amount) {
    sendRequest(F::DEPOSIT, R::amount(amount));
}

void BlackjackFlashPanel::withdraw(const std::optional<Decimal>& amount) {
    sendRequest(F::WITHDRAW_FUNDS, R::amount(amount));
}

void BlackjackFlashPanel::deal(const std::optional<Decimal>& bet, bool jackpot,
                               const std::optional<Decimal>& bonus) {
    // The store is read only when this deal has to carry the table. Later deals of the run, and
    // deals outside autoplay, pass no table and nextDeal gives none back.
    const bool tableDue = autoPlay.isAutoPlay() && !autoPlay.isStrategySent();
    const auto marks = autoPlay.nextDeal(tableDue ? storedStrategy() : std::nullopt);
    sendRequest(F::DEAL, R::deal(bet, jackpot, bonus, marks.autoPlay, marks.strategy));
}

void BlackjackFlashPanel::doubleDown(const std::optional<Decimal>& bet) {
    sendRequest(F::DOUBLE_DOWN, R::doubleDown(bet));
}

void BlackjackFlashPanel::insure(bool take, const std::optional<Decimal>& amount) {
    {
        std::lock_guard<std::recursive_mutex> g(recordLock);
        // The round notes the insurance before the request is sent: the scaled amount when taken,
        // or an empty text when declined, which still counts as a value that has been set.
        round.setInsurance(take && amount ? Text(CurrencyUtils::scale(*amount).toString())
                                          : Text(std::string()));
    }
    sendRequest(F::INSURANCE, R::insure(take, amount));
}

// ---------------------------------------------------------------------------------------------
// Events, the movie link, disposal

void BlackjackFlashPanel::handleEvent(const ClientEvent& event) {
    if (event.getClientEventType() == ClientEventType::ADJUST_VOLUME) {
        // Event data that isn't a string is ignored. Either way the event ends here and doesn't
        // reach the base class.
        if (auto* text = event.dataAs<std::string>()) adjustVolume(*text);
        return;
    }
    CasinoFlashPanel::handleEvent(event);
}

void BlackjackFlashPanel::onSocketBroken() {
    // Once the game has shut down, a lost connection is no news for this table, so no notice is
    // given.
    if (isGameShutdown()) return;
    const std::string text = StringUtils::replaceAll(
        LanguageMgr::text("00311"), std::string_view(LanguageConstants::PARAM_GAME_NAME),
        std::string_view(getName() + " (" + std::to_string(getId()) + ")"));
    // The notice needs a lobby window to show it; without one, only the log records that it
    // couldn't be shown.
    if (!parent->displayLobbyMessage(BOX_TITLE, text))
        LogMgr::writeToLog("Unable to find lobby window for notice");
}

void BlackjackFlashPanel::dispose() {
    // Read before the base class disposes the panel, so the log line depends on the state the
    // panel had when disposal began.
    const bool counted = isGameCountSet();
    CasinoFlashPanel::dispose();
    if (counted) LogMgr::writeToLog("Blackjack table " + std::to_string(getId()) + " disposed");
}

}  // namespace gaming::client
