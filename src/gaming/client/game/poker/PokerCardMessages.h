#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/messaging/ArgumentCodeEnum.h"

namespace gaming::client {

class Argument;
struct PokerTableState;

// The table movie's commands about cards: the deal and the board, cards
// shown, drawn, mucked and hunted, the hands read out with them, the winners
// of each pot and the draw for the button; and the readable hand texts made
// from the server's coded hand descriptions.
//
// A coded hand is "<result code>[,<card rank>...]" or "<result code>,<free
// text>"; a split pot's hand is the high and the low hand joined by "^".
class PokerCardMessages {
public:
    PokerCardMessages() = delete;

    using Text = std::optional<std::string_view>;

    // Appends the readable text of one coded hand. A lone code that is not a
    // result is shown as it is; a code followed by more fields must be a
    // result code, else IllegalArgumentException (the server's message is
    // wrong and no command can be made of it).
    static void buildHandText(std::string& out, Text coded);
    // The readable text of a coded hand that may hold a low hand after "^":
    // "<high> - Lo (<low>)", or either alone. None for none.
    static std::optional<std::string> buildHandDescription(Text coded);
    // The user text of a stud dealing round (third to seventh street); none
    // for any other code.
    static std::optional<std::string> getCardsDealtTextForRound(std::optional<ArgumentCodeEnum> round);

    // Dealing and the board.
    static std::string getCardsDealtMsg(Text roundText, Text boardCards);
    // seats: the seats dealt in, as the server sends them. Ends in "1" when
    // the game dealt shows card backs on the deal, else in ",".
    static std::string getGameDealMsg(const PokerTableState& state, Text seats);
    static std::string getDealOpponentCardsMsg(Text cards);
    // A missing count is sent as "0".
    static std::string getNumDrawingRoundsMsg(Text rounds);
    static std::string getCommunityHandMsg(Text boardCards, Text codedHand, int k);

    // Shown, mucked, drawn and hunted cards.
    static std::string getHandDescriptionMsg(Text cards, Text codedHand, bool flag1, bool flag2);
    static std::string getGamePlayerShowCardsMsg(Text seat, Text cards);
    static std::string getGamePlayerShowCardsMsg(Text seat, Text cards, int n);
    static std::string getPlayerMucksMsg(Text seat);
    // Without new cards the text stops after seat and count with three
    // commas.
    static std::string getGamePlayerDrawsMsg(Text seat, Text count, Text cards, Text codedHand, bool flag1,
                                             bool flag2);
    static std::string getGamePlayerRabbitMsg(Text seat, Text huntedCards, Text boardCards, Text codedHand);

    // Showdown. seats, balances and value4 are "|" lists as the server sends
    // them; codedHands is a "|" list of coded hands, one per winner.
    static std::string getGamePlayersWinMsg(Text value1, Text seats, Text balances, Text value4,
                                            Text codedHands, Text cards, bool returned, Text potLetter);
    static std::string getGamePlayerShowWinPercentMsg(Text a, Text b);
    // One "value1,value2" record per argument, the records joined by ",".
    static std::string getHighCardMsg(const std::vector<Argument>& cards);
};

}  // namespace gaming::client
