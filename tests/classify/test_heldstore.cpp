// The own database held by another program while the user clicks through the label window, the
// layout chooser and the classification windows: one click, with every window it opens,
// activates or closes and every box it shows, waits for the store at most once, and says every
// wait that ends in a refusal; a window that could not read what it shows does not open. Clicks are
// delivered as the program's event loop delivers them, and boxes run a loop of their own, as on the
// user's screen.
#include "classify/printfm13.h"
#include "classify/printfm8.h"
#include "classify/printfm9.h"
#include "classifytest.h"
#include "core/fields.h"
#include "data/storeconditions.h"
#include "envelopes/printfm3.h"
#include "labels/printfm1.h"
#include "savedlayouts/printfm7.h"

#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <functional>
#include <optional>
#include <vector>

namespace {

// Message boxes that, as on the screen, run an event loop of their own while they are shown.
class BoxesWithTheirOwnLoop : public platform::ScriptedDialogs {
public:
    platform::MsgAnswer messageBox(const QString& text, platform::MsgButtons buttons,
                                   platform::MsgIcon icon, const QString& title) override {
        storetest::runBoxLoop();
        return ScriptedDialogs::messageBox(text, buttons, icon, title);
    }
};

// The window system making `form` the active window (its title bar clicked, or a box closed).
void activateByTheWindowSystem(platform::Form* form) {
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form, &activate);
}

class HeldStore : public classifytest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        boxes = std::make_shared<BoxesWithTheirOwnLoop>();
        platform::setDialogs(boxes);
        dlg = boxes;
    }
    void TearDown() override {
        platform::OwnDb::setBusyNap({});
        WindowTest::TearDown();
    }

    // The label window on records of the user's, with two layouts saved.
    printFm1* openLabels() {
        QSqlQuery q(s.ownDbConnection->database());
        for (const char* table : {"structureTable1", "structureTable11"})
            for (const char* tag : {"甲", "乙"})
                EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO %1 (\"标记\") VALUES ('%2')")
                                       .arg(QString::fromLatin1(table), QString::fromUtf8(tag))));
        classifytest::usePrintRecords({{QStringLiteral("100080"), QStringLiteral("地址")}});
        return platform::forms().show<printFm1>();
    }

    std::shared_ptr<BoxesWithTheirOwnLoop> boxes;
};

// Another program, which takes the store and lets it go at the test's word.
struct Holder {
    explicit Holder(const QString& store) {
        other.setDatabaseName(store);
        EXPECT_TRUE(other.open());
        hold.emplace(other);
    }
    ~Holder() {
        hold.reset();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("holder");
    }
    bool take() { return hold->exec(QStringLiteral("BEGIN EXCLUSIVE")); }
    bool letGo() { return hold->exec(QStringLiteral("ROLLBACK")); }

    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "holder");
    std::optional<QSqlQuery> hold;
};

}  // namespace

TEST_F(HeldStore, OneClickWaitsOnceAndSaysARefusal) {
    printFm1* labels = openLabels();
    // Another program, which takes the store for each click.
    Holder holder(s.ownDbConnection->path());
    const QString classify = QStringLiteral("classify");
    const QString chooser = QStringLiteral("chooser");
    const QString envelopes = QStringLiteral("envelopes");
    const struct {
        const char* name;
        QString opened;  // the window open and active as the store is taken
        std::vector<std::function<void()>> events;
        int waits;
        QStringList boxes;  // how each box begins
    } cases[] = {
        {"the label window brought forward",
         classify,
         {[&] { activateByTheWindowSystem(labels); }},
         0,
         {}},
        {"the envelope window brought forward",
         envelopes,
         {[&] { activateByTheWindowSystem(platform::forms().find<printFm3>()); }},
         0,
         {}},
        {"选择设置 of the label window brought forward",
         classify,
         {[&] { activateByTheWindowSystem(labels); }, [&] { labels->Command14_Click(); }},
         1,
         {QStringLiteral("无法读取保存的标签设置：")}},
        {"保留设置",
         QString(),
         {[&] { labels->Command13_Click(); }},
         1,
         {QStringLiteral("设置没有保存：")}},
        {"打印归类记录, the label window activated as its box closes",
         QString(),
         {[&] { labels->menuItem(QStringLiteral("classPrint1"))->trigger(); },
          [&] { activateByTheWindowSystem(labels); }},
         1,
         {QStringLiteral("不能读取归类表：")}},
        {"记录归类",
         QString(),
         {[&] { labels->menuItem(QStringLiteral("classRecord1"))->trigger(); },
          [&] { activateByTheWindowSystem(labels); }},
         1,
         {QStringLiteral("确定要按地址和单位字段长归类记录"), QStringLiteral("不能清空归类表：")}},
        {"返回 of the classification window",
         classify,
         {[&] { platform::forms().find<printFm9>()->Command1->click(); }},
         0,
         {}},
        {"the layout chooser brought forward",
         chooser,
         {[&] { activateByTheWindowSystem(platform::forms().find<printFm7>()); }},
         0,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the label window open, and active.
        for (platform::Form* f : platform::forms().openForms())
            if (f != labels) f->close();
        platform::forms().activate(labels);
        if (c.opened == classify) platform::forms().show<printFm9>();
        if (c.opened == envelopes) {
            platform::forms().show<printFm3>();
            platform::forms().activate(labels);
        }
        if (c.opened == chooser) {
            labels->Command14_Click();
            ASSERT_NE(platform::forms().find<printFm7>(), nullptr);
            platform::forms().activate(labels);
        }
        const platform::RecordsetPtr layoutRows = s.layoutRecordset;
        ASSERT_TRUE(platform::isOpen(layoutRows));
        ASSERT_TRUE(holder.take());
        storetest::storeWaits() = {};
        storetest::countStoreWaits();
        dlg->clear();

        for (const auto& event : c.events) storetest::deliver(event);

        EXPECT_EQ(storetest::storeWaits().begun, c.waits);
        EXPECT_EQ(storetest::storeWaits().napsWithoutHourglass, 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        const QStringList said = dlg->messages();
        ASSERT_EQ(said.size(), c.boxes.size()) << said.join('\n').toStdString();
        for (int i = 0; i < said.size(); ++i)
            EXPECT_TRUE(said[i].startsWith(c.boxes[i])) << said[i].toStdString();
        // What is shown stays: the saved layouts the label window read, the chooser's rows.
        EXPECT_EQ(s.layoutRecordset, layoutRows);
        if (const printFm7* listing = platform::forms().find<printFm7>()) {
            EXPECT_EQ(listing->Text1->text(), "1/2");
        }

        ASSERT_TRUE(holder.letGo());
        QCoreApplication::processEvents();
    }
}

// A window whose class counts or rows the held store kept from being read does not open: the
// click waits once and says why, each click while the store is held does the same, and the
// print records, the class behind them and the label window's pages stay as they were. Once the
// store is let go, the next click opens the window on what the store holds, without a wait.
TEST_F(HeldStore, AWindowThatCouldNotReadStaysClosedAndTheNextClickReadsAgain) {
    printFm1* labels = openLabels();
    // The label window's one record classified into class A, beside rows of an earlier run.
    labels->menuItem(QStringLiteral("classRecord1"))->trigger();
    printFm9* classify = platform::forms().find<printFm9>();
    ASSERT_NE(classify, nullptr);
    classify->Command2->click();
    const int rows[] = {9, 41, 16, 24};
    for (int k = 0; k < 4; ++k) classifytest::fillClassTable(core::classTableNames()[k], rows[k]);
    const platform::RecordsetPtr user = s.printRecordset;
    const int endPage = s.endPage;
    const double zoom = labels->layout().zoomFactor;
    Holder holder(s.ownDbConnection->path());
    storetest::countStoreWaits();

    const struct {
        const char* name;
        std::function<void()> click;
        std::function<platform::Form*()> window;
        const char* why;           // how the box begins
        const char* currentTable;  // after the click
        std::function<QString(platform::Form*)> shown;
        const char* read;  // what the window shows once the store is let go
    } cases[] = {
        {"打印归类记录", [&] { labels->menuItem(QStringLiteral("classPrint1"))->trigger(); },
         [] { return platform::forms().find<printFm13>(); }, "不能读取归类表：", "t",
         [](platform::Form* w) {
             QStringList counts;
             for (const QLineEdit* box : static_cast<printFm13*>(w)->Text1) counts << box->text();
             return counts.join(QLatin1Char('|'));
         },
         "10|41|16|24"},
        {"浏览 of class A", [&] { classify->Command3[0]->click(); },
         [] { return platform::forms().find<printFm8>(); }, "不能读取 A 类数据（字段长正常）：",
         "aTable",
         [](platform::Form* w) {
             const printFm8* browser = static_cast<printFm8*>(w);
             return QStringLiteral("%1 rows, %2")
                 .arg(browser->DataGrid1->model()->rowCount())
                 .arg(browser->Text1->text());
         },
         "10 rows, 1/10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(holder.take());
        for (int click = 1; click <= 2; ++click) {
            SCOPED_TRACE(click);
            storetest::storeWaits() = {};
            dlg->clear();
            storetest::deliver(c.click);
            EXPECT_EQ(storetest::storeWaits().begun, 1);
            EXPECT_EQ(storetest::storeWaits().napsWithoutHourglass, 0);
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            const QStringList said = dlg->messages();
            EXPECT_EQ(said.size(), 1) << said.join('\n').toStdString();
            EXPECT_TRUE(!said.isEmpty() && said[0].startsWith(QString::fromUtf8(c.why)))
                << said.join('\n').toStdString();
            EXPECT_EQ(c.window(), nullptr);
            EXPECT_EQ(s.printRecordset, user);
            EXPECT_EQ(s.currentTable, c.currentTable);
            EXPECT_EQ(s.endPage, endPage);
            EXPECT_EQ(labels->layout().zoomFactor, zoom);
        }

        ASSERT_TRUE(holder.letGo());
        storetest::storeWaits() = {};
        dlg->clear();
        storetest::deliver(c.click);
        EXPECT_EQ(storetest::storeWaits().begun, 0);
        EXPECT_EQ(dlg->messages(), QStringList());
        platform::Form* w = c.window();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(c.shown(w), QString::fromUtf8(c.read));
        w->close();
        QCoreApplication::processEvents();
    }

    // The counts read, a class is handed to the label window.
    storetest::deliver([&] {
        labels->menuItem(QStringLiteral("classPrint1"))->trigger();
        if (printFm13* w = platform::forms().find<printFm13>()) w->Command1[1]->click();
    });
    EXPECT_EQ(platform::forms().find<printFm13>(), nullptr);
    EXPECT_EQ(s.currentTable, "bTable");
    EXPECT_EQ(s.printRecordset->recordCount(), 41);
    EXPECT_EQ(dlg->messages(), QStringList());
}
