/*
 * Parses one "|"-joined table record into a struct, all or nothing: an exception from a field
 * reader is caught here and becomes an empty result.
 */
#include "gaming/client/lobby/tournament/TournamentMTListData.h"

#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/tournament/TournamentListFields.h"

namespace gaming::client {

std::optional<TournamentMTListData> TournamentMTListData::getListData(std::string_view text) {
    using namespace tournament_fields;
    const StringUtils::PieceViews f = StringUtils::splitViews(text, "|");
    // The exact count keeps the fixed indexes below in range.
    if (static_cast<int>(f.size()) != numberOfListFields()) return std::nullopt;
    try {
        TournamentMTListData d;
        d.gameInstanceID = longAt(f, 0);
        d.gameServerID = intAt(f, 1);
        d.gameTypeID = intAt(f, 2);
        d.tableNumber = intAt(f, 3);
        // Field 4 is skipped, so its content cannot reject the record.
        d.tournamentGameInstanceID = longAt(f, 5);
        d.numPlayers = intAt(f, 6);
        d.averageStack = moneyAt(f, 7);
        d.highStack = moneyAt(f, 8);
        d.lowStack = moneyAt(f, 9);
        // Needs the table number read above; 12 gives the language text followed by " 12".
        d.name = LanguageMgr::text(LanguageConstants::MSG_00551) + " " + std::to_string(d.tableNumber);
        return d;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace gaming::client
