/*
 * Paints a flat colour over the widget's area, with centred text unless that is switched off.
 * Setters store a value and call update(), so paintEvent works from the latest state.
 */
#include "gaming/client/platform/movie/MoviePlaceholder.h"

#include <QPainter>

namespace gaming::client::movie {

MoviePlaceholder::MoviePlaceholder(QWidget* parent) : QWidget(parent), background_(194, 185, 155) {
    setObjectName("moviePlaceholder");
}

MoviePlaceholder::~MoviePlaceholder() {
    if (onDestroy_) onDestroy_();
}

void MoviePlaceholder::setMovieName(const QString& name) {
    movieName_ = name;
    update();
}

void MoviePlaceholder::setShowsName(bool shows) {
    showsName_ = shows;
    update();
}

void MoviePlaceholder::setBackground(const QColor& colour) {
    background_ = colour;
    update();
}

void MoviePlaceholder::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
    if (!showsName_) return;
    // The default (194, 185, 155) has a lightness of about 174, so its text is black.
    p.setPen(background_.lightness() > 128 ? Qt::black : Qt::white);
    p.drawText(rect(), Qt::AlignCenter, movieName_.isEmpty() ? QStringLiteral("(no movie)") : movieName_);
}

}  // namespace gaming::client::movie
