/*
 * Looks up the one colour that follows the application's palette, with a fixed grey before an
 * application exists.
 */
#include "gaming/client/flash/FlashConstants.h"

#include <QGuiApplication>
#include <QPalette>

namespace gaming::client {

QColor FlashConstants::PLAY_GAMES() {
    if (QGuiApplication::instance()) return QGuiApplication::palette().color(QPalette::Dark);
    return QColor(Qt::darkGray);
}

}  // namespace gaming::client
