// The page a movie plays in (MoviePage.html, a resource of the engine module) and what a movie's
// script may run in it.
#include <QCryptographicHash>
#include <QFile>
#include <QTime>

#include "gaming/client/platform/movie/MovieEngine.h"

namespace gaming::client::movie {

QByteArray EnginePlayer::pageHtml() {
    static const QByteArray page = [] {
        QFile f(QStringLiteral(":/movieengine/MoviePage.html"));
        if (!f.open(QIODevice::ReadOnly)) return QByteArray();
        QByteArray html = f.readAll();
        // GC_MOVIE_FRAME_PACING=display: the engine gets every display frame, as without the
        // page's pacing, for measuring the two against each other.
        if (qgetenv("GC_MOVIE_FRAME_PACING") == "display")
            html.replace("const PACED = true;", "const PACED = false;");
        // GC_MOVIE_STAGE_DRAWING=always: the engine's stage is drawn at each of its frames, also
        // when its picture is the same, for measuring and for finding a picture drawn wrong.
        if (qgetenv("GC_MOVIE_STAGE_DRAWING") == "always")
            html.replace("const KEEP_STILL = true;", "const KEEP_STILL = false;");
        return withScriptPolicy(html);
    }();
    return page;
}

QByteArray EnginePlayer::withScriptPolicy(const QByteArray& page) {
    // The page's own inline scripts by their digests; the engine's files from the scheme; the
    // engine's WebAssembly. Anything else a movie could make the page run (ExternalInterface.call
    // evaluates its function name as script, getURL("javascript:...") runs its address) is
    // refused by the web engine, which says so on the console (MoviePage::refused).
    // ('report-sample': the page's report of a refused script names what it was.)
    QStringList sources{QStringLiteral("%1:").arg(MovieEngine::SCHEME), QStringLiteral("'wasm-unsafe-eval'"),
                        QStringLiteral("'report-sample'")};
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

bool MoviePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    return url.scheme() == MovieEngine::SCHEME;
}

void MoviePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int,
                                         const QString&) {
    if (level == ErrorMessageLevel) lastError_ = message.left(500);
    // The engine's own background worker (made from a blob, which the policy refuses: a page that
    // cannot be seen does not play) is not the movie's doing.
    if (message.startsWith(QLatin1String("Refused to")) &&
        !message.contains(QLatin1String("create a worker")))
        emit refused(message.left(300));
    // GC_MOVIE_ENGINE_TRACE: the pages' console on the client's own, for finding why a movie fails.
    if (qEnvironmentVariableIsSet("GC_MOVIE_ENGINE_TRACE"))
        qInfo("%s movie page: %s", qPrintable(QTime::currentTime().toString("ss.zzz")), qPrintable(message));
}

}  // namespace gaming::client::movie
