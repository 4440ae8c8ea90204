// Before a run, every print window checks its page at 100 % against the printer's sheet in the
// run's orientation and asks once when it runs over (否 prints nothing, 是 prints it as it is);
// book 1 and the listing also check that the records of a page still fit the page.
#include "addressbook/printfm10.h"
#include "addressbook/printfm4.h"
#include "device/recordingcanvas.h"
#include "labels/labelfixture.h"
#include "labels/printfm1.h"
#include "listing/printfm5.h"
#include "support/apptest.h"

#include <functional>
#include <string>

using platform::MsgAnswer;
using platform::Orientation;
using platform::RecordingCanvas;

namespace {

// open<W>() loads 30 label records, shows window W and sends its preview and printer output to two
// recording canvases, so a test can see whether anything reached the paper.
class PageFit : public AppTest {
public:
    template <class W>
    W* open() {
        labeltest::usePrintRecords(labeltest::records(30));
        W* w = platform::forms().show<W>();
        w->setPreviewSurface(&preview);
        w->setPrinterSurface(&paper);
        return w;
    }

protected:
    RecordingCanvas preview;
    RecordingCanvas paper;  // A4
};

}  // namespace

TEST_F(PageFit, ARunWhosePageRunsOverTheSheetAsksOnceAndNoPrintsNothing) {
    // Each case names the window, the printer's orientation and an optional change made before the
    // run. Portrait labels 210×297 on a landscape 297×210 sheet run 297 − 210 = 87 mm past the
    // bottom; an A3 page 297×420 on portrait A4 runs 297 − 210 = 87 mm past the right and 420 −
    // 297 = 123 mm past the bottom.
    const struct {
        const char* what;
        std::function<PrintWindow*(PageFit&)> open;
        Orientation orientation;  // the printer's
        std::function<void(PrintWindow*)> change;
        const char* question;  // the start of the question, or "" when none is asked
        const char* advice;    // a piece of it
    } cases[] = {
        {"labels on a landscape sheet", [](PageFit& t) { return t.open<printFm1>(); },
         Orientation::Landscape, nullptr,
         "标签纸超出了打印纸张：下边超出 87 毫米，超出部分打印不出来。\n标签纸 210×297 "
         "毫米（打印方向：横向）；"
         "纸张 297×210 毫米。",
         "在“打印机设置”中选择“纵向”"},
        {"labels on a portrait sheet", [](PageFit& t) { return t.open<printFm1>(); },
         Orientation::Portrait, nullptr, "", ""},
        {"labels on an A3 sheet on A4", [](PageFit& t) { return t.open<printFm1>(); },
         Orientation::Portrait,
         [](PrintWindow* w) { static_cast<printFm1*>(w)->paperSheet_Click(0); },
         "标签纸超出了打印纸张：右边超出 87 毫米，下边超出 123 毫米", "选择 297×420 毫米的纸张"},
        {"book 1 on a landscape sheet", [](PageFit& t) { return t.open<printFm4>(); },
         Orientation::Landscape, nullptr, "通讯录页面超出了打印纸张：下边超出 78.1 毫米",
         "在“打印机设置”中选择“纵向”"},
        {"book 1 on a portrait sheet", [](PageFit& t) { return t.open<printFm4>(); },
         Orientation::Portrait, nullptr, "", ""},
        {"the listing on a landscape sheet", [](PageFit& t) { return t.open<printFm5>(); },
         Orientation::Landscape, nullptr, "页面超出了打印纸张：下边超出 78.1 毫米",
         "在“打印机设置”中选择“纵向”"},
        {"a table on its landscape sheet", [](PageFit& t) { return t.open<printFm10>(); },
         Orientation::Portrait, nullptr, "", ""},
        {"a table of 60 rows a page", [](PageFit& t) { return t.open<printFm10>(); },
         Orientation::Portrait,
         [](PrintWindow* w) {
             // Fifteen clicks of Command10 lengthen the table until it runs past the bottom of the
             // sheet, which the question then reports.
             for (int i = 0; i < 15; ++i) static_cast<TabularBookWindow*>(w)->Command10_Click(0);
         },
         "表格超出了打印纸张：下边超出", "减少每页记录数或把表格移上、移左"},
    };
    for (const auto& c : cases) {
        // Every case is run once answered 否 and once answered 是; closeAll makes each run start
        // from a newly shown window.
        for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
            SCOPED_TRACE(std::string(c.what) + (answer == MsgAnswer::Yes ? " 是" : " 否"));
            platform::forms().closeAll();
            PrintWindow* w = c.open(*this);
            if (c.change) c.change(w);
            // The orientation is set after any change to the window, so the check sees the printer
            // as it stands at the moment of the run.
            paper.setOrientation(c.orientation);
            // Print and TestPrint must both ask and both obey the answer in the same way.
            for (QPushButton* command :
                 {w->barButton(print::BarRole::Print), w->barButton(print::BarRole::TestPrint)}) {
                // Recordings are cleared for each command and a single answer is queued, so a
                // second question would find no answer and the message count check would fail.
                dlg->clear();
                dlg->messageAnswers = {answer};
                paper.clearRecording();
                command->click();
                // A question is expected exactly when the case gives a non-empty question text.
                const bool asked = *c.question != 0;
                ASSERT_EQ(dlg->messages().size(), asked ? 1 : 0);
                // The paper stays empty only when a question was asked and answered 否; 是 prints
                // the page as it is.
                EXPECT_EQ(paper.texts().empty(), asked && answer == MsgAnswer::No);
                // The printer is left turned as it was.
                EXPECT_EQ(paper.orientation(), c.orientation);
                // Cases that fit ask nothing, so there is no message to inspect.
                if (!asked) continue;
                const QString q = dlg->messages()[0];
                EXPECT_TRUE(q.startsWith(QString::fromUtf8(c.question))) << q.toStdString();
                EXPECT_TRUE(q.contains(QString::fromUtf8(c.advice))) << q.toStdString();
                EXPECT_TRUE(q.endsWith(QStringLiteral("仍然打印吗？")));
                EXPECT_EQ(dlg->shown[0].title, "提示信息");
                EXPECT_EQ(dlg->shown[0].buttons, platform::MsgButtons::YesNo);
            }
        }
    }
}

// The second check is separate from the sheet check: it runs even when the page fits, and it
// refuses the run outright instead of asking.
TEST_F(PageFit, ARunWhoseRecordsNoLongerFitThePageSaysSoAndPrintsNothing) {
    // Book 1 at its 10 a page, then a larger value font: the blocks run past the page.
    printFm4* book = open<printFm4>();
    // The third text item font is copied, raised to 14 points and queued as the font dialog's
    // answer, so font_Click(1) applies it to the layout.
    platform::TextItemFont big = book->layout().textItemFont[2];
    big.FontSize = 14;
    dlg->fontAnswers.push_back(platform::FontChoice{big});
    book->font_Click(1);
    dlg->clear();
    paper.clearRecording();
    book->Command12->click();
    // Exactly one message is shown, and the run leaves nothing at all on the paper canvas.
    ASSERT_EQ(dlg->messages().size(), 1);
    EXPECT_TRUE(dlg->messages()[0].startsWith(QStringLiteral("每页 10 条记录超出页面，")))
        << dlg->messages()[0].toStdString();
    EXPECT_TRUE(dlg->messages()[0].endsWith(QStringLiteral("，请先减少每页记录数！")));
    EXPECT_TRUE(paper.items.empty());

    // The listing at 10 a page, then a larger body font.
    platform::forms().closeAll();
    printFm5* listing = open<printFm5>();
    // The listing's body font is raised to 30 points, enough that 10 records overrun the sheet.
    platform::TextItemFont body = listing->listingLayout.font;
    body.FontSize = 30;
    dlg->fontAnswers.push_back(platform::FontChoice{body});
    listing->open_word_Click();
    dlg->clear();
    paper.clearRecording();
    listing->Command11_Click();
    ASSERT_EQ(dlg->messages().size(), 1);
    // The listing's message speaks of the paper (纸张) where book 1's speaks of the page (页面).
    EXPECT_TRUE(dlg->messages()[0].startsWith(QStringLiteral("每页 10 条记录超出纸张，")))
        << dlg->messages()[0].toStdString();
    EXPECT_TRUE(paper.items.empty());
}
