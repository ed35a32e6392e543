#pragma once

#include <array>
#include <string_view>

namespace gaming::client {

// One text that the client builds for a movie: the movie it goes to, its head, and every character
// that separates something in it. A value is refused only for a character of this list that its
// place would let through (MovieField::Place): a character that separates nothing in the text is
// part of the value, whatever its kind.
struct MovieTextShape {
    std::string_view movie;
    std::string_view head;
    std::string_view separators;
};

// The texts whose separators the builders look up here, by the movie that reads them. Each row
// says what its movie splits the text at; the builders put each value at its place in that text.
// A text not listed is held to every separator of the movie protocol (MovieText(std::string_view)).
namespace MovieTexts {

// --- The poker table.

// The table's commands whose arguments are "," fields, with lists inside them parted by "|" (seats
// "1|3", cards "As|Kd", the actions the server gives whole): seats, players' actions, blinds, pots,
// finances, deals, shown cards, rebuys, breaks, jackpots and the table's pictures.
inline constexpr MovieTextShape TABLE_FIELDS{"poker table", "game state ", ",|"};
// The table's commands that also hold free text between "%": the table's start (its name and
// stakes), chat, hand descriptions, the winners' hands, and the seat records of
// "stateUpdatePlayerDetails", each of which ends at "%".
inline constexpr MovieTextShape TABLE_FREE_TEXT{"poker table", "game state ", ",|%"};
// The table's commands whose arguments are words parted by blanks: "stateUpdateBalance 1,500.00 3",
// "stateNewGame", the dealer's position, the waiting list's place, "stateUpdateWallet", the player's
// nickname and pictures, a player's notes and ignoring, and "game error".
inline constexpr MovieTextShape TABLE_WORDS{"poker table", "game state ", " "};
// The accolades of the players at the table: a "#" list of "|" pairs.
inline constexpr MovieTextShape TABLE_ACCOLADES{"poker table", "game state statePlayerAccolades ", "|#"};
// The tournament's name, the text's whole argument: "Sunday $1,000 Guaranteed, Week 3".
inline constexpr MovieTextShape TABLE_TOURNAMENT_NAME{"poker table", "system state tournamentName ", ""};
// The table's antes as the server lists them: one "|" entry per player, "," between seat, balance
// and ante ("1,19.50,0.50|2,9.50,0.50"). The list is the text's one argument and goes in whole.
inline constexpr MovieTextShape TABLE_ANTES{"poker table", "game state stateGameAnte ", ",|"};
// "tag" + id, index and the tag's text, parted by blanks; the text's blanks become "_".
inline constexpr MovieTextShape TABLE_TAG_CHANGED{"poker table", "game state stateTagChanged ", " "};
// The options, seventeen "," fields; the tag list (field 12) is index|text|index|text.
inline constexpr MovieTextShape TABLE_OPTIONS{"poker table", "game state updateConfig ", ",|"};
// Five level fields, one from the next by "|": the stakes ("1,000/2,000") keep their commas.
inline constexpr MovieTextShape TABLE_LEVEL{"poker table", "game state updateLevel ", "|"};
// The pool, "#", then the prize rows ending at "%" with "|" between their cells ("1|$1,500.00").
inline constexpr MovieTextShape TABLE_PRIZES{"poker table", "game state stateUpdatePrizeList ", "#%|"};

// --- The cashier.

// A game's line in the list of game balances: CHANGE|NAME|ID|BALANCE|R or P.
inline constexpr MovieTextShape CASHIER_GAME_BALANCE{"cashier", "game state stateGameBalance ", "|"};
// The player's sixteen personal details, one from the next by "|".
inline constexpr MovieTextShape CASHIER_USER_DETAILS{"cashier", "game state stateUserDetails ", "|"};

// --- The lobby, and the news of every movie.

// The lobby's start: four flags, the nickname, the two tabs and a flag, one from the next by ",".
inline constexpr MovieTextShape LOBBY_START{"lobby", "game state stateInit ", ","};
// The lobby's announcements: "~" between them, "|" between the five parts of each.
inline constexpr MovieTextShape LOBBY_ANNOUNCEMENTS{"lobby", "game state lobbyAnnouncement ", "~|"};
// The news ticker of every movie: "~" between items, "|" between the seven fields of an item.
inline constexpr MovieTextShape NEWS{"every movie", "game state news ", "~|"};

// --- The casino games.

// The commands of video poker, roulette and Caribbean stud: "," between fields, "|" and "#" inside
// the lists the server or the client makes (cards, bets, redealt hands); a "%" would open free text.
inline constexpr MovieTextShape CASINO_FIELDS{"casino game", "game state ", ",|#%"};
// Blackjack's commands, of the same form: hands, winnings, insurance, the dealer's cards.
inline constexpr MovieTextShape BLACKJACK_FIELDS{"blackjack", "game state ", ",|#%"};
// Backgammon's commands: "," between fields, the board's points a "|" list.
inline constexpr MovieTextShape BACKGAMMON_FIELDS{"backgammon", "game state ", ",|#%"};

// Video poker, roulette and Caribbean stud: the actions list the server gives, the text's one
// argument, in whatever form the server writes it ("DEAL|CASHOUT" or "DEAL,CASHOUT").
inline constexpr MovieTextShape CASINO_ACTIONS{"casino game", "game state currentPlayerActions ", ""};
// Blackjack: the current hand, ",", then the server's actions list, which runs to the end.
inline constexpr MovieTextShape BLACKJACK_ACTIONS{"blackjack", "game state currentPlayerActions ", ","};

inline constexpr std::array ALL{
    TABLE_FIELDS,         TABLE_FREE_TEXT,      TABLE_WORDS,      TABLE_ACCOLADES,     TABLE_TOURNAMENT_NAME,
    TABLE_ANTES,          TABLE_TAG_CHANGED,    TABLE_OPTIONS,    TABLE_LEVEL,         TABLE_PRIZES,
    CASHIER_GAME_BALANCE, CASHIER_USER_DETAILS, LOBBY_START,      LOBBY_ANNOUNCEMENTS, NEWS,
    CASINO_FIELDS,        CASINO_ACTIONS,       BLACKJACK_FIELDS, BLACKJACK_ACTIONS,   BACKGAMMON_FIELDS,
};

}  // namespace MovieTexts

}  // namespace gaming::client
