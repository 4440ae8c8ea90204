// The envelope window's menu 字体选择: the font of each text item, chosen in the font dialog,
// and the list of the fonts in Combo1, by the envelope's numbers (8 第二附语, 9 代码).
#include "basic/vb.h"
#include "core/appstate.h"
#include "envelopes/controlmenufm3.h"
#include "envelopes/printfm3.h"

namespace {

// After a font choice the text of Combo1 begins with the item's name and ends with its size
// after a separator, by text item k.
const char* const kBoxLabels[] = {"",      "邮编 ", "地址 ",     "单位 ", "收件人 ", "第一附语 ",
                                  "职务 ", "收字 ", "第二附语 ", "代码 ", "部门 ",   "备用名 "};
constexpr int kReceiveWordItem = 7;

}  // namespace

void printFm3::font_Click(int k) {
    if (k < 1 || k > layout::kTextItems) return;
    if (!platform::isOpen(core::state().printRecordset)) return;
    // The dialog opens on the item's whole font at 100 %; a cancelled dialog changes nothing.
    const std::optional<platform::TextItemFont> choice = chooseItemFont(layout_.layout, k);
    if (!choice) return;
    applyFont(k, *choice);
}

void printFm3::applyFont(int k, const platform::TextItemFont& font) {
    layout::LayoutState& L = layout_.layout;
    // The envelope goes to the corner of the sheet area, which is also its place on the paper,
    // and the preview to 100 %.
    setEnvelopePlace(0, 0);
    writePositionBoxes();
    Text2->setText(QStringLiteral("100 % 显示"));
    L.zoomFactor = 1;

    CommonDialog[k] = font;
    L.textItemFont[k] = font;
    L.textItemFont[k].FontSize = static_cast<float>(font.FontSize);
    L.fontSizeBase[k] = L.textItemFont[k].FontSize;
    // The list shows the other items at the sizes they had until now.
    combo1_3_add();
    const platform::TextItemFont& f = L.textItemFont[k];
    Combo1->setEditText(QString::fromUtf8(kBoxLabels[k]) + f.FontName +
                        (k == kReceiveWordItem ? QStringLiteral(" ") : QStringLiteral("/ ")) +
                        platform::numberText(f.FontSize));
    sf3_Setup();
    shape_setup();
    showRecord();
}

void printFm3::adjust_envelop1_Click() {
    platform::forms().show<control_menuFm3>();
}
