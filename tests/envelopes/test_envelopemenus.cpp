// The envelope window's menus of sizes, receiver and texts: every size's captions, paper, line
// lengths, text positions, boxes and digits against the size table; the user-defined size; the
// receiver modes, the receive word, the appendix texts and the characters per line.
#include "device/recordingcanvas.h"
#include "envelopefixture.h"
#include "envelopes/printfm3.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"
#include "support/qtprint.h"

#include <QMenu>
#include <QMenuBar>

using platform::RecordingCanvas;

namespace {

// Each test shows the envelope window on generated print records and records its preview drawing;
// `s` is the shared application state that the menus write the receiver and text settings into.
class EnvelopeMenus : public AppTest {
protected:
    // Installs `records` numbered rows as the print records before the window is shown, so record
    // 1 supplies 地址1, 人1 and the rest, and routes the window's preview drawing to `preview`.
    printFm3* open(int records = 3) {
        envtest::usePrintRecords(envtest::records(records));
        printFm3* w = platform::forms().show<printFm3>();
        w->setPreviewSurface(&preview);
        return w;
    }
    // Menu items are found by object name, not by caption. An ASSERT failure here leaves only this
    // helper, so the calling test goes on and reports its later expectations too.
    void choose(printFm3* w, const char* item) {
        QAction* a = w->menuItem(QString::fromUtf8(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
    }

    RecordingCanvas preview;
    core::AppState& s = core::state();
};

// The width of a postcode box at 100 %: 375 twips.
const double kBox = 375 * 25.4 / 1440;

// One row of the size table. `item` is the action's object name, `menu` its parent menu's title,
// `caption` its text, `text1` what Text1 shows afterwards and `number` the stored envelope number.
struct Size {
    const char* item;
    const char* menu;
    const char* caption;
    float width, height;
    const char* text1;
    const char* number;
    // Both line lengths after the size is chosen; 0 means the size keeps the 23 the test sets
    // beforehand.
    int chars;  // 0: as before
    // Address, department, receiver line, spare name, appendices: left and top.
    double address[2], department[2], name[2], spare[2], appendix1[2], appendix2[2];
    // Box tops, box i at box[i] + i * kBox, the digits' top, first left and spacing.
    double boxTop, box[6], digitTop, digitLeft, digitSpacing;
    // When true, the column pitch becomes half the paper width, e.g. 165 → 82.5; when false it
    // keeps the 7 set beforehand.
    bool columnPitch;  // set to half the width
};

// The six left/top pairs shared by the numbered sizes, filling address, department, name, spare,
// appendix1 and appendix2 in that order.
#define NUMBERED_TEXT                                   \
    {53, 40}, {53, 58}, {64, 67}, {63, 76}, {63, 85}, { \
        63, 94                                          \
    }
// Box top 9, box lefts, digit top 9.5, first digit left 10 and spacing 10. Box i sits at box[i] +
// i × kBox, so box 1 is at 11 + 6.6146 ≈ 17.61 mm.
#define NUMBERED_BOXES 9, {8, 11, 15, 19, 23, 27}, 9.5, 10, 10

// Twelve rows: ten numbered sizes and two from the new-size menu. Only C5_C4 has text positions of
// its own and keeps the column pitch.
const Size kSizes[] = {
    {"envelopDL", "信封尺寸", "一号信封 165*109", 165, 109, "1号165*109", "1号信封", 0,
     NUMBERED_TEXT, NUMBERED_BOXES, true},
    {"envelopC3", "信封尺寸", "二号信封 176*109", 176, 109, "2号176*109", "2号信封", 0,
     NUMBERED_TEXT, NUMBERED_BOXES, true},
    {"envelopC4", "信封尺寸", "三号信封 187*109", 187, 109, "3号187*109", "3号信封", 0,
     NUMBERED_TEXT, NUMBERED_BOXES, true},
    {"envelopC5", "信封尺寸", "四号信封 220*110", 220, 110, "4号220*110", "4号信封", 0,
     NUMBERED_TEXT, NUMBERED_BOXES, true},
    {"envelopC6", "信封尺寸", "五号信封 231*110", 231, 110, "5号231*110", "5号信封", 0,
     NUMBERED_TEXT, NUMBERED_BOXES, true},
    {"envelopC65", "信封尺寸", "六号信封 230*120", 230, 120, "6号230*120", "6号信封", 0,
     NUMBERED_TEXT, NUMBERED_BOXES, true},
    {"envelopB4",
     "信封尺寸",
     "七号信封 231*159",
     231,
     159,
     "7号231*159",
     "7号信封",
     0,
     NUMBERED_TEXT,
     15,
     {23, 28, 32.5, 37.2, 42, 47},
     15.3,
     25,
     11,
     true},
    {"envelopB5", "信封尺寸", "八号信封 263*189", 263, 189, "8号263*189", "8号信封", 0,
     NUMBERED_TEXT, NUMBERED_BOXES, true},
    {"envelopB6",
     "信封尺寸",
     "九号信封 350*230",
     350,
     230,
     "9号350*230",
     "9号信封",
     0,
     NUMBERED_TEXT,
     11.3,
     {23, 26, 29, 32, 35, 38},
     12.1,
     24.5,
     9.5,
     true},
    {"envelop信封", "信封尺寸", "十号信封 340*220", 340, 220, "10号340*220", "10号信封", 0,
     NUMBERED_TEXT, NUMBERED_BOXES, true},
    {"B6_DL_ZL",
     "新信封尺寸",
     "B6/DL/ZL/ 160*125",
     160,
     125,
     "B6/DL/ZL",
     "B6/DL/ZL",
     15,
     NUMBERED_TEXT,
     7.8,
     {9.5, 13, 15.6, 18.2, 21.1, 24.4},
     8,
     11.3,
     9.3,
     true},
    {"C5_C4",
     "新信封尺寸",
     "C5/C4/ 229*162",
     229,
     162,
     "C5/C4/ 229*162",
     "C5/C4",
     20,
     {83, 50},
     {83, 68},
     {94, 77},
     {93, 86},
     {93, 95},
     {93, 104},
     13.8,
     {23, 26.8, 29.2, 32, 35, 38.2},
     14,
     25,
     9.3,
     false},
};

}  // namespace

TEST_F(EnvelopeMenus, EverySizeAsTheSizeTableSays) {
    printFm3* w = open();
    // References into the window's layout, read again after each trigger so that they show the
    // values the chosen size wrote.
    const layout::LayoutState& L = layoutOf<printFm3>().layout;
    const layout::EnvelopeState& E = layoutOf<printFm3>().envelope;
    for (const Size& z : kSizes) {
        SCOPED_TRACE(z.caption);
        QAction* a = w->menuItem(QString::fromUtf8(z.item));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(z.caption));
        EXPECT_EQ(qobject_cast<QMenu*>(a->parent())->title(), QString::fromUtf8(z.menu));
        // Values the size may leave: what stood before.
        layoutOf<printFm3>().layout.addressLineChars = layoutOf<printFm3>().layout.unitLineChars =
            23;
        layoutOf<printFm3>().layout.columnPitchBase = 7;
        layoutOf<printFm3>().envelope.envUnitTopBase = 4;
        // The envelope is moved off the corner first, so that the check below can see which size
        // brings it back to 0, 0.
        w->setEnvelopePlace(12, 8);
        a->trigger();

        EXPECT_FLOAT_EQ(L.paperWidth, z.width);
        EXPECT_FLOAT_EQ(L.paperHeight, z.height);
        // The picture is drawn at the 50 % zoom: 165 mm wide gives 82.5.
        EXPECT_NEAR(w->Picture2->Width(), z.width * 0.5, 1e-4);  // at the zoom, 50 %
        EXPECT_EQ(w->Text1->text(), QString::fromUtf8(z.text1));
        EXPECT_EQ(E.envelopeNumber, QString::fromUtf8(z.number));
        EXPECT_EQ(L.addressLineChars, z.chars ? z.chars : 23);
        EXPECT_EQ(L.unitLineChars, z.chars ? z.chars : 23);
        // Expected values are floats, so exact doubles are not compared.
        EXPECT_NEAR(L.columnPitchBase, z.columnPitch ? z.width / 2 : 7, 1e-4);
        // Every size resets the unit top, replacing the 4 planted above.
        EXPECT_EQ(E.envUnitTopBase, 0);
        // Each entry pairs a stored base with its expected value. The unit's left follows the
        // address's, the title is at 0, 0 and the line spacing carries the digits' top.
        const struct {
            double got, want;
        } text[] = {{E.envAddressLeftBase, z.address[0]},
                    {E.envAddressTopBase, z.address[1]},
                    {E.envUnitLeftBase, z.address[0]},
                    {L.departmentLeftBase, z.department[0]},
                    {L.departmentTopBase, z.department[1]},
                    {E.envNameLeftBase, z.name[0]},
                    {E.envNameTopBase, z.name[1]},
                    {L.titleLeftBase, 0},
                    {L.titleTopBase, 0},
                    {L.spareNameLeftBase, z.spare[0]},
                    {L.spareNameTopBase, z.spare[1]},
                    {E.envAppendix1LeftBase, z.appendix1[0]},
                    {E.envAppendix1TopBase, z.appendix1[1]},
                    {E.envAppendix2LeftBase, z.appendix2[0]},
                    {E.envAppendix2TopBase, z.appendix2[1]},
                    {L.lineSpacingBase, z.digitTop},
                    {E.envPostcodeLeftBase, z.digitLeft},
                    {E.envPostcodeSpacingBase, z.digitSpacing}};
        // The index in the message names the failing entry of `text`.
        for (size_t i = 0; i < std::size(text); ++i)
            EXPECT_DOUBLE_EQ(text[i].got, text[i].want) << i;
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(E.postcodeBoxTop[i], z.boxTop, 1e-5) << i;
            EXPECT_NEAR(E.postcodeBoxLeft[i], z.box[i] + i * kBox, 1e-4) << i;
            // On the picture at 50 %, without the box shift until the next shifting step.
            EXPECT_NEAR(w->Shape1[i]->Left(), (z.box[i] + i * kBox) * 0.5, 1e-4) << i;
        }
        // Only 八号 moves the envelope to the corner.
        const bool corner = QString::fromUtf8(z.item) == QLatin1String("envelopB5");
        EXPECT_DOUBLE_EQ(w->Picture2->Left(), corner ? 0 : 12);
        EXPECT_EQ(w->Text3->text(), corner ? "0" : "12");
        // After a size is chosen, the zoom caption has no blanks: 50%显示.
        EXPECT_EQ(w->Text2->text(), "50%显示");
        // The preview was redrawn with record 1's address.
        EXPECT_TRUE(preview.textStrings().contains(QStringLiteral("地址1")));
    }
    EXPECT_EQ(w->menuItem(QStringLiteral("define_size"))->text(), "自定义尺寸");
    EXPECT_TRUE(dlg->messages().isEmpty());
}

// Answers are queued as width then height. An empty answer falls back to 五号 231*110, and invalid
// or out-of-range answers change nothing. The cases accept 1000 and 1e3 but refuse 0, -5, 1001,
// 2000 and 1e400.
TEST_F(EnvelopeMenus, TheUserDefinedSize) {
    const struct {
        std::vector<const char*> answers;
        const char* text1;  // nullptr: nothing changes (the C5/C4 envelope stays)
        float width, height;
    } cases[] = {
        {{"200", "100"}, "自 200*100", 200, 100},
        {{" 200", "100.5"}, "自  200*100.5", 200, 100.5},
        {{"1000", "1e3"}, "自 1000*1e3", 1000, 1000},
        {{""}, "5号231*110", 231, 110},
        {{"200", ""}, "5号231*110", 231, 110},
        {{"abc"}, nullptr, 0, 0},
        {{"200", "abc"}, nullptr, 0, 0},
        {{"0"}, nullptr, 0, 0},
        {{"-5"}, nullptr, 0, 0},
        {{"1001"}, nullptr, 0, 0},
        {{"200", "2000"}, nullptr, 0, 0},
        {{"200", "1e400"}, nullptr, 0, 0},
    };
    // Each case starts from a fresh window set to C5/C4, so a refused answer must leave the C5/C4
    // values in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers.front());
        printFm3* w = open();
        choose(w, "C5_C4");
        // Cleared after the size is chosen, so `shown` holds only the user-defined size's prompts:
        // index 0 for the width, 1 for the height.
        dlg->clear();
        for (const char* a : c.answers) dlg->inputAnswers.push_back(QString::fromUtf8(a));
        choose(w, "define_size");
        ASSERT_GE(dlg->shown.size(), 1u);
        EXPECT_EQ(dlg->shown[0].text, "请输入信封宽尺寸（mm) : ");
        EXPECT_EQ(dlg->shown[0].title, "定义信封宽尺寸");
        if (dlg->shown.size() > 1) {
            EXPECT_EQ(dlg->shown[1].text, "请输入信封高尺寸（mm) : ");
            EXPECT_EQ(dlg->shown[1].title, "定义信封高");
        }
        if (!c.text1) {
            EXPECT_EQ(w->Text1->text(), "C5/C4/ 229*162");
            EXPECT_FLOAT_EQ(layoutOf<printFm3>().layout.paperWidth, 229);
            EXPECT_FLOAT_EQ(layoutOf<printFm3>().layout.paperHeight, 162);
            EXPECT_NEAR(w->Picture2->Width(), 229 * 0.5, 1e-4);
            EXPECT_EQ(layoutOf<printFm3>().envelope.envelopeNumber, "C5/C4");
        } else {
            // The caption keeps the answers as typed: " 200" gives 自  200*100.5, with two blanks.
            EXPECT_EQ(w->Text1->text(), QString::fromUtf8(c.text1));
            EXPECT_FLOAT_EQ(layoutOf<printFm3>().layout.paperWidth, c.width);
            EXPECT_FLOAT_EQ(layoutOf<printFm3>().layout.paperHeight, c.height);
            EXPECT_NEAR(w->Picture2->Width(), c.width * 0.5, 1e-3);
            // Accepted sizes and the 五号 fallback both set the column pitch to half the width, e.g.
            // 200 → 100.
            EXPECT_NEAR(layoutOf<printFm3>().layout.columnPitchBase, c.width / 2, 1e-3);
        }
        // A user-defined size keeps the positions, boxes and line lengths of the size chosen
        // before it.
        if (c.text1 && QString::fromUtf8(c.text1).startsWith(QStringLiteral("自"))) {
            // The C5/C4 positions, boxes and line lengths stay.
            EXPECT_EQ(layoutOf<printFm3>().envelope.envelopeNumber, "自定义信封");
            EXPECT_EQ(layoutOf<printFm3>().envelope.envAddressLeftBase, 83);
            EXPECT_EQ(layoutOf<printFm3>().layout.addressLineChars, 20);
            EXPECT_NEAR(layoutOf<printFm3>().envelope.postcodeBoxTop[0], 13.8, 1e-5);
        }
        // Closing every window lets the next case's open() show a new window.
        platform::forms().closeAll();
    }
}

// The records are cleared before the window is shown. Each menu in the list is then refused before
// it asks anything, so the caption, paper width and receiver mode stay as they were and the zoom
// is never set.
TEST_F(EnvelopeMenus, NothingWhileThePrintRecordsAreNotOpen) {
    envtest::usePrintRecords(nullptr);
    printFm3* w = platform::forms().show<printFm3>();
    const QString caption = w->Text1->text();
    const float width = layoutOf<printFm3>().layout.paperWidth;
    for (const char* item : {"envelopB4", "define_size", "wordDefine1", "fuyu", "fuyu2", "dName2",
                             "wholeself2", "define_Long", "f35"})
        choose(w, item);
    EXPECT_TRUE(dlg->shown.empty());
    EXPECT_EQ(w->Text1->text(), caption);
    EXPECT_EQ(layoutOf<printFm3>().layout.paperWidth, width);
    EXPECT_EQ(s.receiverMode, 2);
    EXPECT_EQ(layoutOf<printFm3>().layout.zoomFactor, 0);
}

// The receive word is drawn after two blanks, so 启 appears as "  启".
TEST_F(EnvelopeMenus, ReceiverAndTexts) {
    printFm3* w = open();
    // The receive word: stored as answered, the empty answer (or Cancel) included.
    dlg->inputAnswers = {QStringLiteral("启")};
    choose(w, "wordDefine1");
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(dlg->shown[0].text, "添加收字，按确定键默任 \r\n删除收字，输入空格。");
    EXPECT_EQ(dlg->shown[0].title, "收字定义");
    EXPECT_EQ(dlg->shown[0].defaultText, "收");
    EXPECT_EQ(s.receiveWord, "启");
    EXPECT_TRUE(preview.textStrings().contains(QStringLiteral("  启")));
    // No answer is queued, so the dialog returns empty and the word is stored as empty; only the
    // two blanks are drawn.
    choose(w, "wordDefine1");
    EXPECT_EQ(s.receiveWord, "");
    EXPECT_TRUE(preview.textStrings().contains(QStringLiteral("  ")));

    // The appendix texts are the last two texts drawn, and a trailing blank is kept as entered.
    dlg->clear();
    dlg->inputAnswers = {QStringLiteral("请速转交"), QStringLiteral("内有照片 ")};
    choose(w, "fuyu");
    choose(w, "fuyu2");
    EXPECT_EQ(dlg->shown[0].text, "请输入第一附语 ： ");
    EXPECT_EQ(dlg->shown[1].text, "请输入第二附语 ： ");
    EXPECT_EQ(dlg->shown[1].title, "添加附语");
    EXPECT_EQ(s.appendix1Text, "请速转交");
    EXPECT_EQ(s.appendix2Text, "内有照片 ");
    const QStringList texts = preview.textStrings();
    EXPECT_EQ(texts[texts.size() - 2], "请速转交");
    EXPECT_EQ(texts.last(), "内有照片 ");

    // The fixed modes confirm after the redraw.
    const struct {
        const char* item;
        int mode;
        const char* name;
    } modes[] = {{"dName2", 1, "  人1"}, {"dNameDuty", 2, "  人1"}, {"accestName", 3, "  负责人"}};
    for (const auto& m : modes) {
        dlg->clear();
        preview.clearRecording();
        choose(w, m.item);
        EXPECT_EQ(s.receiverMode, m.mode);
        EXPECT_TRUE(preview.textStrings().contains(QString::fromUtf8(m.name))) << m.item;
        EXPECT_EQ(dlg->messages(), QStringList{"已设定好！"});
        EXPECT_EQ(dlg->shown.back().title, "信息提示");
    }
    // The custom receivers: the mode first, the name asked; no name gives mode 2.
    dlg->clear();
    dlg->inputAnswers = {QStringLiteral("王五")};
    choose(w, "partself2");
    EXPECT_EQ(s.receiverMode, 5);
    EXPECT_EQ(s.customReceiver, "王五");
    EXPECT_EQ(dlg->shown[0].text, "请输入自定义收件人： ");
    EXPECT_EQ(dlg->shown[0].title, "自定义收件人");
    choose(w, "wholeself2");
    EXPECT_EQ(s.receiverMode, 2);
    EXPECT_EQ(s.customReceiver, "");
    EXPECT_TRUE(dlg->messages().isEmpty());
}

// Answers round half to even (24.5 → 24, 23.5 → 24, 25.6 → 26) and surrounding blanks are ignored.
// Values from 0 to 32767 are taken; empty, text, -1, 32768 and 1e9 are refused.
TEST_F(EnvelopeMenus, CharactersPerLine) {
    const struct {
        const char* answer;
        int chars;  // the line lengths afterwards; 25 is unchanged
    } cases[] = {{"25.6", 26},     {"24.5", 24},  {"23.5", 24}, {"0", 0},
                 {"32767", 32767}, {"", 25},      {"abc", 25},  {"12个", 25},
                 {"-1", 25},       {"32768", 25}, {"1e9", 25},  {" 7 ", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        printFm3* w = open();
        // The unit length differs from the default 25, so an accepted answer shows as both lengths
        // changing while a refused one leaves the unit at 20.
        layoutOf<printFm3>().layout.unitLineChars = 20;
        dlg->clear();
        preview.clearRecording();
        dlg->inputAnswers = {QString::fromUtf8(c.answer)};
        choose(w, "define_Long");
        ASSERT_EQ(dlg->shown.size(), 1u);
        EXPECT_EQ(dlg->shown[0].text, "请输入整数");
        EXPECT_EQ(dlg->shown[0].title, "定义信封地址_单位每行字符数");
        EXPECT_EQ(dlg->shown[0].defaultText, "25");
        EXPECT_EQ(layoutOf<printFm3>().layout.addressLineChars, c.chars);
        EXPECT_EQ(layoutOf<printFm3>().layout.unitLineChars, c.chars == 25 ? 20 : c.chars);
        // Taken answers redraw without rescaling; refused ones do nothing.
        EXPECT_EQ(preview.count(RecordingCanvas::Kind::Cls), c.chars == 25 ? 0 : 1);
        platform::forms().closeAll();
    }
}
