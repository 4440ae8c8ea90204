// What the boxes of the print windows say: every zoom box names the zoom its page is drawn at,
// whichever window set the shared zoom, and a typed value that a window refuses gives way to
// the value in force.
#include "addressbook/printfm4.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "device/recordingcanvas.h"
#include "envelopes/printfm3.h"
#include "labels/labelfixture.h"
#include "labels/printfm1.h"
#include "listing/printfm5.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"

#include <functional>
#include <map>

namespace {

// The zoom of a print window's own layout.
double& zoomOf(PrintWindow* w) {
    if (auto* labels = dynamic_cast<printFm1*>(w)) return LayoutTestAccess::of(*labels).zoomFactor;
    if (auto* envelopes = dynamic_cast<printFm3*>(w))
        return LayoutTestAccess::of(*envelopes).layout.zoomFactor;
    if (auto* book = dynamic_cast<printFm4*>(w)) return LayoutTestAccess::of(*book).zoomFactor;
    return static_cast<printFm5*>(w)->listingLayout.zoomFactor;
}

class WindowBoxes : public AppTest {
public:
    void SetUp() override {
        AppTest::SetUp();
        labeltest::usePrintRecords(labeltest::records(30));
    }
    template <class W>
    W* open() {
        W* w = platform::forms().show<W>();
        w->setPreviewSurface(&preview);
        w->setPrinterSurface(&paper);
        return w;
    }

    platform::RecordingCanvas preview;
    platform::RecordingCanvas paper;
    core::AppState& s = core::state();
};

// A print window with a zoom box, as the table below drives it.
struct ZoomedWindow {
    const char* name;
    std::function<PrintWindow*(WindowBoxes&)> open;
    std::function<QLineEdit*(PrintWindow*)> box;
    // The box's text for each zoom: the menu's captions, and one no menu offers.
    std::map<double, const char*> captions;
};

}  // namespace

TEST_F(WindowBoxes, EveryZoomBoxNamesTheZoomItsPageIsDrawnAt) {
    const ZoomedWindow windows[] = {
        {"labels",
         [](WindowBoxes& t) { return t.open<printFm1>(); },
         [](PrintWindow* w) { return static_cast<printFm1*>(w)->Text3; },
         {{1, "100 % 显示"},
          {0.75, "75 % 显示"},
          {0.5, "50 % 显示"},
          {0.35, "35 % 显示"},
          {0.3, "30 % 显示"}}},
        {"envelopes",
         [](WindowBoxes& t) { return t.open<printFm3>(); },
         [](PrintWindow* w) { return static_cast<printFm3*>(w)->Text2; },
         {{1, "100%显示"},
          {0.75, "75%显示"},
          {0.5, "50%显示"},
          {0.35, "35%显示"},
          {0.3, "30%显示"}}},
        {"format-1 book",
         [](WindowBoxes& t) { return t.open<printFm4>(); },
         [](PrintWindow* w) { return static_cast<printFm4*>(w)->Text1; },
         {{1, "100 % "}, {0.75, "75 % "}, {0.5, "50 % "}, {0.35, "35 % "}, {0.3, "30 % "}}},
        {"listing",
         [](WindowBoxes& t) { return t.open<printFm5>(); },
         [](PrintWindow* w) { return static_cast<printFm5*>(w)->Text11; },
         {{1, "100 %"}, {0.75, "75 %"}, {0.5, "50 %"}, {0.35, "整页（35 %）"}, {0.3, "30 %"}}},
    };
    for (const ZoomedWindow& z : windows) {
        SCOPED_TRACE(z.name);
        PrintWindow* w = z.open(*this);
        // The page's width at 100 %.
        zoomOf(w) = 1;
        w->Form_Activate();
        const double fullWidth = w->Picture2->Width();
        ASSERT_GT(fullWidth, 0);
        // The window's zoom, however it was set: its activation draws at it.
        for (const auto& [zoom, caption] : z.captions) {
            SCOPED_TRACE(zoom);
            zoomOf(w) = zoom;
            preview.clearRecording();
            w->Form_Activate();
            EXPECT_EQ(z.box(w)->text(), QString::fromUtf8(caption));
            EXPECT_NEAR(w->Picture2->Width(), fullWidth * zoom, 0.01);
            EXPECT_GT(preview.count(platform::RecordingCanvas::Kind::Cls), 0);
        }
        w->close();
    }
}

TEST_F(WindowBoxes, TheLabelZoomBoxAfterClassPrintingAndAfterTheEnvelopeWindowLoads) {
    printFm1* labels = open<printFm1>();
    labels->Form_Activate();
    ASSERT_EQ(labels->layout().zoomFactor, 0.35);
    ASSERT_EQ(labels->Text3->text(), "35 % 显示");
    const double fullWidth = labels->labelLayout.pageWidth / 0.35;

    // Class printing puts the labels at 100 %; the window's activation draws them so.
    labels->Form_ActivateAA();
    labels->Form_Activate();
    EXPECT_EQ(labels->Text3->text(), "100 % 显示");
    EXPECT_NEAR(labels->labelLayout.pageWidth, fullWidth, 0.01);

    // The envelope window loads at 50 %; the label window keeps its own zoom.
    printFm3* envelopes = open<printFm3>();
    ASSERT_EQ(envelopes->layout().layout.zoomFactor, 0.5);
    labels->Form_Activate();
    EXPECT_EQ(labels->Text3->text(), "100 % 显示");
    EXPECT_NEAR(labels->labelLayout.pageWidth, fullWidth, 0.01);
}

TEST_F(WindowBoxes, ARefusedTypedValueGivesWayToTheValueInForce) {
    printFm1* labels = open<printFm1>();
    labels->Form_Activate();
    printFm3* envelopes = open<printFm3>();
    envelopes->Form_Activate();
    ASSERT_TRUE(envelopes->positionEditLive);
    const double left = envelopes->Picture2->Left();
    const double top = envelopes->Picture2->Top();
    ASSERT_EQ(labels->recordsPerPageInForce(), 14);
    const QString leftText = platform::singleText(static_cast<float>(left));
    const QString topText = platform::singleText(static_cast<float>(top));

    // Each typed box, a value it refuses, and how the window comes to take what is typed.
    const struct {
        const char* what;
        QLineEdit* box;
        const char* typed;
        QString inForce;
        std::function<void()> take;
    } cases[] = {
        {"envelope left", envelopes->Text3, "1e9", leftText, [] {}},
        {"envelope left", envelopes->Text3, "-1e40", leftText, [] {}},
        {"envelope left", envelopes->Text3, "10000.5", leftText, [] {}},
        {"envelope top", envelopes->Text4, "1e9", topText, [] {}},
        {"envelope top", envelopes->Text4, "-20000", topText, [] {}},
        {"labels a page", labels->Text11, "500", QStringLiteral("14"),
         [&] { labels->printRecordsRebuilt(); }},
        {"labels a page", labels->Text11, "0", QStringLiteral("14"),
         [&] { labels->printRecordsRebuilt(); }},
        {"labels a page", labels->Text11, "abc", QStringLiteral("14"),
         [&] { labels->printRecordsRebuilt(); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.what) + " " + k.typed);
        dlg->clear();
        k.box->setText(QString::fromUtf8(k.typed));
        k.take();
        EXPECT_EQ(k.box->text(), k.inForce);
        EXPECT_EQ(envelopes->Picture2->Left(), left);
        EXPECT_EQ(envelopes->Picture2->Top(), top);
        EXPECT_EQ(labels->recordsPerPageInForce(), 14);
    }
    // A value the window takes stays as typed.
    envelopes->Text3->setText(QStringLiteral("12.5"));
    EXPECT_EQ(envelopes->Text3->text(), "12.5");
    EXPECT_EQ(envelopes->Picture2->Left(), 12.5);
}
