/*
 * Stores what a successful server answer says about the table and turns it into the ordered texts
 * the movie plays. applyStatus drives it: it reads the arguments, updates the fields, then calls
 * the get...Msg methods in an order chosen by the answer's function. Those methods read the fields
 * as they stand at that moment, so storing has to come before building, and clearing a finished
 * round has to come after. Absent optionals mean the server has not given a value, and most
 * builders then return nothing, which leaves that text out.
 */
#include "gaming/client/game/blackjack/BlackjackRound.h"

#include <algorithm>

#include "gaming/client/flash/MovieText.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using Text = BlackjackRound::Text;

// An absent value and an empty one count as the same here.
bool empty(const Text& t) {
    return !t || t->empty();
}

std::string text(const Text& t) {
    return t.value_or("");
}

// An absent code becomes an empty field, so the fields after it keep their places.
std::string codeText(std::optional<C> c) {
    return c ? std::string(getValue(*c)) : std::string();
}

// Cards as the movie reads them: lower case, one card from the next by "|". A value whose own "|"
// or "#" would add a card or a list is refused and left empty.
std::string cards(const Text& t) {
    // The list is checked while its commas are still in place, and only then do they become "|":
    // "AH,10D" ends as "ah|10d".
    return StringUtils::replaceEach(
        StringUtils::toLower(
            MovieField::field(t, "", MovieField::Place::LIST, MovieTexts::BLACKJACK_FIELDS.separators)),
        ',', '|');
}

// A server value as one field, empty when it has none or would add a field.
std::string plain(const Text& t) {
    return MovieField::field(t, "", MovieField::Place::FIELD, MovieTexts::BLACKJACK_FIELDS.separators);
}

// Absent when the hand has no number or one that does not parse; getHandDescriptionMsg relies on
// this to put such hands last.
std::optional<int32_t> handNumber(const Argument& hand) {
    const Text& number = hand.getValue1();
    return number ? NumberUtils::tryParseInt(*number) : std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Commands

Text BlackjackRound::getCurrentPlayerBalanceMsg() const {
    // The balance is the text's one argument: its thousands separator parts nothing.
    const MovieTextShape& text = MovieTexts::BLACKJACK_PLAYER_BALANCE;
    const Text balance = MovieField::fit(gameBalance, MovieField::Place::REST, text.separators);
    // Without a balance there is no text at all, so the movie keeps the balance it already shows.
    if (empty(balance)) return std::nullopt;
    return MovieText(text).value(balance, "null", MovieField::Place::REST).str();
}

Text BlackjackRound::getGameCurrentConstraintsMsg() const {
    // A type id of -1 means none is known. The text is left out only when every one of these
    // values is missing; a single known one is enough to send it.
    if (gameTypeId == -1 && !gameId && !minimumBet && !maximumBet && !minChipValue && !gameTableRules)
        return std::nullopt;
    MovieText s(MovieTexts::BLACKJACK_FIELDS, "currentConstraints");
    s.own(gameTypeId != -1 ? std::to_string(gameTypeId) : std::string());
    // Unlike the limits below, a missing game id keeps its place, as "-1".
    s.value(gameId, "-1");
    // Each limit has its field only when the server gave it; one that would add a field keeps its
    // place, empty. The pay rules are the rest of the text, a list of their own ("BJ3:2,INS2:1").
    for (const Text* field : {&minimumBet, &maximumBet, &minChipValue})
        if (*field) s.value(*field, "");
    if (gameTableRules) s.value(gameTableRules, "", MovieField::Place::REST);
    return std::move(s).str();
}

Text BlackjackRound::getCurrentJackpotMsg() const {
    if (!jackpotCurrentBetAmount && !jackpotRules) return std::nullopt;
    // No blank after the name: each present value follows a ",".
    MovieText s(MovieTexts::BLACKJACK_FIELDS, "currentJackpot", "");
    // The empty first field makes the first real value start after a separator, since the name is
    // given no blank of its own.
    s.own("");
    if (jackpotCurrentBetAmount) s.value(jackpotCurrentBetAmount, "");
    // The jackpot's rules, like the table's, are the rest of the text.
    if (jackpotRules) s.value(jackpotRules, "", MovieField::Place::REST);
    return std::move(s).str();
}

Text BlackjackRound::getCurrentJackpotBalanceMsg() const {
    if (!jackpotBalance) return std::nullopt;
    return MovieText(MovieTexts::BLACKJACK_FIELDS, "currentJackpotBalance", "")
        .own("")
        .value(jackpotBalance, "")
        .str();
}

Text BlackjackRound::getCurrentStateMsg() const {
    if (!currentStateCode) return std::nullopt;
    return "game state currentState " + codeText(currentStateCode);
}

std::string BlackjackRound::getGameIdMsg() const {
    // Always gives a text, with an empty field when there is no game id.
    return MovieText(MovieTexts::BLACKJACK_FIELDS, "gameId").value(gameId, "");
}

// With firstCardOnly the text shows the dealer's first card and its total, as at the start of a
// deal; otherwise it shows the whole hand with its result code and list of totals. Nothing is
// returned until the server has sent a dealer hand.
Text BlackjackRound::getDealerHandMsg(bool firstCardOnly) const {
    if (!dealerHand) return std::nullopt;
    const Text& list = dealerHand->getValue4();
    if (firstCardOnly) {
        const std::string all = text(dealerHand->getValue1());
        // Without a comma find gives npos, and substr then keeps the whole text, so a single card
        // passes through unchanged.
        const std::string first = all.substr(0, all.find(','));
        Text total = dealerHand->getValue2();
        // The first entry of the totals list belongs to the first card. For cards "KD,7S" with
        // total 17 and list "10,17", the text carries "kd" and 10. A list with a single entry
        // leaves the hand's own total in use.
        if (list && list->find(',') != std::string::npos) total = list->substr(0, list->find(','));
        return MovieText(MovieTexts::BLACKJACK_FIELDS, "dealerHand")
            .value(StringUtils::toLower(first), "", MovieField::Place::ENTRY)
            .value(total, "")
            .own("")
            .own("")
            .str();
    }
    return MovieText(MovieTexts::BLACKJACK_FIELDS, "dealerHand")
        .own(cards(dealerHand->getValue1()))
        .value(dealerHand->getValue2(), "")
        .own(codeText(dealerHand->getCode3()))
        .own(StringUtils::replaceEach(
            MovieField::field(list, "", MovieField::Place::LIST, MovieTexts::BLACKJACK_FIELDS.separators),
            ',', '|'))
        .str();
}

std::vector<std::string> BlackjackRound::getHandDescriptionMsg() const {
    // Each hand at the place its number gives; a hand without a readable number after them.
    std::vector<const Argument*> ordered;
    // Pointers are sorted instead of the hands, so the stored order stays as the server sent it.
    // They hold only while the hands vector is unchanged, which is the case within this const
    // method.
    for (const Argument& hand : hands) ordered.push_back(&hand);
    std::stable_sort(ordered.begin(), ordered.end(), [](const Argument* a, const Argument* b) {
        const auto na = handNumber(*a);
        const auto nb = handNumber(*b);
        // A numbered hand goes before an unnumbered one, and two unnumbered ones compare as equal,
        // so the stable sort leaves them in the server's order. Numbers 2, none, 1 come out as 1,
        // 2, none.
        if (!nb) return na.has_value();
        return na && *na < *nb;
    });
    std::vector<std::string> out;
    for (const Argument* h : ordered) {
        out.push_back(MovieText(MovieTexts::BLACKJACK_FIELDS, "handDescription")
                          .own(plain(h->getValue1()))
                          .own(cards(h->getValue2()))
                          .own(plain(h->getValue3()))
                          .own(codeText(h->getCode4()))
                          .own(codeText(h->getCode5()))
                          .own(plain(h->getValue6()))
                          .own(plain(h->getValue7())));
    }
    return out;
}

Text BlackjackRound::getSplitHandMsg() const {
    // One hand is not a split, so the text appears from two hands on.
    if (hands.size() < 2) return std::nullopt;
    return "game state splitHand " + std::to_string(hands.size());
}

Text BlackjackRound::getCurrentPlayerActionsMsg() {
    // The bet is taken over before the early return below, so initialBet is updated even when
    // there are no actions to show. If no hand matches the current one, the earlier bet stays.
    if (currentHand) {
        for (const Argument& hand : hands) {
            if (StringUtils::equalsIgnoreCase(hand.getValue1(), *currentHand)) {
                initialBet = hand.getValue6();
                break;
            }
        }
    }
    if (empty(playerActions) || !currentHand) return std::nullopt;
    // The server's actions list runs to the end of the text, in the form the server gives it.
    return MovieText(MovieTexts::BLACKJACK_ACTIONS)
        .value(currentHand, "")
        .value(playerActions, "", MovieField::Place::REST)
        .str();
}

std::vector<std::string> BlackjackRound::getPlayerWinningsMsg() const {
    std::vector<std::string> out;
    for (const Argument& w : winnings)
        out.push_back(MovieText(MovieTexts::BLACKJACK_FIELDS, "currentPlayerWinnings")
                          .value(w.getValue1(), "")
                          .value(w.getValue2(), ""));
    return out;
}

std::string BlackjackRound::getNetWinningsMsg(const std::string& net) {
    // The "-1" stands where the texts of getPlayerWinningsMsg carry the first value of a winnings
    // argument, which marks this amount as the net result.
    return MovieText(MovieTexts::BLACKJACK_FIELDS, "currentPlayerWinnings").own("-1").value(net, "");
}

Text BlackjackRound::getInsuranceWinningsMsg() const {
    // Gives a text only while the state is END_OF_GAME, so it must be called before the closing
    // step of applyStatus moves the state on.
    if (empty(insuranceWinnings) || currentStateCode != C::END_OF_GAME) return std::nullopt;
    return MovieText(MovieTexts::BLACKJACK_FIELDS, "insuranceWinnings").value(insuranceWinnings, "").str();
}

std::string BlackjackRound::getCurrentInsuranceMsg() const {
    // The insurance amount comes from setInsurance, not from the server's answer; the flag tells
    // the movie whether the dealer's hand is marked as blackjack.
    const bool blackjack = dealerHand && dealerHand->getCode3() == C::BLACKJACK;
    return MovieText(MovieTexts::BLACKJACK_FIELDS, "currentInsurance")
        .value(empty(insurance) ? Text("0") : insurance, "0")
        .flag(blackjack, "TRUE", "FALSE");
}

std::string BlackjackRound::getGameErrorMsg(const std::string& function, const std::string& code) {
    return "game error " + function + " " + code;
}

std::string BlackjackRound::getGameErrorMsg(const std::string& function) {
    return "game error " + function;
}

// ---------------------------------------------------------------------------------------------
// A successful answer

void BlackjackRound::clearRound(bool keepState) {
    // Only values of a single round are dropped. Balance, limits, pay rules, jackpot values and
    // the bought-in mark belong to the table and stay. With keepState the state code and the
    // current hand survive too, because the end of a round still works with the state.
    gameId.reset();
    if (!keepState) currentStateCode.reset();
    if (!keepState) currentHand.reset();
    dealerHand.reset();
    playerActions.reset();
    hands.clear();
    insurance.reset();
    insuranceWinnings.reset();
    winnings.clear();
    initialBet.reset();
}

// Works in three steps: store the arguments, queue the texts for the answer's function, then close
// the round if the state is END_OF_GAME. The caller must hold its lock throughout, since the state
// code is changed for a moment along the way.
BlackjackRound::Outcome BlackjackRound::applyStatus(const Message& m, bool initial) {
    Outcome out;
    const auto function = m.getFunctionName();
    const Argument* typeId = m.findArgument(N::GAME_TYPE_ID);
    const Argument* id = m.findArgument(N::GAME_ID);
    const Argument* state = m.findArgument(N::CURRENT_STATE);
    const Argument* balance = m.findArgument(N::PLAYER_BALANCE);
    const Argument* dealer = m.findArgument(N::DEALER);
    const Argument* actions = m.findArgument(N::ACTIONS);
    const Argument* insuranceWon = m.findArgument(N::INSURANCE_WINNINGS);
    const Argument* checked = m.findArgument(N::CHECKED_FOR_BLACKJACK);
    const Argument* net = m.findArgument(N::NET_WINNINGS);

    if (typeId) {
        // A missing or unreadable type id falls back to -1, the mark for an unknown type.
        gameTypeId = typeId->getValue1() ? NumberUtils::tryParseInt(*typeId->getValue1()).value_or(-1) : -1;
        gameName = name;
    }
    // This answer describes the table afresh, so the old round must go before anything is stored;
    // cleared later, the new values would be lost, and not cleared, leftovers would mix with them.
    if (function == F::UPDATE_PLAYER) clearRound(false);

    if (id) gameId = id->getValue1();
    if (state) currentStateCode = state->getCode1();
    if (balance) gameBalance = balance->getValue1();
    auto store = [&](N name, Text& field) {
        // An argument missing from the answer leaves the field alone, while one present without a
        // value empties it.
        if (const Argument* a = m.findArgument(name)) field = a->getValue1();
    };
    store(N::MINBET, minimumBet);
    store(N::MAXBET, maximumBet);
    store(N::MIN_CHIP_VALUE, minChipValue);
    store(N::GAME_PAYTABLE, gameTableRules);
    store(N::JACKPOT_BET, jackpotCurrentBetAmount);
    store(N::JACKPOT_BALANCE, jackpotBalance);
    store(N::JACKPOT_PAYTABLE, jackpotRules);
    if (dealer) dealerHand = *dealer;
    if (actions) {
        currentHand = actions->getValue1();
        playerActions = actions->getValue2();
    }
    if (insuranceWon) insuranceWinnings = insuranceWon->getValue1();
    // Hands and winnings are replaced by every answer, so one that lists none leaves both empty,
    // unlike the fields above.
    hands = m.findArguments(N::PLAYER);
    winnings = m.findArguments(N::PLAYER_WINNINGS);

    const bool playing = currentStateCode == C::PLAYER_JOINED || currentStateCode == C::WAITING_FOR_DEAL ||
                         currentStateCode == C::DEALT;
    // Once set, the mark is not taken back here; only setAlreadyBoughtIn can do that.
    if (!alreadyBoughtIn && playing) alreadyBoughtIn = true;

    std::vector<std::string>& q = out.commands;
    auto add = [&q](const Text& t) {
        if (t) q.push_back(*t);
    };
    auto addAll = [&q](const std::vector<std::string>& list) { q.insert(q.end(), list.begin(), list.end()); };
    // Stored actions outlive an answer that does not mention them. After a move they are out of
    // date, and without this the movie would be offered the previous choices again.
    auto clearActionsWhenAbsent = [&] {
        if (!actions) playerActions.reset();
    };
    const bool checkedForBlackjack = checked && checked->getCode1() == C::TRUE;
    // Shared by stand, hit, double and split. The hands and winnings go first and the state last,
    // so the movie has the details before it is told of a change of state.
    auto asHit = [&] {
        addAll(getHandDescriptionMsg());
        add(getDealerHandMsg(false));
        addAll(getPlayerWinningsMsg());
        add(getInsuranceWinningsMsg());
        add(getCurrentPlayerActionsMsg());
        add(getCurrentPlayerBalanceMsg());
        add(getCurrentJackpotBalanceMsg());
        add(getCurrentStateMsg());
    };

    // An answer without a function is handled as NOTIFY and queues nothing here, though its values
    // are stored and the end of round below still applies.
    switch (function.value_or(F::NOTIFY)) {
        case F::JOIN_GAME:
            out.refreshUser = true;
            add(getCurrentPlayerBalanceMsg());
            add(getGameCurrentConstraintsMsg());
            add(getCurrentJackpotMsg());
            add(getCurrentJackpotBalanceMsg());
            add(getCurrentStateMsg());
            break;
        case F::UPDATE_PLAYER: {
            out.refreshUser = true;
            // Waiting for a deal with a dealer hand in this same answer means a finished round is
            // still on the table. The hand cannot be an old one, because clearRound has just run.
            const bool replay = currentStateCode == C::WAITING_FOR_DEAL && dealerHand.has_value();
            add(getCurrentPlayerBalanceMsg());
            add(getGameCurrentConstraintsMsg());
            // Only the answer that opened the table announces the replay; a later refresh still
            // gets the cards and the closing states.
            if (replay && initial) q.push_back(getReplayMsg());
            if (gameId) q.push_back(getGameIdMsg());
            add(getDealerHandMsg(true));
            addAll(getHandDescriptionMsg());
            add(getDealerHandMsg(false));
            addAll(getPlayerWinningsMsg());
            add(getInsuranceWinningsMsg());
            add(getCurrentJackpotMsg());
            add(getCurrentJackpotBalanceMsg());
            add(getCurrentPlayerActionsMsg());
            if (replay) {
                // These states are written out as texts only. The stored state stays
                // WAITING_FOR_DEAL, so the end of round below does not run.
                q.push_back("game state currentState END_OF_GAME");
                q.push_back("game state currentState WATCHING");
            } else {
                add(getCurrentStateMsg());
            }
            break;
        }
        case F::DEPOSIT:
            add(getCurrentPlayerBalanceMsg());
            add(getCurrentJackpotBalanceMsg());
            add(getCurrentStateMsg());
            out.refreshUser = true;
            break;
        case F::WITHDRAW_FUNDS:
            add(getCurrentStateMsg());
            add(getCurrentPlayerBalanceMsg());
            add(getCurrentJackpotBalanceMsg());
            break;
        case F::DEAL:
            clearActionsWhenAbsent();
            q.push_back(getGameIdMsg());
            add(getDealerHandMsg(true));
            addAll(getHandDescriptionMsg());
            if (checkedForBlackjack) q.push_back(getCheckForBlackjackMsg());
            // The whole dealer hand is shown on a deal only if the round is already over; until
            // then the movie has just the first card.
            if (currentStateCode == C::END_OF_GAME) add(getDealerHandMsg(false));
            addAll(getPlayerWinningsMsg());
            add(getCurrentPlayerBalanceMsg());
            add(getCurrentPlayerActionsMsg());
            add(getCurrentJackpotBalanceMsg());
            if (currentStateCode == C::END_OF_GAME) {
                // The movie plays the deal before the end of a round that ended with it.
                currentStateCode = C::DEALT;
                add(getCurrentStateMsg());
                // The true state must be back before the next text is built and before the end of
                // round is tested. A deal that ends at once thus sends DEALT, END_OF_GAME and
                // finally WATCHING.
                currentStateCode = C::END_OF_GAME;
            }
            add(getCurrentStateMsg());
            break;
        case F::STAND:
        case F::HIT:
        case F::DOUBLE_DOWN:
            clearActionsWhenAbsent();
            asHit();
            break;
        case F::SPLIT:
            clearActionsWhenAbsent();
            // The number of hands goes ahead of their descriptions, so the movie knows of the
            // split before the cards arrive.
            add(getSplitHandMsg());
            asHit();
            break;
        case F::SURRENDER:
            clearActionsWhenAbsent();
            add(getDealerHandMsg(false));
            add(getCurrentPlayerBalanceMsg());
            add(getCurrentJackpotBalanceMsg());
            add(getCurrentStateMsg());
            break;
        case F::INSURANCE:
            clearActionsWhenAbsent();
            if (checkedForBlackjack) q.push_back(getCheckForBlackjackMsg());
            q.push_back(getCurrentInsuranceMsg());
            add(getDealerHandMsg(false));
            addAll(getHandDescriptionMsg());
            add(getInsuranceWinningsMsg());
            addAll(getPlayerWinningsMsg());
            add(getCurrentPlayerActionsMsg());
            add(getCurrentPlayerBalanceMsg());
            add(getCurrentJackpotBalanceMsg());
            add(getCurrentStateMsg());
            break;
        default:
            break;
    }

    // Runs after the switch because clearRound empties the hands and winnings that the texts are
    // built from. Texts already queued are copies and are not affected.
    if (currentStateCode == C::END_OF_GAME) {
        clearRound(true);
        alreadyBoughtIn = true;
        // The net amount is read from the message, so clearing the round does not touch it.
        if (net && !empty(net->getValue1())) q.push_back(getNetWinningsMsg(*net->getValue1()));
        // WATCHING is set just long enough to build its text. After a stand that ends the round
        // the movie gets END_OF_GAME, the net winnings if given, then WATCHING, while the stored
        // state ends as WAITING_FOR_DEAL.
        currentStateCode = C::WATCHING;
        add(getCurrentStateMsg());
        // Waiting for the next deal, which the movie starts by itself: nothing to tell it.
        currentStateCode = C::WAITING_FOR_DEAL;
    }
    return out;
}

}  // namespace gaming::client
