// Every print window draws, prints and saves its own layout, whatever another window did to its
// own: for each ordered pair of windows, A is opened, B is opened and its layout changed (a grid
// or stock, a font, an adjustment step, the paper, the zoom, the envelope's place and line
// length, the table's position and widths), A is brought back and draws and prints exactly what
// it draws and prints alone (every text and line, its place, font and size, the pages), and a
// layout A saves is the one it saved alone. Class printing, the adjustment windows and 选择设置
// serve as B too. Each window's own preview picture is the same at its first drawing, at a later
// drawing and after any other window.
#include "addressbook/controlmenufm4.h"
#include "addressbook/printfm10.h"
#include "addressbook/printfm11.h"
#include "addressbook/printfm4.h"
#include "classify/printfm13.h"
#include "classify/printfm9.h"
#include "core/fields.h"
#include "core/stateevents.h"
#include "device/recordingcanvas.h"
#include "envelopes/controlmenufm3.h"
#include "envelopes/printfm3.h"
#include "labels/controlmenufm1.h"
#include "labels/labelfixture.h"
#include "labels/printfm1.h"
#include "labels/stockpresets.h"
#include "listing/printfm5.h"
#include "savedlayouts/printfm7.h"
#include "support/apptest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using platform::RecordingCanvas;

namespace {

constexpr int kRecords = 91;

// What a surface was given, one line per item: texts with their place, size and whole font,
// lines, clearing, and on paper the jobs and pages.
std::vector<std::string> output(const RecordingCanvas& c, bool paper) {
    std::vector<std::string> out;
    for (const RecordingCanvas::Item& i : c.items) {
        const bool mark = i.kind == RecordingCanvas::Kind::JobStart ||
                          i.kind == RecordingCanvas::Kind::PageBreak ||
                          i.kind == RecordingCanvas::Kind::JobEnd;
        if (mark && !paper) continue;
        QString line;
        switch (i.kind) {
            case RecordingCanvas::Kind::Text: {
                const platform::TextItemFont& f = i.font;
                line = QStringLiteral("text %1 @%2,%3 w%4 | %5 %6 b%7 i%8 s%9 u%10 c%11")
                           .arg(i.text)
                           .arg(i.x, 0, 'f', 6)
                           .arg(i.y, 0, 'f', 6)
                           .arg(i.width, 0, 'f', 6)
                           .arg(f.FontName)
                           .arg(f.FontSize, 0, 'f', 6)
                           .arg(f.FontBold)
                           .arg(f.FontItalic)
                           .arg(f.FontStrikethru)
                           .arg(f.FontUnderline)
                           .arg(f.ForeColor);
                break;
            }
            case RecordingCanvas::Kind::Line:
                line = QStringLiteral("line %1,%2 %3,%4")
                           .arg(i.x, 0, 'f', 6)
                           .arg(i.y, 0, 'f', 6)
                           .arg(i.x2, 0, 'f', 6)
                           .arg(i.y2, 0, 'f', 6);
                break;
            case RecordingCanvas::Kind::Cls:
                line = QStringLiteral("cls");
                break;
            case RecordingCanvas::Kind::JobStart:
                line = QStringLiteral("job %1").arg(static_cast<int>(i.orientation));
                break;
            case RecordingCanvas::Kind::PageBreak:
                line = QStringLiteral("page %1").arg(static_cast<int>(i.orientation));
                break;
            case RecordingCanvas::Kind::JobEnd:
                line = QStringLiteral("end");
                break;
        }
        out.push_back(line.toStdString());
    }
    return out;
}

// The first line where two outputs differ, for the failure message.
std::string firstDifference(const std::vector<std::string>& got,
                            const std::vector<std::string>& want) {
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string g = i < got.size() ? got[i] : "(none)";
        const std::string w = i < want.size() ? want[i] : "(none)";
        if (g != w)
            return "line " + std::to_string(i) + " of " + std::to_string(want.size()) + ": got \"" +
                   g + "\", alone \"" + w + "\"";
    }
    return "same";
}

// What A shows and prints: the page drawn by its first page button, 打印 and 打印测试.
struct Shown {
    std::vector<std::string> preview;
    std::vector<std::string> paper;
    std::vector<std::string> testPaper;  // 打印测试
    QStringList messages;                // what 保留设置 said (windows with saved layouts)
};

class WindowLayouts;

// A print window as A: its form, and (labels, envelopes) how its layout is saved.
struct WindowCase {
    const char* name;
    const char* formName;
    std::function<void(PrintWindow*)> save;  // 保留设置, or nullptr
};

// Something done as B: the window it belongs to (A never is its own B) and the change.
struct Change {
    const char* name;
    const char* owner;  // form name of the window whose layout it changes
    std::function<void(WindowLayouts&)> run;
};

platform::FontChoice font(const char* name, double size, bool bold) {
    platform::TextItemFont f;
    f.FontName = QString::fromUtf8(name);
    f.FontSize = size;
    f.FontBold = bold;
    f.ForeColor = 0x0000FF;
    return platform::FontChoice{f};
}

class WindowLayouts : public AppTest {
public:
    using AppTest::dlg;

    // Shows a window, each drawing on a preview of its own and printing on the one paper.
    template <class W>
    W* show() {
        W* w = platform::forms().show<W>();
        std::unique_ptr<RecordingCanvas>& own = previews[w];
        if (!own) own = std::make_unique<RecordingCanvas>();
        w->setPreviewSurface(own.get());
        w->setPrinterSurface(&paper);
        return w;
    }

    void fresh() {
        platform::forms().closeAll();
        // The closed windows are deleted, as the event loop deletes them, before their
        // previews go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        previews.clear();
        labeltest::usePrintRecords(labeltest::records(kRecords));
        dlg->clear();
        dlg->messageAnswers.clear();
        dlg->inputAnswers.clear();
        dlg->fontAnswers.clear();
    }

    // What A draws on its first page and prints, and what its save says.
    Shown shownBy(PrintWindow* a, const WindowCase& c) {
        Shown s;
        RecordingCanvas& preview = *previews[a];
        // A later drawing is recorded (the first one draws the same, as the picture test below
        // checks).
        a->pageButtons()[0]->click();
        preview.clearRecording();
        a->pageButtons()[0]->click();
        s.preview = output(preview, false);
        paper.clearRecording();
        a->barButton(print::BarRole::Print)->click();
        s.paper = output(paper, true);
        paper.clearRecording();
        a->barButton(print::BarRole::TestPrint)->click();
        s.testPaper = output(paper, true);
        if (c.save) {
            dlg->clear();
            dlg->inputAnswers = {QStringLiteral("A")};
            c.save(a);
            s.messages = dlg->messages();
        }
        return s;
    }

    std::map<const PrintWindow*, std::unique_ptr<RecordingCanvas>> previews;
    // A3: every window's page fits it, so no run asks before printing.
    RecordingCanvas paper{297, 420};
};

const std::vector<WindowCase>& windows() {
    static const std::vector<WindowCase> cases = {
        {"labels", "printFm1",
         [](PrintWindow* w) { static_cast<printFm1*>(w)->Command13_Click(); }},
        {"envelopes", "printFm3",
         [](PrintWindow* w) { static_cast<printFm3*>(w)->Command29_Click(); }},
        {"book 1", "printFm4", nullptr},
        {"book 2", "printFm10", nullptr},
        {"book 3", "printFm11", nullptr},
        {"listing", "printFm5", nullptr},
    };
    return cases;
}

// Shows a window drawing on its own preview picture (no recording canvas in its place).
PrintWindow* showOwnPicture(const std::string& form) {
    if (form == "printFm1") return platform::forms().show<printFm1>();
    if (form == "printFm3") return platform::forms().show<printFm3>();
    if (form == "printFm4") return platform::forms().show<printFm4>();
    if (form == "printFm10") return platform::forms().show<printFm10>();
    if (form == "printFm11") return platform::forms().show<printFm11>();
    return platform::forms().show<printFm5>();
}

PrintWindow* showByName(WindowLayouts& t, const std::string& form) {
    if (form == "printFm1") return t.show<printFm1>();
    if (form == "printFm3") return t.show<printFm3>();
    if (form == "printFm4") return t.show<printFm4>();
    if (form == "printFm10") return t.show<printFm10>();
    if (form == "printFm11") return t.show<printFm11>();
    return t.show<printFm5>();
}

// The label window's layout changed on every count but the receiver texts, which the windows
// share: a label stock, a font, steps of its adjustment window, the zoom, the line lengths.
void changeLabels(WindowLayouts& t, bool stock) {
    printFm1* w = t.show<printFm1>();
    if (stock) {
        w->aili_Label_Click(4);
    } else {
        w->menuItem(QStringLiteral("rule21"))->trigger();
        w->paperSheet_Click(0);  // A3
    }
    t.dlg->fontAnswers.push_back(font("黑体", 20, true));
    w->font_Click(2);
    t.dlg->fontAnswers.push_back(font("宋体", 7, false));
    w->font_Click(1);
    w->setup_Label1_Click();
    auto* adjust = platform::forms().find<control_menuFm1>();
    for (const auto& [option, button] : {std::pair{10, 2}, {16, 5}, {1, 5}, {6, 4}}) {
        adjust->Option[option]->setChecked(true);
        adjust->Command[button]->click();
    }
    adjust->Command[7]->click();
    w->zoom_Click(4);  // 50 %
    t.dlg->inputAnswers.push_back(QStringLiteral("9"));
    w->labelDefination1_Click();
}

// The envelope window's: a size, a font, its place, steps of its adjustment window, the zoom,
// the line length.
void changeEnvelopes(WindowLayouts& t) {
    printFm3* w = t.show<printFm3>();
    w->size_Click(13);  // C5/C4
    t.dlg->fontAnswers.push_back(font("黑体", 30, true));
    w->font_Click(3);
    w->Command8_Click(1);
    w->Command8_Click(3);
    w->adjust_envelop1_Click();
    auto* adjust = platform::forms().find<control_menuFm3>();
    for (const auto& [option, button] : {std::pair{1, 4}, {2, 6}, {17, 3}, {8, 1}}) {
        adjust->Option[option]->setChecked(true);
        adjust->Command[button]->click();
    }
    adjust->Command[7]->click();
    w->zoom_Click(0);  // 100 %
    t.dlg->inputAnswers.push_back(QStringLiteral("7"));
    w->define_Long_Click();
}

// Book 1's: the paper, both fonts, steps of its adjustment window, the zoom.
void changeBook1(WindowLayouts& t) {
    printFm4* w = t.show<printFm4>();
    w->size_Click(0);  // A3
    t.dlg->fontAnswers.push_back(font("黑体", 14, false));
    w->font_Click(0);
    t.dlg->fontAnswers.push_back(font("宋体", 12, true));
    w->font_Click(1);
    w->adjust1_Click();
    auto* adjust = platform::forms().find<control_menuFm4>();
    for (int option = 1; option <= 4; ++option) {
        adjust->Option[option]->setChecked(true);
        adjust->Command[1]->click();
    }
    adjust->Command[3]->click();
    w->zoom_Click(0);  // 100 %
}

// A tabular book's: the table's and the title's place, a column wider, a font.
void changeTable(TabularBookWindow* w, WindowLayouts& t) {
    w->Command5_Click(0);
    w->Command6_Click(0);
    w->Command7_Click(1);
    w->Command7_Click(3);
    w->Command9_Click();
    t.dlg->fontAnswers.push_back(font("黑体", 16, true));
    w->font_Click(1);
}

// The listing's: the paper, the zoom, its spacing steps.
void changeListing(WindowLayouts& t) {
    printFm5* w = t.show<printFm5>();
    w->page_Click(0);  // A3
    for (QPushButton* b : w->adjusters) b->click();
    w->zoom_Click(2);
}

// Class printing: the records classified for the label window and one class handed to it.
void classPrint(WindowLayouts& t) {
    printFm1* labels = t.show<printFm1>();
    labels->menuItem(QStringLiteral("classRecord1"))->trigger();
    auto* classify = platform::forms().find<printFm9>();
    classify->pauseMs = 1000000;
    classify->Command2->click();
    classify->Command1->click();
    labels->menuItem(QStringLiteral("classPrint1"))->trigger();
    auto* classes = platform::forms().find<printFm13>();
    for (int k = 0; k < 4 && platform::forms().find<printFm13>(); ++k)
        classes->Command1[k]->click();
    EXPECT_TRUE(core::isClassTable(core::state().printRecordset->sourceName()));
    EXPECT_EQ(labels->layout().zoomFactor, 1);
    t.show<printFm1>();
}

// 选择设置: a layout saved and another applied in its place through the chooser.
void chooseLabelLayout(WindowLayouts& t) {
    changeLabels(t, true);
    printFm1* w = t.show<printFm1>();
    t.dlg->inputAnswers.push_back(QStringLiteral("B"));
    w->Command13_Click();
    w->rule_Click(1);
    w->Command14_Click();
    platform::forms().find<printFm7>()->Command2_Click();
    EXPECT_EQ(w->layout().labelsPerPage, labels::stockPresets()[4].perPage);
}

void chooseEnvelopeLayout(WindowLayouts& t) {
    changeEnvelopes(t);
    printFm3* w = t.show<printFm3>();
    t.dlg->inputAnswers.push_back(QStringLiteral("B"));
    w->Command29_Click();
    w->size_Click(0);
    w->Command30_Click();
    platform::forms().find<printFm7>()->Command2_Click();
    EXPECT_EQ(w->layout().layout.addressLineChars, 7);
}

const std::vector<Change>& changes() {
    static const std::vector<Change> cases = {
        {"labels: grid, paper, fonts, steps, zoom, line length", "printFm1",
         [](WindowLayouts& t) { changeLabels(t, false); }},
        {"labels: stock, fonts, steps, zoom, line length", "printFm1",
         [](WindowLayouts& t) { changeLabels(t, true); }},
        {"envelopes", "printFm3", changeEnvelopes},
        {"book 1", "printFm4", changeBook1},
        {"book 2", "printFm10", [](WindowLayouts& t) { changeTable(t.show<printFm10>(), t); }},
        {"book 3", "printFm11", [](WindowLayouts& t) { changeTable(t.show<printFm11>(), t); }},
        {"listing", "printFm5", changeListing},
        {"class printing", "printFm1", classPrint},
        {"the label layouts' 选择设置", "printFm1", chooseLabelLayout},
        {"the envelope layouts' 选择设置", "printFm3", chooseEnvelopeLayout},
    };
    return cases;
}

// Runs B while A (form `formName`) is open, and leaves the shared state as the print menu
// leaves it when it brings A back.
void runWhileOpen(WindowLayouts& t, const Change& b, const char* formName) {
    const QString title = core::state().bookTitle;
    b.run(t);
    // The two tabular books share their title by design: each one's load writes it.
    core::state().bookTitle = title;
    if (core::state().printRecordset->sourceName() != QLatin1String("t")) {
        // Class printing made a class the print records: the print menu builds them again as
        // it brings A back.
        labeltest::usePrintRecords(labeltest::records(kRecords));
        Q_EMIT core::stateEvents().printRecordsRebuiltFor(QString::fromLatin1(formName));
    }
}

}  // namespace

TEST_F(WindowLayouts, EveryWindowDrawsPrintsAndSavesItsOwnLayoutAfterAnyOtherWindow) {
    // A alone: opened, drawn, printed, its layout saved under "A".
    std::map<std::string, Shown> alone;
    for (const WindowCase& a : windows()) {
        fresh();
        PrintWindow* w = showByName(*this, a.formName);
        alone[a.name] = shownBy(w, a);
        if (a.save) {
            ASSERT_EQ(alone[a.name].messages, QStringList{"保存设置成功!"}) << a.name;
        }
        ASSERT_FALSE(alone[a.name].paper.empty()) << a.name;
    }
    for (const WindowCase& a : windows()) {
        for (const Change& b : changes()) {
            if (std::string(b.owner) == a.formName) continue;
            const std::string where = std::string(a.name) + " after " + b.name;
            SCOPED_TRACE(where);
            fresh();
            PrintWindow* w = showByName(*this, a.formName);
            runWhileOpen(*this, b, a.formName);
            dlg->clear();
            ASSERT_EQ(showByName(*this, a.formName), w);
            const Shown got = shownBy(w, a);
            const Shown& want = alone[a.name];
            EXPECT_TRUE(got.preview == want.preview)
                << "preview: " << firstDifference(got.preview, want.preview);
            EXPECT_TRUE(got.paper == want.paper)
                << "paper: " << firstDifference(got.paper, want.paper);
            EXPECT_TRUE(got.testPaper == want.testPaper)
                << "打印测试: " << firstDifference(got.testPaper, want.testPaper);
            if (a.save) {
                EXPECT_EQ(got.messages, QStringList{QStringLiteral("该设置已保存，标记为A")});
            }
        }
    }
}

TEST_F(WindowLayouts, EveryWindowsPreviewPictureIsTheSameFirstLaterAndAfterAnyOtherWindow) {
    // A alone: the picture its opening draws, and the same page drawn again by <<.
    std::map<std::string, QImage> first;
    for (const WindowCase& a : windows()) {
        SCOPED_TRACE(a.name);
        fresh();
        PrintWindow* w = showOwnPicture(a.formName);
        const QImage drawn = w->Picture2->canvas().image();
        ASSERT_FALSE(drawn.isNull());
        w->pageButtons()[0]->click();
        EXPECT_TRUE(w->Picture2->canvas().image() == drawn) << "a later drawing differs";
        first[a.name] = drawn;
    }
    // A brought back after B: the same picture as alone.
    for (const WindowCase& a : windows()) {
        for (const Change& b : changes()) {
            if (std::string(b.owner) == a.formName) continue;
            SCOPED_TRACE(std::string(a.name) + " after " + b.name);
            fresh();
            PrintWindow* w = showOwnPicture(a.formName);
            runWhileOpen(*this, b, a.formName);
            ASSERT_EQ(showOwnPicture(a.formName), w);
            w->pageButtons()[0]->click();
            EXPECT_TRUE(w->Picture2->canvas().image() == first[a.name]);
        }
    }
}
