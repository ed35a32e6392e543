#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace gaming::client {

// Marks the running client: an exclusive lock on a marker file named after
// the client's fixed identifier in the user's runtime folder, so that one
// client runs per user and desktop whichever installation it comes from.
// The kernel drops the lock when the process ends, so a crashed client never
// blocks the next start.
//
// The lock belongs to the marker's open file description (F_OFD_SETLK), not
// to the process: opening and closing the marker again, anywhere in the
// client (a checksum of the folder's files, a probe of the marker), leaves it
// held, where a record lock would be dropped by any close of the file. A
// description lives as long as anything refers to it, and a descriptor would
// be inherited by every child the client forks (the engine forks its helpers
// at any time, also as the client ends): a child not yet started on its
// program would keep the marker held after the client had ended, and the
// next start would take itself for a second client. So no descriptor of the
// marker stays open: the description is kept by a mapping of the file that
// forked children do not get (MADV_DONTFORK), and programs the client starts
// (the updater) never see it.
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

    // Exclusive: one holder (the client's marker). Shared: any number of
    // holders, none while an exclusive one holds it (the installation's lock,
    // which the client shares with the other clients of its installation and
    // the updater takes alone).
    enum class Mode { Exclusive, Shared };

    // `error` describes an Unavailable answer.
    Result tryAcquire(const std::filesystem::path& markerFile, std::string* error = nullptr,
                      Mode mode = Mode::Exclusive);
    void release();
    bool isHeld() const { return holder != nullptr || fd >= 0; }

    // Whether a client (this process included) holds the marker, asked the way
    // it is held and without taking it; nothing when it cannot be asked
    // (`error` says why). No marker at all is held by no one.
    static std::optional<bool> probe(const std::filesystem::path& markerFile, std::string* error = nullptr);

private:
    // The mapping that keeps the locked description; a descriptor instead
    // where the file cannot be mapped.
    void* holder = nullptr;
    int fd = -1;
};

}  // namespace gaming::client
