#include "addressbook/book1page.h"

#include "basic/chars.h"
#include "device/canvasfont.h"

#include <array>
#include <climits>
#include <cmath>

namespace addressbook {

namespace {

// One row of a record block: the caption and standard field of its left and right column.
struct Row {
    const char* leftCaption;
    const char* leftField;
    const char* rightCaption;
    const char* rightField;
};
constexpr int kRows = 5;
const Row kBlockRows[kRows] = {
    {"人名： ", "人名", "电话区号： ", "区位"}, {"职务： ", "职务", "电话： ", "电话"},
    {"单位： ", "单位", "传真： ", "传真"},     {"地址： ", "地址", "手机： ", "手机"},
    {"邮编： ", "邮编", "Email： ", "Email"},
};
// The rows whose left value the preview cuts or pads: 单位 and 地址.
constexpr bool kCutOnPreview[kRows] = {false, false, true, true, false};

struct RowTexts {
    QString leftCaption, leftField, rightCaption, rightField;
};
const std::array<RowTexts, kRows>& rowTexts() {
    static const std::array<RowTexts, kRows> texts = [] {
        std::array<RowTexts, kRows> t;
        for (int r = 0; r < kRows; ++r)
            t[r] = {QString::fromUtf8(kBlockRows[r].leftCaption),
                    QString::fromUtf8(kBlockRows[r].leftField),
                    QString::fromUtf8(kBlockRows[r].rightCaption),
                    QString::fromUtf8(kBlockRows[r].rightField)};
        return t;
    }();
    return texts;
}

enum class Target { Preview, Paper };

// The ten values of a print record, whole, or with 单位 and 地址 cut or padded.
struct BlockValues {
    std::array<QString, kRows> left, right;
};

BlockValues readBlock(const render::PageJob& job, int position, Target target) {
    BlockValues v;
    const auto& rows = rowTexts();
    for (int r = 0; r < kRows; ++r) {
        v.left[r] = job.mappedField(position, rows[r].leftField);
        if (target == Target::Preview && kCutOnPreview[r])
            v.left[r] = platform::cutOrPadChars(v.left[r], kBook1PreviewChars);
        v.right[r] = job.mappedField(position, rows[r].rightField);
    }
    return v;
}

// The value font without its styles, in which a block's closing rule is written.
platform::TextItemFont plainValueFont(const layout::LayoutState& l) {
    platform::TextItemFont plain = l.textItemFont[2];
    plain.FontBold = plain.FontItalic = plain.FontStrikethru = plain.FontUnderline = false;
    return plain;
}

// The record block from the print position down: recordTop, five rows lineSpacing apart (each
// ending in the value font), recordTop, the rule in the value font without its styles.
void drawBlock(platform::Canvas& c, const layout::LayoutState& l, const BlockValues& v,
               const QString& rule) {
    const platform::TextItemFont& caption = l.textItemFont[1];
    const platform::TextItemFont& value = l.textItemFont[2];
    const auto& rows = rowTexts();
    c.setCurrentY(c.CurrentY() + l.recordTop);
    for (int r = 0; r < kRows; ++r) {
        c.setFont(caption);
        c.setCurrentX(l.recordLeft);
        c.Print(rows[r].leftCaption, true);
        c.setFont(value);
        c.Print(v.left[r], true);
        c.setFont(caption);
        c.setCurrentX(l.recordLeft + l.columnPitch);
        c.Print(rows[r].rightCaption, true);
        c.setFont(value);
        c.Print(v.right[r]);
        if (r < kRows - 1) c.setCurrentY(c.CurrentY() + l.lineSpacing);
    }
    c.setFont(plainValueFont(l));
    c.setCurrentY(c.CurrentY() + l.recordTop);
    c.Print(rule);
}

// Page job.pageIndex from the print position (0, 0): the top rule, the blocks, the page
// number. On paper a page whose first record lies past the last record is not begun at all
// (`begun` says whether anything was drawn). Stops on the last record drawn, or past the last
// record when the page ran out of them.
render::PageResult drawPage(platform::Canvas& c, const render::PageJob& job, const QString& rule,
                            Target target, bool* begun = nullptr) {
    const platform::Recordset& rs = *job.records;
    const layout::LayoutState& l = *job.layout;
    const int64_t size = rs.pageSize();
    const int64_t count = rs.recordCount();
    const int64_t first = static_cast<int64_t>(job.pageIndex) * size + 1;
    auto inRecords = [count](int64_t position) { return position >= 1 && position <= count; };
    if (target == Target::Paper && !inRecords(first)) {
        if (begun) *begun = false;
        return {render::PageEnd::RecordsEnded, render::RecordStop::pastEnd()};
    }
    if (begun) *begun = true;
    // The top rule in the font every block's closing rule is written in, not in whatever font
    // the surface holds from an earlier page or another run: the first page drawn or printed
    // is laid out as every later one.
    c.setFont(plainValueFont(l));
    c.setCurrentX(0);
    c.setCurrentY(l.topMargin);
    c.Print(rule);
    render::PageResult result;
    for (int64_t i = 0; i < size; ++i) {
        const int64_t position = first + i;
        if (!inRecords(position)) {
            result = {render::PageEnd::RecordsEnded, render::RecordStop::pastEnd()};
            break;
        }
        result.stop = render::RecordStop::record(position);
        drawBlock(c, l, readBlock(job, static_cast<int>(position), target), rule);
    }
    // The preview names the current page; paper the page printed, or the page count where the
    // records ran out.
    int32_t number = job.currentPage;
    if (target == Target::Paper)
        number = result.end == render::PageEnd::Full ? job.pageIndex + 1 : rs.pageCount();
    c.setCurrentX(kBook1PageNumberX);
    c.Print(QStringLiteral("第 %1 页").arg(number));
    return result;
}

}  // namespace

QString book1Rule(double width) {
    const double whole = width >= 0 ? std::floor(width) : 0;
    // A rule wider than any page is cut at a length no sheet reaches.
    const int dashes = whole < 100000 ? static_cast<int>(whole) + 1 : 100001;
    return QString(dashes, QLatin1Char('-'));
}

int book1BlocksPerPage(const layout::LayoutState& l) {
    // The value font and its plain twin at 100 %.
    platform::TextItemFont value = l.textItemFont[2];
    value.FontSize = l.fontSizeBase[2];
    platform::TextItemFont plain = plainValueFont(l);
    plain.FontSize = value.FontSize;
    const double rowHeight = platform::FontFace::get(value)->height();
    const double ruleHeight = platform::FontFace::get(plain)->height();
    const double block =
        2 * l.recordTopBase + kRows * rowHeight + (kRows - 1) * l.lineSpacingBase + ruleHeight;
    // A hair of slack, so that a block ending exactly at the edge is not lost to rounding.
    const double room = l.paperHeight - l.topMarginBase - ruleHeight + 1e-9;
    if (!(room >= 0)) return 0;
    if (!(block > 0) || !std::isfinite(room / block)) return INT32_MAX;
    const double blocks = std::floor(room / block);
    return blocks >= INT32_MAX ? INT32_MAX : static_cast<int>(blocks);
}

bool book1LayoutReady(const layout::LayoutState& l) {
    return l.paperWidth > 0 && l.fontSizeBase[1] > 0 && l.fontSizeBase[2] > 0;
}

render::RecordStop drawBook1Preview(platform::Canvas& c, const render::PageJob& job,
                                    double pictureWidth) {
    if (!job.hasRecords() || !book1LayoutReady(*job.layout)) return {};
    return drawPage(c, job, book1Rule(pictureWidth), Target::Preview).stop;
}

render::RecordStop printBook1Pages(platform::PagedCanvas& printer, const render::PageJob& job,
                                   const std::function<void(int32_t page)>& pagePrinted) {
    if (!job.hasRecords() || !book1LayoutReady(*job.layout)) return {};
    const QString rule = book1Rule(job.layout->paperWidth);
    int32_t lastPrinted = 0;
    const render::RecordStop stop =
        render::runPages(printer, job, [&](const render::PageJob& page) {
            bool begun = false;
            const render::PageResult drawn = drawPage(printer, page, rule, Target::Paper, &begun);
            const render::PageEnd end = drawn.end;
            if (end == render::PageEnd::Full) {
                lastPrinted = page.pageIndex + 1;
                if (pagePrinted) pagePrinted(lastPrinted);
            } else if (begun) {
                // The records ran out on a page begun with records: it bears the page count.
                lastPrinted = page.records->pageCount();
            }
            return drawn;
        });
    if (lastPrinted > 0 && pagePrinted) pagePrinted(lastPrinted);
    return stop;
}

}  // namespace addressbook
