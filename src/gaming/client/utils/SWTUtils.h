#pragma once

#include <QRect>
#include <Qt>
#include <filesystem>
#include <vector>

class QScreen;
class QWindow;

namespace gaming::client {

// Monitor choice, the height of the extension-bar strip, window decoration
// and the single-instance probe. Bounds are x, y, width and height in screen
// pixels. Only the toolkit's window layer is used here (no widgets): widget
// windows take the flags through QWidget::setWindowFlags.
class SWTUtils {
public:
    SWTUtils() = delete;

    // True when a and b overlap with a positive area.
    static bool contains(const QRect& a, const QRect& b);

    // The index of the monitor for a window with these bounds: the first in
    // `monitors` (the display's order) that it overlaps with a positive area,
    // else `primary`.
    static size_t chooseMonitor(const QRect& shellBounds, const std::vector<QRect>& monitors, size_t primary);

    // The height of the extension-bar strip on a monitor of this size.
    static int extensionBarOffsetFor(int width, int height);

    // The strip's height for a window with these bounds, on the monitor
    // chosen among the application's screens. Needs the GUI application.
    static int getExtensionBarOffset(const QRect& shellBounds);
    // The same with the monitors given.
    static int getExtensionBarOffset(const QRect& shellBounds, const std::vector<QRect>& monitors,
                                     size_t primary);

    // The screen chosen for a window with these bounds, by the same rule.
    static QScreen* getPrimaryMonitor(const QRect& shellBounds);

    // Window flags: no caption and no frame; caption, system menu, minimise,
    // maximise and sizing frame; the same meant without sizing frame (the
    // window layer offers no such flag, so it is the same set).
    static Qt::WindowFlags undecoratedFlags();
    static Qt::WindowFlags resizableDecoratedFlags();
    static Qt::WindowFlags decoratedFlags();

    // Apply those flags to a native window (nothing for a null window).
    static void removeShellDecoration(QWindow* shell);
    static void restoreResizableShellDecoration(QWindow* shell);
    static void restoreShellDecoration(QWindow* shell);

    // True when a client holds the single-instance lock on the marker file,
    // asked the way the client holds it; a process that holds the marker
    // itself sees true as well and keeps its lock. Neither the file nor its
    // folder is created. A marker that cannot be asked is logged and taken
    // for no client.
    static bool isClientAlreadyRunning(const std::filesystem::path& markerFile);
};

}  // namespace gaming::client
