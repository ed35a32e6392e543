/*
 * Renders one poker hand as a `<game>` XML element by appending to a single string from front to
 * back. The opening tag carries the hand's attributes, the players block follows in seat order,
 * and the rounds come last in stored order, each writing itself into the same string.
 */
#include "gaming/client/handhistory/PokerGameHistory.h"

#include <algorithm>
#include <vector>

#include "gaming/client/game/GameType.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"

namespace gaming::client {

namespace {

std::string localStartTime(DateUtils::Date when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Fourteen digits plus the terminating null take 15 of the 16 bytes, as long as the year has
    // four digits.
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

// Seats as numbers where they are numbers, so that the file lists them in table order.
bool seatBefore(const std::string& a, const std::string& b) {
    // Among all-digit seats the shorter one is the smaller number, so "9" sorts before "10", which
    // plain text order would reverse.
    if (a.size() != b.size() && a.find_first_not_of("0123456789") == std::string::npos &&
        b.find_first_not_of("0123456789") == std::string::npos)
        return a.size() < b.size();
    return a < b;
}

}  // namespace

std::optional<std::string> PokerGameHistory::toXMLString() const {
    std::string out;
    out.reserve(1024);
    out += HistoryText::LINE_END;
    out += "<game";
    HistoryText::attributeOrNull(out, "id", handIdentifier);
    HistoryText::attribute(out, "starttime", localStartTime(startTime));
    HistoryText::attribute(out, "numholecards", std::to_string(gameType ? gameType->getNumCards() : 0));
    // The identifier depends on the kind of money played for; a hand without a game type gets 0.
    const int32_t typeId =
        gameType ? (realMoney ? gameType->getRealMoneyGameTypeId() : gameType->getPlayMoneyGameTypeId()) : 0;
    HistoryText::attribute(out, "gametype", std::to_string(typeId));
    HistoryText::attribute(out, "realmoney", realMoney ? "true" : "false");
    auto writer = PlayerHistoryMgr::getInstance();
    // Without a manager instance the attribute is still written, but empty.
    HistoryText::attribute(out, "data", writer ? writer->getGameNavigationData(*this) : std::string());
    out += ">";
    out += HistoryText::LINE_END;
    out += "\t<players";
    HistoryText::optionalAttribute(out, "dealer", dealerSeat);
    out += ">";
    out += HistoryText::LINE_END;
    std::vector<std::string> seats;
    for (const auto& [seat, player] : players) seats.push_back(seat);
    std::sort(seats.begin(), seats.end(), seatBefore);
    // A player whose toXMLString returns nothing is left out of the block.
    for (const auto& seat : seats)
        if (auto text = players.at(seat)->toXMLString()) out += *text;
    out += "\t</players>";
    out += HistoryText::LINE_END;
    for (const auto& round : rounds) round.write(out);
    out += "</game>";
    out += HistoryText::LINE_END;
    return out;
}

}  // namespace gaming::client
