/*
 * Turns what the server sends about cards into one-line text commands for the table movie, and
 * turns coded hands into readable words. A builder fits each raw value to its place through
 * PokerCommandFormat, so that a missing or unfit value still fills its field, and then joins the
 * fields in a fixed order. Commands that read out a hand go through buildHandDescription, which
 * splits high and low and lets buildHandText translate each half; its exception passes through the
 * builder to the caller. Nothing is stored between calls. The format helpers return views, so
 * lists and hands that are built here stay in local strings until the command has copied them.
 */
#include "gaming/client/game/poker/PokerCardMessages.h"

#include <charconv>
#include <span>

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/game/GameCardType.h"
#include "gaming/client/game/GameResultType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerCommandFormat.h"
#include "gaming/client/game/poker/PokerTableState.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/utils/IllegalArgumentException.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using F = PokerCommandFormat;

// The rows of the table of movie texts that the table's commands take their places from.
constexpr const MovieTextShape& FIELDS = MovieTexts::TABLE_FIELDS;
// Used by the commands that also carry a text between "%"; the plain comma-separated commands are
// fitted against FIELDS.
constexpr const MovieTextShape& FREE_TEXT = MovieTexts::TABLE_FREE_TEXT;

// The result points into the given string and copies nothing, so that string has to outlive each
// use of the view.
F::Text view(const std::optional<std::string>& text) {
    return text ? F::Text(*text) : std::nullopt;
}

// A decimal integer with an optional sign, nothing else.
std::optional<int32_t> parseInt(const std::optional<std::string_view>& text) {
    // A missing or empty field is no number, which keeps it apart from a real 0.
    if (!text || text->empty()) return std::nullopt;
    std::string_view digits = *text;
    // from_chars accepts a leading "-" but no "+", so one plus is taken off first. "+12" is read
    // as 12, while "+-5" keeps its plus and fails, as "+" alone and "++5" do.
    if (digits.front() == '+' && digits.size() > 1 && digits[1] != '-') digits.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Stopping before the end means trailing characters, so "12a" is refused instead of read as
    // 12. A number beyond 32 bits fails through the error code.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Number of items of a list: none for a missing or empty list.
int32_t countItems(F::Text list, std::string_view separator) {
    return StringUtils::countFields(list, std::optional<std::string_view>(separator));
}

}  // namespace

// Splits the code from the fields after it and picks one of three forms: a lone code, a result
// with free text, or a result with its cards. A missing code or one without fields leaves the text
// untouched.
void PokerCardMessages::buildHandText(std::string& out, Text coded) {
    if (!coded) return;
    const StringUtils::PieceViews fields =
        StringUtils::splitViews(*coded, FlashConstants::MSG_FIELD_DELIMITER);
    if (fields.empty()) return;
    const std::optional<int32_t> code = parseInt(fields[0]);
    // Stays null both for a first field that is no number and for a number without a result; the
    // branches below treat the two alike.
    const GameResultType* result = code ? GameResultType::fromKey(*code) : nullptr;
    if (fields.size() == 1) {
        out.append(result ? std::string_view(result->getText()) : *coded);
        return;
    }
    if (!result) {
        throw IllegalArgumentException("Unknown hand result in \"" + std::string(*coded) + "\"");
    }
    const std::optional<std::string_view>& second = fields[1];
    // Free text is told from a card by its shape alone: exactly one field after the code, which
    // holds a "-" or is a single character. A two-character field without "-", such as "Kd", goes
    // on to the card lookup below.
    if (fields.size() == 2 && second && (second->find('-') != std::string::npos || second->size() == 1)) {
        // The free field stands in for the cards, so the result's card places
        // stay empty rather than showing their placeholders (whose "%" would
        // end the movie's text field early).
        out.append(result->getText(std::span<const GameCardType* const>())).append(", ").append(*second);
        return;
    }
    std::vector<const GameCardType*> cards;
    cards.reserve(fields.size() - 1);
    for (size_t i = 1; i < fields.size(); ++i) {
        // An empty field still takes a slot, as null, so the cards after it keep their positions
        // in the result's text.
        cards.push_back(fields[i] ? GameCardType::fromKey(*fields[i]) : nullptr);
    }
    out.append(result->getText(cards));
}

std::optional<std::string> PokerCardMessages::buildHandDescription(Text coded) {
    if (!coded) return std::nullopt;
    Text high;
    Text low;
    // With "H^L" the high part is H and the low part L, giving "H - Lo (L)". Without a "^" the
    // whole code is the high hand.
    if (coded->find('^') != std::string_view::npos) {
        const StringUtils::PieceViews parts = StringUtils::splitViews(*coded, "^");
        high = parts[0];
        if (parts.size() > 1) low = parts[1];
    } else {
        high = *coded;
    }
    std::string text;
    if (high) buildHandText(text, high);
    if (low) {
        // The "Lo" wording needs a high hand before it; a low hand on its own is written like a
        // plain one.
        if (high) {
            text.append(" - Lo (");
            buildHandText(text, low);
            text.append(")");
        } else {
            buildHandText(text, low);
        }
    }
    return text;
}

// Maps the round to a language key and looks up the player's text for it. Codes without a case
// return before the lookup, so the key is set whenever getMessage is reached.
std::optional<std::string> PokerCardMessages::getCardsDealtTextForRound(
    std::optional<ArgumentCodeEnum> round) {
    if (!round) return std::nullopt;
    const char* key = nullptr;
    switch (*round) {
        case ArgumentCodeEnum::THIRD_STREET:
            key = "00766";
            break;
        case ArgumentCodeEnum::FOURTH_STREET:
            key = "00767";
            break;
        case ArgumentCodeEnum::FIFTH_STREET:
            key = "00768";
            break;
        case ArgumentCodeEnum::SIXTH_STREET:
            key = "00769";
            break;
        case ArgumentCodeEnum::SEVENTH_STREET:
            key = "00770";
            break;
        default:
            return std::nullopt;
    }
    return LanguageMgr::getInstance()->getMessage(key);
}

// Gives "game state cardsDealt %<round>%|<cards>". A missing round text is written as "null"
// between the "%", and a board that does not fit leaves nothing after the "|".
std::string PokerCardMessages::getCardsDealtMsg(Text roundText, Text boardCards) {
    // The board's cards keep their "," as sent: they end the text.
    return F::gameState("cardsDealt", {})
        .append(F::wrappedOr(roundText, "null"))
        .append("|")
        .append(F::asSentList(FREE_TEXT, boardCards).value_or(std::string_view()));
}

// With seats "1|3" and a game that shows card backs the command ends in "1|3,1". Without a current
// game the second field is empty, as for a game that does not show them.
std::string PokerCardMessages::getGameDealMsg(const PokerTableState& state, Text seats) {
    const GameType* game = state.currentGameType();
    return F::gameState("stateGameDeal",
                        {F::orEmpty(FIELDS, seats), F::oneOrEmpty(game && game->isShowCardBacksOnDeal())});
}

std::string PokerCardMessages::getDealOpponentCardsMsg(Text cards) {
    // Pairs of seat and cards ("3|As,Kd|5|Qh,Qs"), the text's whole argument.
    return F::gameState("stateDealOpponentCards", {F::restOrEmpty(cards)});
}

std::string PokerCardMessages::getNumDrawingRoundsMsg(Text rounds) {
    return F::gameState("numDrawingRounds", {F::orDefault(FIELDS, rounds, "0")});
}

std::string PokerCardMessages::getCommunityHandMsg(Text boardCards, Text codedHand, int k) {
    // The count is taken from the list as sent, before it is fitted: "As,Kd,7h" gives 3 and the
    // field "As|Kd|7h". A list refused by cardList therefore still sends its count, next to an
    // empty card field.
    const std::string count = std::to_string(countItems(boardCards, FlashConstants::MSG_FIELD_DELIMITER));
    const std::optional<std::string> cards = F::cardList(FREE_TEXT, boardCards);
    const std::optional<std::string> hand = buildHandDescription(codedHand);
    // The braces hold views, and the string made from k lives just until this statement ends; that
    // is enough because gameState copies the fields into its result.
    return F::gameState("stateCommunityHand", {count, F::orEmpty(FREE_TEXT, view(cards)),
                                               F::wrappedOr(view(hand), ""), std::to_string(k)});
}

// A missing hand is written here as "null" between the "%", unlike the community and rabbit
// commands, which leave that space empty.
std::string PokerCardMessages::getHandDescriptionMsg(Text cards, Text codedHand, bool flag1, bool flag2) {
    const std::optional<std::string> list = F::cardList(FREE_TEXT, cards);
    const std::optional<std::string> hand = buildHandDescription(codedHand);
    return F::gameState("stateHandDescription", {F::orEmpty(FREE_TEXT, view(list)), F::oneZero(flag1),
                                                 F::oneZero(flag2), F::wrappedOr(view(hand), "null")});
}

// The short form sends 0 as the last field, so both forms give the movie the same number of
// fields.
std::string PokerCardMessages::getGamePlayerShowCardsMsg(Text seat, Text cards) {
    return getGamePlayerShowCardsMsg(seat, cards, 0);
}

// A missing seat becomes "null" while missing cards leave an empty field; the number n goes out as
// given.
std::string PokerCardMessages::getGamePlayerShowCardsMsg(Text seat, Text cards, int n) {
    const std::optional<std::string> list = F::cardList(FIELDS, cards);
    return F::gameState("stateGamePlayerShowCards",
                        {F::orNull(FIELDS, seat), F::orEmpty(FIELDS, view(list)), std::to_string(n)});
}

std::string PokerCardMessages::getPlayerMucksMsg(Text seat) {
    return F::gameState("statePlayerMucks", {F::orNull(FIELDS, seat)});
}

std::string PokerCardMessages::getGamePlayerDrawsMsg(Text seat, Text count, Text cards, Text codedHand,
                                                     bool flag1, bool flag2) {
    // Turning the commas into "|" keeps several cards in one field: "As,Kd" becomes "As|Kd".
    const std::optional<std::string> list = F::cardList(FREE_TEXT, cards);
    // Cards that do not fit their field are left out as missing ones are.
    if (!list)
        return F::gameState("stateGamePlayerDraws",
                            {F::orNull(FREE_TEXT, seat), F::orNull(FREE_TEXT, count), "", "", ""});
    // Decoded after the return above, so a wrong coded hand cannot throw when there are no cards
    // to show with it.
    const std::optional<std::string> hand = buildHandDescription(codedHand);
    return F::gameState("stateGamePlayerDraws",
                        {F::orNull(FREE_TEXT, seat), F::orNull(FREE_TEXT, count), *list, F::oneZero(flag1),
                         F::oneZero(flag2), F::wrappedOr(view(hand), "null")});
}

// Sends two card lists, the hunted cards and the board, each kept to one field. Without a hand the
// command ends in "%%".
std::string PokerCardMessages::getGamePlayerRabbitMsg(Text seat, Text huntedCards, Text boardCards,
                                                      Text codedHand) {
    const std::optional<std::string> hunted = F::cardList(FREE_TEXT, huntedCards);
    const std::optional<std::string> board = F::cardList(FREE_TEXT, boardCards);
    const std::optional<std::string> hand = buildHandDescription(codedHand);
    return F::gameState("stateRabbit", {F::orNull(FREE_TEXT, seat), F::orEmpty(FREE_TEXT, view(hunted)),
                                        F::orEmpty(FREE_TEXT, view(board)), F::wrappedOr(view(hand), "")});
}

std::string PokerCardMessages::getGamePlayersWinMsg(Text value1, Text seats, Text balances, Text value4,
                                                    Text codedHands, Text cards, bool returned,
                                                    Text potLetter) {
    std::string hands;
    std::optional<std::string> cardText;
    // The cards go out just together with hands; without codedHands both fields are empty even
    // when cards were given.
    if (codedHands) {
        bool first = true;
        for (const std::optional<std::string_view>& item :
             StringUtils::splitViews(*codedHands, FlashConstants::MSG_LIST_SEPERATOR)) {
            // The separator is written back between the readable hands, so the n-th hand still
            // belongs to the n-th coded one.
            if (!first) hands.append(FlashConstants::MSG_LIST_SEPERATOR);
            // Split at the list separator, an item holds none; F::wrapped guards the rest.
            const std::optional<std::string> hand = buildHandDescription(item);
            hands.append(hand ? std::string_view(*hand) : std::string_view("null"));
            first = false;
        }
        cardText = F::cardList(FREE_TEXT, cards);
    }
    // Counted from the seats as sent, so "2|5" gives 2 even if the seats field itself were refused
    // and written as "null".
    const std::string count = std::to_string(countItems(seats, FlashConstants::MSG_LIST_SEPERATOR));
    return F::gameState(
        "stateGamePlayersWin",
        {F::orNull(FREE_TEXT, value1), count, F::orNull(FREE_TEXT, seats), F::orNull(FREE_TEXT, balances),
         F::orNull(FREE_TEXT, value4), F::wrapped(hands), F::orEmpty(FREE_TEXT, view(cardText)),
         F::oneZero(returned), F::orEmpty(FREE_TEXT, potLetter)});
}

std::string PokerCardMessages::getGamePlayerShowWinPercentMsg(Text a, Text b) {
    return F::gameState("stateGamePlayerShowWinPercent", {F::orNull(FIELDS, a), F::orNull(FIELDS, b)});
}

// Writes the pairs flat: (3, As) and (5, Kd) become "3,As,5,Kd". A missing value is sent as
// "null", because a dropped one would shift the pairs after it. Without cards just the command
// name and its blank remain.
std::string PokerCardMessages::getHighCardMsg(const std::vector<Argument>& cards) {
    std::string text = F::gameState("highCard", {});
    bool first = true;
    for (const Argument& card : cards) {
        // appendFields puts commas only between the fields of one call, so the comma between two
        // records is added here.
        if (!first) text.append(FlashConstants::MSG_FIELD_DELIMITER);
        F::appendFields(
            text, {F::orNull(FIELDS, view(card.getValue1())), F::orNull(FIELDS, view(card.getValue2()))});
        first = false;
    }
    return text;
}

}  // namespace gaming::client
