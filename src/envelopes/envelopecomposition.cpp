/*
 * Turns one record into the texts of an envelope (readEnvelope) and places them on a canvas
 * (drawEnvelope) from the layout's working values and fonts. The preview draws the record at the
 * cursor, and printing draws record p on page p through render::runPages. Several items are placed
 * from where the canvas left its current X and Y after the previous Print, so the order of the
 * drawing steps fixes the layout.
 */
#include "envelopes/envelopecomposition.h"

#include "basic/chars.h"
#include "render/receiverline.h"

#include <stdexcept>
#include <tuple>

namespace envelopes {

namespace {

// The fonts of the envelope's text items.
enum Font {
    // These values index l.textItemFont.
    kPostcodeFont = 1,
    kAddressFont = 2,
    kUnitFont = 3,
    kNameFont = 4,
    kAppendix1Font = 5,
    kTitleFont = 6,
    kReceiveWordFont = 7,
    kAppendix2Font = 8,
    kCodeFont = 9,
    kDepartmentFont = 10,
    kSpareNameFont = 11,
};

// Put before the name, the title and the receive word on the receiver line.
const QString kTwoBlanks = QStringLiteral("  ");

}  // namespace

std::pair<QString, QString> splitLine(const QString& text, int chars) {
    if (chars < 0) throw std::runtime_error("每行字符数不能小于 0。");
    // For example, "ABCDE" split at 3 gives "ABC" and "DE", at 5 it gives "ABCDE" and an empty
    // rest, and "AB" split at 3 stays whole.
    if (platform::charCount(text) < chars) return {text, QString()};
    return {platform::leftChars(text, chars), platform::midChars(text, chars)};
}

EnvelopeTexts readEnvelope(const render::PageJob& job, int position) {
    const platform::Recordset& rs = *job.records;
    // Positions count from 1.
    if (position < 1 || position > rs.recordCount())
        throw std::runtime_error("没有当前记录：记录指针在第一条记录之前或最后一条记录之后。");
    auto field = [&job, position](const char* name) {
        return job.mappedField(position, QString::fromUtf8(name));
    };
    const layout::LayoutState& l = *job.layout;
    const render::ReceiverSettings& r = job.receiver;
    EnvelopeTexts t;
    const QString postcode = field("邮编");
    std::tie(t.address, t.addressRest) = splitLine(field("地址"), l.addressLineChars);
    std::tie(t.unit, t.unitRest) = splitLine(field("单位"), l.unitLineChars);
    // The organisation's first line (after the split) is passed on for the default title.
    const render::ReceiverTexts who = render::resolveReceiver(field("人名"), field("职务"), t.unit,
                                                              false, r.mode, r.customReceiver);
    t.name = who.name;
    t.title = who.title;
    t.code = field("唯一性代码");
    t.department = field("部门");
    t.spareName = field("备用名");
    // One character a box; a blank takes its box too.
    for (int k = 0; k < 6; ++k)
        t.postcode[k] = platform::midChars(platform::leftChars(postcode, k + 1), k);
    t.receiveWord = r.receiveWord;
    t.appendix1 = r.appendix1;
    t.appendix2 = r.appendix2;
    return t;
}

void drawEnvelope(platform::Canvas& c, const layout::LayoutState& l, const layout::EnvelopeState& e,
                  const EnvelopeTexts& t, double left, double top) {
    // An item at a place of its own: its font, its X and Y, its text, keeping or ending the line.
    auto at = [&](int font, double x, double y, const QString& text, bool continued) {
        c.setFont(l.textItemFont[font]);
        c.setCurrentX(x);
        c.setCurrentY(y);
        // A continued Print keeps the line, so the next item of that line can be placed from the
        // cursor it leaves.
        c.Print(text, continued);
    };
    c.setCurrentX(left);
    // The cursor starts at (left, top), so the digits' line lies lineSpacing below top.
    c.setCurrentY(top);

    // The six postcode digits on one line.
    const double digitsTop = c.CurrentY() + l.lineSpacing;
    for (int k = 1; k <= 6; ++k)
        at(kPostcodeFont,
           left + e.envPostcodeLeft + (k - 1) * e.envPostcodeSpacing + e.postcodeDigitOffset[k],
           digitsTop, t.postcode[k - 1], k < 6);

    // The address block moves the organisation: it stands below the last address line.
    at(kAddressFont, left + e.envAddressLeft, top + e.envAddressTop, t.address, false);
    // The wrap line is drawn only when the address was split. Its Y is taken from where the canvas
    // left the cursor after the address line.
    if (!t.addressRest.isEmpty())
        at(kAddressFont, left + e.envAddressLeft + l.wrapLine1Left, c.CurrentY() + l.wrapLine1Top,
           t.addressRest, false);
    // envUnitTop is an offset below the last address line drawn, not from the envelope's top.
    at(kUnitFont, left + e.envUnitLeft, c.CurrentY() + e.envUnitTop, t.unit, false);
    if (!t.unitRest.isEmpty())
        at(kUnitFont, left + e.envUnitLeft + l.wrapLine2Left, c.CurrentY() + l.wrapLine2Top,
           t.unitRest, false);

    at(kDepartmentFont, left + l.departmentLeft, top + l.departmentTop, t.department, false);

    // The receiver line, each item after the one before it.
    at(kNameFont, left + e.envNameLeft, top + e.envNameTop, kTwoBlanks + t.name, true);
    at(kTitleFont, c.CurrentX() + l.titleLeft, c.CurrentY() + l.titleTop, kTwoBlanks + t.title,
       true);
    at(kReceiveWordFont, c.CurrentX() + e.envReceiveWordLeft, c.CurrentY() + e.envReceiveWordTop,
       kTwoBlanks + t.receiveWord, true);
    at(kCodeFont, c.CurrentX() + e.envCodeLeft, c.CurrentY() + e.envCodeTop, t.code, false);

    at(kSpareNameFont, left + l.spareNameLeft, top + l.spareNameTop, t.spareName, false);
    at(kAppendix1Font, left + e.envAppendix1Left, top + e.envAppendix1Top, t.appendix1, false);
    at(kAppendix2Font, left + e.envAppendix2Left, top + e.envAppendix2Top, t.appendix2, false);
}

std::optional<EnvelopeTexts> drawEnvelopePreview(platform::Canvas& c, const render::PageJob& job,
                                                 const layout::EnvelopeState& e) {
    // Without records nothing is drawn and no texts are given.
    if (!job.hasRecords()) return std::nullopt;
    const EnvelopeTexts t = readEnvelope(job, job.currentRecord);
    // The preview is drawn from (0, 0).
    drawEnvelope(c, *job.layout, e, t);
    return t;
}

EnvelopeRun printEnvelopes(platform::PagedCanvas& printer, const render::PageJob& job,
                           const layout::EnvelopeState& e, double left, double top,
                           int orientation) {
    // Orientation 2 turns the printer to landscape; any other value turns it to portrait.
    printer.setOrientation(orientation == 2 ? platform::Orientation::Landscape
                                            : platform::Orientation::Portrait);
    EnvelopeRun run;
    run.stop = render::runPages(printer, job, [&](const render::PageJob& page) {
        // Envelope p is record p, whatever page size the records have.
        const int32_t p = page.pageIndex + 1;
        if (p > page.records->recordCount()) {
            run.recordsEnded = true;
            // The range ran past the last record: the run is marked and the page ends with no
            // record stop.
            return render::PageResult{render::PageEnd::RecordsEnded, {}};
        }
        drawEnvelope(printer, *page.layout, e, readEnvelope(page, p), left, top);
        return render::PageResult{render::PageEnd::Full, render::RecordStop::record(p)};
    });
    return run;
}

}  // namespace envelopes
