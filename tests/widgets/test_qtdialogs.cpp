// The Qt message box as the program shows it: wide enough for its title in a window manager's
// title bar and for its whole text, with every short quoted word kept on one line.
#include "basic/dialogs.h"
#include "widgets/qtdialogs.h"
#include "widgets/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <vector>

namespace {

struct Shown {
    QString title;
    QRect box;
    QRect label;
    QSize labelNeeds;
    int titleBarNeeds = 0;
    QString labelText;
    std::vector<int> lineStarts;  // where each line of the label's text begins
    QString copied;               // what copying the whole text put on the clipboard
};

// Where each line of a word-wrapped label's text begins, as Qt breaks it at the label's width.
std::vector<int> lineStarts(const QLabel& label) {
    std::vector<int> starts;
    int paragraphStart = 0;
    for (const QString& paragraph : label.text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label.font());
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label.contentsRect().width());
            starts.push_back(paragraphStart + line.textStart());
        }
        layout.endLayout();
        paragraphStart += paragraph.size() + 1;
    }
    return starts;
}

// Shows a message box through the program's dialogs and reads its geometry once it is up.
Shown show(const QString& text, const QString& title) {
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown.title = box->windowTitle();
        shown.box = box->geometry();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown.label = label->geometry();
            shown.labelNeeds = label->minimumSizeHint();
            shown.labelText = label->text();
            shown.lineStarts = lineStarts(*label);
        }
        // The whole text selected and copied.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            QGuiApplication::clipboard()->clear();
            label->setSelection(0, static_cast<int>(label->text().size()));
            label->setFocus();
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            shown.copied = QGuiApplication::clipboard()->text();
        }
        // A title bar: the title in a bold title-bar font, an icon and three buttons as wide
        // as the bar is high, and the frame on either side.
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const QStyle* style = box->style();
        shown.titleBarNeeds =
            QFontMetrics(font).horizontalAdvance(shown.title) +
            4 * style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box) +
            2 * style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, box);
        box->accept();
    });
    platform::dialogs().messageBox(text, platform::MsgButtons::Ok, platform::MsgIcon::None, title);
    return shown;
}

}  // namespace

TEST(QtMessageBox, IsWideEnoughForItsTitleAndItsText) {
    platform::installQtDialogs();
    const struct {
        const char* text;
        const char* title;
    } cases[] = {
        {"保存设置成功!", "信息提示"},
        {"OK! ", "打印通信录（格式2 邮政）浏览"},
        {"所选设置已损坏，不能使用：“邮字体”不是 1 到 64 个字符的字体名。\n请删除它。", "提示信息"},
        {"无标题", ""},  // the program's title
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        const Shown s = show(QString::fromUtf8(k.text), QString::fromUtf8(k.title));
        ASSERT_FALSE(s.box.isEmpty());
        EXPECT_EQ(s.title, *k.title ? QString::fromUtf8(k.title) : platform::programTitle());
        EXPECT_GE(s.box.width(), s.titleBarNeeds) << s.title.toStdString();
        EXPECT_GE(s.label.width(), s.labelNeeds.width());
        EXPECT_GE(s.label.height(), s.labelNeeds.height());
        EXPECT_LE(s.label.right(), s.box.width());
    }
    platform::installScriptedDialogs();
}

TEST(QtMessageBox, KeepsEachShortQuotedWordWhole) {
    const QString wj(QChar(0x2060));
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {"请在“打印机设置”中选择“纵向”。", "请在“" + wj + "打" + wj + "印" + wj + "机" + wj + "设" +
                                               wj + "置" + wj + "”中选择“" + wj + "纵" + wj + "向" +
                                               wj + "”。"},
        {"没有引号的文字", "没有引号的文字"},
        {"“”", "“" + wj + "”"},
        // A character outside the basic plane stays whole.
        {"“𠀋字”", "“" + wj + "𠀋" + wj + "字" + wj + "”"},
        // Sixteen characters are kept together, seventeen may wrap.
        {"“一二三四五六七八九十一二三四五六”",
         [&] {
             QString s = QStringLiteral("“");
             for (const QChar c : QStringLiteral("一二三四五六七八九十一二三四五六")) s += wj + c;
             return s + wj + "”";
         }()},
        {"“一二三四五六七八九十一二三四五六七”", "“一二三四五六七八九十一二三四五六七”"},
        // A span over a line break, or one never closed, is no quoted word.
        {"“第一行\n第二行”", "“第一行\n第二行”"},
        {"“未完", "“未完"},
        {"“长长长长长长长长长长长长长长长长长”与“短”",
         "“长长长长长长长长长长长长长长长长长”与“" + wj + "短" + wj + "”"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString shown = platform::keepQuotedWordsWhole(c.text);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(QString(shown).remove(QChar(0x2060)), c.text);  // the text itself unchanged
    }
    // The joiners take no room.
    const QFontMetricsF metrics(QApplication::font("QMessageBox"));
    EXPECT_EQ(metrics.horizontalAdvance(cases[0].shown), metrics.horizontalAdvance(cases[0].text));
}

TEST(QtMessageBox, NeverBreaksAQuotedWordAcrossLines) {
    platform::installQtDialogs();
    // Questions of a run whose page runs over the sheet, long enough to wrap.
    const char* const texts[] = {
        "标签纸超出了打印纸张：下边超出 87 毫米，超出部分打印不出来。\n"
        "标签纸 210×297 毫米（打印方向：横向）；纸张 297×210 毫米。\n"
        "请在“打印机设置”中选择 210×297 毫米的纸张，或在“打印机设置”中选择“纵向”。\n\n"
        "仍然打印吗？",
        "信封超出了打印纸张：右边超出 35.7 毫米，超出部分打印不出来。\n"
        "信封 229×162 毫米，位置 12.5, 7.3 毫米（信封打印方向：横向）；纸张 210×297 毫米。\n"
        "请在“打印机设置”中选择信封大小的纸张，或在“信封打印方向”中选择“纵向”。\n\n仍然打印吗？",
        "通讯录页面超出了打印纸张：下边超出 78.1 毫米，超出部分打印不出来。\n"
        "通讯录页面 203.7×288.1 毫米（打印方向：横向）；纸张 297×210 毫米。\n"
        "请在“打印机设置”中选择 203.7×288.1 毫米的纸张，或在“打印机设置”中选择“纵向”。\n\n"
        "仍然打印吗？",
    };
    for (const char* t : texts) {
        const QString text = QString::fromUtf8(t);
        SCOPED_TRACE(t);
        const Shown s = show(text, QStringLiteral("提示信息"));
        ASSERT_FALSE(s.labelText.isEmpty());
        EXPECT_EQ(QString(s.labelText).remove(QChar(0x2060)), text);
        ASSERT_GT(s.lineStarts.size(), size_t(text.count(QLatin1Char('\n')) + 1));  // it wraps
        for (qsizetype open = s.labelText.indexOf(QChar(0x201C)); open >= 0;
             open = s.labelText.indexOf(QChar(0x201C), open + 1)) {
            const qsizetype close = s.labelText.indexOf(QChar(0x201D), open);
            ASSERT_GT(close, open);
            for (const int start : s.lineStarts)
                EXPECT_FALSE(start > open && start <= close)
                    << "a line begins inside "
                    << s.labelText.mid(open, close - open + 1).toStdString();
        }
        // Copied as given, without the joiners.
        EXPECT_EQ(s.copied, text);
    }
    platform::installScriptedDialogs();
}
