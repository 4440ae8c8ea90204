// The label window's menu 自定义: who the receiver line names, the receive word and the two
// appendix texts. The answers are stored exactly as typed; none of them is saved.
#include "labels/printfm1.h"

#include "basic/dialogs.h"
#include "core/appstate.h"

namespace {

bool printRecordsOpen() {
    return platform::isOpen(core::state().printRecordset);
}

}  // namespace

void printFm1::rescaleAndRedraw() {
    sf1_Setup();
    sf1_Setup2();
    Do_Show();
}

void printFm1::receiverMode_Click(int mode) {
    if (!printRecordsOpen()) return;
    core::state().receiverMode = mode;
    Do_Show();
    platform::dialogs().messageBox(QStringLiteral("已设定好！"), platform::MsgButtons::Ok,
                                   platform::MsgIcon::None, QStringLiteral("信息提示"));
}

void printFm1::customReceiver_Click(int mode) {
    if (!printRecordsOpen()) return;
    core::AppState& s = core::state();
    s.receiverMode = mode;
    s.customReceiver = platform::dialogs().inputBox(QStringLiteral("请输入自定义收件人： "),
                                                    QStringLiteral("自定义收件人"), QString());
    // Without any custom name the labels name the record's receiver and title.
    if (s.customReceiver.isEmpty()) s.receiverMode = 2;
    rescaleAndRedraw();
}

void printFm1::wholeself_Click() {
    customReceiver_Click(4);
}

void printFm1::partSelf_Click() {
    customReceiver_Click(5);
}

void printFm1::word_receive1_Click() {
    if (!printRecordsOpen()) return;
    core::state().receiveWord = platform::dialogs().inputBox(
        QStringLiteral("添加收字，按确定键默任 \r\n删除收字，输入空格。"),
        QStringLiteral("收字定义"), QStringLiteral("收"));
    rescaleAndRedraw();
}

void printFm1::addWord2_Click() {
    if (!printRecordsOpen()) return;
    core::state().appendix1Text = platform::dialogs().inputBox(
        QStringLiteral("请输入第一附语 ： "), QStringLiteral("添加附语"), QString());
    rescaleAndRedraw();
}

void printFm1::addWord3_Click() {
    if (!printRecordsOpen()) return;
    core::state().appendix2Text = platform::dialogs().inputBox(
        QStringLiteral("请输入第二附语 ： "), QStringLiteral("添加附语"), QString());
    rescaleAndRedraw();
}
