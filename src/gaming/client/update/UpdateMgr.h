#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/update/DownloadResourceData.h"
#include "gaming/client/update/Manifest.h"
#include "gaming/client/update/PatchApplier.h"
#include "gaming/client/update/Resource.h"
#include "gaming/client/update/ResourceHttpClient.h"
#include "gaming/client/update/UpdateMgrHost.h"
#include "gaming/client/update/UpdateStatus.h"

namespace gaming::client {

class ClientRunnable;
class GameType;
class ResourceDownloader;

// The client's update worker: deletes the downloads an earlier update left
// behind, checks the manifest at start-up, downloads every out-of-date file
// required at start-up (whole, patched or LZMA-compressed) into a waiting
// file "_tmp_<name>" beside its target, puts a new external updater in place
// at once, and then lets the client connect or asks for a restart. It also
// brings a casino game's files up to date the first time the game is opened
// (one ResourceDownloader per identifier at a time).
class UpdateMgr : public ClientThread {
public:
    static constexpr const char* THREAD_NAME = "UpdateMgr";
    static constexpr const char* SHUTDOWN_CALLBACK = "shutdown";
    static constexpr const char* UPDATER_NAME = "refitter.exe";

    // Language keys of the titles and messages.
    static constexpr const char* TITLE_CHECKING = "00791";
    static constexpr const char* TITLE_DOWNLOADING = "00863";
    static constexpr const char* NO_MANIFEST_TITLE = "00866";
    static constexpr const char* NO_MANIFEST_MESSAGE = "00867";
    static constexpr const char* PERMISSION_TITLE = "00868";
    static constexpr const char* PERMISSION_MESSAGE = "00869";
    static constexpr const char* DOWNLOAD_ERROR_TITLE = "00795";
    static constexpr const char* DOWNLOAD_ERROR_MESSAGE = "00796";
    // The manifest was read and refused (a target outside the installation,
    // a required file without checksum, a plain-http address).
    static constexpr const char* REFUSED_MESSAGE = "00872";

    struct Options {
        // The installation root; the working directory when empty.
        std::filesystem::path installRoot;
        ResourceHttpClient::Options http;
        // Network failures are tried again after this pause until the network returns (the
        // player can still close the client meanwhile); with maxAttempts, at most that many
        // times in all for one file.
        std::chrono::milliseconds retryInterval{5000};
        std::optional<int> maxAttempts;
        uint64_t lzmaMemoryLimit = uint64_t{256} << 20;
        int64_t maxPatchedSize = PatchApplier::DEFAULT_MAX_NEW_SIZE;
        // The most bytes of a file whose manifest entry declares no size.
        int64_t maxUndeclaredSize = int64_t{512} << 20;
        // Whether the manifest may come over plain http; by default the
        // setting UpdateUtils::ALLOW_PLAIN_HTTP_SETTING decides.
        std::optional<bool> allowPlainHttp;
    };

    UpdateMgr(std::optional<std::string> manifestLocation, std::optional<std::string> backupManifestLocation,
              GameClient* client, bool useLocalResources, std::shared_ptr<UpdateMgrHost> host,
              Options options);

    // Creates the instance once (the primary location must be given) and, on
    // every call, deletes leftover waiting files under the installation
    // root. Throws std::invalid_argument "Manifest location not provided to
    // UpdateMgr" and FilePermissionException.
    static std::shared_ptr<UpdateMgr> init(const std::optional<std::string>& manifestLocation,
                                           const std::optional<std::string>& backupManifestLocation,
                                           GameClient* client, bool useLocalResources,
                                           std::shared_ptr<UpdateMgrHost> host, Options options);
    static std::shared_ptr<UpdateMgr> init(const std::optional<std::string>& manifestLocation,
                                           const std::optional<std::string>& backupManifestLocation,
                                           GameClient* client, bool useLocalResources,
                                           std::shared_ptr<UpdateMgrHost> host);
    static std::shared_ptr<UpdateMgr> getInstance();
    ~UpdateMgr() override;

    // Deletes every waiting file of the tree outside "history" and hidden
    // entries; throws FilePermissionException for one that cannot be written.
    void deletePreviousUpdateFiles() const;

    // The manifest from the primary, else the backup location.
    bool retrieveManifestFile(const std::optional<std::string>& primary,
                              const std::optional<std::string>& backup);
    // One location; throws on any failure.
    void retrieveManifestFile(const std::string& url);
    void parseManifestLine(const std::string& line);

    bool fileExistsAndCurrent(const Resource& resource) const;
    bool processRequiredUpdates();
    void downloadResources(const std::string& identifier, const std::vector<DownloadResourceData>& queue,
                           int32_t totalSize);
    std::filesystem::path downloadResource(const Resource& resource, UpdateStatus& status);
    std::filesystem::path downloadPatchedResource(const Resource& resource, UpdateStatus& status);

    // Replaces destination by a copy of source in one step; the destination
    // keeps its mode (a new one takes the source's).
    static void copyFile(const std::filesystem::path& source, const std::filesystem::path& destination);

    // The answer of the "manifest unavailable" box.
    void buttonPressed(const std::string& callBack);

    // ---- On-demand downloads (the opener's thread) ----
    // Runs the task on the UI thread once the identifier's files are current,
    // fetching the out-of-date ones first on a ResourceDownloader. While a
    // download of the identifier runs, the task joins it when addIfActive is
    // set and is dropped otherwise. An identifier the manifest does not list
    // is told to the player and its task dropped. Returns whether a download
    // of the identifier is running when the call returns.
    bool runAferResourceValidation(const std::optional<std::string>& identifier,
                                   std::shared_ptr<ClientRunnable> task, bool addIfActive);
    // The same with the game type's required resource name.
    bool processAfterResourceUpdate(const GameType& gameType, std::shared_ptr<ClientRunnable> task,
                                    bool addIfActive);
    // Whether the identifier's files were brought up to date in this run.
    bool hasResourceBeenDownloaded(const std::string& identifier) const;
    // Stops the identifier's running download, if any, silently.
    void cancelActiveDownload(const std::optional<std::string>& identifier);
    // Ends the lobby's downloading indication of the identifier's game and
    // tells the player that the download failed.
    void reportDownloadFailure(const std::optional<std::string>& identifier);
    void showUpdatingDialog();
    void clearUpdatingDialog();
    // The identifier's running download, or null.
    std::shared_ptr<ResourceDownloader> getActiveDownload(const std::string& identifier) const;

    const Manifest& getManifest() const { return manifest; }
    bool isCompleted(const std::string& identifier) const;
    const std::filesystem::path& getInstallRoot() const { return root_; }
    const Options& getOptions() const { return options_; }
    const ResourceHttpClient& getHttpClient() const { return http_; }
    UpdateMgrHost& getHost() const { return *host_; }
    // The target of a resource under the installation root; throws
    // UpdateException for one outside it or behind a symbolic link.
    std::filesystem::path resolveTarget(const Resource& resource) const;

    // The downloader's end: it leaves the active downloads (and, when every
    // file came, the identifier is marked completed first).
    void downloaderEnded(const ResourceDownloader* downloader, bool completed);

protected:
    void run() override;

private:
    // The waiting file (or the patch file) for a target location.
    std::filesystem::path createFile(const std::string& path, bool patch) const;
    // One transfer into a file, retried on network failures.
    // Held to `size` bytes on the wire and, compressed, to outputLimit bytes
    // decoded.
    void fetchToFile(const std::string& url, const std::string& progressName, int32_t size, bool compressed,
                     int64_t outputLimit, const std::filesystem::path& file, UpdateStatus& status,
                     const std::string& failureLog);
    void installNewUpdater(const Resource& resource, const std::filesystem::path& waitingFile) const;
    void connectOrMaintenance();

    static inline std::mutex instanceMutex_;
    static inline std::shared_ptr<UpdateMgr> instance_;

    const bool useLocalResources;
    // Filled by the start-up check; the on-demand checks only read it.
    Manifest manifest;
    mutable std::shared_mutex manifestMutex_;
    std::set<std::string> completedDownloads;
    mutable std::mutex completedMutex_;
    // Guards activeDownloads only; never held across a transfer or a check.
    mutable std::mutex activeMutex_;
    std::map<std::string, std::shared_ptr<ResourceDownloader>> activeDownloads;
    // Set when a manifest location answered with a manifest the client refused.
    bool manifestRefused_ = false;
    bool allowPlainHttp_ = false;
    const std::optional<std::string> manifestLocation;
    const std::optional<std::string> backupManifestLocation;
    std::shared_ptr<UpdateMgrHost> host_;
    Options options_;
    std::filesystem::path root_;
    ResourceHttpClient http_;
};

}  // namespace gaming::client
