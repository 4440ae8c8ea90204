// Small builders for the controls of the windows: each is named by its control name and
// placed in twips of its parent.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace platform {

// Places a control at (left, top) with the given size, all in twips of its parent.
void placeTwips(QWidget* w, int left, int top, int width, int height);
// Places a control at (left, top) in twips, keeping its size (labels sized to their text).
void moveTwips(QWidget* w, int left, int top);

// Design twips in millimetres (1440 twips to the inch).
inline double twipsToMm(int twips) {
    return twips * 25.4 / 1440.0;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, int left,
                        int top, int width, int height);
QLineEdit* makeTextBox(QWidget* parent, const QString& name, const QString& text, int left, int top,
                       int width, int height);
// An option button 255 twips high.
QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& caption, int left,
                         int top, int width);
// A sunken horizontal rule 30 twips high.
QFrame* makeRule(QWidget* parent, const QString& name, int left, int top, int width);
// A label sized to its text at (left, top).
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top);
// Fills the widget's background with the colour.
void setBackground(QWidget* w, const QColor& colour);

// 宋体 at the given size, the face of the windows' captions.
QFont songFont(double points);

// The panel a print window shows over its page while the print records are not ready:
// "数据库没有准备好，不能进行此操作！" in 宋体 10.5 pt on light cyan, 4215 x 495 twips at
// (left, top) of the page, its text at (textLeft, 120). Named Picture3 holding Label1.
struct NotReadyPanel {
    QFrame* panel;
    QLabel* label;
};
NotReadyPanel makeNotReadyPanel(QWidget* page, int left, int top, int textLeft);

}  // namespace platform
