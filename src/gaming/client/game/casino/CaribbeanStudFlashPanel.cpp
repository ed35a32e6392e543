/*
 * Keeps a Caribbean stud table's record in step with the server and turns it into the texts the
 * table's movie reads. The base panel passes each server message through the argument reader here
 * first, so the record already holds the new values when a success answer is handled and its texts
 * are queued. Those texts are built from the record rather than from the message, which lets a
 * player update redraw a hand from the same methods that show a fresh one. Movie actions go the
 * other way, as requests for a deal, a bet or a fold.
 */
#include "gaming/client/game/casino/CaribbeanStudFlashPanel.h"

#include "gaming/client/game/casino/CasinoGameTexts.h"
#include "gaming/client/game/casino/RouletteFlashPanel.h"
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

// A missing amount is written as the word "null" rather than left out, so the fields after it keep
// their positions in the text.
std::string amountField(const std::optional<Decimal>& amount) {
    return amount ? amount->toString() : std::string("null");
}

// Cards as the movie reads them, from a server value whose "|" or "#" would add a card or a list:
// such a value is refused (null in the text).
std::optional<std::string> movieCards(const std::optional<std::string>& value) {
    return T::cards(MovieField::fit(value, MovieField::Place::LIST, MovieTexts::CASINO_FIELDS.separators));
}

}  // namespace

// The names the base class uses for its tasks and error lines are built from "CaribbeanStud", and
// the movie comes from MOVIE_FILE.
CaribbeanStudFlashPanel::CaribbeanStudFlashPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casino,
                                                 FlashWindow* window, int64_t instanceId, int32_t serverId,
                                                 const GameType* gameType, int windowMode, int layoutMode)
    : CasinoRecordPanel(hub, std::move(casino), window, instanceId, serverId, gameType,
                        GameNames::forGame("CaribbeanStud", MOVIE_FILE), windowMode, layoutMode) {}

// Action texts are cut by the roulette panel's splitter, so a change to that splitter also changes
// how this table reads its movie.
FlashData CaribbeanStudFlashPanel::decodeAction(const std::string& text) const {
    return RouletteFlashPanel::splitAction(text);
}

// An absent source and a source without a comma both give BAD_DESCRIPTION: "x" has one field and
// stops here, while "x,y" has two and goes on to describeResult.
std::string CaribbeanStudFlashPanel::handDescription(const std::optional<std::string>& source) {
    if (!source || StringUtils::splitAll(*source, ',').size() < 2) return BAD_DESCRIPTION;
    // A result the client does not know is described as a bad one rather than left out.
    return T::describeResult(*source).value_or(BAD_DESCRIPTION);
}

// ---------------------------------------------------------------------------------------------
// Server arguments

void CaribbeanStudFlashPanel::updateGameAttributesFromServerMsg(const Message& message) {
    // The flag covers one message at a time. It is cleared before the arguments are read, and is
    // true afterwards only if this message has a jackpot bet argument with the code TRUE.
    data.setPlacedJackpotBet(false);
    readArguments(message, [this](const Argument& a, N name) {
        // Table limits are taken here, and readArguments has already kept back the arguments
        // common to all casino games, so the switch sees only what is left.
        if (readTableLimit(data, a)) return;
        switch (name) {
            case N::JACKPOT_WINNINGS:
                data.setJackpotWinnings(serverAmount(a));
                break;
            case N::JACKPOT_BALANCE:
                data.setJackpotBalance(serverAmount(a));
                break;
            case N::ANTE_AMOUNT:
                data.setAnteAmount(serverAmount(a));
                break;
            case N::BET_AMOUNT:
                data.setBetAmount(serverAmount(a));
                break;
            case N::ACTIONS:
                data.setPlayerActions(a.getValue1());
                break;
            case N::GAME_PAYTABLE:
                data.setGamePaytable(a.getValue1());
                break;
            case N::JACKPOT_PAYTABLE:
                data.setJackpotPaytable(a.getValue1());
                break;
            case N::JACKPOT_BET:
                data.setJackpotBet(serverAmount(a));
                // One argument carries two facts: its value is the jackpot bet amount, and its
                // first code tells whether the player placed that bet.
                if (a.getCode1() == C::TRUE) data.setPlacedJackpotBet(true);
                break;
            case N::PLAYER:
                data.setPlayerHand(a.getValue1());
                data.setPlayerHandDescription(handDescription(a.getValue3()));
                break;
            case N::DEALER:
                // The dealer argument has two forms. Without a second code its value is the face
                // card alone; with the code CARDS it is the whole hand. Any other second code
                // leaves the dealer's fields as they were.
                if (!a.getCode2()) {
                    data.setDealerFaceCard(a.getValue1());
                } else if (a.getCode2() == C::CARDS) {
                    const std::string cards = a.getValue1().value_or("");
                    data.setDealerHand(a.getValue1());
                    // The face card is the first of the hand: "a,b,c" stores "a", so texts that
                    // show one dealer card still work after the whole hand is known.
                    data.setDealerFaceCard(StringUtils::splitAll(cards, ',').front());
                    data.setDealerHandDescription(handDescription(a.getValue3()));
                    data.setDealerHandQualified(a.getCode4() == C::TRUE);
                }
                break;
            default:
                break;
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Texts

void CaribbeanStudFlashPanel::queuePaytables() {
    // Each paytable is its text's one argument, with its own rows and groups (and "%" signs).
    queue(MovieText(MovieTexts::CASINO_FIELDS, "gamePaytable")
              .value(data.getGamePaytable(), "null", MovieField::Place::REST));
    queue(MovieText(MovieTexts::CASINO_FIELDS, "jackpotPaytable")
              .value(data.getJackpotPaytable(), "null", MovieField::Place::REST));
}

// Used when a hand is rebuilt, to give the movie the ante and side bet that it did not see being
// placed.
void CaribbeanStudFlashPanel::queueAnteDetails() {
    queue(MovieText(MovieTexts::CASINO_FIELDS, "playerAnteDetails")
              .own(amountField(data.getAnteAmount()))
              .flag(data.isPlacedJackpotBet()));
}

void CaribbeanStudFlashPanel::queueDeal() {
    queue(MovieText(MovieTexts::CASINO_FIELDS, "deal")
              .value(movieCards(data.getPlayerHand()))
              .value(data.getPlayerHandDescription())
              .value(movieCards(data.getDealerFaceCard()))
              .own(amountField(data.getBetAmount())));
}

void CaribbeanStudFlashPanel::queueBet() {
    // Both amounts are dereferenced below, so a missing one ends the method and no text is queued.
    if (!data.getPlayerWinnings() || !data.getJackpotWinnings()) return;
    queue(MovieText(MovieTexts::CASINO_FIELDS, "bet")
              .value(movieCards(data.getDealerHand()))
              .value(data.getDealerHandDescription())
              .flag(data.isDealerHandQualified())
              .own(data.getPlayerWinnings()->toString())
              .own(data.getJackpotWinnings()->toString()));
}

void CaribbeanStudFlashPanel::queueFold() {
    if (!data.getJackpotWinnings()) return;
    queue(MovieText(MovieTexts::CASINO_FIELDS, "fold")
              .value(movieCards(data.getDealerHand()))
              .value(data.getDealerHandDescription())
              .flag(data.isDealerHandQualified())
              .own(data.getJackpotWinnings()->toString()));
}

// ---------------------------------------------------------------------------------------------
// Answers

bool CaribbeanStudFlashPanel::processOtherServerMessage(const std::shared_ptr<Message>& message) {
    // Returning false hands the message back to the base class, which logs it as unhandled.
    if (message->getType() != MessageTypeEnum::NOTIFY || message->getFunctionName() != F::JACKPOT_BALANCE)
        return false;
    // handleServerMessage already holds this lock when it calls here; the mutex is recursive, so
    // taking it again on the same thread does not block.
    std::lock_guard<std::recursive_mutex> g(recordLock);
    updateGameAttributesFromServerMsg(*message);
    // A jackpot balance before any is known has no form in the text.
    if (const auto& balance = data.getJackpotBalance())
        queue("game state currentJackpotBalance " + balance->toString());
    return true;
}

void CaribbeanStudFlashPanel::processGameSuccess(const Message& message) {
    const auto function = message.getFunctionName();
    if (function == F::JOIN_GAME) {
        refreshUserDetails();
        // The jackpot bet goes in as an extra limit. While it is unknown, queueTableConstraints
        // queues no constraints at all.
        queueTableConstraints(data, {data.getJackpotBet()});
        queuePaytables();
        queueBalance();
    } else if (function == F::DEAL) {
        queueDeal();
        queueBalance();
        queueGameId();
    } else if (function == F::BET) {
        queueBet();
        queueBalance();
    } else if (function == F::FOLD) {
        queueBalance();
        queueFold();
    } else if (function == F::DEPOSIT) {
        refreshUserDetails();
        queueBalance();
    } else if (function == F::UPDATE_PLAYER) {
        updatePlayer();
    }
    // The closing texts follow every success, including one whose function has no branch above.
    queueClosingTexts();
}

// Rebuilds the movie's table from the record, for a player who may be in the middle of a hand.
// Limits, paytables and balance go out in any state; the hand follows only if one has been dealt.
void CaribbeanStudFlashPanel::updatePlayer() {
    refreshUserDetails();
    queueTableConstraints(data, {data.getJackpotBet()});
    queuePaytables();
    queueBalance();
    const auto state = data.getCurrentStateCode();
    if (state != C::DEALT && state != C::PLAYER_BET && state != C::PLAYER_FOLDED) return;
    // The bet is worked out as twice the ante, so an ante of 5 gives a bet of 10. It must be set
    // before queueDeal, which writes the bet amount into its text.
    data.setBetAmount(
        CurrencyUtils::multiply(data.getAnteAmount(), std::optional<Decimal>(CurrencyUtils::create(2))));
    queueAnteDetails();
    queueDeal();
    // A hand that is already bet or folded also gets its outcome, after the deal text that shows
    // its cards.
    if (state == C::PLAYER_BET) queueBet();
    if (state == C::PLAYER_FOLDED) queueFold();
    queueGameId();
}

// ---------------------------------------------------------------------------------------------
// Movie actions

bool CaribbeanStudFlashPanel::processGameAction(const std::string& title,
                                                const std::optional<std::string>& param) {
    const ActionTitle is{title};
    if (is("requestDeposit")) {
        sendBuyInOrDeposit(param);
    } else if (is("requestDeal")) {
        if (!param) return true;
        // The parameter is the ante and the side bet choice: "5,true" asks for a deal with an ante
        // of 5 and the jackpot bet. A wrong number of fields or an unreadable ante sends nothing,
        // yet returns true, because the action itself is a known one.
        const std::vector<std::string> parts = StringUtils::splitAll(*param, ',');
        if (parts.size() != 2) return true;
        const auto ante = movieAmount(parts[0]);
        if (!ante) return true;
        std::vector<Argument> arguments{dataArgument(N::ANTE_AMOUNT, ante->toString())};
        // Any second field other than "true", in either case, deals without the jackpot argument.
        if (StringUtils::equalsIgnoreCase(std::string_view(parts[1]), "true")) {
            Argument jackpot(N::JACKPOT_BET);
            jackpot.setCode1(C::TRUE);
            arguments.push_back(std::move(jackpot));
        }
        sendRequest(F::DEAL, std::move(arguments));
    } else if (is("requestBet")) {
        sendRequest(F::BET);
    } else if (is("requestFold")) {
        sendRequest(F::FOLD);
    } else {
        return processSharedAction(title);
    }
    return true;
}

}  // namespace gaming::client
