/*
 * Turns one "|"-separated listing text into a details record, and a record's prize text into place
 * and prize pairs. getListData checks the field count, then reads by fixed position: texts are
 * copied across, numbers and flags go through the shared field readers, and money and dates go
 * through two local wrappers that turn a failure into no value. An exception that reaches
 * getListData itself costs the whole record. The prize text is stored unparsed, and getPrizes cuts
 * it into rows on request and hands them to prizeOf one by one.
 */
#include "gaming/client/lobby/tournament/TournamentDetailsData.h"

#include <exception>

#include "gaming/client/lobby/tournament/TournamentListFields.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using tournament_fields::flagAt;
using tournament_fields::intAt;
using tournament_fields::longAt;

// Money never fails the listing: what does not read is no amount.
std::optional<Decimal> optionalMoney(const StringUtils::PieceViews& f, size_t i) {
    // An exception caught here stays out of getListData's own catch, which would drop the whole
    // record for one bad amount.
    try {
        return tournament_fields::moneyAt(f, i);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<DateUtils::Date> dateAt(const StringUtils::PieceViews& f, size_t i) {
    // The bounds and the piece itself are tested before the dereference, so a missing date is none
    // without going through an exception.
    if (i >= f.size() || !f[i]) return std::nullopt;
    try {
        return DateUtils::convertForXML(std::optional<std::string_view>(*f[i]));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<TournamentDetailsData> TournamentDetailsData::getListData(std::string_view text) {
    // The pieces are views into text, so text must stay alive until the strings below have been
    // copied into the record.
    const StringUtils::PieceViews f = StringUtils::splitViews(text, "|");
    // This test is what keeps the direct accesses from f[5] to f[52] in bounds. A new field needs
    // a new count as well as a new line below.
    if (static_cast<int>(f.size()) != numberOfListFields()) return std::nullopt;
    try {
        // The record is built in a local and returned after the last field has been read, so a
        // caller never sees one half filled.
        TournamentDetailsData d;
        d.id = longAt(f, 0);
        d.gameServerID = intAt(f, 1);
        d.gameNumber = intAt(f, 2);
        d.gameTypeID = intAt(f, 3);
        d.tableGameTypeId = intAt(f, 4);
        d.name = f[5];
        d.description = f[6];
        d.buyIn = optionalMoney(f, 7);
        d.entryFee = optionalMoney(f, 8);
        d.entryCouponDesc = f[9];
        d.couponPaysEntry = flagAt(f, 10);
        d.entryByCouponOnly = flagAt(f, 11);
        d.eligibilityCouponSet = flagAt(f, 12);
        d.useEligibilityAsEntryCoupon = flagAt(f, 13);
        d.noDeregister = flagAt(f, 14);
        d.gameLimitType = f[15];
        d.privateGame = flagAt(f, 16);
        d.passwordRequired = flagAt(f, 17);
        d.numRegistered = intAt(f, 18);
        d.numPlayers = intAt(f, 19);
        d.numReserved = intAt(f, 20);
        d.minPlayers = intAt(f, 21);
        d.maxPlayers = intAt(f, 22);
        d.maxReserved = intAt(f, 23);
        d.tournamentStatus = f[24];
        d.prizeList = f[25];
        d.prizePool = optionalMoney(f, 26);
        d.registrationStartTime = dateAt(f, 27);
        d.registrationStopTime = dateAt(f, 28);
        d.startTime = dateAt(f, 29);
        d.currentLevelDesc = f[30];
        d.nextLevelDesc = f[31];
        d.nextLevelStartTime = dateAt(f, 32);
        d.nextBreakStartTime = dateAt(f, 33);
        d.currentBreakStopTime = dateAt(f, 34);
        d.addons = intAt(f, 35);
        // Chip counts share the money reader, so an unreadable one becomes none and does not fail
        // the record.
        d.addonChips = optionalMoney(f, 36);
        d.addonAmount = optionalMoney(f, 37);
        d.rebuys = intAt(f, 38);
        d.rebuyChips = optionalMoney(f, 39);
        d.rebuyAmount = optionalMoney(f, 40);
        d.addonCount = intAt(f, 41);
        d.rebuyCount = intAt(f, 42);
        d.listType = f[43];
        d.registrationRequired = flagAt(f, 44);
        d.gameState = f[45];
        d.levelIncrement = f[46];
        d.levelId = intAt(f, 47);
        d.compPointCriteria = optionalMoney(f, 48);
        d.registerDelay = longAt(f, 49);
        d.handsUntilNextLevel = f[50];
        d.breakLength = intAt(f, 51);
        d.breakFrequency = intAt(f, 52);
        return d;
    } catch (const std::exception&) {
        // A throw from longAt, intAt or flagAt ends here, and the fields already read are given up
        // with the local record.
        return std::nullopt;
    }
}

// Works on one row without a record. For example "1^$500^Seat^$200" gives place "1" and prize
// "$500 + $200 (Seat)".
std::optional<TournamentDetailsData::Prize> TournamentDetailsData::prizeOf(const std::string& row) {
    auto cells = StringUtils::split(row, "^");
    if (cells.size() < 2) return std::nullopt;
    // A cell that is past the end, null or empty counts as absent, so short rows need no case of
    // their own.
    auto cell = [&cells](size_t i) -> std::optional<std::string> {
        if (i >= cells.size() || !cells[i] || cells[i]->empty()) return std::nullopt;
        return cells[i];
    };
    auto amount = [&cell](size_t i) -> std::optional<std::string> {
        auto v = cell(i);
        // The comparison is on the exact text: "$0" is no amount, while "$0.00" would be shown as
        // one.
        if (!v || *v == "$0") return std::nullopt;
        return v;
    };
    const auto cash = amount(1);
    const auto description = cell(2);
    const auto value = amount(3);
    Prize prize;
    prize.place = cell(0).value_or("");
    // The fullest combination is tested first, because a later branch would also match it and drop
    // a part. "1^$500^Seat" gives "$500 + Seat", "2^$0^Seat^$200" gives "$200 (Seat)" and "3^^Hat"
    // gives "Hat".
    if (cash && description && value) {
        prize.prize = *cash + " + " + *value + " (" + *description + ")";
    } else if (cash && description) {
        prize.prize = *cash + " + " + *description;
    } else if (description && value) {
        prize.prize = *value + " (" + *description + ")";
    } else if (description) {
        prize.prize = *description;
    } else {
        // Without a description the second cell is shown as it came, so "4^$0" still reads "$0",
        // and a value in the fourth cell is ignored.
        prize.prize = cells[1].value_or("");
    }
    return prize;
}

// Parses the text afresh on each call and keeps the order of its rows.
std::vector<TournamentDetailsData::Prize> TournamentDetailsData::getPrizes() const {
    std::vector<Prize> prizes;
    if (!prizeList) return prizes;
    for (const auto& row : StringUtils::split(*prizeList, "#")) {
        // A piece may hold no text at all, and prizeOf needs a real string.
        if (!row) continue;
        if (auto prize = prizeOf(*row)) prizes.push_back(std::move(*prize));
    }
    return prizes;
}

}  // namespace gaming::client
