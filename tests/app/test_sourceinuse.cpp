// A file becomes the source in use only when a table of it has been read. While its table
// chooser is open, and when the chooser is left with 返回, its close box, or a refused table,
// the caption, the source, the field map, the print records and every print window stay as
// they were: a print window chosen again in the print menu, or clicked back, prints every
// record of the source in use. Records that cannot be read are said, never printed as nothing.
#include "addressbook/printfm10.h"
#include "addressbook/printfm11.h"
#include "addressbook/printfm4.h"
#include "app/mainfm1.h"
#include "app/printfm2.h"
#include "app/printmenu.h"
#include "app/tablefm1.h"
#include "device/recordingcanvas.h"
#include "envelopes/printfm3.h"
#include "labels/printfm1.h"
#include "support/apptest.h"
#include "support/dbfwriter.h"
#include "support/printedrecords.h"

#include <QAction>
#include <QDir>
#include <QFile>

#include <functional>
#include <string>
#include <vector>

using platform::RecordingCanvas;
using testsupport::numbers;
using testsupport::recordsIn;

namespace {

constexpr int kRecords = 30;

struct Window {
    const char* name;
    const char* menuItem;  // in the main window's 打印选择
    std::function<PrintWindow*()> find;
};

const std::vector<Window>& windows() {
    static const std::vector<Window> w = {
        {"labels", "printA1", [] { return platform::forms().find<printFm1>(); }},
        {"envelopes", "printA2", [] { return platform::forms().find<printFm3>(); }},
        {"book 1", "printA3", [] { return platform::forms().find<printFm4>(); }},
        {"book 2", "printA4", [] { return platform::forms().find<printFm10>(); }},
        {"book 3", "printA5", [] { return platform::forms().find<printFm11>(); }},
    };
    return w;
}

class SourceInUse : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        app::registerWindows();
    }

public:
    mainFm1* main() { return platform::forms().show<mainFm1>(); }
    void choose(const QString& path) {
        dlg->openAnswers.push_back(platform::OpenFileResult{path, QFileInfo(path).fileName()});
    }
    void trigger(const char* action) { main()->findChild<QAction*>(action)->trigger(); }

    // 人1 … 人30 with a postcode and an address, as a dBase table in the test's folder.
    QString writeAddresses() {
        testsupport::DbfWriter w(0x03, 0x7A);
        w.field("YZBM", 'C', 6).field("DZ", 'C', 20).field("XM", 'C', 10);
        for (int i = 1; i <= kRecords; ++i)
            w.record({QByteArray::number(100000 + i),
                      testsupport::gbk(QStringLiteral("地址%1").arg(i)),
                      testsupport::gbk(QStringLiteral("人%1").arg(i))});
        const QString path = QDir(folder->path()).filePath("addr.dbf");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(w.bytes());
        return path;
    }

    // The source in use: the table above, its three columns paired, 确认 pressed.
    void useAddresses() {
        choose(writeAddresses());
        trigger("openFileDBF");
        mainFm1* w = main();
        w->Command3[1]->click();  // every column
        w->List3->setItems({"邮编", "地址", "人名"});
        w->List4->setItems({});
        w->syncFieldMap();
        w->Command5->click();
        ASSERT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();
    }

    // Prints the whole range of `w` on a recording printer; the records it printed.
    std::vector<int> printed(PrintWindow* w) {
        RecordingCanvas paper{297, 420};  // the default envelope fits it: no question
        w->setPrinterSurface(&paper);
        w->barButton(print::BarRole::Print)->click();
        w->setPrinterSurface(nullptr);
        return recordsIn(paper.texts());
    }

    RecordingCanvas preview;
};

}  // namespace

TEST_F(SourceInUse, AChooserLeftOrRefusedChangesNothingForAnyWindow) {
    // How the chooser of another file is left (it may stay open), and what the user is told.
    struct WayOut {
        const char* name;
        bool needsSharedFixtures;
        std::function<void(SourceInUse&)> leave;
        QStringList messages;
    };
    const std::vector<WayOut> waysOut = {
        {"a refused sheet",
         false,
         [](SourceInUse& t) {
             t.choose(testFixture("damaged-first-record.xls"));
             t.trigger("openFileXLS");
             tableFm1* c = platform::forms().find<tableFm1>();
             ASSERT_NE(c, nullptr);
             c->List1->setCurrentRow(1);  // 乙表
             c->Command2->click();
         },
         {"数据库没有打开，请重试\n工作表“乙表”已损坏，无法读取。"}},
        {"返回 on a workbook",
         false,
         [](SourceInUse& t) {
             t.choose(testFixture("addresses.xls"));
             t.trigger("openFileXLS");
             platform::forms().find<tableFm1>()->Command1->click();
         },
         {}},
        {"返回 on another Access file",
         true,
         [](SourceInUse& t) {
             t.choose(sharedFixture("nwind.mdb"));
             t.trigger("openFileMDB");
             platform::forms().find<tableFm1>()->Command1->click();
         },
         {}},
        {"the close box of a workbook's chooser",
         false,
         [](SourceInUse& t) {
             t.choose(testFixture("addresses.xls"));
             t.trigger("openFileXLS");
             platform::forms().find<tableFm1>()->close();
         },
         {}},
        {"a workbook's chooser still open",
         false,
         [](SourceInUse& t) {
             t.choose(testFixture("addresses.xls"));
             t.trigger("openFileXLS");
             ASSERT_NE(platform::forms().find<tableFm1>(), nullptr);
         },
         {}},
    };
    const struct {
        const char* name;
        std::function<void(SourceInUse&, const Window&)> comeBack;
    } waysBack[] = {
        {"chosen again in the print menu",
         [](SourceInUse& t, const Window& w) { t.trigger(w.menuItem); }},
        {"clicked back",
         [](SourceInUse& t, const Window& w) {
             platform::forms().activate(t.main());
             platform::forms().activate(w.find());
         }},
    };
    for (const WayOut& out : waysOut) {
        if (out.needsSharedFixtures && !sharedFixturesFound()) continue;
        for (const Window& window : windows()) {
            for (const auto& back : waysBack) {
                const std::string where =
                    std::string(window.name) + ", " + out.name + ", " + back.name;
                platform::forms().closeAll();
                core::resetState();
                dlg->clear();
                useAddresses();
                trigger(window.menuItem);
                PrintWindow* w = window.find();
                ASSERT_NE(w, nullptr) << where;
                w->setPreviewSurface(&preview);
                const QString endPage = w->endPageBox()->text();

                out.leave(*this);
                EXPECT_EQ(dlg->messages(), out.messages) << where;
                dlg->clear();
                // Nothing of the other file is in use.
                const core::AppState& s = core::state();
                EXPECT_EQ(main()->Label1->text(), "DBF数据\\addr.dbf") << where;
                EXPECT_EQ(s.sourceTable, "addr") << where;
                EXPECT_EQ(s.sourceFileTitle, "addr.dbf") << where;
                EXPECT_EQ(main()->List2->items(), (QStringList{"YZBM", "DZ", "XM"})) << where;
                EXPECT_EQ(main()->Text1->text(), "1/30") << where;

                back.comeBack(*this, window);
                ASSERT_EQ(window.find(), w) << where;
                EXPECT_EQ(w->endPageBox()->text(), endPage) << where;
                EXPECT_EQ(printed(w), numbers(1, kRecords)) << where;
                EXPECT_TRUE(dlg->messages().isEmpty())
                    << where << ": " << dlg->messages().join(' ').toStdString();
            }
        }
    }
}

TEST_F(SourceInUse, ATableReadMakesTheFileTheSourceInUse) {
    useAddresses();
    choose(testFixture("damaged-first-record.xls"));
    trigger("openFileXLS");
    // While its chooser is open the file is not the source.
    EXPECT_EQ(main()->Label1->text(), "DBF数据\\addr.dbf");
    EXPECT_NE(core::state().sourceKind, "xls");
    tableFm1* chooser = platform::forms().find<tableFm1>();
    ASSERT_NE(chooser, nullptr);
    chooser->List1->setCurrentRow(0);  // 甲表
    chooser->Command2->click();
    EXPECT_TRUE(dlg->messages().isEmpty());
    const core::AppState& s = core::state();
    EXPECT_EQ(main()->Label1->text(), "XLS数据\\damaged-first-record.xls");
    EXPECT_EQ(s.sourceKind, "xls");
    EXPECT_EQ(s.sourceTable, "[甲表$]");
    EXPECT_EQ(s.sourceFileTitle, "damaged-first-record.xls");
    EXPECT_EQ(main()->Text1->text(), "1/4");
    EXPECT_TRUE(main()->List2->items().isEmpty());
    // Nothing is left of the chooser's file once it is closed.
    EXPECT_FALSE(s.chooserFile.connection);
}

TEST_F(SourceInUse, RecordsThatCannotBeReadAreSaidAndNeverPrintedAsNothing) {
    useAddresses();
    trigger("printA1");
    printFm1* labels = platform::forms().find<printFm1>();
    ASSERT_NE(labels, nullptr);
    labels->setPreviewSurface(&preview);
    testsupport::setRange(labels, 2, 3);
    const QString why =
        "无法读取数据表“addr”：文件“addr.dbf”在打开之后已被改动或移走，请重新打开它。";
    const QString unread = "无法读取打印记录，不能打印。\n" + why;

    // The table is removed after it was opened. Once the label window was left with 返回, the
    // main window's activation rebuilds: the failure is said once, not at every activation.
    const QString path = QDir(folder->path()).filePath("addr.dbf");
    const QString kept = path + ".kept";
    ASSERT_TRUE(QFile::rename(path, kept));
    dlg->clear();
    core::state().labelWindowReturned = 1;
    for (int i = 0; i < 2; ++i) {
        platform::forms().activate(labels);
        platform::forms().activate(main());
    }
    EXPECT_EQ(dlg->messages(), QStringList{unread});
    core::state().labelWindowReturned = 0;

    // The print menu says it each time; the window shows its records not ready, and 打印
    // and 确认 say why.
    dlg->clear();
    trigger("printA1");
    EXPECT_EQ(dlg->messages(), QStringList{unread});
    EXPECT_FALSE(labels->Picture3->isHidden());
    EXPECT_EQ(labels->endPageBox()->text(), "终止页：");
    dlg->clear();
    EXPECT_TRUE(printed(labels).empty());
    EXPECT_EQ(dlg->messages(), QStringList{unread});
    dlg->clear();
    main()->Command5->click();
    EXPECT_EQ(dlg->messages(), QStringList{"数据库没打开！\n" + why});
    dlg->clear();

    // The table back, opened again and paired: the window is ready again, its range kept.
    ASSERT_TRUE(QFile::rename(kept, path));
    choose(path);
    trigger("openFileDBF");
    mainFm1* w = main();
    w->Command3[1]->click();
    w->syncFieldMap();
    w->Command5->click();
    EXPECT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();
    platform::forms().activate(labels);
    EXPECT_TRUE(labels->Picture3->isHidden());
    EXPECT_EQ(labels->startPageBox()->text(), "起始页：2");
    EXPECT_EQ(labels->endPageBox()->text(), "终止页：3");
    EXPECT_EQ(printed(labels), numbers(15, kRecords));
}

TEST_F(SourceInUse, AFileChangedBeforeItsTableIsChosenIsRefusedSayingSo) {
    useAddresses();
    const QString book = QDir(folder->path()).filePath("通讯.xls");
    ASSERT_TRUE(QFile::copy(testFixture("addresses.xls"), book));
    choose(book);
    trigger("openFileXLS");
    {
        // Saved again by another program while the chooser is open.
        QFile f(book);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(512, '\0'));
    }
    tableFm1* c = platform::forms().find<tableFm1>();
    ASSERT_NE(c, nullptr);
    c->List1->setCurrentRow(0);
    c->Command2->click();
    EXPECT_EQ(dlg->messages(),
              QStringList{"数据库没有打开，请重试\n无法读取工作表“通讯录”：文件“通讯.xls”"
                          "在打开之后已被改动或移走，请重新打开它。"});
    EXPECT_EQ(main()->Label1->text(), "DBF数据\\addr.dbf");
    EXPECT_EQ(core::state().sourceTable, "addr");
}
