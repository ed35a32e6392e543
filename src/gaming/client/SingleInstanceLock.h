#pragma once

#include <filesystem>

namespace gaming::client {

// Marks the running client: an exclusive lock (flock) on a marker file in the
// installation directory. The kernel drops the lock when the process ends, so
// a crashed client never blocks the next start. The descriptor is not
// inherited by programs the client starts (the updater must not keep the
// marker held while it waits for the client to end).
class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // False when another process holds the marker, or the marker cannot be
    // opened (a link or a folder in its place counts as held).
    bool tryAcquire(const std::filesystem::path& markerFile);
    void release();
    bool isHeld() const { return fd >= 0; }

private:
    int fd = -1;
};

}  // namespace gaming::client
