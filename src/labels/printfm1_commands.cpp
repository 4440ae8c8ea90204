// The label window's page buttons, 打印范围, 数据显示, 返回, the menu 超长记录处理 and the opening
// of the adjustment window.
#include "labels/printfm1.h"

#include "basic/dialogs.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "core/fields.h"
#include "labels/classprint.h"
#include "labels/controlmenufm1.h"
#include "labels/renderchoice.h"
#include "print/windows.h"

#include <algorithm>

void printFm1::Command9_Click(int index) {
    pageButtonClicked(index);
}

void printFm1::Command17_Click() {
    printRangeClicked();
}

void printFm1::Command4_Click() {
    dataDisplayClicked();
}

void printFm1::Command11_Click() {
    // The main window rebuilds the print records at its next activation.
    core::state().labelWindowReturned = 1;
    closeForm();
}

void printFm1::labelDefination1_Click() {
    layout::LayoutState& l = layout_;
    if (!platform::isOpen(core::state().printRecordset)) return;
    platform::Dialogs& d = platform::dialogs();
    const QString answer =
        d.inputBox(QStringLiteral("请输入整数"), QStringLiteral("定义标签行宽（字符数）"),
                   QString::number(l.addressLineChars));
    if (answer.isEmpty()) return;
    // The answer as a whole number, a half to the even one (7.5 gives 8, 6.5 gives 6); an
    // answer that is no number, or a length outside what every window keeps, changes nothing.
    int32_t chars = 0;
    if (!platform::isNumeric(answer) || !platform::toInt32HalfEven(platform::val(answer), &chars) ||
        chars < 0 || chars > INT16_MAX) {
        d.messageBox(QStringLiteral("行字符数须是 0 到 32767 之间的数！"), platform::MsgButtons::Ok,
                     platform::MsgIcon::None, QStringLiteral("提示信息"));
        return;
    }
    l.addressLineChars = static_cast<int16_t>(chars);
    l.unitLineChars = static_cast<int16_t>(chars);
    d.messageBox(QStringLiteral("超长地址和超长单位字段，都将按每行定义的字符数分类和打印"),
                 platform::MsgButtons::Ok, platform::MsgIcon::None, QStringLiteral("信息提示"));
}

void printFm1::classRecord1_Click() {
    const platform::RecordsetPtr& rs = core::state().printRecordset;
    if (!platform::isOpen(rs)) return;
    platform::Dialogs& d = platform::dialogs();
    // The records already are a class: they cannot be classified again.
    const QString table = rs->sourceName();
    if (core::isClassTable(table)) {
        d.messageBox(QStringLiteral("当前数据表是已分类表： ") + table +
                         QStringLiteral(" ，不能再执行此操作！"),
                     platform::MsgButtons::Ok, platform::MsgIcon::None, platform::programTitle());
        return;
    }
    const platform::MsgAnswer answer = d.messageBox(
        QStringLiteral("确定要按地址和单位字段长归类记录，\n注意：上次的归类结果将会清空！"),
        platform::MsgButtons::OkCancel, platform::MsgIcon::Question, QStringLiteral("归类记录"));
    if (answer == platform::MsgAnswer::Cancel) return;
    print::showWindow(print::WindowName::Classify);
}

void printFm1::setup_Label1_Click() {
    platform::forms().show<control_menuFm1>();
}

void printFm1::classPrint1_Click() {
    if (!platform::isOpen(core::state().printRecordset)) return;
    // The class tables are half written while a classification runs.
    if (core::state().classificationRunning) {
        platform::dialogs().messageBox(labels::classificationRunningMessage(),
                                       platform::MsgButtons::Ok, platform::MsgIcon::None,
                                       QStringLiteral("提示信息"));
        return;
    }
    print::showWindow(print::WindowName::ClassPrint);
}
