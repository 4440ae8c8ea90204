#include "basic/dialogs.h"

#include <stdexcept>

namespace platform {

namespace {

std::shared_ptr<Dialogs>& current() {
    static std::shared_ptr<Dialogs> d;
    return d;
}

}  // namespace

Dialogs& dialogs() {
    // Nothing may show a dialog before the program or a test has chosen how dialogs are shown.
    if (!current()) throw std::logic_error("no dialogs installed");
    return *current();
}

void setDialogs(std::shared_ptr<Dialogs> d) {
    current() = std::move(d);
}

QString programTitle() {
    return QStringLiteral("信封标签打印软件");
}

}  // namespace platform
