// The envelope on the preview: the composition at the zoom, the fields read by position, the
// split lines and the receiver line, a failure while composing, paging by record, the zoom,
// and the envelope's place (move buttons, boxes, scroll bars, dropping it).
#include "basic/vb.h"
#include "device/recordingcanvas.h"
#include "envelopefixture.h"
#include "envelopes/printfm3.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"
#include "support/qtprint.h"

using envtest::Fields;
using envtest::Item;
using platform::RecordingCanvas;
using platform::Value;

namespace {

// Each test opens the envelope window through open() and reads what it drew from the recording
// canvas `preview`; `s` is the shared application state the tests change (receiverMode, list3, the
// page range) between opening the window and redrawing it.
class EnvelopePreview : public AppTest {
protected:
    // The records are installed before the window is shown, so it is shown with them already in
    // place. The preview surface is set only after show, so later drawing goes to the recorder.
    printFm3* open(platform::RecordsetPtr rs) {
        envtest::usePrintRecords(std::move(rs));
        printFm3* w = platform::forms().show<printFm3>();
        w->setPreviewSurface(&preview);
        return w;
    }
    // The zoom chosen from the menu, the preview recorded afresh.
    void zoom(printFm3* w, int index) {
        // Clearing first leaves only this zoom's redraw in the recording, so the item indices the
        // tests read (0–5 digits, 6 address and so on) start from zero.
        preview.clearRecording();
        w->zoom_Click(index);
    }

    RecordingCanvas preview;
    core::AppState& s = core::state();
};

// The texts of one envelope as the layout places them at zoom z, the address wrapped when
// `rest` is given; Y of a line that follows another is that line's Y plus its height.
std::vector<Item> expectedEnvelope(const std::vector<RecordingCanvas::Item>& got, double z,
                                   const QStringList& digits, const QString& address,
                                   const QString& rest, const QString& unit, const QString& name,
                                   const QString& title, const QString& code,
                                   const QString& department = QStringLiteral("部门"),
                                   const QString& spareName = QStringLiteral("备用")) {
    // Box k stands at 10 + 10k + offsets[k], times the zoom; at 50 %, k = 1 gives (20 + 0.5) × 0.5
    // = 10.25 and k = 5 gives (60 + 1.3) × 0.5 = 30.65, with Y 9.5 × 0.5 = 4.75.
    const double offsets[] = {0, 0.5, 0.6, 0.6, 0.7, 1.3};
    std::vector<Item> want;
    // QStringList::value gives an empty string for an index past the list, so a shorter digit list
    // expects empty boxes.
    for (int k = 0; k < 6; ++k)
        want.push_back({digits.value(k), 1, z * (10 + k * 10 + offsets[k]), z * 9.5});
    want.push_back({address, 2, 53 * z, 40 * z});
    // The remainder and the organisation lines are expected at the Y where the recorded line
    // before them ends, so i tracks that recorded line. It moves on by one when a remainder is
    // present.
    size_t i = want.size() - 1;
    if (!rest.isEmpty()) {
        want.push_back({rest, 2, 53 * z, got[i].y + got[i].height});
        ++i;
    }
    want.push_back({unit, 3, 53 * z, got[i].y + got[i].height});
    // The department's Y is fixed at 58 × zoom, whether or not the address wraps.
    want.push_back({department, 10, 53 * z, 58 * z});
    // With want.size() taken before the name is pushed, got[i] is the recorded name in both wrap
    // cases. The title, 收 and the code each start at the previous recorded item's right edge (x +
    // width).
    i = want.size();
    want.push_back({QStringLiteral("  ") + name, 4, 64 * z, 67 * z});
    want.push_back({QStringLiteral("  ") + title, 6, got[i].x + got[i].width, 67 * z});
    want.push_back({QStringLiteral("  收"), 7, got[i + 1].x + got[i + 1].width, 67 * z});
    want.push_back({code, 9, got[i + 2].x + got[i + 2].width, 67 * z});
    want.push_back({spareName, 11, 63 * z, 76 * z});
    want.push_back({QString(), 5, 63 * z, 85 * z});
    want.push_back({QString(), 8, 63 * z, 94 * z});
    return want;
}

}  // namespace

// The menu items map to zooms 0 → 100 %, 2 → 50 % and 3 → 35 %. Each redraw is checked against the
// layout through the same expectation.
TEST_F(EnvelopePreview, ComposesTheRecordAtEachZoom) {
    // A 31-character address wraps after 25; the organisation then stands one line lower.
    const QString address =
        QStringLiteral("北京市海淀区中关村南大街甲十八号院北京国际大厦A座第十层一零室");
    // All 31 characters are single UTF-16 units, so left(25) and mid(25) give a 25-character line
    // and a 6-character remainder.
    ASSERT_EQ(address.size(), 31);
    Fields f{QStringLiteral("100081"),
             address,
             QStringLiteral("中国科学院计算所"),
             QStringLiteral("张三"),
             QStringLiteral("所长"),
             QStringLiteral("A-17"),
             QStringLiteral("部门"),
             QStringLiteral("备用")};
    printFm3* w = open(envtest::recordsOf({f}));
    const QStringList digits = {"1", "0", "0", "0", "8", "1"};
    const struct {
        int menuItem;
        double zoom;
    } zooms[] = {{0, 1}, {2, 0.5}, {3, 0.35}};
    for (const auto& z : zooms) {
        SCOPED_TRACE(z.zoom);
        zoom(w, z.menuItem);
        const auto got = preview.texts();
        envtest::expectItems(
            got,
            expectedEnvelope(got, z.zoom, digits, address.left(25), address.mid(25),
                             QStringLiteral("中国科学院计算所"), QStringLiteral("张三"),
                             QStringLiteral("所长"), QStringLiteral("A-17")),
            layoutOf<printFm3>().layout);
        // With the wrap, index 10 is the receiver name (digits 0–5, address 6, remainder 7,
        // organisation 8, department 9). The fonts scale with the zoom, for example 16 × 0.35 =
        // 5.6 for the digits.
        EXPECT_NEAR(got[0].font.FontSize, 16 * z.zoom, 1e-9);
        EXPECT_NEAR(got[10].font.FontSize, 18 * z.zoom, 1e-9);  // the receiver name
    }
    // At 50 %: the digits at Y 4.75 and X 5 … 30.65, the address at 26.5/20.
    zoom(w, 2);
    const auto got = preview.texts();
    const double digitX[] = {5, 10.25, 15.3, 20.3, 25.35, 30.65};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(got[k].x, digitX[k], 1e-9);
        EXPECT_NEAR(got[k].y, 4.75, 1e-9);
    }
    // These are the layout's 53 and 40 at half size.
    EXPECT_NEAR(got[6].x, 26.5, 1e-9);
    EXPECT_NEAR(got[6].y, 20, 1e-9);
    // Entry 6 of the digits the window keeps is checked against the postcode's last digit, 1.
    EXPECT_EQ(platform::forms().find<printFm3>()->postcodeDigits[6], "1");
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(EnvelopePreview, ReadsTheFieldsByTheirPlaceInTheFieldMap) {
    Fields f = envtest::numbered(1);
    // Because the null address gives no remainder, the organisation stays directly after it, at
    // index 7.
    f.address = Value();                          // null: an empty line that still counts
    f.name = Value(QStringLiteral("  李四  "));   // blanks at either end are not printed
    // The postcode "100 8" gives the boxes 1, 0, 0, a blank, 8 and an empty sixth box.
    f.postcode = Value(QStringLiteral("100 8"));  // a blank takes its box; the sixth is empty
    f.title = Value(QStringLiteral(""));
    printFm3* w = open(envtest::recordsOf({f}));
    // A standard name paired twice takes its first column; a name with blanks around it counts.
    s.list3[0] = QStringLiteral(" 人名 ");
    s.list3 << QStringLiteral("人名");
    zoom(w, 0);
    const auto got = preview.texts();
    envtest::expectItems(
        got,
        expectedEnvelope(got, 1, {"1", "0", "0", " ", "8", ""}, QString(), QString(),
                         QStringLiteral("单位1"), QStringLiteral("李四"), QString(),
                         QStringLiteral("C1"), QStringLiteral("部1"), QStringLiteral("备1")),
        layoutOf<printFm3>().layout);
}

TEST_F(EnvelopePreview, SplitsOnceAtTheLineLengths) {
    const QString a60 = QString(60, QChar(0x5730));  // 60 × 地
    const QString a25 = QString(25, QChar(0x5730));
    // 𠀋 takes two UTF-16 units, so the string is 32 units but 31 characters. The expected
    // 25-character line (𠀋 plus 24 地) and 6-character remainder show that the split counts
    // characters, not units.
    const QString wide = QStringLiteral("𠀋") + QString(30, QChar(0x5730));  // 31 characters
    const struct {
        QString address;
        int chars;
        QString line, rest;
    } cases[] = {
        {a25, 25, a25, QString()},
        {a60, 25, a25, QString(35, QChar(0x5730))},
        {wide, 25, QStringLiteral("𠀋") + QString(24, QChar(0x5730)), QString(6, QChar(0x5730))},
        {QStringLiteral("短地址"), 0, QString(), QStringLiteral("短地址")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        Fields f = envtest::numbered(1);
        f.address = c.address;
        printFm3* w = open(envtest::recordsOf({f}));
        // The line length is set after the window opens and takes effect at the redraw. A length
        // of 0 sends the whole address to the second line.
        layoutOf<printFm3>().layout.addressLineChars = static_cast<int16_t>(c.chars);
        zoom(w, 0);
        const auto got = preview.texts();
        ASSERT_GE(got.size(), 9u);
        EXPECT_EQ(got[6].text, c.line);
        // Without a remainder, index 7 is the organisation of envtest::numbered(1).
        if (c.rest.isEmpty()) {
            EXPECT_EQ(got[7].text, "单位1");
        } else {
            EXPECT_EQ(got[7].text, c.rest);
            EXPECT_NEAR(got[7].y, got[6].y + got[6].height, 1e-9);
        }
        // Each case opens a fresh window.
        platform::forms().closeAll();
    }
}

// Read across the table. Mode 0 shows the name and the record's title, and mode 1 the name alone.
// Mode 4 shows the custom receiver. Mode 5 takes the name (with title) if there is one, else the
// custom receiver, else a title from the organisation. Mode 3 ignores the name: 厂 gives 厂长, 公司
// gives 总经理, and anything else 负责人.
TEST_F(EnvelopePreview, ReceiverModesAndTheDefaultTitle) {
    const struct {
        int mode;
        const char* name;
        const char* unit;
        const char* custom;
        const char* shownName;
        const char* shownTitle;
    } cases[] = {
        {3, "张三", "红星机械厂", "", "厂长", ""},
        {3, "张三", "新华公司", "", "总经理", ""},
        {3, "", "", "", "负责人", ""},
        // The title comes from the organisation's first line: 25 characters here.
        {3, "", "红星机械厂的附属第二十三分厂后勤服务处第九组长期外包单位厂", "", "负责人", ""},
        {3, "", "红星机械厂 第二车间", "", "负责人", ""},
        {1, "张三", "", "", "张三", ""},
        {0, "张三", "", "", "张三", "职1"},
        {4, "张三", "", "王五", "王五", ""},
        {5, "张三", "", "王五", "张三", "职1"},
        {5, "", "", "王五", "王五", ""},
        {5, "", "计委", "", "主任", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.name + " " + c.unit);
        Fields f = envtest::numbered(1);
        f.name = QString::fromUtf8(c.name);
        f.unit = QString::fromUtf8(c.unit);
        printFm3* w = open(envtest::recordsOf({f}));
        s.receiverMode = c.mode;
        s.customReceiver = QString::fromUtf8(c.custom);
        zoom(w, 0);
        const QStringList texts = preview.textStrings();
        // The receiver is found by its two-blank prefix, and the next item must be the title,
        // which is "  " when it is empty.
        const int name =
            static_cast<int>(texts.indexOf(QStringLiteral("  ") + QString::fromUtf8(c.shownName)));
        ASSERT_GE(name, 0) << texts.join('|').toStdString();
        EXPECT_EQ(texts[name + 1], QStringLiteral("  ") + QString::fromUtf8(c.shownTitle));
        platform::forms().closeAll();
    }
    // The organisation line split after a blank still ends in 厂.
    Fields f = envtest::numbered(1);
    f.name = QString();
    f.unit = QStringLiteral("红星厂 后勤");
    printFm3* w = open(envtest::recordsOf({f}));
    s.receiverMode = 2;
    layoutOf<printFm3>().layout.unitLineChars = 4;
    zoom(w, 0);
    EXPECT_TRUE(preview.textStrings().contains(QStringLiteral("  厂长")));
}

TEST_F(EnvelopePreview, AFailureWhileComposingIsShownOnceAndTheWindowStaysUsable) {
    printFm3* w = open(envtest::records(3));
    // With three records, position 9 has no record, so the redraw fails.
    s.printRecordset->setAbsolutePosition(9);  // past the last record: no record to read
    zoom(w, 0);
    // Only one message is shown, and nothing is drawn.
    ASSERT_EQ(dlg->messages().size(), 1);
    EXPECT_EQ(dlg->shown.back().title, "提示信息");
    EXPECT_TRUE(preview.texts().empty());
    // A line length below 0 fails the same way.
    dlg->clear();
    s.printRecordset->setAbsolutePosition(1);
    layoutOf<printFm3>().layout.addressLineChars = -1;
    zoom(w, 0);
    EXPECT_EQ(dlg->messages().size(), 1);
    // Afterwards the window draws again.
    dlg->clear();
    layoutOf<printFm3>().layout.addressLineChars = 25;
    // Paging to the end draws record 3 again, with no message, so the failures left the window
    // working.
    w->Command11_Click(3);
    EXPECT_TRUE(dlg->messages().isEmpty());
    EXPECT_TRUE(preview.textStrings().contains(QStringLiteral("地址3")));
}

TEST_F(EnvelopePreview, PagesRecordByRecordWithinTheRange) {
    printFm3* w = open(envtest::records(12));
    s.startPage = 3;
    s.endPage = 5;
    // The window is activated after the range is set, and then starts at page 3.
    w->Form_Activate();
    // Another window's page size does not shift what is shown: envelope n is record n.
    s.printRecordset->setPageSize(4);
    const struct {
        int button;
        int page;
    } steps[] = {{1, 3}, {2, 4}, {2, 5}, {2, 5}, {0, 3}, {3, 5}, {1, 4}, {1, 3}, {1, 3}};
    for (const auto& st : steps) {
        preview.clearRecording();
        w->Command11[st.button]->click();
        SCOPED_TRACE(st.button);
        EXPECT_EQ(s.currentPage, st.page);
        // Even with page size 4, the record position equals the envelope number.
        EXPECT_EQ(s.printRecordset->absolutePosition(), st.page);
        EXPECT_EQ(w->Text15->text(), QStringLiteral("第 %1 页").arg(st.page));
        EXPECT_TRUE(preview.textStrings().contains(QStringLiteral("地址%1").arg(st.page)));
    }
    EXPECT_TRUE(dlg->messages().isEmpty());
    // Without records the buttons do nothing.
    envtest::usePrintRecords(envtest::records(0));
    preview.clearRecording();
    w->Command11[2]->click();
    EXPECT_EQ(preview.count(RecordingCanvas::Kind::Cls), 0);
}

TEST_F(EnvelopePreview, TheZoomKeepsThePlace) {
    printFm3* w = open(envtest::records(2));
    // The window starts at left 50 (see the last test), so one move right gives 51.
    w->Command8_Click(1);  // 右移: 51
    const char* texts[] = {"100%显示", "75%显示", "50%显示", "35%显示"};
    const double zooms[] = {1, 0.75, 0.5, 0.35};
    for (int i = 0; i < 4; ++i) {
        zoom(w, i);
        EXPECT_EQ(w->Text2->text(), texts[i]);
        EXPECT_DOUBLE_EQ(layoutOf<printFm3>().layout.zoomFactor, zooms[i]);
        // The 231 mm envelope width scales with the zoom (173.25 at 75 %), while the left edge,
        // the top and the left box keep their values.
        EXPECT_NEAR(w->Picture2->Width(), 231 * zooms[i], 1e-4);
        EXPECT_DOUBLE_EQ(w->Picture2->Left(), 51);
        EXPECT_DOUBLE_EQ(w->Picture2->Top(), 35);
        EXPECT_EQ(w->Text3->text(), "51");
    }
}

TEST_F(EnvelopePreview, MoveButtonsBoxesAndScrollBarsPlaceTheEnvelope) {
    printFm3* w = open(envtest::records(2));
    const struct {
        int button;
        double left, top;
    } moves[] = {{0, 49, 35}, {0, 48, 35}, {1, 49, 35}, {2, 49, 34}, {3, 49, 35}};
    for (const auto& m : moves) {
        preview.clearRecording();
        w->Command8[m.button]->click();
        EXPECT_DOUBLE_EQ(w->Picture2->Left(), m.left);
        EXPECT_DOUBLE_EQ(w->Picture2->Top(), m.top);
        EXPECT_EQ(w->Text3->text(), QString::number(m.left));
        EXPECT_EQ(w->Text4->text(), QString::number(m.top));
        EXPECT_EQ(preview.count(RecordingCanvas::Kind::Cls), 1);
        EXPECT_FALSE(preview.texts().empty());
    }
    // Typed positions: by their leading number; letters give 0; what cannot be placed stays.
    const struct {
        const char* typed;
        double left;
    } typed[] = {{"12.5", 12.5}, {" 7mm", 7}, {"-3", -3},         {"abc", 0},
                 {"1e9", 0},     {"1e40", 0}, {"-10000", -10000}, {"10000.5", -10000}};
    for (const auto& t : typed) {
        w->Text3->setText(QString::fromUtf8(t.typed));
        EXPECT_DOUBLE_EQ(w->Picture2->Left(), t.left) << t.typed;
    }
    w->Text4->setText(QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(w->Picture2->Top(), 20);
    // While the edits are not live, typing moves nothing.
    platform::forms().find<printFm3>()->positionEditLive = false;
    w->Text4->setText(QStringLiteral("60"));
    EXPECT_DOUBLE_EQ(w->Picture2->Top(), 20);
    // A move button makes them live again.
    w->Command8[3]->click();
    EXPECT_TRUE(platform::forms().find<printFm3>()->positionEditLive);
    EXPECT_DOUBLE_EQ(w->Picture2->Top(), 21);

    // The scroll bars put the envelope at minus their value, within their load-time ranges.
    EXPECT_EQ(w->HScroll1->minimum(), -170);
    EXPECT_EQ(w->HScroll1->maximum(), 231);
    EXPECT_EQ(w->VScroll1->minimum(), -120);
    EXPECT_EQ(w->VScroll1->maximum(), 110);
    w->HScroll1->setValue(30);
    EXPECT_DOUBLE_EQ(w->Picture2->Left(), -30);
    EXPECT_EQ(w->Text3->text(), "-30");
    w->VScroll1->setValue(-15);
    EXPECT_DOUBLE_EQ(w->Picture2->Top(), 15);
    EXPECT_EQ(w->Text4->text(), "15");
}

TEST_F(EnvelopePreview, DroppingTheEnvelope) {
    printFm3* w = open(envtest::records(2));
    // At 50 % the envelope at (50, 35) shows 115.5 × 55: right edge 165.5, bottom edge 90.
    const struct {
        const char* row;
        double x, y;
        double left, top;
    } drops[] = {
        {"1 top-right", 200, 10, 84.5, 10},
        {"2 right", 200, 50, 84.5, 22.5},
        {"3 bottom-right", 200, 100, 84.5, 45},
        {"4 top-left", 20, 10, 20, 10},
        {"5 left", 20, 50, 20, 22.5},
        {"6 bottom-left", 20, 100, 20, 45},
        {"7 above", 100, 10, 42.25, 10},
        {"8 below", 100, 100, 42.25, 45},
        {"right, at the bottom edge", 200, 90, 50, 35},
        {"on the right edge's line", 165.5, 10, 50, 35},
        {"too far to be placed", 20000, 10, 50, 35},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.row);
        // Each row starts from the same place.
        w->setEnvelopePlace(50, 35);
        w->Picture1_DragDrop(d.x, d.y);
        EXPECT_DOUBLE_EQ(w->Picture2->Left(), d.left);
        EXPECT_DOUBLE_EQ(w->Picture2->Top(), d.top);
        // The boxes show the single-precision text of the new place.
        EXPECT_EQ(w->Text3->text(), platform::singleText(static_cast<float>(d.left)));
        EXPECT_EQ(w->Text4->text(), platform::singleText(static_cast<float>(d.top)));
    }
}

TEST_F(EnvelopePreview, AWindowLoadedWithoutPrintRecordsLoadsAgainWhenItGetsThem) {
    // Without records, the window is loaded with Picture3 showing.
    envtest::usePrintRecords(nullptr);
    printFm3* w = platform::forms().show<printFm3>();
    w->setPreviewSurface(&preview);
    EXPECT_FALSE(w->Picture3->isHidden());
    envtest::usePrintRecords(envtest::records(4));
    // After new records and activation, the window loads again: the end page becomes the record
    // count (4), with 50 % zoom, left 50 and record 1 drawn.
    w->printRecordsRebuilt();
    w->Form_Activate();
    EXPECT_TRUE(w->Picture3->isHidden());
    EXPECT_EQ(s.endPage, 4);
    EXPECT_DOUBLE_EQ(layoutOf<printFm3>().layout.zoomFactor, 0.5);
    EXPECT_DOUBLE_EQ(w->Picture2->Left(), 50);
    EXPECT_TRUE(preview.textStrings().contains(QStringLiteral("地址1")));
}
