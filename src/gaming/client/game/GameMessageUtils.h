#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/messaging/ArgumentCodeEnum.h"

namespace gaming::client {

// The texts the player reads when a server refuses a request about a game:
// one formatter per kind of request, each mapping the refusal code to a
// language text (a code that is none or not in its table gives the
// formatter's general text). Placeholders of the room's name, support address
// and the like are filled in. No state.
class GameMessageUtils {
public:
    GameMessageUtils() = delete;

    using Code = std::optional<ArgumentCodeEnum>;
    using Text = std::optional<std::string_view>;

    static std::string formatJoinGameResponse(Code code);
    static std::string formatReserveResponse(Code code);
    static std::string formatAddToWaitList(Code code);
    static std::string formatRemoveFromWaitList(Code code);
    // gameName is the text that came with the code: it takes the place of
    // "%game_name%" in the text of too many games.
    static std::string formatCreateGameResponse(Code code, Text gameName);
    static std::string formatCreateBackgammonGameResponse(Code code, Text unused = std::nullopt);
    static std::string formatTournamentRegisterResponse(Code code, Text unused = std::nullopt);
    static std::string formatTournamentDeregisterResponse(Code code, Text unused = std::nullopt);
    static std::string formatRebuyResponse(Code code);
    static std::string formatAddonResponse(Code code);
    static std::string formatDepositResponse(Code code);
    static std::string formatInvalidGameServerResponse(Code code, Text unused = std::nullopt);
    static std::string formatBackgammonJoinGameResponse(Code code);
    static std::string formatBackgammonActionResponse(Code code);
};

}  // namespace gaming::client
