// The base of every print window: the preview area with its page and scroll bars, the panel
// shown while the print records are not ready, the bottom bar with the page texts, the four
// page buttons and the commands 打印测试, 打印, 打印范围, 数据显示 and 返回, the zoom steps, the
// print bracket with its error report, and the font dialog of a text item. A window supplies
// tables of its controls, menus and toolbars with their handlers (the base builds and connects
// them), its scaling, its page drawing and its print run.
#pragma once

#include "basic/textitemfont.h"
#include "core/paging.h"
#include "device/canvas.h"
#include "device/previewcanvas.h"
#include "widgets/form.h"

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
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class PrintWindow;

namespace print {

// What a button or menu item of a print window runs, given the window: a function, or a member
// function of the window's class (`&printFm1::Command8_Click`).
class Handler : public std::function<void(PrintWindow&)> {
public:
    using Function = std::function<void(PrintWindow&)>;
    using Function::Function;
    Handler() = default;
    template <class W, std::enable_if_t<std::is_base_of_v<PrintWindow, W>, int> = 0>
    Handler(void (W::*f)()) : Function([f](PrintWindow& w) { (static_cast<W&>(w).*f)(); }) {}
};

// A handler that calls member `f` of window class W with `arg` (an item of an indexed family).
template <class W>
Handler call(void (W::*f)(int), int arg) {
    static_assert(std::is_base_of_v<PrintWindow, W>, "a handler of a print window");
    return [f, arg](PrintWindow& w) { (static_cast<W&>(w).*f)(arg); };
}

// A control placed in twips of its parent.
struct Place {
    int left = 0, top = 0, width = 0, height = 0;
};

// What a control of the bottom bar does.
enum class BarRole {
    EndPage,
    StartPage,
    Page,
    PageButton,
    TestPrint,
    Print,
    PrintRange,
    DataDisplay,
    Return,
    Button,  // a command of the window's own
    TextBox  // a text box of the window's own
};

// A control of the bottom bar. The base connects a button to its handler; the page buttons
// without one run the base's paging (pageButtonClicked).
struct BarControl {
    BarRole role;
    const char* name;  // control name; the page buttons carry their index: "Command9(0)"
    const char* caption;
    Place place;
    Handler onClick = nullptr;
};

// A control of a toolbar: a button (its caption; the handler runs when it is clicked), a text
// box (its first text; the handler runs when its text changes) or an editable combo box (its
// edit text; the handler runs when an item is chosen). Its place is in twips of the bar; in a
// bar that lays its controls out in a row, only its width counts.
enum class ToolKind { Button, TextBox, ComboBox };
struct ToolControl {
    ToolKind kind;
    const char* name;
    const char* text;
    Place place;
    Handler onChange = nullptr;
    const char* toolTip = "";
};

// A toolbar of the client area: its name, its place in twips, whether it lays its controls out
// in a row (else each stands at its place), and its controls in order.
struct ToolbarShape {
    const char* name;
    Place place;
    bool laidOut = false;
    std::vector<ToolControl> controls;
};

// The control of that name among the children of `parent` (nullptr when there is none).
template <class T>
T* control(const QWidget* parent, const char* name) {
    return parent->findChild<T*>(QString::fromLatin1(name));
}

// An entry of a window's menu bar: an item (name, caption, handler), a menu of entries, or a
// separator. An item directly on the bar is an action of the bar. A menu without a name stays
// unnamed.
struct MenuEntry {
    enum class Kind { Item, Menu, Separator };
    Kind kind = Kind::Item;
    QString name;
    QString caption;
    Handler onTrigger = nullptr;     // an item's
    std::vector<MenuEntry> entries;  // a menu's
};

inline MenuEntry item(const QString& name, const QString& caption, Handler onTrigger) {
    return {MenuEntry::Kind::Item, name, caption, std::move(onTrigger), {}};
}
inline MenuEntry menu(const QString& name, const QString& caption, std::vector<MenuEntry> entries) {
    return {MenuEntry::Kind::Menu, name, caption, nullptr, std::move(entries)};
}
inline MenuEntry separator() {
    return {MenuEntry::Kind::Separator, QString(), QString(), nullptr, {}};
}

// A menu family: items (name, caption) whose handler is told the item's index, from 0.
template <class W>
std::vector<MenuEntry> family(std::initializer_list<std::pair<const char*, const char*>> items,
                              void (W::*f)(int)) {
    std::vector<MenuEntry> entries;
    for (const auto& [name, caption] : items) {
        const int index = static_cast<int>(entries.size());
        entries.push_back(
            item(QString::fromUtf8(name), QString::fromUtf8(caption), call(f, index)));
    }
    return entries;
}

// Menu items each naming its own argument for the handler (a text item's number, say).
struct ArgumentItem {
    const char* name;
    const char* caption;
    int argument;
};
template <class W>
std::vector<MenuEntry> itemsWithArguments(std::initializer_list<ArgumentItem> items,
                                          void (W::*f)(int)) {
    std::vector<MenuEntry> entries;
    for (const ArgumentItem& i : items)
        entries.push_back(
            item(QString::fromUtf8(i.name), QString::fromUtf8(i.caption), call(f, i.argument)));
    return entries;
}

// One step of a zoom menu: its item (name, caption), the zoom, the page's place in the preview
// area, the zoom box text. A window whose page place is also its print offset (the envelope),
// or whose page stays where the user put it (the listing), keeps the page where it is.
struct ZoomStep {
    const char* item;
    const char* itemCaption;
    int percent;
    double left, top;
    const char* caption;
    bool keepsPlace = false;
};

// The shape of a print window's fixed controls.
struct WindowShape {
    const char* formName = "";
    const char* caption = "";
    int widthTwips = 12000, heightTwips = 9000;
    bool titleBar = true;     // false: no title bar, no close box, not in the task bar
    int32_t background = -1;  // colour number of the client area (0x00BBGGRR), -1 the default grey
    // The preview area Picture1 and its colour, and the page Picture2 in it (millimetres).
    Place previewArea;
    int32_t previewAreaColour = 0x00E2FCF4;
    double pageLeft = 0, pageTop = 0, pageWidth = 210, pageHeight = 297;
    Place hScroll, vScroll;
    // The not-ready panel, in twips of the page, and its text's left.
    Place notReady;
    int notReadyTextLeft = 240;
    // The bottom bar.
    const char* barName = "Frame1";
    Place bar;
    bool barFramed = false;
    std::vector<BarControl> barControls;
    // The zoom menu's steps in menu order, and the zoom box's words for a zoom none of them
    // names (another window set it): "%1" the zoom in percent.
    std::vector<ZoomStep> zoomSteps;
    const char* zoomOtherForm = "%1 %";
};

// The zoom box's text for a zoom: the caption of the step of that zoom among [first, last),
// else `otherForm` with "%1" the zoom in percent (a zoom another window set).
QString zoomCaption(const ZoomStep* first, const ZoomStep* last, double zoom,
                    const QString& otherForm);

}  // namespace print

class PrintWindow : public platform::Form {
    Q_OBJECT
public:
    PrintWindow(const print::WindowShape& shape, const core::PagingPolicy& policy);

    // The print records were rebuilt by the print menu for this window while it is open: its
    // records per page go to them and its page range is clamped to them.
    virtual void printRecordsRebuilt();

    // The shared page state becomes this window's: its records per page and its own range
    // (core::paging::take). When that changed the page state, pageStateTaken runs; true then.
    bool holdPageState(core::paging::NewRecords onNew = core::paging::NewRecords::WholeRange);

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

    // The zoom box names the zoom the page is scaled to: each window's zoom scaling writes the
    // shared zoom, so the box names the zoom of the page drawn next whichever window set it; a
    // command that draws the page at 100 % without that scaling says so too. A box whose text
    // names that zoom already is left as it is (the windows word a zoom differently at load).
    void showZoom(double zoom);

    // Test seams: draw the preview, or print, on another surface (nullptr: Picture2's picture,
    // the program's printer).
    void setPreviewSurface(platform::Canvas* surface) { previewOverride_ = surface; }
    void setPrinterSurface(platform::PagedCanvas* surface) { printerOverride_ = surface; }
    platform::Canvas& previewSurface();
    platform::PagedCanvas& printerSurface();

protected:
    // What a window supplies.
    // The records per page it applies to rebuilt print records (below 1: none).
    virtual int rebuildRecordsPerPage() const = 0;
    // Base layout copied to the working layout, then the working layout times the zoom.
    virtual void scaleToBase() {}
    virtual void scaleToZoom() {}
    // Clears the page and draws it; a failure passes to the caller.
    virtual void redrawPage() = 0;
    // Prints the range from the current page to the end page on the printer; a failure passes
    // to the caller.
    virtual void printRange(platform::PagedCanvas& printer) = 0;
    // After the page to show was chosen (by a page button, or as the current page at the end of
    // a print run), before the redraw: a window that draws the record at the cursor moves it
    // there.
    virtual void pageChosen(int32_t /*page*/) {}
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
    // 打印 (the range) and 打印测试 (the current page alone): the zoom kept and set to 100 %,
    // the page drawn at 100 %, the run on the printer inside a print run, the end page and the
    // zoom restored (unless `zoomAfter` keeps 100 %), the page shown named, the redraw; a
    // failure ends the job and is reported once by reportPrintFailure, a printer that cannot
    // start or take the job too. The printer's orientation is put back when the run ends. The
    // print records must be open.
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

    // The font dialog of a text item, opened on `current`; the confirmed font, or nothing when
    // cancelled (then nothing at all changes).
    static std::optional<platform::TextItemFont> chooseFont(const platform::TextItemFont& current);
    // The font dialog of shared text item k (1..11), opened on the item's whole current font
    // at its size at 100 %, so that confirming it unchanged changes nothing.
    static std::optional<platform::TextItemFont> chooseItemFont(int k);

    // 选择设置 of a window with saved layouts: nothing while the print records are not open or
    // `settingsTable` holds no saved layout; else the layout chooser is shown for `mode` (1 the
    // label window's layouts, 3 the envelope window's), a failure to show it reported under
    // "提示信息".
    void chooseSavedLayout(int mode, const QString& settingsTable);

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

    core::PagingPolicy policy_;
    QLineEdit* endPageBox_ = nullptr;
    QLineEdit* startPageBox_ = nullptr;
    QLineEdit* pageBox_ = nullptr;
    std::array<QPushButton*, 4> pageButtons_{};
    std::vector<std::pair<print::BarRole, QPushButton*>> barButtons_;
    std::vector<print::ZoomStep> zoomSteps_;
    QString zoomOtherForm_;
    platform::Canvas* previewOverride_ = nullptr;
    platform::PagedCanvas* printerOverride_ = nullptr;
};
