/*
 * Opens the error window on a real Qt display and checks its placement, texts and closing. The
 * window is built first and inspected while still hidden, then open(true) blocks in its own event
 * loop, so whatever closes it must be queued beforehand.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "BoxTestSupport.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/notification/ErrorWindow.h"

using namespace gaming::client;

TEST(ErrorWindowTest, ShowsItsTextsAndRunsItsLoopUntilClosed) {
    box_test::useInstallation();
    struct Case {
        const char* what;
        int areaWidth, areaHeight;
        bool closeBox;
    };
    // A negative width makes the window centre on the primary screen instead of the given area.
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const Case& c :
         {Case{"given area, button", 1000, 700, false}, Case{"negative area, close box", -1, 500, true}}) {
        SCOPED_TRACE(c.what);
        ErrorWindow w(ClientDisplay::getDefault(), "Cannot start", "A file is missing: ./extension/ICO16.rcs",
                      c.areaWidth, c.areaHeight, ErrorWindow::LOG_LEVEL_ERROR);
        QDialog* shell = w.getShell();
        ASSERT_NE(shell, nullptr);
        int aw = c.areaWidth < 0 ? screen.width() : c.areaWidth;
        // The height follows the sign of the width too, so the 500 of the second case is ignored.
        // In the first case the 300 x 180 window lands at ((1000 - 300) / 2, (700 - 180) / 2) =
        // (350, 260).
        int ah = c.areaWidth < 0 ? screen.height() : c.areaHeight;
        EXPECT_EQ(shell->pos(), QPoint((aw - 300) / 2, (ah - 180) / 2));
        EXPECT_EQ(shell->size(), QSize(300, 180));
        EXPECT_EQ(shell->windowTitle(), "Cannot start");
        EXPECT_EQ(w.getLabel()->text(), "A file is missing: ./extension/ICO16.rcs");
        EXPECT_EQ(w.getLabel()->geometry(), QRect(10, 10, 280, 90));
        EXPECT_EQ(w.getButton()->text(), "OK");
        EXPECT_EQ(w.getButton()->geometry(), QRect(125, 110, 50, 25));
        EXPECT_FALSE(shell->windowIcon().isNull());

        bool sawOpen = false;
        // The timer has to be set before open, which does not return until the window closes; it
        // fires inside that loop. Capturing by reference is sound because the locals outlive the
        // blocking call.
        QTimer::singleShot(0, [&] {
            sawOpen = w.isOpen() && shell->isVisible();
            if (c.closeBox)
                shell->close();
            else
                QTest::mouseClick(w.getButton(), Qt::LeftButton);
        });
        w.open(true);  // returns only once closed
        EXPECT_TRUE(sawOpen);
        EXPECT_FALSE(w.isOpen());
        EXPECT_EQ(w.getShell(), nullptr);  // disposed
    }
}

// The message may hold a file name taken from the update manifest: markup in it is shown as written.
TEST(ErrorWindowTest, MarkupInTheMessageShowsAsWritten) {
    box_test::useInstallation();
    const QString message = "Cannot replace <a href=\"https://x.invalid\"><b>update.exe</b></a>";
    ErrorWindow w(ClientDisplay::getDefault(), "Cannot update", message.toStdString(), 1000, 700,
                  ErrorWindow::LOG_LEVEL_ERROR);
    // text() returns the raw string in either format, so only the format check shows that the tags
    // are not rendered.
    EXPECT_EQ(w.getLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(w.getLabel()->text(), message);
    // This window is never opened, so no closing disposes of it and the test does so itself.
    w.dispose();
}
