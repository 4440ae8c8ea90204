/*
 * Tests the two viewer windows. The data display steps through the shared print records with four
 * buttons and a grid, and follows the records when they are replaced. The help window shows the
 * CP936 guide from the program folder. The last test checks that the shipped guide decodes
 * cleanly.
 */
#include "app/displayfm1.h"
#include "app/manualfm1.h"
#include "basic/encoding.h"
#include "core/stateevents.h"
#include "support/apptest.h"
#include "support/records.h"

#include <QDir>
#include <QFile>

using platform::Recordset;
using platform::Table;
using platform::Value;

namespace {

class Viewers : public AppTest {};

}  // namespace

TEST_F(Viewers, DataDisplayNavigation) {
    core::state().printRecordset = numberedRecords(120, {"邮政编码", "姓名"});
    displayFm1* w = platform::forms().show<displayFm1>();
    EXPECT_EQ(w->windowTitle(), "数据显示");
    EXPECT_EQ(w->Text1->text(), "1/120");
    EXPECT_EQ(w->DataGrid1->model()->columnCount(), 2);
    EXPECT_EQ(w->DataGrid1->model()->headerData(1, Qt::Horizontal).toString(), "姓名");
    // Traced from 1/120: button 3 jumps to 120/120, button 2 cannot pass the end, button 0 returns
    // to 1/120, button 1 cannot go before it, and button 2 then gives 2/120.
    const struct {
        int button;
        const char* text;
    } steps[] = {{3, "120/120"}, {2, "120/120"}, {0, "1/120"}, {1, "1/120"}, {2, "2/120"}};
    for (const auto& s : steps) {
        w->Command1[s.button]->click();
        EXPECT_EQ(w->Text1->text(), s.text);
    }
    // Choosing a row of the grid moves the cursor and the box follows.
    w->DataGrid1->setCurrentIndex(w->DataGrid1->model()->index(9, 1));
    // Grid row 9 is zero-based, while the record position is one-based, so the box shows 10.
    EXPECT_EQ(core::state().printRecordset->absolutePosition(), 10);
    EXPECT_EQ(w->Text1->text(), "10/120");

    // A rebuild of the print records while the display is open shows the new records.
    core::setPrintRecordset(numberedRecords(3, {"邮政编码", "姓名"}));
    EXPECT_EQ(w->DataGrid1->model()->rowCount(), 3);
    EXPECT_EQ(w->Text1->text(), "1/3");
    w->Command1[3]->click();
    EXPECT_EQ(w->Text1->text(), "3/3");

    // With no records the box shows a bare "0", and the next button leaves it unchanged.
    core::setPrintRecordset(numberedRecords(0, {"邮政编码", "姓名"}));
    EXPECT_EQ(w->Text1->text(), "0");
    w->Command1[2]->click();
    EXPECT_EQ(w->Text1->text(), "0");
}

TEST_F(Viewers, HelpShowsTheGuideOfTheProgramFolder) {
    QFile f(QDir(folder->path()).filePath("用户指南C.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written as CP936 bytes, the encoding the help window decodes.
    f.write(platform::encodeCp936(QStringLiteral("信封标签打印软件  用户指南\n打开数据库")));
    f.close();
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());  // the current folder plays no part
    manualFm1* w = platform::forms().show<manualFm1>();
    // The guide is read while the window is shown, so the folder is restored only after showing
    // it.
    QDir::setCurrent(cwd);
    EXPECT_EQ(w->windowTitle(), "帮助");
    EXPECT_TRUE(w->RichTextBox1->toPlainText().startsWith("信封标签打印软件  用户指南"));
    EXPECT_TRUE(w->RichTextBox1->isReadOnly());
}

TEST_F(Viewers, ShippedGuideIsGbkText) {
    QFile f(QStringLiteral(ENVLABELS_SOURCE_DIR "/data/用户指南C.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = platform::decodeCp936(f.readAll());
    EXPECT_TRUE(text.startsWith("信封标签打印软件"));
    // No replacement character means every byte decoded.
    EXPECT_FALSE(text.contains(QChar(0xFFFD)));
    EXPECT_TRUE(text.contains("超长记录处理"));
}
