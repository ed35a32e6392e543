#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>

namespace gaming::client {

// Marks the running client: an exclusive lock on a marker file named after
// the client's fixed identifier in the user's runtime folder, so that one
// client runs per user and desktop whichever installation it comes from.
// The kernel drops the lock when the process ends, so a crashed client never
// blocks the next start. The descriptor is not inherited by programs the
// client starts (the updater must not keep the marker held while it waits for
// the client to end).
//
// The lock is a record lock (fcntl), which belongs to the process alone. A
// child forked by the client holds the client's descriptors until it starts
// its program (the engine's helpers are forked at any time, also as the client
// ends); a lock on the descriptor (flock) would stay held by such a child
// after the client has ended, and the next start would take itself for a
// second client. A record lock is dropped when the process closes any
// descriptor of the file, and does not stand between two locks of one
// process: the markers this process holds are listed, and a marker held is
// never opened a second time.
class SingleInstanceLock {
public:
    // Overrides the folder of the marker (a relative path is taken from the
    // client's working directory, the installation folder).
    static constexpr std::string_view FOLDER_SETTING = "instance.lockFolder";

    enum class Result {
        Acquired,
        HeldElsewhere,  // another client holds the marker
        Unavailable,    // the marker cannot be opened or locked: no answer either way
    };

    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // The folder of the marker: the setting, else $XDG_RUNTIME_DIR, else the
    // toolkit's private runtime folder of the user.
    static std::filesystem::path markerFolder();
    static std::filesystem::path markerFile(std::string_view identifier);

    // `error` describes an Unavailable answer.
    Result tryAcquire(const std::filesystem::path& markerFile, std::string* error = nullptr);
    void release();
    bool isHeld() const { return fd >= 0; }

private:
    int fd = -1;
    // The held marker's file, as listed for this process.
    std::pair<dev_t, ino_t> heldFile{0, 0};
};

}  // namespace gaming::client
