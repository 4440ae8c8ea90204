// A file becomes the source in use only when a table of it has been read. While its table
// chooser is open, and when the chooser is left with 返回, its close box, or a refused table,
// the caption, the source, the field map, the print records and every print window stay as
// they were: a print window chosen again in the print menu, or clicked back, prints every
// record of the source in use. Records that cannot be read are said, never printed as nothing.
// A file just saved is waited for with the hourglass up.
#include "addressbook/printfm10.h"
#include "addressbook/printfm11.h"
#include "addressbook/printfm4.h"
#include "app/mainfm1.h"
#include "app/printfm2.h"
#include "app/printmenu.h"
#include "app/tablefm1.h"
#include "data/sourceconnection.h"
#include "device/recordingcanvas.h"
#include "envelopes/printfm3.h"
#include "labels/printfm1.h"
#include "support/apptest.h"
#include "support/dbfwriter.h"
#include "support/printedrecords.h"
#include "support/sourceclock.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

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

// The waits of the reads for a file to rest, for a scope: they take no time, as everywhere in
// the tests, and are counted, with those during which the program showed no hourglass.
class RestWaits {
public:
    RestWaits() : clock_(countingClock()) {}
    int naps = 0;
    int napsWithoutHourglass = 0;

private:
    platform::SourceConnection::Clock countingClock() {
        platform::SourceConnection::Clock c = testsupport::napsTakeNoTime();
        c.nap = [this, nap = c.nap](qint64 ns) {
            ++naps;
            const QCursor* shown = QGuiApplication::overrideCursor();
            if (!shown || shown->shape() != Qt::WaitCursor) ++napsWithoutHourglass;
            nap(ns);
        };
        return c;
    }
    testsupport::ClockInUse clock_;
};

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
        for (const Window& window : windows()) {
            for (const auto& back : waysBack) {
                const std::string where =
                    std::string(window.name) + ", " + out.name + ", " + back.name;
                if (out.needsSharedFixtures && !sharedFixturesForRow(QString::fromStdString(where)))
                    continue;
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
    EXPECT_EQ(core::state().sourceConnection->kind(), platform::SourceKind::Dbf);
    tableFm1* chooser = platform::forms().find<tableFm1>();
    ASSERT_NE(chooser, nullptr);
    chooser->List1->setCurrentRow(0);  // 甲表
    chooser->Command2->click();
    EXPECT_TRUE(dlg->messages().isEmpty());
    const core::AppState& s = core::state();
    EXPECT_EQ(main()->Label1->text(), "XLS数据\\damaged-first-record.xls");
    EXPECT_EQ(s.sourceConnection->kind(), platform::SourceKind::Xls);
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
    const QString why = "无法读取数据表“addr”：文件“addr.dbf”已被移走或删除。";
    const QString unread = "无法读取打印记录，不能打印。\n" + why;
    // 打印 reads nothing: it gives the reason of the last build as then.
    const QString unreadAtLastBuild = "上次读取打印记录没有成功，不能打印。当时的原因：\n" + why +
                                      "\n在“打印选择”中再选一次本窗口，或在主窗口按“确认”，"
                                      "即可重新读取。";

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
    EXPECT_EQ(dlg->messages(), QStringList{unreadAtLastBuild});
    dlg->clear();
    main()->Command5->click();
    EXPECT_EQ(dlg->messages(), QStringList{"数据库没打开！\n" + why});
    dlg->clear();

    // The table back: 确认 reads it again; the window is ready again, its range kept.
    ASSERT_TRUE(QFile::rename(kept, path));
    main()->Command5->click();
    EXPECT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();
    platform::forms().activate(labels);
    EXPECT_TRUE(labels->Picture3->isHidden());
    EXPECT_EQ(labels->startPageBox()->text(), "起始页：2");
    EXPECT_EQ(labels->endPageBox()->text(), "终止页：3");
    EXPECT_EQ(printed(labels), numbers(15, kRecords));
}

TEST_F(SourceInUse, AChooserOpenWhileTheFileChangesReadsTheFileAsItIsNow) {
    useAddresses();
    const QString book = QDir(folder->path()).filePath("通讯.xls");
    auto saveAs = [&](const char* fixture) {
        // Saved again by another program: a new file renamed over the old one.
        const QString saved = book + ".saved";
        QFile::remove(saved);
        return QFile::copy(testFixture(QString::fromUtf8(fixture)), saved) &&
               ::rename(QFile::encodeName(saved).constData(),
                        QFile::encodeName(book).constData()) == 0;
    };
    ASSERT_TRUE(saveAs("edited.xls"));
    choose(book);
    trigger("openFileXLS");
    ASSERT_TRUE(saveAs("edited-added.xls"));
    tableFm1* c = platform::forms().find<tableFm1>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->List1->count(), 2);  // what it listed
    c->List1->setCurrentRow(0);
    {
        // The file just saved is waited for, with the hourglass up.
        const RestWaits waits;
        c->Command2->click();
        EXPECT_GT(waits.naps, 0);
        EXPECT_EQ(waits.napsWithoutHourglass, 0);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();
    EXPECT_EQ(main()->Label1->text(), "XLS数据\\通讯.xls");
    EXPECT_EQ(main()->Text1->text(), "1/21");

    // The sheet removed while the chooser lists it: said, and the source in use stays.
    useAddresses();
    choose(book);
    trigger("openFileXLS");
    ASSERT_TRUE(saveAs("edited-no-sheet.xls"));
    c = platform::forms().find<tableFm1>();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->List1->item(0)->text(), "通讯录");
    c->List1->setCurrentRow(0);
    c->Command2->click();
    EXPECT_EQ(dlg->messages(), QStringList{"数据库没有打开，请重试\n文件“通讯.xls”中没有工作表"
                                           "“通讯录”（它可能已被删除或改名）。"});
    EXPECT_EQ(main()->Label1->text(), "DBF数据\\addr.dbf");
    EXPECT_EQ(core::state().sourceTable, "addr");
}

namespace {

// An address file of the tests of a file edited beside the program: its kind, its versions
// (as first opened, one key changed at the same size, grown) and what each prints.
struct EditedSource {
    const char* name;
    QString file;
    QByteArray before, sameSize, larger;
    // Opens the file in the main window and pairs 邮编, 地址 and 人名.
    std::function<void(SourceInUse&, const QString& path)> open;
    // Whether the texts a run printed are those of a version (0 before, 1 same size, 2 larger).
    std::function<bool(const std::vector<RecordingCanvas::Item>&, int version)> holds;
    bool needsSharedFixtures = false;
};

QByteArray addressTable(int count, bool changed) {
    testsupport::DbfWriter w(0x03, 0x7A);
    w.field("YZBM", 'C', 6).field("DZ", 'C', 20).field("XM", 'C', 10);
    for (int i = 1; i <= count; ++i)
        w.record({QByteArray::number(100000 + i), testsupport::gbk(QStringLiteral("地址%1").arg(i)),
                  testsupport::gbk(QStringLiteral("人%1").arg(i == 7 && changed ? 99 : i))});
    return w.bytes();
}

QString fixture(const char* name) {
    return QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/") + QString::fromUtf8(name);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The records 1 … 20, 人07 changed to 人99, or 1 … 21.
std::vector<int> versionRecords(int version) {
    std::vector<int> v = numbers(1, version == 2 ? 21 : 20);
    if (version == 1) v[6] = 99;
    return v;
}

void pairThree(mainFm1* w, const QStringList& columns) {
    for (int i = 0; i < w->List1->count(); ++i)
        if (columns.contains(w->List1->item(i)->text())) w->List1->setChecked(i, true);
    w->Command3[0]->click();
    w->List3->setItems({"人名", "地址", "邮编"});
    w->List4->setItems({});
    w->syncFieldMap();
}

std::vector<EditedSource> editedSources() {
    auto inOrder = [](const std::vector<RecordingCanvas::Item>& texts, int version) {
        return recordsIn(texts) == versionRecords(version);
    };
    auto chooseSheet = [](SourceInUse& t, const QString& path, const char* action,
                          const char* table) {
        t.choose(path);
        t.trigger(action);
        tableFm1* c = platform::forms().find<tableFm1>();
        ASSERT_NE(c, nullptr);
        const auto found = c->List1->findItems(QString::fromUtf8(table), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        c->List1->setCurrentItem(found[0]);
        c->Command2->click();
    };
    std::vector<EditedSource> sources = {
        {"dBase table", "addr.dbf", addressTable(20, false), addressTable(20, true),
         addressTable(21, false),
         [](SourceInUse& t, const QString& path) {
             t.choose(path);
             t.trigger("openFileDBF");
             t.main()->Command3[1]->click();
             t.main()->List3->setItems({"邮编", "地址", "人名"});
             t.main()->List4->setItems({});
             t.main()->syncFieldMap();
         },
         inOrder},
        {"workbook", "book.xls", fileBytes(fixture("edited.xls")),
         fileBytes(fixture("edited-key.xls")), fileBytes(fixture("edited-added.xls")),
         [chooseSheet](SourceInUse& t, const QString& path) {
             chooseSheet(t, path, "openFileXLS", "通讯录");
             t.main()->Command3[1]->click();
             t.main()->List3->setItems({"邮编", "地址", "人名"});
             t.main()->List4->setItems({});
             t.main()->syncFieldMap();
         },
         inOrder},
    };
    {
        // Jet 3 keeps a contact's name as plain text: "Maria Anders" stands once in the file.
        // The database can only be edited byte for byte here: the name changed, in the same
        // bytes or with a page more. Its rows are counted as skipped without the shared fixtures.
        const QByteArray nwind = fileBytes(sharedFixturesFolder() + "/nwind.mdb");
        QByteArray edited = nwind;
        if (!nwind.isEmpty()) edited.replace(edited.indexOf("Maria Anders"), 12, "Maria Zndres");
        sources.push_back({"Access database", "nwind.mdb", nwind, edited,
                           edited + QByteArray(2048, '\0'),
                           [chooseSheet](SourceInUse& t, const QString& path) {
                               chooseSheet(t, path, "openFileMDB", "Customers");
                               pairThree(t.main(), {"ContactName", "Address", "PostalCode"});
                           },
                           [](const std::vector<RecordingCanvas::Item>& texts, int version) {
                               bool anders = false, zndres = false;
                               for (const auto& i : texts) {
                                   anders = anders || i.text.contains("Maria Anders");
                                   zndres = zndres || i.text.contains("Maria Zndres");
                               }
                               return version == 0 ? anders && !zndres : zndres && !anders;
                           },
                           true});
    }
    return sources;
}

}  // namespace

TEST_F(SourceInUse, AnAddressFileEditedBesideTheProgramPrintsAsItIsNow) {
    // The file opened, paired and printed; then edited in another program as it saves: a new
    // file renamed over the old one (a record added), bytes written in place at the same size
    // (a key changed) or at a new size (a record added). However the records are rebuilt (the
    // print menu's choice, 确认, the main window's activation once the label window was left
    // with 返回), the envelope window prints the file as it is now, and nothing is said; the
    // file is waited for until it has rested, with the hourglass up.
    const struct {
        const char* name;
        std::function<bool(const QString& path, const EditedSource&)> edit;
        int version;
    } edits[] = {
        {"saved as a new file renamed over it",
         [](const QString& p, const EditedSource& s) {
             QFile f(p + ".new");
             return f.open(QIODevice::WriteOnly) && f.write(s.larger) == s.larger.size() &&
                    (f.close(), ::rename(QFile::encodeName(p + ".new").constData(),
                                         QFile::encodeName(p).constData()) == 0);
         },
         2},
        {"written in place at the same size",
         [](const QString& p, const EditedSource& s) {
             QFile f(p);
             return f.open(QIODevice::ReadWrite) && f.write(s.sameSize) == s.sameSize.size();
         },
         1},
        {"written in place at a new size",
         [](const QString& p, const EditedSource& s) {
             QFile f(p);
             return f.open(QIODevice::WriteOnly) && f.write(s.larger) == s.larger.size();
         },
         2},
    };
    const struct {
        const char* name;
        std::function<void(SourceInUse&)> rebuild;
    } waysBack[] = {
        {"the print menu", [](SourceInUse& t) { t.trigger("printA2"); }},
        {"确认",
         [](SourceInUse& t) {
             t.main()->Command5->click();
             platform::forms().activate(platform::forms().find<printFm3>());
         }},
        {"the activation rebuild",
         [](SourceInUse& t) {
             platform::forms().find<printFm1>()->barButton(print::BarRole::Return)->click();
             platform::forms().activate(t.main());
             platform::forms().activate(platform::forms().find<printFm3>());
         }},
    };
    for (const EditedSource& source : editedSources())
        for (const auto& edit : edits)
            for (const auto& back : waysBack) {
                const std::string where =
                    std::string(source.name) + ", " + edit.name + ", " + back.name;
                if (source.needsSharedFixtures &&
                    !sharedFixturesForRow(QString::fromStdString(where)))
                    continue;
                platform::forms().closeAll();
                core::resetState();
                dlg->clear();
                QTemporaryDir dir;
                const QString path = QDir(dir.path()).filePath(source.file);
                {
                    QFile f(path);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write(source.before);
                }
                source.open(*this, path);
                main()->Command5->click();
                trigger("printA1");
                trigger("printA2");
                printFm3* envelopes = platform::forms().find<printFm3>();
                ASSERT_NE(envelopes, nullptr) << where;
                envelopes->setPreviewSurface(&preview);
                platform::forms().find<printFm1>()->setPreviewSurface(&preview);
                RecordingCanvas first{297, 420};
                envelopes->setPrinterSurface(&first);
                envelopes->barButton(print::BarRole::Print)->click();
                ASSERT_TRUE(source.holds(first.texts(), 0)) << where;
                ASSERT_TRUE(dlg->messages().isEmpty())
                    << where << ": " << dlg->messages().join(' ').toStdString();

                ASSERT_TRUE(edit.edit(path, source)) << where;
                {
                    // The file just saved is waited for, with the hourglass up.
                    const RestWaits waits;
                    back.rebuild(*this);
                    EXPECT_GT(waits.naps, 0) << where;
                    EXPECT_EQ(waits.napsWithoutHourglass, 0) << where;
                }
                EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << where;
                EXPECT_TRUE(dlg->messages().isEmpty())
                    << where << ": " << dlg->messages().join(' ').toStdString();
                EXPECT_EQ(platform::forms().find<printFm3>(), envelopes) << where;
                RecordingCanvas now{297, 420};
                envelopes->setPrinterSurface(&now);
                envelopes->barButton(print::BarRole::Print)->click();
                envelopes->setPrinterSurface(nullptr);
                EXPECT_TRUE(source.holds(now.texts(), edit.version))
                    << where << ": " << recordsIn(now.texts()).size();
                // The grid keeps the table as it was opened.
                EXPECT_EQ(main()->Text1->text(), source.file == "nwind.mdb" ? "1/91" : "1/20")
                    << where;
            }
}

TEST_F(SourceInUse, OnlyWhatCannotBeReadNowIsRefusedSayingWhy) {
    // The workbook in use loses its file, its sheet or a paired column. The print menu and 确认
    // say why, naming it once; the source, its caption and the pairing stay; the file put
    // back as it was, the window prints again.
    const struct {
        const char* name;
        const char* replacement;  // the file saved over it (none: removed)
        QString why;
    } cases[] = {
        {"the file removed", nullptr, "无法读取工作表“通讯录”：文件“book.xls”已被移走或删除。"},
        {"the sheet removed", "edited-no-sheet.xls",
         "文件“book.xls”中没有工作表“通讯录”（它可能已被删除或改名）。"},
        {"a paired column removed", "edited-no-column.xls",
         "表中没有字段“姓名”，请重新建立字段名对应关系。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::forms().closeAll();
        core::resetState();
        dlg->clear();
        const QString path = QDir(folder->path()).filePath("book.xls");
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(fixture("edited.xls"), path));
        choose(path);
        trigger("openFileXLS");
        tableFm1* chooser = platform::forms().find<tableFm1>();
        ASSERT_NE(chooser, nullptr);
        chooser->List1->setCurrentRow(0);
        chooser->Command2->click();
        main()->Command3[1]->click();
        main()->List3->setItems({"邮编", "地址", "人名"});
        main()->syncFieldMap();
        main()->Command5->click();
        trigger("printA2");
        printFm3* envelopes = platform::forms().find<printFm3>();
        ASSERT_NE(envelopes, nullptr);
        envelopes->setPreviewSurface(&preview);
        ASSERT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();

        ASSERT_TRUE(QFile::remove(path));
        if (c.replacement) {
            ASSERT_TRUE(QFile::copy(fixture(c.replacement), path));
        }
        trigger("printA2");
        EXPECT_EQ(dlg->messages(), QStringList{"无法读取打印记录，不能打印。\n" + c.why});
        EXPECT_FALSE(envelopes->Picture3->isHidden());
        dlg->clear();
        main()->Command5->click();
        EXPECT_EQ(dlg->messages(), QStringList{"数据库没打开！\n" + c.why});
        EXPECT_EQ(main()->Label1->text(), "XLS数据\\book.xls");
        EXPECT_EQ(main()->List2->items(), (QStringList{"邮政编码", "通信地址", "姓名"}));
        EXPECT_EQ(main()->Text1->text(), "1/20");

        dlg->clear();
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(fixture("edited.xls"), path));
        trigger("printA2");
        EXPECT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();
        EXPECT_TRUE(envelopes->Picture3->isHidden());
        EXPECT_EQ(printed(envelopes), numbers(1, 20));
    }
}

TEST_F(SourceInUse, AFileBeingSavedKeepsTheRecordsReadBefore) {
    // Another program writes the table during every read of the records' rebuild: the
    // rebuild says the file is being changed; the records read before, and the window, stay.
    useAddresses();
    trigger("printA2");
    printFm3* envelopes = platform::forms().find<printFm3>();
    ASSERT_NE(envelopes, nullptr);
    envelopes->setPreviewSurface(&preview);
    const platform::RecordsetPtr before = core::state().printRecordset;
    const QString path = QDir(folder->path()).filePath("addr.dbf");
    const QByteArray bytes = fileBytes(path);
    const QString why = "无法读取数据表“addr”：文件“addr.dbf”正在被改动，请等它保存完毕后再试。";

    core::state().sourceConnection->setWhileReading([&] {
        QFile f(path);
        if (f.open(QIODevice::ReadWrite)) f.write(bytes);
    });
    dlg->clear();
    trigger("printA2");
    main()->Command5->click();
    core::state().sourceConnection->setWhileReading(nullptr);
    EXPECT_EQ(dlg->messages(),
              (QStringList{why + "\n打印记录仍是上次读取的内容。", "数据库没打开！\n" + why}));
    EXPECT_EQ(core::state().printRecordset, before);
    EXPECT_TRUE(envelopes->Picture3->isHidden());
    dlg->clear();
    EXPECT_EQ(printed(envelopes), numbers(1, kRecords));
    EXPECT_TRUE(dlg->messages().isEmpty());
}
