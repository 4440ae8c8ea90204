// The base of every print window: the preview area with its page and scroll bars, the panel
// shown while the print records are not ready, the bottom bar with the page texts, the four
// page buttons and the commands 打印测试, 打印, 打印范围, 数据显示 and 返回, the zoom steps, the
// print bracket with its error report, and the font dialog of a text item. A window supplies
// tables of its controls, menus and toolbars with their handlers (the base builds and connects
// them), its scaling, its page drawing and its print run.
#pragma once

#include "basic/textitemfont.h"
#include "core/paging.h"
#include "core/savedlayoutnames.h"
#include "device/canvas.h"
#include "layout/layoutstate.h"
#include "print/pagefit.h"
#include "print/windowshape.h"
#include "widgets/form.h"
#include "widgets/picturebox.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <QToolBar>

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

class PrintWindow : public platform::Form {
    Q_OBJECT
public:
    PrintWindow(const print::WindowShape& shape, const core::PagingPolicy& policy);

    // The print records were rebuilt by the print menu for this window while it is open: its
    // records per page go to them and its page range is clamped to them (a window whose load
    // waits for records finishes it instead). Records that could not be read show the
    // not-ready panel and leave the range as it was.
    virtual void printRecordsRebuilt();

    // The shared page state becomes this window's: its records per page and its own range,
    // fitted to the print records as they are now (core::paging::take). When that changed the
    // page state, pageStateTaken runs; true then. A window whose load found the print records
    // not open finishes its load here first once they are (loadIfRecordsCame), whichever path
    // comes here first: every activation, drawing, paging and print command passes here.
    bool holdPageState();

    // A new page size of this window's (core::paging::setRecordsPerPage, on its own page state):
    // a range over every page keeps covering every page; one the user set is clamped. False,
    // and nothing changes, when the print records are not open or the size is below 1.
    bool changeRecordsPerPage(int recordsPerPage);

    // Controls every print window has.
    platform::PictureBox* Picture1;
    platform::PictureBox* Picture2;
    QFrame* Picture3;  // the not-ready panel
    QLabel* Label1;
    QScrollBar* HScroll1;
    QScrollBar* VScroll1;
    QFrame* bottomBar;

    // The controls of a role in the bottom bar (nullptr when the window has none).
    QLineEdit* endPageBox() const { return endPageBox_; }
    QLineEdit* startPageBox() const { return startPageBox_; }
    QLineEdit* pageBox() const { return pageBox_; }
    const std::array<QPushButton*, 4>& pageButtons() const { return pageButtons_; }
    QPushButton* barButton(print::BarRole role) const;

    // The window's menu item of that name (its QAction), or nullptr.
    QAction* menuItem(const QString& name) const;
    // A toolbar of the window's client area with its controls, each connected to its handler;
    // find a control with `toolbar->findChild<T*>(name)`.
    QToolBar* addToolbar(const print::ToolbarShape& shape);
    // Controls of another panel of the window, each at its place in twips of `parent` and
    // connected to its handler.
    void addControls(QWidget* parent, const std::vector<print::ToolControl>& controls);
    // Adds the entries to the window's menu bar, in their order, each item connected to its
    // handler.
    void buildMenuBar(const std::vector<print::MenuEntry>& entries);
    // The zoom menu's items, from the shape's zoom steps: item i runs f(i).
    template <class W>
    std::vector<print::MenuEntry> zoomItems(void (W::*f)(int)) const {
        std::vector<print::MenuEntry> entries;
        for (int i = 0; i < static_cast<int>(zoomSteps_.size()); ++i)
            entries.push_back(print::item(QString::fromLatin1(zoomSteps_[i].item),
                                          QString::fromUtf8(zoomSteps_[i].itemCaption),
                                          print::call(f, i)));
        return entries;
    }

    const core::PagingPolicy& pagingPolicy() const { return policy_; }

    // The zoom box names the zoom the page is scaled to: each window's zoom scaling writes its
    // own zoom, and a command that draws the page at 100 % without that scaling says so too. A
    // box whose text names that zoom already is left as it is (the windows word a zoom
    // differently at load).
    void showZoom(double zoom);

    // Test seams: draw the preview, or print, on another surface (nullptr: Picture2's picture,
    // the program's printer).
    void setPreviewSurface(platform::Canvas* surface) { previewOverride_ = surface; }
    void setPrinterSurface(platform::PagedCanvas* surface) { printerOverride_ = surface; }
    platform::Canvas& previewSurface();
    platform::PagedCanvas& printerSurface();

protected:
    // A print window the user activates (a click) comes to the front, also where no window
    // manager raises it.
    bool event(QEvent* e) override;

    // What a window supplies.
    // The records per page it applies to rebuilt print records (below 1: none).
    virtual int rebuildRecordsPerPage() const = 0;
    // The steps of its load that need open print records: its page size and the whole set as
    // its range (holding the page state first), and what it sets from them; by default only
    // the page state held. A load ends with loadWithRecordsOrWait, which runs them now or once
    // records can be read.
    virtual void loadWithRecords() { holdPageState(); }
    // Base layout copied to the working layout, then the working layout times the zoom.
    virtual void scaleToBase() {}
    virtual void scaleToZoom() {}
    // The zoom of the window's preview, in its own layout (nullptr: it has none).
    virtual double* ownZoom() { return nullptr; }
    // Clears the page and draws it; a failure passes to the caller.
    virtual void redrawPage() = 0;
    // Prints the range from the current page to the end page on the printer, from the window's
    // own layout at 100 % (whatever zoom the preview shows); a failure passes to the caller.
    virtual void printRange(platform::PagedCanvas& printer) = 0;
    // The window's page as a run prints it (none: nothing to check).
    virtual std::optional<print::PageOnPaper> pageOnPaper() const { return std::nullopt; }
    // Before a run: whether it goes ahead. By default, when the page fits the printer's sheet in
    // the run's orientation, or the user, told by how much it runs over and what to do, still
    // wants it printed (是); a window adds checks of its own.
    virtual bool readyToPrint() { return pageFitsOrPrintAnyway(); }
    bool pageFitsOrPrintAnyway();
    // After the page to show was chosen (by a page button, or as the current page at the end of
    // a print run), before the redraw: a window that draws the record at the cursor moves it
    // there.
    virtual void pageChosen(int32_t /*page*/) {}
    // The not-ready panel over a cleared page while the print records are not open (a rebuild
    // that could not read them); hidden again once they are. Runs as the window takes the page
    // state.
    void showWhetherReady();
    // Whether there are records to print; if not, the user is told why (the records could not
    // be read, none are ready, none are there): a print button never does nothing silently.
    bool recordsToPrint();
    // The page state has just become this window's again (open print records): the page texts
    // name its pages and its current page is chosen (pageChosen).
    virtual void pageStateTaken();
    // Where the window writes its zoom (nullptr: it has none).
    virtual QLineEdit* zoomBox() const { return nullptr; }
    // The zoom box's text for a zoom (print::zoomCaption over the shape's zoom steps).
    virtual QString zoomCaption(double zoom) const;

    // The shared commands, for the windows' handlers.
    // The page buttons: the page the controller gives, the page texts ("<<" and ">>" rewrite
    // all three), the redraw. Nothing while the records hold no page.
    void pageButtonClicked(int index);
    // A window that loaded without records takes its range afresh once records exist (the
    // range still holds page 0): its records per page and the clamped range, as after a
    // rebuild. The page buttons and the print commands do this first.
    void takeRangeIfLoadedEmpty();
    // 打印范围: the print-range dialog (the start page 0 first when there are no records).
    void printRangeClicked();
    // 数据显示: the base scaling (unless the window says not), then the data display.
    void dataDisplayClicked(bool scaleFirst = true);
    // What the zoom is after 打印 and 打印测试: the zoom of before, the page scaled back to it
    // (every window but one), or 100 % kept, as every other command of the listing leaves it
    // (the window then writes its zoom box).
    enum class ZoomAfterPrint { Restored, FullSize };
    // 打印 (the range) and 打印测试 (the current page alone): nothing but the reason when there
    // are no records to print (recordsToPrint); the window's checks before a run
    // (readyToPrint: nothing printed when they say no), the run on the printer inside a
    // print run, from the window's layout at 100 % (the preview is not drawn for it), the end
    // page restored, the zoom at 100 % afterwards when `zoomAfter` says so, the page shown
    // named, the redraw; a failure ends the job and is reported once by reportPrintFailure, a
    // printer that cannot start or take the job too. The printer's orientation is put back when
    // the run ends.
    void printClicked(bool currentPageOnly, ZoomAfterPrint zoomAfter = ZoomAfterPrint::Restored);
    // The report of a failed print run (a printer's failure is a platform::PrinterFailure):
    // by default its description (reportPrintError) under "提示信息"; a window with a message
    // of its own overrides either.
    virtual void reportPrintFailure(std::exception_ptr failure);
    virtual void reportPrintError(const QString& description);
    // Print setup: the dialog works on a copy of the program's printer; only a confirmed choice
    // becomes the program's printer, for every window and the rest of the run (the system's
    // default printer stays). The orientation the dialog returned is kept apart. A cancelled or
    // failing setup changes nothing.
    static void printSetupClicked();
    // A zoom step: the zoom, the scaling, the page's place (unless the step keeps it), the zoom
    // text, the redraw. Nothing while the print records are not open.
    void applyZoomStep(const print::ZoomStep& step);
    // Step `index` of the shape's zoom steps; false (nothing done) when there is none.
    bool applyZoomStep(int index);
    // The redraw the window's own commands make: a failure is reported, never passed on.
    void redrawReported();

    // The page texts: "终止页：" end, "起始页：" start, "第 n 页".
    void writePageTexts(int32_t current);
    void writePageText(int32_t page);
    static QString pageText(int32_t page);
    // The not-ready state of a load without print records: the panel and the empty texts.
    void showNotReady();
    // The end of a load: on open print records the steps that need them (loadWithRecords);
    // otherwise the not-ready state, and those steps run as soon as records can be read,
    // however they were rebuilt and however the window is reached (holdPageState).
    void loadWithRecordsOrWait();
    // When the load waits for records and they are open now: the steps it left out run; true.
    bool loadIfRecordsCame();

    // The font dialog of a text item, opened on `current`; the confirmed font, or nothing when
    // cancelled (then nothing at all changes).
    static std::optional<platform::TextItemFont> chooseFont(const platform::TextItemFont& current);
    // The font dialog of text item k (1..11) of layout `l`, opened on the item's whole current
    // font at its size at 100 %, so that confirming it unchanged changes nothing.
    static std::optional<platform::TextItemFont> chooseItemFont(const layout::LayoutState& l,
                                                                int k);

    // 选择设置 of a window with saved layouts: nothing while the print records are not open or
    // no layout of `kind` is saved; else the layout chooser is shown for them, a failure to
    // show it reported under "提示信息". Layouts that cannot be read (as the chooser reads them:
    // core::readSavedLayoutTables) are said under "提示信息" too, named as the window calls them
    // ("标签设置", "信封设置").
    void chooseSavedLayout(core::LayoutKind kind);
    // The shared saved-layout rows (layoutRecordset, layoutFontRecordset) read anew, in the same
    // way, as the window's activation reads them: only a refresh, so a store another program
    // holds is not waited for, and rows that cannot be read leave those read before.
    static void refreshSavedLayoutRows(core::LayoutKind kind);

    static QString describe(std::exception_ptr e);
    void showError(const QString& description);

    // Moves the page with the scroll bars (the default: the page at minus the bar's value).
    virtual void hScrollChanged();
    virtual void vScrollChanged();

private:
    void buildPreview(const print::WindowShape& shape);
    void buildBottomBar(const print::WindowShape& shape);
    template <class Container>
    void addMenuEntries(Container* parent, const std::vector<print::MenuEntry>& entries);
    // One control of a table, named, with its tooltip, connected to its handler.
    QWidget* makeControl(QWidget* parent, const print::ToolControl& c);

    core::PagingPolicy policy_;
    QLineEdit* endPageBox_ = nullptr;
    QLineEdit* startPageBox_ = nullptr;
    QLineEdit* pageBox_ = nullptr;
    std::array<QPushButton*, 4> pageButtons_{};
    std::vector<std::pair<print::BarRole, QPushButton*>> barButtons_;
    std::vector<print::ZoomStep> zoomSteps_;
    bool loadWaitsForRecords_ = false;
    QString zoomOtherForm_;
    platform::Canvas* previewOverride_ = nullptr;
    platform::PagedCanvas* printerOverride_ = nullptr;
};
