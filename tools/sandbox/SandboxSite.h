#pragma once
// A whole site on 127.0.0.1, each server on a free port: the client-properties server, the
// update server (nginx), the router over TLS and the master and backup game-list servers. It
// prepares a copy of the installed client that points at them: the start-up file, the trust
// store of the router's certificate, placeholder movie files, and the settings that hand every
// movie to the scripted movie runtime with its per-movie scripts. Everything stops when the
// object goes away.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/GameListServer.h"
#include "support/NginxServer.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestRouter.h"

namespace sandbox {

class SandboxCashier;
class SandboxPokerTables;
class SandboxWaitlist;

class SandboxSite {
public:
    // The user name the site's own login movie types, which the login answer gives back as the
    // player's nickname (any name typed at login is the player's).
    static constexpr const char* NICKNAME = "sandbox";

    struct Options {
        // The installed client the copy is made from (client.exe and the files beside it).
        std::filesystem::path installDir;
        // Where the site keeps its files; the client copy is its "client" folder.
        std::filesystem::path siteDir;
        // The movie-runtime program and the folder of its "<movie>.script" files; an empty
        // runtime leaves the movies inert placeholders.
        std::filesystem::path movieRuntime;
        std::filesystem::path movieScripts;
        // A folder of SWF movies ("<movie>.swf", named as the movie file without its extension)
        // that the client copy gets in place of its movie files; with no movie runtime named,
        // the client plays them with its movie engine.
        std::filesystem::path swfMovies;
        // The account the router accepts.
        std::string password = "sandbox";
        int casinoId = 1;
        int environmentId = 1;
        // The file server (the client properties' "fileserver.url") on https, its certificate
        // made for this site and trusted by the client copy through its update.caFile setting
        // (fileServerCertificate()); the manifest and update files stay on plain http.
        bool httpsFileServer = false;
        // Client properties added to (or replacing) the site's own.
        std::map<std::string, std::string> extraProperties;
    };

    // Starts every server and prepares the client copy; throws std::runtime_error when a
    // server cannot start or a file cannot be written.
    explicit SandboxSite(Options options);
    ~SandboxSite();
    SandboxSite(const SandboxSite&) = delete;
    SandboxSite& operator=(const SandboxSite&) = delete;

    std::filesystem::path clientDir() const { return options_.siteDir / "client"; }
    std::filesystem::path clientProgram() const { return clientDir() / "client.exe"; }
    std::filesystem::path updaterProgram() const { return clientDir() / "refitter.exe"; }
    // The processes still running the copy's client (and, with the updater, its refitter.exe),
    // by their executable; ended but unreaped ones are left out. Finds a client that the updater
    // restarted, which no one here started.
    std::vector<pid_t> runningClients(bool withUpdater = false) const;
    std::string propertiesUrl() const;
    // The file server's address, "fileserver.url".
    std::string fileServerUrl() const;
    // The certificate of the https file server, which the copy trusts; empty without https.
    std::filesystem::path fileServerCertificate() const;
    std::string manifestUrl() const;

    // The client properties the properties server hands out (plain text).
    const std::map<std::string, std::string>& clientProperties() const { return properties_; }

    testsupport::TestRouter& router() { return *router_; }
    // The player's balances, which the tables' buy-ins and cash-outs change.
    SandboxCashier& cashier() { return *cashier_; }
    testsupport::GameListServer& gameListMaster() { return *master_; }
    testsupport::GameListServer& gameListBackup() { return *backup_; }
    testsupport::ScriptedHttpServer& propertiesServer() { return *propertiesServer_; }
    testsupport::NginxServer& updateServer() { return *updateServer_; }

    // Puts a new version of one of the client's data files (a path relative to the client's
    // folder) on the update server and lists it in the manifest; the copy keeps its old one.
    void publishNewerFile(const std::string& relative, const std::string& content);
    // Adds one raw line to the manifest (a test of what the client refuses).
    void addManifestLine(const std::string& line);

    // The identifiers of the casino games' files, fetched when a game is first opened, and the
    // file of each that the client copy does not have yet.
    static const std::vector<std::pair<std::string, std::string>>& onDemandFiles();

    // The movie files the client loads; the copy gets a placeholder for each one missing.
    static const std::vector<std::string>& movieFiles();

    // One enciphered property text, as the client reads "startup.dat" and its properties.
    static std::string encipher(const std::map<std::string, std::string>& properties);

private:
    void copyClient();
    void writeMovieSettings();
    void writeManifest();
    void writeStartupFile();
    // Serves one file and lists it in the manifest, as needed at start-up or under an on-demand
    // identifier.
    void serve(const std::filesystem::path& relative, const std::string& content,
               const std::string& identifier = "core", bool required = true);
    // Serves a file of the client's copy as it is.
    void serveCopyOf(const std::filesystem::path& relative, const std::filesystem::path& file);
    // Lists a served file in the manifest.
    void listServed(const std::filesystem::path& relative, const std::string& identifier, bool required);
    void writeManifestFile();

    Options options_;
    std::map<std::string, std::string> properties_;
    // The manifest's line for each target, in target order.
    std::map<std::string, std::string> manifestLines_;
    std::vector<std::string> extraManifestLines_;
    std::unique_ptr<testsupport::TestRouter> router_;
    std::shared_ptr<SandboxCashier> cashier_;
    // The parts whose threads send on the router. The router's responders keep them alive until
    // the router's own end, which frees what they write to: declared after the router, they stop
    // before it, also when the constructor throws.
    struct Senders {
        std::unique_ptr<SandboxPokerTables> tables;
        std::shared_ptr<SandboxWaitlist> waitlist;
        Senders();
        ~Senders();
    } senders_;
    std::unique_ptr<testsupport::GameListServer> master_;
    std::unique_ptr<testsupport::GameListServer> backup_;
    std::unique_ptr<testsupport::NginxServer> updateServer_;
    std::unique_ptr<testsupport::ScriptedHttpServer> propertiesServer_;
};

}  // namespace sandbox
