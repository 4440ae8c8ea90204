/*
 * Reads and draws two-column cut labels, and also supplies the cut-label reader that the
 * three-column walk uses. readCutLabel turns one record into label texts. drawTwoColumnRows wraps
 * it in a walk with two lefts and passes the walk to walkLabelPage. The preview draws one page,
 * while printing checks a class table's columns and repeats the rows for each page through
 * runPages.
 */
#include "labels/twocolumn.h"

#include "basic/chars.h"
#include "core/fields.h"

namespace labels {

QString cutOrPad(const QString& text, int length) {
    return platform::cutOrPadChars(text, length);
}

LabelTexts readCutLabel(const render::PageJob& job, int position, int chars,
                        bool firstOfThreeColumns) {
    auto field = [&](const char* name) {
        // Each field is fetched through job.labelField by its Chinese key for this record
        // position.
        return job.labelField(position, QString::fromUtf8(name));
    };
    const render::ReceiverSettings& r = job.receiver;
    LabelTexts l;
    l.receiver.receiveWord = r.receiveWord;
    l.appendix1 = r.appendix1;
    l.appendix2 = r.appendix2;
    l.postcode = field("邮编");
    // The padded organisation, not the raw field, goes to resolveReceiver, where trimBlanks strips
    // the padding before the ending is checked.
    l.address = cutOrPad(field("地址"), chars);
    l.unit = cutOrPad(field("单位"), chars);
    const QString name = field("人名");
    const QString title = field("职务");
    l.receiver.code = field("唯一性代码");
    l.department = field("部门");
    l.spareName = field("备用名");
    const render::ReceiverTexts who =
        render::resolveReceiver(name, title, l.unit, firstOfThreeColumns, r.mode, r.customReceiver);
    l.receiver.name = who.name;
    l.receiver.title = who.title;
    return l;
}

render::PageResult drawTwoColumnRows(platform::Canvas& c, const render::PageJob& job,
                                     const layout::LabelWindowLayout& w) {
    // Here no runStep wraps the pen reset, so a failing canvas call is not skipped as in the
    // tolerant three-column preview.
    c.setCurrentX(0);
    c.setCurrentY(0);
    const layout::LayoutState& l = *job.layout;
    LabelPageWalk walk;
    walk.columns = 2;
    walk.readLabel = [&job](LabelTexts& label, int, int position) {
        label = readCutLabel(job, position, kTwoColumnChars);
    };
    walk.drawRow = [&](const LabelTexts* labels, double rowTop) {
        // For example, recordLeft 10 and columnPitch 96 put the columns at 10 and 106, as for
        // U4672 at 100 %.
        const double left[2] = {l.recordLeft, l.recordLeft + l.columnPitch};
        drawLabelRow(c, l, w.lineHeight, rowTop, labels, left, 2);
    };
    return walkLabelPage(job, w, walk);
}

render::RecordStop drawTwoColumnPage(platform::Canvas& c, const render::PageJob& job,
                                     const layout::LabelWindowLayout& w) {
    // Without records this draws nothing and gives a default RecordStop. Unlike the three-column
    // preview, no page label is drawn where the records end.
    if (!job.hasRecords()) return {};
    return drawTwoColumnRows(c, job, w).stop;
}

render::RecordStop printTwoColumnPages(platform::PagedCanvas& printer, const render::PageJob& job,
                                       const layout::LabelWindowLayout& w) {
    if (job.hasRecords() && core::isClassTable(job.table())) requireLabelColumns(*job.records);
    return render::runPages(printer, job, [&](const render::PageJob& page) {
        return drawTwoColumnRows(printer, page, w);
    });
}

}  // namespace labels
