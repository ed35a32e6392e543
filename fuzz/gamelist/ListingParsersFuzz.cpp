// Game-list listings as a server might send them, through every parser the lobby reads them with,
// and the rows through the grids' sort. The first byte picks the parser; the rest is the listing
// text. The sort reads each cell once into a sort key; it must order the rows exactly as a sort
// that compares the cells row by row does, whatever the cells hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/table/TableComparator.h"

using namespace gaming::client;

namespace {

bool sameRows(const std::vector<TableRow>& a, const std::vector<TableRow>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].cells != b[i].cells) return false;
    }
    return true;
}

// Every column type on every column, ascending and descending, with a key past the row's end.
void checkSorts(const std::optional<std::vector<TableRow>>& rows) {
    if (!rows || rows->size() < 2) return;
    const int32_t columns = static_cast<int32_t>((*rows)[0].cells.size());
    for (int32_t type = 1; type <= 16; ++type) {
        std::vector<int32_t> ids, types;
        std::vector<bool> reverse;
        for (int32_t position = 1; position <= columns + 1; ++position) {
            ids.push_back(position);
            types.push_back(type);
            reverse.push_back((position + type) % 2 == 0);
        }
        const TableComparator comparator(ids, types, reverse);
        std::vector<TableRow> byKeys = *rows;
        comparator.sort(byKeys);
        std::vector<TableRow> byCells = *rows;
        std::stable_sort(byCells.begin(), byCells.end(), comparator);
        if (!sameRows(byKeys, byCells)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 8) {
            case 0:
                checkSorts(LobbyTableUtils::parseLobbyRingGameListing(text, nullptr));
                break;
            case 1:
                checkSorts(LobbyTableUtils::parseLobbyTournamentListing(nullptr, text, false));
                break;
            case 2:
                checkSorts(LobbyTableUtils::parseLobbyTournamentListing(nullptr, text, true));
                break;
            case 3:
                checkSorts(LobbyTableUtils::parseLobbyBackgammonListing(nullptr, text));
                break;
            case 4:
                checkSorts(LobbyTableUtils::parseGamePlayersListing(text, data[0] & 0x80));
                break;
            case 5: {
                auto rows = LobbyTableUtils::parseLobbyTaggedPlayersListing(text, std::nullopt);
                LobbyTableUtils::parseLobbyTaggedPlayersListing(text, rows);
                break;
            }
            case 6:
                checkSorts(LobbyTableUtils::parseContactTablesListing(text));
                break;
            default:
                checkSorts(LobbyTableUtils::parseTournamentPrizeListing(text));
                break;
        }
    } catch (const std::exception&) {
        // A refused listing is an answer; only crashes and hangs are faults.
    }
    return 0;
}
