/*
 * Walks one page of print records row by row and reports where it stopped and whether the records
 * ended. Reading a label and drawing a row are left to the LabelPageWalk callbacks; the walk
 * itself only tracks a 1-based record position and the row top. Also passes the preview's page
 * label to render::drawPageLabel, and checks the print records' columns by name.
 */
#include "labels/labelpage.h"

#include "render/pagelabel.h"

#include <stdexcept>

namespace labels {

render::PageResult walkLabelPage(const render::PageJob& job, const layout::LabelWindowLayout& w,
                                 const LabelPageWalk& walk) {
    const platform::Recordset& rs = *job.records;
    const bool tolerant = walk.tolerant;
    const int columns = walk.columns;
    const int64_t size = rs.pageSize();
    const int64_t count = rs.recordCount();
    double rowTop = job.layout->topMargin;
    LabelTexts labels[3];
    render::PageResult result;
    // i is the page-relative number of the row's first record. With size 14 and 2 columns it takes
    // 1, 3, …, 13. position is absolute, so page index 1 starts at record 15.
    for (int64_t i = 1; i <= size; i += columns) {
        int64_t position = static_cast<int64_t>(job.pageIndex) * size + i;
        if (position < 1 || position > count)
            return {render::PageEnd::RecordsEnded, render::RecordStop::pastEnd()};
        result.stop = render::RecordStop::record(position);
        bool ended = false;
        // Every place is reset to the cleared texts first, so a place left empty never shows the
        // previous row's label.
        for (int j = 0; j < columns; ++j) {
            labels[j] = walk.cleared;
            if (ended) continue;
            if (i + j > size) {
                // The row's places past the page's last record stay empty. When that record
                // was the last of all, the records end here, as a step to the next place finds.
                if (position == count) {
                    result.stop = render::RecordStop::pastEnd();
                    ended = true;
                }
                continue;
            }
            // Each later place advances position by one. Reaching the last record ends the row.
            // Example: count 15, size 14, page index 1, i = 1. Place 0 reads record 15, which
            // equals count, so place 1 stays cleared and the page ends RecordsEnded after this row
            // is drawn.
            if (j > 0) {
                if (position == count) {
                    result.stop = render::RecordStop::pastEnd();
                    ended = true;
                    continue;
                }
                result.stop = render::RecordStop::record(++position);
            }
            const int at = static_cast<int>(position);
            // When runStep reports a failed read under tolerance, the label gets the cleared texts
            // again instead of keeping a half-filled one.
            if (!render::runStep(tolerant, [&] { walk.readLabel(labels[j], j, at); }))
                labels[j] = walk.cleared;
        }
        walk.drawRow(labels, rowTop);
        // Rows step by rowPitch, which setRows (or the guide lines) wrote before the page was
        // walked.
        rowTop += w.rowPitch;
        if (ended) {
            result.end = render::PageEnd::RecordsEnded;
            return result;
        }
    }
    return result;
}

void drawLabelPageLabel(platform::Canvas& c, int32_t currentPage, double pageWidth, bool tolerant) {
    render::drawPageLabel(c, currentPage, pageWidth, 292, tolerant);
}

const QStringList& labelColumnNames() {
    static const QStringList names = {QStringLiteral("邮编"), QStringLiteral("地址"),
                                      QStringLiteral("单位"), QStringLiteral("人名"),
                                      QStringLiteral("职务"), QStringLiteral("唯一性代码"),
                                      QStringLiteral("部门"), QStringLiteral("备用名")};
    return names;
}

// Every absent column is collected first, so one message names all of them, not just the first.
void requireLabelColumns(const platform::Recordset& rs) {
    QStringList missing;
    for (const QString& name : labelColumnNames())
        if (rs.fieldIndex(name) < 0) missing << name;
    if (missing.isEmpty()) return;
    const QString message = QStringLiteral("打印记录中没有列“%1”，不能打印！")
                                .arg(missing.join(QStringLiteral("”、“")));
    throw std::runtime_error(message.toStdString());
}

}  // namespace labels
