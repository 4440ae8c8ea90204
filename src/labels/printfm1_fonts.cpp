// The label window's menu 字体定义: the font of each text item, chosen in a font dialog of its
// own, and the list of the fonts in Combo1.
#include "labels/printfm1.h"

#include "basic/vb.h"
#include "core/appstate.h"

namespace {

// The text of Combo1 after a font was chosen begins with the item's name, by text item k.
const char* const kComboLabels[] = {"",      "邮编 ", "地址 ", "单位 ",     "收件人 ", "第一附语 ",
                                    "职务 ", "收字 ", "代码 ", "第二附语 ", "部门 ",   "备用名 "};

constexpr int kCodeItem = 8;

}  // namespace

void printFm1::font_Click(int k) {
    if (k < 1 || k > layout::kTextItems) return;
    layout::LayoutState& l = layout_;
    if (!platform::isOpen(core::state().printRecordset)) {
        // As after a sheet choice: the page at the top left, the box saying 100 %.
        Picture2->Move(0, 0);
        Text3->setText(QStringLiteral("100 % 显示"));
        if (k == 1) l.zoomFactor = 1;
        return;
    }
    // The dialog opens on the item's whole current font, however it was set (a stock, an
    // applied layout, another window's font of the same number); a cancelled dialog changes
    // nothing at all.
    const std::optional<platform::TextItemFont> choice = chooseItemFont(l, k);
    if (!choice) return;

    // The preview returns to 100 % with the new font.
    Picture2->Move(0, 0);
    Text3->setText(QStringLiteral("100 % 显示"));
    l.zoomFactor = 1;
    // The code's entry scales to 100 % before it lists the fonts, so its list shows every size
    // at 100 %; the others list the other items at the zoom they had.
    if (k == kCodeItem) sf1_Setup();
    l.textItemFont[k] = *choice;
    l.fontSizeBase[k] = choice->FontSize;
    combo1_add();
    Combo1->setEditText(QString::fromUtf8(kComboLabels[k]) + l.textItemFont[k].FontName +
                        QStringLiteral("/ ") + platform::numberText(l.textItemFont[k].FontSize));
    sf1_Setup();
    try {
        redraw();
    } catch (...) {
        // The font menus end quietly on a failing redraw.
    }
}
