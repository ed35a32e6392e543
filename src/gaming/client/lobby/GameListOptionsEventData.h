#pragma once

namespace gaming::client {

// The game-list switches of the lobby options, sent on the event bus when the
// player changes them, so that the lobby movie's switches follow.
struct GameListOptionsEventData {
    bool showPlayMoney = true;
    bool showFullGames = false;
    bool showFinishedTournaments = false;
};

}  // namespace gaming::client
