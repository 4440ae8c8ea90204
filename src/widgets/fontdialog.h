// The font dialog of the printed text items: face name, style, size in points (fractions such
// as 10.5 kept), strike-through, underline and colour, with a sample of the font.
#pragma once

#include "basic/textitemfont.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace platform {

// A size typed into the dialog: a number of points from 1 to 1638, taken to a tenth of a point;
// false when the text is no such number.
bool parseFontSize(const QString& text, double* points);

// The longest face name the dialog takes, in characters.
inline constexpr int kLongestFontName = 64;
// A face name the dialog takes: something besides blanks, at most kLongestFontName characters.
bool acceptableFontName(const QString& name);

// The sixteen text colours the dialog offers, as colour numbers 0x00BBGGRR, in its order.
struct NamedColour {
    int32_t colour;
    const char* name;
};
const NamedColour* fontColours(int* count);

class FontDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on `initial`: its name, size, styles and colour (a colour outside the sixteen is
    // offered as one more entry).
    FontDialog(const TextItemFont& initial, const QString& title, QWidget* parent = nullptr);

    // The font as the dialog shows it now; meaningful while valid() (a name and a size).
    TextItemFont font() const;
    bool valid() const;

    QComboBox* fontName;
    QComboBox* fontStyle;  // 常规, 倾斜, 粗体, 粗偏斜体
    QComboBox* fontSize;
    QCheckBox* strikeOut;
    QCheckBox* underline;
    QComboBox* fontColour;
    QLabel* sample;
    QPushButton* okButton;

private:
    void showSample();
};

}  // namespace platform
