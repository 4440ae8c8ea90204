// Opening sources from the main window's menus, the table chooser and the field map, driven
// through the controls with scripted dialogs.
#include "app/mainfm1.h"
#include "app/printfm2.h"
#include "app/tablefm1.h"
#include "core/fields.h"
#include "data/sourceconnection.h"
#include "readers/xlsbuilder.h"
#include "support/apptest.h"
#include "support/dbfwriter.h"
#include "support/qtprint.h"

#include <QAction>
#include <QDir>
#include <QFile>

using platform::OpenFileResult;

namespace {

class OpenSource : public AppTest {
protected:
    mainFm1* main() { return platform::forms().show<mainFm1>(); }
    void choose(const QString& path) {
        dlg->openAnswers.push_back(OpenFileResult{path, QFileInfo(path).fileName()});
    }
    void trigger(const char* action) { main()->findChild<QAction*>(action)->trigger(); }
    static platform::SourceKind sourceKind() { return core::state().sourceConnection->kind(); }
    // Selects `item` in the open chooser and presses 确认.
    void chooseTable(const QString& item) {
        tableFm1* c = platform::forms().find<tableFm1>();
        ASSERT_NE(c, nullptr);
        const auto found = c->List1->findItems(item, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << item.toStdString();
        c->List1->setCurrentItem(found[0]);
        c->Command2->click();
    }
    // Checks the items of a list by their text.
    static void check(platform::CheckList* list, const QStringList& texts) {
        for (int i = 0; i < list->count(); ++i)
            if (texts.contains(list->item(i)->text())) list->setChecked(i, true);
    }
    // A copy of the first `size` bytes of a file, in the test's folder.
    QString damagedCopy(const QString& whole, const QString& name, qint64 size) {
        QFile in(whole);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        const QString path = QDir(folder->path()).filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(in.read(size));
        return path;
    }
    // Opening `path` with the menu item `action` is refused as a file cut short.
    void expectRefusedAsCut(const QString& path, const char* action) {
        dlg->clear();
        choose(path);
        trigger(action);
        EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral("数据库没有打开，请重试！\n文件“%1”"
                                                              "不完整（文件被截断），无法读取。")
                                                   .arg(QFileInfo(path).fileName())})
            << action;
        EXPECT_EQ(platform::forms().find<tableFm1>(), nullptr);
    }
    QString writeDbf(const QString& name) {
        testsupport::DbfWriter w(0x03, 0x7A);
        w.field("YZBM", 'C', 6)
            .field(testsupport::gbk(QStringLiteral("地址")), 'C', 40)
            .field(testsupport::gbk(QStringLiteral("姓名")), 'C', 10);
        w.record({"100080", testsupport::gbk(QStringLiteral("北京市海淀区")),
                  testsupport::gbk(QStringLiteral("张三"))});
        w.record({"200001", testsupport::gbk(QStringLiteral("上海市")),
                  testsupport::gbk(QStringLiteral("李四"))});
        return writeFile(name, w.bytes());
    }
    // A file of `bytes` in the test's folder.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(folder->path()).filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
};

}  // namespace

TEST_F(OpenSource, AccessFileThroughTheChooser) {
    SKIP_WITHOUT_SHARED_FIXTURES();
    choose(sharedFixture("nwind.mdb"));
    trigger("openFileMDB");
    const auto& request = dlg->lastOpenRequest;
    EXPECT_EQ(request.title, "选择目标文件");
    EXPECT_EQ(request.filterIndex, 2);
    EXPECT_EQ(request.filters.size(), 2);
    EXPECT_TRUE(request.filters[0].startsWith("所有文件"));
    EXPECT_TRUE(request.filters[1].startsWith("mdb文件"));
    EXPECT_TRUE(request.mustExist);
    // The file is the source in use only once a table of it is read.
    EXPECT_TRUE(main()->Label1->isHidden());
    EXPECT_FALSE(core::state().sourceConnection);

    tableFm1* chooser = platform::forms().find<tableFm1>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle(), "选择表");
    EXPECT_EQ(chooser->List1->count(), 9);  // the MSys tables are not listed
    EXPECT_TRUE(chooser->List1->findItems("MSysObjects", Qt::MatchExactly).isEmpty());

    // 确认 with nothing selected does nothing and the chooser stays.
    chooser->Command2->click();
    EXPECT_EQ(platform::forms().find<tableFm1>(), chooser);

    chooseTable("Customers");
    EXPECT_EQ(platform::forms().find<tableFm1>(), nullptr);
    EXPECT_EQ(main()->Label1->text(), "MDB数据\\nwind.mdb");
    EXPECT_EQ(sourceKind(), platform::SourceKind::Mdb);
    EXPECT_EQ(core::state().sourceTable, "Customers");
    EXPECT_EQ(core::state().currentTable, "Customers");
    EXPECT_EQ(main()->Text1->text(), "1/91");
    EXPECT_EQ(main()->List1->items().first(), "CustomerID");
    EXPECT_EQ(main()->List1->count(), main()->DataGrid1->model()->columnCount());
    EXPECT_EQ(main()->DataGrid1->model()->rowCount(), 91);
    EXPECT_EQ(main()->DataGrid1->model()->flags(main()->DataGrid1->model()->index(0, 0)) &
                  Qt::ItemIsEditable,
              0);
}

TEST_F(OpenSource, WorkbookSheetAndDbaseTable) {
    choose(testFixture("addresses.xls"));
    trigger("openFileXLS");
    tableFm1* chooser = platform::forms().find<tableFm1>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->List1->item(0)->text(), "通讯录");
    chooseTable("通讯录");
    EXPECT_EQ(sourceKind(), platform::SourceKind::Xls);
    EXPECT_EQ(core::state().sourceTable, "[通讯录$]");
    EXPECT_EQ(main()->Label1->text(), "XLS数据\\addresses.xls");
    EXPECT_EQ(main()->Text1->text(), "1/3");
    EXPECT_EQ(main()->List1->item(0)->text(), "邮政编码");

    // A dBase table: no chooser; named by the file name without its last extension.
    const QString dbf = writeDbf("通讯.录.dbf");
    choose(dbf);
    trigger("openFileDBF");
    EXPECT_EQ(core::state().sourceTable, "通讯.录");
    EXPECT_EQ(sourceKind(), platform::SourceKind::Dbf);
    EXPECT_EQ(core::state().sourceConnection->path(), dbf);
    EXPECT_EQ(main()->Label1->text(), "DBF数据\\通讯.录.dbf");
    EXPECT_EQ(main()->Text1->text(), "1/2");
    EXPECT_EQ(main()->List1->items(), (QStringList{"YZBM", "地址", "姓名"}));
    EXPECT_FALSE(main()->Picture1->isVisible());
}

TEST_F(OpenSource, ADamagedSheetIsRefusedAloneNamingIt) {
    // 甲表, 乙表 and 丙表 of four addresses; 乙表's first record claims 0xFFFF bytes.
    const QString book = testFixture("damaged-first-record.xls");
    choose(book);
    trigger("openFileXLS");
    tableFm1* chooser = platform::forms().find<tableFm1>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->List1->count(), 3);
    EXPECT_EQ(chooser->List1->item(1)->text(), "乙表");
    chooseTable("甲表");
    EXPECT_TRUE(dlg->messages().isEmpty());
    EXPECT_EQ(main()->Text1->text(), "1/4");
    const QStringList columns = main()->List1->items();

    choose(book);
    trigger("openFileXLS");
    chooseTable("乙表");
    ASSERT_EQ(dlg->messages().size(), 1);
    const QString refused = dlg->messages()[0];
    EXPECT_EQ(refused, "数据库没有打开，请重试\n工作表“乙表”已损坏，无法读取。");
    EXPECT_EQ(core::state().sourceTable, "[甲表$]");
    EXPECT_EQ(main()->List1->items(), columns);
    EXPECT_EQ(main()->Text1->text(), "1/4");

    dlg->clear();
    choose(book);
    trigger("openFileXLS");
    chooseTable("丙表");
    EXPECT_TRUE(dlg->messages().isEmpty());
    EXPECT_EQ(core::state().sourceTable, "[丙表$]");
    EXPECT_EQ(main()->Text1->text(), "1/4");
}

TEST_F(OpenSource, SheetsOfOneNameAreRefusedSayingWhy) {
    // Two sheets whose names differ only in case: nothing tells which entry of the sheet list is
    // damaged, so each is refused saying so, and the third sheet reads.
    using namespace xlsbuilder;
    auto sheet = [](const QString& name) {
        return label8(0, 0, QStringLiteral("姓名")) + label8(1, 0, name);
    };
    const QString path = writeFile(
        "same-name.xls", workbook8({{"Sheet", sheet("Sheet")},
                                    {QStringLiteral("乙表"), sheet(QStringLiteral("乙表"))},
                                    {"SHEET", sheet("SHEET")}}));
    choose(path);
    trigger("openFileXLS");
    chooseTable("SHEET");
    EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral(
                                   "数据库没有打开，请重试\n工作表“SHEET”已损坏，无法读取：工作簿中"
                                   "有两个工作表同名，无法判断哪一个是它。")});
    dlg->clear();
    choose(path);
    trigger("openFileXLS");
    chooseTable(QStringLiteral("乙表"));
    EXPECT_TRUE(dlg->messages().isEmpty());
    EXPECT_EQ(core::state().sourceTable, "[乙表$]");
}

TEST_F(OpenSource, ACellWrittenTwiceIsRefusedNamingIt) {
    // A program writing a workbook cell by cell that writes one cell twice: the sheet is refused
    // naming the cell, with the advice to save the workbook again; the other sheet reads.
    using namespace xlsbuilder;
    const QByteArray name = label8(0, 0, QStringLiteral("姓名"));
    const QString path =
        writeFile("twice.xls",
                  workbook8({{QStringLiteral("甲表"), name + label8(6, 1, "a") + label8(6, 1, "b")},
                             {QStringLiteral("乙表"), name + label8(1, 0, "c")}}));
    choose(path);
    trigger("openFileXLS");
    chooseTable(QStringLiteral("甲表"));
    EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral(
                                   "数据库没有打开，请重试\n工作表“甲表”已损坏，无法读取：其中的"
                                   "单元格 B7 被写入了两次，无法判断哪一个值是它的。请用电子"
                                   "表格程序（如 Excel）打开这个工作簿，重新保存后再打开。")});
    dlg->clear();
    choose(path);
    trigger("openFileXLS");
    chooseTable(QStringLiteral("乙表"));
    EXPECT_TRUE(dlg->messages().isEmpty());
    EXPECT_EQ(core::state().sourceTable, "[乙表$]");
}

TEST_F(OpenSource, Biff5TextNothingTellsIsRefusedWithAdvice) {
    // Gnumeric's Excel 5.0/95 copies of workbooks in code page 1200, whose texts are written byte
    // for byte or as UTF-16 without saying which: a sheet with 周杰 and 李晨 (the bytes of "hTpg"
    // and "Nghf") among pinyin names is refused, naming it, and the address sheet reads; a
    // workbook with a sheet name nothing tells (数据) is refused as a file.
    const QString advice = QStringLiteral(
        "的文字采用代码页 1200（UTF-16）写成，其中有的文字无法判断是何种写法。请用 Excel "
        "把工作簿另存为“Excel 97-2003 工作簿”后再打开。");
    const QString book = testFixture("xls-corpus/beyond-xlrd/gnm-cp1200-told-biff7.xls");
    choose(book);
    trigger("openFileXLS");
    chooseTable("通讯录");
    EXPECT_TRUE(dlg->messages().isEmpty());
    EXPECT_EQ(core::state().sourceTable, "[通讯录$]");

    choose(book);
    trigger("openFileXLS");
    chooseTable("拼音夹中文");
    EXPECT_EQ(dlg->messages(), QStringList{"数据库没有打开，请重试\n工作表“拼音夹中文”" + advice});
    EXPECT_EQ(core::state().sourceTable, "[通讯录$]");

    dlg->clear();
    choose(testFixture("xls-corpus/beyond-xlrd/gnm-cp1200-untold-name-biff7.xls"));
    trigger("openFileXLS");
    EXPECT_EQ(dlg->messages(), QStringList{"数据库没有打开，请重试！\n文件“gnm-cp1200-untold-"
                                           "name-biff7.xls”" +
                                           advice});
    EXPECT_EQ(core::state().sourceTable, "[通讯录$]");
}

TEST_F(OpenSource, FailedOpenLeavesThePreviousSource) {
    choose(testFixture("addresses.xls"));
    trigger("openFileXLS");
    chooseTable("通讯录");
    const QStringList columns = main()->List1->items();
    const QString position = main()->Text1->text();

    const QString bogus = QDir(folder->path()).filePath("bogus.mdb");
    QFile f(bogus);
    f.open(QIODevice::WriteOnly);
    f.write("not an access file");
    f.close();
    const QString notReadable =
        "数据库没有打开，请重试！\n文件“bogus."
        "mdb”不是本程序能读取的格式（或版本不受支持、设有密码）。";
    for (const char* action : {"openFileMDB", "openFileXLS", "openFileDBF"}) {
        dlg->clear();
        choose(bogus);
        trigger(action);
        EXPECT_EQ(dlg->messages(), QStringList{notReadable}) << action;
        EXPECT_EQ(dlg->shown.back().title, "信息提示");
        EXPECT_EQ(main()->Label1->text(), "XLS数据\\addresses.xls") << action;
        EXPECT_EQ(main()->List1->items(), columns);
        EXPECT_EQ(main()->Text1->text(), position);
        EXPECT_EQ(core::state().sourceTable, "[通讯录$]");
        EXPECT_EQ(sourceKind(), platform::SourceKind::Xls);
        EXPECT_EQ(platform::forms().find<tableFm1>(), nullptr);
    }
    // A damaged copy of a whole file is refused the same way: a dBase table cut inside its
    // last record.
    const QString wholeDbf = writeDbf("whole.dbf");
    expectRefusedAsCut(damagedCopy(wholeDbf, "cut.dbf", QFileInfo(wholeDbf).size() - 5),
                       "openFileDBF");
    EXPECT_EQ(main()->List1->items(), columns);
    // A workbook whose text is in a code page the program cannot decode (Johab) is refused,
    // naming the code page.
    QFile biff5(testFixture("biff5.xls"));
    ASSERT_TRUE(biff5.open(QIODevice::ReadOnly));
    QByteArray johab = biff5.readAll();
    johab.replace(johab.indexOf(QByteArray("\x42\x00\x02\x00\xA8\x03", 6)) + 4, 2,
                  QByteArray("\x51\x05", 2));
    const QString johabPath = QDir(folder->path()).filePath("johab.xls");
    ASSERT_TRUE(testsupport::writeFile(johabPath, johab));
    dlg->clear();
    choose(johabPath);
    trigger("openFileXLS");
    EXPECT_EQ(dlg->messages(), QStringList{QStringLiteral(
                                   "数据库没有打开，请重试！\n文件“johab.xls”的文字采用代码页 "
                                   "1361 编码，本程序不能读取这种编码。")});
    EXPECT_EQ(core::state().sourceTable, "[通讯录$]");
    // A cancelled dialog changes nothing either (the Excel open included).
    trigger("openFileDBF");
    EXPECT_EQ(sourceKind(), platform::SourceKind::Xls);
}

TEST_F(OpenSource, AnAccessFileCutShortIsRefusedSayingSo) {
    SKIP_WITHOUT_SHARED_FIXTURES();
    const QString nwind = sharedFixture("nwind.mdb");
    expectRefusedAsCut(damagedCopy(nwind, "cut.mdb", QFileInfo(nwind).size() / 3), "openFileMDB");
}

TEST_F(OpenSource, ChooserOpenForAnotherSourceIsRefreshed) {
    choose(testFixture("damaged-first-record.xls"));
    trigger("openFileXLS");
    choose(testFixture("addresses.xls"));
    trigger("openFileXLS");
    tableFm1* chooser = platform::forms().find<tableFm1>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->List1->count(), 3);
    EXPECT_EQ(chooser->List1->item(0)->text(), "通讯录");
    chooseTable("通讯录");
    EXPECT_EQ(core::state().sourceTable, "[通讯录$]");
}

TEST_F(OpenSource, ListMoves) {
    choose(writeDbf("addr.dbf"));
    trigger("openFileDBF");  // YZBM, 地址, 姓名
    mainFm1* w = main();
    const QStringList fields = core::standardFields();

    const struct {
        const char* what;
        std::function<void()> act;
        QStringList list1, list2;
    } columnCases[] = {
        {"> nothing checked", [&] { w->Command3[0]->click(); }, {"YZBM", "地址", "姓名"}, {}},
        {"> two checked",
         [&] {
             check(w->List1, {"姓名", "YZBM"});
             w->Command3[0]->click();
         },
         {"地址"},
         {"YZBM", "姓名"}},
        {"< back",
         [&] {
             check(w->List2, {"YZBM"});
             w->Command3[2]->click();
         },
         {"地址", "YZBM"},
         {"姓名"}},
        {">> all", [&] { w->Command3[1]->click(); }, {}, {"姓名", "地址", "YZBM"}},
        {">> on empty", [&] { w->Command3[1]->click(); }, {}, {"姓名", "地址", "YZBM"}},
        {"<< reset", [&] { w->Command3[3]->click(); }, {"YZBM", "地址", "姓名"}, {}},
    };
    for (const auto& c : columnCases) {
        c.act();
        EXPECT_EQ(w->List1->items(), c.list1) << c.what;
        EXPECT_EQ(w->List2->items(), c.list2) << c.what;
        for (int i = 0; i < w->List2->count(); ++i) EXPECT_FALSE(w->List2->isChecked(i));
    }
    EXPECT_EQ(w->List4->items(), fields);  // the column moves leave the standard names alone

    check(w->List4, {"邮编"});
    w->Command8[0]->click();
    EXPECT_EQ(w->List3->items(), QStringList{"邮编"});
    check(w->List3, {"邮编"});
    w->Command8[2]->click();
    EXPECT_EQ(w->List3->count(), 0);
    EXPECT_EQ(w->List4->items().last(), "邮编");  // back at the end
    w->Command8[1]->click();
    EXPECT_EQ(w->List4->count(), 0);
    EXPECT_EQ(w->List3->count(), 13);
    w->Command8[3]->click();
    EXPECT_EQ(w->List4->items(), fields);
    EXPECT_EQ(w->List3->count(), 0);
    EXPECT_EQ(w->List1->count(), 3);  // and the reset leaves the columns alone

    // The shared field map follows the lists; a new table empties List2 but keeps List3.
    check(w->List1, {"地址"});
    w->Command3[0]->click();
    check(w->List4, {"单位"});
    w->Command8[0]->click();
    EXPECT_EQ(core::state().list2, QStringList{"地址"});
    EXPECT_EQ(core::state().list3, QStringList{"单位"});
    choose(testFixture("addresses.xls"));
    trigger("openFileXLS");
    chooseTable("通讯录");
    EXPECT_TRUE(core::state().list2.isEmpty());
    EXPECT_EQ(core::state().list3, QStringList{"单位"});
}

TEST_F(OpenSource, ConfirmBuildsThePrintRecords) {
    mainFm1* w = main();
    // Nothing paired: no message, nothing built.
    w->Command5->click();
    EXPECT_TRUE(dlg->messages().isEmpty());
    EXPECT_FALSE(core::state().printRecordset);

    choose(testFixture("addresses.xls"));
    trigger("openFileXLS");
    chooseTable("通讯录");
    check(w->List1, {"单位", "通信地址", "邮政编码"});
    w->Command3[0]->click();  // 邮政编码, 通信地址, 单位 in list order
    for (const char* field : {"邮编", "地址"}) {
        check(w->List4, {QString::fromUtf8(field)});
        w->Command8[0]->click();
    }
    core::state().currentTable = "before";
    w->Command5->click();
    EXPECT_EQ(dlg->messages(), QStringList{"所选对应项个数不等！"});
    EXPECT_EQ(core::state().currentTable, "before");
    EXPECT_FALSE(core::state().printRecordset);

    check(w->List4, {"单位"});
    w->Command8[0]->click();
    dlg->clear();
    w->Command5->click();
    EXPECT_TRUE(dlg->messages().isEmpty());
    ASSERT_NE(platform::forms().find<printFm2>(), nullptr);
    const auto& rs = core::state().printRecordset;
    ASSERT_TRUE(platform::hasRecords(rs));
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_EQ(rs->fieldName(0), "邮政编码");
    EXPECT_EQ(core::mappedFieldValue("单位"), "\u3000全角空格单位\u3000");
    EXPECT_EQ(core::mappedFieldValue("地址"), "北京市海淀区中关村大街1号");
    EXPECT_EQ(core::mappedFieldValue("邮编"), "100080");
    EXPECT_EQ(core::mappedFieldValue("人名"), "");

    // A paired column that the table lacks: the query does not open.
    w->List2->addCheckItem("NoSuchColumn");
    w->List3->addCheckItem("部门");
    dlg->clear();
    w->Command5->click();
    EXPECT_EQ(
        dlg->messages(),
        QStringList{"数据库没打开！\n表中没有字段“NoSuchColumn”，请重新建立字段名对应关系。"});
    EXPECT_FALSE(platform::isOpen(core::state().printRecordset));

    // An empty table: "空库！".
    const QString path = QDir(folder->path()).filePath("empty.dbf");
    testsupport::DbfWriter empty(0x03, 0);
    empty.field("NAME", 'C', 10);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(empty.bytes());
    f.close();
    choose(path);
    trigger("openFileDBF");
    EXPECT_EQ(w->Text1->text(), "0");
    w->Command3[1]->click();
    w->Command8[3]->click();
    check(w->List4, {"人名"});
    w->Command8[0]->click();
    dlg->clear();
    w->Command5->click();
    EXPECT_EQ(dlg->messages(), QStringList{"空库！"});
}

TEST_F(OpenSource, ActivationRebuildsOnceTheLabelWindowWasLeft) {
    mainFm1* w = main();
    choose(writeDbf("addr.dbf"));
    trigger("openFileDBF");
    w->Command3[1]->click();
    check(w->List4, {"邮编", "地址", "单位"});
    w->Command8[0]->click();
    w->Command5->click();
    const auto built = core::state().printRecordset;
    ASSERT_TRUE(platform::hasRecords(built));

    // Returning to the main window rebuilds nothing until the label window was left with 返回.
    platform::forms().activate(platform::forms().find<printFm2>());
    platform::forms().activate(w);
    EXPECT_EQ(core::state().printRecordset, built);

    core::state().labelWindowReturned = 1;
    core::state().currentTable = "bTable";
    platform::forms().activate(platform::forms().find<printFm2>());
    platform::forms().activate(w);
    EXPECT_NE(core::state().printRecordset, built);
    EXPECT_EQ(core::state().printRecordset->recordCount(), 2);
    EXPECT_EQ(core::state().currentTable, "addr");
}
