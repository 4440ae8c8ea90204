// Print windows that met print records which could not be read (the source file removed after
// it was opened): until the records are built again a window shows them not ready and 打印 and
// 打印测试 say why, as the last build found it, even once the file is back; once they can be read
// again, however they were rebuilt (the print menu for this or another window, 确认, the main
// window's activation) and however the window comes back (chosen in the print menu, clicked), a
// window that loaded meanwhile finishes its load and one that was open gets its own range back,
// each at its own page size, whatever other window is open.
#include "addressbook/printfm10.h"
#include "addressbook/printfm11.h"
#include "addressbook/printfm4.h"
#include "app/mainfm1.h"
#include "app/printmenu.h"
#include "device/recordingcanvas.h"
#include "envelopes/printfm3.h"
#include "labels/printfm1.h"
#include "listing/printfm5.h"
#include "support/apptest.h"
#include "support/dbfwriter.h"
#include "support/printedrecords.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using platform::RecordingCanvas;
using testsupport::numbers;
using testsupport::recordsIn;

namespace {

// A print window: its menu item in the main window's 打印选择 (none: the listing, which is
// shown directly), how it is found, its own records per page, and whether it has a print range
// (the tabular books print from the page shown instead).
struct Window {
    const char* name;
    const char* menuItem;
    std::function<PrintWindow*()> find;
    int perPage;
    bool hasRange;
};

const Window kLabels{"labels", "printA1", [] { return platform::forms().find<printFm1>(); }, 14,
                     true};
const Window kEnvelopes{"envelopes", "printA2", [] { return platform::forms().find<printFm3>(); },
                        1, true};
const Window kBook1{"book 1", "printA3", [] { return platform::forms().find<printFm4>(); }, 10,
                    true};
const Window kBook2{"book 2", "printA4", [] { return platform::forms().find<printFm10>(); }, 45,
                    false};
const Window kBook3{"book 3", "printA5", [] { return platform::forms().find<printFm11>(); }, 45,
                    false};
const Window kListing{"listing", nullptr, [] { return platform::forms().find<printFm5>(); }, 10,
                      true};

const std::vector<const Window*>& allWindows() {
    static const std::vector<const Window*> w = {&kLabels, &kBook1, &kEnvelopes,
                                                 &kBook2,  &kBook3, &kListing};
    return w;
}

// A window's own pages: {0, 0} the whole set; else the range from `first` to `last` (a tabular
// book: the page shown, `first`, to the end).
struct Pages {
    int first, last;
};
constexpr Pages kWhole{0, 0};

// What 打印 and 打印测试 say while the file is away or back but not read again.
QString refusedToPrint() {
    return "上次读取打印记录没有成功，不能打印。当时的原因：\n"
           "无法读取数据表“addr”：文件“addr.dbf”已被移走或删除。\n"
           "在“打印选择”中再选一次本窗口，或在主窗口按“确认”，即可重新读取。";
}

class UnreadableRecords : public AppTest {
protected:
    mainFm1* main() { return platform::forms().show<mainFm1>(); }
    // Every window closed and deleted at once, the shared state reset. Windows left for the
    // event loop to delete pile up over a table's cases, and its first run (after the test)
    // walks them all for each window it activates.
    void startAfresh() {
        platform::forms().closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        preview.clearRecording();
        core::resetState();
        dlg->clear();
    }
    void trigger(const char* action) { main()->findChild<QAction*>(action)->trigger(); }
    QString path() const { return QDir(folder->path()).filePath("addr.dbf"); }

    // 人1 … 人n with a postcode and an address, as a dBase table in the test's folder, opened
    // and its three columns paired.
    void openAddresses(int records) {
        writeAddresses(records);
        openFile();
        main()->List3->setItems({"邮编", "地址", "人名"});
        main()->List4->setItems({});
        main()->syncFieldMap();
        main()->Command5->click();  // 确认
        ASSERT_TRUE(dlg->messages().isEmpty()) << dlg->messages().join(' ').toStdString();
    }
    // The table of 人1 … 人n written over the file where it is (the way a database program
    // saves it).
    void writeAddresses(int records) {
        testsupport::DbfWriter w(0x03, 0x7A);
        w.field("YZBM", 'C', 6).field("DZ", 'C', 20).field("XM", 'C', 10);
        for (int i = 1; i <= records; ++i)
            w.record({QByteArray::number(100000 + i),
                      testsupport::gbk(QStringLiteral("地址%1").arg(i)),
                      testsupport::gbk(QStringLiteral("人%1").arg(i))});
        ASSERT_TRUE(testsupport::writeFile(path(), w.bytes()));
    }
    // 打开数据库 of the table, every column moved to the paired list.
    void openFile() {
        dlg->openAnswers.push_back(platform::OpenFileResult{path(), "addr.dbf"});
        trigger("openFileDBF");
        main()->Command3[1]->click();
    }
    // The table opened again, its columns paired with the standard names still listed, 确认.
    void openAgainAndConfirm() {
        openFile();
        main()->syncFieldMap();
        main()->Command5->click();
    }
    void removeFile() { ASSERT_TRUE(QFile::rename(path(), path() + ".away")); }
    void restoreFile() { ASSERT_TRUE(QFile::rename(path() + ".away", path())); }

    // The window chosen in the print menu (the listing: shown), drawing on the test's preview.
    PrintWindow* choose(const Window& w) {
        if (w.menuItem)
            trigger(w.menuItem);
        else
            platform::forms().show<printFm5>();
        PrintWindow* shown = w.find();
        EXPECT_NE(shown, nullptr) << w.name;
        if (shown) shown->setPreviewSurface(&preview);
        return shown;
    }
    // The window clicked, after another window of the program was active.
    void clickBack(PrintWindow* w) {
        platform::forms().activate(main());
        platform::forms().activate(w);
    }
    // The user's own pages of a window: the print-range dialog, or a tabular book's page
    // buttons to the page.
    void setPages(PrintWindow* w, const Window& c, Pages p) {
        if (c.hasRange) {
            testsupport::setRange(w, p.first, p.last);
            return;
        }
        for (int page = 1; page < p.first; ++page)
            static_cast<TabularBookWindow*>(w)->Command4_Click(2);
    }

    // `w` holds its own page size and pages of `records` records: its page texts name them,
    // and 打印 prints exactly their records on as many sheets, saying nothing.
    void expectOwnPages(PrintWindow* w, const Window& c, int records, Pages own,
                        const std::string& where) {
        ASSERT_NE(w, nullptr) << where;
        const int pages = (records + c.perPage - 1) / c.perPage;
        const int first = own.first > 0 ? own.first : 1;
        const int last = own.first > 0 && c.hasRange ? std::min(own.last, pages) : pages;
        const core::AppState& s = core::state();
        EXPECT_TRUE(w->Picture3->isHidden()) << where;
        EXPECT_EQ(s.printRecordset->pageSize(), c.perPage) << where;
        const int start = c.hasRange ? first : 1;
        EXPECT_EQ(w->startPageBox()->text(), QStringLiteral("起始页：%1").arg(start)) << where;
        EXPECT_EQ(w->endPageBox()->text(), QStringLiteral("终止页：%1").arg(last)) << where;
        if (!c.hasRange) {
            EXPECT_EQ(w->pageBox()->text(), QStringLiteral("第 %1 页").arg(first)) << where;
        }
        dlg->clear();
        paper.clearRecording();
        w->setPrinterSurface(&paper);
        w->barButton(print::BarRole::Print)->click();
        w->setPrinterSurface(nullptr);
        EXPECT_EQ(recordsIn(paper.texts()),
                  numbers((first - 1) * c.perPage + 1, std::min(last * c.perPage, records)))
            << where << " (打印)";
        EXPECT_EQ(paper.pagesPerJob(), std::vector<int>{last - first + 1}) << where << " (打印)";
        EXPECT_TRUE(dlg->messages().isEmpty())
            << where << ": " << dlg->messages().join(' ').toStdString();
    }

    // `w` shows its records not ready, and 打印 and 打印测试 print nothing and say why (the
    // file removed at the last build).
    void expectNotReady(PrintWindow* w, const std::string& where) {
        ASSERT_NE(w, nullptr) << where;
        EXPECT_FALSE(w->Picture3->isHidden()) << where;
        EXPECT_EQ(w->endPageBox()->text(), "终止页：") << where;
        EXPECT_EQ(w->startPageBox()->text(), "起始页：") << where;
        EXPECT_FALSE(core::state().printRecordsProblem.isEmpty()) << where;
        for (const print::BarRole role : {print::BarRole::Print, print::BarRole::TestPrint}) {
            dlg->clear();
            paper.clearRecording();
            w->setPrinterSurface(&paper);
            w->barButton(role)->click();
            w->setPrinterSurface(nullptr);
            EXPECT_TRUE(paper.items.empty()) << where;
            EXPECT_EQ(dlg->messages(), QStringList{refusedToPrint()}) << where;
        }
        dlg->clear();
    }

    RecordingCanvas preview;
    RecordingCanvas paper{297, 420};  // the default envelope fits it: no question
};

}  // namespace

TEST_F(UnreadableRecords, AWindowPrintsItsOwnPagesOnceTheRecordsCanBeReadAgain) {
    constexpr int kRecords = 50;
    // How the records are built again once the file is back.
    enum class Rebuild { MenuForThisWindow, MenuForAnother, Confirm, Activation };
    // printFirst: 打印 and 打印测试 pressed in the window once the file is back, before the
    // rebuild: nothing is read, so they still refuse with the last build's reason.
    const struct {
        Rebuild how;
        bool printFirst;
        const char* name;
    } rebuilds[] = {
        {Rebuild::MenuForThisWindow, false, "rebuilt by the print menu for it"},
        {Rebuild::MenuForThisWindow, true,
         "打印 pressed once the file is back, then rebuilt by the print menu for it"},
        {Rebuild::MenuForAnother, false, "rebuilt by the print menu for another window"},
        {Rebuild::Confirm, false, "rebuilt by 确认"},
        {Rebuild::Activation, false, "rebuilt by the main window's activation"}};
    for (const Window* c : allWindows()) {
        // Another window, open with a narrow range of its own all along: book 1, whose small
        // preview is quickly made anew at each of the table's cases (the label window's sheet
        // is the costliest), and the label window beside book 1.
        const Window& other = c == &kBook1 ? kLabels : kBook1;
        for (const bool openBefore : {false, true}) {
            const Pages own = openBefore ? Pages{2, 3} : kWhole;
            for (const auto& rebuild : rebuilds) {
                if (rebuild.how == Rebuild::MenuForThisWindow && !c->menuItem) continue;
                for (const bool chosen : {true, false}) {
                    const std::string where = std::string(c->name) +
                                              (openBefore ? ", open with a range when the file went"
                                                          : ", opened while the file was away") +
                                              ", " + rebuild.name +
                                              (chosen ? ", chosen" : ", clicked back");
                    startAfresh();
                    openAddresses(kRecords);
                    PrintWindow* o = choose(other);
                    setPages(o, other, {2, 2});
                    if (openBefore) setPages(choose(*c), *c, own);
                    clickBack(o);

                    removeFile();
                    dlg->clear();
                    // The records are built while the file is away: by the print menu choosing
                    // the window (the listing: by 确认, then the listing shown).
                    if (!c->menuItem) main()->Command5->click();
                    PrintWindow* w = choose(*c);
                    ASSERT_NE(w, nullptr) << where;
                    EXPECT_EQ(dlg->messages().size(), 1) << where;
                    expectNotReady(w, where);
                    clickBack(o);
                    expectNotReady(o, where + " (the other window)");

                    restoreFile();
                    if (rebuild.printFirst) {
                        platform::forms().activate(w);
                        expectNotReady(w, where + " (the file back, not read again)");
                    }
                    switch (rebuild.how) {
                        case Rebuild::MenuForThisWindow:
                            choose(*c);
                            break;
                        case Rebuild::MenuForAnother:
                            choose(other);
                            break;
                        case Rebuild::Confirm:
                            main()->Command5->click();
                            break;
                        case Rebuild::Activation:
                            core::state().labelWindowReturned = 1;
                            platform::forms().activate(o);
                            platform::forms().activate(main());
                            break;
                    }
                    ASSERT_TRUE(dlg->messages().isEmpty())
                        << where << ": " << dlg->messages().join(' ').toStdString();
                    if (chosen)
                        ASSERT_EQ(choose(*c), w) << where;
                    else
                        clickBack(w);
                    expectOwnPages(w, *c, kRecords, own, where);
                    // The other window, clicked back, has its own range still.
                    clickBack(o);
                    expectOwnPages(o, other, kRecords, {2, 2}, where + " (the other window)");
                }
            }
        }
    }
}

TEST_F(UnreadableRecords, AWindowBroughtBackKeepsItsOwnRangeWhateverWindowHeldThePageState) {
    // A window with its own range or its whole set, then another window with a different
    // range (which holds the page state); the file removed, the print menu choosing the window
    // (the listing: 确认, then the listing clicked) says why; the file back, opened again,
    // paired, 确认. Each window clicked back prints its own pages; alike when the file was
    // edited instead (a record added, read by the print menu's rebuild), or left alone.
    const struct {
        int records;
        const Window& window;
        Pages own;
        const Window& other;
        Pages otherOwn;
    } rows[] = {
        {14, kEnvelopes, {2, 3}, kBook1, {2, 3}}, {91, kBook2, kWhole, kLabels, {2, 3}},
        {1000, kBook3, kWhole, kListing, {2, 3}}, {91, kLabels, {2, 3}, kEnvelopes, {5, 9}},
        {91, kBook1, kWhole, kBook2, {2, 2}},     {91, kListing, {2, 3}, kBook3, kWhole},
    };
    enum class Change { RemovedAndRestored, Edited, None };
    for (const auto& r : rows) {
        for (const Change change : {Change::RemovedAndRestored, Change::Edited, Change::None}) {
            const bool removed = change == Change::RemovedAndRestored;
            // Edited: a record added to the file where it is, read at the next rebuild.
            const int records = r.records + (change == Change::Edited ? 1 : 0);
            const std::string where = std::string(r.window.name) + " with " + r.other.name + ", " +
                                      std::to_string(r.records) + " records" +
                                      (removed ? ", the file removed and restored"
                                       : change == Change::Edited ? ", the file edited"
                                                                  : "");
            startAfresh();
            openAddresses(r.records);
            PrintWindow* w = choose(r.window);
            if (r.own.first > 0) setPages(w, r.window, r.own);
            PrintWindow* o = choose(r.other);
            if (r.otherOwn.first > 0) setPages(o, r.other, r.otherOwn);

            if (removed) removeFile();
            if (change == Change::Edited) writeAddresses(records);
            dlg->clear();
            if (r.window.menuItem) {
                choose(r.window);
            } else {
                main()->Command5->click();
                clickBack(w);
            }
            EXPECT_EQ(dlg->messages().size(), removed ? 1 : 0) << where;
            EXPECT_EQ(w->Picture3->isHidden(), !removed) << where;
            if (removed) restoreFile();
            dlg->clear();
            openAgainAndConfirm();
            ASSERT_TRUE(dlg->messages().isEmpty())
                << where << ": " << dlg->messages().join(' ').toStdString();

            clickBack(w);
            expectOwnPages(w, r.window, records, r.own, where);
            clickBack(o);
            expectOwnPages(o, r.other, records, r.otherOwn, where + " (the other window)");
        }
    }
}
