#include "gaming/client/platform/movie/EngineMovieRuntime.h"

#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QThread>
#include <QTime>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>
#include <stdexcept>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/platform/movie/MovieControl.h"
#include "gaming/client/platform/movie/MovieEngine.h"
#include "gaming/client/platform/movie/MovieLinkPort.h"
#include "gaming/client/platform/movie/MovieSocketBridge.h"
#include "gaming/client/platform/movie/SwfFile.h"
#include "gaming/client/utils/ClientSettings.h"

namespace gaming::client::movie {

namespace {

// Web views in widgets share their GL contexts with the application; the attribute must be set
// before the application object exists, so it is set while the program loads.
const bool sharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

bool onUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs the task on the UI thread, where the player lives, now when already there. From another
// thread the player is not touched: only the UI thread learns whether it still exists.
void onPlayerThread(const QPointer<EnginePlayer>& player, std::function<void(EnginePlayer&)> task) {
    if (onUiThread()) {
        if (player) task(*player);
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [player, task = std::move(task)] {
            if (player) task(*player);
        },
        Qt::QueuedConnection);
}

QString movieName(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).fileName();
}

void logPlaceholder(const QString& name, const QString& why) {
    EngineMovieRuntime::logPlaceholder(name.toStdString(), why.toStdString());
}

// The engine's option names for the control's scale modes (ShowAll, NoBorder, ExactFit, NoScale).
QString scaleOption(int mode) {
    switch (mode) {
        case 1:
            return "noBorder";
        case 2:
            return "exactFit";
        case 3:
            return "noScale";
        default:
            return "showAll";
    }
}

// The engine has no automatic quality: "autolow" and "autohigh" start at the quality they name.
QString qualityOption(QString quality) {
    quality = quality.toLower();
    if (quality == "autolow") return "low";
    if (quality == "autohigh") return "high";
    if (quality == "low" || quality == "medium" || quality == "high" || quality == "best") return quality;
    return "high";
}

QString colourOption(int32_t bgr) {
    // The control keeps colours as 0x00BBGGRR; -1 is none (the movie's own).
    if (bgr < 0) return {};
    return QStringLiteral("#%1%2%3")
        .arg(bgr & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

QString jsString(const QString& s) {
    // A JSON array of one string, less its brackets, is a safe JavaScript string literal.
    QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

const char* PAGE = R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>html,body,#area{margin:0;padding:0;width:100%;height:100%;overflow:hidden}
ruffle-player,ruffle-object,ruffle-embed{display:block;width:100%;height:100%}</style>
<script>
"use strict";
// This web engine's fetch() takes no URL of the page's own scheme; the engine fetches its code
// and the movie, so such requests go through XMLHttpRequest, which does.
(function () {
  const original = window.fetch.bind(window);
  window.fetch = function (input, init) {
    const url = new URL(typeof input === "string" ? input : (input.url || String(input)), location.href);
    if (url.protocol !== location.protocol) return original(input, init);
    return new Promise(function (resolve, reject) {
      const xhr = new XMLHttpRequest();
      xhr.open("GET", url.href);
      xhr.responseType = "arraybuffer";
      xhr.onload = function () {
        const type = xhr.getResponseHeader("Content-Type") || "application/octet-stream";
        resolve(new Response(xhr.response, {status: 200, headers: {"Content-Type": type}}));
      };
      xhr.onerror = function () { reject(new TypeError("Failed to fetch " + url.href)); };
      xhr.send();
    });
  };
})();
</script>
<script src="qwebchannel.js"></script>
<script src="/engine/ruffle.js"></script>
</head><body><div id="area"></div><script>
"use strict";
new QWebChannel(qt.webChannelTransport, function (channel) {
  const host = channel.objects.host;
  window.RufflePlayer = window.RufflePlayer || {};
  const player = window.RufflePlayer.newest().createPlayer();
  document.getElementById("area").appendChild(player);
  const api = typeof player.ruffle === "function" ? player.ruffle() : player;
  player.onFSCommand = function (command, args) {
    host.fsCommand(String(command), args === undefined || args === null ? "" : String(args));
    return true;
  };
  player.addEventListener("loadedmetadata", function () { host.loaded(); });
  player.addEventListener("loadeddata", function () { host.ready(); });
  // The movie's callback answers true; until it is there (its first frame not yet run) the
  // call is tried again for a while.
  window.gcSetVariable = function (name, value, tries) {
    let done = false;
    try { done = api.callExternalInterface("SetVariable", name, value) === true; } catch (e) {}
    if (done) return;
    if (tries > 0) setTimeout(function () { window.gcSetVariable(name, value, tries - 1); }, 50);
    else host.variableLost(name);
  };
  // Plays a movie; a spare page first plays a blank one and is later given the real one.
  window.gcStart = function (o) {
    if (o.background) document.body.style.background = o.background;
    try {
      Promise.resolve(api.load(o.options)).catch(function (e) { host.failed(String(e)); });
    } catch (e) {
      host.failed(String(e));
    }
  };
  window.gcStart(JSON.parse(host.config));
});
</script></body></html>
)html";

}  // namespace

// ---------------------------------------------------------------------------------------------

MovieEngine* MovieEngine::instance(const std::filesystem::path& engineDir) {
    static MovieEngine* engine = nullptr;
    if (!engine) engine = new MovieEngine(engineDir);
    return engine;
}

MovieEngine::MovieEngine(std::filesystem::path dir) : dir_(std::move(dir)) {
    setParent(QCoreApplication::instance());
    QDir folder(QString::fromStdString(dir_.string()));
    files_ = folder.entryList(QDir::Files);

    // Chromium reads its switches when the first profile is made. One renderer process serves
    // every page of a site, and all movies are one site (one scheme, one host).
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--process-per-site")) flags += " --process-per-site";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    // Chromium's sandbox cannot start as root (it refuses to run at all); only then does the
    // renderer run without it. The pages load nothing but the engine and the movie.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QWebEngineUrlScheme scheme(SCHEME);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure: the engine's scripts fetch their code and the movie from the same origin.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                    QWebEngineUrlScheme::ServiceWorkersAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);

    bridge_ = new MovieSocketBridge(this);

    // Off the record: nothing of the movies is written to disk.
    profile_ = new QWebEngineProfile(this);
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->setSpellCheckEnabled(false);
    profile_->installUrlSchemeHandler(SCHEME, new MovieSchemeHandler(this));
    profile_->setUrlRequestInterceptor(new MovieRequestFilter(this));
    QWebEngineSettings* s = profile_->settings();
    // Movies play their sound without waiting for a click.
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);

    // Pages go before their profile.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &MovieEngine::closeAll);
}

void MovieEngine::closeAll() {
    for (const auto& p : players_)
        if (p) p->unload();
    delete spare_.data();
}

QByteArray MovieEngine::blankMovie() {
    // Header (version 8, no stage, 12 frames a second, one frame), one frame, end.
    static const char bytes[] = {'F', 'W', 'S', 8, 17, 0, 0, 0, 0, 0, 12, 1, 0, 0x40, 0, 0, 0};
    return QByteArray(bytes, sizeof bytes);
}

void MovieEngine::prepareSpare() {
    if (spare_) return;
    spareReady_ = false;
    spareId_ = QString::number(++nextId_);
    spare_ = new MoviePage(profile_, this);
    auto* channel = new QWebChannel(spare_);
    spareHost_ = new EngineHost(nullptr, spare_);
    channel->registerObject(QStringLiteral("host"), spareHost_);
    spare_->setWebChannel(channel);
    spare_->load(QUrl(QStringLiteral("%1://%2/%3/index.html").arg(SCHEME, HOST, spareId_)));
}

MoviePage* MovieEngine::takeSpare(EngineHost** host) {
    if (!spare_ || !spareReady_) return nullptr;
    MoviePage* page = spare_;
    *host = spareHost_;
    spare_ = nullptr;
    spareHost_ = nullptr;
    spareId_.clear();
    spareReady_ = false;
    return page;
}

QString MovieEngine::add(EnginePlayer* player) {
    QString id = QString::number(++nextId_);
    players_.insert(id, player);
    return id;
}

void MovieEngine::remove(const QString& id) {
    players_.remove(id);
}

EnginePlayer* MovieEngine::find(const QString& id) const {
    auto it = players_.find(id);
    return it == players_.end() ? nullptr : it->data();
}

void MovieSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    const QStringList parts = url.path().split('/', Qt::SkipEmptyParts);
    if (url.host() != MovieEngine::HOST || parts.size() != 2) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto replyWith = [job](const char* type, const QByteArray& data) {
        auto* buffer = new QBuffer(job);
        buffer->setData(data);
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
    };
    const QString& file = parts[1];
    if (parts[0] == "engine") {
        if (!engine_->isEngineFile(file)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* f =
            new QFile(QString::fromStdString((engine_->directory() / file.toStdString()).string()), job);
        if (!f->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        const char* type = file.endsWith(".wasm") ? "application/wasm"
                           : file.endsWith(".js") ? "text/javascript"
                                                  : "text/plain";
        job->reply(type, f);
        return;
    }
    // The spare page is the same page over a blank movie, kept ready for the next player.
    const bool spare = engine_->isSpare(parts[0]);
    EnginePlayer* player = spare ? nullptr : engine_->find(parts[0]);
    if (!spare && !player) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    } else if (file == "index.html") {
        replyWith("text/html", EnginePlayer::pageHtml());
    } else if (file == "qwebchannel.js") {
        QFile f(":/qtwebchannel/qwebchannel.js");
        f.open(QIODevice::ReadOnly);
        replyWith("text/javascript", f.readAll());
    } else if (file == "movie.swf") {
        replyWith("application/octet-stream", spare ? MovieEngine::blankMovie() : player->served());
    } else {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    }
}

void MovieRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    if (scheme == MovieEngine::SCHEME || scheme == "data" || scheme == "blob") return;
    // The movies' sockets, through the bridge.
    if ((scheme == "ws" || scheme == "http") && url.host() == "127.0.0.1" &&
        url.port() == engine_->bridge()->port())
        return;
    if (qEnvironmentVariableIsSet("GC_MOVIE_ENGINE_TRACE"))
        qInfo("movie page blocked: %s", qPrintable(url.toString()));
    info.block(true);
}

bool MoviePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    return url.scheme() == MovieEngine::SCHEME;
}

void MoviePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int,
                                         const QString&) {
    if (level == ErrorMessageLevel) lastError_ = message.left(500);
    // GC_MOVIE_ENGINE_TRACE: the pages' console on the client's own, for finding why a movie fails.
    if (qEnvironmentVariableIsSet("GC_MOVIE_ENGINE_TRACE"))
        qInfo("%s movie page: %s", qPrintable(QTime::currentTime().toString("ss.zzz")), qPrintable(message));
}

// ---------------------------------------------------------------------------------------------

EngineHost::EngineHost(EnginePlayer* player, QObject* parent) : QObject(parent), player_(player) {}

QString EngineHost::config() const {
    if (player_) return player_->config();
    return EnginePlayer::spareConfig(MovieEngine::instance({})->spareId());
}
void EngineHost::fsCommand(const QString& command, const QString& args) {
    if (player_) player_->onFsCommand(command, args);
}
void EngineHost::loaded() {
    if (player_) player_->onLoaded();
}
void EngineHost::ready() {
    if (player_) {
        player_->onReady();
    } else {
        MovieEngine::instance({})->spareReady();
    }
}
void EngineHost::failed(const QString& why) {
    if (player_) player_->fail("the engine did not load it: " + why);
}
void EngineHost::variableLost(const QString& name) {
    if (player_) player_->onVariableLost(name);
}

EnginePlayer::EnginePlayer(std::weak_ptr<MovieControl> control, std::string path, QByteArray served,
                           bool takesVariables)
    : control_(std::move(control)),
      path_(std::move(path)),
      name_(movieName(path_)),
      served_(std::move(served)),
      takesVariables_(takesVariables) {
    readyTimer_.setSingleShot(true);
    connect(&readyTimer_, &QTimer::timeout, this, [this] {
        QString why = QStringLiteral("it did not report ready within %1 ms").arg(readyTimer_.interval());
        if (page_ && !page_->lastError().isEmpty()) why += " (" + page_->lastError() + ")";
        fail(why);
    });
}

EnginePlayer::~EnginePlayer() {
    if (!id_.isEmpty()) MovieEngine::instance({})->remove(id_);
}

QByteArray EnginePlayer::pageHtml() {
    return QByteArray(PAGE);
}

void EnginePlayer::start() {
    auto control = control_.lock();
    if (!control || state_ != State::Created) return;
    QWidget* area = control->viewWidget();
    if (!area) {
        fail("the control has no area to play in");
        return;
    }
    MovieEngine* engine = MovieEngine::instance(EngineMovieRuntime::engineDirectory());
    id_ = engine->add(this);
    state_ = State::Loading;

    auto* view = new QWebEngineView(area);
    view_ = view;
    view->setContextMenuPolicy(Qt::NoContextMenu);
    EngineHost* spareHost = nullptr;
    MoviePage* page = engine->takeSpare(&spareHost);
    const bool warm = page != nullptr;
    if (warm) {
        page->setParent(view);
        spareHost->setPlayer(this);
    } else {
        page = new MoviePage(engine->profile(), view);
        channel_ = new QWebChannel(page);
        channel_->registerObject(QStringLiteral("host"), new EngineHost(this, this));
        page->setWebChannel(channel_);
    }
    page_ = page;
    const QString colour = colourOption(control->getPropertyValue(MovieControl::ID_BACKGROUNDCOLOR).getInt());
    if (!colour.isEmpty()) page->setBackgroundColor(QColor(colour));
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus, int code) {
                fail(QStringLiteral("the engine's renderer ended (%1)").arg(code));
            });
    view->setPage(page);
    if (!area->layout()) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    area->layout()->addWidget(view);
    view->show();

    control->raiseProgress(0);
    control->setReadyState(MovieControl::READYSTATE_LOADING);
    readyTimer_.start(static_cast<int>(ClientSettings::getInt(EngineMovieRuntime::READY_TIMEOUT_SETTING,
                                                              EngineMovieRuntime::DEFAULT_READY_TIMEOUT_MS)));
    if (warm) {
        page->runJavaScript("gcStart(" + config() + ")");
    } else {
        page->load(
            QUrl(QStringLiteral("%1://%2/%3/index.html").arg(MovieEngine::SCHEME, MovieEngine::HOST, id_)));
    }
}

QString EnginePlayer::config() {
    configTaken_ = true;
    auto control = control_.lock();
    MovieEngine* engine = MovieEngine::instance({});
    QJsonObject parameters;
    for (const auto& [name, value] : parameters_) parameters.insert(name, value);
    QJsonArray proxies;
    const int linkPort = movieLinkPort().load();
    if (linkPort > 0) {
        for (const char* host : {"127.0.0.1", "localhost"})
            proxies.append(QJsonObject{
                {"host", host}, {"port", linkPort}, {"proxyUrl", engine->bridge()->endpointUrl()}});
    }
    QJsonObject options{
        {"url", QStringLiteral("%1://%2/%3/movie.swf").arg(MovieEngine::SCHEME, MovieEngine::HOST, id_)},
        {"parameters", parameters},
        // fscommand and the page's calls into the movie need script access.
        {"allowScriptAccess", true},
        {"socketProxy", proxies},
        {"publicPath", QStringLiteral("%1://%2/engine/").arg(MovieEngine::SCHEME, MovieEngine::HOST)},
        {"polyfills", false},
        {"autoplay", "on"},
        {"unmuteOverlay", "hidden"},
        {"splashScreen", false},
        {"letterbox", "off"},
        {"openUrlMode", "deny"},
        {"showSwfDownload", false},
        {"warnOnUnsupportedContent", false},
        {"upgradeToHttps", false},
        {"logLevel", "error"},
    };
    QString colour;
    if (control) {
        colour = colourOption(control->getPropertyValue(MovieControl::ID_BACKGROUNDCOLOR).getInt());
        options.insert("scale", scaleOption(control->getPropertyValue(MovieControl::ID_SCALEMODE).getInt()));
        options.insert("quality", qualityOption(QString::fromStdString(
                                      control->getPropertyValue(MovieControl::ID_QUALITY2).getString())));
        // The engine's menu is all or nothing: the control's reduced menu shows none.
        options.insert("contextMenu",
                       control->getPropertyValue(MovieControl::ID_MENU).getBool() ? "on" : "off");
        // Window mode, alignment and base folder have no engine option: the movie fills the
        // area and loads nothing but itself.
    }
    if (!colour.isEmpty()) options.insert("backgroundColor", colour);
    QJsonObject config{{"options", options}, {"background", colour}};
    return QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact));
}

QString EnginePlayer::spareConfig(const QString& id) {
    QJsonObject options{
        {"url", QStringLiteral("%1://%2/%3/movie.swf").arg(MovieEngine::SCHEME, MovieEngine::HOST, id)},
        {"publicPath", QStringLiteral("%1://%2/engine/").arg(MovieEngine::SCHEME, MovieEngine::HOST)},
        {"polyfills", false},
        {"autoplay", "on"},
        {"unmuteOverlay", "hidden"},
        {"splashScreen", false},
        {"logLevel", "error"},
    };
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"options", options}}).toJson(QJsonDocument::Compact));
}

void EnginePlayer::onFsCommand(const QString& command, const QString& args) {
    // The movie is running and has set itself up: the bound on its start is met.
    if (args.toLower().endsWith(" ready complete")) readyTimer_.stop();
    if (auto control = control_.lock()) control->raiseFSCommand(command.toStdString(), args.toStdString());
}

void EnginePlayer::onLoaded() {
    if (state_ != State::Loading) return;
    if (auto control = control_.lock()) control->setReadyState(MovieControl::READYSTATE_LOADED);
}

void EnginePlayer::onReady() {
    if (state_ != State::Loading) return;
    state_ = State::Running;
    if (auto control = control_.lock()) {
        control->raiseProgress(100);
        control->setReadyState(MovieControl::READYSTATE_INTERACTIVE);
        control->setReadyState(MovieControl::READYSTATE_COMPLETE);
    }
    auto pending = std::move(pending_);
    for (const auto& [name, value] : pending) sendVariable(name, value);
    MovieEngine::instance({})->prepareSpare();
}

void EnginePlayer::onVariableLost(const QString& name) {
    LogMgr::writeToLog(("Movie " + name_ + " did not take a variable").toStdString(),
                       std::make_exception_ptr(std::runtime_error("no callback took " + name.toStdString())));
}

void EnginePlayer::setVariable(const QString& name, const QString& value) {
    if (state_ == State::Failed || state_ == State::Unloaded) return;
    if (!configTaken_) {
        // Not yet handed to the engine: the movie reads it from its first frame.
        parameters_.emplace_back(name, value);
        return;
    }
    if (state_ != State::Running) {
        pending_.emplace_back(name, value);
        return;
    }
    sendVariable(name, value);
}

void EnginePlayer::sendVariable(const QString& name, const QString& value) {
    if (!takesVariables_) {
        onVariableLost(name);
        return;
    }
    if (page_) page_->runJavaScript("gcSetVariable(" + jsString(name) + "," + jsString(value) + ",100)");
}

void EnginePlayer::fail(const QString& why) {
    if (state_ == State::Failed || state_ == State::Unloaded) return;
    state_ = State::Failed;
    readyTimer_.stop();
    logPlaceholder(name_, why);
    if (view_) view_->deleteLater();
    if (!id_.isEmpty()) {
        MovieEngine::instance({})->remove(id_);
        id_.clear();
    }
    // The control goes on as it does without a runtime.
    if (auto control = control_.lock()) control->playWithoutRuntime();
}

void EnginePlayer::unload() {
    if (state_ == State::Unloaded) return;
    state_ = State::Unloaded;
    readyTimer_.stop();
    if (page_) {
        page_->setWebChannel(nullptr);
        delete page_.data();
    }
    if (view_) delete view_.data();
    if (!id_.isEmpty()) {
        MovieEngine::instance({})->remove(id_);
        id_.clear();
    }
    deleteLater();
}

// ---------------------------------------------------------------------------------------------

void EngineMovieRuntime::logPlaceholder(const std::string& movie, const std::string& why) {
    // With console messages off the reason still reaches the warning file.
    LogMgr::writeToLog("Movie " + movie + " shows a placeholder",
                       std::make_exception_ptr(std::runtime_error(why)));
}

std::filesystem::path EngineMovieRuntime::engineDirectory() {
    std::string dir = ClientSettings::get(ENGINE_SETTING, "");
    if (dir == "none") return {};
    if (dir.empty()) return ClientSettings::programDirectory() / "engine";
    return std::filesystem::path(dir);
}

bool EngineMovieRuntime::isInstalled(const std::filesystem::path& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_regular_file(dir / "ruffle.js", ec);
}

std::shared_ptr<EngineMovieRuntime> EngineMovieRuntime::create(std::weak_ptr<MovieControl> control,
                                                               const std::string& moviePath,
                                                               std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::shared_ptr<EngineMovieRuntime> {
        if (why) *why = reason;
        return nullptr;
    };
    const std::filesystem::path dir = engineDirectory();
    if (!isInstalled(dir)) return refuse("the engine files are missing in " + dir.string());
    if (!onUiThread()) return refuse("a movie is loaded off the UI thread");
    QFile file(QString::fromStdString(moviePath));
    if (!file.open(QIODevice::ReadOnly)) return refuse("the movie file cannot be read");
    const QByteArray data = file.readAll();
    if (!SwfFile::version(data)) return refuse("it is not a SWF movie");

    std::string noCallback;
    QByteArray served = SwfFile::withVariableCallback(data, &noCallback);
    if (!noCallback.empty()) {
        LogMgr::writeToLog(
            "Movie " + movieName(moviePath).toStdString() + " cannot have variables set after it started",
            std::make_exception_ptr(std::runtime_error(noCallback)));
    }
    MovieEngine::instance(dir);
    auto* player = new EnginePlayer(std::move(control), moviePath, std::move(served), noCallback.empty());
    return std::shared_ptr<EngineMovieRuntime>(new EngineMovieRuntime(player));
}

EngineMovieRuntime::EngineMovieRuntime(EnginePlayer* player) : player_(player) {}

EngineMovieRuntime::~EngineMovieRuntime() {
    movieUnloaded();
}

void EngineMovieRuntime::movieLoaded(const std::string&) {
    onPlayerThread(player_, [](EnginePlayer& p) { p.start(); });
}

void EngineMovieRuntime::variableSet(const std::string& name, const std::string& value) {
    QString n = QString::fromStdString(name), v = QString::fromStdString(value);
    onPlayerThread(player_, [n, v](EnginePlayer& p) { p.setVariable(n, v); });
}

void EngineMovieRuntime::movieUnloaded() {
    onPlayerThread(player_, [](EnginePlayer& p) { p.unload(); });
}

}  // namespace gaming::client::movie
