#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/GameClient.h"
#include "gaming/client/lobby/tournament/TournamentMTListData.h"
#include "gaming/client/lobby/tournament/TournamentPlayerOrResultListData.h"
#include "gaming/client/table/TableRow.h"
#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/Decimal.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

class GameType;
class LobbyPanelQueries;

// Turns the listings of the game-list servers into grid rows. A listing is
// one text of fields separated by "|"; field 0 is a header, the records follow
// from field 1, each of a fixed number of fields. Only whole records are read;
// a record whose first field is empty is skipped. Each row is its key followed
// by the texts of the grid's columns.
//
// Every function is static and keeps nothing between calls. A listing that is
// missing gives no rows at all (std::nullopt); one without a whole record
// gives an empty list. Where a parser says that an error ends the parse, it
// throws and the caller keeps the grid's previous rows.
//
// `lobby` is the lobby panel's view of the player's games (nullptr: the
// player's flags all stay false).
class LobbyTableUtils {
public:
    LobbyTableUtils() = delete;

    using Rows = std::vector<TableRow>;
    using Listing = std::optional<std::string>;
    // One field of a listing, a view into the listing text; an empty field is missing.
    using Field = std::optional<std::string_view>;

    static constexpr const char* ROW_KEY_DELIMITER = "|";
    static constexpr const char* REGISTERING_STATUS = "registering";
    static constexpr const char* TOURNAMENT_PRIZE_LIST_ROW_DELIMITER = "#";
    static constexpr const char* TOURNAMENT_PRIZE_LIST_COL_DELIMITER = "^";

    // Record sizes of the listings.
    static constexpr size_t RING_GAME_STRIDE = 18;
    static constexpr size_t GAME_PLAYER_STRIDE = 6;
    static constexpr size_t TAGGED_PLAYER_STRIDE = 4;
    static constexpr size_t TOURNAMENT_STRIDE = 21;
    static constexpr size_t BACKGAMMON_STRIDE = 15;
    static constexpr size_t CONTACT_TABLE_STRIDE = 16;

    // Language texts, read once on first use.
    static const std::string& REAL_MONEY_TEXT();
    static const std::string& PLAY_MONEY_TEXT();
    static const std::string& ONLINE_TEXT();
    static const std::string& OFFLINE_TEXT();
    static const std::string& TOURNAMENT_TEXT();
    static const std::string& RING_GAME_TEXT();
    static const std::string& RESTRICTED_TEXT();
    static const std::string& FREE_TEXT();
    static const std::string& MEET_REQUIREMENTS_TEXT();
    static const std::string& COUPON_TEXT();
    static const std::string& FULL_TEXT();
    static const std::string& BACKGAMMON_TEXT();

    // Grid 46.
    static bool isBackgammon(int32_t gridId);
    // Grids 2 to 20 and 47.
    static bool isRingGameTable(int32_t gridId);
    // Grids 21 to 36.
    static bool isTournamentTable(int32_t gridId);

    // Ring games: RingGameKeyData, then name, money, game, stakes,
    // seated/seats, waiting, average pot, players per flop, hands per hour.
    // A record whose seats are no number is left out (and counted in the log).
    static std::optional<Rows> parseLobbyRingGameListing(const Listing& listing, LobbyPanelQueries* lobby);

    // A game's players: GamePlayerKeyData, then the nickname (and note) and
    // the waiting position or balance.
    static std::optional<Rows> parseGamePlayersListing(const Listing& listing, bool backgammon);

    // The player's contacts: TaggedPlayerKeyData, online text, nickname. With
    // `rows` given, those rows come back in their order with the online state
    // of each contact found in the listing brought up to date; the keys are
    // shared with the given rows. Throws IllegalArgumentException when a
    // matching record has no online state.
    static std::optional<Rows> parseLobbyTaggedPlayersListing(const Listing& listing,
                                                              const std::optional<Rows>& rows);

    // Tournaments: TournamentKeyData, then the start time (not for
    // sit-and-go grids), name, money, game, entry, registered/seats, status.
    // A record without a status is left out (and counted in the log).
    static std::optional<Rows> parseLobbyTournamentListing(LobbyPanelQueries* lobby, const Listing& listing,
                                                           bool sitAndGo);

    // Backgammon matches: BackgammonGameKeyData, then player 1, player 2,
    // stakes, money, rank range, match length, score, status. A record in
    // error is left out.
    static std::optional<Rows> parseLobbyBackgammonListing(LobbyPanelQueries* lobby, const Listing& listing);

    // The games the player's contacts are at: ContactGameKeyData, then name,
    // money, kind of game, stakes. Records without a game are skipped. Throws
    // IllegalArgumentException for a game type id that is no number or names
    // no game.
    static std::optional<Rows> parseContactTablesListing(const Listing& listing);

    // A tournament's prizes: rows separated by "#", columns by "^" (place,
    // cash prize, description of a further prize, its amount).
    // TournamentResultsKeyData, then place and prize text. Throws
    // IllegalArgumentException for a row of fewer than two columns.
    static std::optional<Rows> parseTournamentPrizeListing(const Listing& listing);

    // A tournament's players still in (numbered from 1, keyed by their table
    // number) followed by its finished players (keyed "0"). Either list may be
    // missing.
    static Rows parseTournamentPlayerListing(const std::vector<TournamentPlayerOrResultListData>* players,
                                             const std::vector<TournamentPlayerOrResultListData>* results);

    // A tournament's tables: TournamentTableListKeyData, then name, players,
    // highest and lowest stack.
    static Rows parseTournamentTableListing(const std::vector<TournamentMTListData>* tables,
                                            const GameType* gameType);

    // The entry cell of a tournament record from its fields 5 to 11: the
    // restricted text, the free text, or "$" and buy-in plus fee. None when an
    // amount does not parse.
    static std::optional<std::string> processBuyInEntryFeeFieldsForTournament(
        const Field& buyIn, const Field& entryFee, const Field& f7, const Field& f8, const Field& f9,
        const Field& f10, const Field& f11);

    // The entry text of the tournament details window: price, eligibility and
    // entry coupon. None when there is nothing to say. The last argument is
    // not read.
    static std::optional<std::string> getBuyInEntryFeeText(const std::optional<Decimal>& amount,
                                                           const std::optional<std::string>& entryCouponDesc,
                                                           bool entryByCouponOnly, bool eligibilityCouponSet,
                                                           bool useEligibilityAsEntryCoupon,
                                                           bool couponPaysEntry, bool flag);

    // The start time, "yyyy/MM/dd HH:mm" in local time, that a start-time
    // filter operator stands for, counted from the server time; none without
    // an operator or a server time.
    static std::optional<std::string> getTournamentStartTimeFromOperator(
        const std::optional<std::string>& op, const std::optional<DateUtils::Date>& serverTime);
    // The same from the server time last received.
    static std::optional<std::string> getTournamentStartTimeFromOperator(
        const std::optional<std::string>& op) {
        return getTournamentStartTimeFromOperator(op, GameClient::getServerTime());
    }
};

}  // namespace gaming::client
