// The label window's label stocks (艾利标签): choosing one puts the window into stock mode, whose
// three-column guide lines stand inside the stock's side margins.
#include "labels/printfm1.h"

#include "core/appstate.h"
#include "labels/guidelines.h"
#include "labels/stockpresets.h"

// The stock-mode redraw: as showA_AA, with the stock-mode three-column guide lines.
void printFm1::aili_showA_AA() {
    drawPage(true);
}

void printFm1::aili_drawline3(float side) {
    labels::drawStockGuideLines3(previewSurface(), layout_, labelLayout, side);
}

void printFm1::aili_Label_Click(int index) {
    const auto& presets = labels::stockPresets();
    if (index < 0 || index >= static_cast<int>(presets.size())) return;
    core::AppState& s = core::state();
    const platform::RecordsetPtr& rs = s.printRecordset;
    if (!platform::hasRecords(rs)) return;
    const labels::StockPreset& p = presets[index];
    layout::LayoutState& l = layout_;
    stockCode = QString::fromLatin1(p.code);
    labels::applyStockPreset(p, l);
    changeRecordsPerPage(p.perPage);
    sf1_Setup();
    sf1_Setup2();
    Text2->setText(QStringLiteral("%1*%2")
                       .arg(static_cast<int>(p.paperWidth))
                       .arg(static_cast<int>(p.paperHeight)));
    Text4->setText(QString::fromUtf8(p.caption));
    showRecordsPerPage(p.perPage);
    // The new paging's start page is the page drawn.
    txt_setup();
    Do_Show();
}
