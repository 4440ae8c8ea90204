// The format-1 address book: the page and its geometry on the preview and on paper, printing
// with its jobs and error message, paging, 记录数/页, the menus and the adjustment window.
#include "addressbook/controlmenufm4.h"
#include "addressbook/printfm4.h"
#include "app/printfm6.h"
#include "core/appstate.h"
#include "core/stateevents.h"
#include "device/canvasfont.h"
#include "device/printercanvas.h"
#include "device/recordingcanvas.h"
#include "support/apptest.h"
#include "support/failingprinter.h"
#include "support/fonts.h"
#include "support/layoutaccess.h"
#include "support/pdfcheck.h"
#include "support/qtprint.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <stdexcept>

using platform::RecordingCanvas;
using platform::TextItemFont;

namespace {

// The ten standard fields of a record block, each a column of its own name.
const QStringList& bookColumns() {
    static const QStringList names = {QStringLiteral("人名"), QStringLiteral("职务"),
                                      QStringLiteral("单位"), QStringLiteral("地址"),
                                      QStringLiteral("邮编"), QStringLiteral("区位"),
                                      QStringLiteral("电话"), QStringLiteral("传真"),
                                      QStringLiteral("手机"), QStringLiteral("Email")};
    return names;
}

// n records whose values are the column's name and the record number ("人名3"); `unit` when
// given replaces every 单位.
platform::RecordsetPtr bookRecords(int n, const QString& unit = QString()) {
    auto t = std::make_shared<platform::Table>();
    for (const QString& c : bookColumns()) t->columns.push_back({c, 80});
    for (int i = 1; i <= n; ++i)
        for (const QString& c : bookColumns())
            t->append(platform::Value(
                c == QStringLiteral("单位") && !unit.isNull() ? unit : c + QString::number(i)));
    return platform::Recordset::open(t, QStringLiteral("t"));
}

double lineHeight(const TextItemFont& font) {
    return platform::FontFace::get(font)->height();
}

class Book1 : public AppTest {
protected:
    printFm4* open(platform::RecordsetPtr rs, platform::PagedCanvas* printer = nullptr) {
        s.list2 = bookColumns();
        s.list3 = bookColumns();
        core::setPrintRecordset(std::move(rs));
        printFm4* w = platform::forms().show<printFm4>();
        w->setPreviewSurface(&preview);
        w->setPrinterSurface(printer ? printer : &paper);
        return w;
    }
    // The program's printer writing PDF files into `out`, portrait.
    printFm4* openOnPdf(platform::RecordsetPtr rs, const QTemporaryDir& out) {
        platform::ProgramPrinter& printer = platform::programPrinter();
        printer.reset();
        printer.setOutputFolder(out.path());
        printer.setOrientation(platform::Orientation::Portrait);
        printFm4* w = open(std::move(rs));
        w->setPrinterSurface(nullptr);
        return w;
    }
    QStringList printedFiles() {
        const QStringList files = platform::programPrinter().writtenFiles();
        platform::programPrinter().reset();
        return files;
    }
    void trigger(printFm4* w, const char* item) {
        w->menuItem(QString::fromLatin1(item))->trigger();
    }
    // The first value of each block drawn on the preview (the 人名 of each record).
    QStringList namesShown() const {
        QStringList names;
        for (const auto& t : preview.texts())
            if (t.text.startsWith(QStringLiteral("人名")) && t.text.size() > 2 &&
                t.text[2].isDigit())
                names << t.text;
        return names;
    }

    RecordingCanvas preview;
    RecordingCanvas paper;
    core::AppState& s = core::state();
};

}  // namespace

TEST_F(Book1, PreviewPageGeometryAt35And100Percent) {
    printFm4* w = open(bookRecords(25));
    const layout::LayoutState& l = layoutOf<printFm4>();
    for (const auto& [item, z] : {std::pair{"sf35", 0.35}, std::pair{"sf100", 1.0}}) {
        SCOPED_TRACE(item);
        preview.clearRecording();
        // The font the picture holds before drawing plays no part: the first drawing and every
        // later one are laid out alike.
        TextItemFont stray;
        stray.FontName = QStringLiteral("黑体");
        stray.FontSize = 30;
        preview.setFont(stray);
        trigger(w, item);
        const auto t = preview.texts();
        ASSERT_EQ(t.size(), 1u + 10u * 21u + 1u);

        const TextItemFont caption = l.textItemFont[1];
        const TextItemFont value = l.textItemFont[2];
        TextItemFont plain = value;
        plain.FontBold = plain.FontItalic = plain.FontStrikethru = plain.FontUnderline = false;

        // The top rule: one dash per whole millimetre of the picture's width, plus one, in the
        // value font without its styles, as every closing rule.
        EXPECT_EQ(t[0].text, QString(z == 1 ? 204 : 72, QLatin1Char('-')));
        EXPECT_EQ(t[0].font, plain);
        EXPECT_EQ(t[0].x, 0);
        EXPECT_NEAR(t[0].y, 1 * z, 1e-9);

        EXPECT_DOUBLE_EQ(caption.FontSize, 10 * z);
        const double h0 = lineHeight(plain);
        const double h = lineHeight(value);
        const double left = 6 * z;
        const double right = left + static_cast<float>(203.7f / 2) * z;
        const double top = z * 1 + h0 + z * 1;  // the first block
        const char* const captions[5][2] = {{"人名： ", "电话区号： "},
                                            {"职务： ", "电话： "},
                                            {"单位： ", "传真： "},
                                            {"地址： ", "手机： "},
                                            {"邮编： ", "Email： "}};
        const QString values[5][2] = {{"人名1", "区位1"},
                                      {"职务1", "电话1"},
                                      {QStringLiteral("单位1").leftJustified(26), "传真1"},
                                      {QStringLiteral("地址1").leftJustified(26), "手机1"},
                                      {"邮编1", "Email1"}};
        for (int r = 0; r < 5; ++r) {
            const double y = top + r * (h + 1 * z);
            for (int side = 0; side < 2; ++side) {
                const auto& c = t[1 + r * 4 + side * 2];
                const auto& v = t[2 + r * 4 + side * 2];
                EXPECT_EQ(c.text, QString::fromUtf8(captions[r][side])) << r;
                EXPECT_EQ(c.font, caption) << r;
                EXPECT_NEAR(c.x, side == 0 ? left : right, 1e-9) << r;
                EXPECT_NEAR(c.y, y, 1e-9) << r;
                EXPECT_EQ(v.text, values[r][side]) << r;
                EXPECT_EQ(v.font, value) << r;
                EXPECT_NEAR(v.x, c.x + c.width, 1e-9) << r;
                EXPECT_NEAR(v.y, y, 1e-9) << r;
            }
        }
        // The block's closing rule, in the value font without its styles, at X 0.
        const auto& closing = t[21];
        EXPECT_EQ(closing.text, t[0].text);
        EXPECT_EQ(closing.font, plain);
        EXPECT_EQ(closing.x, 0);
        EXPECT_NEAR(closing.y, top + 5 * h + 4 * z + z, 1e-9);
        // Ten blocks a pitch apart, then the page number at 99 mm, not scaled.
        const double pitch = 2 * z + 6 * h + 4 * z;
        EXPECT_NEAR(t[1 + 9 * 21].y, top + 9 * pitch, 1e-9);
        EXPECT_EQ(t.back().text, "第 1 页");
        EXPECT_EQ(t.back().x, 99);
        EXPECT_NEAR(t.back().y, z + h0 + 10 * pitch, 1e-9);
    }
}

TEST_F(Book1, LongOrganisationCutOnThePreviewAndWholeOnPaper) {
    // 40 characters, the 26th outside the basic plane.
    const QString unit =
        QString(25, QChar(0x7532)) + QStringLiteral("𠀋") + QString(14, QChar(0x4E59));
    printFm4* w = open(bookRecords(3, unit));
    w->Form_Activate();
    const QString cut = QString(25, QChar(0x7532)) + QStringLiteral("𠀋");
    EXPECT_EQ(preview.textStrings().count(cut), 3);
    w->Command12->click();
    EXPECT_EQ(paper.textStrings().count(unit), 3);
    EXPECT_FALSE(paper.textStrings().contains(cut));
    // The rule on paper is made from paperWidth at 100 %.
    EXPECT_EQ(paper.texts()[0].text, QString(204, QLatin1Char('-')));
}

TEST_F(Book1, PdfPagesNumberedWithTheirBlocks) {
    QTemporaryDir out;
    printFm4* w = openOnPdf(bookRecords(25), out);
    w->Command12->click();
    const QStringList files = printedFiles();
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(testsupport::pdfPageCount(files[0]), 3);
    const int blocks[] = {10, 10, 5};
    for (int p = 1; p <= 3; ++p) {
        const QString text = testsupport::pdfText(files[0], p);
        EXPECT_EQ(text.count(QStringLiteral("人名：")), blocks[p - 1]) << p;
        EXPECT_TRUE(text.contains(QStringLiteral("第 %1 页").arg(p))) << p;
        EXPECT_TRUE(text.contains(QStringLiteral("人名%1 ").arg((p - 1) * 10 + 1))) << p;
    }
    // Back on the start page, at the zoom, with the page box naming it.
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(s.pageIndex, 0);
    EXPECT_EQ(w->Text8->text(), "第 1 页");
    EXPECT_DOUBLE_EQ(layoutOf<printFm4>().zoomFactor, 0.35);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Positions on page 1 as the layout puts them (mm from the page's top-left corner).
    std::vector<testsupport::PdfWord> words;
    for (const auto& word : testsupport::pdfWords(files[0]))
        if (word.page == 1) words.push_back(word);
    // Every page's top rule, the first one's too, in the plain value font.
    const double h = lineHeight(makeFont("宋体", 10, false, false, false, false, 0));
    const double h0 = h;
    const double top = 1 + h0 + 1;
    const double pitch = 2 + 6 * h + 4;
    const double right = 6 + static_cast<float>(203.7f / 2);
    const struct {
        QString text;
        double x, y;
    } want[] = {{"人名：", 6, top},
                {"电话区号：", right, top},
                {"单位：", 6, top + 2 * (h + 1)},
                {"邮编1", -1, top + 4 * (h + 1)},
                {"人名2", -1, top + pitch},
                {"人名10", -1, top + 9 * pitch},
                {"第", 99, 1 + h0 + 10 * pitch}};
    for (const auto& e : want) {
        const auto it = std::find_if(words.begin(), words.end(),
                                     [&](const auto& word) { return word.text == e.text; });
        ASSERT_NE(it, words.end()) << e.text.toStdString();
        if (e.x >= 0) {
            EXPECT_NEAR(it->xMin, e.x, 0.2) << e.text.toStdString();
        }
        EXPECT_NEAR(it->yMin, e.y, 0.2) << e.text.toStdString();
    }
    EXPECT_NEAR(words.front().yMin, 1, 0.2);  // the top rule
}

TEST_F(Book1, NextPageThenTestPrintPrintsThatPageAlone) {
    QTemporaryDir out;
    printFm4* w = openOnPdf(bookRecords(25), out);
    w->Command10[2]->click();  // ">"
    EXPECT_EQ(w->Text8->text(), "第 2 页");
    EXPECT_EQ(namesShown().first(), "人名11");
    w->Command11->click();  // 打印测试
    const QStringList files = printedFiles();
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(testsupport::pdfPageCount(files[0]), 1);
    const QString text = testsupport::pdfText(files[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("人名11 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("人名20 ")));
    EXPECT_FALSE(text.contains(QStringLiteral("人名21 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("第 2 页")));
    EXPECT_EQ(s.endPage, 3);
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(s.pageIndex, 1);
    EXPECT_EQ(w->Text8->text(), "第 2 页");
}

TEST_F(Book1, PrintRangeDialogTwoToThree) {
    QTemporaryDir out;
    printFm4* w = openOnPdf(bookRecords(25), out);
    w->Command7->click();  // 打印范围
    printFm6* range = platform::forms().find<printFm6>();
    ASSERT_NE(range, nullptr);
    range->Check1->setChecked(false);
    range->Text1->setText(QStringLiteral("2"));
    range->Text2->setText(QStringLiteral("3"));
    preview.clearRecording();
    range->Command1->click();  // 确认: the book window becomes active again
    EXPECT_EQ(platform::forms().find<printFm6>(), nullptr);
    // The page shown, the page box and what 打印测试 would print agree.
    EXPECT_EQ(w->Text8->text(), "第 2 页");
    EXPECT_EQ(w->Text7->text(), "起始页：2");
    EXPECT_EQ(s.pageIndex, 1);
    EXPECT_EQ(namesShown().first(), "人名11");
    w->Command12->click();
    const QStringList files = printedFiles();
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(testsupport::pdfPageCount(files[0]), 2);
    EXPECT_TRUE(testsupport::pdfText(files[0], 1).contains(QStringLiteral("人名11 ")));
    EXPECT_TRUE(testsupport::pdfText(files[0], 1).contains(QStringLiteral("第 2 页")));
    EXPECT_EQ(testsupport::pdfText(files[0], 2).count(QStringLiteral("人名：")), 5);
    EXPECT_TRUE(testsupport::pdfText(files[0], 2).contains(QStringLiteral("第 3 页")));
}

TEST_F(Book1, NoSheetWithoutARecord) {
    // Exactly two full pages: no third sheet.
    {
        QTemporaryDir out;
        printFm4* w = openOnPdf(bookRecords(20), out);
        w->Command12->click();
        const QStringList files = printedFiles();
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(testsupport::pdfPageCount(files[0]), 2);
        const QSizeF size = testsupport::pdfPageSizeMm(files[0]);
        EXPECT_NEAR(size.width(), 210, 0.5);
        platform::forms().closeAll();
    }
    // Ranges on the recording printer: the sheets of each job.
    const struct {
        int records, perPage, start, end;
        std::vector<int> jobs;
    } cases[] = {
        {20, 10, 1, 3, {2}},  // page 3 lies past the last record
        {20, 10, 3, 3, {}},   // a range that starts past the last page opens no job
        {25, 10, 3, 5, {1}},  // the records run out on page 3
        {0, 10, 0, 0, {}},   {1001, 1, 1, 1001, {1000, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        RecordingCanvas sheets;
        printFm4* w = open(bookRecords(c.records), &sheets);
        s.printRecordset->setPageSize(c.perPage);
        s.startPage = c.start;
        s.endPage = c.end;
        w->Command12->click();
        EXPECT_EQ(sheets.pagesPerJob(), c.jobs);
        EXPECT_FALSE(sheets.jobOpen());
        // No records: said, not passed over in silence.
        EXPECT_EQ(dlg->messages(),
                  c.records == 0 ? QStringList{"没有可打印的记录！"} : QStringList{});
        dlg->clear();
        platform::forms().closeAll();
    }
    // The printer's orientation is the one it was left in.
    QTemporaryDir out;
    printFm4* w = openOnPdf(bookRecords(5), out);
    platform::programPrinter().setOrientation(platform::Orientation::Landscape);
    // The portrait page runs over the landscape sheet: asked first, 是 prints it so.
    dlg->messageAnswers = {platform::MsgAnswer::Yes};
    w->Command11->click();
    EXPECT_EQ(dlg->messages().size(), 1);
    const QStringList files = printedFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_NEAR(testsupport::pdfPageSizeMm(files[0]).width(), 297, 0.5);
}

TEST_F(Book1, AFailureEndsTheJobAndShowsTheBooksMessage) {
    FailingPrinter failing(21 * 10 + 50);  // on page 2
    printFm4* w = open(bookRecords(30), &failing);
    w->Command12->click();
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(dlg->shown[0].text, "打印过程中发生错误\r\nError 482::打印机出错");
    EXPECT_EQ(dlg->shown[0].title, "提示...");
    EXPECT_EQ(dlg->shown[0].icon, platform::MsgIcon::Information);
    EXPECT_FALSE(failing.jobOpen());
    EXPECT_EQ(failing.count(RecordingCanvas::Kind::JobEnd), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_DOUBLE_EQ(layoutOf<printFm4>().zoomFactor, 0.35);
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(w->Text8->text(), "第 1 页");
    // The window stays usable.
    w->setPrinterSurface(&paper);
    w->Command12->click();
    EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{3});
}

TEST_F(Book1, APrinterThatCannotStartShowsTheBooksMessage) {
    const QString prefix = QStringLiteral("打印过程中发生错误\r\nError 482::");
    const auto expectBookMessage = [&](const QString& error) {
        ASSERT_EQ(dlg->shown.size(), 1u);
        EXPECT_EQ(dlg->shown[0].text, prefix + error);
        EXPECT_EQ(dlg->shown[0].title, "提示...");
        EXPECT_EQ(dlg->shown[0].icon, platform::MsgIcon::Information);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_DOUBLE_EQ(layoutOf<printFm4>().zoomFactor, 0.35);
    };
    // A printer that refuses to start, for 打印 and 打印测试.
    FailingPrinter refusing(0);
    printFm4* w = open(bookRecords(30), &refusing);
    for (QPushButton* button : {w->Command12, w->Command11}) {
        dlg->clear();
        refusing.failNextStart(QStringLiteral("打印机不可用"));
        button->click();
        expectBookMessage(QStringLiteral("打印机不可用"));
        EXPECT_EQ(refusing.count(RecordingCanvas::Kind::JobStart), 0);
    }
    // The window stays usable, and a run that starts shows nothing.
    dlg->clear();
    w->Command12->click();
    EXPECT_EQ(refusing.pagesPerJob(), std::vector<int>{3});
    EXPECT_TRUE(dlg->messages().isEmpty());

    // The program's printer whose print folder cannot be made (a file stands in its way).
    QFile blocker(folder->filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString out = folder->filePath(QStringLiteral("blocker/pdf"));
    platform::ProgramPrinter& printer = platform::programPrinter();
    printer.reset();
    printer.setOutputFolder(out);
    w->setPrinterSurface(nullptr);
    dlg->clear();
    w->Command12->click();
    expectBookMessage(QStringLiteral("无法写入打印文件夹：%1（路径中有一项不是文件夹）")
                          .arg(QDir::toNativeSeparators(out)));
    EXPECT_TRUE(printer.writtenFiles().isEmpty());
    printer.reset();
}

TEST_F(Book1, PageButtonsStayWithinTheRange) {
    printFm4* w = open(bookRecords(25));
    const struct {
        int button;
        int page;
    } steps[] = {{2, 2}, {2, 3}, {2, 3}, {1, 2}, {1, 1}, {1, 1}, {3, 3}, {0, 1}};
    for (const auto& st : steps) {
        preview.clearRecording();
        w->Command10[st.button]->click();
        EXPECT_EQ(s.currentPage, st.page) << st.button;
        EXPECT_EQ(s.pageIndex, st.page - 1);
        EXPECT_EQ(s.endPage, 3);
        EXPECT_EQ(w->Text8->text(), QStringLiteral("第 %1 页").arg(st.page));
        EXPECT_EQ(namesShown().first(), QStringLiteral("人名%1").arg((st.page - 1) * 10 + 1));
    }
    // Range 1 to 2: ">>" shows the end page and ">" stays there.
    s.endPage = 2;
    w->Command10[3]->click();
    w->Command10[2]->click();
    EXPECT_EQ(s.currentPage, 2);
    EXPECT_EQ(w->Text6->text(), "终止页：2");
    EXPECT_EQ(s.endPage, 2);
}

TEST_F(Book1, ALoadWithoutRecordsFinishesOnceThereAreRecords) {
    // Loaded without print records: no layout written, every page 0. Records built since: the
    // activation finishes the load (its 10 a page, the whole set, its layout) and draws.
    printFm4* w = open(nullptr);
    EXPECT_EQ(w->Text12->text(), "规格");
    core::setPrintRecordset(bookRecords(30));
    preview.clearRecording();
    w->Form_Activate();
    EXPECT_TRUE(w->Picture3->isHidden());
    EXPECT_EQ(s.printRecordset->pageSize(), 10);
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.endPage, 3);
    EXPECT_EQ(w->Text6->text(), "终止页：3");
    EXPECT_EQ(w->Text8->text(), "第 1 页");
    EXPECT_EQ(w->Text12->text(), "10条记录/页");
    EXPECT_DOUBLE_EQ(layoutOf<printFm4>().zoomFactor, 0.35);
    EXPECT_EQ(namesShown().size(), 10);
    EXPECT_EQ(namesShown().first(), "人名1");
    w->Command10[2]->click();
    EXPECT_EQ(s.currentPage, 2);
    w->Command12->click();
    QStringList printed;
    for (const auto& t : paper.texts())
        if (t.text.startsWith(QStringLiteral("人名")) && t.text.size() > 2 && t.text[2].isDigit())
            printed << t.text;
    EXPECT_EQ(printed.size(), 30);
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(Book1, RecordsPerPage) {
    const struct {
        const char* answer;
        int pageSize;
        bool refused;  // more blocks than the A4 page holds (10 at the defaults)
    } cases[] = {{"0", 10, false},  {"-5", 10, false},  {"abc", 10, false}, {"", 10, false},
                 {"8.5", 8, false}, {"9.5", 10, false}, {"7条", 7, false},  {"1e10", 10, false},
                 {"20", 10, true},  {"11", 10, true},   {"1", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        printFm4* w = open(bookRecords(30));
        w->Command10[3]->click();  // page 3
        dlg->clear();
        dlg->inputAnswers = {QString::fromUtf8(c.answer)};
        w->Command13->click();
        ASSERT_EQ(dlg->shown.size(), c.refused ? 2u : 1u);
        EXPECT_EQ(dlg->shown[0].text, "请输入每页记录数");
        EXPECT_EQ(dlg->shown[0].title, "确定记录数/页");
        EXPECT_EQ(dlg->shown[0].defaultText, "10");
        if (c.refused) {
            EXPECT_TRUE(dlg->shown[1].text.endsWith("当前纸张、字体和间距下每页最多 10 条记录！"))
                << dlg->shown[1].text.toStdString();
            EXPECT_EQ(dlg->shown[1].title, "提示信息");
        }
        EXPECT_EQ(s.printRecordset->pageSize(), c.pageSize);
        EXPECT_EQ(w->Text12->text(), QStringLiteral("%1条记录/页").arg(c.pageSize));
        // The whole range stays whole in pages of the new size; the current page within it.
        const int32_t pages = (30 + c.pageSize - 1) / c.pageSize;
        EXPECT_EQ(s.startPage, 1);
        EXPECT_EQ(s.endPage, pages);
        EXPECT_EQ(s.currentPage, std::min(3, pages));
        EXPECT_EQ(s.pageIndex, std::min(3, pages) - 1);
        EXPECT_EQ(w->Text6->text(), QStringLiteral("终止页：%1").arg(pages));
        platform::forms().closeAll();
    }
    // 13 a page on A3, on page 3 of 25 records: two pages now, the second shown with its
    // records.
    printFm4* w = open(bookRecords(25));
    trigger(w, "sizeA3");
    w->Command10[3]->click();
    preview.clearRecording();
    dlg->inputAnswers = {QStringLiteral("13")};
    w->Command13->click();
    EXPECT_EQ(s.endPage, 2);
    EXPECT_EQ(w->Text8->text(), "第 2 页");
    EXPECT_GT(preview.textStrings().size(), 2);
    EXPECT_EQ(preview.textStrings().last(), "第 2 页");
    // No records: nothing is asked.
    platform::forms().closeAll();
    w = open(bookRecords(0));
    dlg->clear();
    w->Command13->click();
    EXPECT_TRUE(dlg->shown.empty());
}

TEST_F(Book1, RecordsPerPageMenu) {
    printFm4* w = open(bookRecords(95));
    const struct {
        const char* item;
        int size;
        int32_t pages;
    } items[] = {{"rule9", 9, 11}, {"rule10", 10, 10}};
    for (const auto& i : items) {
        w->Text6->setText(QString());
        trigger(w, i.item);
        EXPECT_EQ(s.printRecordset->pageSize(), i.size);
        EXPECT_EQ(w->Text12->text(), QStringLiteral("%1条记录/页").arg(i.size));
        // The whole range stays whole: every record still prints.
        EXPECT_EQ(w->Text6->text(), QStringLiteral("终止页：%1").arg(i.pages));
        EXPECT_EQ(s.endPage, i.pages);
    }
    // Eleven blocks run past an A4 page: refused, saying how many fit; on A3 they fit.
    dlg->clear();
    trigger(w, "rule11");
    EXPECT_EQ(dlg->messages(),
              QStringList{"每页 11 条记录超出页面，当前纸张、字体和间距下每页最多 10 条记录！"});
    EXPECT_EQ(s.printRecordset->pageSize(), 10);
    EXPECT_EQ(w->Text12->text(), "10条记录/页");
    trigger(w, "sizeA3");
    trigger(w, "rule11");
    EXPECT_EQ(s.printRecordset->pageSize(), 11);
    // A rebuild of the print records gets the window's last records per page.
    core::setPrintRecordset(bookRecords(30));
    w->printRecordsRebuilt();
    EXPECT_EQ(s.printRecordset->pageSize(), 11);
}

TEST_F(Book1, ZoomMenu) {
    printFm4* w = open(bookRecords(25));
    const struct {
        const char* item;
        double zoom, left, top;
        const char* text;
    } steps[] = {{"sf100", 1, 0, 0, "100 % "},
                 {"sf75", 0.75, 27, 3, "75 % "},
                 {"sf50", 0.5, 54, 3, "50 % "},
                 {"sf35", 0.35, 65, 5, "35 % "}};
    for (const auto& st : steps) {
        trigger(w, st.item);
        EXPECT_DOUBLE_EQ(layoutOf<printFm4>().zoomFactor, st.zoom) << st.item;
        EXPECT_EQ(w->Picture2->Left(), st.left) << st.item;
        EXPECT_EQ(w->Picture2->Top(), st.top) << st.item;
        EXPECT_NEAR(w->Picture2->Width(), 203.7 * st.zoom, 1e-3) << st.item;
        EXPECT_EQ(w->Text1->text(), st.text) << st.item;
        EXPECT_DOUBLE_EQ(layoutOf<printFm4>().recordLeft, 6 * st.zoom) << st.item;
        EXPECT_DOUBLE_EQ(layoutOf<printFm4>().recordLeftBase, 6) << st.item;
    }
}

TEST_F(Book1, PaperMenu) {
    const struct {
        const char* item;
        float width, height;
        const char* caption;
    } sheets[] = {{"sizeA3", 288.09f, 407.4f, "A3 297*420"},
                  {"sizeA4", 203.7f, 288.09f, "A4 210*297"},
                  {"sizeA5", 143.56f, 203.7f, "A5 148*210"},
                  {"sizeB4", 242.5f, 288.09f, "B4 250*297"},
                  {"sizeB5", 176.54f, 249.29f, "B5 182*257"}};
    for (const auto& p : sheets) {
        SCOPED_TRACE(p.item);
        printFm4* w = open(bookRecords(25));
        preview.clearRecording();
        trigger(w, p.item);
        EXPECT_FLOAT_EQ(layoutOf<printFm4>().paperWidth, p.width);
        EXPECT_FLOAT_EQ(layoutOf<printFm4>().paperHeight, p.height);
        EXPECT_DOUBLE_EQ(layoutOf<printFm4>().columnPitchBase, static_cast<float>(p.width / 2));
        EXPECT_DOUBLE_EQ(layoutOf<printFm4>().zoomFactor, 1);
        EXPECT_EQ(w->Text11->text(), p.caption);
        EXPECT_EQ(w->Text1->text(), "100 % ");
        EXPECT_EQ(w->Picture2->Left(), 65);  // the page keeps its place
        EXPECT_FLOAT_EQ(w->Picture2->Width(), p.width);
        // Drawn at 100 %: the right column half the sheet's width from the left one.
        const auto t = preview.texts();
        ASSERT_GT(t.size(), 3u);
        EXPECT_EQ(t[0].text.size(), static_cast<int>(p.width) + 1);
        EXPECT_NEAR(t[3].x, 6 + static_cast<float>(p.width / 2), 1e-4);
        platform::forms().closeAll();
    }
    // Closed print records: nothing changes.
    printFm4* w = open(nullptr);
    const float width = layoutOf<printFm4>().paperWidth;
    trigger(w, "sizeA3");
    EXPECT_FLOAT_EQ(layoutOf<printFm4>().paperWidth, width);
    EXPECT_EQ(w->Text11->text(), "纸尺寸");
}

TEST_F(Book1, FontMenus) {
    printFm4* w = open(bookRecords(25));
    trigger(w, "sf50");
    const auto fonts = layoutOf<printFm4>().textItemFont;
    // Cancelled: nothing changes at all.
    w->menuItem("content_font2")->trigger();
    EXPECT_EQ(layoutOf<printFm4>().textItemFont, fonts);
    EXPECT_DOUBLE_EQ(layoutOf<printFm4>().zoomFactor, 0.5);
    EXPECT_NEAR(w->Picture2->Width(), 203.7 * 0.5, 1e-3);
    EXPECT_EQ(w->Text1->text(), "50 % ");

    // The caption dialog opens on the whole caption font at 100 %; confirmed unchanged, the
    // font stays bold.
    dlg->fontAnswers = {platform::FontChoice{makeFont("黑体", 10, true, false, false, false, 0)}};
    w->menuItem("title_word2")->trigger();
    EXPECT_EQ(dlg->lastFontInitial, makeFont("黑体", 10, true, false, false, false, 0));
    EXPECT_TRUE(layoutOf<printFm4>().textItemFont[1].FontBold);
    EXPECT_DOUBLE_EQ(layoutOf<printFm4>().zoomFactor, 1);
    EXPECT_EQ(w->Text1->text(), "100 % ");

    // A new value font: every field, its base size, the page drawn with it at 100 %.
    const TextItemFont chosen = makeFont("楷体_GB2312", 12, false, true, true, true, 0x0000FF);
    dlg->fontAnswers = {platform::FontChoice{chosen}};
    preview.clearRecording();
    w->menuItem("content_font2")->trigger();
    EXPECT_EQ(layoutOf<printFm4>().textItemFont[2], chosen);
    EXPECT_EQ(layoutOf<printFm4>().fontSizeBase[2], 12);
    EXPECT_EQ(preview.texts()[2].font, chosen);
    EXPECT_FLOAT_EQ(w->Picture2->Width(), 203.7f);
}

TEST_F(Book1, AdjustmentWindow) {
    printFm4* w = open(bookRecords(25));
    w->menuItem("adjust1")->trigger();
    control_menuFm4* adjust = platform::forms().find<control_menuFm4>();
    ASSERT_NE(adjust, nullptr);
    EXPECT_EQ(adjust->windowTitle(), "通讯录格式调整");
    EXPECT_EQ(adjust->twipsLeft(), 7500);
    EXPECT_EQ(adjust->twipsTop(), 6000);
    EXPECT_TRUE(adjust->Option[1]->isChecked());

    // 顶边距 at 35 %: the base moves by 0.5, the page shows it at the zoom, printing uses it.
    adjust->Option[3]->setChecked(true);
    preview.clearRecording();
    adjust->Command[1]->click();
    EXPECT_DOUBLE_EQ(layoutOf<printFm4>().topMarginBase, 1.5);
    EXPECT_DOUBLE_EQ(layoutOf<printFm4>().topMargin, 0.525);
    EXPECT_DOUBLE_EQ(preview.texts()[0].y, 0.525);
    w->Command12->click();
    EXPECT_DOUBLE_EQ(paper.texts()[0].y, 1.5);

    // 行距 steps below zero without a bound.
    adjust->Option[1]->setChecked(true);
    for (double want : {0.5, 0.0, -0.5}) {
        adjust->Command[2]->click();
        EXPECT_DOUBLE_EQ(layoutOf<printFm4>().lineSpacingBase, want);
    }
    // 左边距 steps by the width of one character; 加 then 减 gives the value back.
    const double steps[5] = {0, 0.5, 3, 0.5, 0.5};
    for (int option = 1; option <= 4; ++option) {
        adjust->Option[option]->setChecked(true);
        const layout::LayoutState before = layoutOf<printFm4>();
        adjust->Command[1]->click();
        const double moved[5] = {0, layoutOf<printFm4>().lineSpacingBase - before.lineSpacingBase,
                                 layoutOf<printFm4>().recordLeftBase - before.recordLeftBase,
                                 layoutOf<printFm4>().topMarginBase - before.topMarginBase,
                                 layoutOf<printFm4>().recordTopBase - before.recordTopBase};
        for (int o = 1; o <= 4; ++o) EXPECT_DOUBLE_EQ(moved[o], o == option ? steps[o] : 0);
        adjust->Command[2]->click();
        EXPECT_EQ(layoutOf<printFm4>().lineSpacingBase, before.lineSpacingBase);
        EXPECT_EQ(layoutOf<printFm4>().recordLeftBase, before.recordLeftBase);
        EXPECT_EQ(layoutOf<printFm4>().topMarginBase, before.topMarginBase);
        EXPECT_EQ(layoutOf<printFm4>().recordTopBase, before.recordTopBase);
        EXPECT_DOUBLE_EQ(layoutOf<printFm4>().zoomFactor, 0.35);
    }

    // The book window closed: the tool window stays open and its buttons do nothing (the book
    // window is not made again).
    w->Command6->click();
    ASSERT_NE(platform::forms().find<control_menuFm4>(), nullptr);
    adjust->Option[2]->setChecked(true);
    adjust->Command[1]->click();
    EXPECT_EQ(platform::forms().find<printFm4>(), nullptr);
    adjust->Command[3]->click();
    EXPECT_EQ(platform::forms().find<control_menuFm4>(), nullptr);

    // No records: the menu still opens the window, and its buttons do nothing.
    w = open(bookRecords(0));
    w->menuItem("adjust1")->trigger();
    adjust = platform::forms().find<control_menuFm4>();
    ASSERT_NE(adjust, nullptr);
    const double spacing = layoutOf<printFm4>().lineSpacingBase;
    adjust->Command[1]->click();
    EXPECT_EQ(layoutOf<printFm4>().lineSpacingBase, spacing);
}
