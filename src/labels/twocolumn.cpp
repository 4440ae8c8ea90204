#include "labels/twocolumn.h"

#include "source/printquery.h"

namespace labels {

QString cutOrPad(const QString& text, int length) {
    if (text.size() >= length) return text.left(length);
    return text + QString(length - text.size(), QLatin1Char(' '));
}

LabelTexts readCutLabel(const core::AppState& s, int chars, bool firstOfThreeColumns) {
    const platform::Recordset& rs = *s.printRecordset;
    auto field = [&](const char* name) {
        return source::labelFieldValue(rs, s.list3, QString::fromUtf8(name));
    };
    LabelTexts l;
    l.receiver.receiveWord = s.receiveWord;
    l.appendix1 = s.appendix1Text;
    l.appendix2 = s.appendix2Text;
    l.postcode = field("邮编");
    l.address = cutOrPad(field("地址"), chars);
    l.unit = cutOrPad(field("单位"), chars);
    const QString name = field("人名");
    const QString title = field("职务");
    l.receiver.code = field("唯一性代码");
    l.department = field("部门");
    l.spareName = field("备用名");
    const render::ReceiverTexts r =
        render::resolveReceiver(name, title, l.unit, firstOfThreeColumns, s.receiverMode, s.customReceiver);
    l.receiver.name = r.name;
    l.receiver.title = r.title;
    return l;
}

render::PageEnd drawTwoColumnRows(platform::Canvas& c, core::AppState& s,
                          const layout::LabelWindowLayout& w) {
    c.setCurrentX(0);
    c.setCurrentY(0);
    LabelPageWalk walk;
    walk.columns = 2;
    walk.readLabel = [&s](LabelTexts& label, int) { label = readCutLabel(s, kTwoColumnChars); };
    walk.drawRow = [&](const LabelTexts* labels, double rowTop) {
        const double left[2] = {s.layout.recordLeft, s.layout.recordLeft + s.layout.columnPitch};
        drawLabelRow(c, s.layout, w.lineHeight, rowTop, labels, left, 2);
    };
    return walkLabelPage(s, w, walk);
}

void drawTwoColumnPage(platform::Canvas& c, core::AppState& s, const layout::LabelWindowLayout& w) {
    if (!platform::hasRecords(s.printRecordset)) return;
    drawTwoColumnRows(c, s, w);
}

void printTwoColumnPages(platform::PagedCanvas& printer, core::AppState& s,
                         const layout::LabelWindowLayout& w) {
    if (platform::hasRecords(s.printRecordset) &&
        source::isClassTable(s.printRecordset->sourceName()))
        requireLabelColumns(*s.printRecordset);
    render::runLabelPages(printer, s, [&] { return drawTwoColumnRows(printer, s, w); });
}

}  // namespace labels
