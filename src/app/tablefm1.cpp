/*
 * Runs the table chooser over the file held in the shared chooserFile. Loading hides the wait
 * panel and lists the file's tables. 确认 shows the wait text, locks both buttons, opens the
 * selected table through app::openChosenTable and reports a refusal, and unloading clears
 * chooserFile. The window closes after 确认 whether or not the table opened.
 */
#include "app/tablefm1.h"

#include "app/opensource.h"
#include "basic/dialogs.h"
#include "basic/pointer.h"
#include "basic/twips.h"
#include "core/appstate.h"
#include "data/sourceconnection.h"
#include "widgets/controls.h"

#include <QApplication>

using platform::placeTwips;

tableFm1::tableFm1() : Form(QStringLiteral("tableFm1")) {
    setWindowTitle(QStringLiteral("选择表"));
    setBorder(Border::FixedToolWindow, false);
    QWidget* c = client();
    List1 = new QListWidget(c);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    placeTwips(List1, 240, 240, 2775, 2760);
    Command2 = new QPushButton(QStringLiteral("确认"), c);
    Command2->setObjectName(QStringLiteral("Command2"));
    placeTwips(Command2, 960, 3120, 1095, 375);
    Command1 = new QPushButton(QStringLiteral("返回"), c);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 2040, 3120, 975, 375);
    Picture1 = new QFrame(c);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    // The style sheet paints the wait panel's light cyan background.
    Picture1->setStyleSheet(QStringLiteral("background-color: #C0FFFF;"));
    placeTwips(Picture1, 240, 3600, 2775, 495);
    Label1 = new QLabel(Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    platform::moveTwips(Label1, 120, 120);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    setTwipsSize(3285, 4275);
}

void tableFm1::Form_Load() {
    centreOnScreen();
    Picture1->hide();
    fillTableList();
}

void tableFm1::fillTableList() {
    List1->clear();
    const core::ChooserFile& f = core::state().chooserFile;
    // Without a connection, or with it closed, the list stays empty and 确认 does nothing.
    if (f.connection && f.connection->isOpen()) List1->addItems(f.connection->tableNames());
}

void tableFm1::Form_Unload() {
    // A file left without a table read never becomes the source.
    core::state().chooserFile = core::ChooserFile();
}

void tableFm1::Command2_Click() {
    QListWidgetItem* item = List1->currentItem();
    // A current item that is not selected also counts as no choice.
    if (List1->count() == 0 || !item || !item->isSelected()) return;
    const QString name = item->text();
    Label1->setText(QStringLiteral("正在打开数据库,请等待..."));
    Label1->adjustSize();
    Picture1->show();
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    // Painted at once, because openChosenTable runs on the UI thread and the event loop gets no
    // turn to show the panel before it returns.
    Picture1->repaint();
    QString why;
    // why is passed so the message can add the table and the reason; an empty why leaves only the
    // first line.
    const bool opened = app::openChosenTable(name, &why);
    // Refused: the other tables still open; the message says which one and why.
    if (!opened)
        platform::dialogs().messageBox(QStringLiteral("数据库没有打开，请重试") +
                                           (why.isEmpty() ? QString() : QLatin1Char('\n') + why),
                                       platform::MsgButtons::Ok, platform::MsgIcon::None,
                                       QStringLiteral("信息提示"));
    closeForm();
}

void tableFm1::Command1_Click() {
    closeForm();
}
