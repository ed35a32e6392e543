#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace refitter {

// The external updater: waits until no client of this installation runs any
// more, puts every waiting file of the installation tree in place of its
// target and starts the client again with the arguments it was given.
class Refitter {
public:
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_LIST_FAILED = 1;
    static constexpr int EXIT_COPY_FAILED = 2;
    static constexpr int EXIT_DELETE_FAILED = 3;
    static constexpr int EXIT_START_FAILED = 4;
    // Another updater works on this installation; it starts the client when it is done.
    static constexpr int EXIT_ANOTHER_UPDATER = 5;
    static constexpr int EXIT_SNAPSHOT_FAILED = 10;
    static constexpr int EXIT_FIRST_ENTRY_FAILED = 11;
    static constexpr int EXIT_CLIENT_STILL_RUNNING = 100;

    static constexpr int MAX_CHECKS = 100;
    static constexpr int WAIT_STEP_MS = 250;

    struct Options {
        // Absolute installation root; the client's executable lives here.
        std::filesystem::path installRoot;
        // Where the process list is read.
        std::filesystem::path procRoot = "/proc";
        // The updater's own file name; its waiting copy is left alone.
        std::string ownFileName = "refitter.exe";
        // Only processes of this user count.
        uid_t uid = 0;
        std::function<void(std::chrono::milliseconds)> sleep;
    };

    explicit Refitter(Options options);

    // The whole run; returns the exit code.
    int run(const std::vector<std::string>& clientArgs);

    // Whether a client process of this user and installation is alive.
    // Throws RefitterExit (10, 11) when the process list cannot be read.
    bool isClientRunning() const;

    // Replaces the waiting files of the tree under dir (each directory's
    // files before its subdirectories), after finishing a run that was cut
    // short there. Throws RefitterExit (1, 2, 3), JournalExit when the
    // journal of that run, or of this one, cannot be read, finished or removed.
    void replaceTempFiles(const std::filesystem::path& dir) const;

    // Renames in place what the journal of a run cut short in the tree under
    // root still names, and drops the journal. Throws JournalExit (2) when the
    // journal cannot be read or a rename fails, (3) when it cannot be removed.
    void finishInterruptedRun(const std::filesystem::path& root) const;

    // Starts the client by absolute path with the arguments as they are.
    // Throws RefitterExit (4).
    pid_t startClient(const std::vector<std::string>& clientArgs) const;

    const Options& options() const { return options_; }

    // The program's entry point: the working directory is the installation
    // root.
    static int main(int argc, char** argv);

private:
    Options options_;
};

}  // namespace refitter
