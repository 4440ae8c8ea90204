/*
 * Builds the font dialog for text items and checks what is entered in it. Its controls are a face
 * list with common faces before installed families, a style list whose index encodes italic and
 * bold, an editable size list, two effect boxes, a colour list and a sample label. Every edit
 * calls showSample, which enables OK only while valid() holds and restyles the sample from font().
 * OK checks valid() once more before accepting. font() turns the controls back into a
 * TextItemFont, reading the size through the same parseFontSize the check uses.
 */
#include "widgets/fontdialog.h"

#include "basic/vb.h"
#include "device/canvasfont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace platform {

namespace {

// The faces users know by name come first; the installed families follow.
const char* const kCommonFaces[] = {
    "宋体", "新宋体",   "黑体",  "楷体_GB2312",     "仿宋_GB2312", "隶书",
    "幼圆", "微软雅黑", "Arial", "Times New Roman", "Courier New"};

// The sizes are kept as text so the list shows them exactly; choosing one goes through
// parseFontSize like typed text.
const char* const kSizes[] = {"5",  "5.5", "6.5", "7.5", "8",  "9",  "10", "10.5", "11", "12", "14",
                              "16", "18",  "20",  "22",  "24", "26", "28", "36",   "48", "72"};

// Colour numbers in the 0x00BBGGRR order the header gives, each with the name the colour list
// shows.
const NamedColour kColours[] = {
    {0x000000, "黑色"},   {0x000080, "褐红色"}, {0x008000, "绿色"},   {0x008080, "橄榄色"},
    {0x800000, "藏青色"}, {0x800080, "紫色"},   {0x808000, "深青色"}, {0x808080, "灰色"},
    {0xC0C0C0, "银色"},   {0x0000FF, "红色"},   {0x00FF00, "鲜绿色"}, {0x00FFFF, "黄色"},
    {0xFF0000, "蓝色"},   {0xFF00FF, "紫红色"}, {0xFFFF00, "水绿色"}, {0xFFFFFF, "白色"},
};

// The styles in their order; index = italic + 2 × bold.
const char* const kStyles[] = {"常规", "倾斜", "粗体", "粗偏斜体"};

// Upper bound of parseFontSize, in points.
constexpr double kLargestSize = 1638;

// A 24 by 12 pixel icon filled with the colour and outlined in gray, so light colours still show
// an edge.
QIcon swatch(int32_t colour) {
    QPixmap pm(24, 12);
    pm.fill(colourFromNumber(colour));
    QPainter p(&pm);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    return QIcon(pm);
}

}  // namespace

bool parseFontSize(const QString& text, double* points) {
    if (!isNumeric(text)) return false;
    // Rounds to a tenth before the range check: 10.54 becomes 10.5, 0.96 becomes 1.0 and passes,
    // 0.94 becomes 0.9 and fails; the negated test also rejects NaN, and points is written only on
    // success.
    const double size = std::round(val(text) * 10) / 10;
    if (!(size >= 1 && size <= kLargestSize)) return false;
    *points = size;
    return true;
}

bool acceptableFontName(const QString& name) {
    // The length counts the name as given; empty or blank-only names fail.
    return name.size() <= kLongestFontName && !trimBlanks(name).isEmpty();
}

const NamedColour* fontColours(int* count) {
    *count = static_cast<int>(std::size(kColours));
    return kColours;
}

FontDialog::FontDialog(const TextItemFont& initial, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("字体") : title);

    fontName = new QComboBox(this);
    fontName->setObjectName(QStringLiteral("fontName"));
    fontName->setEditable(true);
    // Editable so that faces not in the list can be typed; NoInsert keeps typed text out of the
    // list.
    fontName->setInsertPolicy(QComboBox::NoInsert);
    QStringList names;
    for (const char* face : kCommonFaces) names << QString::fromUtf8(face);
    for (const QString& family : QFontDatabase::families())
        if (!names.contains(family) && !family.startsWith(QLatin1Char('@'))) names << family;
    fontName->addItems(names);
    // Set as edit text, so a face that is not in the list still shows.
    fontName->setEditText(initial.FontName);
    fontName->setMinimumWidth(200);

    fontStyle = new QComboBox(this);
    fontStyle->setObjectName(QStringLiteral("fontStyle"));
    for (const char* style : kStyles) fontStyle->addItem(QString::fromUtf8(style));
    // Index = italic + 2 × bold; italic and bold together give 3, the fourth style.
    fontStyle->setCurrentIndex((initial.FontItalic ? 1 : 0) + (initial.FontBold ? 2 : 0));

    fontSize = new QComboBox(this);
    fontSize->setObjectName(QStringLiteral("fontSize"));
    fontSize->setEditable(true);
    fontSize->setInsertPolicy(QComboBox::NoInsert);
    for (const char* size : kSizes) fontSize->addItem(QString::fromLatin1(size));
    // A size of 0 or less leaves the box empty, and the dialog stays invalid until a size is
    // entered.
    fontSize->setEditText(initial.FontSize > 0 ? numberText(initial.FontSize) : QString());

    strikeOut = new QCheckBox(QStringLiteral("删除线(&K)"), this);
    strikeOut->setObjectName(QStringLiteral("strikeOut"));
    strikeOut->setChecked(initial.FontStrikethru);
    underline = new QCheckBox(QStringLiteral("下划线(&U)"), this);
    underline->setObjectName(QStringLiteral("underline"));
    underline->setChecked(initial.FontUnderline);

    fontColour = new QComboBox(this);
    fontColour->setObjectName(QStringLiteral("fontColour"));
    for (const NamedColour& c : kColours)
        fontColour->addItem(swatch(c.colour), QString::fromUtf8(c.name), c.colour);
    // Matched by colour number in the item data; an unknown number gets a trailing custom entry,
    // so font() returns it unchanged unless another colour is picked.
    int colourIndex = fontColour->findData(initial.ForeColor);
    if (colourIndex < 0) {
        fontColour->addItem(swatch(initial.ForeColor), QStringLiteral("自定义"), initial.ForeColor);
        colourIndex = fontColour->count() - 1;
    }
    fontColour->setCurrentIndex(colourIndex);

    sample = new QLabel(QStringLiteral("AaBbYyZz 中文字体"), this);
    sample->setObjectName(QStringLiteral("sample"));
    sample->setAlignment(Qt::AlignCenter);
    sample->setMinimumSize(260, 70);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (valid()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* choices = new QGridLayout;
    // The buddy makes each caption's & mnemonic move focus to its control.
    auto caption = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    choices->addWidget(caption(QStringLiteral("字体(&F)："), fontName), 0, 0);
    choices->addWidget(caption(QStringLiteral("字形(&Y)："), fontStyle), 0, 1);
    choices->addWidget(caption(QStringLiteral("大小(&S)："), fontSize), 0, 2);
    choices->addWidget(fontName, 1, 0);
    choices->addWidget(fontStyle, 1, 1);
    choices->addWidget(fontSize, 1, 2);
    choices->setColumnStretch(0, 1);

    auto* effects = new QGroupBox(QStringLiteral("效果"), this);
    auto* effectsLayout = new QGridLayout(effects);
    effectsLayout->addWidget(strikeOut, 0, 0, 1, 2);
    effectsLayout->addWidget(underline, 1, 0, 1, 2);
    effectsLayout->addWidget(caption(QStringLiteral("颜色(&C)："), fontColour), 2, 0);
    effectsLayout->addWidget(fontColour, 2, 1);
    auto* sampleBox = new QGroupBox(QStringLiteral("示例"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample);
    auto* lower = new QHBoxLayout;
    lower->addWidget(effects);
    lower->addWidget(sampleBox, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(lower);
    layout->addWidget(buttons);

    // Any change refreshes the sample and the OK button; the final call sets both for the initial
    // values.
    auto changed = [this] { showSample(); };
    connect(fontName, &QComboBox::editTextChanged, this, changed);
    connect(fontStyle, &QComboBox::currentIndexChanged, this, changed);
    connect(fontSize, &QComboBox::editTextChanged, this, changed);
    connect(strikeOut, &QCheckBox::toggled, this, changed);
    connect(underline, &QCheckBox::toggled, this, changed);
    connect(fontColour, &QComboBox::currentIndexChanged, this, changed);
    showSample();
}

bool FontDialog::valid() const {
    double size = 0;
    // The name is checked trimmed, as font() stores it; the parsed size is thrown away.
    return acceptableFontName(trimBlanks(fontName->currentText())) &&
           parseFontSize(fontSize->currentText(), &size);
}

TextItemFont FontDialog::font() const {
    TextItemFont f;
    f.FontName = trimBlanks(fontName->currentText());
    // When the text is no valid size, FontSize keeps TextItemFont's default, which is why font()
    // has meaning only while valid().
    parseFontSize(fontSize->currentText(), &f.FontSize);
    // currentIndex is -1 on an empty list; max maps that to 0, the regular style.
    const int style = std::max(fontStyle->currentIndex(), 0);
    f.FontItalic = (style & 1) != 0;
    f.FontBold = (style & 2) != 0;
    f.FontStrikethru = strikeOut->isChecked();
    f.FontUnderline = underline->isChecked();
    // The item data holds the colour number stored when the list was filled.
    f.ForeColor = fontColour->currentData().toInt();
    return f;
}

void FontDialog::showSample() {
    okButton->setEnabled(valid());
    const TextItemFont f = font();
    QFont shown(resolveFontFamily(f.FontName));
    // Large sizes are shown at a size the sample box can hold.
    shown.setPointSizeF(std::clamp(f.FontSize > 0 ? f.FontSize : 12.0, 1.0, 28.0));
    shown.setBold(f.FontBold);
    shown.setItalic(f.FontItalic);
    shown.setStrikeOut(f.FontStrikethru);
    shown.setUnderline(f.FontUnderline);
    sample->setFont(shown);
    QPalette p = sample->palette();
    p.setColor(QPalette::WindowText, colourFromNumber(f.ForeColor));
    sample->setPalette(p);
}

}  // namespace platform
