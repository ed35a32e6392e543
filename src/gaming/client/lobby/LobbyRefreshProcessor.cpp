/*
 * Runs a background loop that asks the lobby host to refresh what is on screen and to fetch what
 * has not arrived yet. The run method sleeps one interval, then alternates pass and sleep until
 * the stop flag is set, the host is gone or an exception ends it. The host is held weakly, so the
 * thread doesn't keep the lobby alive between passes.
 */
#include "gaming/client/lobby/LobbyRefreshProcessor.h"

#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/lobby/LobbyRefreshHost.h"

namespace gaming::client {

LobbyRefreshProcessor::LobbyRefreshProcessor(int64_t interval, GameClient* gameClient,
                                             std::weak_ptr<LobbyRefreshHost> host)
    : ClientThread(THREAD_NAME, gameClient),
      interval(interval > 0 ? interval : DEFAULT_INTERVAL),
      host(std::move(host)) {}

void LobbyRefreshProcessor::shutdown() {
    // The flag goes up before the interrupt: a thread woken from its first sleep goes straight to
    // the loop test and must find it set. The qualified name is needed because this method hides
    // the flag.
    ClientThread::shutdown.store(true);
    interrupt();
}

bool LobbyRefreshProcessor::pass() {
    std::shared_ptr<LobbyRefreshHost> lobby = host.lock();
    if (!lobby) return false;
    // Nothing is fetched for a lobby the player cannot see.
    if (lobby->isLobbyShown()) {
        lobby->refreshCurrentTable();
        if (lobby->isTournamentDetailsDisplayed()) lobby->refreshTournamentDetails();
        lobby->refreshOnlineUserCount();
    }
    // These two requests stand outside the visibility test, so they are retried even while the
    // lobby is hidden.
    if (!lobby->isAnnouncementsLoaded() && lobby->loadAnnouncements()) lobby->sendAnnouncements();
    if (!lobby->isSideGameInfoLoaded()) lobby->sendSideGameInfoToLobby();
    return true;
}

void LobbyRefreshProcessor::run() {
    // The lobby's first lists come from the grid the movie selects, so the
    // thread waits one interval before its first pass.
    try {
        ThreadInterrupt::sleep(interval);
    } catch (const InterruptedException&) {
    }
    while (!ClientThread::shutdown.load()) {
        try {
            if (!pass()) break;
            ThreadInterrupt::sleep(interval);
        } catch (const InterruptedException&) {
            // An interrupt counts as a stop request by itself, whoever sent it.
            ClientThread::shutdown.store(true);
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
            ClientThread::shutdown.store(true);
        }
    }
    LogMgr::writeToLog("LobbyRefreshThread exiting!!");
}

}  // namespace gaming::client
