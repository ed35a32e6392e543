#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gaming/client/platform/movie/EngineModule.h"
#include "gaming/client/platform/movie/RendererEnds.h"

class QWebEngineProfile;
class QWebEngineView;
class QWebChannel;

namespace gaming::client::movie {

class MovieSocketBridge;
class EnginePlayer;
class EngineHost;
class MovieVisibility;
class MoviePage;

// What every engine movie shares, on the UI thread: one web profile (so one renderer process
// serves every movie), the URL scheme that serves the engine's files and the movies, the
// filter that lets nothing else load, and the socket bridge to the movie listener.
class MovieEngine : public QObject {
    Q_OBJECT
public:
    static constexpr const char* SCHEME = "gcmovie";
    static constexpr const char* HOST = "movies";

    // Created on first use (UI thread only) for the engine folder given then.
    static MovieEngine* instance(const std::filesystem::path& engineDir);
    // The client, as the module's entry was given it.
    static EngineModuleHost* host() { return host_; }
    static void setHost(EngineModuleHost* host);

    QWebEngineProfile* profile() const { return profile_; }
    MovieSocketBridge* bridge() const { return bridge_; }
    const std::filesystem::path& directory() const { return dir_; }
    // An address of the scheme that the scheme serves: an engine file, the link movie, or a
    // page of a movie (with what lies beside the movie; the handler checks that).
    bool isServed(const QUrl& url) const;
    // An engine file by its name, when it is one of the files the engine folder held at start.
    bool isEngineFile(const QString& name) const { return files_.contains(name); }

    QString add(EnginePlayer* player);
    void remove(const QString& id);
    EnginePlayer* find(const QString& id) const;
    // The player whose page has this id: its own, or the spare page it took over.
    EnginePlayer* findByPage(const QString& pageId) const;
    void aliasPage(const QString& pageId, const QString& playerId);
    int playerCount() const { return static_cast<int>(players_.size()); }

    // Pages that have the engine started and wait for a movie (spare pages), so that a movie
    // starts without loading the engine first: one more is made once a movie has started, until
    // spareTarget() are ready, one at a time.
    void prepareSpare();
    // How many spare pages the engine keeps ready now.
    int spareTarget() const;
    // The first ready spare page, now owned by the caller, with its host and id; null otherwise.
    MoviePage* takeSpare(EngineHost** host, QString* id);
    // The spare page with this id has the engine started.
    void spareReady(const QString& id);
    bool hasReadySpare() const { return readySpares() > 0; }
    int readySpares() const;
    // The id of the spare page a movie takes next (ready or still loading); empty when none.
    QString spareId() const;
    int spareCount() const { return static_cast<int>(spares_.size()); }
    // The ids of the spare pages, the next one to go first.
    QStringList spareIds() const;
    bool isSpare(const QString& id) const;
    // The movie a spare page plays while it waits: one empty frame.
    static QByteArray blankMovie();

    // What a page of the engine was given last (a movie, a file beside one, a file fetched for
    // one), for the log line when the renderer ends while it loads.
    // `player` is the movie it was for, if any.
    // `itsMovie`: the player's own movie, which starts it.
    void noteLoading(const QString& what, EnginePlayer* player = nullptr, bool itsMovie = false);
    // The renderer that serves the pages ended: one line for the log, however many pages it
    // served; the spare pages it held go.
    void rendererEnded(int code);
    // The names of the movies busy now (RendererEnds::Activity).
    QStringList busyMovies() const;
    // Whether the renderer's last end counts against this movie (RendererEnds).
    bool lastEndCountsAgainst(const EnginePlayer* player) const;
    // After an end, the movies start again one at a time: each once the one before has settled
    // after its ready report (or failed, or gone, or not reported ready within the bound).
    void startAgain(EnginePlayer* player);
    // The player that started again has settled (or will not): the next one starts.
    void startedAgain(EnginePlayer* player);

    // An engine code file (a .wasm) as the pages get it: with the bound on each movie's memory
    // (EngineCode); empty when it cannot be read or bounded (it is then served as it is, logged).
    QByteArray engineCode(const QString& name);
    // Checks the renderer's memory now: past its bound, the movie that holds the most in it is
    // stopped. (A timer does it every MEMORY_CHECK_MS while movies play.)
    void checkRendererMemory();
    static constexpr int MEMORY_CHECK_MS = 1000;
    // The renderer's resident memory in bytes, from /proc; -1 when it cannot be read.
    static int64_t residentBytes(qint64 pid);

    // The web engine's compositing for this machine, as switches for its processes
    // (MovieScreen.cpp).
    static QByteArray compositingSwitches();
    // Whether the pages are composited in software (compositingSwitches chose it).
    bool composesInSoftware() const { return softwareCompositing_; }

    // Starts the spare page while no movie plays yet: the client calls it early in its start, so
    // that the engine's processes start and its code compiles beside the client's own start. It
    // returns once the page has the engine's code (at most holdMs), running the event loop
    // meanwhile (no user input: no window is open yet).
    void warmUp(int holdMs);
    // A player about to play while the spare page is still on its way waits for it (at most the
    // bound on a movie's ready report): compiling the engine a second time beside it would take
    // longer, most of all on a busy machine. True when the player waits; it is played once the
    // page is ready.
    bool waitForSpare(EnginePlayer* player);

signals:
    // A page has the engine's compiled code (its WebAssembly) whole.
    void codeServed();

public:
    // Spare pages kept while only the first movie plays (the login screen): the screen after it
    // brings this many movies at once.
    static constexpr int SPARES_BESIDE_FIRST_MOVIE = 3;

private:
    explicit MovieEngine(std::filesystem::path dir);
    void closeAll();
    void startSpare();
    bool spareLoading() const;

    struct Spare {
        QPointer<MoviePage> page;
        EngineHost* host = nullptr;
        QString id;
        bool ready = false;
    };
    QList<Spare> spares_;                    // the first ready one goes first
    QList<QPointer<EnginePlayer>> waiting_;  // players waiting for a spare page, first first

    std::filesystem::path dir_;
    QStringList files_;
    QWebEngineProfile* profile_ = nullptr;
    bool softwareCompositing_ = false;
    MovieSocketBridge* bridge_ = nullptr;
    QMap<QString, QPointer<EnginePlayer>> players_;
    QMap<QString, QString> pageAliases_;  // a spare page's id -> the player that took it
    uint64_t nextId_ = 0;
    QString loading_;
    // The movies busy when the renderer ended last (RendererEnds::Activity).
    QList<const EnginePlayer*> endBusy_;
    // The movies waiting to start again, first first, and the one starting again now.
    QList<QPointer<EnginePlayer>> againQueue_;
    // Whether the movies start again one at a time after the last end: when it found a movie busy,
    // or came while they started again, so that a movie that ends it as it starts is alone when it
    // does so again. An end no movie could have caused (the system's) brings them all back at once:
    // a player's tables would otherwise wait for each other's start, their news piling up.
    bool oneAtATime_ = false;
    QPointer<EnginePlayer> startingAgain_;
    QTimer againTimer_;
    void startNextAgain();
    bool rendererEndLogged_ = false;  // for the renderer that just ended
    QMap<QString, QByteArray> code_;  // engine code files as served, by name
    QTimer memoryCheck_;
    bool measuring_ = false;  // the pages were asked what their movies hold
    qint64 settledAt_ = 0;    // no check before this (ms since the epoch): a stopped movie's memory goes
    static constexpr int MEMORY_ANSWER_MS = 3000;
    static constexpr int MEMORY_SETTLE_MS = 10000;
    static EngineModuleHost* host_;
};

// Answers a request for a file beside the player's movie, or refuses it with a log line.
void serveBeside(QWebEngineUrlRequestJob* job, EnginePlayer& player, const QString& relative);

class MovieSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    explicit MovieSchemeHandler(MovieEngine* engine) : QWebEngineUrlSchemeHandler(engine), engine_(engine) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    MovieEngine* engine_;
};

class MovieRequestFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit MovieRequestFilter(MovieEngine* engine)
        : QWebEngineUrlRequestInterceptor(engine), engine_(engine) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    MovieEngine* engine_;
};

// A movie page: navigates nowhere but within the scheme, and keeps the engine's error lines.
class MoviePage : public QWebEnginePage {
    Q_OBJECT
public:
    MoviePage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}
    QString lastError() const { return lastError_; }

signals:
    // The page's policy refused a script (an address of "javascript:", an eval of the external
    // interface's calls) or a load; the web engine's own words.
    void refused(const QString& what);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    QString lastError_;
};

// The page's partner on the web channel.
class EngineHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString config READ config CONSTANT)
public:
    // Without a player: the host of the engine's spare page with this id.
    EngineHost(EnginePlayer* player, QObject* parent, QString spareId = {});
    QString config() const;
    void setPlayer(EnginePlayer* player) { player_ = player; }

public slots:
    void fsCommand(const QString& command, const QString& args);
    void loaded(int frames);
    void ready();
    void drawn();
    void failed(const QString& why);
    // The engine stopped the movie as it played (it ran past its memory, or the engine gave it up).
    void stopped(const QString& why);
    // The page has sent `sent` bytes so far on its link `serial` (MovieSocketBridge::pageSent).
    void linkSent(int serial, double sent);
    void variableLost(const QString& name);
    // The movie's request to an address of a scheme the page fetches nothing from.
    void addressRefused(const QString& address);
    // The movie asked to open a page or a window.
    void openRefused(const QString& address);
    // The web engine refused to run script the movie gave the page (an external-interface call);
    // `sample` is its beginning.
    void scriptRefused(const QString& sample);
    // The movie sent an FSCommand longer than a movie may send; the page dropped it.
    void fsCommandRefused(const QString& command, double length);
    // The page has the engine's compiled code (its WebAssembly) whole.
    void codeArrived();

private:
    QPointer<EnginePlayer> player_;
    QString spareId_;
};

// One movie in the engine, on the UI thread. It deletes itself once unloaded.
class EnginePlayer : public QObject {
    Q_OBJECT
public:
    EnginePlayer(std::weak_ptr<EngineMovieControl> control, std::string path, MoviePreparation prepare);
    ~EnginePlayer() override;

    // Prepares the movie off the UI thread, then plays it.
    void start();
    void setVariable(const QString& name, const QString& value);
    void unload();
    void fail(const QString& why);
    // The engine's renderer ended under the movie's page: the movie starts again on a new page,
    // unless it ended it too often itself (RendererEnds).
    void onRendererEnded(int code);

    // The cover in the movie's colour until it has drawn, and the page kept only as awake as the
    // movie can be seen; the bound on its ready report runs only while it can be
    // (MovieScreen.cpp).
    void attachScreen(const EngineMovieControl::PlayOptions& options);
    void onDrawn();
    void prepareSpareOnceSeen();
    // Its page has sent so much on its link of this serial.
    void onLinkSent(int serial, qint64 sent);
    // The renderer under its page, or 0 when it has none.
    qint64 rendererPid() const;
    // Asks its page how much memory its movie holds in the engine; `answer` gets the bytes (-1
    // for no answer). Once the movie runs.
    void measureMemory(std::function<void(int64_t)> answer);
    RendererEnds::Activity& activity() { return activity_; }
    const RendererEnds::Activity& activity() const { return activity_; }
    // Its page is loading the engine or the movie: it has not reported ready yet.
    bool isStarting() const { return state_ == State::Loading; }
    void onSeenChanged(bool seen);
    // A text of its link has gone to the movie: a page asleep wakes to answer it.
    void onLinkText();
    // The movie has sent a text over its link (the answer to the last one, say).
    void onLinkAnswer();

    // For the page.
    QString config();
    const QByteArray& served() const { return served_; }
    const QString& name() const { return name_; }
    void onFsCommand(const QString& command, const QString& args);
    void onLoaded(int frames);
    void onReady();
    void onVariableLost(const QString& name);
    void onRefused(const QString& what);
    // The engine's base address for the control's Base; empty when there is none to give.
    QString baseOption(const QString& base);
    // The quality of the running movie.
    void setQuality(const QString& quality);
    // The control's window mode, alignment and load variables as the engine's load options.
    static void applyLoadOptions(const EngineMovieControl::PlayOptions& o, QJsonObject& options,
                                 QJsonObject& parameters);
    // A file beside the movie by its path relative to the movie's folder: the file's real path,
    // or empty with the reason when it is not one the movie may load.
    QString besideFile(const QString& relative, QString* why) const;
    // Answers the movie's request to another site: fetched by the client when it is the site's
    // own file server (with POST and the body when `post` is given), refused and logged otherwise.
    void fetchForMovie(QWebEngineUrlRequestJob* job, const QString& address,
                       std::optional<SitePost> post = std::nullopt);
    // A request of the movie's page that was refused (logged once per address).
    void onAddressRefused(const QUrl& url, const QString& why);
    // The movie asked to open a page or a window (getURL to an address): refused and logged.
    void onOpenRefused(const QString& address);
    // A command the page dropped for its length: logged.
    void onFsCommandRefused(const QString& command, qint64 length);

    // A movie may log this many of its refusals; later ones are counted, one line saying so. The
    // memo of what was logged holds texts of at most MAX_LOGGED_CHARS characters.
    static constexpr int MAX_REFUSALS_LOGGED = 64;
    static constexpr int MAX_LOGGED_CHARS = 300;
    // The longest FSCommand (command and arguments, in UTF-16 units) a movie may send, as a text
    // over the link may be.
    static constexpr qint64 MAX_FSCOMMAND_CHARS = 1 << 20;
    // How many refusals went unlogged past the bound.
    uint64_t refusalsUnlogged() const { return refusalsUnlogged_; }
    // The page (MoviePage.html, a resource of the engine module) with its script policy.
    static QByteArray pageHtml();
    // The page with its script policy: only its own scripts, the engine's files and the engine's
    // code compiled from them run; no eval, no "javascript:" address, no inline handler.
    static QByteArray withScriptPolicy(const QByteArray& page);
    // What a spare page plays while it waits.
    static QString spareConfig(const QString& id);
    // What every page's engine is given: its movie's address, where its files are, no extras.
    static QJsonObject engineOptions(const QString& id);

    // Plays the prepared movie in the control's area; a player that waited for the spare page
    // is played again once it is ready. Does nothing for one that plays already.
    void play();
    // Waits for the spare page still: neither played nor failed since it began to.
    bool waitsForSpare() const { return waitedForSpare_ && state_ == State::Created; }

private:
    void prepared(PreparedMovie movie);
    // Started again after an end, it has settled (or failed, or gone): the next one starts.
    void settledAgain();
    void sendVariable(const QString& name, const QString& value);
    // Logs a refusal of the movie's, the first time its key comes and while the bound allows.
    void logRefusal(const QString& key, const QString& message, const QString& why);

    enum class State { Created, Preparing, Loading, Running, Failed, Unloaded };
    std::weak_ptr<EngineMovieControl> control_;
    const std::string path_;
    const QString name_;
    MoviePreparation prepare_;
    QByteArray served_;
    bool takesVariables_ = false;
    bool sound_ = true;
    QString variableCallback_;
    QString about_;
    State state_ = State::Created;
    QString id_;
    QPointer<QWebEngineView> view_;
    QPointer<MoviePage> page_;
    QWebChannel* channel_ = nullptr;
    QTimer readyTimer_;
    int readyLeftMs_ = -1;  // what is left of the bound while the movie cannot be seen
    bool waitedForSpare_ = false;
    QPointer<QWidget> cover_;
    QPointer<MovieVisibility> visibility_;
    bool coverWatched_ = false;
    bool configTaken_ = false;
    std::vector<std::pair<QString, QString>> parameters_;
    std::vector<std::pair<QString, QString>> pending_;
    std::vector<std::pair<QString, QString>> given_;  // set after its load, in order
    RendererEnds rendererEnds_;
    RendererEnds::Activity activity_;
    bool startingAgain_ = false;  // started again after an end, not settled yet
    QTimer settleTimer_;          // from its ready report, started again, until it has settled
    // What of the movie's refusals was logged (addresses, kinds of script, commands), each once;
    // at most MAX_REFUSALS_LOGGED of them, each at most MAX_LOGGED_CHARS long.
    QSet<QString> refusalsLogged_;
    uint64_t refusalsUnlogged_ = 0;
};

// The runtime through which a control reaches its player (EnginePlayer.cpp).
std::shared_ptr<MovieRuntime> engineRuntime(EnginePlayer* player);

}  // namespace gaming::client::movie
