// What the movie scheme serves (the page, the engine's files, the movie and the files beside it)
// and what a movie's page may ask for elsewhere.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QWebEngineUrlRequestJob>

#include "gaming/client/framework/StartTrace.h"
#include "gaming/client/platform/movie/MovieEngine.h"
#include "gaming/client/platform/movie/MovieSocketBridge.h"

namespace gaming::client::movie {

namespace {

// The largest body a movie's POST may carry. The page sends it inside an address, which the web
// engine takes up to 2 MiB long; MoviePage.html holds the same bound.
constexpr qint64 MAX_POST_BYTES = 1 << 20;

}  // namespace

// Branches are tried in a fixed order: the link movie's exact address, then "fetch", then
// "engine", and only then the first path part as a page's id. A page whose id was one of those two
// words could therefore not be reached. Each branch ends in a reply or a fail, or hands the job to
// a function that does so, perhaps later; a path that did neither would leave the page waiting.
void MovieSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    // Empty parts are dropped, so "/7//movie.swf" gives "7" and "movie.swf", the same as with one
    // slash.
    const QStringList parts = url.path().split('/', Qt::SkipEmptyParts);
    if (startTraceFile() >= 0) startTrace("serve", url.path().toStdString());
    // Compared as a whole address, ahead of the host and part checks, so it need not satisfy them.
    if (url == QUrl(QString::fromLatin1(LINK_MOVIE_URL))) {
        auto* buffer = new QBuffer(job);
        buffer->setData(MovieEngine::host()->linkMovie());
        buffer->open(QIODevice::ReadOnly);
        job->reply("application/x-shockwave-flash", buffer);
        return;
    }
    // From here on parts[0] and parts[1] exist; the code below indexes both without asking again.
    if (url.host() != MovieEngine::HOST || parts.size() < 2) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Answers from memory. The buffer is the job's child, so it lives as long as the job reads
    // from it and goes with it. The data is set before opening, as an open QBuffer does not take
    // new data.
    auto replyWith = [job](const char* type, const QByteArray& data) {
        auto* buffer = new QBuffer(job);
        buffer->setData(data);
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
    };
    const QString& file = parts[1];
    if (parts[0] == "fetch") {
        // A movie's request to another site, which its page hands here: "fetch/<player>?<address>".
        EnginePlayer* asking = parts.size() == 2 ? engine_->find(file) : nullptr;
        // The player is named in the path, so a request under an unknown name, or with further
        // path parts, ends here.
        if (!asking) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // Kept percent-encoded, so that an "&" inside the address or the type is still "%26" when
        // the fields are split below; each field is decoded only after that.
        const QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
        if (!query.startsWith("post&")) {
            asking->fetchForMovie(job, QUrl::fromPercentEncoding(query));
            return;
        }
        // This web engine hands a scheme's handler no request body: the page puts a POST's into
        // the address, "fetch/<player>?post&<address>&<type>&<length>&<body, base64url>".
        const QList<QByteArray> fields = query.split('&');
        // Exactly five fields, "post" included. "post&<address>&text%2Fplain&3&YWJj" gives the
        // type "text/plain", the length 3 and the body "abc". With another count the address stays
        // empty and the request fails as invalid below.
        const QString address = fields.size() == 5 ? QUrl::fromPercentEncoding(fields[1]) : QString();
        bool counted = false;
        const qint64 length = fields.size() == 5 ? fields[3].toLongLong(&counted) : -1;
        SitePost post;
        post.contentType = QUrl::fromPercentEncoding(fields.value(2)).toStdString();
        const auto body = QByteArray::fromBase64Encoding(
            fields.value(4), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        // The stated length must match the decoded body, which catches an address cut short on its
        // way; an empty body with length 0 passes. A length over the bound is let through this
        // test whatever the body's size, so that the next one can report it with its number. A
        // negative length never matches a size and fails here.
        if (address.isEmpty() || !counted || !body ||
            (length <= MAX_POST_BYTES && body.decoded.size() != length)) {
            job->fail(QWebEngineUrlRequestJob::UrlInvalid);
            return;
        }
        if (length > MAX_POST_BYTES) {
            // The refusal is noted on the player as well as failing the job, with the length the
            // page stated rather than the size of what arrived.
            asking->onAddressRefused(QUrl(address),
                                     QStringLiteral("a POST of %1 bytes, more than the %2 a movie "
                                                    "may send")
                                         .arg(length)
                                         .arg(MAX_POST_BYTES));
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        post.body = body.decoded;
        asking->fetchForMovie(job, address, std::move(post));
        return;
    }
    if (parts[0] == "engine") {
        // The name is checked against the engine's own files before it is joined to the directory
        // below, so no other name reaches the disk.
        if (parts.size() != 2 || !engine_->isEngineFile(file)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        if (file.endsWith(".wasm")) {
            // The engine's code with a bound on each movie's memory.
            const QByteArray code = engine_->engineCode(file);
            // Empty code is not an error: the file is then served from the directory as it stands,
            // by the path below.
            if (!code.isEmpty()) {
                replyWith("application/wasm", code);
                return;
            }
        }
        // Owned by the job, which reads from it after this function has returned; on the failing
        // path it is freed with the job too.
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
    // The spare page is the same page over a blank movie, kept ready for the next player. Once a
    // player has taken it, its movie's relative addresses still start with the page's id.
    const bool spare = engine_->isSpare(parts[0]);
    // Null for a spare page, so the branches below must ask for one or the other before using the
    // player.
    EnginePlayer* player = spare ? nullptr : engine_->findByPage(parts[0]);
    if (!spare && !player) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    } else if (parts.size() == 2 && file == "index.html") {
        replyWith("text/html", EnginePlayer::pageHtml());
    } else if (parts.size() == 2 && file == "qwebchannel.js") {
        QFile f(":/qtwebchannel/qwebchannel.js");
        f.open(QIODevice::ReadOnly);
        replyWith("text/javascript", f.readAll());
    } else if (parts.size() == 2 && file == "movie.swf") {
        // A spare page has no player to note the load on; its blank movie is served without a
        // note.
        if (player) engine_->noteLoading("movie " + player->name(), player, true);
        replyWith("application/octet-stream", spare ? MovieEngine::blankMovie() : player->served());
    } else if (player) {
        // Whatever else is asked for under a player's page id is taken as a path relative to its
        // movie: "7/sounds/a.mp3" becomes "sounds/a.mp3".
        engine_->noteLoading(parts.mid(1).join('/') + " beside movie " + player->name(), player);
        serveBeside(job, *player, parts.mid(1).join('/'));
    } else {
        // Reached by a spare page only: its blank movie has no folder to serve from.
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    }
}

// Returning without a call to block lets a request go on, so each early return is a permission and
// whatever matches none of them is blocked.
void MovieRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    // Both carry or name content already in the page, so nothing is fetched from elsewhere.
    if (scheme == "data" || scheme == "blob") return;
    if (scheme == MovieEngine::SCHEME && engine_->isServed(url)) return;
    // The movies' sockets, through the bridge.
    if ((scheme == "ws" || scheme == "http") && url.host() == "127.0.0.1" &&
        url.port() == engine_->bridge()->port())
        return;
    info.block(true);
    // The movie whose page asked, by the page's address.
    const QStringList page = info.firstPartyUrl().path().split('/', Qt::SkipEmptyParts);
    // Pages are served under their id, so the first path part of the asking page's address finds
    // the player. With none found, there is nobody to note the refusal on, and it is only printed
    // when tracing.
    if (EnginePlayer* player = page.isEmpty() ? nullptr : engine_->findByPage(page[0])) {
        player->onAddressRefused(url, QStringLiteral("not the movie's folder nor the engine's"));
    } else if (qEnvironmentVariableIsSet("GC_MOVIE_ENGINE_TRACE")) {
        qInfo("movie page blocked: %s", qPrintable(url.toString()));
    }
}

namespace {

// Uncompressed, zlib and LZMA movies. The caller passes the first three bytes; a shorter file
// matches none.
bool isSwfSignature(const QByteArray& head) {
    return head == "FWS" || head == "CWS" || head == "ZWS";
}

// Goes by the last suffix in lower case, so "A.JPEG" is "image/jpeg". The results are literals and
// stay valid after the call.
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

// Plain files are streamed from disk at once; movies are read and examined on a pool thread and
// answered from memory later. The job is therefore often still open when this returns.
void serveBeside(QWebEngineUrlRequestJob* job, EnginePlayer& player, const QString& relative) {
    QString why;
    const QString file = player.besideFile(relative, &why);
    auto* f = file.isEmpty() ? nullptr : new QFile(file, job);
    if (!f || !f->open(QIODevice::ReadOnly)) {
        // besideFile gives a reason whenever it finds no file, so an empty one means that the file
        // was found but did not open.
        if (why.isEmpty()) why = QStringLiteral("it cannot be read");
        player.onAddressRefused(job->requestUrl(), why);
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Peeking leaves the read position at the start, so the reply still sends the first three
    // bytes. The content decides, not the suffix: a movie named "a.txt" is examined as well.
    if (!isSwfSignature(f->peek(3))) {
        job->reply(contentType(file), f);
        return;
    }
    // A movie is looked into first (off this thread: it may need decompressing), as the movie
    // that loads it was.
    delete f;
    // The job and the player may both be deleted while the pool works. The guarded pointers are
    // only carried through the worker and are looked at back on the application's thread.
    QPointer<QWebEngineUrlRequestJob> pending(job);
    QPointer<EnginePlayer> asking(&player);
    const QUrl url = job->requestUrl();
    QThreadPool::globalInstance()->start([pending, asking, url, file] {
        QFile in(file);
        QByteArray data = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        const std::string refused = MovieEngine::host()->loadedFileRefusal(data);
        // Jobs and players belong to the application's thread, so the outcome is queued there
        // instead of being used on the worker.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [pending, asking, url, file, refused, data = std::move(data)]() mutable {
                if (!pending) return;
                if (!refused.empty()) {
                    // The player can be gone while the job is still open; the note is then
                    // dropped, but the job still gets its answer.
                    if (asking) asking->onAddressRefused(url, QString::fromStdString(refused));
                    pending->fail(QWebEngineUrlRequestJob::RequestDenied);
                    return;
                }
                auto* buffer = new QBuffer(pending.data());
                buffer->setData(std::move(data));
                buffer->open(QIODevice::ReadOnly);
                pending->reply(contentType(file), buffer);
            },
            Qt::QueuedConnection);
    });
}

// Returns the file's real path, or an empty string with the reason in why, which must not be null.
// why is left alone on success.
QString EnginePlayer::besideFile(const QString& relative, QString* why) const {
    // The movie's own folder and the folders below it: after links are followed, the file must
    // still lie there. (The web engine has already taken "." and ".." out of the address.)
    const QString folder = QFileInfo(QString::fromStdString(path_)).absoluteDir().canonicalPath();
    // canonicalPath is empty when the folder does not exist; without this test the prefix compared
    // below would be just "/", which every absolute path starts with.
    if (folder.isEmpty() || relative.isEmpty() || relative.split('/').contains(QStringLiteral(".."))) {
        *why = QStringLiteral("not below the movie's folder");
        return {};
    }
    const QFileInfo target(folder + '/' + relative);
    // Links are resolved here, and the result is empty when the target does not exist.
    const QString real = target.canonicalFilePath();
    if (real.isEmpty()) {
        *why = QStringLiteral("no such file beside the movie");
        return {};
    }
    // The slash matters: for the folder "/m/game", the file "/m/game2/a.swf" would pass a
    // comparison without it.
    if (!real.startsWith(folder + '/')) {
        *why = QStringLiteral("it leads out of the movie's folder");
        return {};
    }
    // A folder below the movie's own passes the tests above, but has no content to serve.
    if (!QFileInfo(real).isFile()) {
        *why = QStringLiteral("not a file");
        return {};
    }
    return real;
}

// Works in three steps: the address is judged here, the fetch and the look into its data run on a
// pool thread, and the reply is made back on the application's thread.
void EnginePlayer::fetchForMovie(QWebEngineUrlRequestJob* job, const QString& address,
                                 std::optional<SitePost> post) {
    // The client fetches what lies on the site's own file server; nothing else reaches the movie.
    const std::string why = MovieEngine::host()->siteFileRefusal(address.toStdString());
    // Judged before anything is queued, so a refused address causes no fetch.
    if (!why.empty()) {
        onAddressRefused(QUrl(address), QString::fromStdString(why));
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    MovieEngine::instance({})->noteLoading(address.left(MAX_LOGGED_CHARS) + " for movie " + name_, this);
    QPointer<QWebEngineUrlRequestJob> pending(job);
    QPointer<EnginePlayer> self(this);
    QThreadPool::globalInstance()->start([pending, self, address, post = std::move(post)] {
        SiteFile file = MovieEngine::host()->fetchSiteFile(address.toStdString(), post ? &*post : nullptr);
        // The data is looked into only after a fetch that was not refused, which also keeps the
        // fetch's own reason from being overwritten.
        if (file.refused.empty()) file.refused = MovieEngine::host()->loadedFileRefusal(file.data);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [pending, self, address, file = std::move(file)]() mutable {
                // The page may have gone, or given up the request, meanwhile.
                if (!pending) return;
                if (!file.refused.empty()) {
                    if (self) self->onAddressRefused(QUrl(address), QString::fromStdString(file.refused));
                    pending->fail(QWebEngineUrlRequestJob::RequestFailed);
                    return;
                }
                auto* buffer = new QBuffer(pending.data());
                buffer->setData(std::move(file.data));
                buffer->open(QIODevice::ReadOnly);
                // The type that came with the file wins; without one the address's suffix decides.
                // fileName leaves out the query, so "list.xml?x=1" gives "text/xml".
                const QByteArray type = file.contentType.empty()
                                            ? QByteArray(contentType(QUrl(address).fileName()))
                                            : QByteArray::fromStdString(file.contentType);
                pending->reply(type, buffer);
            },
            Qt::QueuedConnection);
    });
}

// A name and password written into the address are taken out before it goes into the log.
void EnginePlayer::onAddressRefused(const QUrl& url, const QString& why) {
    const QString address = url.toString(QUrl::RemoveUserInfo);
    logRefusal("address " + address, "asked for " + address, why);
}

void EnginePlayer::onOpenRefused(const QString& address) {
    logRefusal("open " + address, "asked to open " + address,
               QStringLiteral("a movie opens no page or window"));
}

}  // namespace gaming::client::movie
