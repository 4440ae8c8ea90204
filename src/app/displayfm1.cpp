/*
 * Shows the shared print recordset in a grid, with four navigation buttons, a position box and a
 * 返回 button that closes the window. The constructor creates the controls, places them in twips and
 * wires their signals. Form_Load centres the window and binds the grid. The grid is bound again
 * whenever stateEvents reports that the print recordset was replaced. writePosition runs after
 * each bind and on every change of the grid's current cell, so the box follows the grid.
 */
#include "app/displayfm1.h"

#include "basic/twips.h"
#include "core/appstate.h"
#include "core/stateevents.h"
#include "widgets/controls.h"

#include <QHeaderView>

using platform::placeTwips;

displayFm1::displayFm1() : Form(QStringLiteral("displayFm1")) {
    setWindowTitle(QStringLiteral("数据显示"));
    setBorder(Border::Sizable, true);
    QWidget* c = client();
    DataGrid1 = new platform::DataGrid(c);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    QFont song(QStringLiteral("宋体"));
    song.setPointSizeF(9);
    DataGrid1->setFont(song);
    DataGrid1->horizontalHeader()->setFont(song);
    placeTwips(DataGrid1, 240, 360, 11415, 6975);
    Text1 = new QLineEdit(c);
    Text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(Text1, 240, 7560, 1335, 270);
    const char* captions[] = {"<<", "<", ">", ">>"};
    for (int i = 0; i < 4; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(captions[i]), c);
        Command1[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        // The second argument steps by 360 for each button: 1680, 2040, 2400, 2760.
        placeTwips(Command1[i], 1680 + 360 * i, 7560, 375, 255);
        // i is captured by value, so each button passes its own index to Command1_Click.
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command2 = new QPushButton(QStringLiteral("返回"), c);
    Command2->setObjectName(QStringLiteral("Command2"));
    placeTwips(Command2, 10680, 7560, 975, 255);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(DataGrid1, &platform::DataGrid::currentCellChanged, this, [this] { writePosition(); });
    // A rebuild of the print records while the display is open shows the new records.
    connect(&core::stateEvents(), &core::StateEvents::printRecordsetReplaced, this,
            [this] { bindPrintRecords(); });
    setTwipsSize(11895, 8370);
}

void displayFm1::Form_Load() {
    centreOnScreen();
    bindPrintRecords();
}

void displayFm1::bindPrintRecords() {
    DataGrid1->bind(core::state().printRecordset);
    writePosition();
}

void displayFm1::writePosition() {
    const auto& rs = core::state().printRecordset;
    // With no print recordset, the box reads "0" instead of a position.
    Text1->setText(rs ? platform::positionText(*rs) : QStringLiteral("0"));
}

void displayFm1::Command1_Click(int index) {
    platform::navigateRecords(core::state().printRecordset, index, DataGrid1, Text1);
}

void displayFm1::Command2_Click() {
    closeForm();
}
