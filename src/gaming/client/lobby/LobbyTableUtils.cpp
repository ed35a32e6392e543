/*
 * Turns the text listings the server sends, and a few lists of structs, into the keyed rows the
 * lobby grids show. A text listing is walked record by record as views into its own text. Each
 * record becomes a key object, built from chosen fields joined in a fixed order, and a list of
 * cells in column order. A parser given no listing returns no value, which callers can tell apart
 * from a listing without records. The game parsers also ask the lobby queries, when given, which
 * games the player is in and flag the key accordingly. Fixed words come from the language texts,
 * and a last function turns a chosen time phrase into a date text.
 */
#include "gaming/client/lobby/LobbyTableUtils.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <initializer_list>
#include <map>
#include <unordered_map>
#include <utility>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/GamePlayerKeyData.h"
#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/lobby/RingGameKeyData.h"
#include "gaming/client/lobby/backgammon/BackgammonGameKeyData.h"
#include "gaming/client/lobby/contact/ContactGameKeyData.h"
#include "gaming/client/lobby/contact/TaggedPlayerKeyData.h"
#include "gaming/client/lobby/tournament/TournamentKeyData.h"
#include "gaming/client/lobby/tournament/TournamentPlayersKeyData.h"
#include "gaming/client/lobby/tournament/TournamentResultsKeyData.h"
#include "gaming/client/lobby/tournament/TournamentTableListKeyData.h"
#include "gaming/client/table/RowArena.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/IllegalArgumentException.h"
#include "gaming/client/utils/NumberFormatException.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

// The fields of a listing are views into its text, cut one record at a time:
// a listing of a hundred thousand games has nearly two million fields, and
// copying each into a string of its own, or cutting them all before the first
// row is read, costs more than the rest of the parse.
using Piece = LobbyTableUtils::Field;
using Pieces = StringUtils::PieceViews;
// The fields of one record of a listing.
using Record = StringUtils::PieceViews;
using Rows = LobbyTableUtils::Rows;
// A cell built by the parse, before the row copies it.
using Cell = std::optional<std::string>;

// Looked up together the first time one of the getters below is called, and kept until the program
// ends. The language must therefore be loaded before that first call; the texts are not read again
// afterwards. The getters can hand out references because this one object is never replaced.
struct Texts {
    std::string realMoney = LanguageMgr::text("00151");
    std::string playMoney = LanguageMgr::text("00152");
    std::string online = LanguageMgr::text("00154");
    std::string offline = LanguageMgr::text("00155");
    std::string tournament = LanguageMgr::text("00148");
    std::string ringGame = LanguageMgr::text("00159");
    std::string restricted = LanguageMgr::text("00161");
    std::string free = LanguageMgr::text("00162");
    std::string meetRequirements = LanguageMgr::text("00163");
    std::string coupon = LanguageMgr::text("00164");
    std::string full = LanguageMgr::text("00160");
    std::string backgammon = LanguageMgr::text("00241");

    static const Texts& get() {
        static const Texts texts;
        return texts;
    }
};

constexpr const char* ANY_RANK_KEY = "00165";
constexpr const char* AND_KEY = "00475";
constexpr const char* OR_KEY = "00577";
constexpr const char* YES = "Y";

// A key part: a missing field is written as the word listings use for one.
std::string_view keyPart(const Piece& field) {
    return field ? *field : std::string_view("null");
}

// The parts that `partOf` reads from each item, joined with the key delimiter.
template <class Items, class PartOf>
std::string joinWith(const Items& items, PartOf partOf) {
    // The parts are read twice, first to size the string and then to fill it, so `partOf` must be
    // cheap and give the same part both times. One character per item is counted for the
    // delimiter.
    size_t length = 0;
    for (const auto& item : items) length += partOf(item).size() + 1;
    std::string key;
    key.reserve(length);
    bool first = true;
    for (const auto& item : items) {
        if (!first) key += LobbyTableUtils::ROW_KEY_DELIMITER;
        key += partOf(item);
        first = false;
    }
    return key;
}

// The order of `fields` is the layout of the key's text, since a reader finds a part by its
// position. Changing the order or leaving out an index changes the meaning of the parts after it.
// A missing field still takes its place, as the word keyPart gives.
std::string joinKey(const Record& r, std::initializer_list<size_t> fields) {
    return joinWith(fields, [&r](size_t i) { return keyPart(r[i]); });
}

// Key parts already read (a missing one reads as keyPart says), joined.
template <size_t N>
std::string joinParts(const std::array<Piece, N>& parts) {
    return joinWith(parts, [](const Piece& part) { return keyPart(part); });
}

// For the number parsers and for appending, where a missing field may count as empty text. Use
// cellOf where the grid must still see that the field was missing, and keyPart inside a key.
std::string_view view(const Piece& field) {
    return field ? *field : std::string_view();
}

// A field as a cell of its own: a missing field stays a missing cell.
Cell cellOf(const Piece& field) {
    return field ? Cell(std::in_place, *field) : std::nullopt;
}

// A missing field in a cell made of several fields shows as nothing.
std::string cellText(const Piece& field) {
    return field ? std::string(*field) : std::string();
}

// A missing field has no prefix, so it falls on the "else" side of each test made with this: play
// money for a game, offline for a contact.
bool beginsWith(const Piece& field, std::string_view prefix) {
    return field && field->starts_with(prefix);
}

// An amount without decimals when it is whole: 12.00 as "12", 12.50 as "12.50".
std::string shortAmount(const Decimal& amount) {
    return NumberUtils::removeZeroDecimals(amount).toString();
}

// Throws for a missing field instead of taking it as zero, so the caller's catch decides: the ring
// games stop reading their averages there, while backgammon leaves the record out.
Decimal requiredAmount(const Piece& field) {
    if (!field) throw NumberFormatException("Amount missing");
    return CurrencyUtils::create(*field);
}

// Calls `onRecord(record)` with the fields of each whole record whose first
// field is present, in the order of the listing. Field 0 of the listing is
// its header.
template <class OnRecord>
void forEachRecord(std::string_view listing, size_t stride, OnRecord onRecord) {
    // The listing's text must outlive the walk and whatever the callback keeps of a field, because
    // the fields are views. The record itself is one buffer refilled on each round, so a callback
    // may keep copies of its fields but no reference to the record.
    StringUtils::FieldReader fields(listing, LobbyTableUtils::ROW_KEY_DELIMITER);
    fields.next();
    Record record(stride);
    while (fields.next(record)) {
        // Skipped here so that callbacks may read field 0 without testing it, as the contact list
        // does.
        if (!record[0]) continue;
        onRecord(std::as_const(record));
    }
}

// The number of records a listing holds at most, to size its rows once.
size_t recordCount(std::string_view listing, size_t stride) {
    // The division rounds down, which absorbs the header field: with a stride of 20, a header and
    // two records make 41 fields, and 41 / 20 gives 2. Records skipped later only leave some of
    // the reserved room unused.
    return static_cast<size_t>(StringUtils::countFields(listing, LobbyTableUtils::ROW_KEY_DELIMITER)) /
           stride;
}

// forEachRecord for the game lists: a record that cannot be read is left out
// and the others are kept, so that one bad record from the server does not
// empty the whole grid. How many were left out is logged once per listing.
template <class OnRecord>
void forEachListedRecord(std::string_view text, size_t stride, const char* listing, OnRecord onRecord) {
    size_t dropped = 0;
    std::string firstError;
    // A callback should add its row as its last step. Whatever throws before that leaves no
    // half-built row behind, and the walk goes on with the next record.
    forEachRecord(text, stride, [&](const Record& r) {
        try {
            onRecord(r);
        } catch (const std::exception& e) {
            // The text of the first error is kept and the later ones only counted, so a listing
            // full of bad records still writes a single log entry.
            if (dropped++ == 0) firstError = e.what();
        }
    });
    if (dropped > 0) {
        LogMgr::writeToLog(std::string(listing) + " listing: " + std::to_string(dropped) +
                           " record(s) left out (" + firstError + ")");
    }
}

TableRow makeRow(std::shared_ptr<TableKeyData> key, TableCells cells) {
    return TableRow{std::move(key), std::move(cells)};
}

// Compares the start of the lower-cased status, so the case the server uses does not matter and a
// longer status with the same beginning also counts. The constant itself has to be in lower case
// to match.
bool isRegisteringStatus(std::string_view status) {
    return StringUtils::toLower(status).starts_with(LobbyTableUtils::REGISTERING_STATUS);
}

}  // namespace

const std::string& LobbyTableUtils::REAL_MONEY_TEXT() {
    return Texts::get().realMoney;
}
const std::string& LobbyTableUtils::PLAY_MONEY_TEXT() {
    return Texts::get().playMoney;
}
const std::string& LobbyTableUtils::ONLINE_TEXT() {
    return Texts::get().online;
}
const std::string& LobbyTableUtils::OFFLINE_TEXT() {
    return Texts::get().offline;
}
const std::string& LobbyTableUtils::TOURNAMENT_TEXT() {
    return Texts::get().tournament;
}
const std::string& LobbyTableUtils::RING_GAME_TEXT() {
    return Texts::get().ringGame;
}
const std::string& LobbyTableUtils::RESTRICTED_TEXT() {
    return Texts::get().restricted;
}
const std::string& LobbyTableUtils::FREE_TEXT() {
    return Texts::get().free;
}
const std::string& LobbyTableUtils::MEET_REQUIREMENTS_TEXT() {
    return Texts::get().meetRequirements;
}
const std::string& LobbyTableUtils::COUPON_TEXT() {
    return Texts::get().coupon;
}
const std::string& LobbyTableUtils::FULL_TEXT() {
    return Texts::get().full;
}
const std::string& LobbyTableUtils::BACKGAMMON_TEXT() {
    return Texts::get().backgammon;
}

bool LobbyTableUtils::isBackgammon(int32_t gridId) {
    return gridId == TableConstants::LOBBY_BACKGAMMON_ID;
}

// Relies on the ids of the ring-game grids being consecutive from the first to the last one named
// here. The mixed grid is tested on its own, so it need not lie in that range. A new grid id must
// fall inside the range or be added to the test.
bool LobbyTableUtils::isRingGameTable(int32_t gridId) {
    return (gridId >= TableConstants::LOBBY_POKERTABLES_HOLDEM_NL_ID &&
            gridId <= TableConstants::LOBBY_POKERTABLES_CUSTOM_FILTERED_ID) ||
           gridId == TableConstants::LOBBY_POKERTABLES_MIXED_ID;
}

bool LobbyTableUtils::isTournamentTable(int32_t gridId) {
    return gridId >= TableConstants::LOBBY_TOURNAMENT_SCHEDULED_ALL_ID &&
           gridId <= TableConstants::LOBBY_TOURNAMENT_PRIVATE_FILTERED_ID;
}

// Builds one row per readable record. `lobby` may be null, in which case the waiting and playing
// flags are not set. A record that throws is dropped by forEachListedRecord and the rest are kept.
std::optional<Rows> LobbyTableUtils::parseLobbyRingGameListing(const Listing& listing,
                                                               LobbyPanelQueries* lobby) {
    if (!listing) return std::nullopt;
    Rows rows;
    rows.reserve(recordCount(*listing, RING_GAME_STRIDE));
    // A site runs many tables of the same game at the same stakes: each
    // game text and stakes text is built once per listing.
    std::map<std::pair<Piece, Piece>, std::string> games;
    // The keys of both maps are views into the listing, so the maps must not outlive it. Each key
    // holds exactly the fields its text is built from. If the building of a text comes to depend
    // on another field, that field must join the key, or rows would show the text of a different
    // game.
    std::map<std::array<Piece, 6>, std::string> stakesTexts;
    // Each row's key and cells, one after the other.
    RowArena arena;
    forEachListedRecord(*listing, RING_GAME_STRIDE, "Ring game", [&](const Record& r) {
        const Piece& seated = r[9];
        const Piece& seats = r[10];
        // The key's parts, as its text will hold them.
        RingGameKeyData::Parts parts;
        // The positions in the record of the key's parts, in key order: part 2 is field 3 and the
        // last part is field 10. The loop runs over `parts`, so this list needs an entry for each
        // of them. Key text and key object are given the same parts, which keeps the two in
        // agreement.
        constexpr size_t KEY_FIELDS[] = {0, 1, 3, 4, 15, 16, 8, 2, 10};
        for (size_t i = 0; i < parts.size(); ++i) parts[i] = keyPart(r[KEY_FIELDS[i]]);
        auto key = arena.make<RingGameKeyData>(joinParts(parts), parts);

        if (auto id = lobby ? NumberUtils::tryParseLong(view(r[0])) : std::nullopt) {
            key->setWaiting(lobby->isWaiting(*id));
            key->setPlaying(lobby->isGamePlaying(*id));
        }
        const std::optional<int32_t> seatedCount = NumberUtils::tryParseInt(view(seated));
        const std::optional<int32_t> seatCount = NumberUtils::tryParseInt(view(seats));
        // Without a number of seats the record is given up, and the message names the game by its
        // id for the log. An unreadable count of seated players is tolerated: the row is shown and
        // the table just does not count as full.
        if (!seatCount) {
            throw NumberFormatException("Ring game " + std::string(keyPart(r[0])) +
                                        " has no number of seats");
        }
        // Compares numbers, not texts, so "09" and "9" would be equal. With 9 seated of 9 the
        // table is full; with 8 of 9, or an unknown count, it is not.
        key->setFullTable(seatedCount && *seatedCount == *seatCount);

        auto game = games.find({r[16], r[15]});
        if (game == games.end()) {
            std::string text;
            if (auto typeId = NumberUtils::tryParseInt(view(r[16]))) {
                text = GameTypeUtils::buildGameAndLimitTypeText(GameType::fromID(*typeId),
                                                                GameStakesType::fromLimitType(view(r[15])))
                           .value_or("");
            }
            // An empty text is stored too, for a type id that does not parse or a type without a
            // text, so the lookup is not repeated for each further row of that game.
            game = games.emplace(std::make_pair(r[16], r[15]), std::move(text)).first;
        }
        const std::array<Piece, 6> stakesFields{r[15], r[5], r[6], r[7], r[8], r[17]};
        auto stakes = stakesTexts.find(stakesFields);
        if (stakes == stakesTexts.end()) {
            stakes = stakesTexts
                         .emplace(stakesFields, GameTypeUtils::buildCashGameStakes(
                                                    r[15], r[5], r[6], r[7], r[8], r[17], false, false, false)
                                                    .value_or(""))
                         .first;
        }

        // Read in this order; the first that does not parse leaves itself and
        // the ones after it at zero.
        Decimal averagePot = CurrencyUtils::ZERO;
        Decimal playersPerFlop = CurrencyUtils::ZERO;
        Decimal handsPerHour = CurrencyUtils::ZERO;
        try {
            averagePot = requiredAmount(r[12]);
            playersPerFlop = requiredAmount(r[13]);
            handsPerHour = requiredAmount(r[14]);
        } catch (const std::exception&) {
        }

        std::string players = cellText(seated);
        players += '/';
        players += view(seats);
        rows.push_back(makeRow(
            std::move(key),
            TableCells(arena, {r[2], beginsWith(r[4], "R") ? REAL_MONEY_TEXT() : PLAY_MONEY_TEXT(),
                               game->second, stakes->second, players, r[11], "$" + shortAmount(averagePot),
                               NumberUtils::roundDecimal(playersPerFlop, 0).toString() + " %",
                               NumberUtils::roundDecimal(handsPerHour, 0).toString()})));
    });
    return rows;
}

// One row per player: the name, with field 5 in brackets when present, then a second cell that
// depends on the state in field 4. State "A" shows field 2 as it stands, while the other states
// show the balance. Here an exception from a record is not caught and ends the whole parse.
std::optional<Rows> LobbyTableUtils::parseGamePlayersListing(const Listing& listing, bool backgammon) {
    if (!listing) return std::nullopt;
    Rows rows;
    forEachRecord(*listing, GAME_PLAYER_STRIDE, [&](const Record& r) {
        auto key = std::make_shared<GamePlayerKeyData>(joinKey(r, {0, 1, 4}));
        std::string name = cellText(r[1]);
        if (r[5]) name += " (" + cellText(r[5]) + ")";

        const Piece& balance = r[3];
        Cell second;
        if (r[4] == "A") {
            second = cellOf(r[2]);
        } else if (backgammon) {
            // Backgammon balances are points.
            std::string points = cellText(balance);
            // Drops the dots and keeps the digits: "12.50" shows as "1250", without a currency
            // sign.
            std::erase(points, '.');
            second = points;
        } else {
            second = balance ? "$" + cellText(balance) : std::string();
        }
        rows.push_back(makeRow(key, {name, second}));
    });
    return rows;
}

// Works in two ways. Without `rows` it builds a new list from the listing. With `rows` it returns
// a copy in which only the online state is brought up to date: contacts the listing does not
// mention keep their row unchanged, and contacts found only in the listing get no row.
std::optional<Rows> LobbyTableUtils::parseLobbyTaggedPlayersListing(const Listing& listing,
                                                                    const std::optional<Rows>& rows) {
    if (!listing) return std::nullopt;
    auto onlineText = [](const Piece& state) {
        return beginsWith(state, "O") ? ONLINE_TEXT() : OFFLINE_TEXT();
    };

    if (!rows) {
        Rows built;
        forEachRecord(*listing, TAGGED_PLAYER_STRIDE, [&](const Record& r) {
            auto key = std::make_shared<TaggedPlayerKeyData>(joinKey(r, {0, 1, 2}));
            built.push_back(makeRow(key, {onlineText(r[2]), cellOf(r[0])}));
        });
        return built;
    }

    // The online state of each contact's first record, found in one pass
    // over the listing.
    std::unordered_map<std::string_view, Piece> states;
    // try_emplace keeps the first entry, so a later record for the same contact changes nothing.
    // The map holds views into the listing and is used only while this call runs.
    forEachRecord(*listing, TAGGED_PLAYER_STRIDE, [&](const Record& r) { states.try_emplace(*r[0], r[2]); });

    // The copied rows point to the same key objects as `rows`, so setOnline below is seen through
    // both lists. The cell text is set separately and must be changed together with the key's
    // flag, or the two would disagree.
    Rows updated = *rows;
    for (TableRow& row : updated) {
        if (!row.key) continue;
        const Pieces parts = StringUtils::splitViews(row.key->getKey(), "|");
        if (parts.size() < 2) continue;
        // Field 0 of the record is the first part of the key built above, so the nickname has to
        // stay first in that key for the match to work.
        const Piece& nickname = parts[0];
        if (!nickname) continue;
        const auto match = states.find(*nickname);
        if (match == states.end()) continue;
        const Piece& state = match->second;
        if (!state)
            throw IllegalArgumentException("Contact " + std::string(*nickname) + " has no online state");
        const bool online = beginsWith(state, "O");
        if (auto* key = dynamic_cast<TaggedPlayerKeyData*>(row.key.get())) key->setOnline(online);
        if (row.cells.empty()) row.cells.resize(1);
        row.cells.set(0, onlineText(state));
    }
    return updated;
}

// Rows come in two shapes: a sit-and-go list has six cells, while other lists start with the start
// time and have seven. The columns after it move by one, so the caller's grid must have been
// defined for the same choice of `sitAndGo`.
std::optional<Rows> LobbyTableUtils::parseLobbyTournamentListing(LobbyPanelQueries* lobby,
                                                                 const Listing& listing, bool sitAndGo) {
    if (!listing) return std::nullopt;
    Rows rows;
    forEachListedRecord(*listing, TOURNAMENT_STRIDE, "Tournament", [&](const Record& r) {
        auto key = std::make_shared<TournamentKeyData>(joinKey(r, {0, 1, 2, 4, 16, 3, 18, 20}));
        const Piece& registeredCount = r[12];
        const Piece& seats = r[14];
        const Piece& status = r[15];
        // Throwing leaves out just this record, since forEachListedRecord catches it. The check
        // comes before the lines below that use the status without testing it.
        if (!status) throw IllegalArgumentException("Tournament " + cellText(r[0]) + " has no status");
        const bool registeringStatus = isRegisteringStatus(*status);

        try {
            // All three numbers are read before either flag is set, so one that does not parse
            // leaves both unset rather than one of them. With 17 registered of 18 and a
            // registering status the tournament is open to the player; with 18 of 18 it is not.
            const int64_t registered = NumberUtils::parseLong(view(registeredCount));
            const int64_t maximum = NumberUtils::parseLong(view(seats));
            const bool delayed = r[19] && NumberUtils::parseLong(*r[19]) > 0;
            key->setRegisterable(registeringStatus && registered < maximum);
            key->setRegisterDelay(delayed);
        } catch (const NumberFormatException&) {
            // both flags stay false
        }

        const std::optional<int64_t> id = NumberUtils::tryParseLong(view(r[0]));
        const std::optional<int64_t> number = NumberUtils::tryParseLong(view(r[2]));
        // isTournamentPlaying is the gate for all three flags, and at most one is set. Being
        // registered is asked first. Failing that, a tournament still taking registrations means
        // the player's own is under way, and any other status means he is playing.
        if (lobby && id && number && lobby->isTournamentPlaying(*id, *number)) {
            if (lobby->isTournamentRegistered(*id, *number)) {
                key->setRegistered(true);
            } else if (registeringStatus) {
                key->setRegistering(true);
            } else {
                key->setPlaying(true);
            }
        }

        std::vector<Cell> cells;
        if (!sitAndGo) {
            cells.push_back(DateUtils::convertDateTimeForCashier(
                DateUtils::convertForXML(r[17] ? std::optional<std::string_view>(*r[17]) : std::nullopt)));
        }
        cells.push_back(cellOf(r[3]));
        cells.push_back(beginsWith(r[16], "R") ? REAL_MONEY_TEXT() : PLAY_MONEY_TEXT());
        cells.push_back(GameTypeUtils::buildGameAndLimitTypeText(r[20], r[18]).value_or(""));
        cells.push_back(processBuyInEntryFeeFieldsForTournament(r[5], r[6], r[7], r[8], r[9], r[10], r[11]));
        cells.push_back(cellText(registeredCount) + "/" + cellText(seats));
        // Compares the two fields as text, unlike the numbers above, and replaces the status only
        // while registration is open. A full tournament that has moved on shows its real status.
        if (registeredCount == seats && registeringStatus) {
            cells.push_back(FULL_TEXT());
        } else {
            cells.push_back(GameStatusType::textFromKey(*status).value_or(""));
        }
        rows.push_back(makeRow(key, std::move(cells)));
    });
    return rows;
}

std::optional<std::string> LobbyTableUtils::processBuyInEntryFeeFieldsForTournament(
    const Field& buyIn, const Field& entryFee, const Field&, const Field& f8, const Field& f9, const Field&,
    const Field& f11) {
    try {
        const Decimal buyInAmount = buyIn ? CurrencyUtils::create(*buyIn) : CurrencyUtils::ZERO;
        const Decimal feeAmount = entryFee ? CurrencyUtils::create(*entryFee) : CurrencyUtils::ZERO;
        if (f9 == YES && (f8 == YES || f11 == YES)) return RESTRICTED_TEXT();
        if (buyInAmount.signum() == 0 && feeAmount.signum() == 0) return FREE_TEXT();
        return "$" + shortAmount(CurrencyUtils::add(buyInAmount, feeAmount));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Puts together up to three pieces, the price, the eligibility requirement and the entry coupon,
// joined by the words for "and" or "or". An amount of 10.00 with a coupon that pays the entry
// reads as "$10", the word for "or", then the coupon. If the coupon does not pay the entry, the
// word is "and". With no piece at all the result is no value.
std::optional<std::string> LobbyTableUtils::getBuyInEntryFeeText(
    const std::optional<Decimal>& amount, const std::optional<std::string>& entryCouponDesc,
    bool entryByCouponOnly, bool eligibilityCouponSet, bool useEligibilityAsEntryCoupon, bool couponPaysEntry,
    bool) {
    const std::string andText = " " + LanguageMgr::text(AND_KEY) + " ";
    const std::string orText = " " + LanguageMgr::text(OR_KEY) + " ";

    std::string text;
    // The price is no way in when entry is by coupon only and a coupon really covers it, so it is
    // not offered.
    const bool priceLeftOut = entryByCouponOnly && (couponPaysEntry || useEligibilityAsEntryCoupon);
    if (!priceLeftOut && amount) {
        text = amount->signum() > 0 ? "$" + shortAmount(CurrencyUtils::scale(*amount)) : FREE_TEXT();
    }
    if (eligibilityCouponSet) {
        if (useEligibilityAsEntryCoupon) {
            if (!text.empty()) text += orText;
            text += MEET_REQUIREMENTS_TEXT();
        } else {
            // A requirement that does not itself pay the entry is put before the price and joined
            // with "and", because the player needs both.
            text = text.empty() ? MEET_REQUIREMENTS_TEXT() : MEET_REQUIREMENTS_TEXT() + andText + text;
        }
    }
    if (entryCouponDesc) {
        if (!text.empty()) {
            // The coupon is an alternative when it pays the entry, with one exception: if the
            // price was left out and the text so far is only a separate requirement, there is
            // nothing for the coupon to replace and both are needed.
            const bool couponInstead =
                couponPaysEntry &&
                !(eligibilityCouponSet && !useEligibilityAsEntryCoupon && entryByCouponOnly);
            text += couponInstead ? orText : andText;
        }
        text += *entryCouponDesc;
        // The word for a coupon is added only when the description does not contain "coupon" in
        // some mix of case, so that it is not said twice.
        if (StringUtils::toLower(*entryCouponDesc).find("coupon") == std::string::npos)
            text += " " + COUPON_TEXT();
    }
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<Rows> LobbyTableUtils::parseLobbyBackgammonListing(LobbyPanelQueries* lobby,
                                                                 const Listing& listing) {
    if (!listing) return std::nullopt;
    Rows rows;
    forEachRecord(*listing, BACKGAMMON_STRIDE, [&](const Record& r) {
        try {
            // The money type is tested once and written into the key as "true" or "false", so the
            // key and the money cell agree. A missing field counts as play money.
            const bool realMoney = r[7] && StringUtils::equalsIgnoreCase(*r[7], "true");
            auto key = std::make_shared<BackgammonGameKeyData>(joinKey(r, {0, 1, 8}) + ROW_KEY_DELIMITER +
                                                               (realMoney ? "true" : "false"));
            if (auto id = NumberUtils::tryParseLong(view(r[0])); id && lobby) {
                key->setPlaying(lobby->isGamePlaying(*id));
            }

            const std::string stakes =
                "$" + shortAmount(requiredAmount(r[9])) + "/$" + shortAmount(requiredAmount(r[10]));

            const Piece& lowRank = r[11];
            const Piece& highRank = r[12];
            std::string ranks;
            // A rank of "0" means no bound on that side. Low "0" with high "1500" shows "<=1500",
            // low "1200" with high "0" shows ">=1200", and two bounds show "1200-1500". Both being
            // "0" must be tested first, or the second case would catch it and show "<=0".
            if (lowRank == "0" && highRank == "0") {
                ranks = LanguageMgr::text(ANY_RANK_KEY);
            } else if (lowRank == "0") {
                ranks = "<=" + cellText(highRank);
            } else if (highRank == "0") {
                ranks = ">=" + cellText(lowRank);
            } else {
                ranks = cellText(lowRank) + "-" + cellText(highRank);
            }

            const Piece& score1 = r[4];
            const Piece& score2 = r[6];
            const std::string score = score1 && score2 ? cellText(score1) + "/" + cellText(score2) : "0/0";
            const Cell status = r[14] ? GameStatusType::textFromKey(*r[14]) : std::nullopt;

            rows.push_back(makeRow(key, {cellText(r[3]), cellText(r[5]), stakes,
                                         realMoney ? REAL_MONEY_TEXT() : PLAY_MONEY_TEXT(), ranks,
                                         cellOf(r[13]), score, status}));
        } catch (const std::exception&) {
            // a record in error is left out; the others are shown
        }
    });
    return rows;
}

std::optional<Rows> LobbyTableUtils::parseContactTablesListing(const Listing& listing) {
    if (!listing) return std::nullopt;
    Rows rows;
    forEachRecord(*listing, CONTACT_TABLE_STRIDE, [&](const Record& r) {
        // A contact who sits at no game is listed with zero ids.
        if (r[0] == "0" || r[1] == "0") return;
        auto key = std::make_shared<ContactGameKeyData>(joinKey(r, {0, 1, 13, 2}));
        const GameType* type = key->getGameType();
        // Nothing in this parser catches this exception, so a game type that is not known ends the
        // whole listing, not just the record. Only the stakes text below has a catch of its own,
        // which keeps the row and leaves that cell empty.
        if (!type) throw IllegalArgumentException("Contact game " + cellText(r[0]) + " has no game type");

        std::string kind = RING_GAME_TEXT();
        if (key->isTournament()) {
            kind = TOURNAMENT_TEXT();
        } else if (key->isBackgammon()) {
            kind = BACKGAMMON_TEXT();
        }

        std::string stakes;
        try {
            std::optional<std::string> built;
            if (key->isBackgammon()) {
                built = GameTypeUtils::buildBackgammonStakes(r[8], r[9]);
            } else if (key->isTournament()) {
                built = GameTypeUtils::buildTournamentGameTypeAndBuyIn(r[2], r[4], r[11], r[12], r[10]);
            } else if (const GameStakesType* limit = GameStakesType::fromLimitType(view(r[4]))) {
                const std::optional<std::string> cash = GameTypeUtils::buildCashGameStakes(
                    r[4], r[5], r[6], r[7], r[8], r[9], false, false, false);
                if (cash) built = limit->getGameListText() + " " + type->getGameListName() + " - " + *cash;
            }
            stakes = built.value_or("");
        } catch (const std::exception&) {
            stakes.clear();
        }

        rows.push_back(makeRow(
            key,
            {cellOf(r[3]), key->isPlayMoneyGame().value_or(false) ? PLAY_MONEY_TEXT() : REAL_MONEY_TEXT(),
             kind, stakes}));
    });
    return rows;
}

// A row is a place and its prize, taken from up to four columns: place, cash, other prize, and the
// amount of that other prize. The last two may be absent, but a line with fewer than two columns
// throws and ends the parse.
std::optional<Rows> LobbyTableUtils::parseTournamentPrizeListing(const Listing& listing) {
    if (!listing) return std::nullopt;
    Rows rows;
    for (const Piece& line : StringUtils::splitViews(*listing, TOURNAMENT_PRIZE_LIST_ROW_DELIMITER)) {
        if (!line) continue;
        const Pieces c = StringUtils::splitViews(*line, TOURNAMENT_PRIZE_LIST_COL_DELIMITER);
        if (c.size() < 2) throw IllegalArgumentException("Prize row without a prize: " + cellText(line));
        const Piece& cash = c[1];
        const Piece& otherPrize = c.size() > 2 ? c[2] : Piece();
        // A missing amount is read as "$0", so absent and zero take the same branch below.
        const Piece otherAmount = c.size() > 3 && c[3] ? c[3] : Piece("$0");
        const bool hasOtherAmount = otherAmount != "$0";

        Cell prize;
        // Cash "$100", a prize "Seat" and amount "$50" give "$100 + $50 (Seat)"; without the
        // amount it is "$100 + Seat". With cash "$0" the same prize shows as "$50 (Seat)" or
        // "Seat". Cash of "$0" and no other prize stays "$0", and a missing cash field stays a
        // missing cell.
        if (cash && cash != "$0") {
            if (!otherPrize) {
                prize = cellOf(cash);
            } else if (hasOtherAmount) {
                prize = cellText(cash) + " + " + cellText(otherAmount) + " (" + cellText(otherPrize) + ")";
            } else {
                prize = cellText(cash) + " + " + cellText(otherPrize);
            }
        } else if (!otherPrize) {
            prize = cellOf(cash);
        } else if (hasOtherAmount) {
            prize = cellText(otherAmount) + " (" + cellText(otherPrize) + ")";
        } else {
            prize = cellOf(otherPrize);
        }
        rows.push_back(makeRow(std::make_shared<TournamentResultsKeyData>(std::string(keyPart(c[0]))),
                               {cellOf(c[0]), prize}));
    }
    return rows;
}

// Players still seated come first, numbered from 1 in the order given, and the finished ones
// follow with their finishing position. A seated player's key is the table number; finished
// players all share the key "0", so that key does not identify a row. Either list may be null and
// then adds nothing.
Rows LobbyTableUtils::parseTournamentPlayerListing(
    const std::vector<TournamentPlayerOrResultListData>* players,
    const std::vector<TournamentPlayerOrResultListData>* results) {
    Rows rows;
    if (players) {
        for (size_t i = 0; i < players->size(); ++i) {
            const TournamentPlayerOrResultListData& p = (*players)[i];
            const Cell chips = p.chips ? Cell(shortAmount(*p.chips)) : std::nullopt;
            rows.push_back(makeRow(std::make_shared<TournamentPlayersKeyData>(std::to_string(p.table)),
                                   {std::to_string(i + 1), p.userNickname, chips}));
        }
    }
    if (results) {
        for (const TournamentPlayerOrResultListData& r : *results) {
            const bool hasCoupon = r.couponDescription && !r.couponDescription->empty();
            std::string winnings;
            if (r.winnings) {
                winnings = "$" + shortAmount(*r.winnings);
                if (hasCoupon) winnings += " (" + *r.couponDescription + ")";
            } else if (hasCoupon) {
                winnings = *r.couponDescription;
            }
            rows.push_back(makeRow(std::make_shared<TournamentPlayersKeyData>("0"),
                                   {std::to_string(r.positionFinished), r.userNickname, winnings}));
        }
    }
    return rows;
}

// Null tables give an empty list, not a missing one. The key is the game id, the server id and the
// type name, with the word "null" standing for an absent game type. A table without a highest or
// lowest stack gets a missing cell there.
Rows LobbyTableUtils::parseTournamentTableListing(const std::vector<TournamentMTListData>* tables,
                                                  const GameType* gameType) {
    Rows rows;
    if (!tables) return rows;
    const std::string typeName = gameType ? gameType->getGameTypeName() : std::string("null");
    auto stack = [](const std::optional<Decimal>& amount) {
        return amount ? Cell(shortAmount(*amount)) : std::nullopt;
    };
    for (const TournamentMTListData& t : *tables) {
        auto key = std::make_shared<TournamentTableListKeyData>(
            std::to_string(t.gameInstanceID) + ROW_KEY_DELIMITER + std::to_string(t.gameServerID) +
            ROW_KEY_DELIMITER + typeName);
        rows.push_back(
            makeRow(key, {t.name, std::to_string(t.numPlayers), stack(t.highStack), stack(t.lowStack)}));
    }
    return rows;
}

// `op` is a phrase in the user's language, compared with the texts as they read now, so it must
// come from the same language. All times count from the server's clock, shown in the computer's
// own time zone. A phrase that matches nothing gives the current server time, not a missing value.
std::optional<std::string> LobbyTableUtils::getTournamentStartTimeFromOperator(
    const std::optional<std::string>& op, const std::optional<DateUtils::Date>& serverTime) {
    if (!op || !serverTime) return std::nullopt;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(serverTime->time_since_epoch().count(), zone);
    auto atEndOfDay = [&](const QDate& day) {
        return QDateTime(day, QTime(23, 59, now.time().second()), zone);
    };
    auto text = [](const char* key) { return LanguageMgr::text(key); };

    QDateTime start = now;
    const std::string minutes = text("00167");
    const std::string hours = text("00169");
    if (*op == text("00166")) {
        start = now;
    } else if (*op == "5 " + minutes || *op == "10 " + minutes || *op == "20 " + minutes ||
               *op == "30 " + minutes || *op == "45 " + minutes) {
        // The phrase has matched a listed number exactly, so the part before the space is sure to
        // parse: "20" followed by the word for minutes adds 1200 seconds.
        start = now.addSecs(60LL * NumberUtils::parseInt(op->substr(0, op->find(' '))));
    } else if (*op == text("00168")) {
        start = now.addSecs(3600);
    } else if (*op == "2 " + hours || *op == "5 " + hours || *op == "12 " + hours) {
        start = now.addSecs(3600LL * NumberUtils::parseInt(op->substr(0, op->find(' '))));
    } else if (*op == text("00170")) {
        start = atEndOfDay(now.date());
    } else if (*op == text("00171")) {
        start = atEndOfDay(now.date().addDays(1));
    } else if (*op == text("00172")) {
        // The Sunday that ends the week, so that "this week" never lies behind.
        start = atEndOfDay(now.date().addDays(7 - now.date().dayOfWeek()));
    } else if (*op == text("00173")) {
        start = atEndOfDay(QDate(now.date().year(), 12, 31));
    } else if (*op == text("00174")) {
        start = atEndOfDay(QDate(now.date().year() + 10, 12, 31));
    }
    return DateUtils::convertDateTimeForCashier(
        DateUtils::Date(std::chrono::milliseconds(start.toMSecsSinceEpoch())));
}

}  // namespace gaming::client
