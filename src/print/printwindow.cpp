/*
 * Holds the behaviour shared by the print windows. It builds the preview, bottom bar, toolbars and
 * menus from shape tables, and runs the paging, printing, zoom and layout actions their controls
 * trigger. Page state lives in the shared app state, and holdPageState takes it for this window
 * through core::paging before most actions. A window loaded before the print records opened waits
 * on loadWaitsForRecords_ and finishes its load at the first holdPageState or rebuild that finds
 * them open. The drawing and layout steps it calls include redrawPage, scaleToBase, scaleToZoom,
 * printRange and pageChosen. Errors appear in a message box, and print failures go through
 * reportPrintFailure.
 */
#include "print/printwindow.h"

#include "basic/dialogs.h"
#include "basic/failure.h"
#include "basic/pointer.h"
#include "basic/twips.h"
#include "basic/vb.h"
#include "core/savedlayouttables.h"
#include "core/stateevents.h"
#include "device/printercanvas.h"
#include "print/windows.h"
#include "widgets/controls.h"
#include "widgets/printsetup.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using platform::placeTwips;
using platform::twipsToMm;

// The preview is built before the bottom bar, and the window is sized last. The rebuild signal
// carries a window name, so each window reacts only to rebuilds named for it.
PrintWindow::PrintWindow(const print::WindowShape& shape, const core::PagingPolicy& policy)
    : Form(QString::fromLatin1(shape.formName)),
      policy_(policy),
      zoomSteps_(shape.zoomSteps),
      zoomOtherForm_(QString::fromUtf8(shape.zoomOtherForm)) {
    setWindowTitle(QString::fromUtf8(shape.caption));
    setBorder(shape.titleBar ? Border::Sizable : Border::None, shape.titleBar);
    // A negative colour number leaves the client area's colour alone and greys the window itself
    // instead.
    if (shape.background >= 0)
        platform::setBackground(client(), platform::colourFromNumber(shape.background));
    else
        platform::setBackground(this, QColor(224, 224, 224));
    buildPreview(shape);
    buildBottomBar(shape);
    setTwipsSize(shape.widthTwips, shape.heightTwips);

    // The print menu's rebuild for this window.
    connect(&core::stateEvents(), &core::StateEvents::printRecordsRebuiltFor, this,
            [this](const QString& name) {
                if (name == objectName()) printRecordsRebuilt();
            });
}

bool PrintWindow::event(QEvent* e) {
    // The offscreen platform has no stacking to change.
    if (e->type() == QEvent::WindowActivate &&
        QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
    return Form::event(e);
}

void PrintWindow::buildPreview(const print::WindowShape& shape) {
    QWidget* c = client();
    Picture1 = new platform::PictureBox(c);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setBackColor(shape.previewAreaColour);
    const print::Place& a = shape.previewArea;
    // The preview area's place is in twips and is converted to millimetres for Move. The page
    // inside it is moved with the shape's values as they stand.
    Picture1->Move(twipsToMm(a.left), twipsToMm(a.top), twipsToMm(a.width), twipsToMm(a.height));

    Picture2 = new platform::PictureBox(Picture1);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->Move(shape.pageLeft, shape.pageTop, shape.pageWidth, shape.pageHeight);

    const platform::NotReadyPanel notReady = platform::makeNotReadyPanel(
        Picture2, shape.notReady.left, shape.notReady.top, shape.notReadyTextLeft);
    Picture3 = notReady.panel;
    Label1 = notReady.label;
    // The not-ready panel starts hidden; showWhetherReady and showNotReady are what show it.
    Picture3->hide();

    HScroll1 = new QScrollBar(Qt::Horizontal, c);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    placeTwips(HScroll1, shape.hScroll.left, shape.hScroll.top, shape.hScroll.width,
               shape.hScroll.height);
    VScroll1 = new QScrollBar(Qt::Vertical, c);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    placeTwips(VScroll1, shape.vScroll.left, shape.vScroll.top, shape.vScroll.width,
               shape.vScroll.height);
    // Each scroll handler moves the page by the negated value, so a larger value slides the page
    // further left or up.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { hScrollChanged(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { vScrollChanged(); });
}

void PrintWindow::buildBottomBar(const print::WindowShape& shape) {
    bottomBar = new QFrame(client());
    bottomBar->setObjectName(QString::fromLatin1(shape.barName));
    if (shape.barFramed) bottomBar->setFrameShape(QFrame::StyledPanel);
    placeTwips(bottomBar, shape.bar.left, shape.bar.top, shape.bar.width, shape.bar.height);
    // Page buttons are counted in table order, and their index 0–3 becomes a core::PageButton in
    // pageButtonClicked. Page buttons past the fourth are not created.
    int pageButton = 0;
    for (const print::BarControl& b : shape.barControls) {
        const QString name = QString::fromLatin1(b.name);
        const print::Place& p = b.place;
        switch (b.role) {
            case print::BarRole::EndPage:
            case print::BarRole::StartPage:
            case print::BarRole::Page:
            case print::BarRole::TextBox: {
                QLineEdit* box = platform::makeTextBox(bottomBar, name, QString(), p.left, p.top,
                                                       p.width, p.height);
                if (b.role == print::BarRole::EndPage) endPageBox_ = box;
                if (b.role == print::BarRole::StartPage) startPageBox_ = box;
                if (b.role == print::BarRole::Page) pageBox_ = box;
                break;
            }
            case print::BarRole::PageButton: {
                if (pageButton >= 4) break;
                QPushButton* button =
                    platform::makeButton(bottomBar, name, QString::fromUtf8(b.caption), p.left,
                                         p.top, p.width, p.height);
                pageButtons_[pageButton] = button;
                const int index = pageButton++;
                // A table handler replaces the default page stepping for that button.
                if (b.onClick)
                    connect(button, &QPushButton::clicked, this,
                            [this, h = b.onClick] { h(*this); });
                else
                    connect(button, &QPushButton::clicked, this,
                            [this, index] { pageButtonClicked(index); });
                break;
            }
            default: {
                QPushButton* button =
                    platform::makeButton(bottomBar, name, QString::fromUtf8(b.caption), p.left,
                                         p.top, p.width, p.height);
                // Plain buttons are not recorded, so barButton finds only buttons that have a
                // role.
                if (b.role != print::BarRole::Button) barButtons_.emplace_back(b.role, button);
                if (b.onClick)
                    connect(button, &QPushButton::clicked, this,
                            [this, h = b.onClick] { h(*this); });
                break;
            }
        }
    }
}

// Returns the first button of that role, or nullptr when the bar has none.
QPushButton* PrintWindow::barButton(print::BarRole role) const {
    for (const auto& [r, button] : barButtons_)
        if (r == role) return button;
    return nullptr;
}

// Actions that carry a submenu are skipped, since addMenuEntries gives a menu's action the menu's
// name.
QAction* PrintWindow::menuItem(const QString& name) const {
    const auto actions = findChildren<QAction*>(name);
    for (QAction* a : actions)
        if (!a->menu()) return a;
    return nullptr;
}

QToolBar* PrintWindow::addToolbar(const print::ToolbarShape& shape) {
    auto* bar = new QToolBar(client());
    bar->setObjectName(QString::fromLatin1(shape.name));
    bar->setMovable(false);
    placeTwips(bar, shape.place.left, shape.place.top, shape.place.width, shape.place.height);
    // A laid-out bar takes its controls from the client area in a row; a plain bar holds them
    // at their places.
    QWidget* parent = shape.laidOut ? client() : bar;
    for (const print::ToolControl& c : shape.controls) {
        QWidget* w = makeControl(parent, c);
        const print::Place& p = c.place;
        if (shape.laidOut) {
            w->setFixedWidth(platform::twipsToPixels(p.width));
            bar->addWidget(w);
        } else {
            placeTwips(w, p.left, p.top, p.width, p.height);
        }
    }
    return bar;
}

void PrintWindow::addControls(QWidget* parent, const std::vector<print::ToolControl>& controls) {
    for (const print::ToolControl& c : controls)
        placeTwips(makeControl(parent, c), c.place.left, c.place.top, c.place.width,
                   c.place.height);
}

QWidget* PrintWindow::makeControl(QWidget* parent, const print::ToolControl& c) {
    const QString text = QString::fromUtf8(c.text);
    QWidget* w = nullptr;
    switch (c.kind) {
        case print::ToolKind::Button: {
            auto* b = new QPushButton(text, parent);
            if (c.onChange)
                connect(b, &QPushButton::clicked, this, [this, h = c.onChange] { h(*this); });
            w = b;
            break;
        }
        case print::ToolKind::TextBox: {
            auto* t = new QLineEdit(text, parent);
            if (c.onChange)
                connect(t, &QLineEdit::textChanged, this, [this, h = c.onChange] { h(*this); });
            w = t;
            break;
        }
        case print::ToolKind::ComboBox: {
            auto* box = new QComboBox(parent);
            box->setEditable(true);
            // The text goes into the edit field only; the combo gets no item for it.
            if (!text.isEmpty()) box->setEditText(text);
            if (c.onChange)
                connect(box, QOverload<int>::of(&QComboBox::activated), this,
                        [this, h = c.onChange] { h(*this); });
            w = box;
            break;
        }
    }
    w->setObjectName(QString::fromLatin1(c.name));
    // toolTip must point at a string; an empty one sets no tip.
    if (*c.toolTip) w->setToolTip(QString::fromUtf8(c.toolTip));
    return w;
}

template <class Container>
void PrintWindow::addMenuEntries(Container* parent, const std::vector<print::MenuEntry>& entries) {
    for (const print::MenuEntry& e : entries) {
        switch (e.kind) {
            case print::MenuEntry::Kind::Separator:
                parent->addSeparator();
                break;
            case print::MenuEntry::Kind::Menu: {
                QMenu* m = parent->addMenu(e.caption);
                if (!e.name.isEmpty()) {
                    // The menu and its action both carry the name, and menuItem tells them apart
                    // by whether the action has a menu.
                    m->setObjectName(e.name);
                    m->menuAction()->setObjectName(e.name);
                }
                addMenuEntries(m, e.entries);
                break;
            }
            case print::MenuEntry::Kind::Item: {
                QAction* a = parent->addAction(e.caption);
                a->setObjectName(e.name);
                if (e.onTrigger)
                    connect(a, &QAction::triggered, this, [this, h = e.onTrigger] { h(*this); });
                break;
            }
        }
    }
}

void PrintWindow::buildMenuBar(const std::vector<print::MenuEntry>& entries) {
    addMenuEntries(menuBar(), entries);
}

// An override, when set, replaces the preview picture or the program printer for every drawing and
// print step.
platform::Canvas& PrintWindow::previewSurface() {
    return previewOverride_ ? *previewOverride_ : Picture2->canvas();
}

platform::PagedCanvas& PrintWindow::printerSurface() {
    return printerOverride_ ? *printerOverride_ : platform::programPrinter();
}

// A waiting load that now finds records does the whole load instead. Otherwise the page state is
// taken and core::paging adjusts it for the rebuilt records.
void PrintWindow::printRecordsRebuilt() {
    if (loadIfRecordsCame()) return;
    holdPageState();
    // Records that could not be read leave the window's range as it was, for when they can.
    if (!platform::isOpen(core::state().printRecordset)) return;
    core::paging::clampAfterRebuild(rebuildRecordsPerPage(), policy_);
}

void PrintWindow::showWhetherReady() {
    // A window whose load waits for records shows its load's not-ready state.
    if (loadWaitsForRecords_) return;
    const bool open = platform::isOpen(core::state().printRecordset);
    // Only the transitions act: the panel is shown once when the records close and hidden once
    // when they open, so repeated calls do not clear the page again.
    if (!open && Picture3->isHidden()) {
        previewSurface().Cls();
        // On a page drawn small (a zoom) the panel moves left as far as it must to be read.
        const int fitted =
            std::max(0, std::min(Picture3->x(), Picture2->width() - Picture3->width()));
        Picture3->move(fitted, Picture3->y());
        showNotReady();
    } else if (open && !Picture3->isHidden()) {
        Picture3->hide();
    }
}

bool PrintWindow::recordsToPrint() {
    const core::AppState& s = core::state();
    // Three messages cover the cases: records open but empty, records unreadable at the last
    // build, or records not open at all.
    if (platform::hasRecords(s.printRecordset)) return true;
    if (platform::isOpen(s.printRecordset))
        showError(QStringLiteral("没有可打印的记录！"));
    else if (!s.printRecordsProblem.isEmpty())
        showError(core::unreadAtLastBuildMessage());
    else
        showError(QStringLiteral("数据库没有准备好，不能进行此操作！"));
    return false;
}

// Returns true when the state is held or a waiting load ran, and false only when paging refuses to
// take it.
bool PrintWindow::holdPageState() {
    // A load that waited for records finishes first; its steps hold the page state themselves.
    if (loadIfRecordsCame()) return true;
    showWhetherReady();
    if (!core::paging::take(objectName(), rebuildRecordsPerPage(), policy_)) return false;
    // Page texts are written only while records are open; closed records keep the not-ready texts
    // that showWhetherReady set.
    if (platform::isOpen(core::state().printRecordset)) pageStateTaken();
    return true;
}

bool PrintWindow::changeRecordsPerPage(int recordsPerPage) {
    // The page state is taken first so the new count applies to this window's paging; whether that
    // succeeded is not checked.
    holdPageState();
    return core::paging::setRecordsPerPage(recordsPerPage, policy_);
}

void PrintWindow::pageStateTaken() {
    const int32_t current = core::state().currentPage;
    writePageTexts(current);
    pageChosen(current);
}

QString PrintWindow::pageText(int32_t page) {
    return QStringLiteral("第 %1 页").arg(page);
}

void PrintWindow::writePageTexts(int32_t current) {
    const core::AppState& s = core::state();
    if (endPageBox_) endPageBox_->setText(QStringLiteral("终止页：%1").arg(s.endPage));
    if (startPageBox_) startPageBox_->setText(QStringLiteral("起始页：%1").arg(s.startPage));
    writePageText(current);
}

void PrintWindow::writePageText(int32_t page) {
    if (pageBox_) pageBox_->setText(pageText(page));
}

// The panel is shown, and the page boxes are reset to their bare labels and page 0.
void PrintWindow::showNotReady() {
    Picture3->show();
    if (endPageBox_) endPageBox_->setText(QStringLiteral("终止页："));
    if (startPageBox_) startPageBox_->setText(QStringLiteral("起始页："));
    if (pageBox_) pageBox_->setText(QStringLiteral("第 0 页"));
}

// Without open records the load is postponed: the not-ready texts show, and the first
// holdPageState or rebuild that finds open records runs loadWithRecords.
void PrintWindow::loadWithRecordsOrWait() {
    if (platform::isOpen(core::state().printRecordset)) {
        loadWaitsForRecords_ = false;
        loadWithRecords();
        return;
    }
    loadWaitsForRecords_ = true;
    showNotReady();
}

bool PrintWindow::loadIfRecordsCame() {
    if (!loadWaitsForRecords_ || !platform::isOpen(core::state().printRecordset)) return false;
    // Cleared first: the steps hold the page state, which must not start them again.
    loadWaitsForRecords_ = false;
    // The pointer is an hourglass for the length of the load and is restored when the guard leaves
    // scope.
    platform::PointerGuard hourglass(platform::Pointer::Hourglass);
    Picture3->hide();
    loadWithRecords();
    return true;
}

// The rebuild step runs only when records exist but the range has a start or end page below 1, as
// after a load without records.
void PrintWindow::takeRangeIfLoadedEmpty() {
    const core::AppState& s = core::state();
    if (!platform::hasRecords(s.printRecordset)) return;
    if (s.startPage >= 1 && s.endPage >= 1) return;
    printRecordsRebuilt();
}

void PrintWindow::pageButtonClicked(int index) {
    // Indices outside 0–3 match no PageButton.
    if (index < 0 || index > 3) return;
    holdPageState();
    takeRangeIfLoadedEmpty();
    // With no pages there is nothing to step to, and the page stays as it is.
    if (core::paging::pageCount() < 1) return;
    // The page is rescaled to the current zoom before the step draws it.
    scaleToBase();
    scaleToZoom();
    const auto button = static_cast<core::PageButton>(index);
    int32_t page = 0;
    if (!core::paging::step(button, policy_, &page)) return;
    // First and Last also rewrite the start and end boxes; the other steps change only the page
    // box.
    if (button == core::PageButton::First || button == core::PageButton::Last)
        writePageTexts(page);
    else
        writePageText(page);
    pageChosen(page);
    redrawReported();
}

void PrintWindow::printRangeClicked() {
    if (!platform::isOpen(core::state().printRecordset)) return;
    // The dialog sets this window's range.
    holdPageState();
    core::paging::prepareRangeDialog();
    print::showWindow(print::WindowName::PrintRange);
}

// scaleFirst resets the preview to its base scale before the data window opens.
void PrintWindow::dataDisplayClicked(bool scaleFirst) {
    if (!platform::isOpen(core::state().printRecordset)) return;
    if (scaleFirst) scaleToBase();
    print::showWindow(print::WindowName::DataDisplay);
}

void PrintWindow::printClicked(bool currentPageOnly, ZoomAfterPrint zoomAfter) {
    core::AppState& s = core::state();
    // Nothing to print is said, never passed over in silence.
    if (!recordsToPrint()) return;
    holdPageState();
    takeRangeIfLoadedEmpty();
    // A run asks first when it would lose records; 否 prints nothing.
    if (!readyToPrint()) return;
    std::exception_ptr failure;
    try {
        // testRange lives only inside the try, so it ends before the zoom reset and endPrint
        // below.
        std::optional<core::paging::TestPrintRange> testRange;
        if (currentPageOnly)
            testRange.emplace();  // the page on view alone
        else
            core::paging::beginPrint(policy_);
        // Objects in the try are destroyed in reverse order: the run first, then the orientation
        // guard. The job therefore ends before the printer is turned back.
        platform::PagedCanvas& printer = printerSurface();
        // A run that turns the printer turns it back once its job has ended.
        const platform::OrientationKept orientation(printer);
        // A printer that cannot start or take the job is reported as the window reports a
        // failed run.
        platform::PrintRun run(printer, [this](const QString& error) {
            reportPrintFailure(std::make_exception_ptr(platform::PrinterFailure(error)));
        });
        // The window prints from its own layout at 100 %; the preview stays as it is.
        printRange(printer);
    } catch (...) {
        // Leaving the run's scope has ended the job and restored the end page.
        failure = std::current_exception();
    }
    // FullSize resets the window's own zoom to 100 % and rescales, even after a failure.
    if (zoomAfter == ZoomAfterPrint::FullSize) {
        if (double* zoom = ownZoom()) *zoom = 1;
        scaleToBase();
    }
    // The page shown after the run is the current page, as the page box names it.
    core::paging::endPrint(policy_);
    pageChosen(s.currentPage);
    writePageText(s.currentPage);
    // On success, a redraw failure is reported on its own. After a print failure the redraw's
    // error is swallowed so that only the print failure appears.
    if (!failure) {
        redrawReported();
        return;
    }
    try {
        redrawPage();
    } catch (...) {
        // The failure is reported once.
    }
    reportPrintFailure(failure);
}

// Returns true to print when there is no page to measure, no printer or output folder, the page
// fits, or the user answers Yes.
bool PrintWindow::pageFitsOrPrintAnyway() {
    const std::optional<print::PageOnPaper> page = pageOnPaper();
    if (!page) return true;
    platform::PagedCanvas& printer = printerSurface();
    // A print service that started after the program lists its printers now: the page is
    // measured on that printer's sheet. Without any printer there is no paper to ask about: the
    // run says so.
    if (auto* program = dynamic_cast<platform::ProgramPrinter*>(&printer))
        program->lookAgainIfNone();
    // A printer canvas with neither a printer nor an output folder skips the question, and the run
    // itself reports that.
    if (const auto* real = dynamic_cast<const platform::PrinterCanvas*>(&printer);
        real && !real->hasPrinter() && real->outputFolder().isEmpty())
        return true;
    // A page without its own orientation is measured as the printer stands.
    const platform::Orientation run = page->orientation.value_or(printer.orientation());
    const platform::Orientation turned = run == platform::Orientation::Landscape
                                             ? platform::Orientation::Portrait
                                             : platform::Orientation::Landscape;
    // The printer's sheet as the run will turn it, and turned the other way; the printer is
    // left as it was.
    print::Sheet sheet, turnedSheet;
    {
        // kept restores the printer's orientation at the end of the block, so both sheets are
        // measured without leaving the printer changed.
        const platform::OrientationKept kept(printer);
        printer.setOrientation(turned);
        turnedSheet = print::sheetOf(printer);
        printer.setOrientation(run);
        sheet = print::sheetOf(printer);
    }
    if (!print::overrunOf(*page, sheet).any()) return true;
    return platform::dialogs().messageBox(print::overrunQuestion(*page, run, sheet, turnedSheet),
                                          platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                                          QStringLiteral("提示信息")) == platform::MsgAnswer::Yes;
}

void PrintWindow::reportPrintFailure(std::exception_ptr failure) {
    reportPrintError(describe(failure));
}

void PrintWindow::reportPrintError(const QString& description) {
    showError(description);
}

// The setup dialog edits a copy. The program printer takes the copy's settings and the chosen
// orientation only when the dialog returns a result, so a cancel changes nothing.
void PrintWindow::printSetupClicked() {
    try {
        platform::ProgramPrinter& printer = platform::programPrinter();
        std::unique_ptr<QPrinter> copy = platform::setupCopy(printer);
        const std::optional<platform::PrintSetupResult> result =
            platform::dialogs().printSetup(*copy);
        if (!result) return;
        platform::adoptSetup(
            printer, *copy,
            result->landscape ? platform::Orientation::Landscape : platform::Orientation::Portrait);
    } catch (...) {
        // A failing setup ends quietly and changes nothing.
    }
}

// A zoom is matched exactly against each step's percent / 100. Without a match, the other form is
// filled with the percent; for example, zoom 0.85 with no 85 step fills it with 85.
QString print::zoomCaption(const ZoomStep* first, const ZoomStep* last, double zoom,
                           const QString& otherForm) {
    for (const ZoomStep* step = first; step != last; ++step)
        if (step->percent / 100.0 == zoom) return QString::fromUtf8(step->caption);
    return otherForm.arg(platform::numberText(zoom * 100));
}

QString PrintWindow::zoomCaption(double zoom) const {
    return print::zoomCaption(zoomSteps_.data(), zoomSteps_.data() + zoomSteps_.size(), zoom,
                              zoomOtherForm_);
}

void PrintWindow::showZoom(double zoom) {
    QLineEdit* box = zoomBox();
    if (!box) return;
    // A box that names this zoom already keeps its words (the windows name a zoom differently
    // at load and in their menus).
    static const QRegularExpression percent(QStringLiteral("(\\d+(?:\\.\\d+)?) ?%"));
    const QRegularExpressionMatch m = percent.match(box->text());
    // For example, a box reading "75 %" at zoom 0.75 keeps its text.
    if (m.hasMatch() && std::fabs(m.captured(1).toDouble() / 100 - zoom) < 1e-9) return;
    box->setText(zoomCaption(zoom));
}

void PrintWindow::applyZoomStep(const print::ZoomStep& step) {
    if (!platform::isOpen(core::state().printRecordset)) return;
    // Only windows with their own zoom store the step; the others still rescale and redraw.
    if (double* zoom = ownZoom()) *zoom = step.percent / 100.0;
    scaleToBase();
    scaleToZoom();
    // The scroll bars keep their values; their next change moves the page again.
    if (!step.keepsPlace) Picture2->Move(step.left, step.top);
    if (QLineEdit* box = zoomBox()) box->setText(QString::fromUtf8(step.caption));
    redrawReported();
}

bool PrintWindow::applyZoomStep(int index) {
    // An index outside the window's steps changes nothing and returns false.
    if (index < 0 || index >= static_cast<int>(zoomSteps_.size())) return false;
    applyZoomStep(zoomSteps_[index]);
    return true;
}

// Redraw errors are shown in a message box instead of being passed on to the caller.
void PrintWindow::redrawReported() {
    try {
        redrawPage();
    } catch (...) {
        showError(describe(std::current_exception()));
    }
}

std::optional<platform::TextItemFont> PrintWindow::chooseFont(
    const platform::TextItemFont& current) {
    const std::optional<platform::FontChoice> choice =
        platform::dialogs().chooseFont(current, QStringLiteral("字体"));
    // A cancelled dialog gives no font, and only the chosen font is kept from the choice.
    if (!choice) return std::nullopt;
    return choice->font;
}

std::optional<platform::TextItemFont> PrintWindow::chooseItemFont(const layout::LayoutState& l,
                                                                  int k) {
    // Text items are numbered from 1 to kTextItems; any other k chooses nothing.
    if (k < 1 || k > layout::kTextItems) return std::nullopt;
    platform::TextItemFont current = l.textItemFont[k];
    // The dialog is seeded with fontSizeBase[k] in place of the font's own size.
    current.FontSize = l.fontSizeBase[k];
    return chooseFont(current);
}

void PrintWindow::chooseSavedLayout(core::LayoutKind kind) {
    core::AppState& s = core::state();
    if (!platform::isOpen(s.printRecordset) || !s.ownDbConnection) return;
    // Nothing to choose while no layout of the window is saved; layouts that cannot be read
    // are no such thing.
    core::SavedLayoutTables saved;
    // Here a held own database is waited for. refreshSavedLayoutRows fails at once instead and
    // keeps the old rows.
    const platform::StoreError failure = core::readSavedLayoutTables(
        *s.ownDbConnection, kind, platform::OwnDb::IfHeld::Wait, &saved);
    if (failure.failed()) {
        showError(failure.failureMessage(core::savedLayoutsUnreadable(kind)));
        return;
    }
    // With no saved settings rows there is nothing to choose, and nothing is said.
    if (!platform::hasRecords(saved.settings)) return;
    // The chooser is told which kind of layout it lists before it opens.
    s.layoutChooserMode = core::savedLayoutNames(kind).chooserMode;
    try {
        print::showWindow(print::WindowName::LayoutChooser);
    } catch (...) {
        showError(describe(std::current_exception()));
    }
}

void PrintWindow::refreshSavedLayoutRows(core::LayoutKind kind) {
    core::AppState& s = core::state();
    if (!s.ownDbConnection) return;
    core::SavedLayoutTables saved;
    if (core::readSavedLayoutTables(*s.ownDbConnection, kind, platform::OwnDb::IfHeld::FailAtOnce,
                                    &saved)
            .failed())
        return;
    // Both recordsets are replaced only after a successful read.
    s.layoutRecordset = saved.settings;
    s.layoutFontRecordset = saved.fontStyles;
}

QString PrintWindow::describe(std::exception_ptr e) {
    return platform::describeFailure(e);
}

void PrintWindow::showError(const QString& description) {
    platform::dialogs().messageBox(description, platform::MsgButtons::Ok, platform::MsgIcon::None,
                                   QStringLiteral("提示信息"));
}

// The page moves opposite to the scroll value, so the page's left edge is the negated value.
void PrintWindow::hScrollChanged() {
    Picture2->setLeft(-HScroll1->value());
}

void PrintWindow::vScrollChanged() {
    Picture2->setTop(-VScroll1->value());
}
