// The envelope window's menus 自定义 and 地址_单位字符数定义: who the receiver line names, the
// receive word, the two appendix texts and the characters per address and organisation line.
// They are the values the label window shares; the answers are stored exactly as typed.
#include "basic/dialogs.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "envelopes/printfm3.h"

#include <cstdint>

namespace {

bool printRecordsOpen() {
    return platform::isOpen(core::state().printRecordset);
}

QString ask(const QString& prompt, const QString& title, const QString& defaultText = QString()) {
    return platform::dialogs().inputBox(prompt, title, defaultText);
}

}  // namespace

void printFm3::wordDefine1_Click() {
    if (!printRecordsOpen()) return;
    core::state().receiveWord =
        ask(QStringLiteral("添加收字，按确定键默任 \r\n删除收字，输入空格。"),
            QStringLiteral("收字定义"), QStringLiteral("收"));
    redrawEnvelope();
}

void printFm3::fuyu_Click() {
    if (!printRecordsOpen()) return;
    core::state().appendix1Text =
        ask(QStringLiteral("请输入第一附语 ： "), QStringLiteral("添加附语"));
    redrawEnvelope();
}

void printFm3::fuyu2_Click() {
    if (!printRecordsOpen()) return;
    core::state().appendix2Text =
        ask(QStringLiteral("请输入第二附语 ： "), QStringLiteral("添加附语"));
    redrawEnvelope();
}

void printFm3::receiverMode_Click(int mode) {
    if (mode < 1 || mode > 5 || !printRecordsOpen()) return;
    if (mode >= 4) {
        customReceiver(mode);
        return;
    }
    core::state().receiverMode = mode;
    redrawEnvelope();
    platform::dialogs().messageBox(QStringLiteral("已设定好！"), platform::MsgButtons::Ok,
                                   platform::MsgIcon::None, QStringLiteral("信息提示"));
}

void printFm3::customReceiver(int mode) {
    core::AppState& s = core::state();
    s.receiverMode = mode;
    s.customReceiver = ask(QStringLiteral("请输入自定义收件人： "), QStringLiteral("自定义收件人"));
    // Without a custom name the envelopes name the record's receiver and title.
    if (s.customReceiver.isEmpty()) s.receiverMode = 2;
    redrawEnvelope();
}

void printFm3::define_Long_Click() {
    if (!printRecordsOpen()) return;
    layout::LayoutState& L = layout_.layout;
    const QString answer =
        ask(QStringLiteral("请输入整数"), QStringLiteral("定义信封地址_单位每行字符数"),
            QString::number(L.addressLineChars));
    // A number, rounded half to even, from 0 to 32767; anything else changes nothing.
    if (!platform::isNumeric(answer)) return;
    const double chars = platform::roundHalfEven(platform::val(answer));
    if (!(chars >= 0 && chars <= INT16_MAX)) return;
    L.addressLineChars = static_cast<int16_t>(chars);
    L.unitLineChars = static_cast<int16_t>(chars);
    showRecord();
}
