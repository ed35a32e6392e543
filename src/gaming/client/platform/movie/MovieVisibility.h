#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QWebEngineView;
class QWebEnginePage;
class QWindow;

namespace gaming::client::movie {

// Keeps a movie's page only as awake as its area is seen. A movie drawn where nobody can see it
// (its window hidden or minimised, its panel not the current one, its window not on the screen or
// wholly under another window of the client) costs the renderer and the compositor as much as one on screen;
// so its page is told it is hidden at once, which stops its drawing, and after FREEZE_AFTER_MS still hidden
// (and once it has loaded its movie) it is frozen, which stops its scripts too, until a text comes for it
// over its link. It is woken the moment it can be seen again, before it draws. UI thread.
class MovieVisibility : public QObject {
    Q_OBJECT
public:
    static constexpr int FREEZE_AFTER_MS = 3000;

    // `changed` hears each change of whether the movie can be seen; `mayFreeze` says whether the
    // page has loaded what it needs (a hidden page still loads and compiles, which it cannot do
    // frozen, so that it plays at once when shown).
    MovieVisibility(QWebEngineView* view, QWebEnginePage* page, std::function<void(bool seen)> changed,
                    std::function<bool()> mayFreeze);

    bool isSeen() const { return seen_; }
    // A text has come for the movie: a page frozen while it cannot be seen runs (still hidden)
    // until it has answered and FREEZE_AFTER_MS have passed without another text, so that the
    // movie answers its link as one shown would (the client sends it nothing more until it has).
    // Until it has answered, its frames come at its own rate as if it were seen: a hidden page
    // gets no display frames, and its timers wake at most once a second, which would hold a table
    // dealing behind another to a text a second while its texts pile up.
    void wakeForText();
    // The movie has sent a text over its link: woken for a text, it has taken it.
    void answered();
    // Whether a widget can be seen now: shown, of some size, its window shown, not minimised,
    // on the screen and not covered.
    static bool canBeSeen(const QWidget* widget);
    // Whether the whole of the widget's area lies under another window of the client that is
    // above its own: the active window (which its activation raised), opaque and not minimised.
    // Windows of other programs are not known here; a movie under one plays on.
    static bool isCovered(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch();
    void recheck();
    void postRecheck();
    void apply(bool seen);
    // Gives a hidden page with a text unanswered the frame that is due, and comes back for the next.
    void pace();

    QPointer<QWebEngineView> view_;
    QPointer<QWebEnginePage> page_;
    std::function<void(bool)> changed_;
    std::function<bool()> mayFreeze_;
    QList<QPointer<QObject>> watched_;
    QTimer freeze_;
    QTimer pace_;
    // While the page says no frame is asked for, how soon it is asked again.
    static constexpr int PACE_IDLE_MS = 50;
    // Woken for a text the movie has not answered yet: it stays awake until it has, or until
    // MAX_WAKE_MS, however slowly a busy renderer runs it.
    QElapsedTimer unanswered_;
    static constexpr int MAX_WAKE_MS = 60000;
    bool seen_ = true;
    bool loaded_ = false;
    bool recheckPosted_ = false;
};

// The movie's background colour over its view until the movie has drawn: the web view shows
// black until the page's first picture, which takes seconds. Made as a child of the view, so it
// goes with it.
class MovieCover : public QWidget {
    Q_OBJECT
public:
    MovieCover(QWidget* view, const QColor& colour);
    QColor colour() const { return colour_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

}  // namespace gaming::client::movie
