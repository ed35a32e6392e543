#include "refitter/Refitter.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>

#include "refitter/FileReplacer.h"
#include "refitter/RefitterExit.h"
#include "refitter/WaitingFileName.h"

extern char** environ;

namespace refitter {

namespace {

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

constexpr std::string_view DELETED_MARK = " (deleted)";

// The target of a /proc link, without the mark of an executable that has
// been replaced on disk since it started.
std::string readLink(const std::filesystem::path& link) {
    char buffer[PATH_MAX + 1];
    ssize_t n = ::readlink(link.c_str(), buffer, PATH_MAX);
    if (n <= 0) return {};
    std::string path(buffer, static_cast<size_t>(n));
    if (path.size() > DELETED_MARK.size() &&
        path.compare(path.size() - DELETED_MARK.size(), DELETED_MARK.size(), DELETED_MARK) == 0)
        path.resize(path.size() - DELETED_MARK.size());
    return path;
}

bool isNumber(const char* name) {
    if (!*name) return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9') return false;
    return true;
}

std::string ownExecutableName() {
    std::string self = readLink("/proc/self/exe");
    if (self.empty()) return std::string(WaitingFileName::UPDATER_NAME);
    return std::filesystem::path(self).filename().string();
}

}  // namespace

Refitter::Refitter(Options options) : options_(std::move(options)) {
    if (!options_.sleep) options_.sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
}

int Refitter::run(const std::vector<std::string>& clientArgs) {
    try {
        bool running = true;
        for (int i = 0; i < MAX_CHECKS; ++i) {
            running = isClientRunning();
            if (!running) break;
            options_.sleep(std::chrono::milliseconds(static_cast<int64_t>(i) * WAIT_STEP_MS));
        }
        if (running) return EXIT_CLIENT_STILL_RUNNING;
        replaceTempFiles(options_.installRoot);
        startClient(clientArgs);
        return EXIT_OK;
    } catch (const RefitterExit& e) {
        return e.code();
    }
}

bool Refitter::isClientRunning() const {
    DirPtr proc(::opendir(options_.procRoot.c_str()));
    if (!proc) throw RefitterExit(EXIT_SNAPSHOT_FAILED, "cannot list processes");
    errno = 0;
    dirent* entry = ::readdir(proc.get());
    if (!entry) throw RefitterExit(EXIT_FIRST_ENTRY_FAILED, "no first process entry");
    for (; entry; entry = ::readdir(proc.get())) {
        if (!isNumber(entry->d_name)) continue;
        const std::filesystem::path processDir = options_.procRoot / entry->d_name;
        struct stat st {};
        // Another user's client is none of our business, nor can it hold
        // our files open.
        if (::stat(processDir.c_str(), &st) != 0 || st.st_uid != options_.uid) continue;
        // A process that has ended but not been reaped has no executable
        // link any more and holds nothing.
        std::filesystem::path exe = readLink(processDir / "exe");
        if (exe.empty()) continue;
        if (!WaitingFileName::isClientExecutable(exe.filename().string())) continue;
        if (exe.parent_path() != options_.installRoot) continue;
        return true;
    }
    return false;
}

void Refitter::replaceTempFiles(const std::filesystem::path& dir) const {
    std::vector<std::string> files;
    std::vector<std::string> dirs;
    {
        DirPtr listing(::opendir(dir.c_str()));
        if (!listing) throw RefitterExit(EXIT_LIST_FAILED, "cannot list " + dir.string());
        while (dirent* entry = ::readdir(listing.get())) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            if (::fstatat(::dirfd(listing.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                if (!WaitingFileName::isSkipped(name)) dirs.push_back(std::move(name));
            } else {
                files.push_back(std::move(name));
            }
        }
    }

    for (const std::string& name : files) {
        if (!WaitingFileName::isWaiting(name) ||
            WaitingFileName::isOwnWaitingCopy(name, options_.ownFileName))
            continue;
        const std::filesystem::path waiting = dir / name;
        struct stat st {};
        // Only plain files are put in place; a link could point anywhere.
        if (::lstat(waiting.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        std::string error;
        if (!FileReplacer::replace(waiting, dir / std::string(WaitingFileName::targetOf(name)), &error))
            throw RefitterExit(EXIT_COPY_FAILED, error);
        if (::unlink(waiting.c_str()) != 0) throw RefitterExit(EXIT_DELETE_FAILED, "cannot delete " + name);
    }
    // Work copies left by an interrupted earlier run are stale now.
    for (const std::string& name : files)
        if (FileReplacer::isWorkName(name)) ::unlink((dir / name).c_str());

    for (const std::string& name : dirs) replaceTempFiles(dir / name);
}

pid_t Refitter::startClient(const std::vector<std::string>& clientArgs) const {
    const std::string program = (options_.installRoot / std::string(WaitingFileName::CLIENT_NAME)).string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : clientArgs) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) throw RefitterExit(EXIT_START_FAILED, "cannot start " + program);
    return pid;
}

int Refitter::main(int argc, char** argv) {
    Options options;
    std::error_code ec;
    options.installRoot = std::filesystem::canonical(".", ec);
    if (ec) return EXIT_LIST_FAILED;
    options.ownFileName = ownExecutableName();
    options.uid = ::getuid();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Refitter(std::move(options)).run(args);
}

}  // namespace refitter
