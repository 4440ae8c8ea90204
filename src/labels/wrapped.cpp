#include "labels/wrapped.h"

#include "labels/threecolumn.h"
#include "source/printquery.h"

#include <algorithm>

namespace labels {

void splitLine(const QString& text, int lineChars, QString* first, QString* rest) {
    const int n = std::max(lineChars, 0);
    if (text.size() > n) {
        *first = text.left(n);
        *rest = text.mid(n);
    } else {
        *first = text;
        rest->clear();
    }
}

LabelTexts readWrappedLabel(const core::AppState& s) {
    static const QStringList& names = labelColumnNames();
    const platform::Recordset& rs = *s.printRecordset;
    auto field = [&](int i) { return source::fieldByName(rs, names[i]); };
    LabelTexts l;
    l.receiver.receiveWord = s.receiveWord;
    l.appendix1 = s.appendix1Text;
    l.appendix2 = s.appendix2Text;
    l.postcode = field(0);
    splitLine(field(1), s.layout.addressLineChars, &l.address, &l.addressRest);
    splitLine(field(2), s.layout.unitLineChars, &l.unit, &l.unitRest);
    const QString name = field(3);
    const QString title = field(4);
    l.receiver.code = field(5);
    l.department = field(6);
    l.spareName = field(7);
    const render::ReceiverTexts r =
        render::resolveReceiver(name, title, l.unit, false, s.receiverMode, s.customReceiver);
    l.receiver.name = r.name;
    l.receiver.title = r.title;
    return l;
}

render::PageEnd drawWrappedRows(platform::Canvas& c, core::AppState& s, const layout::LabelWindowLayout& w,
                        int columns) {
    c.setCurrentX(0);
    c.setCurrentY(0);
    LabelPageWalk walk;
    walk.columns = columns;
    walk.readLabel = [&s](LabelTexts& label, int) { label = readWrappedLabel(s); };
    walk.drawRow = [&](const LabelTexts* labels, double rowTop) {
        double left[3];
        if (columns == 3) {
            threeColumnLefts(s.layout, left);
        } else {
            left[0] = s.layout.recordLeft;
            left[1] = s.layout.recordLeft + s.layout.columnPitch;
        }
        RowStyle style;
        for (int i = 0; i < columns; ++i) {
            style.addressWrapLine |= !labels[i].addressRest.isEmpty();
            style.unitWrapLine |= !labels[i].unitRest.isEmpty();
        }
        drawLabelRow(c, s.layout, w.lineHeight, rowTop, labels, left, columns, style);
    };
    return walkLabelPage(s, w, walk);
}

void drawWrappedPage(platform::Canvas& c, core::AppState& s, const layout::LabelWindowLayout& w,
                     int columns) {
    if (!platform::hasRecords(s.printRecordset)) return;
    if (drawWrappedRows(c, s, w, columns) != render::PageEnd::RecordsEnded) return;
    if (columns == 3)
        s.printRecordset->moveLast();
    else
        drawPageLabel(c, s.currentPage, w.pageWidth);
}

void printWrappedPages(platform::PagedCanvas& printer, core::AppState& s,
                       const layout::LabelWindowLayout& w, int columns) {
    if (platform::hasRecords(s.printRecordset)) requireLabelColumns(*s.printRecordset);
    render::runLabelPages(printer, s, [&] {
        const render::PageEnd end = drawWrappedRows(printer, s, w, columns);
        if (end == render::PageEnd::RecordsEnded && columns == 3) s.printRecordset->moveLast();
        return end;
    });
}

}  // namespace labels
