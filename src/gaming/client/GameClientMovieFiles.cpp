// The movies' road to the site's own file server: a movie the engine plays asks for a file there,
// and the client fetches it with the update's HTTP code (its certificate checks, the authorities
// of the setting UpdateUtils::CA_FILE_SETTING), following a redirect only to another file of the
// same server, bounded as a movie is. A movie's form goes as a POST with its body.
#include <span>

#include "gaming/client/GameClient.h"
#include "gaming/client/platform/movie/EngineMovieRuntime.h"
#include "gaming/client/update/ResourceFetcher.h"
#include "gaming/client/update/UpdateUtils.h"

namespace gaming::client {

movie::SiteFile GameClient::fetchSiteFile(const std::string& fileServer, const std::string& url,
                                          const movie::SitePost* post, int64_t maxBytes) {
    movie::SiteFile file;
    const bool plainHttp = UpdateUtils::plainHttpAllowed();
    // The same test for the first address and for every hop a redirect makes: a redirect
    // elsewhere would hand the movie another server's answer, or another server its form.
    file.refused = movie::EngineMovieRuntime::siteFileRefusal(url, fileServer, plainHttp);
    if (!file.refused.empty()) return file;
    ResourceHttpClient::Options options;
    // A movie waits for its file: a server that stops sending is given up sooner than an update.
    options.lowSpeedTimeSec = 15;
    options.redirectRefusal = [fileServer, plainHttp](const std::string& next) {
        return movie::EngineMovieRuntime::siteFileRefusal(next, fileServer, plainHttp);
    };
    const ResourceHttpClient http(options);
    std::string bytes;
    // The answer no larger than a movie may be, also when the server named no length.
    const ResourceHttpClient::Sink sink = [&](std::span<const uint8_t> data) {
        if (static_cast<int64_t>(bytes.size() + data.size()) > maxBytes)
            throw DownloadSizeException("larger than the bound of " + std::to_string(maxBytes) + " bytes");
        bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
    };
    const auto type = [&](const std::optional<std::string>& t) { file.contentType = t.value_or(""); };
    try {
        if (post) {
            http.post(url, {post->body.toStdString(), post->contentType}, sink, false, {}, type);
        } else {
            http.get(url, sink, false, {}, type);
        }
    } catch (const DownloadSizeException& e) {
        file.refused = e.what();
        return file;
    } catch (const std::exception& e) {
        file.refused = std::string("the file server did not give it: ") + e.what();
        return file;
    }
    file.data = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return file;
}

void GameClient::openMovieFileRoad() {
    movie::EngineMovieRuntime::SiteFileRoad road;
    // Read at each request: the address comes with the client properties, after the start.
    road.address = [] {
        GameClient* hub = getInstance();
        return hub ? hub->getFileServerURL() : std::string();
    };
    road.allowPlainHttp = [] { return UpdateUtils::plainHttpAllowed(); };
    road.fetch = [](const std::string& url, const movie::SitePost* post, int64_t maxBytes) {
        GameClient* hub = getInstance();
        return fetchSiteFile(hub ? hub->getFileServerURL() : std::string(), url, post, maxBytes);
    };
    movie::EngineMovieRuntime::setSiteFileRoad(std::move(road));
}

}  // namespace gaming::client
