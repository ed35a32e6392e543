// What the engine's movies cost on the screen: the cover until a movie has drawn, pages put to
// sleep while their movies cannot be seen, and the compositing that suits the machine.
#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPoint>
#include <QPointer>
#include <QQuickWidget>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <memory>

#include "gaming/client/framework/StartTrace.h"
#include "gaming/client/platform/movie/MovieEngine.h"
#include "gaming/client/platform/movie/MovieVisibility.h"

namespace gaming::client::movie {

namespace {

// The way measured cheapest without a graphics card (bench/figures.md): the web engine's
// compositor in software and the views' scene drawn without OpenGL, so that no frame of a movie
// goes through the software rasteriser's threads in the client.
constexpr const char* SOFTWARE_COMPOSITING = "raster";

// How long the cover waits, once the page says the movie has drawn, for the view to render a frame:
// a view that renders none by then shows what it has.
constexpr int COVER_AFTER_DRAWN_MS = 3000;
// How often it looks.
constexpr int COVER_POLL_MS = 20;

QColor fromBgr(int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The OpenGL the web engine's compositor would use here: a software rasteriser (as on a machine
// without a graphics card, or on a virtual screen) draws every composited frame on the CPU.
bool glIsSoftware() {
    QOpenGLContext context;
    if (!context.create()) return true;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return true;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer = QByteArray(name ? name : "").toLower();
    context.doneCurrent();
    return renderer.isEmpty() || renderer.contains("llvmpipe") || renderer.contains("softpipe") ||
           renderer.contains("swrast") || renderer.contains("software");
}

// Whether a picture of the view has the movie in it: a point of it neither empty (the view without
// a frame) nor the page's bare colour. The middle and the middles of the quarters are looked at.
bool showsMovie(const QImage& picture, QRgb bare) {
    if (picture.isNull()) return false;
    const int w = picture.width(), h = picture.height();
    for (const QPoint p : {QPoint(w / 2, h / 2), QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4),
                           QPoint(w / 4, 3 * h / 4), QPoint(3 * w / 4, 3 * h / 4)}) {
        const QRgb pixel = picture.pixel(p);
        if (qAlpha(pixel) != 0 && (pixel | 0xff000000u) != (bare | 0xff000000u)) return true;
    }
    return false;
}

}  // namespace

QByteArray MovieEngine::compositingSwitches() {
    // GC_MOVIE_COMPOSITING picks one whatever the machine, for measuring them against each
    // other: "gl" (the web engine's own choice), "software" (its compositor in software),
    // "raster" (that, and the view's scene drawn without OpenGL too).
    QByteArray chosen = qgetenv("GC_MOVIE_COMPOSITING");
    if (chosen.isEmpty()) chosen = glIsSoftware() ? SOFTWARE_COMPOSITING : "gl";
    if (chosen == "gl") return {};
    // Without a graphics card every composited frame runs through the software rasteriser's
    // threads; composited in software the renderer hands over finished bitmaps instead, and with
    // the views' scene drawn without OpenGL those are put on the screen without it too
    // (bench/figures.md has the figures of each way).
    if (chosen == "raster" && !qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    return " --disable-gpu --disable-gpu-compositing";
}

void EnginePlayer::attachScreen(const EngineMovieControl::PlayOptions& options) {
    if (!view_ || !page_) return;
    const int32_t colour = options.movieBackground >= 0 ? options.movieBackground : options.backgroundColour;
    // With no colour at all, the placeholder's own.
    cover_ = new MovieCover(view_, colour >= 0 ? fromBgr(colour) : QColor(194, 185, 155));
    visibility_ = new MovieVisibility(
        view_, page_, [this](bool seen) { onSeenChanged(seen); },
        [this] { return state_ == State::Running; });
}

void EnginePlayer::onDrawn() {
    // (A page taken from the spares may report its blank movie drawn too: one watch is enough.)
    if (!cover_ || coverWatched_) return;
    coverWatched_ = true;
    // The page has drawn, but its picture reaches the view some frames later (under software
    // compositing on a busy machine, up to a second); until then the view shows nothing (black) or
    // the page's bare colour (black too, as the panels ask). The cover stays until the view's
    // picture has something of the movie in it, or for a movie that draws nothing there, a while.
    QPointer<QWidget> cover = cover_;
    QPointer<QQuickWidget> surface = view_ ? view_->findChild<QQuickWidget*>() : nullptr;
    if (!surface || !page_) {
        cover->deleteLater();
        return;
    }
    const QRgb bare = page_->backgroundColor().rgb();
    auto* poll = new QTimer(cover);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    connect(poll, &QTimer::timeout, cover, [cover, surface, poll, waited, bare, name = name_.toStdString()] {
        if (surface && waited->elapsed() < COVER_AFTER_DRAWN_MS &&
            !showsMovie(surface->grab().toImage(), bare))
            return;
        startTrace("movie seen", name);
        poll->stop();
        // Hidden now, the view shows at the next paint; deleted once this call is over.
        cover->hide();
        cover->deleteLater();
    });
    poll->start(COVER_POLL_MS);
}

void EnginePlayer::prepareSpareOnceSeen() {
    MovieEngine* engine = MovieEngine::instance({});
    // The next movie's page starts once this movie is on the screen: its start holds the
    // renderer's one thread and this one (each file of the engine it is served), and would hold
    // back this movie's first picture by up to half a second.
    if (!cover_) {
        engine->prepareSpare();
        return;
    }
    connect(cover_, &QObject::destroyed, engine, [engine] { engine->prepareSpare(); });
}

void EnginePlayer::onSeenChanged(bool seen) {
    // The bound on the ready report counts the time the movie could play: a page that cannot be
    // seen does not run its movie (a panel loaded behind the current one waits for its turn).
    if (!seen && readyTimer_.isActive()) {
        readyLeftMs_ = std::max(1, readyTimer_.remainingTime());
        readyTimer_.stop();
    } else if (seen && readyLeftMs_ >= 0 && state_ != State::Failed && state_ != State::Unloaded) {
        readyTimer_.start(readyLeftMs_);
        readyLeftMs_ = -1;
    }
}

void EnginePlayer::onLinkText() {
    if (visibility_) visibility_->wakeForText();
}

void EnginePlayer::onLinkAnswer() {
    if (visibility_) visibility_->answered();
}

}  // namespace gaming::client::movie
