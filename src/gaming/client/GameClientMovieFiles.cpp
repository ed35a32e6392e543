// The movies' road to the site's own file server: a movie the engine plays asks for a file there,
// and the client fetches it with the update's HTTP code (its certificate checks, redirects never
// from https down to http), bounded as a movie is.
#include <sstream>

#include "gaming/client/GameClient.h"
#include "gaming/client/platform/movie/EngineMovieRuntime.h"
#include "gaming/client/update/ResourceFetcher.h"
#include "gaming/client/update/UpdateUtils.h"

namespace gaming::client {

namespace {

movie::SiteFile fetchForMovie(const std::string& url, int64_t maxBytes) {
    movie::SiteFile file;
    ResourceHttpClient::Options options;
    // A movie waits for its file: a server that stops sending is given up sooner than an update.
    options.lowSpeedTimeSec = 15;
    const ResourceHttpClient http(options);
    ResourceFetcher::Limits limits;
    limits.wireBytes = maxBytes;
    limits.outputBytes = maxBytes;
    std::ostringstream body;
    try {
        ResourceFetcher::fetch(
            http, url, body, false, limits, {}, {},
            [&](const std::optional<std::string>& type) { file.contentType = type.value_or(""); });
    } catch (const DownloadSizeException&) {
        file.refused = "larger than the bound of " + std::to_string(maxBytes) + " bytes";
        return file;
    } catch (const std::exception& e) {
        file.refused = std::string("the file server did not give it: ") + e.what();
        return file;
    }
    const std::string bytes = std::move(body).str();
    file.data = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return file;
}

}  // namespace

void GameClient::openMovieFileRoad() {
    movie::EngineMovieRuntime::SiteFileRoad road;
    // Read at each request: the address comes with the client properties, after the start.
    road.address = [] {
        GameClient* hub = getInstance();
        return hub ? hub->getFileServerURL() : std::string();
    };
    road.allowPlainHttp = [] { return UpdateUtils::plainHttpAllowed(); };
    road.fetch = &fetchForMovie;
    movie::EngineMovieRuntime::setSiteFileRoad(std::move(road));
}

}  // namespace gaming::client
