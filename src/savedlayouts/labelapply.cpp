#include "savedlayouts/labelapply.h"

#include "basic/vb.h"
#include "core/appstate.h"
#include "core/paging.h"
#include "labels/printfm1.h"
#include "savedlayouts/labelformat.h"

namespace savedlayouts {

ApplyResult applyLabelLayout(const LayoutStore& store, int position) {
    printFm1* window = applyTarget<printFm1>(store);
    if (!window) return ApplyResult::Nothing;
    core::AppState& s = core::state();

    StoredLabelLayout read;
    QString why;
    bool whole = readLabelLayout(store, position, s.layout, &read, &why);
    int32_t perPage = 0;
    if (whole && !window->checkRecordsPerPage(read.perPageText, &perPage, read.labelsPerPage)) {
        whole = false;
        why = QStringLiteral("每页记录数“%1”无效").arg(read.perPageText);
    }
    if (!whole) return refuseDamagedLayout(why);

    s.layout = read.layout;
    window->holdPageState();
    core::paging::clampAfterRebuild(perPage, window->pagingPolicy());
    window->showRecordsPerPage(perPage);

    window->sf1_Setup();
    window->combo1_add();
    const platform::TextItemFont& postcode = s.layout.textItemFont[1];
    window->Combo1->setEditText(QStringLiteral("邮编 ") + postcode.FontName + QLatin1Char(' ') +
                                platform::numberText(postcode.FontSize));
    try {
        window->previewSurface().Cls();
        window->showA_AA();
    } catch (...) {
        // The window's activation draws the layout again and reports a failure there.
    }
    window->showZoom(1);  // drawn at 100 % until the window's activation
    window->Text2->setText(read.paperWidthText + QStringLiteral(" * ") + read.paperHeightText);
    window->Text4->setText(read.perPageText);
    return ApplyResult::Applied;
}

}  // namespace savedlayouts
