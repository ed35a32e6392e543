#include "SandboxSite.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "SandboxBackgammon.h"
#include "SandboxBlackjack.h"
#include "SandboxCashier.h"
#include "SandboxCasino.h"
#include "SandboxContacts.h"
#include "SandboxCreate.h"
#include "SandboxLobby.h"
#include "SandboxMessages.h"
#include "SandboxMyGames.h"
#include "SandboxPokerTables.h"
#include "SandboxQuickStart.h"
#include "SandboxRefusals.h"
#include "SandboxTables.h"
#include "SandboxTournamentTable.h"
#include "SandboxTournaments.h"
#include "SandboxWaitlist.h"
#include "gaming/client/GameClientConstants.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/platform/movie/MovieControl.h"
#include "gaming/client/update/UpdateUtils.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "gaming/client/utils/SingleInstanceLock.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

namespace fs = std::filesystem;
using gaming::client::GameClientConstants;

namespace {

constexpr const char* TRUST_STORE = "resources/poker.dat";
constexpr const char* SCRIPT_FOLDER = "movie-scripts";

void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("Unable to write " + file.string());
}

// The size from which a file of the copy is served under a second name rather than copied.
constexpr std::uintmax_t LINKED_FILE_SIZE = 1 << 20;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A plain successful answer to one of the player's requests.
std::string success(gaming::client::FunctionNameEnum function) {
    using namespace gaming::client;
    auto r = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, function);
    r->setSessionId(testsupport::TestRouter::SESSION_ID);
    Argument result(ArgumentNameEnum::RESULT);
    result.setCode1(ArgumentCodeEnum::SUCCESS);
    r->getFunction()->getArgument().push_back(result);
    return XMLParser::marshal(*r);
}

// The site's answer to a login with its password: the session, the player's nickname (the user
// name he typed) and the server's time, which name the player's hand-history folder and the session's day.
std::optional<std::vector<std::string>> loginAnswer(const gaming::client::Message& m,
                                                    const std::string& password) {
    using namespace gaming::client;
    if (m.getFunctionName() != FunctionNameEnum::LOGIN_USER) return std::nullopt;
    const Argument* pw = XMLParser::getArgument(m, ArgumentNameEnum::PASSWORD);
    if (!pw || pw->getValue1() != password) return std::nullopt;
    if (const Argument* user = XMLParser::getArgument(m, ArgumentNameEnum::USER_NAME);
        user && user->getValue1())
        PlayerName::set(*user->getValue1());
    auto r = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::LOGIN_USER);
    r->setId(m.getId());
    r->setSessionId(testsupport::TestRouter::SESSION_ID);
    Argument result(ArgumentNameEnum::RESULT);
    result.setCode1(ArgumentCodeEnum::SUCCESS);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char serverTime[16];
    std::strftime(serverTime, sizeof serverTime, "%Y%m%d%H%M%S", &local);
    auto& args = r->getFunction()->getArgument();
    args.push_back(result);
    args.push_back(
        Argument::data(ArgumentNameEnum::SESSION_ID, std::to_string(testsupport::TestRouter::SESSION_ID)));
    args.push_back(Argument::data(ArgumentNameEnum::NICK_NAME, PlayerName::get()));
    args.push_back(Argument::data(ArgumentNameEnum::SERVER_TIME, serverTime));
    args.push_back(Argument::data(ArgumentNameEnum::LAST_EVENT_ID, "0"));
    return std::vector<std::string>{XMLParser::marshal(*r)};
}

bool isProgram(const fs::path& file) {
    fs::perms p = fs::status(file).permissions();
    return (p & fs::perms::owner_exec) != fs::perms::none;
}

}  // namespace

const std::vector<std::string>& SandboxSite::movieFiles() {
    using gaming::client::FlashConstants;
    static const std::vector<std::string> files{
        FlashConstants::LOGIN_MOVIE,         FlashConstants::LOBBY_MOVIE,
        FlashConstants::CASHIER_MOVIE,       FlashConstants::HAND_HISTORY_MOVIE,
        FlashConstants::EXTENSION_BAR_MOVIE, FlashConstants::POKER_MOVIE,
        FlashConstants::BACKGAMMON_MOVIE,    FlashConstants::BLACKJACK_MOVIE,
        FlashConstants::CARRIBBEAN_MOVIE,    FlashConstants::ROULETTE_MOVIE,
        FlashConstants::VIDEO_POKER_MOVIE};
    return files;
}

std::string SandboxSite::encipher(const std::map<std::string, std::string>& properties) {
    gaming::client::EncryptedProperties p("AES/ECB/NoPadding", "AES",
                                          GameClientConstants::STARTUP_PROPS_KEY());
    for (const auto& [key, value] : properties) p.setProperty(key, value);
    std::ostringstream out;
    p.store(out);
    return out.str();
}

SandboxSite::SandboxSite(Options options) : options_(std::move(options)) {
    if (!fs::exists(options_.installDir / "client.exe"))
        throw std::runtime_error("No client.exe in " + options_.installDir.string());
    // The copy a client still runs from (or its updater works in) is that client's: copying over
    // its program, its engine and its tools would pull them from under it.
    if (const auto running = runningClients(true); !running.empty())
        throw std::runtime_error("a client of the site in " + options_.siteDir.string() +
                                 " is still running (process " + std::to_string(running.front()) +
                                 "): close it first");
    fs::create_directories(options_.siteDir);
    // A new site: nobody has logged in yet, nor registered for anything.
    PlayerName::reset();
    SandboxTournaments::forgetRegistrations();

    router_ = std::make_unique<testsupport::TestRouter>();
    router_->setPassword(options_.password);
    // No notifications are waiting, and a logout is confirmed at once, so closing does not wait.
    router_->setCannedAnswer(gaming::client::FunctionNameEnum::GET_NOTIFICATIONS,
                             success(gaming::client::FunctionNameEnum::GET_NOTIFICATIONS));
    router_->setCannedAnswer(gaming::client::FunctionNameEnum::LOGOUT_USER,
                             success(gaming::client::FunctionNameEnum::LOGOUT_USER));
    router_->addResponder([password = options_.password](const gaming::client::Message& m) {
        return loginAnswer(m, password);
    });
    router_->addResponder(SandboxQuickStart::responder());
    router_->addResponder(SandboxCreate::responder(std::make_shared<SandboxCreate>()));
    router_->addResponder(SandboxTables().responder());
    router_->addResponder(SandboxRefusals().responder());
    router_->addResponder(SandboxTournamentTable().responder());
    // The player's balances, which the casino's games, backgammon and the tables below change.
    cashier_ = std::make_shared<SandboxCashier>();
    router_->addResponder(SandboxCasino(cashier_).responder());
    router_->addResponder(SandboxBackgammon::responder(std::make_shared<SandboxBackgammon>(cashier_)));
    router_->addResponder(SandboxBlackjack(cashier_).responder());
    router_->addResponder(&SandboxContacts::answer);
    router_->addResponder(&SandboxTournaments::answer);
    router_->addResponder(SandboxCashier::responder(cashier_));
    // The lobby's tables and sit-and-gos, their buy-ins and cash-outs through the cashier's
    // balances; they keep who waits for them, which the waiting lists answer.
    senders_.tables = std::make_unique<SandboxPokerTables>(router_.get(), cashier_);
    router_->addResponder(senders_.tables->waitingLists());
    // The lobby's tables reserve their seats themselves, when one comes free.
    senders_.waitlist = std::make_shared<SandboxWaitlist>(router_.get(), std::chrono::milliseconds(1500),
                                                          &SandboxPokerTables::reservesItsSeats);
    router_->addResponder(SandboxWaitlist::responder(senders_.waitlist));
    router_->addResponder(&SandboxMyGames::answerRouter);
    // Last: the tables deal what the parts above leave to them.
    router_->addResponder(senders_.tables->responder());
    master_ = std::make_unique<testsupport::GameListServer>();
    backup_ = std::make_unique<testsupport::GameListServer>();
    master_->setResponder(SandboxQuickStart::withRandomGames(&SandboxMyGames::answer));
    backup_->setResponder(SandboxQuickStart::withRandomGames(&SandboxMyGames::answer));
    for (auto* lists : {master_.get(), backup_.get()}) lists->addResponder(&SandboxContacts::listing);
    for (auto* lists : {master_.get(), backup_.get()}) lists->addResponder(&SandboxTournaments::listing);

    fs::path updateRoot = options_.siteDir / "update";
    fs::create_directories(updateRoot / "files");
    updateServer_ = std::make_unique<testsupport::NginxServer>(updateRoot, options_.httpsFileServer);
    if (!updateServer_->isRunning()) throw std::runtime_error("The update server did not start");

    copyClient();
    writeMovieSettings();
    // The files are enciphered with the keys the copy will read them with: its settings file,
    // unless the environment names another one (which the client then inherits).
    const char* named =
        std::getenv(std::string(gaming::client::ClientSettings::SETTINGS_FILE_VARIABLE).c_str());
    if (!named || !*named) gaming::client::ClientSettings::useSettingsFile(clientDir() / "client.settings");

    const std::string loopback = "127.0.0.1";
    properties_ = {
        {"casino.name", "Sandbox"},
        {"casino.email", "support@sandbox.invalid"},
        {"casino.realMoney", "true"},
        {"casino.showAllGroupGames", "true"},
        {"router.hostname", loopback},
        {"router.port", std::to_string(router_->port())},
        {"router.compressdata", "true"},
        {"gamelist.hostname", loopback},
        {"gamelist.port", std::to_string(master_->port())},
        {"gamelist.backup.hostname", loopback},
        {"gamelist.backup.port", std::to_string(backup_->port())},
        {"gamelist.refreshInterval", "15000"},
        {"fileserver.url", fileServerUrl()},
        {"gameclient.systemtray", "true"},
        {"url.notification.performance", "https://www.sandbox.invalid/help/performance"},
        {"update.manifest.location", manifestUrl()},
        {"update.manifest.location.backup", manifestUrl()},
    };
    for (const auto& [key, value] : options_.extraProperties) properties_[key] = value;
    // The start-up file names the properties server: on the port of the site's last run, where it
    // is free, so that the file a second run publishes is the first one's, byte for byte.
    const fs::path portFile = options_.siteDir / "properties.port";
    uint16_t lastPort = 0;
    try {
        const std::string text = readFile(portFile);
        if (!text.empty()) lastPort = static_cast<uint16_t>(std::stoul(text));
    } catch (const std::exception&) {
        lastPort = 0;  // no usable note: any free port
    }
    propertiesServer_ = std::make_unique<testsupport::ScriptedHttpServer>(
        std::vector<testsupport::ScriptedHttpServer::Answer>{},
        testsupport::ScriptedHttpServer::Answer::respond(200, encipher(properties_)), lastPort);
    writeFile(portFile, std::to_string(propertiesServer_->port()) + "\n");

    // The start-up file first: the manifest lists the copy's files as they are, and a start-up
    // file rewritten after it would differ from what the manifest says, which the client takes
    // for an update (and a restart) at every start after the first.
    writeStartupFile();
    writeManifest();
}

SandboxSite::~SandboxSite() = default;

SandboxSite::Senders::Senders() = default;

SandboxSite::Senders::~Senders() {
    if (tables) tables->stop();
    if (waitlist) waitlist->stop();
}

std::string SandboxSite::propertiesUrl() const {
    return propertiesServer_->url("/properties");
}

std::string SandboxSite::fileServerUrl() const {
    return options_.httpsFileServer ? updateServer_->httpsUrl("/files/") : updateServer_->url("/files/");
}

fs::path SandboxSite::fileServerCertificate() const {
    // Beside the copy, not in it: the manifest lists every file of the copy.
    return options_.httpsFileServer ? options_.siteDir / "fileserver.crt" : fs::path();
}

std::string SandboxSite::manifestUrl() const {
    return updateServer_->url("/files/manifest.txt");
}

std::vector<pid_t> SandboxSite::runningClients(bool withUpdater) const {
    std::vector<fs::path> programs{fs::weakly_canonical(clientProgram())};
    if (withUpdater) programs.push_back(fs::weakly_canonical(updaterProgram()));
    // Each running program's process, its program and its parent's process.
    struct Running {
        pid_t pid;
        std::string exe;
        pid_t parent;
    };
    std::vector<Running> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code linkError;
        std::string exe = fs::read_symlink(entry.path() / "exe", linkError).string();
        if (linkError) continue;
        // A program the updater replaced while it ran still counts as the copy's.
        const std::string deleted = " (deleted)";
        if (exe.size() > deleted.size() &&
            exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
            exe.resize(exe.size() - deleted.size());
        if (std::find(programs.begin(), programs.end(), fs::path(exe)) == programs.end()) continue;
        // "pid (name) S ppid ...": an ended process waiting to be reaped is a "Z".
        const std::string stat = readFile(entry.path() / "stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') continue;
        pid_t parent = 0;
        std::istringstream(stat.substr(close + 3)) >> parent;
        found.push_back({static_cast<pid_t>(std::stol(name)), exe, parent});
    }
    // A process whose parent runs the same program is a fork that has not yet started what it
    // was made for (the client starts its web processes and the updater that way): on a busy
    // machine it may show for a while. Neither program starts another copy of itself.
    std::vector<pid_t> out;
    for (const auto& r : found)
        if (std::none_of(found.begin(), found.end(),
                         [&](const Running& p) { return p.pid == r.parent && p.exe == r.exe; }))
            out.push_back(r.pid);
    return out;
}

void SandboxSite::copyClient() {
    const fs::path to = clientDir();
    fs::create_directories(to);
    // A real copy, not links: the client works in the folder its executable lies in.
    fs::copy(options_.installDir, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const std::string& movie : movieFiles()) {
        fs::path file = to / movie;
        const fs::path swf = options_.swfMovies.empty()
                                 ? fs::path()
                                 : options_.swfMovies / (fs::path(movie).stem().string() + ".swf");
        if (!swf.empty() && fs::exists(swf)) {
            fs::create_directories(file.parent_path());
            fs::copy_file(swf, file, fs::copy_options::overwrite_existing);
        } else if (!fs::exists(file)) {
            writeFile(file, "placeholder movie " + fs::path(movie).filename().string() + "\n");
        }
    }
    writeFile(to / TRUST_STORE, readFile(testsupport::TestRouter::trustStore()));
}

void SandboxSite::writeMovieSettings() {
    const fs::path settings = clientDir() / "client.settings";
    // Keep what the installation's own settings say, less what the site decides.
    std::string kept;
    {
        std::ifstream in(options_.installDir / "client.settings");
        for (std::string line; std::getline(in, line);) {
            std::string key = line.substr(0, line.find('='));
            key.erase(key.find_last_not_of(" \t") + 1);
            key.erase(0, key.find_first_not_of(" \t"));
            if (key == gaming::client::movie::MovieControl::RUNTIME_SETTING || key == "router.truststore" ||
                key == gaming::client::UpdateUtils::ALLOW_PLAIN_HTTP_SETTING ||
                key == gaming::client::UpdateUtils::CA_FILE_SETTING ||
                key == gaming::client::SingleInstanceLock::FOLDER_SETTING)
                continue;
            kept += line + "\n";
        }
    }
    // The site's properties and update servers speak plain http on 127.0.0.1.
    // Each copy is a client of its own: sites side by side (tests) do not
    // count as a second client of the user.
    std::string text = kept + "router.truststore=" + std::string(TRUST_STORE) + "\n" +
                       std::string(gaming::client::UpdateUtils::ALLOW_PLAIN_HTTP_SETTING) + "=true\n" +
                       std::string(gaming::client::SingleInstanceLock::FOLDER_SETTING) + "=.\n";
    if (options_.httpsFileServer) {
        // The file server's certificate was made for this run; the copy trusts it alone.
        fs::copy_file(updateServer_->certificateFile(), fileServerCertificate(),
                      fs::copy_options::overwrite_existing);
        text += std::string(gaming::client::UpdateUtils::CA_FILE_SETTING) + "=" +
                fs::absolute(fileServerCertificate()).string() + "\n";
    }
    if (!options_.movieRuntime.empty()) {
        text += std::string(gaming::client::movie::MovieControl::RUNTIME_SETTING) + "=" +
                fs::absolute(options_.movieRuntime).string() + "\n";
    }
    writeFile(settings, text);

    const fs::path scripts = clientDir() / SCRIPT_FOLDER;
    fs::remove_all(scripts);
    fs::create_directories(scripts);
    if (!options_.movieScripts.empty() && fs::is_directory(options_.movieScripts)) {
        for (const auto& entry : fs::directory_iterator(options_.movieScripts))
            if (entry.path().extension() == ".script")
                fs::copy_file(entry.path(), scripts / entry.path().filename());
    }
}

void SandboxSite::writeManifest() {
    // Every data file of the copy, each already current, so the start-up check downloads
    // nothing and goes on to the router.
    const fs::path root = clientDir();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), root);
        const std::string first = rel.begin()->string();
        if (isProgram(entry.path()) || rel == "client.settings" || first == SCRIPT_FOLDER ||
            rel.string() == TRUST_STORE || rel.extension() == ".log" || rel.extension() == ".jex" ||
            // The player's own files, which the client writes as he plays: his login, his notes,
            // the account just made and the last nickname logged in. Listed, a login under another
            // name would make the next start take the site's old copy for an update.
            rel.filename() == "user.dat" || rel.filename() == "notes.dat" ||
            rel.filename() == std::string(GameClientConstants::CREATE_USER_PROPS) ||
            rel.filename() == "ln.dat" ||
            // What the client of an earlier run left: the player's hands, a download not yet
            // put in place.
            first == "history" || rel.filename().string().rfind("_tmp_", 0) == 0 ||
            // The mark of a client that ran here, not a file of the installation.
            rel.filename() == std::string(GameClientConstants::UNIQUE_SHELL_ID))
            continue;
        serveCopyOf(rel, entry.path());
    }
    // Each casino game's own files come when the game is first opened.
    for (const auto& [identifier, file] : onDemandFiles())
        serve(file, "the " + identifier + " of the sandbox site\n", identifier, false);
}

void SandboxSite::publishNewerFile(const std::string& relative, const std::string& content) {
    serve(relative, content);
}

void SandboxSite::addManifestLine(const std::string& line) {
    extraManifestLines_.push_back(line);
    writeManifestFile();
}

const std::vector<std::pair<std::string, std::string>>& SandboxSite::onDemandFiles() {
    static const std::vector<std::pair<std::string, std::string>> files{
        {"BLACKJACK_RESOURCES", "games/blackjack/rules.dat"},
        {"BACKGAMMON_RESOURCES", "games/backgammon/rules.dat"},
        {"CARIBBEAN_RESOURCES", "games/caribbean/rules.dat"},
        {"JOKER_POKER_RESOURCES", "games/jokerpoker/rules.dat"},
        {"DEUCES_WILD_RESOURCES", "games/deuceswild/rules.dat"},
        {"JACKS_OR_BETTER_RESOURCES", "games/jacksorbetter/rules.dat"},
        {"ROULETTE_RESOURCES", "games/roulette/rules.dat"}};
    return files;
}

void SandboxSite::serve(const fs::path& rel, const std::string& content, const std::string& identifier,
                        bool required) {
    const fs::path file = options_.siteDir / "update" / "files" / "client" / rel;
    // A new file rather than new bytes in the old one: that may be a second name of the copy's.
    fs::remove(file);
    writeFile(file, content);
    listServed(rel, identifier, required);
}

void SandboxSite::serveCopyOf(const fs::path& rel, const fs::path& source) {
    const fs::path file = options_.siteDir / "update" / "files" / "client" / rel;
    fs::create_directories(file.parent_path());
    fs::remove(file);
    // The engine's files are many megabytes, copied for every site, and nothing writes into them:
    // a second name for the same file instead of a second copy, where the folders allow it.
    // Smaller files, which a test may rewrite in the copy, are copied.
    std::error_code linked = std::make_error_code(std::errc::file_too_large);
    if (fs::file_size(source) >= LINKED_FILE_SIZE) fs::create_hard_link(source, file, linked);
    if (linked) fs::copy_file(source, file, fs::copy_options::overwrite_existing);
    listServed(rel, "core", true);
}

void SandboxSite::listServed(const fs::path& rel, const std::string& identifier, bool required) {
    const fs::path file = options_.siteDir / "update" / "files" / "client" / rel;
    // identifier, required, type, address, target, checksum, size, patch, patch checksum,
    // patch compressed, patch address, patch size, compressed, compressed size
    const std::vector<std::string> fields{identifier,
                                          required ? "1" : "0",
                                          "file",
                                          updateServer_->url("/files/client/" + rel.generic_string()),
                                          rel.generic_string(),
                                          gaming::client::UpdateUtils::getMD5ForFile(file),
                                          std::to_string(fs::file_size(file)),
                                          "0",
                                          "",
                                          "0",
                                          "",
                                          "",
                                          "0",
                                          ""};
    std::string line;
    for (const std::string& f : fields) line += (line.empty() ? "" : "|") + f;
    manifestLines_[rel.generic_string()] = line;
    writeManifestFile();
}

void SandboxSite::writeManifestFile() {
    std::string manifest;
    for (const auto& [target, entry] : manifestLines_) manifest += entry + "\n";
    for (const auto& entry : extraManifestLines_) manifest += entry + "\n";
    writeFile(options_.siteDir / "update" / "files" / "manifest.txt", manifest);
}

void SandboxSite::writeStartupFile() {
    const std::map<std::string, std::string> wanted{
        {"casino.id", std::to_string(options_.casinoId)},
        {"environment.id", std::to_string(options_.environmentId)},
        {"properties.url", propertiesUrl()},
        {"properties.url.backup", propertiesUrl()}};
    const fs::path file = clientDir() / std::string(GameClientConstants::STARTUP_PROPS);
    // The stored text carries the time it was written: a copy whose file already says the same
    // keeps its bytes, which the manifest then lists unchanged.
    if (fs::exists(file)) {
        try {
            gaming::client::EncryptedProperties kept("AES/ECB/NoPadding", "AES",
                                                     GameClientConstants::STARTUP_PROPS_KEY());
            kept.load(file);
            if (kept.snapshot() == wanted) return;
        } catch (const std::exception&) {
            // unreadable: written anew below
        }
    }
    writeFile(file, encipher(wanted));
}

}  // namespace sandbox
