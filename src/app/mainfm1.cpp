/*
 * Builds the main window's controls and menus and connects each one to its handler; most of the
 * work is done by app:: functions in the field-map and source code. Form_Load resets the window to
 * having no source. The grid is bound to the own database's empty_table, the column lists and the
 * position box are cleared, and sourceTable and labelWindowReturned are reset before the field map
 * is synced. Every activation hands over to app::activationRebuild. syncFieldMap copies List2 and
 * List3 into the shared state, so code that changes those lists calls it afterwards.
 */
#include "app/mainfm1.h"

#include "app/fieldmap.h"
#include "app/manualfm1.h"
#include "app/opensource.h"
#include "app/printmenu.h"
#include "basic/dialogs.h"
#include "basic/programfolder.h"
#include "basic/twips.h"
#include "core/appstate.h"
#include "widgets/controls.h"

#include <QMenuBar>

using platform::placeTwips;

namespace {

// Creates a check list as a child of `parent`, named and placed in twips; callers pass Frame1, so
// the frame owns the four lists.
platform::CheckList* checkList(QWidget* parent, const QString& name, int left, int top, int width,
                               int height) {
    auto* l = new platform::CheckList(parent);
    l->setObjectName(name);
    placeTwips(l, left, top, width, height);
    return l;
}

}  // namespace

mainFm1::mainFm1() : Form(QStringLiteral("mainFm1")) {
    setWindowTitle(QStringLiteral("信封标签打印软件"));
    setBorder(Border::Sizable, true);
    QWidget* c = client();

    DataGrid1 = new platform::DataGrid(c);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    placeTwips(DataGrid1, 120, 120, 11655, 3975);

    Text1 = new QLineEdit(QStringLiteral("0"), c);
    Text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(Text1, 120, 4200, 1095, 270);

    const char* navCaptions[] = {"<<", "<", ">", ">>"};
    for (int i = 0; i < 4; ++i) {
        // The buttons step 360 twips from 1320 in caption order, and that order matches the index
        // Command1_Click takes.
        Command1[i] = platform::makeButton(c, QStringLiteral("Command1(%1)").arg(i),
                                           QString::fromLatin1(navCaptions[i]), 1320 + 360 * i,
                                           4200, 375, 255);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }

    Label2 = new QLabel(QStringLiteral("建立字段名对应关系"), c);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(platform::songFont(10.5));
    Label2->adjustSize();
    platform::moveTwips(Label2, 5040, 4200);

    Label1 = new QLabel(c);
    Label1->setObjectName(QStringLiteral("Label1"));
    platform::moveTwips(Label1, 8520, 4200);
    Label1->hide();

    Frame1 = new QFrame(c);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    placeTwips(Frame1, 120, 4560, 11655, 3015);

    List1 = checkList(Frame1, QStringLiteral("List1"), 120, 240, 2295, 2580);
    const char* colCaptions[] = {">", ">>", "<", "<<"};
    for (int i = 0; i < 4; ++i) {
        Command3[i] = platform::makeButton(Frame1, QStringLiteral("Command3(%1)").arg(i),
                                           QString::fromLatin1(colCaptions[i]), 2640, 360 + 360 * i,
                                           615, 255);
        // Index i follows the captions ">", ">>", "<", "<<", which is the order moveColumns
        // switches on.
        connect(Command3[i], &QPushButton::clicked, this,
                [this, i] { app::moveColumns(*this, i); });
    }
    List2 = checkList(Frame1, QStringLiteral("List2"), 3480, 240, 2295, 2160);
    List3 = checkList(Frame1, QStringLiteral("List3"), 5880, 240, 2295, 2160);
    Command5 = platform::makeButton(Frame1, QStringLiteral("Command5"), QStringLiteral("确认"),
                                    5160, 2520, 1215, 375);
    connect(Command5, &QPushButton::clicked, this, [this] { app::confirmFieldMap(*this); });
    // The standard-name buttons use a different caption order, and moveStandardNames reads its
    // index in this order.
    const char* fieldCaptions[] = {"<", "<<", ">", ">>"};
    for (int i = 0; i < 4; ++i) {
        Command8[i] = platform::makeButton(Frame1, QStringLiteral("Command8(%1)").arg(i),
                                           QString::fromLatin1(fieldCaptions[i]), 8400,
                                           360 + 360 * i, 615, 255);
        connect(Command8[i], &QPushButton::clicked, this,
                [this, i] { app::moveStandardNames(*this, i); });
    }
    List4 = checkList(Frame1, QStringLiteral("List4"), 9240, 240, 2295, 2580);
    // List4 starts with the full list of standard fields and List3 starts empty, just as the ">>"
    // reset leaves them.
    List4->setItems(core::standardFields());

    // The wait panel over the grid.
    Picture1 = new QFrame(c);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    Picture1->setStyleSheet(QStringLiteral("background-color: #C0FFFF;"));
    // Form_Load hides this panel; openDbf shows and repaints it only while the table is read.
    placeTwips(Picture1, 4320, 1800, 3615, 495);
    Label3 = new QLabel(QStringLiteral("正在打开数据库,请等待..."), Picture1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(platform::songFont(10.5));
    Label3->adjustSize();
    platform::moveTwips(Label3, 480, 120);

    // Menus.
    QMenu* openFile = menuBar()->addMenu(QStringLiteral("打开数据库"));
    openFile->setObjectName(QStringLiteral("openFile"));
    // Because `handler` is auto, each item can pass its own lambda; the action gets its object
    // name and is returned to the caller.
    auto addItem = [this](QMenu* menu, const QString& name, const QString& caption, auto handler) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    addItem(openFile, QStringLiteral("openFileMDB"), QStringLiteral("打开数据库（MDB）"),
            [this] { openFileMDB_Click(); });
    addItem(openFile, QStringLiteral("openFileXLS"), QStringLiteral("打开数据库（XLS）"),
            [this] { openFileXLS_Click(); });
    addItem(openFile, QStringLiteral("openFileDBF"), QStringLiteral("打开数据库（DBF）"),
            [this] { openFileDBF_Click(); });

    QMenu* print = menuBar()->addMenu(QStringLiteral("打印选择"));
    print->setObjectName(QStringLiteral("printA"));
    const QStringList printCaptions = {
        QStringLiteral("打印标签"), QStringLiteral("打印信封"), QStringLiteral("打印通讯录(1)"),
        QStringLiteral("打印通讯录(2)"), QStringLiteral("打印通讯录(3)")};
    // Items are numbered from 1, so printA_Click receives 1 to 5 and casts that number to
    // PrintChoice.
    for (int i = 0; i < printCaptions.size(); ++i)
        addItem(print, QStringLiteral("printA%1").arg(i + 1), printCaptions[i],
                [this, i] { printA_Click(i + 1); });

    QAction* help = menuBar()->addAction(QStringLiteral("帮助"));
    help->setObjectName(QStringLiteral("help_a"));
    connect(help, &QAction::triggered, this, [this] { help_a_Click(); });
    QAction* exitAction = menuBar()->addAction(QStringLiteral("退出"));
    exitAction->setObjectName(QStringLiteral("exitA1"));
    connect(exitAction, &QAction::triggered, this, [this] { exitA1_Click(); });

    setTwipsSize(11880, 8070);
}

void mainFm1::Form_Load() {
    core::AppState& s = core::state();
    centreOnScreen();
    Picture1->hide();
    // The own database was opened at start; the program cannot work without it.
    s.appFolder = platform::programFolder();
    // Without the own connection, an empty recordset that is not open is bound, so the grid still
    // has a recordset.
    DataGrid1->bind(s.ownDbConnection ? s.ownDbConnection->openTable(QStringLiteral("empty_table"))
                                      : std::make_shared<platform::Recordset>());
    List1->clear();
    List2->clear();
    Text1->setText(QStringLiteral("0"));
    s.sourceTable.clear();
    // Zero makes activationRebuild return at once until the label window has been left with 返回.
    s.labelWindowReturned = 0;
    // The source caption stays hidden until showSourceCaption names an opened source.
    Label1->hide();
    // Clearing List1 and List2 leaves the shared list2 stale until this sync.
    syncFieldMap();
}

void mainFm1::Form_Activate() {
    app::activationRebuild();
}

void mainFm1::Command1_Click(int index) {
    // Navigates the browsed source table, not the print records shown by displayFm1.
    platform::navigateRecords(core::state().browseRecordset, index, DataGrid1, Text1);
}

void mainFm1::openFileMDB_Click() {
    app::openMdb(*this);
}
void mainFm1::openFileXLS_Click() {
    app::openXls(*this);
}
void mainFm1::openFileDBF_Click() {
    app::openDbf(*this);
}
void mainFm1::printA_Click(int item) {
    choosePrintWindow(static_cast<PrintChoice>(item));
}
void mainFm1::help_a_Click() {
    platform::forms().show<manualFm1>();
}

void mainFm1::exitA1_Click() {
    const auto answer = platform::dialogs().messageBox(
        QStringLiteral("确实要退出该系统吗？"), platform::MsgButtons::OkCancel,
        platform::MsgIcon::Question, QStringLiteral("信息提示"));
    // Only Cancel keeps the program running; any other answer quits.
    if (answer != platform::MsgAnswer::Cancel) platform::quitProgram();
}

void mainFm1::showSourceCaption(const QString& text) {
    Label1->setText(text);
    // The label is resized to its new text so that a longer caption is not cut off.
    Label1->adjustSize();
    Label1->show();
}

void mainFm1::syncFieldMap() {
    core::state().list2 = List2->items();
    core::state().list3 = List3->items();
}
