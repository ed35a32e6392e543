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
    // What stands between two values that the builder puts one after the other (MovieText).
    char between = ',';
};

// The texts whose separators the builders look up here, by the movie that reads them. Each row
// says what its movie splits the text at; the builders put each value at its place in that text.
// Every text the client builds has its row: MovieText and MovieField take no text without one.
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
// A player's seat, "statePlayerSits": eleven "," fields and no list, so a name keeps its "%", "|",
// "#", "'" and blanks; only a "," cannot stand in it. A seat whose name its record of
// "stateUpdatePlayerDetails" cannot carry reaches the movie through this text.
inline constexpr MovieTextShape TABLE_SEAT{"poker table", "game state statePlayerSits ", ","};
// A chat line: the speaker is the field before the first ",", the line free text between "%".
inline constexpr MovieTextShape TABLE_CHAT{"poker table", "game state stateChat ", ",%"};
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

// The cashier's texts of one argument: the nickname, and the ids of a new payment option and of
// a pending deposit or withdrawal ("game state stateDepositPending 8812").
inline constexpr MovieTextShape CASHIER_ARGUMENT{"cashier", "game state ", ""};
// The coupons' text as the server words it, the text's one argument: "Welcome, 50% & more".
inline constexpr MovieTextShape CASHIER_COUPONS{"cashier", "system state stateCoupons ", ""};
// The cashier's "|" texts: the deposit, withdrawal and transfer options ("system state ..."), and
// the player's payment options, comp points and wallet balance ("game state ..."). Only "|"
// parts them: a bank's description or a holder's name keeps its "," and "#".
inline constexpr MovieTextShape CASHIER_SYSTEM_ENTRIES{"cashier", "system state ", "|", '|'};
inline constexpr MovieTextShape CASHIER_ENTRIES{"cashier", "game state ", "|", '|'};
// "stateInstantWithdrawalMax" option " " amount: the amount keeps its thousands separators.
inline constexpr MovieTextShape CASHIER_WORDS{"cashier", "game state ", " ", ' '};

// --- The login movie.

// Its start: the mode, "|", and whether creating a player is off (a property's word).
inline constexpr MovieTextShape LOGIN_START{"login", "game state stateInit ", "|", '|'};
// A page of the movie: its name, a blank, and its address, which runs to the end.
inline constexpr MovieTextShape LOGIN_URL{"login", "game state url ", " ", ' '};
// The saved profile: "1", the name and the password each between "%", and two flags. The movie
// gives the name and password back as it shows them, so they cannot take a stand-in for "%".
inline constexpr MovieTextShape LOGIN_PROFILES{"login", "game state stateUserProfiles ", ",%"};
// Its texts of one argument: the current profile's name, the minutes to maintenance.
inline constexpr MovieTextShape LOGIN_ARGUMENT{"login", "game state ", ""};
// A download's state: the sizes and the file's name, one from the next by "|".
inline constexpr MovieTextShape LOGIN_STATUS{"login", "game state updateStatus ", "|", '|'};
// The nicknames the site offers for one already taken, one from the next by "|".
inline constexpr MovieTextShape LOGIN_NICKNAMES{"login", "system error nickname ", "|", '|'};
// A refused login's words, the text's one argument.
inline constexpr MovieTextShape LOGIN_ERROR{"login", "system error invalidMessage ", ""};

// --- The lobby, and the news of every movie.

// The lobby's start: four flags, the nickname, the two tabs and a flag, one from the next by ",".
inline constexpr MovieTextShape LOBBY_START{"lobby", "game state stateInit ", ","};
// The lobby's texts of one argument: an address to open or the suspended player's page, the
// server's time, the players online, the lists' flags and a game's download.
inline constexpr MovieTextShape LOBBY_ARGUMENT{"lobby", "game state ", ""};
// The stakes and numbers of hands of the side games: the games parted by blanks, each one's
// name "#" its levels, "|" between levels and "," between a level's least and most bet.
inline constexpr MovieTextShape LOBBY_SIDE_GAMES{"lobby", "game state ", " #|,", ' '};
// The texts of every movie that the client makes from its own numbers and flags: volume, mute,
// moving servers ("game state ..." and "system state ...").
inline constexpr MovieTextShape MOVIE_STATE{"every movie", "game state ", ""};
inline constexpr MovieTextShape MOVIE_SYSTEM_STATE{"every movie", "system state ", ""};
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
// Blackjack's balance, the text's one argument, as the server writes it ("1,234.50").
inline constexpr MovieTextShape BLACKJACK_PLAYER_BALANCE{"blackjack", "game state currentPlayerBalance ", ""};
// Backgammon's commands: "," between fields, the board's points a "|" list.
inline constexpr MovieTextShape BACKGAMMON_FIELDS{"backgammon", "game state ", ",|#%"};

// Video poker, roulette and Caribbean stud: the actions list the server gives, the text's one
// argument, in whatever form the server writes it ("DEAL|CASHOUT" or "DEAL,CASHOUT").
inline constexpr MovieTextShape CASINO_ACTIONS{"casino game", "game state currentPlayerActions ", ""};
// Blackjack: the current hand, ",", then the server's actions list, which runs to the end.
inline constexpr MovieTextShape BLACKJACK_ACTIONS{"blackjack", "game state currentPlayerActions ", ","};

// --- The hand-history viewer.

// The player's nickname, the text's one argument.
inline constexpr MovieTextShape HISTORY_NICKNAME{"hand history", "game state nickname ", ""};
// The menu, XML whose attribute values are escaped: in a callback "," parts the day, the table
// and the hand, and "|" each one's label from its data. The table's file name may hold ",", as
// the viewer reads the table up to the last ",".
inline constexpr MovieTextShape HISTORY_MENU{"hand history", "game state handHistory ", ",|"};
// One hand as the viewer stored it, the text's one argument.
inline constexpr MovieTextShape HISTORY_DETAILS{"hand history", "game state details ", ""};

// --- The extension bar of every window.

// The bar's entries: "newExtension" id "," game type "," real "," elsewhere "," name, and
// "setToolTip" id "," tip. The name and the tip are the last field and run to the end, so a
// table's name keeps its ",": the numbers before them are the client's own.
inline constexpr MovieTextShape BAR_FIELDS{"extension bar", "game state ", ","};
// The bar's texts of one argument: the player's nickname, the balances ("1,500.00"), and the
// entry numbers of "currentExtension", "closeExtension", "attention" and "signal".
inline constexpr MovieTextShape BAR_ARGUMENT{"extension bar", "game state ", ""};

inline constexpr std::array ALL{
    TABLE_FIELDS,
    TABLE_FREE_TEXT,
    TABLE_SEAT,
    TABLE_CHAT,
    TABLE_WORDS,
    TABLE_ACCOLADES,
    TABLE_TOURNAMENT_NAME,
    TABLE_ANTES,
    TABLE_TAG_CHANGED,
    TABLE_OPTIONS,
    TABLE_LEVEL,
    TABLE_PRIZES,
    CASHIER_GAME_BALANCE,
    CASHIER_USER_DETAILS,
    LOBBY_START,
    LOBBY_ANNOUNCEMENTS,
    NEWS,
    CASINO_FIELDS,
    CASINO_ACTIONS,
    BLACKJACK_FIELDS,
    BLACKJACK_ACTIONS,
    BLACKJACK_PLAYER_BALANCE,
    BACKGAMMON_FIELDS,
    HISTORY_NICKNAME,
    HISTORY_MENU,
    HISTORY_DETAILS,
    BAR_FIELDS,
    BAR_ARGUMENT,
    CASHIER_ARGUMENT,
    CASHIER_COUPONS,
    CASHIER_SYSTEM_ENTRIES,
    CASHIER_ENTRIES,
    CASHIER_WORDS,
};

}  // namespace MovieTexts

}  // namespace gaming::client
