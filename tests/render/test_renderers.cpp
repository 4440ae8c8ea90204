// Every renderer on a PageJob alone, no window opened: small records in, the texts recorded on a
// recording canvas and where they stand out, one table row per case. Each case also checks that
// the renderer left the shared cursor alone (no move at all, not even one put back) and gave
// back where it stopped reading, which the windows show afterwards.
#include "addressbook/book1page.h"
#include "addressbook/tablepage.h"
#include "core/fields.h"
#include "device/recordingcanvas.h"
#include "envelopes/envelopecomposition.h"
#include "labels/renderchoice.h"
#include "layout/envelopestate.h"
#include "layout/labellayout.h"
#include "listing/listinglayout.h"
#include "listing/listingpages.h"
#include "render/job.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <vector>

using platform::RecordingCanvas;
using render::RecordStop;

namespace {

// The standard fields, each a column of its own name; the records hold the column's name and
// the record number ("人名3").
const QStringList& columns() {
    static const QStringList names = {
        QStringLiteral("邮编"), QStringLiteral("地址"),   QStringLiteral("单位"),
        QStringLiteral("人名"), QStringLiteral("职务"),   QStringLiteral("唯一性代码"),
        QStringLiteral("部门"), QStringLiteral("备用名"), QStringLiteral("电话"),
        QStringLiteral("手机"), QStringLiteral("Email"),  QStringLiteral("区位"),
        QStringLiteral("传真")};
    return names;
}

platform::RecordsetPtr records(int n, const QString& table, int pageSize) {
    auto t = std::make_shared<platform::Table>();
    for (const QString& c : columns()) t->columns.push_back({c, 50});
    for (int i = 1; i <= n; ++i)
        for (const QString& c : columns()) t->append(platform::Value(c + QString::number(i)));
    auto rs = platform::Recordset::open(t, table);
    rs->setPageSize(pageSize);
    return rs;
}

platform::TextItemFont song9() {
    platform::TextItemFont f;
    f.FontName = QStringLiteral("宋体");
    f.FontSize = 9;
    return f;
}

// The line height of 宋体 9, the font of every text in these cases.
double lineHeight() {
    RecordingCanvas c;
    c.setFont(song9());
    return c.TextHeight();
}

// The layouts every case draws with: every text item in 宋体 9; labels 5 mm from the left, 70 mm
// apart, rows 40 mm apart from 10 mm down, text lines 2 mm below the row's top and 1 + 6 mm
// apart; an address of more than 2 characters wraps.
struct Layouts {
    layout::LayoutState layout;
    layout::LabelWindowLayout labels;
    layout::EnvelopeState envelope;
    addressbook::TableLayout table;
    addressbook::TablePage tablePage;
    listing::ListingLayout listing;

    Layouts() {
        for (int k = 1; k <= layout::kTextItems; ++k) {
            layout.textItemFont[k] = song9();
            layout.fontSizeBase[k] = 9;
        }
        layout.paperWidth = 20;
        layout.recordLeft = 5;
        layout.columnPitch = 70;
        layout.topMargin = 10;
        layout.recordTop = 2;
        layout.lineSpacing = 1;
        layout.addressLineChars = 2;
        layout.unitLineChars = 20;
        labels.rowPitch = 40;
        labels.lineHeight = 6;
        labels.pageWidth = 200;

        envelope.envPostcodeLeft = 10;
        envelope.envPostcodeSpacing = 8;
        envelope.envAddressLeft = 20;
        envelope.envAddressTop = 30;
        envelope.envUnitLeft = 20;
        envelope.envUnitTop = 2;
        envelope.envNameLeft = 40;
        envelope.envNameTop = 60;

        table.tableLeft = 10;
        table.tableWidth = 250;
        table.tableTop = 20;
        table.bookTitleTop = 5;
        table.titleFont = table.fieldNameFont = table.contentFont = song9();
        tablePage = {&table, &addressbook::format2Columns(), QStringLiteral("通讯录")};

        listing.font.FontName = QStringLiteral("宋体");
        listing.listingFontSizeBase = 9;
        listing.listingCharWidth = 3;
        listing.listingLeftMarginBase = 6;
        listing.listingColumnOffsetBase = 100;
        listing.listingLineSpacingBase = 0.5;
        listing.listingTopMarginBase = 1;
        listing::sf5Setup(listing);
    }
};

enum class Kind {
    LabelPage,  // the label renderer chosen by the columns and the table, on a preview
    LabelPrint,
    EnvelopePage,
    EnvelopePrint,  // moved by the envelope's place (5, 7)
    Book1Page,
    Book1Print,
    TablePage,  // format 2, on a picture 270 mm wide
    TablePrint,
    ListingPage,  // two records a row
    ListingPrint,
};

// A distance from the top: millimetres plus a number of text lines of 宋体 9.
struct Y {
    double mm = 0;
    double lines = 0;
};
constexpr double kAnyX = std::numeric_limits<double>::quiet_NaN();
constexpr double kCentred = -1;  // x: the text's middle stands at the page's middle

struct Want {
    const char* text;  // compared without the blanks that pad or follow it
    double x;          // kAnyX: not checked
    Y y;
    int page = 1;  // its page of the job
};

struct Case {
    const char* name;
    Kind kind;
    int columns;        // labels: 2 or 3
    const char* table;  // the table behind the records
    int records, pageSize;
    int pageIndex, currentPage, endPage;
    RecordStop stop;    // where the renderer stops reading
    int pages;          // the pages of the one job the canvas records (a preview draws one)
    double pageMiddle;  // where a centred text has its middle
    std::vector<Want> want;
};

RecordStop at(int position) {
    return RecordStop::record(position);
}
const RecordStop kPastEnd = RecordStop::pastEnd();
const RecordStop kNowhere;

// clang-format off
const Case kCases[] = {
    // Labels: two columns at 5 and 75 mm, three at 5, 75 and 145. Text line k of a row r at
    // 12 + 40 r + 7 k: postcode, address, [address rest], organisation, department, receiver.
    // The receiver name stands at the label's left.
    {"two-column labels, a full page", Kind::LabelPage, 2, "t", 5, 4, 0, 1, 1, at(4), 1, 0,
     {{"邮编1", 5, {12}}, {"邮编2", 75, {12}}, {"地址3", 5, {59}}, {"单位4", 75, {66}},
      {"人名4", 75, {80}}}},
    {"two-column labels, the records end on the page", Kind::LabelPage, 2, "t", 5, 4, 1, 2, 2,
     kPastEnd, 1, 0,
     {{"邮编5", 5, {12}}, {"部门5", 5, {33}}, {"人名5", 5, {40}}, {"", 75, {19}}}},
    {"two-column labels printed", Kind::LabelPrint, 2, "t", 5, 4, 0, 1, 3, kPastEnd, 2, 0,
     {{"邮编4", 75, {52}, 1}, {"地址5", 5, {19}, 2}}},
    {"three-column labels, a full page", Kind::LabelPage, 3, "t", 7, 6, 0, 1, 1, at(6), 1, 0,
     {{"邮编3", 145, {12}}, {"地址4", 5, {59}}, {"人名6", 145, {80}}}},
    {"three-column labels, the records end: the page label", Kind::LabelPage, 3, "aTable",
     7, 6, 1, 2, 2, kPastEnd, 1, 100,
     {{"邮编7", 5, {12}}, {"", 75, {19}}, {" 第 2页", kCentred, {292}}}},
    {"three-column labels printed", Kind::LabelPrint, 3, "t", 7, 6, 0, 1, 5, kPastEnd, 2, 0,
     {{"邮编6", 145, {52}, 1}, {"邮编7", 5, {12}, 2}}},
    {"wrapped two-column labels: the address wraps, the page label", Kind::LabelPage, 2,
     "bTable", 3, 2, 1, 2, 2, kPastEnd, 1, 100,
     {{"邮编3", 5, {12}}, {"地址", 5, {19}}, {"3", 5, {26}}, {"单位3", 5, {33}},
      {"部门3", 5, {40}}, {"人名3", 5, {47}}, {" 第 2页", kCentred, {292}}}},
    {"wrapped three-column labels: where the records end it stops on the last",
     Kind::LabelPage, 3, "cTable", 4, 3, 1, 2, 2, at(4), 1, 0,
     {{"邮编4", 5, {12}}, {"4", 5, {26}}}},
    {"wrapped three-column labels printed", Kind::LabelPrint, 3, "dTable", 4, 3, 0, 1, 5,
     at(4), 2, 0,
     {{"3", 145, {26}, 1}, {"人名4", 5, {47}, 2}}},

    // Envelopes: the postcode characters 8 mm apart from 10 mm at the line spacing, the address
    // and its wrap line, the organisation below them, the receiver after two blanks.
    {"envelope preview: the record at the cursor", Kind::EnvelopePage, 0, "t", 3, 10, 0, 2, 2,
     kNowhere, 1, 0,
     {{"邮", 10, {1}}, {"编", 18, {1}}, {"2", 26, {1}}, {"地址", 20, {30}}, {"2", 20, {30, 1}},
      {"单位2", 20, {32, 2}}, {"  人名2", 40, {60}}}},
    {"envelopes printed from envelope 2 to the last record", Kind::EnvelopePrint, 0, "t", 3,
     10, 0, 2, 5, at(3), 2, 0,
     {{"地址", 25, {37}, 1}, {"  人名2", 45, {67}, 1}, {"邮", 15, {8}, 2},
      {"  人名3", 45, {67}, 2}}},

    // Format-1 book: the rule at 10 mm, row r of a block 2 mm + r × (1 mm + a line) below the
    // rule before it, captions at 5 and 75 mm, a block 8 mm and 6 lines high, the page number
    // at 99 mm below the last rule.
    {"format-1 book page: the records end on it", Kind::Book1Page, 0, "t", 3, 2, 1, 2, 2,
     kPastEnd, 1, 0,
     {{"人名：", 5, {12, 1}}, {"人名3", kAnyX, {12, 1}}, {"单位3", kAnyX, {14, 3}},
      {"Email：", 75, {16, 5}}, {"Email3", kAnyX, {16, 5}}, {"第 2 页", 99, {18, 7}}}},
    {"format-1 book printed: the last page bears the page count", Kind::Book1Print, 0, "t",
     3, 2, 0, 1, 4, kPastEnd, 2, 0,
     {{"人名2", kAnyX, {20, 7}, 1}, {"第 1 页", 99, {26, 13}, 1}, {"人名3", kAnyX, {12, 1}, 2},
      {"第 2 页", 99, {18, 7}, 2}}},

    // Tabular book, format 2: the title at 115 mm, the header row at 20 mm, each row a line
    // below the one before, the columns' texts at 10, 42, 64, 142, 224 and 237 mm, the page
    // number a line below the last row.
    {"tabular book page: empty rows fill the page", Kind::TablePage, 0, "t", 5, 3, 1, 2, 2,
     kPastEnd, 1, 135,
     {{"通讯录", 115, {5}}, {"姓名", 10, {20}}, {"地址", 142, {20}}, {"人名4", 10, {20, 1}},
      {"地址5", 142, {20, 2}}, {"电话5", 237, {20, 2}}, {" 第 2 页", kCentred, {20, 5}}}},
    {"tabular book printed: the number at 145 mm", Kind::TablePrint, 0, "t", 5, 3, 0, 1, 9,
     kPastEnd, 2, 0,
     {{"单位3", 64, {20, 3}, 1}, {" 第 1 页", 145, {20, 5}, 1}, {"邮编5", 224, {20, 2}, 2},
      {" 第 2 页", 145, {20, 5}, 2}}},

    // Listing: a separator at 1 mm, then each column of a record on a line of its own 0.5 mm
    // below the line before, the left record at 6 mm and the right one 100 mm further, a
    // separator after each row; the page label at (99, 282).
    {"listing page: the right place of the last row stays empty", Kind::ListingPage, 0, "t",
     3, 4, 0, 1, 1, kPastEnd, 1, 0,
     {{"邮编： 邮编1", 6, {1.5, 1}}, {"邮编： 邮编2", 106, {1.5, 1}}, {"地址： 地址2", 106, {2, 2}},
      {"邮编： 邮编3", 6, {8, 15}}, {"", 106, {8, 15}}, {" 第 1页", 99, {282}}}},
    {"listing printed: each page labelled with its number", Kind::ListingPrint, 0, "t", 3, 2,
     0, 1, 3, kPastEnd, 2, 0,
     {{"传真： 传真2", 106, {7.5, 13}, 1}, {" 第 1页", 99, {282}, 1},
      {"传真： 传真3", 6, {7.5, 13}, 2}, {" 第 2页", 99, {282}, 2}}},
};
// clang-format on

RecordStop run(const Case& c, RecordingCanvas& canvas, const render::PageJob& job,
               const Layouts& l) {
    const labels::LabelRenderer labelRenderer = labels::chooseRenderer(c.columns, job.table());
    switch (c.kind) {
        case Kind::LabelPage:
            return labels::drawLabelPreview(labelRenderer, canvas, job, l.labels);
        case Kind::LabelPrint:
            return labels::printLabels(labelRenderer, canvas, job, l.labels,
                                       platform::Orientation::Portrait);
        case Kind::EnvelopePage:
            EXPECT_TRUE(envelopes::drawEnvelopePreview(canvas, job, l.envelope));
            return {};
        case Kind::EnvelopePrint:
            return envelopes::printEnvelopes(canvas, job, l.envelope, 5, 7, 1).stop;
        case Kind::Book1Page:
            return addressbook::drawBook1Preview(canvas, job, 20);
        case Kind::Book1Print:
            return addressbook::printBook1Pages(canvas, job, {});
        case Kind::TablePage:
            return addressbook::drawTablePreview(canvas, job, l.tablePage, 270);
        case Kind::TablePrint:
            return addressbook::printTablePages(canvas, job, l.tablePage);
        case Kind::ListingPage:
            return listing::drawListingPage(canvas, job, l.listing);
        case Kind::ListingPrint:
            return listing::printListingPages(canvas, job, l.listing);
    }
    return {};
}

// The text without the blanks (U+0020) at its end.
QString trimmedEnd(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}

QString describe(const RecordStop& s) {
    switch (s.kind) {
        case RecordStop::Kind::None:
            return QStringLiteral("nowhere");
        case RecordStop::Kind::PastEnd:
            return QStringLiteral("past the end");
        case RecordStop::Kind::Record:
            break;
    }
    return QStringLiteral("record %1").arg(s.position);
}

}  // namespace

TEST(Renderers, DrawFromAJobAndLeaveTheCursorAlone) {
    const Layouts layouts;
    const double h = lineHeight();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto rs = records(c.records, QString::fromUtf8(c.table), c.pageSize);
        // The cursor stands where a window left it; any move, even one put back, is counted.
        rs->setAbsolutePosition(2);
        int moves = 0;
        rs->addListener([&moves] { ++moves; });

        render::PageJob job;
        job.records = rs.get();
        job.fieldMap = columns();
        job.layout = &layouts.layout;
        job.receiver.receiveWord = QStringLiteral("收");
        job.pageIndex = c.pageIndex;
        job.currentPage = c.currentPage;
        job.endPage = c.endPage;
        job.currentRecord = rs->absolutePosition();

        RecordingCanvas canvas;
        const RecordStop stop = run(c, canvas, job, layouts);

        EXPECT_EQ(rs->absolutePosition(), 2);
        EXPECT_EQ(moves, 0);
        EXPECT_EQ(stop, c.stop) << describe(stop).toStdString();
        EXPECT_EQ(canvas.pagesPerJob(), std::vector<int>{c.pages});

        const auto texts = canvas.texts();
        for (const Want& w : c.want) {
            const QString text = QString::fromUtf8(w.text);
            const double y = w.y.mm + w.y.lines * h;
            bool found = false;
            for (const auto& t : texts) {
                if (trimmedEnd(t.text) != text || std::abs(t.y - y) > 1e-6) continue;
                if (t.page != w.page) continue;
                if (w.x == kCentred) {
                    if (std::abs(t.x + t.width / 2 - c.pageMiddle) > 1e-6) continue;
                } else if (!std::isnan(w.x) && std::abs(t.x - w.x) > 1e-6) {
                    continue;
                }
                found = true;
                break;
            }
            EXPECT_TRUE(found) << "\"" << w.text << "\" at (" << w.x << ", " << y << ") on page "
                               << w.page;
        }
    }
}

// A line break (CR LF, CR or LF) or a tab in a field prints as one blank in every window, and
// counts as one character where a line is cut: the address "地\r\n址" wraps after "地 " into
// "址" on the wrapped labels (two characters a line).
TEST(Renderers, ABreakOrTabInAFieldPrintsAsOneBlank) {
    const Layouts layouts;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto t = std::make_shared<platform::Table>();
        for (const QString& col : columns()) t->columns.push_back({col, 50});
        for (int i = 1; i <= c.records; ++i)
            for (const QString& col : columns())
                t->append(platform::Value(col == QStringLiteral("地址")
                                              ? QStringLiteral("地\r\n址")
                                              : col.left(1) + QStringLiteral("\r") + col.mid(1) +
                                                    QStringLiteral("\n") + QString::number(i) +
                                                    QStringLiteral("\t甲")));
        auto rs = platform::Recordset::open(t, QString::fromUtf8(c.table));
        rs->setPageSize(c.pageSize);
        rs->setAbsolutePosition(2);

        render::PageJob job;
        job.records = rs.get();
        job.fieldMap = columns();
        job.layout = &layouts.layout;
        job.pageIndex = c.pageIndex;
        job.currentPage = c.currentPage;
        job.endPage = c.endPage;
        job.currentRecord = rs->absolutePosition();
        RecordingCanvas canvas;
        run(c, canvas, job, layouts);

        QStringList printed;
        for (const auto& text : canvas.texts()) printed << trimmedEnd(text.text);
        const QString all = printed.join(QLatin1Char('|'));
        EXPECT_FALSE(all.contains(QLatin1Char('\r')) || all.contains(QLatin1Char('\n')) ||
                     all.contains(QLatin1Char('\t')))
            << all.toStdString();
        // The receiver's name (人名), which every window prints.
        EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("人 名 \\d 甲"))))
            << all.toStdString();
        if (core::isWrappedClassTable(QString::fromUtf8(c.table))) {
            EXPECT_TRUE(printed.contains(QStringLiteral("地"))) << all.toStdString();
            EXPECT_TRUE(printed.contains(QStringLiteral("址"))) << all.toStdString();
        }
    }
}

// The fields a renderer reads come from the record named, whatever the cursor shows.
TEST(Renderers, FieldsAreReadByPosition) {
    auto user = records(3, QStringLiteral("t"), 10);
    auto classTable = records(3, QStringLiteral("bTable"), 10);
    QStringList map = columns();
    map[0] = QStringLiteral("人名");  // the first column (邮编) is paired with 人名
    for (const auto& rs : {user, classTable}) {
        rs->moveLast();
        render::PageJob job;
        job.records = rs.get();
        job.fieldMap = map;
        EXPECT_EQ(job.mappedField(2, QStringLiteral("人名")), "邮编2");
        EXPECT_EQ(job.namedField(2, QStringLiteral("人名")), "人名2");
        // Labels read by name from a class table, else by the field map.
        EXPECT_EQ(job.labelField(1, QStringLiteral("人名")), rs == user ? "邮编1" : "人名1");
        // Outside the records, or a field the records lack: empty.
        EXPECT_EQ(job.mappedField(0, QStringLiteral("人名")), "");
        EXPECT_EQ(job.mappedField(4, QStringLiteral("人名")), "");
        EXPECT_EQ(job.namedField(1, QStringLiteral("无此列")), "");
        EXPECT_EQ(rs->absolutePosition(), 3);
    }
}
