// The engine's page started before the first movie needs it, and movies that wait for it.
#include <QTimer>

#include "gaming/client/platform/movie/MovieEngine.h"

namespace gaming::client::movie {

void MovieEngine::warmUp() {
    if (!spare_ && players_.isEmpty()) prepareSpare();
}

bool MovieEngine::waitForSpare(EnginePlayer* player) {
    if (!spare_ || spareReady_) return false;
    waiting_.append(player);
    // A page that never gets ready keeps no movie from its start: after the wait it starts on a
    // page of its own (start() returns at once for a player that started meanwhile).
    QPointer<EnginePlayer> later(player);
    QTimer::singleShot(SPARE_WAIT_MS, player, [later] {
        if (later) later->start();
    });
    return true;
}

void MovieEngine::spareReady() {
    spareReady_ = true;
    // The first waiting player that is still there takes the page; the others take the next one,
    // which a movie's start prepares, or their own after the wait.
    while (!waiting_.isEmpty()) {
        QPointer<EnginePlayer> next = waiting_.takeFirst();
        if (!next) continue;
        QMetaObject::invokeMethod(
            next,
            [next] {
                if (next) next->start();
            },
            Qt::QueuedConnection);
        break;
    }
}

}  // namespace gaming::client::movie
