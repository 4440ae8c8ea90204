#include "addressbook/tablepage.h"

#include "basic/value.h"
#include "basic/vb.h"
#include "data/recordset.h"

namespace addressbook {

const TableColumns& format2Columns() {
    static const TableColumns c{{"姓名", "职务", "单位", "地址", "邮编", "电话1"},
                                {"人名", "职务", "单位", "地址", "邮编", "电话"},
                                {30, 52, 130, 212, 225}};
    return c;
}

const TableColumns& format3Columns() {
    static const TableColumns c{{"姓名", "职务", "单位", "电话1", "手机", "Email"},
                                {"人名", "职务", "单位", "电话", "手机", "Email"},
                                {30, 52, 130, 162, 194}};
    return c;
}

double boundaryX(const TableColumns& columns, const TableLayout& t, int k) {
    return columns.boundaries[k - 1] + t.boxShift[k];
}

double columnTextX(const TableColumns& columns, const TableLayout& t, int c) {
    return c == 1 ? 0 : boundaryX(columns, t, c - 1) + 2;
}

namespace {

// Where the page number goes and which number it carries.
struct PageFoot {
    bool centred = true;  // centred across `width`, else at `x`
    double width = 0;
    double x = 0;
    int32_t fullPage = 0;   // on a page whose rows all held records
    int32_t endedPage = 0;  // on the page on which the records ran out
};

// The columns' texts and X, resolved once per page.
struct RowPlan {
    double bars[7];   // opening bar, boundaries 1..5, closing bar (absolute X)
    double texts[6];  // column texts (absolute X)
};

RowPlan planRow(const TablePage& p) {
    const TableLayout& t = *p.layout;
    const TableColumns& cols = *p.columns;
    RowPlan r{};
    r.bars[0] = t.tableLeft - 1;
    for (int k = 1; k <= 5; ++k) r.bars[k] = t.tableLeft + boundaryX(cols, t, k);
    r.bars[6] = t.tableLeft + t.tableWidth - 1;
    for (int c = 1; c <= 6; ++c) r.texts[c - 1] = t.tableLeft + columnTextX(cols, t, c);
    return r;
}

// Prints `text` with its top-left corner at (x, y) and leaves the Y as it was. The text ends
// its line, so its advance is never measured: every piece of a row sets its own X.
void printAt(platform::Canvas& c, double x, double y, const QString& text) {
    c.setCurrentX(x);
    c.Print(text);
    c.setCurrentY(y);
}

// One row at the current Y: the opening bar, each column's text (none when empty) and the bar
// after it, then the line ends with the closing bar.
void drawRow(platform::Canvas& c, const RowPlan& r, const QString* texts) {
    static const QString bar = QStringLiteral("|");
    const double y = c.CurrentY();
    printAt(c, r.bars[0], y, bar);
    for (int k = 0; k < 6; ++k) {
        if (texts && !texts[k].isEmpty()) printAt(c, r.texts[k], y, texts[k]);
        if (k < 5) printAt(c, r.bars[k + 1], y, bar);
    }
    c.setCurrentX(r.bars[6]);
    c.Print(bar);
}

// The column that the field map pairs with a standard field: the first item of the map whose
// blank-trimmed text is the name; -1 when none is.
int mappedColumn(const QStringList& fieldMap, const QString& name) {
    for (int j = 0; j < fieldMap.size(); ++j)
        if (platform::trimBlanks(fieldMap[j]) == name) return j;
    return -1;
}

// A field of record `position` as the books print it: as one line (platform::fieldLine);
// empty for a null value or a column the records lack.
QString fieldText(const platform::Recordset& rs, int position, int column) {
    if (column < 0 || column >= rs.fieldCount()) return QString();
    return platform::fieldLine(rs.fieldAt(position, column));
}

// A rule across the table at Y, 1 pixel wide and black.
void rule(platform::Canvas& c, const TableLayout& t, double y) {
    c.setDrawWidth(1);
    c.Line(t.tableLeft, y, t.tableLeft + t.tableWidth, y, 0);
}

render::PageResult composePage(platform::Canvas& c, const render::PageJob& job, const TablePage& p,
                               const PageFoot& foot) {
    const platform::Recordset& rs = *job.records;
    const TableLayout& t = *p.layout;
    const TableColumns& cols = *p.columns;
    const RowPlan plan = planRow(p);

    // The title; it has no influence on the table, which starts at tableTop.
    c.setCurrentX(t.bookTitleLeft + 115.0);
    c.setCurrentY(t.bookTitleTop);
    c.setFont(t.titleFont);
    if (!p.title.isEmpty()) c.Print(p.title);

    rule(c, t, t.tableTop);
    c.setFont(t.fieldNameFont);
    c.setCurrentY(t.tableTop);
    QString headers[6];
    for (int k = 0; k < 6; ++k) headers[k] = QString::fromUtf8(cols.headers[k]);
    drawRow(c, plan, headers);

    // The column of each standard field, by the field map, once for the page.
    int fieldColumn[6];
    for (int k = 0; k < 6; ++k)
        fieldColumn[k] = mappedColumn(job.fieldMap, QString::fromUtf8(cols.fields[k]));
    const int64_t size = rs.pageSize();
    const int64_t count = rs.recordCount();
    const int64_t firstPosition = static_cast<int64_t>(job.pageIndex) * size;
    bool ended = false;
    render::RecordStop stop;
    int64_t i = 1;
    QString values[6];
    for (; i <= size; ++i) {
        const int64_t position = firstPosition + i;
        if (position < 1 || position > count) {
            stop = render::RecordStop::pastEnd();
            ended = true;
            break;
        }
        stop = render::RecordStop::record(position);
        for (int k = 0; k < 6; ++k)
            values[k] = fieldText(rs, static_cast<int>(position), fieldColumn[k]);
        rule(c, t, c.CurrentY());
        c.setFont(t.contentFont);
        drawRow(c, plan, values);
    }
    // The bottom rule, or the rule under the last record row (under the header row when the
    // page holds none), then empty rows in the font applied last, each with its rule.
    rule(c, t, c.CurrentY());
    if (ended) {
        for (; i <= size; ++i) {
            drawRow(c, plan, nullptr);
            rule(c, t, c.CurrentY());
        }
    }

    // One empty line, then the page number in the font applied last.
    c.setCurrentX(0);
    c.setCurrentY(c.CurrentY() + c.TextHeight());
    const QString number = QStringLiteral(" 第 %1 页").arg(ended ? foot.endedPage : foot.fullPage);
    c.setCurrentX(foot.centred ? (foot.width - c.TextWidth(number)) / 2 : foot.x);
    c.Print(number);
    return {ended ? render::PageEnd::RecordsEnded : render::PageEnd::Full, stop};
}

}  // namespace

render::RecordStop drawTablePreview(platform::Canvas& c, const render::PageJob& job,
                                    const TablePage& page, double pictureWidth) {
    if (!job.hasRecords()) return {};
    PageFoot foot;
    foot.centred = true;
    foot.width = pictureWidth;
    foot.fullPage = foot.endedPage = job.currentPage;
    return composePage(c, job, page, foot).stop;
}

render::RecordStop printTablePages(platform::PagedCanvas& printer, const render::PageJob& job,
                                   const TablePage& page,
                                   const std::function<void(int32_t)>& sheetFull) {
    printer.setOrientation(platform::Orientation::Landscape);
    return render::runPages(printer, job, [&](const render::PageJob& sheet) {
        const platform::Recordset& rs = *sheet.records;
        // A page that would start past the last record begins no sheet.
        if (static_cast<int64_t>(sheet.pageIndex) * rs.pageSize() >= rs.recordCount())
            return render::PageResult{render::PageEnd::RecordsEnded, render::RecordStop::pastEnd()};
        PageFoot foot;
        foot.centred = false;
        foot.x = 145;
        foot.fullPage = sheet.pageIndex + 1;
        foot.endedPage = rs.pageCount();
        const render::PageResult drawn = composePage(printer, sheet, page, foot);
        if (drawn.end == render::PageEnd::Full && sheetFull) sheetFull(foot.fullPage);
        return drawn;
    });
}

}  // namespace addressbook
