/*
 * Works out which monitor a window lies on and how large the extension bar offset is there,
 * supplies window flags with and without a frame, and asks a marker file whether another client is
 * running. The lookups that start from Qt's screens turn them into plain rectangles and leave the
 * decision to chooseMonitor, so the decision itself needs no display. No state is kept: the
 * screens are asked for again on each call, and an index is valid only for the list it came from.
 */
#include "gaming/client/utils/SWTUtils.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <string>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/utils/SingleInstanceLock.h"

namespace gaming::client {

namespace {

// Keeps the order of the screens, so an index into the rectangles also fits the screen list;
// getPrimaryMonitor relies on this.
std::vector<QRect> screenBounds(const QList<QScreen*>& screens) {
    std::vector<QRect> bounds;
    bounds.reserve(static_cast<size_t>(screens.size()));
    for (QScreen* s : screens) {
        bounds.push_back(s->geometry());
    }
    return bounds;
}

size_t primaryIndex(const QList<QScreen*>& screens) {
    const qsizetype i = screens.indexOf(QGuiApplication::primaryScreen());
    // indexOf gives -1 when the primary screen is not in the list; the first screen then takes its
    // place.
    return i < 0 ? 0 : static_cast<size_t>(i);
}

}  // namespace

// True when the two share some area, not only when b lies wholly inside a. Touching edges do not
// count: a monitor from 0 to 1920 and a window starting at 1920 give left = right = 1920.
bool SWTUtils::contains(const QRect& a, const QRect& b) {
    // In 64 bits: edges of windows far off screen must not overflow.
    const int64_t left = std::max<int64_t>(a.x(), b.x());
    const int64_t top = std::max<int64_t>(a.y(), b.y());
    const int64_t right = std::min<int64_t>(int64_t{a.x()} + a.width(), int64_t{b.x()} + b.width());
    const int64_t bottom = std::min<int64_t>(int64_t{a.y()} + a.height(), int64_t{b.y()} + b.height());
    return a.width() > 0 && a.height() > 0 && b.width() > 0 && b.height() > 0 && right > left && bottom > top;
}

// The first monitor in list order that shares any area wins, however small the share. primary is
// returned unchecked, so callers must make sure that it fits their list.
size_t SWTUtils::chooseMonitor(const QRect& shellBounds, const std::vector<QRect>& monitors, size_t primary) {
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (contains(monitors[i], shellBounds)) {
            return i;
        }
    }
    return primary;
}

int SWTUtils::extensionBarOffsetFor(int width, int height) {
    struct Size {
        int w, h, offset;
    };
    static constexpr Size KNOWN[] = {
        {800, 800, 28},   {1024, 768, 35},  {1152, 864, 40},  {1280, 800, 36},
        {1280, 1024, 47}, {1600, 1200, 55}, {2048, 1536, 71},
    };
    // An exact match goes before the formula, and the two can differ: 1280 by 800 gives 36 here,
    // where the formula would give 37.
    for (const auto& k : KNOWN) {
        if (k.w == width && k.h == height) {
            return k.offset;
        }
    }
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // The strip is 3.5% of the width, scaled by how much taller than 4:3 the
    // monitor is.
    const double w = width;
    // For 1920 by 1080 this is 67.2 * 0.75 = 50.4, and the cast drops the fraction to give 50. The
    // width cancels out, so in effect the height alone decides.
    const double offset = (w * 0.035) * (height / (w * 0.75));
    return static_cast<int>(offset);
}

int SWTUtils::getExtensionBarOffset(const QRect& shellBounds) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        return 0;
    }
    return getExtensionBarOffset(shellBounds, screenBounds(screens), primaryIndex(screens));
}

int SWTUtils::getExtensionBarOffset(const QRect& shellBounds, const std::vector<QRect>& monitors,
                                    size_t primary) {
    const size_t i = chooseMonitor(shellBounds, monitors, primary);
    // Catches an empty list, or a primary index past its end when no monitor matched.
    if (i >= monitors.size()) {
        return 0;
    }
    return extensionBarOffsetFor(monitors[i].width(), monitors[i].height());
}

QScreen* SWTUtils::getPrimaryMonitor(const QRect& shellBounds) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        return nullptr;
    }
    // The index is always in range: the list is not empty, and primaryIndex falls back to 0. The
    // screen returned belongs to Qt and must not be deleted.
    const size_t i = chooseMonitor(shellBounds, screenBounds(screens), primaryIndex(screens));
    return screens.at(static_cast<qsizetype>(i));
}

Qt::WindowFlags SWTUtils::undecoratedFlags() {
    return Qt::Window | Qt::FramelessWindowHint;
}

Qt::WindowFlags SWTUtils::resizableDecoratedFlags() {
    // CustomizeWindowHint turns off the default decorations, so every wanted part has to be named
    // here.
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
}

// The window layer has no flag for a frame without sizing border that would
// still let the program resize the window; fixing the size would stop the
// client's own resizing too. The user may resize such a window.
Qt::WindowFlags SWTUtils::decoratedFlags() {
    return resizableDecoratedFlags();
}

void SWTUtils::removeShellDecoration(QWindow* shell) {
    if (shell != nullptr) {
        // setFlags replaces the whole set, so flags given to the window elsewhere are not kept.
        shell->setFlags(undecoratedFlags());
    }
}

void SWTUtils::restoreResizableShellDecoration(QWindow* shell) {
    if (shell != nullptr) {
        shell->setFlags(resizableDecoratedFlags());
    }
}

void SWTUtils::restoreShellDecoration(QWindow* shell) {
    if (shell != nullptr) {
        shell->setFlags(decoratedFlags());
    }
}

bool SWTUtils::isClientAlreadyRunning(const std::filesystem::path& markerFile) {
    std::string error;
    // An empty result means that there is no answer, which is different from an answer of false;
    // hence the test before the value is used.
    if (auto held = SingleInstanceLock::probe(markerFile, &error)) return *held;
    // A marker that cannot be asked says nothing about another client.
    LogMgr::writeToLog(error);
    return false;
}

}  // namespace gaming::client
