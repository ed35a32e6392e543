// The movie engine module: everything that needs the web engine. Built as a shared module of its
// own (see EngineModule.h); it reaches the client only through the interfaces declared there.
#include "gaming/client/platform/movie/MovieEngine.h"

#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <QTime>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>
#include <stdexcept>

#include "gaming/client/platform/movie/MovieSocketBridge.h"

namespace gaming::client::movie {

namespace {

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
    MovieEngine::host()->log("Movie " + name.toStdString() + " shows a placeholder", why.toStdString());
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
  player.addEventListener("loadedmetadata", function () {
    host.loaded(api.metadata && api.metadata.numFrames ? api.metadata.numFrames : 0);
  });
  player.addEventListener("loadeddata", function () {
    host.ready();
    // Two frames later the movie's first picture is on the screen.
    requestAnimationFrame(function () { requestAnimationFrame(function () { host.drawn(); }); });
  });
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
    flags += compositingSwitches();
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

    bridge_ = new MovieSocketBridge([] { return host_ ? host_->linkPort() : 0; }, this);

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
    for (auto it = pageAliases_.begin(); it != pageAliases_.end();)
        it = it.value() == id ? pageAliases_.erase(it) : ++it;
}

void MovieEngine::aliasPage(const QString& pageId, const QString& playerId) {
    pageAliases_.insert(pageId, playerId);
}

EnginePlayer* MovieEngine::findByPage(const QString& pageId) const {
    if (EnginePlayer* p = find(pageId)) return p;
    auto it = pageAliases_.find(pageId);
    return it == pageAliases_.end() ? nullptr : find(it.value());
}

EnginePlayer* MovieEngine::find(const QString& id) const {
    auto it = players_.find(id);
    return it == players_.end() ? nullptr : it->data();
}

void MovieSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    const QStringList parts = url.path().split('/', Qt::SkipEmptyParts);
    if (url == QUrl(QString::fromLatin1(LINK_MOVIE_URL))) {
        auto* buffer = new QBuffer(job);
        buffer->setData(MovieEngine::host()->linkMovie());
        buffer->open(QIODevice::ReadOnly);
        job->reply("application/x-shockwave-flash", buffer);
        return;
    }
    if (url.host() != MovieEngine::HOST || parts.size() < 2) {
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
        if (parts.size() != 2 || !engine_->isEngineFile(file)) {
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
    } else if (parts.size() == 2 && file == "index.html") {
        replyWith("text/html", EnginePlayer::pageHtml());
    } else if (parts.size() == 2 && file == "qwebchannel.js") {
        QFile f(":/qtwebchannel/qwebchannel.js");
        f.open(QIODevice::ReadOnly);
        replyWith("text/javascript", f.readAll());
    } else if (parts.size() == 2 && file == "movie.swf") {
        replyWith("application/octet-stream", spare ? MovieEngine::blankMovie() : player->served());
    } else if (player) {
        serveBeside(job, *player, parts.mid(1).join('/'));
    } else {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    }
}

void MovieRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    if (scheme == "data" || scheme == "blob") return;
    if (scheme == MovieEngine::SCHEME && engine_->isServed(url)) return;
    // The movies' sockets, through the bridge.
    if ((scheme == "ws" || scheme == "http") && url.host() == "127.0.0.1" &&
        url.port() == engine_->bridge()->port())
        return;
    info.block(true);
    // The movie whose page asked, by the page's address.
    const QStringList page = info.firstPartyUrl().path().split('/', Qt::SkipEmptyParts);
    if (EnginePlayer* player = page.isEmpty() ? nullptr : engine_->findByPage(page[0])) {
        player->onAddressRefused(url, QStringLiteral("not the movie's folder nor the engine's"));
    } else if (qEnvironmentVariableIsSet("GC_MOVIE_ENGINE_TRACE")) {
        qInfo("movie page blocked: %s", qPrintable(url.toString()));
    }
}

bool MovieEngine::isServed(const QUrl& url) const {
    if (url == QUrl(QString::fromLatin1(LINK_MOVIE_URL))) return true;
    if (url.host() != HOST) return false;
    const QStringList parts = url.path().split('/', Qt::SkipEmptyParts);
    if (parts.size() < 2) return false;
    if (parts[0] == "engine") return parts.size() == 2;
    return isSpare(parts[0]) || find(parts[0]);
}

bool MoviePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    return url.scheme() == MovieEngine::SCHEME;
}

void MoviePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int,
                                         const QString&) {
    if (level == ErrorMessageLevel) lastError_ = message.left(500);
    if (message.startsWith(QLatin1String("Refused to"))) emit refused(message.left(300));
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
void EngineHost::loaded(int frames) {
    if (player_) player_->onLoaded(frames);
}
void EngineHost::ready() {
    if (player_) {
        player_->onReady();
    } else {
        MovieEngine::instance({})->spareReady();
    }
}
void EngineHost::drawn() {
    if (player_) player_->onDrawn();
}
void EngineHost::failed(const QString& why) {
    if (player_) player_->fail("the engine did not load it: " + why);
}
void EngineHost::variableLost(const QString& name) {
    if (player_) player_->onVariableLost(name);
}

EnginePlayer::EnginePlayer(std::weak_ptr<EngineMovieControl> control, std::string path,
                           MoviePreparation prepare)
    : control_(std::move(control)),
      path_(std::move(path)),
      name_(movieName(path_)),
      prepare_(std::move(prepare)) {
    readyTimer_.setSingleShot(true);
    connect(&readyTimer_, &QTimer::timeout, this, [this] {
        // (The bound runs only while the movie can be seen: a hidden page does not play.)
        QString why = QStringLiteral("it did not report ready within %1 ms on the screen")
                          .arg(MovieEngine::host()->readyTimeoutMs());
        if (page_ && !page_->lastError().isEmpty()) why += " (" + page_->lastError() + ")";
        fail(why);
    });
}

EnginePlayer::~EnginePlayer() {
    if (!id_.isEmpty()) MovieEngine::instance({})->remove(id_);
}

QByteArray EnginePlayer::pageHtml() {
    return withScriptPolicy(QByteArray(PAGE));
}

void EnginePlayer::start() {
    if (state_ != State::Created) return;
    state_ = State::Preparing;
    // Reading and decompressing a movie may take a while: the UI thread goes on meanwhile.
    QPointer<EnginePlayer> self(this);
    QThreadPool::globalInstance()->start([self, prepare = std::move(prepare_)] {
        PreparedMovie movie = prepare();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, movie = std::move(movie)]() mutable {
                if (self) self->prepared(std::move(movie));
            },
            Qt::QueuedConnection);
    });
}

void EnginePlayer::prepared(PreparedMovie movie) {
    if (state_ != State::Preparing) return;
    about_ = QString::fromStdString(movie.about);
    if (!movie.refused.empty()) {
        fail(QString::fromStdString(movie.refused));
        return;
    }
    served_ = std::move(movie.movie);
    takesVariables_ = movie.takesVariables;
    state_ = State::Created;
    play();
}

void EnginePlayer::play() {
    auto control = control_.lock();
    if (!control || state_ != State::Created) return;
    QWidget* area = control->viewWidget();
    if (!area) {
        fail("the control has no area to play in");
        return;
    }
    MovieEngine* engine = MovieEngine::instance({});
    id_ = engine->add(this);
    state_ = State::Loading;

    auto* view = new QWebEngineView(area);
    view_ = view;
    view->setContextMenuPolicy(Qt::NoContextMenu);
    EngineHost* spareHost = nullptr;
    const QString spareId = engine->spareId();
    MoviePage* page = engine->takeSpare(&spareHost);
    // The page keeps its address: requests it makes are the movie's.
    if (page) engine->aliasPage(spareId, id_);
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
    const QString colour = colourOption(control->playOptions().backgroundColour);
    if (!colour.isEmpty()) page->setBackgroundColor(QColor(colour));
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus, int code) {
                fail(QStringLiteral("the engine's renderer ended (%1)").arg(code));
            });
    connect(page, &MoviePage::refused, this, &EnginePlayer::onRefused);
    view->setPage(page);
    if (!area->layout()) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    area->layout()->addWidget(view);
    view->show();

    control->raiseProgress(0);
    control->setReadyState(EngineMovieControl::READYSTATE_LOADING);
    readyTimer_.start(MovieEngine::host()->readyTimeoutMs());
    attachScreen(control->playOptions());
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
    QJsonArray proxies;
    const int linkPort = MovieEngine::host()->linkPort();
    if (linkPort > 0) {
        for (const char* host : {"127.0.0.1", "localhost"})
            proxies.append(QJsonObject{
                {"host", host}, {"port", linkPort}, {"proxyUrl", engine->bridge()->endpointUrl()}});
    }
    QJsonObject options{
        {"url", QStringLiteral("%1://%2/%3/movie.swf").arg(MovieEngine::SCHEME, MovieEngine::HOST, id_)},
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
        // Under GC_MOVIE_ENGINE_TRACE the engine's console carries the movies' own trace too.
        {"logLevel", qEnvironmentVariableIsSet("GC_MOVIE_ENGINE_TRACE") ? "info" : "error"},
    };
    QString colour;
    if (control) {
        const EngineMovieControl::PlayOptions o = control->playOptions();
        colour = colourOption(o.backgroundColour);
        options.insert("scale", scaleOption(o.scaleMode));
        options.insert("quality", qualityOption(QString::fromStdString(o.quality)));
        // The engine's menu is all or nothing: the control's reduced menu shows none.
        options.insert("contextMenu", o.menu ? "on" : "off");
        applyLoadOptions(o, options, parameters);
        const QString base = baseOption(QString::fromStdString(o.base));
        if (!base.isEmpty()) options.insert("base", base);
    }
    // Variables set before the start come after the load variables, as they were set later.
    for (const auto& [name, value] : parameters_) parameters.insert(name, value);
    options.insert("parameters", parameters);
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
    if (args.toLower().endsWith(" ready complete")) {
        readyTimer_.stop();
        readyLeftMs_ = -1;
    }
    if (auto control = control_.lock()) control->raiseFSCommand(command.toStdString(), args.toStdString());
}

void EnginePlayer::onLoaded(int frames) {
    if (state_ != State::Loading) return;
    if (auto control = control_.lock()) {
        control->setTotalFrames(frames);
        control->setReadyState(EngineMovieControl::READYSTATE_LOADED);
    }
}

void EnginePlayer::onReady() {
    if (state_ != State::Loading) return;
    state_ = State::Running;
    if (auto control = control_.lock()) {
        control->raiseProgress(100);
        control->setReadyState(EngineMovieControl::READYSTATE_INTERACTIVE);
        control->setReadyState(EngineMovieControl::READYSTATE_COMPLETE);
    }
    auto pending = std::move(pending_);
    for (const auto& [name, value] : pending) sendVariable(name, value);
    MovieEngine::instance({})->prepareSpare();
}

void EnginePlayer::onVariableLost(const QString& name) {
    MovieEngine::host()->log(("Movie " + name_ + " did not take a variable").toStdString(),
                             "no callback took " + name.toStdString());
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
    // A movie older than SWF 8 has its callback once the link movie loaded, a little later.
    if (page_) page_->runJavaScript("gcSetVariable(" + jsString(name) + "," + jsString(value) + ",300)");
}

void EnginePlayer::fail(const QString& why) {
    if (state_ == State::Failed || state_ == State::Unloaded) return;
    state_ = State::Failed;
    readyTimer_.stop();
    // What the movie held goes now, not with the control.
    served_ = QByteArray();
    parameters_.clear();
    pending_.clear();
    logPlaceholder(name_, about_.isEmpty() ? why : why + " [" + about_ + "]");
    if (view_) view_->deleteLater();
    if (!id_.isEmpty()) {
        MovieEngine::instance({})->remove(id_);
        id_.clear();
    }
    // The control goes on as it does without a runtime, and tells its site.
    if (auto control = control_.lock()) {
        control->playWithoutRuntime();
        control->notPlayed(why.toStdString());
    }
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
// What a movie's script may run in its page.

QByteArray EnginePlayer::withScriptPolicy(const QByteArray& page) {
    // The page's own inline scripts by their digests; the engine's files from the scheme; the
    // engine's WebAssembly. Anything else a movie could make the page run (ExternalInterface.call
    // evaluates its function name as script, getURL("javascript:...") runs its address) is
    // refused by the web engine, which says so on the console (MoviePage::refused).
    QStringList sources{QStringLiteral("%1:").arg(MovieEngine::SCHEME), QStringLiteral("'wasm-unsafe-eval'")};
    for (qsizetype at = page.indexOf("<script>"); at >= 0; at = page.indexOf("<script>", at)) {
        at += 8;
        const qsizetype end = page.indexOf("</script>", at);
        if (end < 0) break;
        const QByteArray digest =
            QCryptographicHash::hash(page.mid(at, end - at), QCryptographicHash::Sha256);
        sources.append(QStringLiteral("'sha256-%1'").arg(QString::fromLatin1(digest.toBase64())));
        at = end;
    }
    const QByteArray policy = "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src " +
                              sources.join(' ').toLatin1() + "; object-src 'none'; base-uri 'none'\">";
    QByteArray out = page;
    const qsizetype head = out.indexOf("<head>");
    out.insert(head < 0 ? 0 : head + 6, policy);
    return out;
}

namespace {

const char* contentType(const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == "swf") return "application/x-shockwave-flash";
    if (suffix == "png") return "image/png";
    if (suffix == "jpg" || suffix == "jpeg") return "image/jpeg";
    if (suffix == "gif") return "image/gif";
    if (suffix == "mp3") return "audio/mpeg";
    if (suffix == "xml") return "text/xml";
    if (suffix == "txt") return "text/plain";
    return "application/octet-stream";
}

}  // namespace

void serveBeside(QWebEngineUrlRequestJob* job, EnginePlayer& player, const QString& relative) {
    QString why;
    const QString file = player.besideFile(relative, &why);
    auto* f = file.isEmpty() ? nullptr : new QFile(file, job);
    if (!f || !f->open(QIODevice::ReadOnly)) {
        if (why.isEmpty()) why = QStringLiteral("it cannot be read");
        player.onAddressRefused(job->requestUrl(), why);
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    job->reply(contentType(file), f);
}

QString EnginePlayer::besideFile(const QString& relative, QString* why) const {
    // The movie's own folder and the folders below it: after links are followed, the file must
    // still lie there. (The web engine has already taken "." and ".." out of the address.)
    const QString folder = QFileInfo(QString::fromStdString(path_)).absoluteDir().canonicalPath();
    if (folder.isEmpty() || relative.isEmpty() || relative.split('/').contains(QStringLiteral(".."))) {
        *why = QStringLiteral("not below the movie's folder");
        return {};
    }
    const QFileInfo target(folder + '/' + relative);
    const QString real = target.canonicalFilePath();
    if (real.isEmpty()) {
        *why = QStringLiteral("no such file beside the movie");
        return {};
    }
    if (!real.startsWith(folder + '/')) {
        *why = QStringLiteral("it leads out of the movie's folder");
        return {};
    }
    if (!QFileInfo(real).isFile()) {
        *why = QStringLiteral("not a file");
        return {};
    }
    return real;
}

void EnginePlayer::onAddressRefused(const QUrl& url, const QString& why) {
    // Once per address: a movie that asks again every frame does not fill the log.
    const QString address = url.toString(QUrl::RemoveUserInfo);
    if (addressesLogged_.contains(address)) return;
    addressesLogged_.insert(address);
    MovieEngine::host()->log(("Movie " + name_ + " asked for " + address + "; refused").toStdString(),
                             why.toStdString());
}

void EnginePlayer::applyLoadOptions(const EngineMovieControl::PlayOptions& o, QJsonObject& options,
                                    QJsonObject& parameters) {
    // The control's window modes are the engine's, in lower case.
    const QString mode = QString::fromStdString(o.windowMode).toLower();
    if (mode == "window" || mode == "opaque" || mode == "transparent" || mode == "direct" || mode == "gpu")
        options.insert("wmode", mode);
    if (!o.stageAlign.empty()) options.insert("salign", QString::fromStdString(o.stageAlign));
    // FlashVars: the movie's load variables, as "name=value&..." URL-encoded.
    const QString vars = QString::fromStdString(o.flashVars);
    for (const QString& pair : vars.split('&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf('=');
        auto decode = [](QString s) { return QUrl::fromPercentEncoding(s.replace('+', ' ').toUtf8()); };
        const QString name = decode(eq < 0 ? pair : pair.left(eq));
        if (!name.isEmpty()) parameters.insert(name, eq < 0 ? QString() : decode(pair.mid(eq + 1)));
    }
}

QString EnginePlayer::baseOption(const QString& base) {
    // The control's Base is a folder (a path, relative to the movie's folder, or a "file:"
    // address); the movie's relative addresses start there. The engine gets it as the folder's
    // address in the scheme, which serves only the movie's folder and the folders below it.
    if (base.isEmpty() || base == ".") return {};
    QString path = base.startsWith(QLatin1String("file:")) ? QUrl(base).toLocalFile() : base;
    const QString folder = QFileInfo(QString::fromStdString(path_)).absoluteDir().canonicalPath();
    if (QDir::isRelativePath(path)) path = folder + '/' + path;
    const QString real = QFileInfo(path).canonicalFilePath();
    if (folder.isEmpty() || real.isEmpty() || !QFileInfo(real).isDir() ||
        (real != folder && !real.startsWith(folder + '/'))) {
        MovieEngine::host()->log(("Movie " + name_ + " has a Base it may not use: " + base).toStdString(),
                                 "not a folder in the movie's folder; its addresses start there instead");
        return {};
    }
    const QString relative = real == folder ? QString() : real.mid(folder.size() + 1) + '/';
    return QStringLiteral("%1://%2/%3/").arg(MovieEngine::SCHEME, MovieEngine::HOST, id_) + relative;
}

void EnginePlayer::setQuality(const QString& quality) {
    // Until the engine read its options the new quality goes with them; after, the movie's
    // _quality property changes it, through the same callback that sets its variables.
    if (!configTaken_ || state_ == State::Failed || state_ == State::Unloaded) return;
    setVariable(QStringLiteral("_quality"), qualityOption(quality).toUpper());
}

void EnginePlayer::onRefused(const QString& what) {
    // Once per kind of refusal: a movie that tries on every frame does not fill the log.
    const QString kind = what.left(60);
    if (refusedLogged_.contains(kind)) return;
    refusedLogged_.append(kind);
    MovieEngine::host()->log(("Movie " + name_ + " tried to run script in its page; refused").toStdString(),
                             what.toStdString());
}

// ---------------------------------------------------------------------------------------------

namespace {

// A movie the engine plays, as the control sees it. Calls may come from any thread; the player
// lives on the UI thread.
class EngineRuntime : public MovieRuntime {
public:
    explicit EngineRuntime(EnginePlayer* player) : player_(player) {}
    ~EngineRuntime() override { movieUnloaded(); }

    bool reportsLoad() const override { return true; }  // the engine says itself when the movie has loaded
    void movieLoaded(const std::string&) override {
        onPlayerThread(player_, [](EnginePlayer& p) { p.start(); });
    }
    bool propertyChanged(const std::string& name, const std::string& value) override {
        // Only the quality can change in a running movie (the engine reads its other options
        // once, at the load; reloading would break the movie's link).
        if (name != "Quality2") return false;
        const QString q = QString::fromStdString(value);
        onPlayerThread(player_, [q](EnginePlayer& p) { p.setQuality(q); });
        return true;
    }
    void variableSet(const std::string& name, const std::string& value) override {
        QString n = QString::fromStdString(name), v = QString::fromStdString(value);
        onPlayerThread(player_, [n, v](EnginePlayer& p) { p.setVariable(n, v); });
    }
    void movieUnloaded() override {
        onPlayerThread(player_, [](EnginePlayer& p) { p.unload(); });
    }

private:
    QPointer<EnginePlayer> player_;
};

class Module : public EngineModule {
public:
    std::shared_ptr<MovieRuntime> createRuntime(std::weak_ptr<EngineMovieControl> control,
                                                const std::filesystem::path& engineDir,
                                                const std::string& moviePath,
                                                MoviePreparation prepare) override {
        MovieEngine::instance(engineDir);
        auto* player = new EnginePlayer(std::move(control), moviePath, std::move(prepare));
        return std::make_shared<EngineRuntime>(player);
    }
};

}  // namespace

EngineModuleHost* MovieEngine::host_ = nullptr;

void MovieEngine::setHost(EngineModuleHost* host) {
    host_ = host;
}

}  // namespace gaming::client::movie

extern "C" __attribute__((visibility("default"))) gaming::client::movie::EngineModule* gc_movie_engine_module(
    gaming::client::movie::EngineModuleHost* host) {
    using namespace gaming::client::movie;
    static Module module;
    MovieEngine::setHost(host);
    return &module;
}
