/*
 * Runs a video poker machine by keeping the server's latest values in the shared data object and
 * turning them into texts for the movie. updateGameAttributesFromServerMsg fills that object, and
 * the queue methods only read it, so a message's arguments have to be stored before
 * processGameSuccess runs. A normal answer queues just what its function changed, while
 * UPDATE_PLAYER goes through updatePlayer, which rebuilds the movie's view from the stored state.
 * Movie actions take the opposite path: processGameAction parses the parameter and sends a
 * request, or drops it when the parameter cannot be read.
 */
#include "gaming/client/game/casino/VideoPokerFlashPanel.h"

#include "gaming/client/game/casino/CasinoGameTexts.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using T = CasinoGameTexts;

// Callers pass the field's current value as the fallback, so an argument that is missing or is not
// an integer leaves the field unchanged.
int32_t intOrFallback(const Argument& a, int32_t fallback) {
    return a.getValue1() ? NumberUtils::tryParseInt(*a.getValue1()).value_or(fallback) : fallback;
}

}  // namespace

VideoPokerFlashPanel::VideoPokerFlashPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casino,
                                           FlashWindow* window, int64_t instanceId, int32_t serverId,
                                           const GameType* gameType, int windowMode, int layoutMode)
    : CasinoRecordPanel(hub, std::move(casino), window, instanceId, serverId, gameType,
                        GameNames::forGame("VideoPoker", MOVIE_FILE), windowMode, layoutMode) {
    // Until the server says how many hands the machine deals.
    data.setNumberHands(-1);
}

std::string VideoPokerFlashPanel::reformatPaytable(const std::string& paytable) {
    // The code below takes the first row unconditionally, so an empty paytable is answered before
    // it gets there.
    if (paytable.empty()) return std::string();
    const std::vector<std::string> rows = StringUtils::splitAll(paytable, '|');
    std::string out = rows.front();
    // A row's key is its text before the first comma. Each row is compared only with the row just
    // before it: "1,a|1,b|2,c" becomes "1,a|1,b#2,c", but "1,a|2,b|1,c" becomes "1,a#2,b#1,c".
    // Rows are never reordered, so a key that comes back later opens a new group.
    std::string previousKey = StringUtils::splitAll(rows.front(), ',').front();
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::string key = StringUtils::splitAll(rows[i], ',').front();
        out += (key == previousKey ? "|" : "#") + rows[i];
        previousKey = key;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Server arguments

void VideoPokerFlashPanel::updateGameAttributesFromServerMsg(const Message& message) {
    // Redealt hands arrive as one argument each. The first one in a message clears the hands of
    // the previous redeal and the rest append to it, so three arguments leave exactly three hands.
    // A message without any keeps the stored hands, which updatePlayer may still show.
    bool redealtCleared = false;
    readArguments(message, [this, &redealtCleared](const Argument& a, N name) {
        switch (name) {
            case N::COIN_VALUES: {
                // A coin that is not a number is skipped and the others are kept: "0.25|x|1.00"
                // yields two values. A missing or empty argument replaces the list with an empty
                // one.
                std::vector<Decimal> values;
                if (a.getValue1() && !a.getValue1()->empty()) {
                    for (const std::string& coin : StringUtils::splitAll(*a.getValue1(), '|'))
                        if (auto amount = movieAmount(coin)) values.push_back(*amount);
                }
                data.setCoinValues(std::move(values));
                break;
            }
            case N::MAX_COINS:
                data.setMaxCoins(intOrFallback(a, data.getMaxCoins()));
                break;
            case N::HAND:
                // The hand is checked against the movie's separators as the server sent it, before
                // cards() converts it.
                data.setDealtCards(T::cards(MovieField::fit(a.getValue1(), MovieField::Place::LIST,
                                                            MovieTexts::CASINO_FIELDS.separators)));
                break;
            case N::REDEALT_HAND: {
                if (!redealtCleared) {
                    data.clearRedealtHands();
                    redealtCleared = true;
                }
                // The second value holds the hand's result. It is read twice, once for the
                // description and once for the numeric key, and a missing value is treated as
                // empty text.
                const std::string source = a.getValue2().value_or("");
                // A result the client cannot read keeps the hand with an empty description.
                const std::string description =
                    MovieField::fit(T::describeResult(source), MovieField::Place::ENTRY,
                                    MovieTexts::CASINO_FIELDS.separators)
                        .value_or("");
                // A result without a readable key is stored with key 0, so the hand itself is not
                // lost.
                const int32_t key = T::resultKey(source).value_or(0);
                // An entry of the "#" list: a hand that would add an entry is written empty.
                data.addRedealtHand(T::cards(MovieField::fit(a.getValue1(), MovieField::Place::LIST,
                                                             MovieTexts::CASINO_FIELDS.separators))
                                        .value_or(""),
                                    description, a.getCode3() == C::WINNING_HAND, key);
                break;
            }
            case N::ACTIONS:
                data.setPlayerActions(a.getValue1());
                break;
            case N::GAME_PAYTABLE:
                // The paytable is regrouped as it is stored, so queuePaytable can send it without
                // further work. An argument without a value clears the stored table.
                data.setGamePaytable(a.getValue1() ? std::optional(reformatPaytable(*a.getValue1()))
                                                   : std::nullopt);
                break;
            case N::NUMBER_HANDS:
                data.setNumberHands(intOrFallback(a, data.getNumberHands()));
                break;
            case N::DEALER:
                data.setDoubleUpDealerCard(a.getValue1());
                break;
            case N::PLAYER:
                data.setDoubleUpPlayerCard(a.getValue1());
                break;
            case N::BET_AMOUNT:
                data.setCurrentBetCoinValue(serverAmount(a));
                break;
            case N::NUMBER_COINS:
                data.setCurrentBetNumCoins(intOrFallback(a, data.getCurrentBetNumCoins()));
                break;
            case N::DOUBLE_UP_REDEALT_HAND:
                data.setDoubleUpRedealtHand(T::cards(MovieField::fit(a.getValue1(), MovieField::Place::LIST,
                                                                     MovieTexts::CASINO_FIELDS.separators)));
                break;
            default:
                break;
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Texts

void VideoPokerFlashPanel::queueConstraints() {
    std::vector<std::string> coins;
    for (const Decimal& coin : data.getCoinValues()) coins.push_back(coin.toString());
    // The first coin value is sent again in a field of its own after the list. Coins written as
    // 0.25 and 1.00 give "0.25|1.00" followed by "0.25"; with no coins the list is empty and this
    // field is "0.00". The test also keeps front() from being called on an empty vector.
    const std::string first = data.getCoinValues().empty() ? std::string("0.00") : coins.front();
    queue(MovieText(MovieTexts::CASINO_FIELDS, "currentConstraints")
              .number(getGameTypeId())
              .value(data.getGameId())
              .own(T::join(coins, "|"))
              .own(first)
              .number(data.getNumberHands())
              .number(1)
              .number(data.getMaxCoins())
              .flag(isAlreadyBoughtIn()));
}

void VideoPokerFlashPanel::queuePaytable() {
    queue(MovieText(MovieTexts::CASINO_FIELDS, "gamePaytable")
              .value(data.getGamePaytable(), "null", MovieField::Place::REST));
}

// Amounts the server has not given have no form in the movie's texts: the text waits for them.
void VideoPokerFlashPanel::queueCurrentBet() {
    // Both the number of coins and the coin value must be above zero. Five coins of 0.25 give
    // "game state currentBet 5,0.25"; zero coins give no text at all.
    if (data.getCurrentBetNumCoins() > 0 && data.getCurrentBetCoinValue() &&
        data.getCurrentBetCoinValue()->signum() > 0)
        queue("game state currentBet " + std::to_string(data.getCurrentBetNumCoins()) + "," +
              data.getCurrentBetCoinValue()->toString());
}

void VideoPokerFlashPanel::queueDeal() {
    // The text always ends with "," and nothing after it.
    queue(MovieText(MovieTexts::CASINO_FIELDS, "deal").value(data.getDealtCards()).own(""));
}

void VideoPokerFlashPanel::queueRedeal() {
    // Hands are separated by "#", so a stored entry must not contain one of its own; the checks
    // made when the hand is read keep to that rule. With no hands the command is still queued,
    // with nothing after it.
    queue("game state redeal " + T::join(data.getRedealtHands(), "#"));
}

void VideoPokerFlashPanel::queueWinnings() {
    // Winnings the server has not given queue no text, so callers need not test for them first.
    if (const auto& winnings = data.getPlayerWinnings())
        queue("game state playerWinnings " + winnings->toString());
}

void VideoPokerFlashPanel::queueWinningResultTypes() {
    queue("game state winningResultTypes " + data.getWinningHandResultKeysAsCSV());
}

void VideoPokerFlashPanel::queueDoubleUpDealerCard() {
    queue(MovieText(MovieTexts::CASINO_FIELDS, "doubleUpDealerCard").value(data.getDoubleUpDealerCard()));
}

void VideoPokerFlashPanel::queueDoubleUpRedealtHand() {
    // The redealt hand comes first and the player's card second; the movie tells them apart by
    // position alone.
    queue(MovieText(MovieTexts::CASINO_FIELDS, "doubleUpRedealtHand")
              .value(data.getDoubleUpRedealtHand())
              .value(data.getDoubleUpPlayerCard()));
}

// ---------------------------------------------------------------------------------------------
// Answers

void VideoPokerFlashPanel::processGameSuccess(const Message& message) {
    const auto function = message.getFunctionName();
    // A message without a function name skips the switch but still reaches the closing texts
    // below.
    if (function) switch (*function) {
            case F::UPDATE_PLAYER:
                updatePlayer();
                break;
            case F::JOIN_GAME:
                refreshUserDetails();
                queueConstraints();
                queuePaytable();
                queueBalance();
                break;
            case F::DEAL:
                queueDeal();
                queueBalance();
                queueGameId();
                break;
            // The hands come before the winnings and result types that describe them, and the
            // balance follows last.
            case F::REDEAL:
                queueRedeal();
                queueWinnings();
                queueWinningResultTypes();
                queueBalance();
                break;
            case F::DOUBLE_UP_DEAL:
                queueDoubleUpDealerCard();
                break;
            case F::DOUBLE_UP_SELECT:
                queueDoubleUpRedealtHand();
                queueWinnings();
                queueBalance();
                break;
            case F::DOUBLE_UP_REFUSE:
                queueBalance();
                break;
            // Withdrawals and deposits share one answer, since both change the player's money: the
            // user details are refreshed and the new balance is queued.
            case F::WITHDRAW:
            case F::DEPOSIT:
                refreshUserDetails();
                queueBalance();
                break;
            default:
                break;
        }
    // This runs after every successful answer, including functions the switch does not handle. A
    // new case must leave the switch with break rather than return, or these texts are lost.
    queueClosingTexts();
}

// Restores the movie from stored data alone. The constraints, paytable, balance and current bet go
// out whatever the state, and the branches then add the texts for the point the game has reached.
// A state not listed here gets only the common part.
void VideoPokerFlashPanel::updatePlayer() {
    refreshUserDetails();
    queueConstraints();
    queuePaytable();
    queueBalance();
    queueCurrentBet();
    const auto state = data.getCurrentStateCode();
    if (state == C::DEALT) {
        queueDeal();
        // An open hand carries its game id, as it does in the DEAL answer.
        queueGameId();
    } else if (state == C::REDEALT || state == C::WAITING_FOR_DEAL) {
        // A machine waiting for its first deal has no redealt hands, and queueRedeal would
        // otherwise send an empty list. If hands are stored, the last result is shown again.
        if (!data.getRedealtHands().empty()) {
            queueRedeal();
            queueWinnings();
            queueWinningResultTypes();
        }
        queueBalance();
    } else if (state == C::DOUBLE_UP_DEALT) {
        queueWinnings();
        queueDoubleUpDealerCard();
        queueGameId();
    } else if (state == C::DOUBLE_UP_REDEALT) {
        // After the player has chosen, the dealer's card is sent again before the redealt hand, so
        // the movie has both sides of the double-up.
        queueWinnings();
        queueDoubleUpDealerCard();
        queueDoubleUpRedealtHand();
        queueGameId();
    }
}

// ---------------------------------------------------------------------------------------------
// Movie actions

bool VideoPokerFlashPanel::processGameAction(const std::string& title,
                                             const std::optional<std::string>& param) {
    const ActionTitle is{title};
    if (is("requestDeposit")) {
        sendBuyInOrDeposit(param, {dataArgument(N::NUMBER_HANDS, "1")});
    } else if (is("requestCashout")) {
        // An amount that cannot be read sends no request, yet the action still counts as handled.
        if (const auto amount = movieAmount(param))
            sendRequest(F::WITHDRAW, {dataArgument(N::AMOUNT, amount->toString())});
    } else if (is("requestDeal")) {
        if (!param) return true;
        const std::vector<std::string> parts = StringUtils::splitAll(*param, ',');
        // Exactly two parts are needed: "0.25,5" asks for five coins of 0.25, while "0.25" and
        // "0.25,5,1" are dropped. Returning true marks the action as handled, so a malformed deal
        // does not go on to the shared actions.
        if (parts.size() != 2) return true;
        const auto coinValue = movieAmount(parts[0]);
        const auto coins = NumberUtils::tryParseInt(parts[1]);
        if (!coinValue || !coins) return true;
        sendRequest(F::DEAL, {dataArgument(N::BET_AMOUNT, coinValue->toString()),
                              dataArgument(N::NUMBER_COINS, std::to_string(*coins))});
    } else if (is("requestRedeal")) {
        // Holding no card is a redeal of the whole hand.
        sendRequest(F::REDEAL, {dataArgument(N::HELD_CARDS, param.value_or(""))});
    } else if (is("requestDouble")) {
        sendRequest(F::DOUBLE_UP_DEAL);
    } else if (is("requestDoubleUpRedeal")) {
        // The index is parsed and written out again as a number, so text that is not an integer
        // never reaches the server. A missing parameter sends nothing either.
        const auto index = param ? NumberUtils::tryParseInt(*param) : std::nullopt;
        if (index) sendRequest(F::DOUBLE_UP_SELECT, {dataArgument(N::PLAYER, std::to_string(*index))});
    } else if (is("requestCollect")) {
        // Collecting a win is sent as a refusal to double up; its answer queues only the balance
        // and the closing texts.
        sendRequest(F::DOUBLE_UP_REFUSE);
    } else {
        // Titles not matched above are left to the shared handler, whose result tells the caller
        // whether the action was known.
        return processSharedAction(title);
    }
    return true;
}

}  // namespace gaming::client
