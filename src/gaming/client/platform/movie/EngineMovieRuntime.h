#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "gaming/client/platform/movie/EngineModule.h"
#include "gaming/client/platform/movie/MovieRuntime.h"

namespace gaming::client::movie {

class MovieControl;
class EngineModule;

// Plays a loaded movie with the SWF engine: a web view in the control's area shows a page that
// runs the engine, served with the movie by a URL scheme of the runtime's own (see MovieEngine).
// The engine's load reports become the control's ready state and progress, the movie's
// fscommand calls its FSCommand event, and variables set after the movie started reach it
// through a callback that the runtime adds to the movie as it serves it (SwfFile.h says how for
// each kind of movie). The movie file is read and decompressed off the UI thread.
//
// The engine's side lives in the movie engine module beside the program (EngineModule.h), loaded
// once the first window shows or when the first movie needs it. A movie the engine cannot play
// keeps the control's placeholder, with a log line saying why: not a SWF file, the engine files
// or the module missing, or no ready report (an fscommand whose arguments end with " ready
// complete", as every movie of the client sends once it has set itself up) within the setting
// "movie.engine.readyTimeoutMs" of the load, which a movie the engine cannot run never sends.
class EngineMovieRuntime {
public:
    // The folder of the engine files: the setting "movie.engine" ("engine" beside the program
    // by default); "none" turns the engine off.
    static constexpr const char* ENGINE_SETTING = "movie.engine";
    static constexpr const char* READY_TIMEOUT_SETTING = "movie.engine.readyTimeoutMs";
    static constexpr int DEFAULT_READY_TIMEOUT_MS = 60000;
    // How long startEarly holds the client's start for the engine's page to get its code; the
    // start goes on after it either way.
    static constexpr const char* WARM_UP_HOLD_SETTING = "movie.engine.warmUpHoldMs";
    static constexpr int DEFAULT_WARM_UP_HOLD_MS = 2000;
    // The most memory (MiB) one movie may take in the engine: an allocation past it stops that
    // movie alone. The site's screens take a small part of it; a movie that decodes a picture of
    // a gigabyte or makes hundreds of large bitmaps meets it.
    static constexpr const char* MOVIE_MEMORY_SETTING = "movie.engine.maxMovieMemoryMB";
    static constexpr int64_t DEFAULT_MOVIE_MEMORY_MB = 768;
    // The most (MiB) the renderer that plays every movie may hold: past it, the movie that holds
    // the most in it is stopped, and the others play on.
    static constexpr const char* RENDERER_MEMORY_SETTING = "movie.engine.maxRendererMemoryMB";
    static constexpr int64_t DEFAULT_RENDERER_MEMORY_MB = 3072;

    // The engine folder in use; empty when the engine is turned off.
    static std::filesystem::path engineDirectory();
    // The engine files are there.
    static bool isInstalled(const std::filesystem::path& dir);

    // The log line of a movie left to the placeholder, with the reason.
    static void logPlaceholder(const std::string& movie, const std::string& why);

    // A runtime for the movie file; on a movie it cannot play, none, with the reason in `why`.
    // UI thread.
    static std::shared_ptr<MovieRuntime> create(std::weak_ptr<MovieControl> control,
                                                const std::string& moviePath, std::string* why);

    // The movie file as the engine gets it (see SwfFile.h), its uncompressed length bounded by
    // `maxLength` (the setting SwfFile::MAX_LENGTH_SETTING). Any thread.
    static PreparedMovie prepareMovie(const std::string& moviePath, qint64 maxLength);

    // The movies' road to the site's own file server, given by the client's hub: the server's
    // address (the client properties'), whether the deployment allows plain http, and the fetch
    // (the client's HTTP code: GET, or POST with the body when there is one; blocks; at most
    // `maxBytes`). Until it is given, and for every address off that server, a movie's request
    // to another site is refused.
    struct SiteFileRoad {
        std::function<std::string()> address;
        std::function<bool()> allowPlainHttp;
        std::function<SiteFile(const std::string& url, const SitePost* post, int64_t maxBytes)> fetch;
    };
    static void setSiteFileRoad(SiteFileRoad road);
    // Why a movie may not have the file at `url` fetched from the site's file server `server`;
    // empty when it may: the same scheme, host and port, a path in the server's folder, no user
    // in the address, and https unless `allowPlainHttp`.
    static std::string siteFileRefusal(const std::string& url, const std::string& server,
                                       bool allowPlainHttp);

    // The engine module, loaded on first use; null, with the reason, when it cannot be loaded.
    // UI thread.
    static EngineModule* module(std::string* why);

    // Called by the program before its application object exists: sets what the web engine
    // needs set before then, and has the module loaded once the first window shows when movies
    // are to play in the engine.
    static void prepareProcess();

    // Called by the program once its application object exists, before the work of its start
    // (the properties, the update check): when movies are to play in the engine and its files are
    // there, loads the module and has the engine start its processes and compile its code
    // meanwhile, so that the first movie does not wait for them. UI thread.
    static void startEarly();
};

}  // namespace gaming::client::movie
