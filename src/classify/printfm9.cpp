/*
 * Runs the classification from this window. Form_Load empties the four class tables and reads
 * their counts, Command2_Click sorts the shared print records into them, and Command3_Click opens
 * the browser on one class. The address line length comes from the label window while it is open.
 * Otherwise the value read at load, kept in lineChars_, is used. While a run lasts, running_
 * disables the buttons, core::state().classificationRunning is set, and a close request waits in
 * closeWhenDone_ until the run ends. classCount_ holds the counts the browse buttons check; it is
 * set at load and after a run that finishes or stops.
 */
#include "classify/printfm9.h"

#include "basic/dialogs.h"
#include "basic/pointer.h"
#include "basic/twips.h"
#include "classify/classifier.h"
#include "classify/printfm8.h"
#include "core/appstate.h"
#include "core/fields.h"
#include "labels/printfm1.h"
#include "widgets/controls.h"

#include <QCloseEvent>
#include <QPointer>

printFm9::printFm9() : Form(QStringLiteral("printFm9")) {
    setWindowTitle(QStringLiteral("按标签定义行宽归类记录"));
    setBorder(Border::FixedDialog, true);
    QWidget* c = client();
    Label2 = platform::makeLabel(c, QStringLiteral("Label2"), QString(), 360, 120);
    Text2 = platform::makeTextBox(c, QStringLiteral("Text2"), QString(), 4320, 120, 1455, 270);
    Text2->setReadOnly(true);
    Frame1 = new QGroupBox(c);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    platform::placeTwips(Frame1, 240, 360, 5535, 2895);
    Label1 =
        platform::makeLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("结果显示"), 240, 240);
    for (int k = 0; k < 4; ++k) {
        Text1[k] = platform::makeTextBox(Frame1, QStringLiteral("Text1(%1)").arg(k),
                                         classify::className(k), 240, 480 + 480 * k, 3975, 270);
        Text1[k]->setReadOnly(true);
        Command3[k] = platform::makeButton(Frame1, QStringLiteral("Command3(%1)").arg(k),
                                           QStringLiteral("浏览"), 4440, 480 + 480 * k, 855, 255);
        connect(Command3[k], &QPushButton::clicked, this, [this, k] { Command3_Click(k); });
    }
    Command2 = platform::makeButton(Frame1, QStringLiteral("Command2"),
                                    QStringLiteral("按标签行宽归类"), 240, 2400, 3015, 375);
    Command1 = platform::makeButton(Frame1, QStringLiteral("Command1"), QStringLiteral("返回"),
                                    4440, 2400, 855, 255);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    setTwipsSize(6015, 3495);
    moveTwips(3555, 2145);
}

void printFm9::Form_Load() {
    const core::AppState& s = core::state();
    Text2->setText(QStringLiteral("0"));
    // Without a label window at load, the length a label window loads with is shown and kept for
    // runs.
    lineChars_ = labelLineChars(printFm1::kLoadLineChars);
    Label2->setText(QStringLiteral("定义标签行字符数 = ") + QString::number(lineChars_));
    Label2->adjustSize();

    // The previous classification is cleared, as the confirmation said. A failure of the own
    // database itself is said once, however many tables it kept from being emptied or read.
    QStringList problems;
    classCount_ = {};
    if (const platform::OwnDbPtr& db = s.ownDbConnection) {
        const platform::StoreError cleared = classify::clearClassTables(*db, &problems);
        // The store failure is added here, and classRowCounts is told through its third argument,
        // so that the failure is not said a second time.
        if (cleared.failed()) problems << cleared.failureMessage(QStringLiteral("不能清空归类表"));
        classCount_ = classify::classRowCounts(*db, &problems, cleared.failed());
    }
    // The problems are shown but the window stays open, so a run can still be tried.
    if (!problems.isEmpty())
        platform::dialogs().messageBox(problems.join(QLatin1Char('\n')), platform::MsgButtons::Ok,
                                       platform::MsgIcon::None, QStringLiteral("提示信息"));
}

// The label window is looked up on every call, so a length changed there during a run applies from
// the next record on.
int printFm9::labelLineChars(int closed) {
    // The records are classified for labels: by the label window's line length.
    if (const printFm1* labels = platform::forms().find<printFm1>())
        return labels->layout().addressLineChars;
    return closed;
}

// All the buttons switch together, so while doEvents runs inside a run, no second run, return or
// browse can start.
void printFm9::setRunning(bool running) {
    running_ = running;
    Command2->setEnabled(!running);
    Command1->setEnabled(!running);
    for (QPushButton* b : Command3) b->setEnabled(!running);
}

void printFm9::Command2_Click() {
    // Guards against a second click delivered by doEvents inside the pause.
    if (running_) return;
    // Every path that shows a message calls restore() first.
    platform::PointerGuard pointer(platform::Pointer::Hourglass);
    const platform::RecordsetPtr records = core::state().printRecordset;
    // With no print records nothing runs and nothing is cleared.
    if (!platform::hasRecords(records)) return;
    // A class handed to the label window meanwhile is no source to classify: the run empties
    // every class table first.
    if (core::isClassTable(records->sourceName())) {
        pointer.restore();
        platform::dialogs().messageBox(
            QStringLiteral("当前数据表是已分类表： ") + records->sourceName() +
                QStringLiteral(" ，不能再执行此操作！"),
            platform::MsgButtons::Ok, platform::MsgIcon::None, platform::programTitle());
        return;
    }

    // self turns null if the window is deleted during doEvents. alive() also fails once the
    // registry no longer lists this window. After that, no member may be touched.
    QPointer<printFm9> self(this);
    // The window is gone when the program closed it (its registry no longer knows it).
    auto alive = [self] { return self && platform::forms().find<printFm9>() == self.data(); };
    // Class printing waits while the run lasts, whichever way it ends.
    struct RunFlag {
        // The flag lives on the stack, so it is cleared on every return below, including the one
        // taken when the window has gone.
        RunFlag() { core::state().classificationRunning = true; }
        ~RunFlag() { core::state().classificationRunning = false; }
    } runFlag;
    setRunning(true);
    // The line-length callback captures a copy of lineChars_, not this, so it keeps working if the
    // window goes during the run.
    const classify::RunResult result =
        classify::classifyPrintRecords([shown = lineChars_] { return labelLineChars(shown); },
                                       [self, alive](int position) {
                                           // The pause shows the last record's position in Text2
                                           // and lets events run. It stops the run if the window
                                           // was closed before or during them.
                                           if (!alive()) return false;
                                           self->Text2->setText(QString::number(position));
                                           platform::doEvents();
                                           return alive();
                                       },
                                       pauseMs);
    // If the window went during the run, none of its members is touched, not even the buttons.
    if (!alive()) return;
    setRunning(false);
    // NoRecords changed nothing, so the captions and counts stay as they were.
    if (result.status == classify::RunResult::Status::NoRecords) return;

    platform::Dialogs& d = platform::dialogs();
    if (result.status == classify::RunResult::Status::Stopped) {
        // A stopped run left every table empty, so the counts drop to 0 and browsing refuses every
        // class until the next run.
        classCount_ = {};
        for (int k = 0; k < 4; ++k) Text1[k]->setText(classify::className(k));
        pointer.restore();
        d.messageBox(QStringLiteral("打印记录已更换或关闭，归类没有完成，归类表已清空！"),
                     platform::MsgButtons::Ok, platform::MsgIcon::None, QStringLiteral("提示信息"));
    } else if (result.status == classify::RunResult::Status::Failed) {
        // Nothing of the run was kept: the class tables, their counts and captions stay as
        // they were before it.
        pointer.restore();
        d.messageBox(result.lastError, platform::MsgButtons::Ok, platform::MsgIcon::None,
                     platform::programTitle());
    } else {
        // After a finished run, Text2 shows the record count, meaning every record was passed.
        Text2->setText(QString::number(records->recordCount()));
        classCount_ = result.counts;
        for (int k = 0; k < 4; ++k) Text1[k]->setText(classify::countText(k, classCount_[k]));
        pointer.restore();
        // Rows a table refused were dropped in a run that otherwise finished; the last such
        // failure is shown instead of OK.
        if (!result.lastError.isEmpty())
            d.messageBox(result.lastError, platform::MsgButtons::Ok, platform::MsgIcon::None,
                         platform::programTitle());
        else
            d.messageBox(QStringLiteral("OK! "), platform::MsgButtons::Ok, platform::MsgIcon::None,
                         QStringLiteral("信息提示"));
    }
    // A close asked for during the run is carried out now, after the result has been shown.
    if (closeWhenDone_ && alive()) closeForm();
}

void printFm9::Command3_Click(int index) {
    // A class whose count here is 0 does not open the browser.
    if (running_ || index < 0 || index > 3 || classCount_[index] <= 0) return;
    // printFm8 reads currentTable when it loads, so it must be set before the show.
    core::state().currentTable = core::classTableNames()[index];
    platform::forms().show<printFm8>();
}

void printFm9::Command1_Click() {
    if (running_) return;
    // Leaves no class table named once this window is gone.
    core::state().currentTable.clear();
    closeForm();
}

void printFm9::closeEvent(QCloseEvent* e) {
    if (running_) {
        // The event is ignored so the window stays while its run still uses it; the close is done
        // at the end of Command2_Click.
        closeWhenDone_ = true;
        e->ignore();
        return;
    }
    Form::closeEvent(e);
}
