// Game-list listings as a server might send them, through every parser the lobby reads them with.
// The first byte picks the parser; the rest is the listing text.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "gaming/client/lobby/LobbyTableUtils.h"

using namespace gaming::client;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 8) {
            case 0:
                LobbyTableUtils::parseLobbyRingGameListing(text, nullptr);
                break;
            case 1:
                LobbyTableUtils::parseLobbyTournamentListing(nullptr, text, false);
                break;
            case 2:
                LobbyTableUtils::parseLobbyTournamentListing(nullptr, text, true);
                break;
            case 3:
                LobbyTableUtils::parseLobbyBackgammonListing(nullptr, text);
                break;
            case 4:
                LobbyTableUtils::parseGamePlayersListing(text, data[0] & 0x80);
                break;
            case 5: {
                auto rows = LobbyTableUtils::parseLobbyTaggedPlayersListing(text, std::nullopt);
                LobbyTableUtils::parseLobbyTaggedPlayersListing(text, rows);
                break;
            }
            case 6:
                LobbyTableUtils::parseContactTablesListing(text);
                break;
            default:
                LobbyTableUtils::parseTournamentPrizeListing(text);
                break;
        }
    } catch (const std::exception&) {
        // A refused listing is an answer; only crashes and hangs are faults.
    }
    return 0;
}
