// A movie the engine plays: its page, the options the engine loads it with, its variables and
// its life from the load to the unload; and the runtime through which the control reaches it.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineView>

#include "gaming/client/framework/StartTrace.h"
#include "gaming/client/platform/movie/MovieEngine.h"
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

}  // namespace

EngineHost::EngineHost(EnginePlayer* player, QObject* parent, QString spareId)
    : QObject(parent), player_(player), spareId_(std::move(spareId)) {}

QString EngineHost::config() const {
    if (player_) return player_->config();
    return EnginePlayer::spareConfig(spareId_);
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
        MovieEngine::instance({})->spareReady(spareId_);
    }
}
void EngineHost::drawn() {
    startTrace("movie drawn", player_ ? player_->name().toStdString() : "spare");
    if (player_) player_->onDrawn();
}
void EngineHost::failed(const QString& why) {
    if (player_) player_->fail("the engine did not load it: " + why);
}
void EngineHost::addressRefused(const QString& address) {
    if (player_)
        player_->onAddressRefused(
            QUrl(address),
            QStringLiteral("the page fetches no %1 address").arg(QUrl(address).scheme() + ':'));
}
void EngineHost::openRefused(const QString& address) {
    if (player_) player_->onOpenRefused(address);
}
void EngineHost::scriptRefused(const QString& sample) {
    if (player_) player_->onRefused("an external-interface call: " + sample);
}
void EngineHost::fsCommandRefused(const QString& command, double length) {
    if (player_) player_->onFsCommandRefused(command, static_cast<qint64>(length));
}
void EngineHost::codeArrived() {
    emit MovieEngine::instance({})->codeServed();
}
void EngineHost::stopped(const QString& why) {
    if (player_) player_->fail("the engine stopped it: " + why);
}
void EngineHost::linkSent(int serial, double sent) {
    if (player_) player_->onLinkSent(serial, static_cast<qint64>(sent));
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
    // (Precise: the next movie starts when this one is no longer busy, not a little before.)
    settleTimer_.setSingleShot(true);
    settleTimer_.setTimerType(Qt::PreciseTimer);
    connect(&settleTimer_, &QTimer::timeout, this, [this] { settledAgain(); });
    connect(&readyTimer_, &QTimer::timeout, this, [this] {
        // (The bound runs only while the movie can be seen: a hidden page does not play.)
        QString why = QStringLiteral("it did not report ready within %1 ms on the screen")
                          .arg(MovieEngine::host()->readyTimeoutMs());
        if (page_ && !page_->lastError().isEmpty()) why += " (" + page_->lastError() + ")";
        fail(why);
    });
}

EnginePlayer::~EnginePlayer() {
    // Going while it starts again, it hands the turn on (not only at the bound on its ready report).
    settledAgain();
    if (!id_.isEmpty()) MovieEngine::instance({})->remove(id_);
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
    startTrace("movie read", name_.toStdString());
    served_ = std::move(movie.movie);
    takesVariables_ = movie.takesVariables;
    sound_ = movie.sound;
    variableCallback_ = QString::fromStdString(movie.callback);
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
    if (!waitedForSpare_) {
        waitedForSpare_ = true;
        if (engine->waitForSpare(this)) {
            startTrace("movie waits for the spare page", name_.toStdString());
            return;
        }
    }
    id_ = engine->add(this);
    state_ = State::Loading;

    auto* view = new QWebEngineView(area);
    view_ = view;
    view->setContextMenuPolicy(Qt::NoContextMenu);
    EngineHost* spareHost = nullptr;
    QString spareId;
    MoviePage* page = engine->takeSpare(&spareHost, &spareId);
    // The page keeps its address: requests it makes are the movie's.
    if (page) engine->aliasPage(spareId, id_);
    const bool warm = page != nullptr;
    startTrace(warm ? "movie plays on the spare page" : "movie plays on a page of its own",
               name_.toStdString());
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
            [this](QWebEnginePage::RenderProcessTerminationStatus, int code) { onRendererEnded(code); });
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
                {"host", host}, {"port", linkPort}, {"proxyUrl", engine->bridge()->endpointUrl(id_)}});
    }
    QJsonObject options = engineOptions(id_);
    // fscommand and the page's calls into the movie need script access.
    options.insert("allowScriptAccess", true);
    options.insert("socketProxy", proxies);
    options.insert("letterbox", "off");
    // The engine asks the page (window.confirm) before it opens an address: the page says no and
    // tells the client, which logs it.
    options.insert("openUrlMode", "confirm");
    options.insert("showSwfDownload", false);
    options.insert("warnOnUnsupportedContent", false);
    options.insert("upgradeToHttps", false);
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
    // Where the page hands the movie's requests to other sites.
    const QString fetch = QStringLiteral("%1://%2/fetch/%3").arg(MovieEngine::SCHEME, MovieEngine::HOST, id_);
    QJsonObject config{{"options", options},
                       {"background", colour},
                       {"bridge", engine->bridge()->endpointUrl(id_)},
                       {"memoryBound", static_cast<double>(MovieEngine::host()->movieMemoryBound())},
                       {"fetch", fetch},
                       {"sound", sound_},
                       {"ownFiles", QJsonArray{QString::fromLatin1(LINK_MOVIE_URL)}}};
    return QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact));
}

QJsonObject EnginePlayer::engineOptions(const QString& id) {
    QJsonObject options{
        {"url", QStringLiteral("%1://%2/%3/movie.swf").arg(MovieEngine::SCHEME, MovieEngine::HOST, id)},
        {"publicPath", QStringLiteral("%1://%2/engine/").arg(MovieEngine::SCHEME, MovieEngine::HOST)},
        {"polyfills", false},
        {"autoplay", "on"},
        {"unmuteOverlay", "hidden"},
        {"splashScreen", false},
        // Under GC_MOVIE_ENGINE_TRACE the engine's console carries the movies' own trace too.
        {"logLevel", qEnvironmentVariableIsSet("GC_MOVIE_ENGINE_TRACE") ? "info" : "error"},
    };
    // Composited in software the pages have no GL: the engine would try two GL renderers, fail
    // and log both, before the canvas it ends up with.
    if (MovieEngine::instance({})->composesInSoftware()) options.insert("preferredRenderer", "canvas");
    return options;
}

QString EnginePlayer::spareConfig(const QString& id) {
    // The blank movie makes no sound.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"options", engineOptions(id)}, {"sound", false}})
                                 .toJson(QJsonDocument::Compact));
}

void EnginePlayer::onFsCommand(const QString& command, const QString& args) {
    // The page drops a longer one before it crosses to the client; this holds for a page that
    // did not.
    if (command.size() + args.size() > MAX_FSCOMMAND_CHARS) {
        onFsCommandRefused(command, command.size() + args.size());
        return;
    }
    // The command's name only: its arguments may be what the user typed.
    startTrace("movie command " + command.left(40).toStdString(), name_.toStdString());
    // The movie is running and has set itself up: the bound on its start is met.
    if (args.toLower().endsWith(" ready complete")) {
        readyTimer_.stop();
        readyLeftMs_ = -1;
    }
    if (auto control = control_.lock()) control->raiseFSCommand(command.toStdString(), args.toStdString());
}

void EnginePlayer::onLoaded(int frames) {
    if (state_ != State::Loading) return;
    startTrace("movie loaded", name_.toStdString());
    if (auto control = control_.lock()) {
        control->setTotalFrames(frames);
        control->setReadyState(EngineMovieControl::READYSTATE_LOADED);
    }
}

void EnginePlayer::onReady() {
    if (state_ != State::Loading) return;
    startTrace("movie ready", name_.toStdString());
    state_ = State::Running;
    if (auto control = control_.lock()) {
        control->raiseProgress(100);
        control->setReadyState(EngineMovieControl::READYSTATE_INTERACTIVE);
        control->setReadyState(EngineMovieControl::READYSTATE_COMPLETE);
    }
    auto pending = std::move(pending_);
    for (const auto& [name, value] : pending) sendVariable(name, value);
    activity_.ready(RendererEnds::Clock::now());
    // The next movie starts again once this one has settled.
    if (startingAgain_) settleTimer_.start(RendererEnds::SETTLE);
    prepareSpareOnceSeen();
}

void EnginePlayer::onVariableLost(const QString& name) {
    // With what the movie is: an ActionScript 3 movie takes variables only through a callback
    // of that name it registers itself.
    MovieEngine::host()->log(
        ("Movie " + name_ + " did not take a variable").toStdString(),
        ("no callback took " + name + " (the page called " + variableCallback_ + ") [" + about_ + "]")
            .toStdString());
}

void EnginePlayer::onLinkSent(int serial, qint64 sent) {
    if (!id_.isEmpty()) MovieEngine::instance({})->bridge()->pageSent(id_, serial, sent);
}

qint64 EnginePlayer::rendererPid() const {
    return page_ && (state_ == State::Loading || state_ == State::Running) ? page_->renderProcessPid() : 0;
}

void EnginePlayer::measureMemory(std::function<void(int64_t)> answer) {
    if (!page_ || state_ != State::Running) {
        answer(-1);
        return;
    }
    page_->runJavaScript("gcMemoryBytes()", [answer](const QVariant& bytes) {
        bool ok = false;
        const qint64 n = bytes.toLongLong(&ok);
        answer(ok ? n : -1);
    });
}

void EnginePlayer::setVariable(const QString& name, const QString& value) {
    if (state_ == State::Failed || state_ == State::Unloaded) return;
    if (!configTaken_) {
        // Not yet handed to the engine: the movie reads it from its first frame.
        parameters_.emplace_back(name, value);
        return;
    }
    given_.emplace_back(name, value);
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
    // A page asleep because nobody sees it runs no script: it wakes for the variable as for a text.
    onLinkText();
    // A movie older than SWF 8 has its callback once the link movie loaded, a little later.
    if (page_)
        page_->runJavaScript("gcSetVariable(" + jsString(name) + "," + jsString(value) + ",300," +
                             jsString(variableCallback_) + ")");
}

void EnginePlayer::onRendererEnded(int code) {
    if (state_ != State::Loading && state_ != State::Running) return;
    // One renderer serves every movie: whatever ended it (a movie it could not take, the system),
    // all of them lost their pages. The engine starts another with the next page; each movie
    // starts again on one, given again what it was given, unless it keeps ending the renderer.
    MovieEngine* engine = MovieEngine::instance({});
    engine->rendererEnded(code);
    if (engine->lastEndCountsAgainst(this) && !rendererEnds_.count(RendererEnds::Clock::now())) {
        fail(QStringLiteral("the engine's renderer ended (%1), %2 times within %3 minutes while it played")
                 .arg(code)
                 .arg(rendererEnds_.recent())
                 .arg(RendererEnds::WINDOW.count()));
        return;
    }
    readyTimer_.stop();
    readyLeftMs_ = -1;
    // Settling after a start before this end, it now waits its turn anew.
    settleTimer_.stop();
    if (page_) {
        page_->setWebChannel(nullptr);
        page_->deleteLater();
    }
    if (view_) view_->deleteLater();
    channel_ = nullptr;
    coverWatched_ = false;
    if (!id_.isEmpty()) {
        MovieEngine::instance({})->remove(id_);
        id_.clear();
    }
    // The variables it was given, in order, go with its load this time.
    for (auto& variable : given_) parameters_.push_back(variable);
    given_.clear();
    pending_.clear();
    configTaken_ = false;
    state_ = State::Created;
    if (auto control = control_.lock()) control->setReadyState(EngineMovieControl::READYSTATE_LOADING);
    // Once the old page has gone, and the movies before it have started again.
    activity_.stopped();
    startingAgain_ = true;
    startTrace("movie waits to start again", name_.toStdString());
    engine->startAgain(this);
}

void EnginePlayer::settledAgain() {
    settleTimer_.stop();
    if (!startingAgain_) return;
    startingAgain_ = false;
    MovieEngine::instance({})->startedAgain(this);
}

void EnginePlayer::fail(const QString& why) {
    if (state_ == State::Failed || state_ == State::Unloaded) return;
    state_ = State::Failed;
    settledAgain();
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
    settledAgain();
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
    // Once per kind of refusal.
    logRefusal("script " + what.left(60), QStringLiteral("tried to run script in its page"), what);
}

void EnginePlayer::onFsCommandRefused(const QString& command, qint64 length) {
    logRefusal("fscommand " + command.left(40),
               QStringLiteral("sent an FSCommand %1 of %2 characters").arg(command.left(40)).arg(length),
               QStringLiteral("more than the %1 a movie may send; dropped").arg(MAX_FSCOMMAND_CHARS));
}

void EnginePlayer::logRefusal(const QString& key, const QString& message, const QString& why) {
    // A movie that tries again every frame, or with a new address each time, does not fill the
    // log, nor the memo of what was logged.
    auto cut = [](const QString& s) {
        return s.size() <= MAX_LOGGED_CHARS ? s : s.left(MAX_LOGGED_CHARS) + QStringLiteral("...");
    };
    const QString memo = cut(key);
    if (refusalsLogged_.contains(memo)) return;
    if (refusalsLogged_.size() >= MAX_REFUSALS_LOGGED) {
        if (refusalsUnlogged_++ == 0)
            MovieEngine::host()->log(
                ("Movie " + name_ + " was refused more; not logged further").toStdString(),
                QStringLiteral("%1 refusals logged").arg(MAX_REFUSALS_LOGGED).toStdString());
        return;
    }
    refusalsLogged_.insert(memo);
    MovieEngine::host()->log(("Movie " + name_ + " " + cut(message) + "; refused").toStdString(),
                             cut(why).toStdString());
}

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

}  // namespace

std::shared_ptr<MovieRuntime> engineRuntime(EnginePlayer* player) {
    return std::make_shared<EngineRuntime>(player);
}

}  // namespace gaming::client::movie
