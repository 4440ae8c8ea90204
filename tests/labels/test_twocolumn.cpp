// Two-column labels on the preview: the records of a page, every item's text, font and place,
// the receiver line, and what empty labels and empty values draw.
#include "device/recordingcanvas.h"
#include "labelfixture.h"
#include "labels/printfm1.h"
#include "labels/twocolumn.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"
#include "support/qtprint.h"

using labeltest::records;
using labeltest::usePrintRecords;
using platform::RecordingCanvas;
using platform::Value;

namespace {

class TwoColumn : public AppTest {
protected:
    // The label window at its defaults (35 %) over `rs`, drawing on the recording canvas.
    printFm1* open(platform::RecordsetPtr rs) {
        usePrintRecords(std::move(rs));
        printFm1* w = platform::forms().show<printFm1>();
        w->setPreviewSurface(&page);
        w->Form_Activate();  // the guide lines set the row height
        return w;
    }
    // The labels of page `index` (0-based), as the window's redraw draws them.
    std::vector<RecordingCanvas::Item> draw(printFm1* w, int index) {
        s.pageIndex = index;
        page.clearRecording();
        w->Do_Show();
        return labeltest::labelTexts(page);
    }

    RecordingCanvas page;
    core::AppState& s = core::state();
};

struct Expected {
    const char* text;
    int font;  // text item
    double x;  // < 0: follows the item before it
    double y;
};

QString padded(const char* text) {
    return labels::cutOrPad(QString::fromUtf8(text), 23);
}

void expectRow(const std::vector<RecordingCanvas::Item>& items, size_t first,
               const std::vector<Expected>& want, const layout::LayoutState& l) {
    ASSERT_GE(items.size(), first + want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const auto& got = items[first + i];
        const Expected& e = want[i];
        const QString text = QString::fromUtf8(e.text);
        // Address and organisation are written unpadded in the table.
        const bool padTo23 = e.font == 2 || e.font == 3;
        EXPECT_EQ(got.text, padTo23 && !text.isEmpty() ? padded(e.text) : text) << i;
        EXPECT_EQ(got.font, l.textItemFont[e.font]) << i << " " << e.text;
        const double x = e.x >= 0 ? e.x : items[first + i - 1].x + items[first + i - 1].width;
        EXPECT_NEAR(got.x, x, 1e-9) << i << " " << e.text;
        EXPECT_NEAR(got.y, e.y, 1e-9) << i << " " << e.text;
    }
}

}  // namespace

TEST_F(TwoColumn, FirstRowAndAPartlyFilledLastRow) {
    printFm1* w = open(records(29));
    const layout::LayoutState& l = layoutOf<printFm1>();
    // At 35 %: line tops 2.45 + k × 1.4; the right label 36.75 mm further; name X 2.8.
    const double r = 36.75;
    auto items = draw(w, 0);
    ASSERT_EQ(items.size(), 7u * 22u);
    expectRow(
        items, 0,
        {{"100001  ", 1, 0, 2.45},    {"  ", 5, 6 + 1.4, 2.45},     {"", 9, 6 + 2.1, 2.45},
         {"100002  ", 1, r, 2.45},    {"  ", 5, r + 6 + 1.4, 2.45}, {"", 9, r + 6 + 2.1, 2.45},
         {"地址1", 2, 0, 3.85},       {"地址2", 2, r, 3.85},        {"单位1", 3, 0, 5.25},
         {"单位2", 3, r, 5.25},       {"部1  ", 10, 0, 6.65},       {"备1", 11, -1, 6.65},
         {"部2  ", 10, r, 6.65},      {"备2", 11, -1, 6.65},        {"人1  ", 4, 2.8, 8.05},
         {"职1  ", 6, -1, 8.05},      {"收  ", 7, -1, 8.05},        {"C1", 8, -1, 8.05},
         {"人2  ", 4, r + 2.8, 8.05}, {"职2  ", 6, -1, 8.05},       {"收  ", 7, -1, 8.05},
         {"C2", 8, -1, 8.05}},
        l);
    // The second row lies one row height (14.85 mm) lower and holds records 3 and 4.
    EXPECT_EQ(items[22].text, "100003  ");
    EXPECT_NEAR(items[22].y, 2.45 + 14.85, 1e-5);         // the page's height is a single
    EXPECT_EQ(s.printRecordset->absolutePosition(), 14);  // on the last record drawn

    // Page 3 holds record 29 alone: its right label is drawn with every text empty, no receive
    // word and no appendix.
    s.appendix1Text = QStringLiteral("敬启");
    s.appendix2Text = QStringLiteral("急");
    items = draw(w, 2);
    ASSERT_EQ(items.size(), 22u);
    expectRow(items, 0, {{"100029  ", 1, 0, 2.45},     {"敬启  ", 5, 6 + 1.4, 2.45},
                         {"急", 9, 6 + 2 + 2.1, 2.45}, {"  ", 1, r, 2.45},
                         {"  ", 5, r + 1.4, 2.45},     {"", 9, r + 2.1, 2.45},
                         {"地址29", 2, 0, 3.85},       {"", 2, r, 3.85},
                         {"单位29", 3, 0, 5.25},       {"", 3, r, 5.25},
                         {"部29  ", 10, 0, 6.65},      {"备29", 11, -1, 6.65},
                         {"  ", 10, r, 6.65},          {"", 11, -1, 6.65},
                         {"人29  ", 4, 2.8, 8.05},     {"职29  ", 6, -1, 8.05},
                         {"收  ", 7, -1, 8.05},        {"C29", 8, -1, 8.05},
                         {"  ", 4, r + 2.8, 8.05},     {"  ", 6, -1, 8.05},
                         {"  ", 7, -1, 8.05},          {"", 8, -1, 8.05}},
              l);
    EXPECT_TRUE(s.printRecordset->eof());
    // A page past the last draws nothing.
    EXPECT_TRUE(draw(w, 3).empty());
}

TEST_F(TwoColumn, ReceiverModesAndDefaultTitles) {
    const char* const units[] = {"宏达机械厂",   "设计研究所", "中兴物流有限公司",
                                 "市计划生育委", "长城税务局", "办公室"};
    const char* const titles[] = {"厂长", "所长", "总经理", "主任", "局长", "负责人"};
    // Records without a name: every one gets its default title, and no job title.
    auto rs = records(6, "t", [&](int i) {
        return QList<Value>{"100000", "地址", QString::fromUtf8(units[i - 1]), Value(), "处长", "C",
                            "",       ""};
    });
    printFm1* w = open(rs);
    auto names = [&](int mode, const QString& custom = QString()) {
        s.receiverMode = mode;
        s.customReceiver = custom;
        QStringList out;
        for (const auto& t : draw(w, 0))
            if (t.font == layoutOf<printFm1>().textItemFont[4] && t.x != 0)
                out << t.text;  // item 4 only
        return out;
    };
    QStringList want;
    for (const char* t : titles) want << QString::fromUtf8(t) + QStringLiteral("  ");
    EXPECT_EQ(names(0), want);
    EXPECT_EQ(names(3), want);
    EXPECT_EQ(names(4), want);  // an empty custom receiver
    for (const auto& t : draw(w, 0))
        if (t.text.startsWith(QStringLiteral("处长"))) ADD_FAILURE() << "job title drawn";

    // With names: mode 1 drops the title, 3 uses the default title, 4 and 5 the custom one.
    usePrintRecords(records(2, "t", [](int i) {
        return QList<Value>{"1",    "地址", "设计研究所", i == 1 ? Value("张三") : Value("  "),
                            "处长", "C",    "",           ""};
    }));
    auto line = [&](int mode) {
        s.receiverMode = mode;
        s.customReceiver = QStringLiteral("收发室");
        QStringList out;
        const auto items = draw(w, 0);
        for (size_t i = items.size() - 8; i < items.size(); ++i) out << items[i].text;
        return out.join('|');
    };
    EXPECT_EQ(line(1), "张三  |  |收  |C|所长  |  |收  |C");
    EXPECT_EQ(line(2), "张三  |处长  |收  |C|所长  |  |收  |C");
    EXPECT_EQ(line(3), "所长  |  |收  |C|所长  |  |收  |C");
    EXPECT_EQ(line(4), "收发室  |  |收  |C|收发室  |  |收  |C");
    EXPECT_EQ(line(5), "张三  |处长  |收  |C|收发室  |  |收  |C");
}

TEST_F(TwoColumn, EmptyValuesAndLongTexts) {
    const QString longAddress =
        QStringLiteral("北京市海淀区中关村大街一号科技大厦十二层东侧一二零八室");
    auto rs = records(2, "t", [&](int i) {
        if (i == 1)
            return QList<Value>{Value(), Value(), Value(), Value(),
                                Value(), Value(), Value(), Value()};
        return QList<Value>{
            " 100080 ",
            longAddress,
            QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二委第一机械厂"),
            "  ",
            "   ",
            "  C9 ",
            " ",
            " 备 "};
    });
    printFm1* w = open(rs);
    const auto items = draw(w, 0);
    ASSERT_EQ(items.size(), 22u);
    EXPECT_EQ(items[0].text, "  ");        // null postcode
    EXPECT_EQ(items[3].text, "100080  ");  // trimmed
    EXPECT_NEAR(items[4].x, 36.75 + 6 + 1.4, 1e-9);
    EXPECT_EQ(items[6].text, QString(23, ' '));  // null address: 23 blanks
    EXPECT_EQ(items[7].text, longAddress.left(23));
    // The organisation is judged by its first 23 characters, which end in 委.
    EXPECT_EQ(items[9].text.size(), 23);
    EXPECT_EQ(items[20].text, "收  ");
    EXPECT_EQ(items[13].text, "备");
    EXPECT_EQ(items[12].text, "  ");
    EXPECT_EQ(items[18].text, "主任  ");  // blank name: the default title
    EXPECT_EQ(items[19].text, "  ");
    EXPECT_EQ(items[21].text, "C9");
    EXPECT_EQ(items[14].text, "负责人  ");  // nothing at all: 负责人
}

TEST_F(TwoColumn, ARareCharacterAtTheCutStaysWhole) {
    // 𠀋 is one character of two UTF-16 units: as the 23rd character it is printed whole.
    const QString rare = QString::fromUtf8("𠀋");
    const QString first22 = QString(22, QChar(0x4E00));
    printFm1* w =
        open(labeltest::recordsOf("t", {{"1", first22 + rare + "尾", first22 + "公" + rare}}));
    const auto items = draw(w, 0);
    EXPECT_EQ(items[6].text, first22 + rare);  // the address
    EXPECT_EQ(items[8].text, first22 + "公");  // the organisation
}

TEST_F(TwoColumn, APageHoldsExactlyItsRecords) {
    printFm1* w = open(records(20));
    s.printRecordset->setPageSize(7);  // odd: the fourth row's right label stays empty
    auto items = draw(w, 0);
    ASSERT_EQ(items.size(), 4u * 22u);
    EXPECT_EQ(items[66].text, "100007  ");
    EXPECT_EQ(items[69].text, "  ");  // no record 8 on page 1
    EXPECT_EQ(s.printRecordset->absolutePosition(), 7);
    EXPECT_EQ(s.printRecordset->absolutePage(), 1);
    items = draw(w, 1);
    EXPECT_EQ(items[0].text, "100008  ");
}

TEST_F(TwoColumn, FieldsByMapOrByColumnName) {
    printFm1* w = open(records(2));
    // A standard field paired past the last column prints empty; the first pairing counts.
    s.list3 = labeltest::labelColumns();
    s.list3.insert(7, QStringLiteral("区位"));
    s.list3.insert(0, QStringLiteral(" 地址 "));
    auto items = draw(w, 0);
    EXPECT_EQ(items[0].text, "地址1  ");  // 邮编 is now paired with the address column
    EXPECT_EQ(items[6].text, labels::cutOrPad(QStringLiteral("100001"), 23));
    EXPECT_EQ(items[11].text, "");  // 备用名 paired past the last column

    // A class table is read by column name whatever the field map holds.
    usePrintRecords(records(2, "aTable"));
    s.list3.clear();
    items = draw(w, 0);
    EXPECT_EQ(items[0].text, "100001  ");
    EXPECT_EQ(items[14].text, "人1  ");
}
