// The label window's page buttons, 打印范围, 数据显示, 返回, the menu 超长记录处理 and the opening
// of the adjustment window; and the wiring of the menu items and buttons to their handlers.
#include "labels/printfm1.h"

#include "basic/dialogs.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "core/fields.h"
#include "core/windows.h"
#include "labels/classprint.h"
#include "labels/controlmenufm1.h"
#include "labels/renderchoice.h"

#include <algorithm>

void printFm1::connectCommands() {
    auto onMenu = [this](const char* name, auto&& handler) {
        if (QAction* a = menuItem(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, handler);
    };
    const char* const zoomItems[] = {"show100", "show95", "show90",
                                     "show75",  "show50", "wholepaper"};
    for (int i = 0; i < 6; ++i) onMenu(zoomItems[i], [this, i] { zoom_Click(i); });
    onMenu("word_receive1", [this] { word_receive1_Click(); });
    onMenu("addWord2", [this] { addWord2_Click(); });
    onMenu("addWord3", [this] { addWord3_Click(); });
    onMenu("dName", [this] { receiverMode_Click(1); });
    onMenu("dNameDuty", [this] { receiverMode_Click(2); });
    onMenu("accestName", [this] { receiverMode_Click(3); });
    onMenu("wholeself", [this] { wholeself_Click(); });
    onMenu("partSelf", [this] { partSelf_Click(); });
    onMenu("labelDefination1", [this] { labelDefination1_Click(); });
    onMenu("classRecord1", [this] { classRecord1_Click(); });
    onMenu("classPrint1", [this] { classPrint1_Click(); });
    onMenu("pSetup2", [this] { pSetup2_Click(); });
    onMenu("setup_Label1", [this] { setup_Label1_Click(); });
    // The font menus, by text item: the menu shows them in another order.
    const char* const fontItems[] = {"zip1",     "address1",        "unit1",           "receiver1",
                                     "addFont",  "dutyFont",        "reciveFont",      "codeword",
                                     "addFont2", "word_department", "word_reservation"};
    for (int k = 1; k <= 11; ++k) onMenu(fontItems[k - 1], [this, k] { font_Click(k); });
}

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
    layout::LayoutState& l = core::state().layout;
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
                     platform::MsgButtons::Ok, platform::MsgIcon::None, QString());
        return;
    }
    const platform::MsgAnswer answer = d.messageBox(
        QStringLiteral("确定要按地址和单位字段长归类记录，\n注意：上次的归类结果将会清空！"),
        platform::MsgButtons::OkCancel, platform::MsgIcon::Question, QStringLiteral("归类记录"));
    if (answer == platform::MsgAnswer::Cancel) return;
    core::showWindow(core::WindowName::Classify);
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
    core::showWindow(core::WindowName::ClassPrint);
}
