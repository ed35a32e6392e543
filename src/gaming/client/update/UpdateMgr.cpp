/*
 * Brings the installed files in line with a downloaded manifest, at startup in run() and later on
 * demand. At startup the manifest is read line by line, outdated files are found by MD5, and each
 * is patched or fetched whole into a waiting file beside its target, which a separate updater
 * installs at the next restart. On demand, a ResourceDownloader is registered per package while
 * callers queue tasks on it. The manifest, the active downloads and the completed packages each
 * have their own mutex, and file hashing is kept outside those locks. User-visible results go
 * through the host.
 */
#include "gaming/client/update/UpdateMgr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include "gaming/client/framework/ClientDebugMgr.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/update/DownloadIoException.h"
#include "gaming/client/update/FilePermissionException.h"
#include "gaming/client/update/ManifestException.h"
#include "gaming/client/update/ResourceDownloader.h"
#include "gaming/client/update/ResourceFetcher.h"
#include "gaming/client/update/UpdateException.h"
#include "gaming/client/update/UpdatePaths.h"
#include "gaming/client/update/UpdateUtils.h"
#include "gaming/client/utils/AtomicFileWriter.h"
#include "gaming/client/utils/LzmaStreamDecoder.h"
#include "refitter/WaitingFileName.h"

namespace gaming::client {

namespace fs = std::filesystem;
using refitter::WaitingFileName;

namespace {

// The limit applies to the unfinished rest of a line kept between two chunks, after the complete
// lines were taken out. A rest of 65536 bytes still passes and 65537 ends the transfer, so a
// server that sends no line break cannot fill the memory.
constexpr size_t MAX_MANIFEST_LINE = 64 * 1024;

// Used until the hub hands over its own: everything is logged, nothing shown.
class DetachedHost : public UpdateMgrHost {
public:
    bool isInMaintenanceMode() override { return false; }            // no hub: no maintenance notice
    int getMaintenanceModeMinutesRemaining() override { return 0; }  // no hub: no maintenance notice
    void startSSLProcessor() override { LogMgr::writeToLog("UpdateMgr: no hub to start the connection"); }
    void restartRequired() override {}       // no hub to restart
    void clearRestartRequired() override {}  // no hub to restart
    void closeClient() override {}           // no hub to close
    void writeExceptionFile(std::exception_ptr e) override { LogMgr::writeToLog(e); }
    // The task is named in the log and dropped, not run; a null task is allowed.
    void runAsAsync(std::shared_ptr<ClientRunnable> task) override {
        LogMgr::writeToLog("UpdateMgr: no hub to run " + (task ? task->getName() : std::string("a task")));
    }
    // Without a hub there is no lobby to show or hide indications in.
    void hideJoining() override {}                                               // no lobby without a hub
    void sendFinishedDownloadingResourceToMovie(const std::string&) override {}  // no lobby movie
    void showUpdatingDialog() override {}                                        // nothing to show it in
    void clearUpdatingDialog() override {}                                       // nothing was shown
    void signalCheckingForUpdates() override {}                                  // no lobby to show it
    void signalDownloadingUpdates() override {}                                  // no lobby to show it
    void signalRestartRequired() override {}                                     // no lobby to show it
    void startMaintenanceMode(int) override {}                                   // no lobby to show it
    void updateStatus(int32_t, int32_t, const std::string&, int32_t, int32_t) override {
    }  // no lobby to show it
    void displayMessage(const std::string& title, const std::string& message, const std::string&) override {
        LogMgr::writeToLog("UpdateMgr box " + title + "/" + message);
    }
    void displayError(const std::string& title, const std::string& message,
                      const std::optional<std::string>& filename) override {
        LogMgr::writeToLog("UpdateMgr error box " + title + "/" + message + " " + filename.value_or(""));
    }
};

// Asks the system, so the answer is also false for a path that does not exist. For a symbolic link
// it speaks of the link's target, which is why the clean-up below treats links apart.
bool writable(const fs::path& p) {
    return ::access(p.c_str(), W_OK) == 0;
}

// Text for messages and logs. The dots in the path are resolved by text alone, so links keep their
// names, and when no absolute path can be made the path is given as it came.
std::string absoluteText(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return ec ? p.string() : a.lexically_normal().string();
}

// An absent or empty checksum never matches, and neither does a file whose hashing fails with a
// runtime_error. Callers can therefore read false as "not proven to be the right file" and fetch
// it or throw it away.
bool md5Matches(const fs::path& file, const std::optional<std::string>& expected) {
    if (!expected || expected->empty()) return false;
    try {
        return UpdateUtils::equalsIgnoreCase(UpdateUtils::getMD5ForFile(file), *expected);
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

// A null host is replaced by the detached one, so the calls through host_ need no null test. An
// empty install root means the current directory at this moment. root_ and http_ are built from
// options_, which must therefore stay declared ahead of them in the class.
UpdateMgr::UpdateMgr(std::optional<std::string> primary, std::optional<std::string> backup,
                     GameClient* client, bool local, std::shared_ptr<UpdateMgrHost> host, Options options)
    : ClientThread(THREAD_NAME, client),
      useLocalResources(local),
      manifestLocation(std::move(primary)),
      backupManifestLocation(std::move(backup)),
      host_(host ? std::move(host) : std::make_shared<DetachedHost>()),
      options_(std::move(options)),
      root_(options_.installRoot.empty() ? fs::current_path() : options_.installRoot),
      http_(options_.http) {
    // An option that is set wins, even when it is false; the general setting counts only when the
    // option is absent.
    allowPlainHttp_ = options_.allowPlainHttp.value_or(UpdateUtils::plainHttpAllowed());
}

// Asks the downloads still registered to stop, with the map locked so that none is added or
// removed during the loop.
UpdateMgr::~UpdateMgr() {
    std::lock_guard lock(activeMutex_);
    for (auto& [id, downloader] : activeDownloads) downloader->cancel();
}

// The first call creates the one instance and needs a primary address. Later calls get that same
// instance and their other arguments are ignored, but the clean-up of old update files runs on
// every call.
std::shared_ptr<UpdateMgr> UpdateMgr::init(const std::optional<std::string>& primary,
                                           const std::optional<std::string>& backup, GameClient* client,
                                           bool useLocalResources, std::shared_ptr<UpdateMgrHost> host,
                                           Options options) {
    std::shared_ptr<UpdateMgr> mgr;
    {
        std::lock_guard lock(instanceMutex_);
        if (!instance_) {
            if (!primary || primary->empty())
                throw std::invalid_argument("Manifest location not provided to UpdateMgr");
            instance_ = std::make_shared<UpdateMgr>(primary, backup, client, useLocalResources,
                                                    std::move(host), std::move(options));
        }
        mgr = instance_;
    }
    // Runs after the lock is released, so getInstance() need not wait for a walk through the whole
    // installation. If it throws, the instance stays in place and the next init() tries the
    // clean-up again.
    mgr->deletePreviousUpdateFiles();
    return mgr;
}

std::shared_ptr<UpdateMgr> UpdateMgr::init(const std::optional<std::string>& primary,
                                           const std::optional<std::string>& backup, GameClient* client,
                                           bool useLocalResources, std::shared_ptr<UpdateMgrHost> host) {
    return init(primary, backup, client, useLocalResources, std::move(host), Options());
}

std::shared_ptr<UpdateMgr> UpdateMgr::getInstance() {
    std::lock_guard lock(instanceMutex_);
    return instance_;
}

// Walks the installation tree and removes what an earlier update left: hidden work files quietly,
// and waiting files with a permission check that can throw. An error while listing a directory
// ends the walk of that directory alone.
void UpdateMgr::deletePreviousUpdateFiles() const {
    std::function<void(const fs::path&)> walk = [&](const fs::path& dir) {
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& path = it->path();
            const std::string name = path.filename().string();
            // Has its own error code, because the loop stops on ec and a failed removal must not
            // end the listing.
            std::error_code workEc;
            // Work files of a download cut short ("." + a waiting name + a
            // random end) would otherwise stay hidden for ever.
            if (name.size() > 1 && name[0] == '.' &&
                WaitingFileName::startsWithIgnoreCase(std::string_view(name).substr(1),
                                                      WaitingFileName::PREFIX) &&
                fs::is_regular_file(fs::symlink_status(path, workEc)) && !workEc) {
                fs::remove(path, workEc);
                continue;
            }
            // Comes after the work-file test, so it cannot keep such a leftover alive. It also
            // applies to directories: a skipped one is not entered.
            if (WaitingFileName::isSkipped(name)) continue;
            std::error_code sec;
            // Looks at the entry itself and not at what a link points to. A link to a directory is
            // thus not entered, which keeps the walk inside the installation and out of loops.
            fs::file_status st = it->symlink_status(sec);
            if (sec) continue;
            if (fs::is_directory(st)) {
                walk(path);
            } else if (WaitingFileName::startsWithIgnoreCase(name, WaitingFileName::PREFIX)) {
                // Removing a file takes write access to its directory. The file's own access is
                // tested too, except for a link, where the test would speak of the target while
                // the removal takes just the link.
                if (!writable(dir) || (!fs::is_symlink(st) && !writable(path)))
                    throw FilePermissionException(absoluteText(path),
                                                  "Unable to delete previous update files");
                std::error_code rec;
                fs::remove(path, rec);
            }
        }
    };
    walk(root_);
}

bool UpdateMgr::retrieveManifestFile(const std::optional<std::string>& primary,
                                     const std::optional<std::string>& backup) {
    // Set when either address is refused, even if the other was merely unreachable. run() reads it
    // after a false result to choose between its two messages, so it has to be reset before each
    // new try.
    manifestRefused_ = false;
    try {
        if (!primary) throw ManifestException("No primary manifest location");
        retrieveManifestFile(*primary);
        return true;
    } catch (const InterruptedException&) {
        // A stop request passes straight through; treated as an ordinary failure it would start
        // the backup transfer while the client is closing.
        throw;
    } catch (const ManifestRefusedException& e) {
        manifestRefused_ = true;
        LogMgr::writeToLog("Unable to retrieve manifest file from primary location", e);
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to retrieve manifest file from primary location", e);
    }
    try {
        if (!backup) throw ManifestException("No backup manifest location");
        retrieveManifestFile(*backup);
        return true;
    } catch (const InterruptedException&) {
        throw;
    } catch (const ManifestRefusedException& e) {
        manifestRefused_ = true;
        LogMgr::writeToLog("Unable to retrieve manifest file from backup location", e);
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to retrieve manifest file from backup location", e);
    }
    return false;
}

void UpdateMgr::retrieveManifestFile(const std::string& url) {
    // The manifest vouches for every file's checksum: over plain http anybody
    // on the way could change it, and with it what the next restart runs.
    if (!UpdateUtils::isAcceptableAddress(url, allowPlainHttp_))
        throw ManifestRefusedException("Manifest address is not https: " + url);
    // Holds the start of a line whose end has not arrived yet. With chunks "ab\nc" and "d\n", the
    // first gives the line "ab" and leaves "c", and the second completes it to "cd".
    std::string pending;
    auto sink = [&](std::span<const uint8_t> bytes) {
        pending.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        size_t start = 0;
        for (size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1)
            parseManifestLine(pending.substr(start, nl - start));
        // Drops the lines already parsed. Without a line break in the chunk, start is still 0 and
        // nothing is removed.
        pending.erase(0, start);
        if (pending.size() > MAX_MANIFEST_LINE) throw ManifestException("Manifest line too long");
    };
    // Asks for exactly 200, since another 2xx answer, such as 206 with partial content, would not
    // be the whole manifest. What the sink throws passes through get() and ends the transfer.
    http_.get(url, sink, true, getStopToken());
    // The last line may come without a line break, and would be lost without this call.
    if (!pending.empty()) parseManifestLine(pending);
}

void UpdateMgr::parseManifestLine(const std::string& line) {
    // Locks for one line at a time, so on-demand readers, who take the lock shared, are not kept
    // waiting for the length of the transfer.
    std::unique_lock lock(manifestMutex_);
    manifest.parseLine(line);
}

// Turns the manifest's target into a path below the root, or throws when the target is absent,
// leads outside, or has a symbolic link on the way. Code that uses the result may rely on those
// tests having passed.
fs::path UpdateMgr::resolveTarget(const Resource& r) const {
    auto rel = r.getTargetLocation() ? UpdatePaths::toRelative(*r.getTargetLocation()) : std::nullopt;
    if (!rel)
        throw UpdateException(r.getTargetLocation(), "Target location outside the installation directory");
    if (!UpdatePaths::noLinksOnTheWay(root_, *rel))
        throw FilePermissionException(r.getTargetLocation(),
                                      "Symbolic link on the way to the target location");
    return root_ / *rel;
}

bool UpdateMgr::fileExistsAndCurrent(const Resource& r) const {
    // Without a checksum a file counts as outdated, so it is queued; downloadResources() then
    // refuses the fetched file through the same MD5 test.
    if (!r.getChecksum()) return false;
    auto rel = r.getTargetLocation() ? UpdatePaths::toRelative(*r.getTargetLocation()) : std::nullopt;
    // A target that cannot be placed below the root is answered with false instead of an
    // exception. The error comes later, when createFile() prepares the download.
    if (!rel) return false;
    return md5Matches(root_ / *rel, r.getChecksum());
}

// Downloads what startup needs, one identifier after the other, and returns true if anything was
// queued, which makes run() ask for a restart. The first failure leaves by exception, and the
// identifiers after it are not tried.
bool UpdateMgr::processRequiredUpdates() {
    if (manifest.empty()) return false;
    if (!writable(root_))
        throw FilePermissionException(absoluteText(root_), "Unable to write to installation root directory");
    int32_t total = 0;
    bool result = false;
    for (const std::string& identifier : manifest.identifiers()) {
        std::vector<DownloadResourceData> queue;
        for (const Resource& r : manifest.resources(identifier)) {
            if (!r.isRequiredForStartup() || fileExistsAndCurrent(r)) continue;
            // The progress counts bytes on the wire, so a compressed file counts with its
            // compressed size.
            int32_t size = r.isCompressedIndicator() ? r.getCompressedSize() : r.getFileSize();
            bool usePatch = false;
            // A patch fits just the file it was made from, so the installed file must have the MD5
            // that the manifest gives for the original. With a file of 1000 bytes, 400 compressed
            // and a patch of 50, a match queues 50 and a mismatch queues 400.
            if (r.getPatchOriginalCRC() && r.getPatchDownloadLocation() &&
                md5Matches(resolveTarget(r), r.getPatchOriginalCRC())) {
                usePatch = true;
                size = r.getPatchSize();
            }
            queue.emplace_back(r, size, usePatch);
            total += size;
            result = true;
        }
        if (!queue.empty()) {
            host_->signalDownloadingUpdates();
            downloadResources(identifier, queue, total);
        }
    }
    return result;
}

// Handles the queue in order; for each entry it tries the patch if one was chosen, otherwise or
// after a bad result the whole file, and then hands the waiting file to installNewUpdater(). An
// exception ends the queue, and files finished before it stay waiting.
void UpdateMgr::downloadResources(const std::string& identifier,
                                  const std::vector<DownloadResourceData>& queue, int32_t totalSize) {
    // The callback holds its own share of the host, so it does not depend on this object's member
    // while progress is reported.
    UpdateStatus status(
        totalSize, [host = host_](int32_t total, int32_t received, const std::string& name, int32_t size,
                                  int32_t got) { host->updateStatus(total, received, name, size, got); });
    for (const DownloadResourceData& entry : queue) {
        const Resource& r = entry.getResource();
        bool patched = false;
        if (entry.usePatch()) {
            fs::path patchFile;
            try {
                patchFile = downloadPatchedResource(r, status);
                fs::path waiting = createFile(*r.getTargetLocation(), false);
                PatchApplier::Limits limits;
                limits.expectedNewSize = r.getFileSize();
                limits.maxNewSize = options_.maxPatchedSize;
                bool applied = PatchApplier::applyPatch(resolveTarget(r), waiting, patchFile, limits);
                // Success of the patch is not enough: the result must also have the new file's
                // checksum. If either is missing, patched stays false and the whole file is
                // fetched below.
                patched = applied && md5Matches(waiting, r.getChecksum());
                if (!patched) {
                    // Unverified bytes never wait for the updater, even when
                    // the whole file then cannot be fetched.
                    std::error_code ec;
                    fs::remove(waiting, ec);
                    // So far the total counted the patch alone; the declared size of the whole
                    // file is added now that it has to be fetched as well.
                    status.addToTotalDownloadSize(r.getFileSize());
                }
                std::error_code ec;
                fs::remove(patchFile, ec);
            } catch (...) {
                std::error_code ec;
                // The path is still empty when the patch download itself failed, as
                // downloadPatchedResource() removes its own file before it throws.
                if (!patchFile.empty()) fs::remove(patchFile, ec);
                try {
                    // Throws the current exception again to sort it by type, so the removal above
                    // is written once for every kind. Update failures and stop requests keep their
                    // type, and the rest is wrapped.
                    throw;
                } catch (const UpdateException&) {
                    throw;
                } catch (const InterruptedException&) {
                    throw;
                } catch (const std::exception& e) {
                    throw UpdateException("Exception downloading patched resource : " + r.description() +
                                          ", Original Exception was " + e.what());
                }
            }
        }
        fs::path waiting;
        try {
            if (patched) {
                // The patched bytes already lie in this file. createFile() opens it without
                // truncating, so the call yields the path and leaves the content alone.
                waiting = createFile(*r.getTargetLocation(), false);
            } else {
                waiting = downloadResource(r, status);
                if (!md5Matches(waiting, r.getChecksum())) {
                    // Never leave a file behind that the updater would install.
                    std::error_code ec;
                    fs::remove(waiting, ec);
                    throw UpdateException("Invalid CRC for resource : " + r.description());
                }
            }
            installNewUpdater(r, waiting);
        } catch (const UpdateException&) {
            throw;
        } catch (const InterruptedException&) {
            throw;
        } catch (const std::exception& e) {
            throw UpdateException("Exception downloading resource : " + r.description() +
                                  ", Original Exception was " + e.what());
        }
    }
    // Reached when every entry of the queue has passed its checksum, since each failure leaves by
    // exception; a package is thus never marked complete halfway.
    std::lock_guard lock(completedMutex_);
    completedDownloads.insert(identifier);
}

bool UpdateMgr::isCompleted(const std::string& identifier) const {
    std::lock_guard lock(completedMutex_);
    return completedDownloads.count(identifier) > 0;
}

// Fetches one address into a file and repeats after failures worth retrying. The size bounds the
// bytes on the wire, while outputLimit bounds what decompression may write, as a small compressed
// body can grow far beyond its own size.
void UpdateMgr::fetchToFile(const std::string& url, const std::string& progressName, int32_t size,
                            bool compressed, int64_t outputLimit, const fs::path& file, UpdateStatus& status,
                            const std::string& failureLog) {
    ResourceFetcher::Limits limits;
    limits.wireBytes = ResourceFetcher::bound(size, options_.maxUndeclaredSize);
    // Uncompressed data comes out as it went in, so one bound serves for both and outputLimit is
    // not used.
    limits.outputBytes = compressed ? outputLimit : limits.wireBytes;
    limits.lzmaMemoryLimit = options_.lzmaMemoryLimit;
    // With maxAttempts at 3, the first two retryable failures wait and go round again, and the
    // third is thrown. Without a maximum it goes on until success, a failure not worth retrying,
    // or another exception such as a stop request.
    for (int64_t attempt = 1;; ++attempt) {
        status.startDownload(progressName, size);
        try {
            // Each attempt writes the file from its start; a failed one
            // leaves it as it was. The work file's name marks it as a
            // leftover for the next start's clean-up.
            std::string stem = file.filename().string();
            // A waiting file already carries the prefix and keeps its name; a patch file does not,
            // and gets it here. Without it deletePreviousUpdateFiles() would not recognise the
            // work file.
            if (!WaitingFileName::startsWithIgnoreCase(stem, WaitingFileName::PREFIX))
                stem = std::string(WaitingFileName::PREFIX) + stem;
            AtomicFileWriter writer(file, std::nullopt, stem);
            ResourceFetcher::fetch(
                http_, url, writer.stream(), compressed, limits,
                [&status](int32_t n) { status.resourceBytesReceived(n); }, getStopToken());
            // The file is put in place before the status reports completion, so a failed commit
            // still counts as a failed download.
            writer.commit();
            status.downloadComplete();
            return;
        } catch (const DownloadIoException& e) {
            status.downloadFailed();
            if (!e.isRetryable() || (options_.maxAttempts && attempt >= *options_.maxAttempts)) throw;
            LogMgr::writeToLog(failureLog, e);
            // An exception thrown while waiting leaves the function directly, since the handler
            // below covers the try block and not this one. The failure is therefore not reported
            // to the status twice.
            ThreadInterrupt::sleep(options_.retryInterval);
        } catch (...) {
            status.downloadFailed();
            throw;
        }
    }
}

fs::path UpdateMgr::downloadResource(const Resource& r, UpdateStatus& status) {
    // An absent target becomes an empty path, which createFile() refuses for lack of a '.'. The
    // target can thus be dereferenced further down. The call stands before the try block because
    // until it succeeds there is no file to remove.
    fs::path waiting = createFile(r.getTargetLocation().value_or(""), false);
    try {
        if (!r.getDownloadLocation()) throw UpdateException(r.getTargetLocation(), "No download location");
        fetchToFile(*r.getDownloadLocation(), *r.getTargetLocation(),
                    r.isCompressedIndicator() ? r.getCompressedSize() : r.getFileSize(),
                    r.isCompressedIndicator(),
                    ResourceFetcher::bound(r.getFileSize(), options_.maxUndeclaredSize), waiting, status,
                    "Unable to download resource : " + r.description());
    } catch (...) {
        // The file made ready for the download must not wait for the
        // updater empty or with an earlier attempt's bytes.
        std::error_code ec;
        fs::remove(waiting, ec);
        throw;
    }
    return waiting;
}

// Fetches the patch next to its target, so "data/a.bin" gets "data/a.bin.patch". The caller owns
// the returned file and has to remove it after use; on failure it is removed here.
fs::path UpdateMgr::downloadPatchedResource(const Resource& r, UpdateStatus& status) {
    const std::string name = r.getTargetLocation().value_or("") + ".patch";
    fs::path patchFile = createFile(name, true);
    try {
        if (!r.getPatchDownloadLocation()) throw UpdateException(name, "No patch location");
        // A patch holds little more than the new file's changed and added
        // bytes; its decompressed size is not declared, so it is held to
        // twice the larger declared size.
        const int64_t declared = std::max<int64_t>(r.getFileSize(), r.getPatchSize());
        // Adds 1 MiB so that small files leave room for the patch's own overhead. A file of
        // 10000000 bytes with a patch of 400000 gives 20000000 + 1048576 = 21048576. The general
        // limit applies when both sizes are negative, as one valid size is enough to decide.
        const int64_t patchLimit =
            declared >= 0 ? declared * 2 + (int64_t{1} << 20) : options_.maxUndeclaredSize;
        fetchToFile(*r.getPatchDownloadLocation(), name, r.getPatchSize(), r.isPatchCompressedIndicator(),
                    patchLimit, patchFile, status,
                    "Unable to download patched resource : " + r.description());
    } catch (...) {
        std::error_code ec;
        fs::remove(patchFile, ec);
        throw;
    }
    return patchFile;
}

// Makes sure the file can be written before anything is transferred, creating directories as
// needed, and returns its path. A patch keeps its plain name, while any other file gets the
// waiting prefix, so the installed file is not touched.
fs::path UpdateMgr::createFile(const std::string& path, bool patch) const {
    if (path.find('.') == std::string::npos)
        throw UpdateException(path, "Unable to prepare a file without a '.'");
    auto rel = UpdatePaths::toRelative(path);
    if (!rel) throw UpdateException(path, "Target location outside the installation directory");
    // Has to come before the directories are made, as a link on the way could have them created
    // outside the installation.
    if (!UpdatePaths::noLinksOnTheWay(root_, *rel))
        throw FilePermissionException(path, "Symbolic link on the way to the target location");
    const fs::path dir = root_ / rel->parent_path();
    if (rel->has_parent_path()) {
        std::error_code ec;
        // The error is not looked at here: if the directory could not be made, the write test that
        // follows fails and reports it.
        fs::create_directories(dir, ec);
    }
    if (!writable(dir)) throw FilePermissionException(path, "Attempting to make required directories");
    const std::string name = rel->filename().string();
    const fs::path file = dir / (patch ? name : std::string(WaitingFileName::PREFIX) + name);
    // Existing content stays, as nothing asks for truncation; downloadResources() relies on this
    // after a patch. A symbolic link in the file's own place is not followed but fails with ELOOP,
    // which is reported as a permission problem.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ELOOP)
            throw FilePermissionException(path, "Cannot write to file");
        throw FilePermissionException(path, "IOException trying to create new file");
    }
    ::close(fd);
    return file;
}

// Copies through an atomic writer, so the destination changes at commit and a failure midway
// leaves the old file in place. Every failure becomes an UpdateException that names the
// destination.
void UpdateMgr::copyFile(const fs::path& source, const fs::path& destination) {
    const std::string destPath = absoluteText(destination);
    struct stat sourceStat {};
    // Must be noted before the copy, because afterwards the destination exists in either case. A
    // dangling link counts as existing too.
    const bool existed = fs::exists(fs::symlink_status(destination));
    try {
        std::ifstream in(source, std::ios::binary);
        if (!in || ::stat(source.c_str(), &sourceStat) != 0) throw std::runtime_error("unreadable source");
        AtomicFileWriter writer(destination);
        char buffer[1 << 16];
        while (in) {
            in.read(buffer, sizeof buffer);
            // The last read usually comes up short and puts the stream in a failed state, yet its
            // bytes still count. A source of 100000 bytes arrives as 65536 and then 34464.
            if (in.gcount() > 0) writer.stream().write(buffer, in.gcount());
            if (!writer.stream()) throw std::runtime_error("unwritable destination");
        }
        // Tells a real read error from the normal end of the file; without it a truncated copy
        // would be committed.
        if (in.bad()) throw std::runtime_error("unreadable source");
        writer.commit();
    } catch (const std::exception&) {
        LogMgr::writeToLog("Unable to read from source or write to destination");
        throw UpdateException(destPath, "An exception occurred copying from source file " +
                                            absoluteText(source) + " to destination");
    }
    // A new file takes the source's permissions; an old one keeps its own.
    if (!existed) ::chmod(destination.c_str(), sourceStat.st_mode & 07777);
}

// The updater cannot be left to replace itself, so its new version is copied into place at once.
// Other resources return here untouched and stay waiting. The waiting copy of the updater is not
// removed.
void UpdateMgr::installNewUpdater(const Resource& r, const fs::path& waiting) const {
    if (r.getResourceType() != Resource::UPDATE_EXE ||
        !WaitingFileName::endsWithIgnoreCase(waiting.filename().string(), UPDATER_NAME))
        return;
    const fs::path destination = waiting.parent_path() / UPDATER_NAME;
    const bool exists = fs::exists(fs::symlink_status(destination));
    // An existing updater must itself be writable; for a new one the directory has to be.
    if (exists ? !writable(destination) : !writable(waiting.parent_path())) {
        LogMgr::writeToLog("Unable to write to upgrade exe destination location");
        throw FilePermissionException(absoluteText(waiting), "Unable to delete previous update files");
    }
    copyFile(waiting, destination);
    // The updater must stay runnable, whatever mode the download came with.
    struct stat st {};
    // Adds the owner's execute bit and keeps the rest, so 0644 becomes 0744.
    if (::stat(destination.c_str(), &st) == 0) ::chmod(destination.c_str(), (st.st_mode & 07777) | 0100);
}

// The way on when no restart is needed: the connection is started, or the maintenance notice shown
// in its place.
void UpdateMgr::connectOrMaintenance() {
    if (host_->isInMaintenanceMode()) {
        host_->startMaintenanceMode(host_->getMaintenanceModeMinutesRemaining());
    } else {
        host_->startSSLProcessor();
    }
}

// Takes the callback text that run() gives to its message boxes; any other text is ignored.
void UpdateMgr::buttonPressed(const std::string& callBack) {
    if (callBack == SHUTDOWN_CALLBACK) host_->closeClient();
}

// The startup sequence, which ends in one of three ways: the connection or maintenance notice, a
// request to restart, or an error box. With local resources the manifest is not consulted at all.
// A stop request ends it without a box.
void UpdateMgr::run() {
    if (useLocalResources) {
        connectOrMaintenance();
        return;
    }
    try {
        host_->signalCheckingForUpdates();
        if (!retrieveManifestFile(manifestLocation, backupManifestLocation)) {
            host_->clearRestartRequired();
            // A server that answered with something refused is not unreachable.
            if (manifestRefused_) {
                host_->displayMessage(DOWNLOAD_ERROR_TITLE, REFUSED_MESSAGE, SHUTDOWN_CALLBACK);
            } else {
                host_->displayMessage(NO_MANIFEST_TITLE, NO_MANIFEST_MESSAGE, SHUTDOWN_CALLBACK);
            }
            return;
        }
        // After a download the connection is not started, since the new files are still waiting
        // and take effect with the restart.
        if (processRequiredUpdates()) {
            host_->restartRequired();
            host_->signalRestartRequired();
        } else {
            connectOrMaintenance();
        }
    } catch (const InterruptedException&) {
        // The client is closing.
    } catch (const FilePermissionException& e) {
        // Each failure withdraws the restart request first, so an incomplete update does not lead
        // to a restart. A permission problem gets its own text and no exception file, unlike the
        // two handlers below.
        host_->clearRestartRequired();
        LogMgr::writeToLog("Unable to write a file to the installation directory", e);
        host_->displayError(PERMISSION_TITLE, PERMISSION_MESSAGE, e.getFilename().value_or("UNKNOWN"));
    } catch (const UpdateException& e) {
        host_->clearRestartRequired();
        LogMgr::writeToLog("Error downloading a resource identified in manifest file at startup", e);
        host_->writeExceptionFile(std::current_exception());
        host_->displayError(DOWNLOAD_ERROR_TITLE, DOWNLOAD_ERROR_MESSAGE,
                            e.getFilename().value_or("UNKNOWN"));
    } catch (const std::exception& e) {
        host_->clearRestartRequired();
        LogMgr::writeToLog("Unable to download all files identified in manifest file at startup", e);
        host_->writeExceptionFile(std::current_exception());
        host_->displayError(DOWNLOAD_ERROR_TITLE, DOWNLOAD_ERROR_MESSAGE, std::nullopt);
    }
}

// ---------------------------------------------------------------------------------------------
// On-demand downloads

bool UpdateMgr::runAferResourceValidation(const std::optional<std::string>& identifier,
                                          std::shared_ptr<ClientRunnable> task, bool addIfActive) {
    // The result tells whether a download of the package is active at the end, not whether the
    // task was accepted. It is false when the task was handed on at once, when there is nothing to
    // run, and when the manifest does not know the package.
    if (!task) return false;
    // With nothing to check, the task goes straight to the host.
    if (useLocalResources || !identifier || identifier->empty()) {
        host_->runAsAsync(std::move(task));
        clearUpdatingDialog();
        return false;
    }
    const std::string& id = *identifier;
    showUpdatingDialog();
    try {
        bool handled = false;
        {
            std::lock_guard lock(activeMutex_);
            if (auto it = activeDownloads.find(id); it != activeDownloads.end()) {
                // When addIfActive is false the task is dropped, as the running download already
                // has one; the result is still true while that download lasts.
                if (addIfActive) it->second->addRunnable(task);
                handled = true;
            }
        }
        if (!handled) {
            std::vector<Resource> entries;
            {
                std::shared_lock lock(manifestMutex_);
                // Takes a copy, so that the lock can be released before the files are hashed.
                entries = manifest.resources(id);
            }
            if (entries.empty()) {
                LogMgr::writeToLog("No manifest entries for resource identifier " + id);
                host_->hideJoining();
                // The text names what could not be had: here the package.
                host_->displayError(DOWNLOAD_ERROR_TITLE, DOWNLOAD_ERROR_MESSAGE, id);
            } else {
                // The MD5 tests read whole files: no lock is held meanwhile.
                std::vector<Resource> missing;
                for (const Resource& r : entries) {
                    if (fileExistsAndCurrent(r)) continue;
                    missing.push_back(r);
                    if (auto debug = ClientDebugMgr::getInstance())
                        debug->updateResource(id, r.getDownloadLocation().value_or(""),
                                              r.getTargetLocation().value_or(""), "Required");
                }
                if (missing.empty()) {
                    // All files are current, so the task runs without a download.
                    host_->runAsAsync(std::move(task));
                } else {
                    std::lock_guard lock(activeMutex_);
                    // Another opener may have started one while the files were tested.
                    if (auto it = activeDownloads.find(id); it != activeDownloads.end()) {
                        if (addIfActive) it->second->addRunnable(task);
                    } else {
                        // Passes on shared ownership of this manager, which requires that it was
                        // itself created as a shared_ptr, as init() does.
                        auto downloader = std::make_shared<ResourceDownloader>(
                            std::static_pointer_cast<UpdateMgr>(shared_from_this()), id, std::move(missing),
                            getGameClient());
                        downloader->addRunnable(std::move(task));
                        // Registered before it starts and with the lock held. A download that ends
                        // at once has to wait in downloaderEnded() for the lock, and then finds
                        // its entry to remove.
                        activeDownloads.emplace(id, downloader);
                        downloader->start();
                    }
                }
            }
        }
    } catch (...) {
        clearUpdatingDialog();
        throw;
    }
    clearUpdatingDialog();
    // Looked up afresh, because a short download may have ended already; the result is then false
    // although one was started.
    std::lock_guard lock(activeMutex_);
    return activeDownloads.count(id) > 0;
}

bool UpdateMgr::processAfterResourceUpdate(const GameType& gameType, std::shared_ptr<ClientRunnable> task,
                                           bool addIfActive) {
    auto name = gameType.getRequiredResourceName();
    // A game type without a required resource gives no identifier, so the task is run without any
    // check.
    return runAferResourceValidation(name ? std::optional<std::string>(*name) : std::nullopt, std::move(task),
                                     addIfActive);
}

bool UpdateMgr::hasResourceBeenDownloaded(const std::string& identifier) const {
    // Speaks of downloads completed by this manager, not of the disk: a package found current by
    // runAferResourceValidation() is not recorded.
    return isCompleted(identifier);
}

std::shared_ptr<ResourceDownloader> UpdateMgr::getActiveDownload(const std::string& identifier) const {
    // The lock covers just the lookup. The returned pointer keeps the downloader alive even if its
    // entry is removed right after.
    std::lock_guard lock(activeMutex_);
    auto it = activeDownloads.find(identifier);
    return it == activeDownloads.end() ? nullptr : it->second;
}

void UpdateMgr::cancelActiveDownload(const std::optional<std::string>& identifier) {
    if (!identifier) return;
    // Cancels outside the lock, so a downloader that ends in the meantime can still remove its
    // entry.
    if (auto downloader = getActiveDownload(*identifier)) downloader->cancel();
}

void UpdateMgr::reportDownloadFailure(const std::optional<std::string>& identifier) {
    if (!identifier) return;
    // The lobby is told that the download is over before the error box appears, so a failure ends
    // its indication too.
    host_->sendFinishedDownloadingResourceToMovie(*identifier);
    host_->displayError(DOWNLOAD_ERROR_TITLE, DOWNLOAD_ERROR_MESSAGE, *identifier);
}

void UpdateMgr::showUpdatingDialog() {
    host_->showUpdatingDialog();
}

void UpdateMgr::clearUpdatingDialog() {
    host_->clearUpdatingDialog();
}

void UpdateMgr::downloaderEnded(const ResourceDownloader* downloader, bool completed) {
    const std::string& id = downloader->getIdentifier();
    // Completion is recorded before the entry is removed. In the other order, a caller could for a
    // moment find the package neither active nor complete.
    if (completed) {
        std::lock_guard lock(completedMutex_);
        completedDownloads.insert(id);
    }
    std::lock_guard lock(activeMutex_);
    // Compares the object as well as the identifier, so a late report from an old downloader
    // cannot remove a newer one for the same package.
    if (auto it = activeDownloads.find(id); it != activeDownloads.end() && it->second.get() == downloader)
        activeDownloads.erase(it);
}

}  // namespace gaming::client
