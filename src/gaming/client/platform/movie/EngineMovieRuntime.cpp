/*
 * Decides whether a movie can play in the engine, loads the engine's module on demand and gives
 * that module its way back into the client. The module is brought in by whichever comes first: the
 * early start, the first exposed window or the first movie; all three go through one lock-guarded
 * loader that keeps a single instance. A new movie passes cheap checks on the UI thread, then the
 * module receives a closure that reads and converts the file later. Requests from movies for site
 * files come back through the host object, which consults a road that the client may set or
 * replace at any time. Process preparation must run before the application object exists.
 */
#include "gaming/client/platform/movie/EngineMovieRuntime.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <mutex>
#include <stdexcept>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/StartTrace.h"
#include "gaming/client/platform/movie/EngineModule.h"
#include "gaming/client/platform/movie/MovieControl.h"
#include "gaming/client/platform/movie/MovieLinkPort.h"
#include "gaming/client/platform/movie/SwfFile.h"
#include "gaming/client/utils/ClientSettings.h"

// A program that carries the engine's code itself (its tests) has the entry linked in; elsewhere
// this is null and the entry comes from the module file.
extern "C" gaming::client::movie::EngineModule* gc_movie_engine_module(
    gaming::client::movie::EngineModuleHost*) __attribute__((weak));

namespace gaming::client::movie {

namespace {

// Also false while no application object exists, so callers refuse rather than run too early.
bool onUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// What the module reaches of the client.
class ClientHost : public EngineModuleHost {
    // Being 64-bit, it keeps the products below from overflowing an int: the default renderer
    // bound is 3072 * 1048576 = 3221225472 bytes, past the 32-bit signed range.
    static constexpr int64_t MIB = 1024 * 1024;

public:
    // The log takes its reason as an exception, so the text is wrapped in one that is never
    // thrown.
    void log(const std::string& message, const std::string& why) override {
        LogMgr::writeToLog(message, std::make_exception_ptr(std::runtime_error(why)));
    }
    int readyTimeoutMs() override {
        return static_cast<int>(ClientSettings::getInt(EngineMovieRuntime::READY_TIMEOUT_SETTING,
                                                       EngineMovieRuntime::DEFAULT_READY_TIMEOUT_MS));
    }
    int linkPort() override { return movieLinkPort().load(); }
    void ownLink(uint16_t localPort, bool open) override {
        if (open) {
            OwnLinks::instance().opened(localPort);
        } else {
            OwnLinks::instance().closed(localPort);
        }
    }
    QByteArray linkMovie() override { return SwfFile::linkMovie(); }
    std::string loadedFileRefusal(const QByteArray& file) override {
        // Files a movie loads while it plays meet the same length setting as the movie file
        // itself.
        return SwfFile::loadedFileRefusal(
            file, ClientSettings::getInt(SwfFile::MAX_LENGTH_SETTING, SwfFile::DEFAULT_MAX_LENGTH));
    }
    int64_t movieMemoryBound() override {
        return ClientSettings::getInt(EngineMovieRuntime::MOVIE_MEMORY_SETTING,
                                      EngineMovieRuntime::DEFAULT_MOVIE_MEMORY_MB) *
               MIB;
    }
    int64_t rendererMemoryBound() override {
        return ClientSettings::getInt(EngineMovieRuntime::RENDERER_MEMORY_SETTING,
                                      EngineMovieRuntime::DEFAULT_RENDERER_MEMORY_MB) *
               MIB;
    }
    // An empty answer means the file may be fetched. A road without a plain-http function counts
    // as not allowing plain http.
    std::string siteFileRefusal(const std::string& url) override {
        const EngineMovieRuntime::SiteFileRoad road = siteFileRoad();
        if (!road.address || !road.fetch) return "the client has no file-server address";
        return EngineMovieRuntime::siteFileRefusal(url, road.address(),
                                                   road.allowPlainHttp && road.allowPlainHttp());
    }
    SiteFile fetchSiteFile(const std::string& url, const SitePost* post) override {
        const EngineMovieRuntime::SiteFileRoad road = siteFileRoad();
        if (!road.fetch) return SiteFile{{}, {}, "the client has no file-server address"};
        return road.fetch(url, post,
                          ClientSettings::getInt(SwfFile::MAX_LENGTH_SETTING, SwfFile::DEFAULT_MAX_LENGTH));
    }

    // Static, so the road can be set before the module, and with it the host object, exists.
    static std::mutex roadLock;
    static EngineMovieRuntime::SiteFileRoad road;
    // Hands out a copy, so the road's functions run with the lock free: a fetch may block for
    // long, and setting a new road must not wait for it.
    static EngineMovieRuntime::SiteFileRoad siteFileRoad() {
        std::lock_guard g(roadLock);
        return road;
    }
};

std::mutex ClientHost::roadLock;
EngineMovieRuntime::SiteFileRoad ClientHost::road;

// Loads the module once the first window is on the screen, after that window's first paint.
class FirstWindowWatch : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, so it sees the events of every object on the UI thread and
    // picks out the expose of a window. It returns false throughout, leaving each event to go on
    // to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            // Removed at the first match; a second expose would otherwise queue another load and
            // another deletion.
            QCoreApplication::instance()->removeEventFilter(this);
            // The zero timer lets the current event finish before the load, which would hold up
            // the UI thread. With the watcher as its context, the call is dropped if the watcher
            // is destroyed first.
            QTimer::singleShot(0, this, [this] {
                if (MovieControl::playsWithEngine()) {
                    std::string why;
                    // A module that cannot be loaded is reported by the movies that need it.
                    EngineMovieRuntime::module(&why);
                }
                deleteLater();
            });
        }
        return false;
    }
};

// Runs while the application object is being constructed, so the instance is already there. The
// application owns the watcher and deletes it if no window ever shows.
void watchForFirstWindow() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new FirstWindowWatch(app));
}

}  // namespace

void EngineMovieRuntime::prepareProcess() {
    // Web views in widgets share their GL contexts with the application; the attribute must be
    // set before the application object exists. (A program that links the web engine has it set
    // by the web engine as it loads.)
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qAddPreRoutine(watchForFirstWindow);
}

void EngineMovieRuntime::startEarly() {
    if (!onUiThread() || !MovieControl::playsWithEngine()) return;
    const std::filesystem::path dir = engineDirectory();
    if (!isInstalled(dir)) return;
    std::string why;
    // A module that cannot be loaded is reported by the movies that need it.
    EngineModule* engine = module(&why);
    startTrace("engine module loaded");
    if (engine)
        engine->warmUp(
            dir, static_cast<int>(ClientSettings::getInt(WARM_UP_HOLD_SETTING, DEFAULT_WARM_UP_HOLD_MS)));
}

// Only success is remembered: after a failed load the next call tries again. The lock is held
// through the whole load, so a second caller waits and gets the same module.
EngineModule* EngineMovieRuntime::module(std::string* why) {
    static std::mutex lock;
    static EngineModule* loaded = nullptr;
    std::lock_guard<std::mutex> g(lock);
    if (loaded) return loaded;
    EngineModuleEntry entry = gc_movie_engine_module;
    if (!entry) {
        const std::filesystem::path file = ClientSettings::programDirectory() / GC_MOVIE_ENGINE_MODULE_FILE;
        // Never closed: the web engine it brings cannot be unloaded.
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Read at once and only once, because dlerror clears its message when read and a later
            // dl call may replace it. It can be null, hence the path as a substitute.
            const char* error = ::dlerror();
            if (why)
                *why = "the engine module cannot be loaded: " + std::string(error ? error : file.string());
            return nullptr;
        }
        entry = reinterpret_cast<EngineModuleEntry>(::dlsym(handle, GC_MOVIE_ENGINE_MODULE_ENTRY));
        if (!entry) {
            if (why) *why = "the engine module " + file.string() + " has no entry";
            return nullptr;
        }
    }
    // Static, so the pointer given to the module outlives this call.
    static ClientHost host;
    loaded = entry(&host);
    return loaded;
}

void EngineMovieRuntime::logPlaceholder(const std::string& movie, const std::string& why) {
    // With console messages off the reason still reaches the warning file.
    LogMgr::writeToLog("Movie " + movie + " shows a placeholder",
                       std::make_exception_ptr(std::runtime_error(why)));
}

// An empty setting means the default folder, while "none" yields an empty path, which isInstalled
// reports as not installed. Other values are used as written, so a relative one depends on the
// working directory.
std::filesystem::path EngineMovieRuntime::engineDirectory() {
    std::string dir = ClientSettings::get(ENGINE_SETTING, "");
    if (dir == "none") return {};
    if (dir.empty()) return ClientSettings::programDirectory() / "engine";
    return std::filesystem::path(dir);
}

// The empty path is tested first, since joining it with the file name would look in the working
// directory. The error code keeps an unreadable folder from throwing; it just counts as not
// installed.
bool EngineMovieRuntime::isInstalled(const std::filesystem::path& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_regular_file(dir / "ruffle.js", ec);
}

// Each failed check returns null with its reason. The module comes last, so a missing or foreign
// file does not cause it to be loaded.
std::shared_ptr<MovieRuntime> EngineMovieRuntime::create(std::weak_ptr<MovieControl> control,
                                                         const std::string& moviePath, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::shared_ptr<MovieRuntime> {
        if (why) *why = reason;
        return nullptr;
    };
    startTrace("movie load", QFileInfo(QString::fromStdString(moviePath)).fileName().toStdString());
    const std::filesystem::path dir = engineDirectory();
    if (!isInstalled(dir)) return refuse("the engine files are missing in " + dir.string());
    if (!onUiThread()) return refuse("a movie is loaded off the UI thread");
    // Only the header here: the file is read and decompressed off the UI thread, once the
    // movie is loaded.
    QFile file(QString::fromStdString(moviePath));
    if (!file.open(QIODevice::ReadOnly)) return refuse("the movie file cannot be read");
    // The first eight bytes of a SWF file are its signature, version and length, left uncompressed
    // even when the rest is compressed.
    if (!SwfFile::version(file.read(8))) return refuse("it is not a SWF movie");
    file.close();
    std::string notLoaded;
    EngineModule* engine = module(&notLoaded);
    if (!engine) return refuse(notLoaded);
    const qint64 maxLength = ClientSettings::getInt(SwfFile::MAX_LENGTH_SETTING, SwfFile::DEFAULT_MAX_LENGTH);
    // The closure runs on a pool thread after this function has returned, so it holds its own
    // copies of the path and of the bound read here.
    return engine->createRuntime(std::move(control), dir, moviePath,
                                 [moviePath, maxLength] { return prepareMovie(moviePath, maxLength); });
}

void EngineMovieRuntime::setSiteFileRoad(SiteFileRoad road) {
    std::lock_guard g(ClientHost::roadLock);
    ClientHost::road = std::move(road);
}

// Compares parsed addresses rather than text. The server's own address is checked before the
// movie's, so a wrong client setting is reported as such and not blamed on the movie.
std::string EngineMovieRuntime::siteFileRefusal(const std::string& url, const std::string& server,
                                                bool allowPlainHttp) {
    if (server.empty()) return "the client has no file-server address";
    const QUrl asked(QString::fromStdString(url), QUrl::StrictMode);
    const QUrl site(QString::fromStdString(server), QUrl::StrictMode);
    // https; plain http only where the deployment allows it (as for the site's other addresses).
    auto acceptable = [allowPlainHttp](const QUrl& u) {
        return u.scheme() == "https" || (allowPlainHttp && u.scheme() == "http");
    };
    if (!site.isValid() || !acceptable(site)) return "the site's file server is not on https";
    if (!asked.isValid() || !acceptable(asked)) return "not an https address";
    if (!asked.userInfo().isEmpty()) return "an address with a user in it";
    // Fills in the scheme's default, so an https address without a port equals one that names 443.
    auto port = [](const QUrl& u) { return u.port(u.scheme() == "https" ? 443 : 80); };
    if (asked.scheme() != site.scheme() || asked.host() != site.host() || port(asked) != port(site))
        return "not the site's file server";
    // The server's folder and the folders below it; ".." (also written as %2e%2e) leads nowhere.
    QString folder = site.path();
    // The closing slash makes the prefix test stop at a folder boundary: with "/files" as the
    // server's path, "/filesold/a.swf" does not pass.
    if (!folder.endsWith('/')) folder += '/';
    // Decoded first, so escaped dots and slashes are seen as what they stand for. Whole segments
    // are compared: "a..b" is an ordinary name, ".." is refused.
    const QString path = asked.path(QUrl::FullyDecoded);
    if (!path.startsWith(folder) || path.split('/').contains(QStringLiteral("..")))
        return "not in the file server's folder";
    return {};
}

// Turns the file's preparation into the plain fields the player reads. A refused movie is still
// returned, with its reason in `refused`, and the player then fails it.
PreparedMovie EngineMovieRuntime::prepareMovie(const std::string& moviePath, qint64 maxLength) {
    SwfFile::Prepared p = SwfFile::prepareFile(moviePath, maxLength, LINK_MOVIE_URL);
    PreparedMovie out;
    out.about = p.version ? "SWF " + std::to_string(p.version) + ", " + p.compression : "not a SWF movie";
    out.refused = p.refused;
    out.movie = std::move(p.movie);
    out.takesVariables = p.road != SwfFile::VariableRoad::None;
    out.road = SwfFile::roadName(p.road);
    if (p.road == SwfFile::VariableRoad::OwnCallback) out.about += ", ActionScript 3";
    // Movies without a road get the client's callback name too, but the player checks
    // `takesVariables` before it calls anything.
    out.callback = p.road == SwfFile::VariableRoad::OwnCallback ? SwfFile::SET_VARIABLE_CALLBACK
                                                                : SwfFile::CLIENT_CALLBACK;
    out.noRoad = p.noRoad;
    out.sound = p.sound;
    // A refused movie is left out, since the player logs its placeholder line.
    if (!out.takesVariables && out.refused.empty()) {
        // Logged now, with what the movie is: nothing later reaches it.
        LogMgr::writeToLog("Movie " + QFileInfo(QString::fromStdString(moviePath)).fileName().toStdString() +
                               " (" + out.about + ") cannot have variables set after it started",
                           std::make_exception_ptr(std::runtime_error(p.noRoad)));
    }
    return out;
}

}  // namespace gaming::client::movie
