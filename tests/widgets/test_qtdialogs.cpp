// The Qt message box as the program shows it: wide enough for its title in a window manager's
// title bar and for its whole text.
#include "basic/dialogs.h"
#include "widgets/qtdialogs.h"
#include "widgets/scripteddialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>

namespace {

struct Shown {
    QString title;
    QRect box;
    QRect label;
    QSize labelNeeds;
    int titleBarNeeds = 0;
};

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
