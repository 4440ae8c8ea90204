// The label window's paper menus, the custom sheet and the label-grid menus.
#include "labels/labelgrids.h"
#include "labels/printfm1.h"

#include "basic/dialogs.h"
#include "basic/vb.h"
#include "core/appstate.h"

#include <cmath>

namespace {

// The sheet's width per column, when the columns are two or three.
void setColumnPitch(layout::LayoutState& l) {
    if (l.labelColumns == 2 || l.labelColumns == 3)
        l.columnPitchBase = static_cast<float>(l.paperWidth / l.labelColumns);
}

// The largest sheet side the custom size takes, in millimetres: larger sheets cannot be shown
// or printed sensibly.
constexpr double kMaxSheetSide = 1000;

// A sheet length or width typed in the prompts: a positive size of at most kMaxSheetSide.
bool sheetSize(double value, float* out) {
    const float f = static_cast<float>(value);
    if (!(value > 0) || !(value <= kMaxSheetSide) || !(f > 0)) return false;
    *out = f;
    return true;
}

}  // namespace

void printFm1::paperSheet_Click(int index) {
    const auto& sheets = labels::paperSheets();
    if (index < 0 || index >= static_cast<int>(sheets.size())) return;
    Picture2->Move(0, 0);
    Text3->setText(QStringLiteral("100 % 显示"));
    if (!platform::isOpen(core::state().printRecordset)) return;
    layout::LayoutState& l = layout_;
    const labels::PaperSheet& sheet = sheets[index];
    l.paperWidth = sheet.width;
    l.zoomFactor = 1;
    l.paperHeight = static_cast<float>(sheet.height - 2 * l.topMarginBase);
    Text2->setText(sheet.caption);
    setColumnPitch(l);
    sf1_Setup();
    Do_Show();
}

void printFm1::self_Definition_Click() {
    Picture2->Move(0, 0);
    Text3->setText(QStringLiteral("100 % 显示"));
    if (!platform::isOpen(core::state().printRecordset)) return;
    layout::LayoutState& l = layout_;
    l.zoomFactor = 1;
    platform::Dialogs& d = platform::dialogs();
    const QString width =
        d.inputBox(QStringLiteral("请输入纸宽数字（单位：mm）："), QStringLiteral("定义纸宽"),
                   platform::singleText(l.paperWidth));
    const QString length =
        d.inputBox(QStringLiteral("请输入纸长数字（单位：mm）："), QStringLiteral("定义纸长"),
                   platform::singleText(l.paperHeight));
    // An empty answer keeps its dimension. A side that is no size above 0 and at most 1000 mm
    // changes nothing at all, and says why.
    float newWidth = l.paperWidth, newHeight = l.paperHeight;
    bool valid = true;
    if (!width.isEmpty()) valid = sheetSize(platform::val(width), &newWidth);
    if (valid && !length.isEmpty()) {
        const double typed = platform::val(length);
        valid = typed <= kMaxSheetSide && sheetSize(typed - 2 * l.topMarginBase, &newHeight);
    }
    if (valid) {
        l.paperWidth = newWidth;
        l.paperHeight = newHeight;
        Text2->setText(platform::singleText(l.paperWidth) + QLatin1Char('*') +
                       platform::singleText(l.paperHeight));
        setColumnPitch(l);
    } else {
        d.messageBox(QStringLiteral("纸宽和纸长须是大于 0、不超过 1000 的毫米数！"),
                     platform::MsgButtons::Ok, platform::MsgIcon::None, QStringLiteral("提示信息"));
    }
    sf1_Setup();
    sf1_Setup2();
    Do_Show();
}

void printFm1::rule_Click(int index) {
    const auto& grids = labels::labelGrids();
    if (index < 0 || index >= static_cast<int>(grids.size())) return;
    core::AppState& s = core::state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::isOpen(rs)) return;
    layout::LayoutState& l = layout_;
    const labels::LabelGrid& g = grids[index];
    stockCode.clear();
    l.labelColumns = static_cast<int16_t>(g.columns);
    l.addressLineChars = static_cast<int16_t>(g.lineChars);
    l.unitLineChars = static_cast<int16_t>(g.lineChars);
    if (g.recordLeft >= 0) l.recordLeft = l.recordLeftBase = g.recordLeft;
    l.columnPitchBase = static_cast<float>(l.paperWidth / l.labelColumns);
    l.labelsPerPage = g.perPage;
    changeRecordsPerPage(g.perPage);
    l.labelRows = static_cast<int16_t>(g.perPage / g.columns);
    Text4->setText(g.caption);
    showRecordsPerPage(rs->pageSize());
    if (g.marginRows == 8) {
        set_z_8();
    } else if (g.marginRows == 9) {
        set_z_9();
    } else {
        l.lineSpacing = l.lineSpacingBase = g.lineSpacing;
        l.recordTop = l.recordTopBase = g.recordTop;
        l.topMargin = l.topMarginBase = g.topMargin;
    }
    sf1_Setup();
    sf1_Setup2();
    // The new paging's start page is the page drawn.
    txt_setup();
    Do_Show();
}

void printFm1::set_z_8() {
    layout::LayoutState& l = layout_;
    l.lineSpacing = 0;
    l.recordTop = 2;
    l.topMargin = 4;
    l.lineSpacingBase = l.lineSpacing;
    l.recordTopBase = l.recordTop;
    l.topMarginBase = l.topMargin;
}

void printFm1::set_z_9() {
    layout::LayoutState& l = layout_;
    l.lineSpacing = 0;
    l.recordTop = 2;
    l.topMargin = 4;
    l.lineSpacingBase = l.lineSpacing;
    l.recordTopBase = l.recordTop;
    l.topMarginBase = l.topMargin;
}
