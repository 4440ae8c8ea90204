/*
 * Builds the buttons, text boxes and labels of the windows as children of a parent widget, each
 * given its control name as its object name and placed through the twips helpers. A label takes no
 * size: it is sized to its caption first, so only its position is moved.
 */
#include "platform/controls.h"

#include "platform/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace platform {

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, int left,
                        int top, int width, int height) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    placeTwips(b, left, top, width, height);
    return b;
}

QLineEdit* makeTextBox(QWidget* parent, const QString& name, const QString& text, int left, int top,
                       int width, int height) {
    auto* t = new QLineEdit(text, parent);
    t->setObjectName(name);
    placeTwips(t, left, top, width, height);
    return t;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->adjustSize();
    moveTwips(l, left, top);
    return l;
}

void setBackground(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    // Without auto-fill, a plain widget does not paint the Window colour set in its palette.
    w->setAutoFillBackground(true);
}

}  // namespace platform
