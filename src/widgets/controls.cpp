/*
 * Builds the windows' controls from twips: each maker creates the widget under its parent, sets
 * its object name and places it through placeTwips, which converts every coordinate with
 * twipsToPixels. Labels instead take the size of their text and are only moved. makeNotReadyPanel
 * puts these together into a coloured frame holding one label.
 */
#include "widgets/controls.h"

#include "basic/twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace platform {

void placeTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                   twipsToPixels(height));
}

void moveTwips(QWidget* w, int left, int top) {
    w->move(twipsToPixels(left), twipsToPixels(top));
}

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

QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& caption, int left,
                         int top, int width) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    placeTwips(b, left, top, width, 255);
    return b;
}

QFrame* makeRule(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* l = new QFrame(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    placeTwips(l, left, top, width, 30);
    return l;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    // Sized before moving, since moveTwips keeps the current size: a label is given no width or
    // height in twips.
    l->adjustSize();
    moveTwips(l, left, top);
    return l;
}

void setBackground(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    // Without auto-fill, a child widget does not paint the palette's Window colour, so the colour
    // would not show.
    w->setAutoFillBackground(true);
}

QFont songFont(double points) {
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    return f;
}

NotReadyPanel makeNotReadyPanel(QWidget* page, int left, int top, int textLeft) {
    auto* panel = new QFrame(page);
    panel->setObjectName(QStringLiteral("Picture3"));
    setBackground(panel, QColor(0xC0, 0xFF, 0xFF));  // &H00FFFFC0&
    placeTwips(panel, left, top, 4215, 495);
    QLabel* label = makeLabel(panel, QStringLiteral("Label1"),
                              QStringLiteral("数据库没有准备好，不能进行此操作！"), textLeft, 120);
    label->setFont(songFont(10.5));
    // Sized again after the font change, as the first adjustSize measured the text in the default
    // font.
    label->adjustSize();
    return {panel, label};
}

}  // namespace platform
