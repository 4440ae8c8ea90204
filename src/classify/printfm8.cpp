/*
 * Shows one class table in a grid bound to the browser's own recordset, with buttons that step
 * through it and a box that jumps to a record number. The constructor lays out the controls.
 * Form_Load opens the table that core::state().currentTable names and binds the grid, but only for
 * a class table. Every move goes through records_ and then calls followCursor() and
 * writePosition(), so the grid selection and the "position/count" box follow the recordset cursor.
 * When currentTable names no class table, the window still opens: the grid is empty and Label1
 * keeps its placeholder caption.
 */
#include "classify/printfm8.h"

#include "basic/dialogs.h"
#include "basic/twips.h"
#include "basic/vb.h"
#include "classify/classifier.h"
#include "core/appstate.h"
#include "core/fields.h"
#include "widgets/controls.h"

#include <QHeaderView>

printFm8::printFm8() : Form(QStringLiteral("printFm8")) {
    setWindowTitle(QStringLiteral("浏览"));
    setBorder(Border::Sizable, true);
    Frame1 = new QGroupBox(client());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    platform::placeTwips(Frame1, 120, 60, 11700, 8220);
    DataGrid1 = new platform::DataGrid(Frame1);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    const QFont song = platform::songFont(9);
    DataGrid1->setFont(song);
    DataGrid1->horizontalHeader()->setFont(song);
    platform::placeTwips(DataGrid1, 120, 240, 11460, 7200);
    const char* const captions[] = {"<<", "<", ">", ">>"};
    for (int i = 0; i < 4; ++i) {
        Command2[i] =
            platform::makeButton(Frame1, QStringLiteral("Command2(%1)").arg(i),
                                 QString::fromLatin1(captions[i]), 240 + 420 * i, 7620, 375, 255);
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    Text1 =
        platform::makeTextBox(Frame1, QStringLiteral("Text1"), QString(), 1980, 7620, 1335, 270);
    Text1->setReadOnly(true);
    Text2 = platform::makeTextBox(Frame1, QStringLiteral("Text2"), QString(), 3480, 7620, 735, 270);
    Command3 = platform::makeButton(Frame1, QStringLiteral("Command3"), QStringLiteral("GO"), 4320,
                                    7620, 615, 255);
    Label2 = platform::makeLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("数据表名： "),
                                 5400, 7650);
    Label1 =
        platform::makeLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("表名"), 6480, 7650);
    Command1 = platform::makeButton(Frame1, QStringLiteral("Command1"), QStringLiteral("返回"),
                                    10440, 7620, 975, 255);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    setTwipsSize(11895, 8370);
}

void printFm8::Form_Load() {
    setTwipsSize(12000, 8880);
    centreOnScreen();
    // Only a class table is ever opened here.
    const core::AppState& s = core::state();
    const QString table = s.currentTable;
    if (!core::isClassTable(table)) return;
    platform::StoreError error;
    // Without a connection, records_ stays the unopened recordset made with the window, so the
    // isOpen checks below skip binding and the position box.
    if (s.ownDbConnection) records_ = s.ownDbConnection->openTable(table, &error);
    // A class that cannot be read is said why, naming the class as the classification window
    // shows it, and the browser does not open rather than show an empty grid: the next 浏览
    // reads the class again.
    if (error.failed()) {
        // The class is named by its place in classTableNames(), as the classification window names
        // it.
        platform::dialogs().messageBox(
            core::classReadFailure(error,
                                   QStringLiteral("不能读取 ") +
                                       classify::className(core::classTableNames().indexOf(table))),
            platform::MsgButtons::Ok, platform::MsgIcon::None, platform::programTitle());
        closeForm();
        return;
    }
    if (platform::isOpen(records_)) DataGrid1->bind(records_);
    Label1->setText(table);
    Label1->adjustSize();
    if (platform::isOpen(records_)) writePosition();
    // The jump box starts at record 1.
    Text2->setText(QStringLiteral("1"));
}

void printFm8::writePosition() {
    const int count = records_->recordCount();
    // A negative cursor position reads as 0, and an empty table as "0/0"; with the cursor on the
    // second of 3 rows the box reads "2/3".
    const int position = count > 0 ? std::max(records_->absolutePosition(), 0) : 0;
    Text1->setText(QStringLiteral("%1/%2").arg(position).arg(count));
}

void printFm8::Command2_Click(int index) {
    if (!platform::hasRecords(records_) || index < 0 || index > 3) return;
    // index is the button's place among <<, <, >, >>, and stepRecord makes the move on the
    // recordset.
    platform::stepRecord(*records_, index);
    DataGrid1->followCursor();
    writePosition();
}

void printFm8::Command3_Click() {
    if (!platform::hasRecords(records_)) return;
    // A whole number from -32768 to 32767, a fraction rounded half to even; any other text
    // goes nowhere.
    const QString text = Text2->text();
    if (!platform::isNumeric(text)) return;
    // For example, "2.5" becomes 2 and "3.5" becomes 4.
    const double n = platform::roundHalfEven(platform::val(text));
    // Zero and negative numbers are refused as well, so only 1 to 32767 reaches the jump. A number
    // past the last record lands on the last one: 50 in a 12-row table goes to record 12.
    if (n < -32768 || n > 32767 || n <= 0) return;
    records_->setAbsolutePosition(std::min(static_cast<int>(n), records_->recordCount()));
    DataGrid1->followCursor();
    writePosition();
}

void printFm8::Command1_Click() {
    // Only closes the window; currentTable keeps the class it named.
    closeForm();
}
