/*
 * Lays child widgets over the whole contents area of a frame by setting their geometry directly,
 * without a layout object. A resize goes over the children already there, and a child that arrives
 * later is placed when its polish event comes in.
 */
#include "gaming/client/game/window/FillContainer.h"

#include <QChildEvent>
#include <QEvent>
#include <QPalette>
#include <QResizeEvent>

namespace gaming::client {

FillContainer::FillContainer(QWidget* parent) : QFrame(parent) {}

void FillContainer::setBackground(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setAutoFillBackground(true);
}

void FillContainer::fillChildren() {
    const QRect area = contentsRect();
    for (QObject* child : children()) {
        // Children that are not widgets fail the cast, and a child that is a window of its own,
        // such as a dialog, keeps its own geometry.
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow()) widget->setGeometry(area);
    }
}

void FillContainer::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fillChildren();
}

bool FillContainer::event(QEvent* event) {
    bool handled = QFrame::event(event);
    // A child is only a widget once it is polished; then it is stretched.
    if (event->type() == QEvent::ChildPolished) {
        auto* widget = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
        if (widget && !widget->isWindow()) widget->setGeometry(contentsRect());
    }
    return handled;
}

}  // namespace gaming::client
