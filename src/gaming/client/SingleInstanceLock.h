#pragma once

#include <filesystem>
#include <string>

namespace gaming::client {

// Marks the running client: an exclusive lock (flock) on a marker file named
// after the client's fixed identifier in the user's runtime folder, so that
// one client runs per user and desktop whichever installation it comes from.
// The kernel drops the lock when the process ends, so a crashed client never
// blocks the next start. The descriptor is not inherited by programs the
// client starts (the updater must not keep the marker held while it waits for
// the client to end).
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
};

}  // namespace gaming::client
