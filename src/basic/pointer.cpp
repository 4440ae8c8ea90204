#include "basic/pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

namespace {

// The program's windows, if it has any: a program without them (a benchmark, a fuzz target)
// shows no pointer.
bool hasWindows() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

PointerGuard::PointerGuard(Pointer p) {
    if (!hasWindows()) {
        active_ = false;
        return;
    }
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
