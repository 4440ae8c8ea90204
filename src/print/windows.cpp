/*
 * Turns a WindowName into the form name the program registered that window under, and passes that
 * name to platform::forms() either to show the window or to look up an open one.
 */
#include "print/windows.h"

namespace print {

QString formName(WindowName window) {
    switch (window) {
        case WindowName::PrintMenu:
            return QStringLiteral("printFm2");
        case WindowName::PrintRange:
            return QStringLiteral("printFm6");
        case WindowName::DataDisplay:
            return QStringLiteral("displayFm1");
        case WindowName::Classify:
            return QStringLiteral("printFm9");
        case WindowName::ClassBrowser:
            return QStringLiteral("printFm8");
        case WindowName::ClassPrint:
            return QStringLiteral("printFm13");
        case WindowName::LayoutChooser:
            return QStringLiteral("printFm7");
    }
    // Reached only by a value outside the listed enumerators, which gets an empty name.
    return QString();
}

platform::Form* showWindow(WindowName window) {
    return platform::forms().show(formName(window));
}

platform::Form* openWindow(WindowName window) {
    return platform::forms().find(formName(window));
}

}  // namespace print
