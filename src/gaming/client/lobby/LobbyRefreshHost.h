#pragma once

namespace gaming::client {

// What the lobby refresh thread reads and asks for on each pass; the lobby
// window answers for itself, its lobby panel and the managers behind them.
class LobbyRefreshHost {
public:
    virtual ~LobbyRefreshHost() = default;

    // The lobby is what the player looks at: the registered lobby window is
    // active and its lobby panel has finished its start-up.
    virtual bool isLobbyShown() = 0;
    // The grid the player is looking at, when there is one.
    virtual void refreshCurrentTable() = 0;
    virtual bool isTournamentDetailsDisplayed() = 0;
    virtual void refreshTournamentDetails() = 0;
    virtual void refreshOnlineUserCount() = 0;

    virtual bool isAnnouncementsLoaded() = 0;
    virtual bool loadAnnouncements() = 0;
    virtual void sendAnnouncements() = 0;

    virtual bool isSideGameInfoLoaded() = 0;
    virtual void sendSideGameInfoToLobby() = 0;
};

}  // namespace gaming::client
