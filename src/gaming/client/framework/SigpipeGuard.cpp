/*
 * Blocks SIGPIPE on the calling thread while the guard lives, then takes back one raised
 * meanwhile.
 */
#include "gaming/client/framework/SigpipeGuard.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace gaming::client {

SigpipeGuard::SigpipeGuard() {
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSet, &previous);
}

SigpipeGuard::~SigpipeGuard() {
    // A signal pending before the guard is left pending.
    if (!wasPending) {
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) == 1) {
            timespec zero{0, 0};
            while (sigtimedwait(&pipeSet, nullptr, &zero) == -1 && errno == EINTR) {
            }
        }
    }
    // Comes last: unblocking with the signal still pending would deliver it.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace gaming::client
