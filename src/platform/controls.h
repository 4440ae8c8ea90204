// Small builders for the controls of the windows: each is named by its control name and
// placed in twips of its parent.
#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform {

// Design twips in millimetres (1440 twips to the inch).
inline double twipsToMm(int twips) {
    return twips * 25.4 / 1440.0;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, int left,
                        int top, int width, int height);
QLineEdit* makeTextBox(QWidget* parent, const QString& name, const QString& text, int left, int top,
                       int width, int height);
// A label sized to its text at (left, top).
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top);
// Fills the widget's background with the colour.
void setBackground(QWidget* w, const QColor& colour);

}  // namespace platform
