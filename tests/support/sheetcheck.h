// Comparing a sheet that came out of a print queue with the same page printed to a PDF file,
// by their ink: every mark of the page must lie on the sheet where the printer puts the page,
// and the sheet must hold nothing else. The text of a sheet is not compared: a queue's device
// may keep the glyphs but not the characters behind them.
#pragma once

#include <QPointF>
#include <QString>

#include <ostream>

namespace testsupport {

struct SheetMatch {
    int pageInk = 0;   // dark pixels of the page, placed on the sheet
    int sheetInk = 0;  // dark pixels of the sheet
    int missing = 0;   // of the page's, those the sheet lacks
    int extra = 0;     // of the sheet's, those the page lacks
    // Both have ink, and neither lacks more than a few edge pixels of the other's.
    bool same() const {
        return pageInk > 0 && sheetInk > 0 && missing * 50 <= pageInk && extra * 50 <= sheetInk;
    }
};

// Page `page` of `pdf` against page `sheetPage` of `sheetPdf`, the page lying on the sheet with
// its corner at `offsetMm` (the printable area's place, on the page) and, when the sheet is
// upright and the page is not (or the other way round), turned a quarter anticlockwise (its
// top along the sheet's left edge). Rendered at 200 dpi by pdftoppm; a mark may move by a
// pixel. A page that cannot be rendered has no ink (and a pdftoppm that cannot be started or
// stops making progress fails the test).
SheetMatch matchSheet(const QString& pdf, int page, const QString& sheetPdf, int sheetPage,
                      QPointF offsetMm);

inline std::ostream& operator<<(std::ostream& os, const SheetMatch& m) {
    return os << "page ink " << m.pageInk << ", sheet ink " << m.sheetInk << ", missing "
              << m.missing << ", extra " << m.extra;
}

}  // namespace testsupport
