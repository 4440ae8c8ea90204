#include "basic/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

QSize screenSizeTwips() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize px = screen ? screen->size() : QSize(1024, 768);
    return QSize(pixelsToTwips(px.width()), pixelsToTwips(px.height()));
}

int centredOffset(int screenTwips, int windowTwips) {
    // Integer division truncating towards zero, as the layout's formula does.
    return (screenTwips - windowTwips) / 2;
}

}  // namespace platform
