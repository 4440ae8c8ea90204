/*
 * Builds the class-printing window as four rows, one per class, each with a caption, a read-only
 * count box and a print button, and fills the counts when the window loads. Form_Load keeps the
 * counts it read in classCount_, and Command1_Click checks only that array, so a button acts on
 * the count shown at load, not on the table as it stands now. A click on a class with rows hands
 * its class table to the label window and closes this window. If the label window refuses with a
 * reason, the reason is shown and the window stays open.
 */
#include "classify/printfm13.h"

#include "basic/dialogs.h"
#include "basic/twips.h"
#include "classify/classifier.h"
#include "core/appstate.h"
#include "core/fields.h"
#include "labels/classprint.h"
#include "widgets/controls.h"

namespace {

// These arrays are indexed like ClassIndex, so entry k describes the class table
// core::classTableNames()[k].
const char* const kLabels[] = {"A 类记录", "B 类记录", "C 类记录", "D 类记录"};
const char* const kTips[] = {"字段长正常", "地址，单位字段超长", "地址字段超长", "单位字段超长"};
const char* const kButtons[] = {"打印标签A", "打印标签B", "打印标签C", "打印标签D"};

}  // namespace

printFm13::printFm13() : Form(QStringLiteral("printFm13")) {
    setWindowTitle(QStringLiteral("归类记录打印"));
    setBorder(Border::FixedDialog, true);
    Frame1 = new QGroupBox(client());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    platform::placeTwips(Frame1, 120, 60, 4500, 1800);
    for (int k = 0; k < 4; ++k) {
        // Rows are 390 twips apart, so row 0 starts at 240 and row 3 at 240 + 3 × 390 = 1410,
        // which keeps the last button inside the 1800-twip frame.
        const int top = 240 + 390 * k;
        Label1[k] = platform::makeLabel(Frame1, QStringLiteral("Label1(%1)").arg(k),
                                        QString::fromUtf8(kLabels[k]), 240, top + 45);
        Label1[k]->setToolTip(QString::fromUtf8(kTips[k]));
        Text1[k] = platform::makeTextBox(Frame1, QStringLiteral("Text1(%1)").arg(k), QString(),
                                         1320, top, 1095, 270);
        Text1[k]->setToolTip(QStringLiteral("记录数"));
        Text1[k]->setReadOnly(true);
        Command1[k] =
            platform::makeButton(Frame1, QStringLiteral("Command1(%1)").arg(k),
                                 QString::fromUtf8(kButtons[k]), 2640, top - 15, 1575, 315);
        connect(Command1[k], &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
    }
    setTwipsSize(4815, 2385);
}

void printFm13::Form_Load() {
    centreOnScreen();
    QStringList problems;
    // Reset first so that, without an own database connection, every count shows 0 and every
    // button does nothing.
    classCount_ = {};
    if (const platform::OwnDbPtr& db = core::state().ownDbConnection)
        classCount_ = classify::classRowCounts(*db, &problems);
    // A count that could not be read is named among the problems. The window then says why and
    // does not open, rather than show a count it does not know: the next 打印归类记录 reads them
    // again.
    if (!problems.isEmpty()) {
        platform::dialogs().messageBox(problems.join(QLatin1Char('\n')), platform::MsgButtons::Ok,
                                       platform::MsgIcon::None, QStringLiteral("提示信息"));
        closeForm();
        return;
    }
    for (int k = 0; k < 4; ++k) Text1[k]->setText(QString::number(classCount_[k]));
}

void printFm13::Command1_Click(int index) {
    // A class that counted 0 at load does nothing, even if rows were written to it since.
    if (index < 0 || index > 3 || classCount_[index] <= 0) return;
    QString error;
    if (labels::useClassTableForLabels(core::classTableNames()[index], classify::className(index),
                                       &error)) {
        // The label window shows the class when it becomes active again.
        closeForm();
        return;
    }
    // A refusal without error text passes silently.
    if (!error.isEmpty())
        platform::dialogs().messageBox(error, platform::MsgButtons::Ok, platform::MsgIcon::None,
                                       QStringLiteral("提示信息"));
}
