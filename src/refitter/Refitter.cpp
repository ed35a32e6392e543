#include "refitter/Refitter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string_view>
#include <thread>

#include "refitter/FileReplacer.h"
#include "refitter/ProgramStart.h"
#include "refitter/RefitterExit.h"
#include "refitter/ReplacementJournal.h"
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

// The updater's exclusive lock on the installation (WaitingFileName::LOCK), held until it ends;
// each client holds a shared one while it runs. The descriptor is the updater's alone: the client
// it starts gets only the standard streams.
class InstallationHold {
public:
    enum class Result { Held, ClientRuns, UpdaterRuns, Unavailable };

    InstallationHold() = default;
    InstallationHold(const InstallationHold&) = delete;
    InstallationHold& operator=(const InstallationHold&) = delete;
    ~InstallationHold() {
        if (fd_ >= 0) ::close(fd_);
    }

    Result take(const std::filesystem::path& root, std::string* error) {
        if (fd_ >= 0) return Result::Held;
        const std::filesystem::path file = root / std::string(WaitingFileName::LOCK);
        const int f = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (f < 0) {
            *error = "Cannot open the installation's lock " + file.string() + ": " + std::strerror(errno);
            return Result::Unavailable;
        }
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(f, F_OFD_SETLK, &whole) == 0) {
            fd_ = f;
            return Result::Held;
        }
        if (errno != EAGAIN && errno != EACCES) {
            *error = "Cannot lock the installation's lock " + file.string() + ": " + std::strerror(errno);
            ::close(f);
            return Result::Unavailable;
        }
        // Clients share the lock, so a holder of the exclusive one is another updater.
        struct flock holder {};
        holder.l_type = F_WRLCK;
        holder.l_whence = SEEK_SET;
        const bool asked = ::fcntl(f, F_OFD_GETLK, &holder) == 0;
        ::close(f);
        return asked && holder.l_type == F_WRLCK ? Result::UpdaterRuns : Result::ClientRuns;
    }

private:
    int fd_ = -1;
};

}  // namespace

Refitter::Refitter(Options options) : options_(std::move(options)) {
    if (!options_.sleep) options_.sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
}

int Refitter::run(const std::vector<std::string>& clientArgs) {
    try {
        InstallationHold hold;
        bool running = true;
        for (int i = 0; i < MAX_CHECKS; ++i) {
            running = isClientRunning();
            if (!running) {
                std::string error;
                switch (hold.take(options_.installRoot, &error)) {
                    case InstallationHold::Result::Held:
                        break;
                    case InstallationHold::Result::Unavailable:
                        // A lock that cannot be had says nothing about another program: the run
                        // goes on as it did before there was one.
                        std::cerr << error << std::endl;
                        break;
                    case InstallationHold::Result::UpdaterRuns:
                        // That one starts the client when it is done.
                        std::cerr << "Another updater is working on this installation" << std::endl;
                        return EXIT_ANOTHER_UPDATER;
                    case InstallationHold::Result::ClientRuns:
                        running = true;  // started since the process list was read
                        break;
                }
                if (!running) break;
            }
            options_.sleep(std::chrono::milliseconds(static_cast<int64_t>(i) * WAIT_STEP_MS));
        }
        if (running) return EXIT_CLIENT_STILL_RUNNING;
        try {
            replaceTempFiles(options_.installRoot);
        } catch (const JournalExit& e) {
            std::cerr << "An interrupted update could not be finished (" << e.what()
                      << "); the client starts on what is there" << std::endl;
            startClient(clientArgs);
            return e.code();
        }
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

namespace {

// What one run replaces, gathered from the whole tree before anything is touched.
struct Plan {
    std::vector<ReplacementJournal::Entry> entries;  // relative to the root, in walk order
    std::vector<std::filesystem::path> staleWork;    // work copies an earlier run left
};

// One directory of the walk: its files before its subdirectories, as listed.
void collect(const std::filesystem::path& root, const std::filesystem::path& rel, const std::string& ownName,
             Plan& plan) {
    const std::filesystem::path dir = rel.empty() ? root : root / rel;
    std::vector<std::string> files;
    std::vector<std::string> dirs;
    {
        DirPtr listing(::opendir(dir.c_str()));
        if (!listing) throw RefitterExit(Refitter::EXIT_LIST_FAILED, "cannot list " + dir.string());
        while (dirent* entry = ::readdir(listing.get())) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            if (::fstatat(::dirfd(listing.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                if (!WaitingFileName::isSkipped(name)) dirs.push_back(std::move(name));
            } else if (FileReplacer::isWorkName(name)) {
                plan.staleWork.push_back(rel / name);
            } else if (WaitingFileName::isWaiting(name) &&
                       !WaitingFileName::isOwnWaitingCopy(name, ownName) && S_ISREG(st.st_mode)) {
                // Only plain files are put in place; a link could point anywhere.
                files.push_back(std::move(name));
            }
        }
    }
    for (const std::string& name : files)
        plan.entries.push_back({rel / name, rel / std::string(WaitingFileName::targetOf(name))});
    for (const std::string& name : dirs) collect(root, rel / name, ownName, plan);
}

// Flushes every directory that holds one of the targets.
void syncTargetDirectories(const std::filesystem::path& root,
                           const std::vector<ReplacementJournal::Entry>& entries) {
    std::vector<std::filesystem::path> done;
    for (const auto& e : entries) {
        const std::filesystem::path dir = (root / e.target).parent_path();
        if (std::find(done.begin(), done.end(), dir) != done.end()) continue;
        FileReplacer::syncDirectory(dir);
        done.push_back(dir);
    }
}

}  // namespace

void Refitter::finishInterruptedRun(const std::filesystem::path& root) const {
    const ReplacementJournal::Found found = ReplacementJournal::read(root);
    if (found.state == ReplacementJournal::Found::State::None) return;
    // Left where it is: what it is and what it would have said are both unknown.
    if (found.state == ReplacementJournal::Found::State::Unreadable)
        throw JournalExit(EXIT_COPY_FAILED, found.error);
    const auto& entries = found.entries;
    // Every file was staged before the journal was written: a work copy still there is a
    // replacement not yet made, a missing one a replacement made.
    std::string failure;
    for (const auto& e : entries) {
        const std::filesystem::path target = root / e.target;
        struct stat st {};
        if (::lstat(FileReplacer::workPath(target).c_str(), &st) != 0) continue;
        std::string error;
        if (!FileReplacer::commit(target, &error) && failure.empty()) failure = error;
    }
    syncTargetDirectories(root, entries);
    // Dropped also when a replacement fails: the next start then goes on with what is there
    // rather than handing over to an updater that would fail again.
    std::string removeError;
    const bool removed = ReplacementJournal::remove(root, &removeError);
    if (!failure.empty()) throw JournalExit(EXIT_COPY_FAILED, failure);
    if (!removed) throw JournalExit(EXIT_DELETE_FAILED, removeError);
    // What is in place needs no waiting file any more (one left is put in place again below).
    for (const auto& e : entries) ::unlink((root / e.waiting).c_str());
}

void Refitter::replaceTempFiles(const std::filesystem::path& dir) const {
    finishInterruptedRun(dir);
    Plan plan;
    collect(dir, {}, options_.ownFileName, plan);

    // First every new file beside its target, then the journal, then the renames: a run cut
    // short before the journal leaves every target old, one cut short after it is finished by
    // the next start (the client hands over to the updater when it finds the journal).
    auto discardStaged = [&](size_t count) {
        for (size_t i = 0; i < count; ++i)
            ::unlink(FileReplacer::workPath(dir / plan.entries[i].target).c_str());
    };
    for (size_t i = 0; i < plan.entries.size(); ++i) {
        std::string error;
        if (!FileReplacer::stage(dir / plan.entries[i].waiting, dir / plan.entries[i].target, &error)) {
            discardStaged(i);
            throw RefitterExit(EXIT_COPY_FAILED, error);
        }
    }
    if (!plan.entries.empty()) {
        std::string error;
        if (!ReplacementJournal::write(dir, plan.entries, &error)) {
            discardStaged(plan.entries.size());
            throw RefitterExit(EXIT_COPY_FAILED, error);
        }
        for (const auto& e : plan.entries) {
            if (FileReplacer::commit(dir / e.target, &error)) continue;
            // What cannot be renamed now will not be later either: no journal stays to hand the
            // next start over to an updater that fails again.
            ReplacementJournal::remove(dir);
            throw RefitterExit(EXIT_COPY_FAILED, error);
        }
        syncTargetDirectories(dir, plan.entries);
        // Every file is in place; the journal left would hand each start over to the updater.
        if (!ReplacementJournal::remove(dir, &error)) throw JournalExit(EXIT_DELETE_FAILED, error);
    }
    // Work copies left by an interrupted earlier run are stale now.
    for (const auto& stale : plan.staleWork) ::unlink((dir / stale).c_str());
    for (const auto& e : plan.entries)
        if (::unlink((dir / e.waiting).c_str()) != 0)
            throw RefitterExit(EXIT_DELETE_FAILED, "cannot delete " + e.waiting.string());
}

pid_t Refitter::startClient(const std::vector<std::string>& clientArgs) const {
    const std::string program = (options_.installRoot / std::string(WaitingFileName::CLIENT_NAME)).string();
    // The client learns that the updater started it: a journal it finds then is one the updater
    // could not read, finish or remove, and has reported; handing it back would only start the
    // two programs in turn for ever.
    std::vector<std::string> environment{std::string(WaitingFileName::STARTED_BY_UPDATER) + "=1"};
    for (char** e = environ; e && *e; ++e)
        if (std::string_view(*e).substr(0, WaitingFileName::STARTED_BY_UPDATER.size() + 1) !=
            std::string(WaitingFileName::STARTED_BY_UPDATER) + "=")
            environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (ProgramStart::spawn(&pid, program, clientArgs, envp.data()) != 0)
        throw RefitterExit(EXIT_START_FAILED, "cannot start " + program);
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
