// The label window's commands: the page buttons, 打印测试, 打印范围, 数据显示, 返回, the menu
// 超长记录处理, the zoom steps, the print setup and the receiver settings and label texts.
#include "app/displayfm1.h"
#include "app/printfm6.h"
#include "device/printercanvas.h"
#include "device/recordingcanvas.h"
#include "labelfixture.h"
#include "labels/printfm1.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"
#include "support/pdfcheck.h"
#include "support/qtprint.h"

#include <QPrinter>
#include <QTemporaryDir>

using labeltest::records;
using labeltest::usePrintRecords;
using platform::RecordingCanvas;

namespace {

class LabelCommands : public AppTest {
protected:
    void TearDown() override {
        platform::forms().setMaker(QStringLiteral("printFm9"), nullptr);
        platform::forms().setMaker(QStringLiteral("printFm13"), nullptr);
        AppTest::TearDown();
    }
    printFm1* open(platform::RecordsetPtr rs) {
        if (rs) usePrintRecords(std::move(rs));
        printFm1* w = platform::forms().show<printFm1>();
        w->setPreviewSurface(&preview);
        w->setPrinterSurface(&paper);
        return w;
    }
    // The postcodes drawn on the preview since it was last cleared by a redraw.
    QStringList previewPostcodes() const {
        QStringList out;
        for (const auto& t : preview.texts())
            if (t.font.FontName == QStringLiteral("黑体") && t.text.trimmed().size() == 6)
                out << t.text.trimmed();
        return out;
    }
    QStringList printedPostcodes() const {
        QStringList out;
        for (const auto& t : paper.texts())
            if (t.font.FontName == QStringLiteral("黑体") && t.text.trimmed().size() == 6)
                out << t.text.trimmed();
        return out;
    }
    static QString postcode(int record) {
        return QStringLiteral("1%1").arg(record, 5, 10, QLatin1Char('0'));
    }

    RecordingCanvas preview;
    RecordingCanvas paper;
    core::AppState& s = core::state();
};

}  // namespace

TEST_F(LabelCommands, PageButtonsStayWithinTheRange) {
    // 30 records at 14 a page: three pages, the last holding two labels.
    const struct {
        int start, end, current;  // the range and the page shown before the click
        int button;               // 0 "<<", 1 "<", 2 ">", 3 ">>"
        int page;                 // the page shown after it
    } cases[] = {
        {1, 3, 1, 2, 2}, {1, 3, 2, 2, 3}, {1, 3, 3, 2, 3}, {1, 3, 3, 1, 2}, {1, 3, 1, 1, 1},
        {1, 3, 1, 3, 3}, {1, 3, 3, 0, 1}, {2, 2, 2, 2, 2}, {2, 2, 2, 3, 2}, {2, 2, 2, 1, 2},
        {2, 2, 2, 0, 2}, {1, 2, 2, 2, 2},  // the end page is never widened
        {1, 2, 2, 3, 2}, {2, 3, 1, 2, 2},  // a current page outside the range comes into it
    };
    printFm1* w = open(records(30));
    for (const auto& c : cases) {
        s.startPage = c.start;
        s.endPage = c.end;
        s.currentPage = c.current;
        s.pageIndex = c.current - 1;
        w->Text6->clear();
        preview.clearRecording();
        w->Command9[c.button]->click();
        const std::string what = std::to_string(c.start) + ".." + std::to_string(c.end) + " on " +
                                 std::to_string(c.current) + " button " + std::to_string(c.button);
        EXPECT_EQ(s.currentPage, c.page) << what;
        EXPECT_EQ(s.pageIndex, c.page - 1) << what;
        EXPECT_EQ(s.endPage, c.end) << what;
        EXPECT_EQ(w->Text8->text(), QStringLiteral("第 %1 页").arg(c.page)) << what;
        // "<<" and ">>" rewrite the range boxes too.
        EXPECT_EQ(w->Text6->text(), c.button == 0 || c.button == 3
                                        ? QStringLiteral("终止页：%1").arg(c.end)
                                        : QString())
            << what;
        const QStringList shown = previewPostcodes();
        ASSERT_FALSE(shown.isEmpty()) << what;
        EXPECT_EQ(shown.first(), postcode((c.page - 1) * 14 + 1)) << what;
        EXPECT_EQ(shown.size(), c.page == 3 ? 2 : 14) << what;
    }
    // The zoom stays: the page is drawn at 35 %.
    EXPECT_FLOAT_EQ(w->Picture2->Width(), 73.5f);

    // Without print records, or without a page, the buttons do nothing.
    usePrintRecords(records(0));
    s.currentPage = 0;
    w->Command9[2]->click();
    EXPECT_EQ(s.currentPage, 0);
    core::setPrintRecordset(nullptr);
    w->Command9[3]->click();
    EXPECT_EQ(s.currentPage, 0);
}

TEST_F(LabelCommands, TestPrintPrintsThePageOnView) {
    printFm1* w = open(records(30));
    w->Command9[2]->click();  // page 2 on view
    w->Command8->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{1});
    QStringList want;
    for (int i = 15; i <= 28; ++i) want << postcode(i);
    EXPECT_EQ(printedPostcodes(), want);
    EXPECT_EQ(paper.textsOnPage(1, 1)[0].font.FontSize, 12);  // at 100 %
    // The range, the page on view and the zoom are as before.
    EXPECT_EQ(s.endPage, 3);
    EXPECT_EQ(s.savedEndPage, 3);
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(s.pageIndex, 1);
    EXPECT_EQ(w->Text8->text(), "第 2 页");
    EXPECT_EQ(layoutOf<printFm1>().zoomFactor, 0.35);
    EXPECT_FLOAT_EQ(w->Picture2->Width(), 73.5f);
    EXPECT_EQ(previewPostcodes().first(), postcode(15));

    // The last page, which the records do not fill, prints its two labels.
    paper.clearRecording();
    w->Command9[3]->click();
    w->Command8->click();
    EXPECT_EQ(printedPostcodes(), (QStringList{postcode(29), postcode(30)}));
    EXPECT_EQ(s.endPage, 3);

    // 打印 afterwards prints the whole range again from the start page.
    paper.clearRecording();
    w->Command12->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{3});
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(LabelCommands, PrintRangeDataDisplayAndReturn) {
    printFm1* w = open(records(30));
    w->Command17->click();
    printFm6* range = platform::forms().find<printFm6>();
    ASSERT_NE(range, nullptr);
    range->Check1->setChecked(false);
    range->Text1->setText("2");
    range->Text2->setText("2");
    range->Command1->click();
    // The range shows when the label window is active again.
    platform::forms().activate(w);
    EXPECT_EQ(w->Text7->text(), "起始页：2");
    EXPECT_EQ(w->Text6->text(), "终止页：2");
    EXPECT_EQ(w->Text8->text(), "第 2 页");

    // 数据显示 shows the records; the page takes the paper's size at 100 % until the next redraw.
    w->Command4->click();
    EXPECT_NE(platform::forms().find<displayFm1>(), nullptr);
    EXPECT_FLOAT_EQ(w->Picture2->Width(), 210);

    // On empty records the range dialog starts from page 0.
    platform::forms().closeAll();
    w = open(records(0));
    s.startPage = 5;
    w->Command17->click();
    EXPECT_EQ(s.startPage, 0);

    // 返回 closes the window and has the main window rebuild the records, in any state.
    platform::forms().closeAll();
    core::setPrintRecordset(nullptr);
    w = open(nullptr);
    w->Command17->click();
    w->Command4->click();
    EXPECT_EQ(platform::forms().find<printFm6>(), nullptr);
    EXPECT_EQ(platform::forms().find<displayFm1>(), nullptr);
    w->Command11->click();
    EXPECT_EQ(s.labelWindowReturned, 1);
    EXPECT_EQ(platform::forms().find<printFm1>(), nullptr);
}

TEST_F(LabelCommands, CharactersPerLine) {
    const struct {
        const char* answer;
        int chars;  // both lengths afterwards
        bool refused;
    } cases[] = {{"30", 30, false},   {"", 23, false},         {" 12 ", 12, false},
                 {"1", 1, false},     {"32767", 32767, false}, {"0", 0, false},
                 {"7.5", 8, false},   {"6.5", 6, false},       {"-5", 23, true},
                 {"32768", 23, true}, {"abc", 23, true},       {"12abc", 23, true}};
    for (const auto& c : cases) {
        printFm1* w = open(records(3));
        dlg->clear();
        dlg->inputAnswers = {QString::fromUtf8(c.answer)};
        w->menuItem("labelDefination1")->trigger();
        EXPECT_EQ(layoutOf<printFm1>().addressLineChars, c.chars) << c.answer;
        EXPECT_EQ(layoutOf<printFm1>().unitLineChars, c.chars) << c.answer;
        ASSERT_FALSE(dlg->shown.empty());
        EXPECT_EQ(dlg->shown[0].text, "请输入整数");
        EXPECT_EQ(dlg->shown[0].title, "定义标签行宽（字符数）");
        EXPECT_EQ(dlg->shown[0].defaultText, "23");
        const QStringList messages = dlg->messages();
        if (QString::fromUtf8(c.answer).isEmpty()) {
            EXPECT_TRUE(messages.isEmpty());
        } else if (c.refused) {
            EXPECT_EQ(messages, QStringList{"行字符数须是 0 到 32767 之间的数！"}) << c.answer;
        } else {
            EXPECT_EQ(messages,
                      QStringList{"超长地址和超长单位字段，都将按每行定义的字符数分类和打印"});
            EXPECT_EQ(dlg->shown.back().title, "信息提示");
        }
        platform::forms().closeAll();
    }
}

TEST_F(LabelCommands, ClassificationItems) {
    int classifyShown = 0, classPrintShown = 0;
    platform::forms().setMaker(QStringLiteral("printFm9"), [&]() -> platform::Form* {
        ++classifyShown;
        return nullptr;
    });
    platform::forms().setMaker(QStringLiteral("printFm13"), [&]() -> platform::Form* {
        ++classPrintShown;
        return nullptr;
    });

    // Records that are a class already are refused, with the table's name.
    printFm1* w = open(records(3, "bTable"));
    w->menuItem("classRecord1")->trigger();
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(dlg->shown[0].text, "当前数据表是已分类表： bTable ，不能再执行此操作！");
    EXPECT_EQ(dlg->shown[0].title, "信封标签打印软件");  // no title of its own
    EXPECT_EQ(dlg->shown[0].buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(classifyShown, 0);
    w->menuItem("classPrint1")->trigger();
    EXPECT_EQ(classPrintShown, 1);

    // The user's own table: asked first, the window opens on OK only.
    platform::forms().closeAll();
    w = open(records(3));
    dlg->clear();
    dlg->messageAnswers = {platform::MsgAnswer::Cancel, platform::MsgAnswer::Ok};
    w->menuItem("classRecord1")->trigger();
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(dlg->shown[0].text,
              "确定要按地址和单位字段长归类记录，\n注意：上次的归类结果将会清空！");
    EXPECT_EQ(dlg->shown[0].title, "归类记录");
    EXPECT_EQ(dlg->shown[0].icon, platform::MsgIcon::Question);
    EXPECT_EQ(dlg->shown[0].buttons, platform::MsgButtons::OkCancel);
    EXPECT_EQ(classifyShown, 0);
    w->menuItem("classRecord1")->trigger();
    EXPECT_EQ(classifyShown, 1);

    // Without print records neither item does anything.
    platform::forms().closeAll();
    core::setPrintRecordset(nullptr);
    w = open(nullptr);
    dlg->clear();
    w->menuItem("classRecord1")->trigger();
    w->menuItem("classPrint1")->trigger();
    EXPECT_TRUE(dlg->shown.empty());
    EXPECT_EQ(classPrintShown, 1);
}

TEST_F(LabelCommands, ZoomSteps) {
    const struct {
        const char* item;
        double zoom, left, top;
        const char* caption;
    } steps[] = {{"show100", 1, 0, 0, "100 % 显示"},  {"show95", 0.95, 3, 1, "95 % 显示"},
                 {"show90", 0.9, 8, 1, "90 % 显示"},  {"show75", 0.75, 25, 1, "75 % 显示"},
                 {"show50", 0.5, 50, 3, "50 % 显示"}, {"wholepaper", 0.35, 65, 5, "35 % 显示"}};
    printFm1* w = open(records(30));
    w->HScroll1->setValue(-40);  // the page moved by the scroll bar first
    for (const auto& step : steps) {
        for (int twice = 0; twice < 2; ++twice) {
            preview.clearRecording();
            w->menuItem(QString::fromLatin1(step.item))->trigger();
            EXPECT_EQ(layoutOf<printFm1>().zoomFactor, step.zoom) << step.item;
            EXPECT_EQ(w->Picture2->Left(), step.left) << step.item;
            EXPECT_EQ(w->Picture2->Top(), step.top) << step.item;
            EXPECT_FLOAT_EQ(w->Picture2->Width(), static_cast<float>(210 * step.zoom));
            EXPECT_FLOAT_EQ(w->Picture2->Height(), static_cast<float>(297 * step.zoom));
            EXPECT_EQ(w->Text3->text(), QString::fromUtf8(step.caption));
            EXPECT_DOUBLE_EQ(layoutOf<printFm1>().textItemFont[1].FontSize, 12 * step.zoom);
            EXPECT_DOUBLE_EQ(layoutOf<printFm1>().textItemFont[4].FontSize, 14 * step.zoom);
            EXPECT_DOUBLE_EQ(layoutOf<printFm1>().recordTop, 7 * step.zoom);
            EXPECT_EQ(previewPostcodes().size(), 14) << step.item;
        }
    }
    EXPECT_EQ(w->HScroll1->value(), -40);  // the bars keep their values
    w->VScroll1->setValue(20);
    EXPECT_EQ(w->Picture2->Top(), -20);

    // Without print records a step changes nothing.
    platform::forms().closeAll();
    core::setPrintRecordset(nullptr);
    w = open(nullptr);
    const double zoom = layoutOf<printFm1>().zoomFactor;
    w->menuItem("show50")->trigger();
    EXPECT_EQ(layoutOf<printFm1>().zoomFactor, zoom);
    EXPECT_EQ(w->Text3->text(), "100 %");
}

TEST_F(LabelCommands, PrintSetupChoosesThePrinterOrAFile) {
    platform::ProgramPrinter& printer = platform::programPrinter();
    printer.reset();
    const QString printerBefore = printer.printerName();
    const QString fileBefore = printer.pdfFile();
    printFm1* w = open(records(30));
    w->setPrinterSurface(nullptr);  // the program's printer

    // Cancelled: nothing changes.
    w->menuItem("pSetup2")->trigger();
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(dlg->shown[0].kind, "printSetup");
    EXPECT_EQ(printer.printerName(), printerBefore);
    EXPECT_EQ(printer.pdfFile(), fileBefore);
    EXPECT_EQ(printer.dialogOrientation(), platform::Orientation::Portrait);

    // "Print to file" in landscape: the printer becomes that PDF file; the dialog's orientation
    // is kept for the renderers that read it.
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("标签.pdf"));
    dlg->printSetupAnswers = {platform::PrintSetupResult{true}};
    dlg->printSetupChoices = {[&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(file);
    }};
    w->menuItem("pSetup2")->trigger();
    EXPECT_EQ(printer.pdfFile(), file);
    EXPECT_EQ(printer.dialogOrientation(), platform::Orientation::Landscape);

    w->Command12->click();
    EXPECT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();
    EXPECT_EQ(testsupport::pdfPageCount(file), 3);
    EXPECT_TRUE(testsupport::pdfText(file, 3).contains(postcode(30)));

    // A later cancelled setup keeps the file.
    w->menuItem("pSetup2")->trigger();
    EXPECT_EQ(printer.pdfFile(), file);
    printer.reset();
}

TEST_F(LabelCommands, ReceiverModesWithoutText) {
    const struct {
        const char* item;
        int mode;
    } cases[] = {{"dName", 1}, {"dNameDuty", 2}, {"accestName", 3}, {"accestName", 3}};
    printFm1* w = open(records(4));
    for (const auto& c : cases) {
        dlg->clear();
        preview.clearRecording();
        w->menuItem(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(s.receiverMode, c.mode) << c.item;
        ASSERT_EQ(dlg->shown.size(), 1u);
        EXPECT_EQ(dlg->shown[0].text, "已设定好！");
        EXPECT_EQ(dlg->shown[0].title, "信息提示");
        EXPECT_EQ(dlg->shown[0].icon, platform::MsgIcon::None);
        EXPECT_EQ(preview.count(RecordingCanvas::Kind::Cls), 1) << c.item;  // redrawn first
    }
}

TEST_F(LabelCommands, ReceiverTextsReachThePrintedLabels) {
    // Records 1 and 3 have a name; 2 and 4 have none.
    auto rs = records(4, "t", [](int i) {
        QStringList v = labeltest::generatedRecord(i);
        if (i % 2 == 0) v[3].clear();
        QList<platform::Value> out;
        for (const QString& x : v) out << platform::Value(x);
        return out;
    });
    printFm1* w = open(rs);
    // The receiver line of every printed label: name, title, receive word; and line 0.
    auto printed = [&] {
        paper.clearRecording();
        w->Command12->click();
        QStringList lines;
        const auto t = paper.texts();
        for (size_t row = 0; row < t.size(); row += 22)
            for (size_t label = 0; label < 2; ++label) {
                const size_t line0 = row + 3 * label;
                const size_t receiver = row + 14 + 4 * label;
                lines << t[line0].text + t[line0 + 1].text + t[line0 + 2].text + "|" +
                             t[receiver].text + t[receiver + 1].text + t[receiver + 2].text;
            }
        return lines;
    };
    const struct {
        const char* item;
        const char* answer;
        int mode;
        const char* label1;  // record 1, with a name
        const char* label2;  // record 2, without one
    } cases[] = {
        {"wholeself", "收发室", 4, "收发室    收  ", "收发室    收  "},
        {"partSelf", "收发室", 5, "人1  职1  收  ", "收发室    收  "},
        {"partSelf", " ", 5, "人1  职1  收  ", "     收  "},  // one blank stays a name
        {"wholeself", "", 2, "人1  职1  收  ", "负责人    收  "},
    };
    for (const auto& c : cases) {
        dlg->clear();
        dlg->inputAnswers = {QString::fromUtf8(c.answer)};
        w->menuItem(QString::fromLatin1(c.item))->trigger();
        ASSERT_EQ(dlg->shown.size(), 1u);
        EXPECT_EQ(dlg->shown[0].text, "请输入自定义收件人： ");
        EXPECT_EQ(dlg->shown[0].title, "自定义收件人");
        EXPECT_EQ(dlg->shown[0].defaultText, "");
        EXPECT_EQ(s.receiverMode, c.mode) << c.item << c.answer;
        EXPECT_EQ(s.customReceiver, QString::fromUtf8(c.answer));
        const QStringList lines = printed();
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0].section('|', 1), QString::fromUtf8(c.label1)) << c.item << c.answer;
        EXPECT_EQ(lines[1].section('|', 1), QString::fromUtf8(c.label2)) << c.item << c.answer;
    }
    EXPECT_EQ(layoutOf<printFm1>().zoomFactor, 0.35);  // the texts keep the zoom

    // The receive word and the appendix texts, stored as typed.
    const struct {
        const char* item;
        const char* answer;
        const char* prompt;
        const char* title;
        const char* defaultText;
    } texts[] = {
        {"word_receive1", "敬启", "添加收字，按确定键默任 \r\n删除收字，输入空格。", "收字定义",
         "收"},
        {"addWord2", "急件", "请输入第一附语 ： ", "添加附语", ""},
        {"addWord3", " 内详", "请输入第二附语 ： ", "添加附语", ""},
    };
    for (const auto& t : texts) {
        dlg->clear();
        dlg->inputAnswers = {QString::fromUtf8(t.answer)};
        w->menuItem(QString::fromLatin1(t.item))->trigger();
        ASSERT_EQ(dlg->shown.size(), 1u);
        EXPECT_EQ(dlg->shown[0].text, QString::fromUtf8(t.prompt));
        EXPECT_EQ(dlg->shown[0].title, QString::fromUtf8(t.title));
        EXPECT_EQ(dlg->shown[0].defaultText, QString::fromUtf8(t.defaultText));
    }
    EXPECT_EQ(s.receiveWord, "敬启");
    EXPECT_EQ(s.appendix1Text, "急件");
    EXPECT_EQ(s.appendix2Text, " 内详");
    const QStringList lines = printed();
    EXPECT_EQ(lines[0], "100001  急件   内详|人1  职1  敬启  ");
    // Cancelled (an empty answer): the receive word is gone.
    dlg->inputAnswers.clear();
    w->menuItem("word_receive1")->trigger();
    EXPECT_EQ(s.receiveWord, "");

    // Without print records nothing is asked.
    platform::forms().closeAll();
    core::setPrintRecordset(nullptr);
    w = open(nullptr);
    dlg->clear();
    for (const char* item : {"dName", "wholeself", "partSelf", "word_receive1", "addWord2"})
        w->menuItem(QString::fromLatin1(item))->trigger();
    EXPECT_TRUE(dlg->shown.empty());
    EXPECT_EQ(s.receiverMode, 2);
}
