#include "basic/pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

PointerGuard::PointerGuard(Pointer p) {
    Qt::CursorShape shape = Qt::WaitCursor;
    if (p == Pointer::UpArrow) shape = Qt::UpArrowCursor;
    if (p == Pointer::NoDrop) shape = Qt::ForbiddenCursor;
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

PointerGuard::~PointerGuard() {
    restore();
}

void PointerGuard::restore() {
    if (!active_) return;
    active_ = false;
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform
