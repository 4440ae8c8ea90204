// The program's font dialog: what it opens on, what it returns (fractional sizes, styles,
// effects and colour), which sizes it takes, and the Qt dialogs using it.
#include "basic/dialogs.h"
#include "support/qtprint.h"
#include "widgets/fontdialog.h"
#include "widgets/qtdialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include "support/fonts.h"

using platform::FontDialog;
using platform::TextItemFont;

namespace {}  // namespace

TEST(FontDialog, Sizes) {
    const struct {
        const char* text;
        // Accepted sizes run from 1 to 1638, with surrounding blanks trimmed; the cases expect one
        // decimal, so "10.25" gives 10.3 and "7.54" gives 7.5, and "1e1" reads as 10.
        double size;  // 0: refused
    } cases[] = {{"10.5", 10.5},  {"12", 12},    {" 9 ", 9},  {"1", 1},    {"1638", 1638},
                 {"10.25", 10.3}, {"7.54", 7.5}, {"0.5", 0},  {"1639", 0}, {"-12", 0},
                 {"", 0},         {"abc", 0},    {"12pt", 0}, {"1e1", 10}};
    for (const auto& c : cases) {
        // Starts at -1 so an accepted text that left the size unwritten fails the equality check.
        double size = -1;
        const bool ok = platform::parseFontSize(QString::fromUtf8(c.text), &size);
        // The text must be accepted exactly when the case expects a size above zero.
        EXPECT_EQ(ok, c.size > 0) << c.text;
        if (ok) {
            EXPECT_DOUBLE_EQ(size, c.size) << c.text;
        }
    }
}

TEST(FontDialog, OpensOnTheFontAndReturnsWhatIsShown) {
    const TextItemFont fonts[] = {
        makeFont("宋体", 12, false, false, false, false, 0),
        makeFont("黑体", 10.5, true, true, true, true, 0x0000FF),
        makeFont("楷体_GB2312", 7.5, false, true, false, true, 0x808000),
        makeFont("Some Face", 20, true, false, false, false, 0x123456),  // a colour of its own
    };
    for (const TextItemFont& f : fonts) {
        FontDialog d(f, QStringLiteral("字体"));
        EXPECT_EQ(d.windowTitle(), "字体");
        // Each font must come back unchanged from the dialog that opened on it.
        EXPECT_EQ(d.font(), f) << f.FontName.toStdString();
        EXPECT_TRUE(d.okButton->isEnabled());
    }
    FontDialog custom(fonts[3], QString());
    EXPECT_EQ(custom.fontColour->currentText(), "自定义");
    int count = 0;
    // The number of listed colours; a colour not among them adds one entry to the box.
    platform::fontColours(&count);
    EXPECT_EQ(custom.fontColour->count(), count + 1);
    FontDialog red(fonts[1], QString());
    // The stored colour has red in its low byte, so 0x0000FF shows as 红色.
    EXPECT_EQ(red.fontColour->currentText(), "红色");
    EXPECT_EQ(red.fontStyle->currentText(), "粗偏斜体");
    EXPECT_EQ(red.fontSize->currentText(), "10.5");

    // The user's changes, and a size that is none.
    FontDialog d(fonts[0], QString());
    d.fontName->setEditText(QStringLiteral("黑体"));
    d.fontStyle->setCurrentIndex(2);
    d.fontSize->setEditText(QStringLiteral("10.5"));
    d.underline->setChecked(true);
    d.fontColour->setCurrentIndex(d.fontColour->findData(0x800000));
    EXPECT_EQ(d.font(), makeFont("黑体", 10.5, true, false, false, true, 0x800000));
    // The same order shows in the sample: 0x800000 is drawn as QColor(0, 0, 128).
    EXPECT_EQ(d.sample->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(d.sample->font().underline());
    // A size of 0 is refused, so OK is disabled.
    d.fontSize->setEditText(QStringLiteral("0"));
    EXPECT_FALSE(d.okButton->isEnabled());
    // A valid size again, so only the blank name disables OK.
    d.fontSize->setEditText(QStringLiteral("14"));
    d.fontName->setEditText(QStringLiteral("  "));
    EXPECT_FALSE(d.okButton->isEnabled());
}

TEST(FontDialog, TheProgramsDialogsUseIt) {
    // With the Qt dialogs installed, chooseFont opens a real FontDialog.
    platform::installQtDialogs();
    const TextItemFont initial = makeFont("宋体", 12, false, false, false, false, 0);
    // Confirmed with a new size and colour.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<FontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->fontSize->setEditText(QStringLiteral("10.5"));
        d->fontColour->setCurrentIndex(d->fontColour->findData(0x0000FF));
        d->okButton->click();
    });
    const auto chosen = platform::dialogs().chooseFont(initial, QStringLiteral("字体"));
    ASSERT_TRUE(chosen.has_value());
    // Only the size and colour differ from the initial font.
    EXPECT_EQ(chosen->font, makeFont("宋体", 10.5, false, false, false, false, 0x0000FF));
    // Cancelled.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<FontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Rejecting the dialog makes chooseFont return no value.
        d->reject();
    });
    EXPECT_FALSE(platform::dialogs().chooseFont(initial, QStringLiteral("字体")).has_value());
    platform::setDialogs(nullptr);
}
