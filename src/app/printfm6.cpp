/*
 * Runs the print-range dialog. The 全库打印 box either fills the two page boxes with 1 and the page
 * count and locks them, or unlocks them for typing. 确认 checks both texts, converts them and caps
 * them to the page count, then hands them to core::paging::setRange and closes; any failed check
 * returns silently and leaves the dialog open.
 */
#include "app/printfm6.h"

#include "basic/twips.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "core/paging.h"
#include "widgets/controls.h"

#include <QEvent>
#include <QTimer>

using platform::placeTwips;

namespace {

// Sizes the label to its text first, so only its position is given in twips.
QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->adjustSize();
    platform::moveTwips(l, left, top);
    return l;
}

// The pages of the window whose range the dialog sets.
int pagesOfPrintRecords() {
    return core::paging::rangeDialogPageCount();
}

}  // namespace

printFm6::printFm6() : Form(QStringLiteral("printFm6")) {
    setWindowTitle(QStringLiteral("打印选择"));
    setBorder(Border::FixedToolWindow, false);
    QWidget* c = client();
    Label1 = label(c, "Label1", QStringLiteral("全库打印"), 360, 360);
    Check1 = new QCheckBox(QStringLiteral(" "), c);
    Check1->setObjectName(QStringLiteral("Check1"));
    placeTwips(Check1, 1200, 360, 255, 255);
    Label2 = label(c, "Label2", QStringLiteral("打印起始页"), 240, 720);
    Text1 = new QLineEdit(c);
    Text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(Text1, 1200, 720, 1455, 270);
    Label3 = label(c, "Label3", QStringLiteral("打印终止页"), 240, 1080);
    Text2 = new QLineEdit(c);
    Text2->setObjectName(QStringLiteral("Text2"));
    placeTwips(Text2, 1200, 1080, 1455, 270);
    Command1 = new QPushButton(QStringLiteral("确认"), c);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 2880, 1440, 855, 375);
    Command2 = new QPushButton(QStringLiteral("取消"), c);
    Command2->setObjectName(QStringLiteral("Command2"));
    placeTwips(Command2, 3720, 1440, 855, 375);
    Text1->installEventFilter(this);
    Text2->installEventFilter(this);
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    setTwipsSize(4680, 1920);
}

void printFm6::Form_Load() {
    centreOnScreen();
    // The direct call fills and locks the boxes even when the box was already checked, in which
    // case setChecked emits no toggled signal.
    Check1->setChecked(true);
    Check1_Click();
}

void printFm6::Check1_Click() {
    if (Check1->isChecked()) {
        // The whole range: shown in the boxes; the page state changes only with 确认.
        Text1->setText(QStringLiteral("1"));
        Text2->setText(QString::number(pagesOfPrintRecords()));
        setBoxesEnabled(false);
    } else {
        setBoxesEnabled(true);
    }
}

void printFm6::setBoxesEnabled(bool enabled) {
    for (QLineEdit* box : {Text1, Text2}) {
        box->setEnabled(enabled);
        // A locked box takes the button background so it reads as not editable.
        box->setBackgroundRole(enabled ? QPalette::Base : QPalette::Button);
    }
}

bool printFm6::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The selection is made on the next event-loop pass, after the line edit has finished its
        // own focus-in handling, which would otherwise leave the text unselected.
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return Form::eventFilter(watched, event);
}

void printFm6::Command1_Click() {
    const QString startText = Text1->text();
    const QString endText = Text2->text();
    // Empty, non-numeric, non-positive or reversed entries return without a message, leaving the
    // dialog open.
    if (startText.isEmpty() || endText.isEmpty()) return;
    if (!platform::isNumeric(startText) || !platform::isNumeric(endText)) return;
    const double start = platform::val(startText);
    const double end = platform::val(endText);
    if (start <= 0 || end <= 0) return;
    if (end < start) return;
    const int pages = pagesOfPrintRecords();
    int32_t startPage = 0, endPage = 0;
    // Capping at pages + 1 before conversion keeps a huge entry within int32: with 10 pages an
    // entry of 1e12 becomes 11, then 10 below; a failed conversion returns.
    if (!platform::toInt32HalfEven(std::min<double>(start, pages + 1.0), &startPage) ||
        !platform::toInt32HalfEven(std::min<double>(end, pages + 1.0), &endPage))
        return;
    startPage = std::min(startPage, pages);
    endPage = std::min(endPage, pages);
    // A page below 1 (a number under one half) is refused while there are records.
    if (pages > 0 && (startPage < 1 || endPage < 1)) return;
    // With no pages both entries end as 0 (an entry of 1 is capped to 1.0, then min with 0 gives
    // 0), and the range 0..0 is set.
    core::paging::setRange(startPage, endPage);
    // Unchecked with its signals blocked, so Check1_Click does not run and re-enable the boxes as
    // the dialog closes.
    Check1->blockSignals(true);
    Check1->setChecked(false);
    Check1->blockSignals(false);
    closeForm();
}

void printFm6::Command2_Click() {
    closeForm();
}
