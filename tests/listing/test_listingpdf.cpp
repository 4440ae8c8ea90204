// The listing printed to PDF through the program's printer: page labels and records per page,
// every word where the layout arithmetic puts it, a source of 42 columns, and a single-column
// run of 2 001 pages split into jobs of 1 000 pages.
#include "core/stateevents.h"
#include "device/printercanvas.h"
#include "listing/printfm5.h"
#include "support/apptest.h"
#include "support/pdfcheck.h"
#include "support/qtprint.h"
#include "support/records.h"

#include <QTemporaryDir>

#include <algorithm>

namespace {

class ListingPdf : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(out.isValid());
        printer().reset();
        printer().setOutputFolder(out.path());
    }
    void TearDown() override {
        printer().reset();
        AppTest::TearDown();
    }
    static platform::ProgramPrinter& printer() { return platform::programPrinter(); }
    printFm5* open(platform::RecordsetPtr rs) {
        core::setPrintRecordset(std::move(rs));
        return platform::forms().show<printFm5>();
    }
    // The words of one page of a file.
    static std::vector<testsupport::PdfWord> wordsOn(const QString& file, int page) {
        std::vector<testsupport::PdfWord> words;
        for (const auto& w : testsupport::pdfWords(file))
            if (w.page == page) words.push_back(w);
        return words;
    }
    static const testsupport::PdfWord* find(const std::vector<testsupport::PdfWord>& words,
                                            const QString& text) {
        const auto it =
            std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.text == text; });
        return it == words.end() ? nullptr : &*it;
    }

    QTemporaryDir out;
};

}  // namespace

TEST_F(ListingPdf, PagesLabelledAndEveryWordInItsPlace) {
    printFm5* w = open(numberedRecords(19, {QStringLiteral("人名"), QStringLiteral("地址")}));
    core::state().endPage = 2;
    w->Command11->click();
    const QStringList files = printer().writtenFiles();
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(testsupport::pdfPageCount(files[0]), 2);
    EXPECT_TRUE(testsupport::pdfText(files[0], 1).contains(QStringLiteral("第 1页")));
    const QString page2 = testsupport::pdfText(files[0], 2);
    EXPECT_TRUE(page2.contains(QStringLiteral("第 2页")));
    for (int r = 1; r <= 19; ++r)
        EXPECT_EQ(page2.contains(QStringLiteral("人名%1\n").arg(r)) ||
                      page2.contains(QStringLiteral("人名%1 ").arg(r)),
                  r >= 11)
            << r;

    // Page 1 by the arithmetic: 宋体 10 lines of height h under the separator at the top, the
    // left record at 6 mm, the right one at 6 + 101.85 mm; the label at (99, 282).
    const double h = w->Picture2->canvas().TextHeight();
    const double value = w->Picture2->canvas().TextWidth(QStringLiteral("人名： "));
    const auto words = wordsOn(files[0], 1);
    const struct {
        const char* text;
        int match;  // which of the words of that text (the right column's come second)
        double x, y;
    } want[] = {
        {"人名：", 0, 6, h},       {"人名1", 0, 6 + value, h},
        {"人名：", 1, 107.85, h},  {"人名2", 0, 107.85 + value, h},
        {"地址1", 0, -1, 2 * h},   {"人名3", 0, 6 + value, 4 * h},
        {"地址10", 0, -1, 14 * h}, {"第", 0, 99 + 1.7639, 282},  // after the label's blank
    };
    for (const auto& e : want) {
        const QString text = QString::fromUtf8(e.text);
        std::vector<testsupport::PdfWord> matches;
        for (const auto& word : words)
            if (word.text == text) matches.push_back(word);
        ASSERT_GT(static_cast<int>(matches.size()), e.match) << e.text;
        const auto& word = matches[e.match];
        if (e.x >= 0) {
            EXPECT_NEAR(word.xMin, e.x, 0.3) << e.text;
        }
        EXPECT_NEAR(word.yMin, e.y, 0.3) << e.text;
    }
    // The separators: at the top and under each row of two lines.
    int separators = 0;
    for (const auto& word : words)
        if (word.text.startsWith(QStringLiteral("---"))) {
            EXPECT_NEAR(word.yMin, separators * 3 * h, 0.3);
            EXPECT_NEAR(word.xMin, 0, 0.3);
            ++separators;
        }
    EXPECT_EQ(separators, 6);
}

TEST_F(ListingPdf, FortyTwoColumns) {
    QStringList columns;
    for (int c = 1; c <= 42; ++c) columns << QStringLiteral("列%1").arg(c);
    printFm5* w = open(numberedRecords(2, columns));  // one row: 42 lines fit the page
    w->Command11->click();
    const QStringList files = printer().writtenFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(testsupport::pdfPageCount(files[0]), 1);
    const QString text = testsupport::pdfText(files[0]);
    for (int c = 1; c <= 42; ++c)
        for (int r = 1; r <= 2; ++r)
            EXPECT_TRUE(text.contains(QStringLiteral("列%1： 列%1%2").arg(c).arg(r)))
                << c << " " << r;
    EXPECT_TRUE(dlg->messages().isEmpty());
}

TEST_F(ListingPdf, SingleColumnJobsOfAThousandPages) {
    printFm5* w = open(numberedRecords(4001, {QStringLiteral("人名")}));
    w->set_record2_D();
    ASSERT_EQ(core::state().endPage, 2001);
    w->Command11->click();
    const QStringList files = printer().writtenFiles();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(testsupport::pdfPageCount(files[0]), 1000);
    EXPECT_EQ(testsupport::pdfPageCount(files[1]), 1000);
    EXPECT_EQ(testsupport::pdfPageCount(files[2]), 1);
    // Every page of the last job holds a record: the last page holds record 4001.
    EXPECT_TRUE(testsupport::pdfText(files[1], 1000).contains(QStringLiteral("人名4000")));
    EXPECT_TRUE(testsupport::pdfText(files[2]).contains(QStringLiteral("人名4001")));
    EXPECT_TRUE(dlg->messages().isEmpty());
}
