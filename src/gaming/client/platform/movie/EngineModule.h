#pragma once

#include <QByteArray>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "gaming/client/platform/movie/MovieRuntime.h"

class QWidget;

// The seam between the client and the movie engine module (the SWF engine in a web engine, built
// as a shared module of its own beside client.exe). The web engine's libraries take most of the
// dynamic loader's work of a start; the client loads the module once its first window shows or
// its first movie needs the engine, and until then links none of them. Only what is declared
// here crosses: abstract classes and the module's one exported function. The module calls
// nothing of the client's code directly (its own copies of the client's statics would be other
// objects than the client's).

namespace gaming::client::movie {

// What a movie played by the engine asks of its control. Called on the UI thread.
class EngineMovieControl {
public:
    // Ready states, as the control numbers them.
    static constexpr int32_t READYSTATE_LOADING = 1;
    static constexpr int32_t READYSTATE_LOADED = 2;
    static constexpr int32_t READYSTATE_INTERACTIVE = 3;
    static constexpr int32_t READYSTATE_COMPLETE = 4;

    // The control's properties that the engine has options for.
    struct PlayOptions {
        int32_t backgroundColour = -1;  // 0x00BBGGRR; -1: the movie's own
        // The movie's own background (0x00BBGGRR; -1: it sets none), which the area shows
        // until the movie has drawn.
        int32_t movieBackground = -1;
        int32_t scaleMode = 0;  // ShowAll, NoBorder, ExactFit, NoScale
        std::string quality;
        bool menu = true;
        std::string windowMode;  // WMode: "Window", "Opaque", "Transparent", "Direct", "GPU"
        std::string stageAlign;  // SAlign: some of the letters L, R, T, B
        std::string flashVars;   // FlashVars: name=value pairs joined by '&', URL-encoded
        std::string base;        // Base: the folder relative addresses of the movie start from
    };

    virtual QWidget* viewWidget() const = 0;
    virtual PlayOptions playOptions() const = 0;
    virtual void raiseFSCommand(const std::string& command, const std::string& args) = 0;
    virtual void raiseProgress(int32_t percent) = 0;
    virtual void setReadyState(int32_t state) = 0;
    // The movie's frame count, from its header as the engine read it.
    virtual void setTotalFrames(int32_t frames) = 0;
    virtual void playWithoutRuntime() = 0;
    // The movie cannot be played in the engine: the control tells its site (after
    // playWithoutRuntime).
    virtual void notPlayed(const std::string& why) = 0;

protected:
    ~EngineMovieControl() = default;
};

// Where the engine finds the link movie that gives movies older than SWF 8 their variables (see
// SwfFile.h); the module serves it there.
inline constexpr const char* LINK_MOVIE_URL = "gcmovie://movies/link.swf";

// A movie file as the engine gets it, made off the UI thread.
struct PreparedMovie {
    QByteArray movie;     // empty when refused
    std::string refused;  // why the engine does not get it
    // Variables set after the movie started reach it; otherwise `noRoad` says why not.
    bool takesVariables = false;
    std::string noRoad;
    std::string road;      // how the variables reach it
    std::string callback;  // the external-interface callback that sets them
    std::string about;     // "SWF <version>, <compression>[, ActionScript 3]"
    // Whether the movie may make a sound of its own; one that cannot starts with its sound
    // asleep, woken when it fetches something that may sound.
    bool sound = true;
};
using MoviePreparation = std::function<PreparedMovie()>;

// A file of the site's own file server, as the client fetched it for a movie.
struct SiteFile {
    QByteArray data;
    std::string contentType;  // the server's; empty when it named none
    std::string refused;      // why the movie does not get it; empty when it does
};

// The body a movie sends to the site's file server (a form of its variables), with its type.
struct SitePost {
    QByteArray body;
    std::string contentType;
};

// What the module asks of the client.
class EngineModuleHost {
public:
    // A line for the log and the warning file, with the reason.
    virtual void log(const std::string& message, const std::string& why) = 0;
    // The bound on a movie's ready report, read at each start.
    virtual int readyTimeoutMs() = 0;
    // The movie listener's port; 0 while it has none.
    virtual int linkPort() = 0;
    // The socket bridge opened (or closed) a connection to the listener from this local port
    // (OwnLinks in MovieLinkPort.h). Any thread.
    virtual void ownLink(uint16_t localPort, bool open) = 0;
    // The movie served at LINK_MOVIE_URL.
    virtual QByteArray linkMovie() = 0;
    // Why a movie may not have the file at this address fetched for it; empty when it may (the
    // address lies on the site's own file server: https, plain http only where the deployment
    // allows it). UI thread.
    virtual std::string siteFileRefusal(const std::string& url) = 0;
    // Fetches such a file, no larger than a movie may be: with GET, or with POST and the body
    // when `post` is given. Blocks: never called on the UI thread.
    virtual SiteFile fetchSiteFile(const std::string& url, const SitePost* post) = 0;

    // Why a file a movie loads may not reach the engine (SwfFile::loadedFileRefusal, with the
    // client's bound on a movie's length); empty when it may. Any thread.
    virtual std::string loadedFileRefusal(const QByteArray& file) = 0;
    // The most memory one movie's instance of the engine may take, and the most the renderer that
    // plays them all may take before the movie that holds the most is stopped; in bytes.
    virtual int64_t movieMemoryBound() = 0;
    virtual int64_t rendererMemoryBound() = 0;

protected:
    ~EngineModuleHost() = default;
};

class EngineModule {
public:
    // A runtime that plays the movie in the control's area; the engine starts with the first
    // one, for the folder of engine files given then. `prepare` makes the movie as the engine
    // gets it; the runtime calls it on a thread of its own once the movie is loaded. UI thread.
    virtual std::shared_ptr<MovieRuntime> createRuntime(std::weak_ptr<EngineMovieControl> control,
                                                        const std::filesystem::path& engineDir,
                                                        const std::string& moviePath,
                                                        MoviePreparation prepare) = 0;
    // Starts the engine for the folder of engine files now, with a page that has its code
    // loaded, so that the first movie finds it ready; holds the caller at most holdMs for that.
    // UI thread.
    virtual void warmUp(const std::filesystem::path& engineDir, int holdMs) = 0;

protected:
    ~EngineModule() = default;
};

// The module's entry: the module, answering to the host (which outlives it). Starts nothing.
using EngineModuleEntry = EngineModule* (*)(EngineModuleHost* host);

}  // namespace gaming::client::movie

// The module's file beside client.exe, and its one exported name.
#define GC_MOVIE_ENGINE_MODULE_FILE "movieengine.so"
#define GC_MOVIE_ENGINE_MODULE_ENTRY "gc_movie_engine_module"
