/*
 * Checks two things the client's application object does while events are delivered: it withholds
 * certain right-button events from the movie host and the widgets inside it, and it passes an
 * exception thrown by a handler to the exception file writer instead of letting it out of
 * sendEvent. Recorder widgets note what reaches them, and their lists are compared with what was
 * sent. An application object must already exist when these tests run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "gaming/client/display/ClientApplication.h"
#include "gaming/client/display/ClientDisplay.h"

using namespace gaming::client;

namespace {

// Records the presses it gets; throws on a key press.
class Recorder : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<std::string> seen;

protected:
    // The base handler is not called, so the event stays accepted and does not travel on to the
    // parent. Otherwise the host's list would also hold the events of its child.
    void mousePressEvent(QMouseEvent* e) override {
        seen.push_back(e->button() == Qt::RightButton ? "right press" : "left press");
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        seen.push_back(e->button() == Qt::RightButton ? "right release" : "left release");
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { seen.push_back("double"); }
    void contextMenuEvent(QContextMenuEvent*) override { seen.push_back("menu"); }
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("handler failure"); }
};

void send(QWidget* w, QEvent::Type type, Qt::MouseButton button) {
    QPointF p(5, 5);
    QMouseEvent e(type, p, w->mapToGlobal(p), button, button, Qt::NoModifier);
    // Delivery is synchronous and takes no ownership, so the event can live on the stack and its
    // effects are visible on return.
    QApplication::sendEvent(w, &e);
}

TEST(ClientApplication, RightPressOverMovieHostIsSwallowedElsewhereDelivered) {
    QWidget window;
    auto* host = new Recorder(&window);
    auto* inside = new Recorder(host);  // the player's own child window
    auto* plain = new Recorder(&window);
    ClientDisplay::setMovieHost(host);

    for (Recorder* r : {host, inside, plain}) {
        send(r, QEvent::MouseButtonPress, Qt::RightButton);
        send(r, QEvent::MouseButtonRelease, Qt::RightButton);
        send(r, QEvent::MouseButtonDblClick, Qt::RightButton);
        send(r, QEvent::MouseButtonPress, Qt::LeftButton);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), r->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(r, &menu);
        // A menu asked for by keyboard must still get through to the movie host, unlike the one
        // asked for by mouse.
        QContextMenuEvent keyMenu(QContextMenuEvent::Keyboard, QPoint(5, 5), r->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(r, &keyMenu);
    }
    // Of the six events sent, the right press and the mouse menu are missing, so the single "menu"
    // is the keyboard one. The plain widget below receives all six.
    const std::vector<std::string> swallowed{"right release", "double", "left press", "menu"};
    EXPECT_EQ(host->seen, swallowed);
    EXPECT_EQ(inside->seen, swallowed);
    EXPECT_EQ(plain->seen, (std::vector<std::string>{"right press", "right release", "double", "left press",
                                                     "menu", "menu"}));
}

TEST(ClientApplication, ExceptionFromAHandlerIsReportedAndTheLoopGoesOn) {
    std::vector<std::string> written;
    // The exception arrives as a pointer, and rethrowing it is the way to get at its message.
    ClientApplication::setExceptionFileWriter([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            written.push_back(ex.what());
        }
    });
    Recorder w;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_NO_THROW(QApplication::sendEvent(&w, &key));
    EXPECT_EQ(written, std::vector<std::string>{"handler failure"});

    // Still working afterwards.
    send(&w, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(w.seen, std::vector<std::string>{"left press"});
    // The writer refers to a local vector, so it must be removed before this test returns.
    ClientApplication::setExceptionFileWriter(nullptr);
}

}  // namespace
