// Class printing: the counts, the buttons that hand a class to the label window and those that
// do nothing, a class that cannot be read; and a whole session from the label window: 记录归类,
// the run, 打印归类记录 and a class of 30 over-long records printed at 14 a page.
#include "classify/printfm13.h"
#include "classify/printfm9.h"
#include "classifytest.h"
#include "core/fields.h"
#include "data/storeconditions.h"
#include "device/printercanvas.h"
#include "device/recordingcanvas.h"
#include "labels/printfm1.h"
#include "labels/renderchoice.h"
#include "support/apptest.h"
#include "support/pdfcheck.h"
#include "support/qtprint.h"
#include "support/regexliteral.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

using classifytest::usePrintRecords;
using platform::Value;

namespace {

class ClassPrint : public classifytest::WindowTest {
protected:
    // The label window on `n` records of the user's with short addresses.
    printFm1* openLabels(int n = 20) {
        std::vector<std::vector<Value>> rows;
        for (int i = 1; i <= n; ++i)
            rows.push_back({QString::number(200000 + i), QStringLiteral("短地址%1").arg(i),
                            QStringLiteral("单位%1").arg(i), QStringLiteral("人%1").arg(i)});
        usePrintRecords(rows);
        printFm1* w = platform::forms().show<printFm1>();
        w->setPreviewSurface(&preview);
        w->setPrinterSurface(&paper);
        return w;
    }
    printFm13* openClassPrint(printFm1* labels) {
        labels->menuItem(QStringLiteral("classPrint1"))->trigger();
        return platform::forms().find<printFm13>();
    }

    platform::RecordingCanvas preview;
    platform::RecordingCanvas paper;
};

}  // namespace

TEST_F(ClassPrint, CountsAndTheButtonsOfClassesWithAndWithoutRows) {
    classifytest::fillClassTable(QStringLiteral("aTable"), 120);
    classifytest::fillClassTable(QStringLiteral("cTable"), 7);
    printFm1* labels = openLabels();
    const platform::RecordsetPtr user = s.printRecordset;
    printFm13* w = openClassPrint(labels);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "归类记录打印");
    const char* const counts[] = {"120", "0", "7", "0"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(w->Text1[k]->text(), counts[k]) << k;
    EXPECT_EQ(w->Label1[1]->toolTip(), "地址，单位字段超长");
    EXPECT_EQ(w->Text1[1]->toolTip(), "记录数");

    for (int k : {1, 3}) {
        w->Command1[k]->click();
        EXPECT_EQ(platform::forms().find<printFm13>(), w) << k;
        EXPECT_EQ(s.printRecordset, user);
        EXPECT_EQ(s.currentTable, "t");
    }
    // Chosen again while open, it keeps the counts of its load.
    classifytest::fillClassTable(QStringLiteral("bTable"), 4);
    EXPECT_EQ(openClassPrint(labels), w);
    EXPECT_EQ(w->Text1[1]->text(), "0");

    w->Command1[2]->click();
    EXPECT_EQ(platform::forms().find<printFm13>(), nullptr);
    EXPECT_EQ(s.currentTable, "cTable");
    EXPECT_EQ(s.printRecordset->sourceName(), "cTable");
    EXPECT_EQ(s.printRecordset->recordCount(), 7);
    EXPECT_EQ(s.endPage, 1);
    EXPECT_TRUE(dlg->shown.empty());
}

TEST_F(ClassPrint, NothingIsHandedOverWithoutAPageSizeOrWithoutTheLabelWindow) {
    classifytest::fillClassTable(QStringLiteral("dTable"), 5);
    printFm1* labels = openLabels();
    const platform::RecordsetPtr user = s.printRecordset;
    printFm13* w = openClassPrint(labels);
    for (const char* box : {"0", "abc", "-3", "0.4"}) {
        labels->Text11->setText(QString::fromLatin1(box));
        w->Command1[3]->click();
        EXPECT_EQ(platform::forms().find<printFm13>(), w) << box;
        EXPECT_EQ(s.printRecordset, user) << box;
        EXPECT_EQ(s.currentTable, "t") << box;
    }
    labels->Text11->setText(QStringLiteral("14"));
    // Emptied since the window counted it (the classification window loaded meanwhile).
    ASSERT_FALSE(core::state().ownDbConnection->clearTable(QStringLiteral("dTable")).failed());
    w->Command1[3]->click();
    EXPECT_EQ(platform::forms().find<printFm13>(), w);
    EXPECT_EQ(s.printRecordset, user);
    classifytest::fillClassTable(QStringLiteral("dTable"), 5);
    labels->Command11->click();  // 返回: the label window closes, class printing stays
    ASSERT_EQ(platform::forms().find<printFm1>(), nullptr);
    w->Command1[3]->click();
    EXPECT_EQ(platform::forms().find<printFm13>(), w);
    EXPECT_EQ(s.printRecordset, user);
    EXPECT_TRUE(dlg->shown.empty());
}

// Another program drops a class table while class printing is open: handing the class over, and
// opening class printing again, say that the class's table is gone, naming the class as the
// classification window does, and what helps; nothing changes. 记录归类 then makes the table
// again, and class printing opens.
TEST_F(ClassPrint, AClassTableGoneIsSaidByItsClassAndAClassificationMakesItAgain) {
    classifytest::fillClassTable(QStringLiteral("bTable"), 5);
    printFm1* labels = openLabels();
    const platform::RecordsetPtr user = s.printRecordset;
    printFm13* w = openClassPrint(labels);
    ASSERT_NE(w, nullptr);
    classifytest::dropAsAnotherProgram(QStringLiteral("bTable"));
    const QStringList gone = {classifytest::classGone("B 类数据（地址，单位字段超长）")};
    w->Command1[1]->click();
    EXPECT_EQ(dlg->messages(), gone);
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(dlg->shown[0].title, "提示信息");
    EXPECT_EQ(s.printRecordset, user);
    EXPECT_EQ(s.currentTable, "t");
    EXPECT_EQ(platform::forms().find<printFm13>(), w);

    // Opened again, it cannot count that class: it says so and does not open.
    w->close();
    dlg->clear();
    EXPECT_EQ(openClassPrint(labels), nullptr);
    EXPECT_EQ(dlg->messages(), gone);
    EXPECT_EQ(s.printRecordset, user);
    EXPECT_EQ(s.currentTable, "t");

    // 记录归类 makes the table again: class printing opens on the run's counts.
    dlg->clear();
    labels->menuItem(QStringLiteral("classRecord1"))->trigger();
    printFm9* classify = platform::forms().find<printFm9>();
    ASSERT_NE(classify, nullptr);
    classify->Command2->click();
    classify->Command1->click();
    EXPECT_EQ(
        dlg->messages(),
        QStringList(
            {QStringLiteral("确定要按地址和单位字段长归类记录，\n注意：上次的归类结果将会清空！"),
             QStringLiteral("OK! ")}));
    dlg->clear();
    w = openClassPrint(labels);
    EXPECT_EQ(dlg->messages(), QStringList());
    ASSERT_NE(w, nullptr);
    QStringList counts;
    for (const QLineEdit* box : w->Text1) counts << box->text();
    EXPECT_EQ(counts.join('|'), "20|0|0|0");
}

namespace {

// The stores of the cases below, in folders the test made, found by its child processes.
constexpr char kStoresVariable[] = "ENVLABELS_TEST_CLASSPRINT_STORES";

}  // namespace

// The own database cannot be read as class printing opens, as on a user's machine: one box says
// what failed, the store and why, and what helps, and the window does not open (no count it
// could not read shows as 0); a store held by another program is waited for once for the four,
// with the hourglass up, and down again once the wait ends. A full disk or a file-size limit,
// which keep the store from growing, and a store let go during the wait still let the classes
// be counted.
TEST_F(ClassPrint, ClassesThatCannotBeCountedAreSaidOnceAndWaitedForOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const storetest::SharedFolder shared(kStoresVariable);
    ASSERT_TRUE(shared.isValid());
    for (const classifytest::ReadCondition& c : classifytest::readConditions()) {
        SCOPED_TRACE(c.name);
        const QString caseFolder = shared.caseFolder(c.name);
        ASSERT_FALSE(caseFolder.isEmpty());
        const QString store = QDir(caseFolder).filePath(platform::OwnDb::kFileName);
        const QString shown = classifytest::failureShown(c, QStringLiteral("提示信息"),
                                                         QStringLiteral("不能读取归类表"), store);
        EXPECT_EXIT(
            {
                useStoreIn(caseFolder);
                classifytest::fillClassTable(QStringLiteral("bTable"), 5);
                printFm1* labels = openLabels();
                storetest::countStoreWaits();
                if (!storetest::makeCondition(c.condition, store)) std::_Exit(2);
                QStringList counts;
                if (const printFm13* w = openClassPrint(labels))
                    for (const QLineEdit* box : w->Text1) counts << box->text();
                else
                    counts << QStringLiteral("not open");
                storetest::endShowing(
                    *dlg, QStringLiteral("counts: %1\n%2")
                              .arg(counts.join(QLatin1Char('|')), storetest::waitsShown()));
            },
            testing::ExitedWithCode(0),
            testsupport::regexLiteral(
                QStringLiteral("messages:\n%1end\ncounts: %2\nwaits: %3, naps without the "
                               "hourglass: 0, pointer left: no")
                    .arg(shown, c.failure ? QStringLiteral("not open") : QStringLiteral("0|5|0|0"))
                    .arg(c.waits)));
    }
}

// The own database cannot be read when a class is handed to the label window, as on a user's
// machine: nothing is handed over, and the box says what failed, the store and why, and what
// helps, as the program's other failures of the store do; a store held by another program is
// waited for once, with the hourglass up, and down again once the wait ends. A full disk or a
// file-size limit, which keep the store from growing, and a store let go during the wait still
// let the class be handed over.
TEST_F(ClassPrint, AClassThatCannotBeReadIsSaidWhyAndWhatHelps) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const storetest::SharedFolder shared(kStoresVariable);
    ASSERT_TRUE(shared.isValid());
    for (const classifytest::ReadCondition& c : classifytest::readConditions()) {
        SCOPED_TRACE(c.name);
        const QString caseFolder = shared.caseFolder(c.name);
        ASSERT_FALSE(caseFolder.isEmpty());
        const QString store = QDir(caseFolder).filePath(platform::OwnDb::kFileName);
        const QString shown = classifytest::failureShown(
            c, QStringLiteral("提示信息"),
            QStringLiteral("不能读取 B 类数据（地址，单位字段超长）"), store);
        const QString records = c.failure ? QStringLiteral("t") : QStringLiteral("bTable");
        EXPECT_EXIT(
            {
                useStoreIn(caseFolder);
                classifytest::fillClassTable(QStringLiteral("bTable"), 5);
                printFm13* w = openClassPrint(openLabels());
                storetest::countStoreWaits();
                if (!w || !storetest::makeCondition(c.condition, store)) std::_Exit(2);
                w->Command1[1]->click();
                storetest::endShowing(
                    *dlg, QStringLiteral("print records: %1, class printing %2\n%3")
                              .arg(s.printRecordset->sourceName(),
                                   platform::forms().find<printFm13>() ? QStringLiteral("open")
                                                                       : QStringLiteral("closed"),
                                   storetest::waitsShown()));
            },
            testing::ExitedWithCode(0),
            testsupport::regexLiteral(
                QStringLiteral("messages:\n%1end\nprint records: %2, class printing %3\nwaits: "
                               "%4, naps without the hourglass: 0, pointer left: no")
                    .arg(shown, records,
                         c.failure ? QStringLiteral("open") : QStringLiteral("closed"))
                    .arg(c.waits)));
    }
}

TEST_F(ClassPrint, ThirtyClassCRecordsAtFourteenAPageFromTheLabelWindow) {
    // 30 records with over-long addresses among 5 that fit.
    std::vector<std::vector<Value>> rows;
    const QString longAddress =
        QStringLiteral("北京市海淀区中关村大街一二三号院四五六号楼七八九室");
    for (int i = 1; i <= 35; ++i)
        rows.push_back({QString::number(100000 + i),
                        i % 7 ? longAddress + QString::number(i) : QStringLiteral("短地址"),
                        QStringLiteral("单位%1").arg(i), QStringLiteral("人%1").arg(i)});
    usePrintRecords(rows);
    printFm1* labels = platform::forms().show<printFm1>();
    labels->setPreviewSurface(&preview);
    QTemporaryDir out;
    platform::ProgramPrinter& printer = platform::programPrinter();
    printer.reset();
    printer.setOutputFolder(out.path());
    labels->setPrinterSurface(nullptr);
    ASSERT_EQ(labels->layout().zoomFactor, 0.35);
    ASSERT_EQ(labels->Text11->text(), "14");

    // 记录归类, confirmed; the run; 返回.
    labels->menuItem(QStringLiteral("classRecord1"))->trigger();
    printFm9* classify = platform::forms().find<printFm9>();
    ASSERT_NE(classify, nullptr);
    classify->Command2->click();
    EXPECT_EQ(classify->Text1[2]->text(), "C 地址字段超长记录条数： 30");
    EXPECT_EQ(classify->Text1[0]->text(), "A 字段长正常， 记录条数： 5");
    classify->Command1->click();
    EXPECT_EQ(dlg->messages().last(), "OK! ");
    dlg->clear();

    // 打印归类记录, 打印标签C: the label window shows page 1 of 3 of the class at 100 %.
    printFm13* classPrint = openClassPrint(labels);
    ASSERT_NE(classPrint, nullptr);
    EXPECT_EQ(classPrint->Text1[2]->text(), "30");
    preview.clearRecording();
    classPrint->Command1[2]->click();
    EXPECT_EQ(platform::forms().find<printFm13>(), nullptr);
    EXPECT_EQ(platform::forms().activeForm(), labels);
    EXPECT_EQ(s.currentTable, "cTable");
    EXPECT_EQ(s.printRecordset->pageSize(), 14);
    EXPECT_EQ(s.startPage, 1);
    EXPECT_EQ(s.currentPage, 1);
    EXPECT_EQ(s.endPage, 3);
    EXPECT_EQ(s.pageIndex, 0);
    EXPECT_EQ(labels->layout().zoomFactor, 1);
    EXPECT_EQ(labels->Text6->text(), "终止页：3");
    EXPECT_EQ(labels->Text7->text(), "起始页：1");
    EXPECT_EQ(labels->Text8->text(), "第 1 页");
    EXPECT_EQ(labels::chooseRenderer(labels->layout().labelColumns, s.printRecordset->sourceName()),
              labels::LabelRenderer::Wrap2);
    // The preview holds the first class record with its address on two lines.
    QStringList drawn;
    for (const auto& t : preview.texts()) drawn << t.text.trimmed();
    EXPECT_TRUE(drawn.contains(QStringLiteral("100001")));
    EXPECT_TRUE(drawn.contains(longAddress.left(23)));
    EXPECT_TRUE(drawn.contains(longAddress.mid(23) + QStringLiteral("1")));
    EXPECT_FALSE(drawn.contains(QStringLiteral("100007")));  // a record of class A

    // Printed: three pages, the last with the two records left.
    labels->Command12->click();
    const QStringList files = printer.writtenFiles();
    printer.reset();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(testsupport::pdfPageCount(files[0]), 3);
    const QString last = testsupport::pdfText(files[0], 3);
    EXPECT_TRUE(last.contains(QStringLiteral("100034")));
    EXPECT_TRUE(last.contains(QStringLiteral("100033")));
    EXPECT_FALSE(last.contains(QStringLiteral("100032")));
    EXPECT_TRUE(dlg->shown.empty());

    // The class behind the print records: 记录归类 refuses.
    labels->menuItem(QStringLiteral("classRecord1"))->trigger();
    EXPECT_EQ(dlg->messages(), QStringList{"当前数据表是已分类表： cTable ，不能再执行此操作！"});
}

TEST_F(ClassPrint, AClassBrowsedOrHandedOverIsNeverClassifiedAgain) {
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= 4; ++i)
        rows.push_back({QString::number(i), QString(30, QChar(u'地')), QStringLiteral("位")});
    printFm1* labels = openLabels();
    usePrintRecords(rows);
    labels->menuItem(QStringLiteral("classRecord1"))->trigger();
    printFm9* classify = platform::forms().find<printFm9>();
    classify->Command2->click();
    // 浏览 names cTable; the window is left by its close box, which keeps the name: the user's
    // records are behind the print records, so 记录归类 asks again instead of refusing.
    classify->Command3[2]->click();
    classify->close();
    ASSERT_EQ(s.currentTable, "cTable");
    dlg->clear();
    dlg->messageAnswers.push_back(platform::MsgAnswer::Cancel);
    labels->menuItem(QStringLiteral("classRecord1"))->trigger();
    ASSERT_EQ(dlg->shown.size(), 1u);
    EXPECT_EQ(dlg->shown[0].title, "归类记录");

    // With the classification window open, class C goes to the label window; its run refuses.
    dlg->clear();
    labels->menuItem(QStringLiteral("classRecord1"))->trigger();
    classify = platform::forms().find<printFm9>();
    classify->Command2->click();
    openClassPrint(labels)->Command1[2]->click();
    ASSERT_EQ(s.printRecordset->sourceName(), "cTable");
    dlg->clear();
    classify->Command2->click();
    EXPECT_EQ(dlg->messages(), QStringList{"当前数据表是已分类表： cTable ，不能再执行此操作！"});
    EXPECT_EQ(dlg->shown[0].title, "信封标签打印软件");  // it has no title of its own
    EXPECT_EQ(classifytest::classRows(QStringLiteral("cTable")).size(), 4u);
    EXPECT_EQ(classify->Text1[2]->text(), "C 地址字段超长记录条数： 4");
}

TEST_F(ClassPrint, ClassPrintingWaitsWhileAClassificationRuns) {
    // A class left by an earlier run, with class printing open on it before the new run.
    classifytest::fillClassTable(QStringLiteral("aTable"), 6);
    printFm1* labels = openLabels(40);
    const platform::RecordsetPtr user = s.printRecordset;
    printFm13* classPrint = openClassPrint(labels);
    ASSERT_NE(classPrint, nullptr);
    ASSERT_EQ(classPrint->Text1[0]->text(), "6");
    dlg->clear();

    labels->menuItem(QStringLiteral("classRecord1"))->trigger();  // confirmed
    printFm9* classify = platform::forms().find<printFm9>();
    ASSERT_NE(classify, nullptr);
    classify->pauseMs = 0;  // events run after every record
    dlg->clear();
    int pauses = 0;
    QStringList during;
    {
        QTimer step;
        step.setInterval(0);
        QObject::connect(&step, &QTimer::timeout, [&] {
            if (!classify->running() || ++pauses > 1) return;
            // 打印归类记录 from the label window, and 打印标签A of the window already open.
            labels->menuItem(QStringLiteral("classPrint1"))->trigger();
            classPrint->Command1[0]->click();
            during = dlg->messages();
            for (const auto& shown : dlg->shown) EXPECT_EQ(shown.title, "提示信息");
            EXPECT_EQ(s.printRecordset, user);
            EXPECT_EQ(s.currentTable, "t");
            EXPECT_EQ(platform::forms().find<printFm13>(), classPrint);
        });
        step.start();
        classify->Command2->click();
    }
    ASSERT_GT(pauses, 1);
    const QString running = QStringLiteral("正在归类记录，归类完成后才能打印归类记录！");
    EXPECT_EQ(during, QStringList({running, running}));
    // The run was not stopped: every record is classified, and the user's records stay.
    EXPECT_EQ(dlg->messages().last(), "OK! ");
    EXPECT_EQ(classify->Text1[0]->text(), "A 字段长正常， 记录条数： 40");
    EXPECT_EQ(s.printRecordset, user);
    EXPECT_FALSE(s.classificationRunning);

    // Once the run has ended, class printing hands the class over.
    classPrint->Command1[0]->click();
    EXPECT_EQ(s.printRecordset->sourceName(), "aTable");
    EXPECT_EQ(s.printRecordset->recordCount(), 40);
}
