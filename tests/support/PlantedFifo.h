#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace testsupport {

// A FIFO planted under a file's name. A reader that opens it and waits for a writer would hang the
// test for ever; while this object lives, a helper thread plays the writer that comes and goes at
// once, so such a reader gets an empty file and returns, and the test can tell it from a reader
// that refused the FIFO without ever waiting on it by what it returns (an empty text, not a
// refusal). Whether anyone opened it cannot be told apart from that: a careful reader opens it
// without waiting, finds no plain file and closes it at once, which the helper catches or not as
// the threads happen to run.
class PlantedFifo {
public:
    explicit PlantedFifo(std::filesystem::path path) : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        if (!made_) return;
        helper_ = std::thread([this] {
            while (!stop_.load()) {
                // Succeeds only while a reader has it open: it then sees its end at once.
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~PlantedFifo() {
        stop_.store(true);
        if (helper_.joinable()) helper_.join();
    }
    PlantedFifo(const PlantedFifo&) = delete;
    PlantedFifo& operator=(const PlantedFifo&) = delete;

    bool made() const { return made_; }
    // Still a FIFO under its name: nobody renamed, removed or replaced it.
    bool inPlace() const {
        struct stat st {};
        return ::lstat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::thread helper_;
};

}  // namespace testsupport
