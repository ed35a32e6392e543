#include "gaming/client/platform/movie/MovieVisibility.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace gaming::client::movie {

MovieVisibility::MovieVisibility(QWebEngineView* view, QWebEnginePage* page,
                                 std::function<void(bool)> changed, std::function<bool()> mayFreeze)
    : QObject(view),
      view_(view),
      page_(page),
      changed_(std::move(changed)),
      mayFreeze_(std::move(mayFreeze)) {
    pace_.setSingleShot(true);
    pace_.setTimerType(Qt::PreciseTimer);
    connect(&pace_, &QTimer::timeout, this, [this] { pace(); });
    freeze_.setSingleShot(true);
    freeze_.setInterval(FREEZE_AFTER_MS);
    connect(&freeze_, &QTimer::timeout, this, [this] {
        // Only a page that is not visible can be frozen; one shown meanwhile stays awake.
        if (seen_ || !page_ || page_->isVisible()) return;
        if ((mayFreeze_ && !mayFreeze_()) || (unanswered_.isValid() && unanswered_.elapsed() < MAX_WAKE_MS)) {
            freeze_.start();
            return;
        }
        unanswered_.invalidate();
        if (page_->lifecycleState() == QWebEnginePage::LifecycleState::Active)
            page_->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
    });
    // A page is left as its view has it until its first load has finished: one told it is hidden
    // before then never loads. (A page kept ready beforehand has loaded already.)
    loaded_ = page->url().isValid();
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        if (loaded_) return;
        loaded_ = true;
        apply(canBeSeen(view_));
    });
    // Another window activated (or this one) may now cover the movie or leave it.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] {
        watch();
        postRecheck();
    });
    watch();
    seen_ = canBeSeen(view);
    if (!seen_) apply(false);
}

bool MovieVisibility::canBeSeen(const QWidget* widget) {
    if (!widget || !widget->isVisible() || widget->width() <= 0 || widget->height() <= 0) return false;
    const QWidget* window = widget->window();
    if (!window || !window->isVisible() || window->isMinimized()) return false;
    const QWindow* handle = window->windowHandle();
    return handle && handle->isExposed() && !isCovered(widget);
}

bool MovieVisibility::isCovered(const QWidget* widget) {
    const QWidget* window = widget->window();
    const QWidget* above = QApplication::activeWindow();
    if (!above || above == window || !above->isVisible() || above->isMinimized()) return false;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return false;
    // A window that lets what is under it show through covers nothing.
    if (above->testAttribute(Qt::WA_TranslucentBackground) || above->windowOpacity() < 1.0) return false;
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return above->frameGeometry().contains(area);
}

// The view's own show and hide (which come with its panel's and its window's), its window's
// minimising and its window on the screen or off it. Watched again when the view moves to
// another window.
void MovieVisibility::watch() {
    for (const QPointer<QObject>& o : watched_)
        if (o) o->removeEventFilter(this);
    watched_.clear();
    if (!view_) return;
    auto add = [this](QObject* o) {
        if (!o) return;
        o->installEventFilter(this);
        watched_.append(o);
    };
    add(view_);
    QWidget* window = view_->window();
    if (window != view_) add(window);
    if (window) add(window->windowHandle());
    // The window that may cover it, as it moves, changes its size or goes.
    QWidget* active = QApplication::activeWindow();
    if (active && active != window) add(active);
}

void MovieVisibility::postRecheck() {
    if (recheckPosted_) return;
    recheckPosted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { recheck(); }, Qt::QueuedConnection);
}

bool MovieVisibility::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ParentChange:
        case QEvent::Show:
            // A window shown for the first time has only now its handle.
            if (watched == view_ || event->type() == QEvent::Show) {
                QMetaObject::invokeMethod(
                    this, [this] { watch(); }, Qt::QueuedConnection);
            }
            [[fallthrough]];
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::Expose:
        case QEvent::Resize:
        case QEvent::Move:
            // A page woken before its view draws shows no stale picture: shown at once, hidden
            // once the events of the change have settled.
            if (!seen_ && canBeSeen(view_)) {
                apply(true);
            } else {
                postRecheck();
            }
            break;
        default:
            break;
    }
    return false;
}

void MovieVisibility::recheck() {
    recheckPosted_ = false;
    const bool seen = canBeSeen(view_);
    // The view makes its page visible as it is shown, also in a minimised window.
    if (seen != seen_ || (!seen && page_ && page_->isVisible())) apply(seen);
}

void MovieVisibility::wakeForText() {
    if (seen_ || !page_ || !loaded_) return;
    if (page_->lifecycleState() != QWebEnginePage::LifecycleState::Active)
        page_->setLifecycleState(QWebEnginePage::LifecycleState::Active);
    if (!unanswered_.isValid()) unanswered_.start();
    freeze_.start();
    // The text's own arrival runs a frame in the page; the frames after it come from here.
    if (!pace_.isActive()) pace_.start(0);
}

void MovieVisibility::answered() {
    unanswered_.invalidate();
    // Nothing waits for the movie now: it rests until the next text.
    pace_.stop();
}

void MovieVisibility::pace() {
    if (seen_ || !page_ || !loaded_ || !unanswered_.isValid() || unanswered_.elapsed() >= MAX_WAKE_MS) return;
    page_->runJavaScript(
        QStringLiteral("gcHiddenTick()"), [self = QPointer<MovieVisibility>(this)](const QVariant& due) {
            if (!self || self->seen_ || !self->unanswered_.isValid() || self->pace_.isActive()) return;
            bool ok = false;
            const double ms = due.toDouble(&ok);
            self->pace_.start(ok && ms >= 0 ? static_cast<int>(std::ceil(ms)) : PACE_IDLE_MS);
        });
}

void MovieVisibility::apply(bool seen) {
    seen_ = seen;
    if (page_ && loaded_) {
        if (seen) {
            freeze_.stop();
            pace_.stop();
            if (page_->lifecycleState() != QWebEnginePage::LifecycleState::Active)
                page_->setLifecycleState(QWebEnginePage::LifecycleState::Active);
            if (!page_->isVisible()) page_->setVisible(true);
        } else {
            if (page_->isVisible()) page_->setVisible(false);
            freeze_.start();
            if (unanswered_.isValid()) pace_.start(0);
        }
    }
    if (changed_) changed_(seen);
}

}  // namespace gaming::client::movie

namespace gaming::client::movie {

MovieCover::MovieCover(QWidget* view, const QColor& colour) : QWidget(view) {
    setObjectName("movieCover");
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicks wait for the movie too: it cannot take them before it has drawn.
    colour_ = colour;
    setGeometry(view->rect());
    view->installEventFilter(this);
    show();
    raise();
}

bool MovieCover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // The view makes the widget it draws into when its page first renders: the cover stays on it.
        if (event->type() == QEvent::ChildAdded)
            QMetaObject::invokeMethod(
                this, [this] { raise(); }, Qt::QueuedConnection);
    }
    return false;
}

void MovieCover::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colour_);
}

}  // namespace gaming::client::movie
