// The movie engine module: everything that needs the web engine. Built as a shared module of its
// own (see EngineModule.h); it reaches the client only through the interfaces declared there.
// This file holds the engine itself (its profile, the movie scheme's registration, the registry of
// players and the spare page) and the module's entry; the players are in EnginePlayer.cpp, what the
// scheme serves in MovieScheme.cpp, and the page in MoviePage.html.
#include "gaming/client/platform/movie/MovieEngine.h"

#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

#include "gaming/client/framework/StartTrace.h"
#include "gaming/client/platform/movie/EngineCode.h"
#include "gaming/client/platform/movie/MovieSocketBridge.h"

namespace gaming::client::movie {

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
    const QByteArray switches = compositingSwitches();
    softwareCompositing_ = !switches.isEmpty();
    flags += switches;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    // The engine's processes start after this with the client's environment. The renderer
    // compiles the engine's 14 MB of WebAssembly on several threads at once, and the C library's
    // allocator then keeps what they freed (about 60-90 MB in the renderer, measured by
    // bench/idle): a large block freed raises the bounds on what it keeps and on what it maps
    // apart for good. Fixed at the library's own starting values, large blocks and the free end
    // of each heap go back to the system (what lies between live blocks stays). The client's own
    // process started before this and keeps the library's ways; a
    // GLIBC_TUNABLES of the user's own is left as it is.
    if (!qEnvironmentVariableIsSet("GLIBC_TUNABLES"))
        qputenv("GLIBC_TUNABLES", "glibc.malloc.trim_threshold=131072:glibc.malloc.mmap_threshold=131072");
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

    bridge_ = new MovieSocketBridge([] { return host_ ? host_->linkPort() : 0; }, this,
                                    [](uint16_t port, bool open) {
                                        if (host_) host_->ownLink(port, open);
                                    });
    connect(bridge_, &MovieSocketBridge::textToMovie, this, [this](const QString& id) {
        if (EnginePlayer* player = find(id)) player->onLinkText();
    });
    connect(bridge_, &MovieSocketBridge::textFromMovie, this, [this](const QString& id) {
        if (EnginePlayer* player = find(id)) player->onLinkAnswer();
    });
    connect(bridge_, &MovieSocketBridge::linkClosed, this, [this](const QString& id, const QString& why) {
        const EnginePlayer* player = find(id);
        if (host_)
            host_->log("The link of movie " + (player ? player->name() : id).toStdString() + " is closed",
                       why.toStdString());
    });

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

    // The renderer's memory is looked at while movies play.
    connect(&againTimer_, &QTimer::timeout, this, [this] { startedAgain(startingAgain_); });
    memoryCheck_.setInterval(MEMORY_CHECK_MS);
    connect(&memoryCheck_, &QTimer::timeout, this, &MovieEngine::checkRendererMemory);

    // Pages go before their profile.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &MovieEngine::closeAll);
    startTrace("engine profile made");
}

void MovieEngine::closeAll() {
    for (const auto& p : players_)
        if (p) p->unload();
    for (const Spare& spare : spares_) delete spare.page.data();
    spares_.clear();
}

QByteArray MovieEngine::blankMovie() {
    // Header (version 8, no stage, 12 frames a second, one frame), one frame, end.
    static const char bytes[] = {'F', 'W', 'S', 8, 17, 0, 0, 0, 0, 0, 12, 1, 0, 0x40, 0, 0, 0};
    return QByteArray(bytes, sizeof bytes);
}

int MovieEngine::spareTarget() const {
    // While the first movie is the only one (the login screen), the next screen is on its way,
    // and it brings several movies at once (the lobby, the bar beside it, the cashier): a page
    // each is ready for them. Afterwards one page waits for the next movie (a table).
    return players_.size() == 1 ? SPARES_BESIDE_FIRST_MOVIE : 1;
}

bool MovieEngine::spareLoading() const {
    for (const Spare& spare : spares_)
        if (!spare.ready) return true;
    return false;
}

void MovieEngine::prepareSpare() {
    // One page at a time, and none while a movie is starting: they all run on the renderer's one
    // thread, and the movie someone waits for goes first.
    if (spareLoading() || spares_.size() >= spareTarget()) return;
    for (const auto& p : players_)
        if (p && p->isStarting()) return;
    startSpare();
}

void MovieEngine::noteLoading(const QString& what, EnginePlayer* player, bool itsMovie) {
    loading_ = what;
    if (!player) return;
    if (itsMovie) {
        player->activity().started();
    } else {
        player->activity().asked(RendererEnds::Clock::now());
    }
}

QStringList MovieEngine::busyMovies() const {
    const RendererEnds::Clock::time_point now = RendererEnds::Clock::now();
    QStringList busy;
    for (const auto& p : players_)
        if (p && p->activity().busyAt(now)) busy.append(p->name());
    return busy;
}

bool MovieEngine::lastEndCountsAgainst(const EnginePlayer* player) const {
    return RendererEnds::countsAgainst(endBusy_.contains(player), static_cast<int>(endBusy_.size()));
}

void MovieEngine::rendererEnded(int code) {
    if (rendererEndLogged_) return;
    rendererEndLogged_ = true;
    // Which movies were busy when it ended; the pages that start again are busy anew.
    const RendererEnds::Clock::time_point end = RendererEnds::Clock::now();
    endBusy_.clear();
    QStringList busy;
    for (const auto& p : players_) {
        if (!p || !p->activity().busyAt(end)) continue;
        endBusy_.append(p.data());
        busy.append(p->name());
    }
    oneAtATime_ = !endBusy_.isEmpty() || startingAgain_ || !againQueue_.isEmpty();
    // Every page the renderer served says so at once: a later end is another renderer's.
    QTimer::singleShot(0, this, [this] { rendererEndLogged_ = false; });
    if (host_)
        host_->log(
            QStringLiteral("The engine's renderer ended (%1); the movies that were playing start again")
                .arg(code)
                .toStdString(),
            ("it was loading " + (loading_.isEmpty() ? QStringLiteral("nothing") : loading_) + "; " +
             (busy.isEmpty() ? QStringLiteral("no movie was busy")
                             : QStringLiteral("busy: ") + busy.join(QStringLiteral(", "))))
                .toStdString());
    loading_.clear();
    for (const Spare& spare : spares_) {
        if (spare.page) spare.page->deleteLater();
    }
    spares_.clear();
}

void MovieEngine::startAgain(EnginePlayer* player) {
    // The one starting again when the renderer ended again waits its turn anew: the turn it had
    // is over, and the movies behind it would otherwise wait for it until the bound on its ready
    // report, with it among them.
    if (player == startingAgain_) {
        startingAgain_ = nullptr;
        againTimer_.stop();
    }
    if (!oneAtATime_) {
        // Not within the caller, which is still taking its old page down.
        QTimer::singleShot(0, player, [player] { player->play(); });
        return;
    }
    againQueue_.append(player);
    if (!startingAgain_) QTimer::singleShot(0, this, [this] { startNextAgain(); });
}

void MovieEngine::startedAgain(EnginePlayer* player) {
    if (player != startingAgain_) return;
    startingAgain_ = nullptr;
    againTimer_.stop();
    // Not within the caller: it may be going (an unload while its area is torn down).
    QTimer::singleShot(0, this, [this] { startNextAgain(); });
}

void MovieEngine::startNextAgain() {
    if (startingAgain_) return;
    while (!againQueue_.isEmpty()) {
        QPointer<EnginePlayer> next = againQueue_.takeFirst();
        if (!next) continue;
        startingAgain_ = next;
        // One that never reports ready holds the others no longer than the bound on that.
        againTimer_.setSingleShot(true);
        againTimer_.start(host_ ? host_->readyTimeoutMs() : 60000);
        startTrace("movie's turn to start again", next->name().toStdString());
        next->play();
        // Started (or failed, which handed the turn on): the others wait for it. One that was
        // stopped or unloaded while it waited does not start, and holds nobody.
        if (!next || startingAgain_ != next || next->isStarting()) return;
        startingAgain_ = nullptr;
        againTimer_.stop();
    }
}

QByteArray MovieEngine::engineCode(const QString& name) {
    if (auto it = code_.find(name); it != code_.end()) return *it;
    QFile file(QString::fromStdString((dir_ / name.toStdString()).string()));
    QByteArray code;
    if (file.open(QIODevice::ReadOnly)) {
        const int64_t bound = host_ ? host_->movieMemoryBound() : 0;
        if (auto bounded = EngineCode::withMemoryBound(file.readAll(), static_cast<uint64_t>(bound)))
            code = std::move(*bounded);
    }
    if (code.isEmpty() && host_)
        host_->log(
            "The engine's code " + name.toStdString() + " is served without a bound on a movie's memory",
            "its memory could not be found in it");
    code_.insert(name, code);
    return code;
}

int64_t MovieEngine::residentBytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("VmRSS:")) continue;
        bool ok = false;
        const int64_t kib = line.mid(6).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kib * 1024 : -1;
    }
    return -1;
}

void MovieEngine::checkRendererMemory() {
    if (measuring_ || !host_ || QDateTime::currentMSecsSinceEpoch() < settledAt_) return;
    QList<QPointer<EnginePlayer>> playing;
    qint64 pid = 0;
    for (const auto& p : players_) {
        if (!p) continue;
        playing.append(p);
        if (!pid) pid = p->rendererPid();
    }
    const int64_t resident = residentBytes(pid);
    const int64_t bound = host_->rendererMemoryBound();
    if (resident < 0 || resident <= bound) return;
    // Past the bound: the movie whose engine holds the most is stopped. Each page answers on its
    // own; one that does not within the wait (frozen, gone) is passed over.
    measuring_ = true;
    struct Round {
        QPointer<EnginePlayer> largest;
        int64_t largestBytes = -1;
        int waiting = 0;
        bool over = false;
    };
    auto round = std::make_shared<Round>();
    round->waiting = static_cast<int>(playing.size());
    QPointer<MovieEngine> self(this);
    auto finish = [self, round, resident, bound] {
        if (round->over || !self) return;
        round->over = true;
        self->measuring_ = false;
        if (!round->largest) return;
        constexpr int64_t MIB = 1024 * 1024;
        // What it held goes with its page, which the renderer gives back over the next seconds:
        // no other movie is stopped for the same excess meanwhile.
        self->settledAt_ = QDateTime::currentMSecsSinceEpoch() + MEMORY_SETTLE_MS;
        round->largest->fail(
            QStringLiteral("it held %1 MiB of the engine's renderer, which held %2 MiB, more "
                           "than its bound of %3 MiB")
                .arg(round->largestBytes / MIB)
                .arg(resident / MIB)
                .arg(bound / MIB));
    };
    for (const QPointer<EnginePlayer>& p : playing) {
        p->measureMemory([round, p, finish](int64_t bytes) {
            if (round->over) return;
            if (p && bytes > round->largestBytes) {
                round->largest = p;
                round->largestBytes = bytes;
            }
            if (--round->waiting == 0) finish();
        });
    }
    QTimer::singleShot(MEMORY_ANSWER_MS, this, finish);
}

void MovieEngine::startSpare() {
    Spare spare;
    spare.id = QString::number(++nextId_);
    spare.page = new MoviePage(profile_, this);
    auto* channel = new QWebChannel(spare.page);
    spare.host = new EngineHost(nullptr, spare.page, spare.id);
    channel->registerObject(QStringLiteral("host"), spare.host);
    spare.page->setWebChannel(channel);
    connect(spare.page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus, int code) { rendererEnded(code); });
    startTrace("spare page load", spare.id.toStdString());
    spare.page->load(QUrl(QStringLiteral("%1://%2/%3/index.html").arg(SCHEME, HOST, spare.id)));
    spares_.append(spare);
}

void MovieEngine::warmUp(int holdMs) {
    if (!spares_.isEmpty() || !players_.isEmpty()) return;
    prepareSpare();
    if (spares_.isEmpty()) return;
    // The page's start needs this thread at each step (its navigation, each file the scheme
    // serves, the engine's code read out to it), and the client's own start would hold it for a
    // while: the page goes first until it has the engine's code, which then compiles in the
    // renderer beside the client's start. At most a bounded while, for a page that does not get
    // so far.
    QEventLoop loop;
    connect(this, &MovieEngine::codeServed, &loop, &QEventLoop::quit);
    QTimer::singleShot(holdMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    startTrace("engine's code handed over");
}

bool MovieEngine::waitForSpare(EnginePlayer* player) {
    if (hasReadySpare() || !spareLoading()) return false;
    waiting_.append(player);
    // A page that never gets ready keeps no movie from its start: after the wait it plays on a
    // page of its own (play() does nothing for a player that played meanwhile).
    QPointer<EnginePlayer> later(player);
    QTimer::singleShot(host_ ? host_->readyTimeoutMs() : 60000, player, [later] {
        if (later) later->play();
    });
    return true;
}

void MovieEngine::spareReady(const QString& id) {
    Spare* spare = nullptr;
    for (Spare& s : spares_)
        if (s.id == id) spare = &s;
    if (!spare || spare->ready) return;
    startTrace("spare page ready", id.toStdString());
    spare->ready = true;
    // The first waiting player that still waits takes the page; a page is started at once for the
    // next one, who would otherwise wait for a movie's start to prepare it. One that no longer
    // waits (it played on a page of its own once its wait was over, or failed) leaves the page to
    // the next.
    while (!waiting_.isEmpty()) {
        QPointer<EnginePlayer> next = waiting_.takeFirst();
        if (!next || !next->waitsForSpare()) continue;
        QMetaObject::invokeMethod(
            next,
            [next] {
                if (next) next->play();
            },
            Qt::QueuedConnection);
        break;
    }
    waiting_.removeAll(nullptr);
    if (!waiting_.isEmpty()) {
        startSpare();
        return;
    }
    // A page kept for later sleeps until a movie takes it; with nobody waiting the next one may
    // start.
    spare->page->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
    prepareSpare();
}

MoviePage* MovieEngine::takeSpare(EngineHost** host, QString* id) {
    for (qsizetype i = 0; i < spares_.size(); ++i) {
        if (!spares_[i].ready || !spares_[i].page) continue;
        Spare spare = spares_.takeAt(i);
        if (spare.page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
            spare.page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
        *host = spare.host;
        *id = spare.id;
        return spare.page;
    }
    return nullptr;
}

int MovieEngine::readySpares() const {
    int ready = 0;
    for (const Spare& spare : spares_)
        if (spare.ready && spare.page) ++ready;
    return ready;
}

QStringList MovieEngine::spareIds() const {
    QStringList ids;
    for (const Spare& spare : spares_) ids.append(spare.id);
    return ids;
}

QString MovieEngine::spareId() const {
    return spares_.isEmpty() ? QString() : spares_.first().id;
}

bool MovieEngine::isSpare(const QString& id) const {
    for (const Spare& spare : spares_)
        if (spare.id == id) return true;
    return false;
}

QString MovieEngine::add(EnginePlayer* player) {
    QString id = QString::number(++nextId_);
    players_.insert(id, player);
    if (!memoryCheck_.isActive()) memoryCheck_.start();
    return id;
}

void MovieEngine::remove(const QString& id) {
    players_.remove(id);
    if (players_.isEmpty()) memoryCheck_.stop();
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

bool MovieEngine::isServed(const QUrl& url) const {
    if (url == QUrl(QString::fromLatin1(LINK_MOVIE_URL))) return true;
    if (url.host() != HOST) return false;
    const QStringList parts = url.path().split('/', Qt::SkipEmptyParts);
    if (parts.size() < 2) return false;
    if (parts[0] == "engine") return parts.size() == 2;
    // A page that was the spare one keeps its first address: its requests are the player's.
    if (parts[0] == "fetch") return parts.size() == 2 && findByPage(parts[1]);
    return isSpare(parts[0]) || findByPage(parts[0]);
}

namespace {

class Module : public EngineModule {
public:
    std::shared_ptr<MovieRuntime> createRuntime(std::weak_ptr<EngineMovieControl> control,
                                                const std::filesystem::path& engineDir,
                                                const std::string& moviePath,
                                                MoviePreparation prepare) override {
        MovieEngine::instance(engineDir);
        auto* player = new EnginePlayer(std::move(control), moviePath, std::move(prepare));
        return engineRuntime(player);
    }
    void warmUp(const std::filesystem::path& engineDir, int holdMs) override {
        MovieEngine::instance(engineDir)->warmUp(holdMs);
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
