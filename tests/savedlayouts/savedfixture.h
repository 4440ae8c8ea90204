// Saved label layouts under test: the label window on thirty records, a layout in which every
// saved value differs from the window's defaults and from every other item's, the rows of the
// layout tables read back by SQL, and a restart of the program on the same folder.
#pragma once

#include "basic/programfolder.h"
#include "core/appstate.h"
#include "data/owndb.h"
#include "device/recordingcanvas.h"
#include "labels/labelfixture.h"
#include "labels/printfm1.h"
#include "savedlayouts/printfm7.h"
#include "support/apptest.h"
#include "support/layoutaccess.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSqlQuery>
#include <QVariant>

#include <array>

namespace savedtest {

using layout::LayoutState;

// Every offset, margin and grid value a label layout keeps, as base copies.
inline const std::array<double LayoutState::*, 32>& savedNumbers() {
    static const std::array<double LayoutState::*, 32> members = {
        &LayoutState::columnPitchBase,    &LayoutState::thirdColumnShiftBase,
        &LayoutState::lineSpacingBase,    &LayoutState::recordTopBase,
        &LayoutState::recordLeftBase,     &LayoutState::topMarginBase,
        &LayoutState::postcodeTopBase,    &LayoutState::postcodeLeftBase,
        &LayoutState::addressTopBase,     &LayoutState::addressLeftBase,
        &LayoutState::unitTopBase,        &LayoutState::unitLeftBase,
        &LayoutState::nameTopBase,        &LayoutState::nameLeftBase,
        &LayoutState::titleTopBase,       &LayoutState::titleLeftBase,
        &LayoutState::receiveWordTopBase, &LayoutState::receiveWordLeftBase,
        &LayoutState::codeTopBase,        &LayoutState::codeLeftBase,
        &LayoutState::appendix1TopBase,   &LayoutState::appendix1LeftBase,
        &LayoutState::appendix2TopBase,   &LayoutState::appendix2LeftBase,
        &LayoutState::wrapLine1TopBase,   &LayoutState::wrapLine1LeftBase,
        &LayoutState::wrapLine2TopBase,   &LayoutState::wrapLine2LeftBase,
        &LayoutState::departmentTopBase,  &LayoutState::departmentLeftBase,
        &LayoutState::spareNameTopBase,   &LayoutState::spareNameLeftBase};
    return members;
}

// A layout whose every saved value is its own (`seed` makes another such layout): fractional
// sizes, eleven faces, a pattern of styles and colours, a sheet of fractions, 18 labels in three
// columns.
inline void setDistinctLayout(LayoutState& l, int seed = 0) {
    static const char* const faces[] = {"宋体",     "黑体",   "楷体_GB2312", "仿宋_GB2312",
                                        "隶书",     "幼圆",   "Arial",       "Times New Roman",
                                        "微软雅黑", "新宋体", "华文中宋"};
    for (int k = 1; k <= layout::kTextItems; ++k) {
        platform::TextItemFont& f = l.textItemFont[k];
        l.fontSizeBase[k] = 7.5 + k + seed;
        f.FontName = QString::fromUtf8(faces[(k + seed) % 11]);
        f.FontBold = (k + seed) % 2 == 1;
        f.FontItalic = (k + seed) % 3 == 0;
        f.FontStrikethru = (k + seed) % 4 == 1;
        f.FontUnderline = (k + seed) % 5 == 2;
        f.ForeColor = 0x010203 * k + seed;
    }
    l.paperWidth = 185.5f + static_cast<float>(seed);
    l.paperHeight = 260.25f;
    const auto& numbers = savedNumbers();
    for (size_t i = 0; i < numbers.size(); ++i)
        l.*numbers[i] = 0.25 * static_cast<double>(i) - 3 + seed;
    l.labelsPerPage = 18;
    l.labelColumns = 3;
}

// Every value a label layout keeps is the same in both.
inline void expectSameLayout(const LayoutState& got, const LayoutState& want) {
    for (int k = 1; k <= layout::kTextItems; ++k) {
        const std::string item = "item " + std::to_string(k);
        const platform::TextItemFont& g = got.textItemFont[k];
        const platform::TextItemFont& w = want.textItemFont[k];
        EXPECT_EQ(got.fontSizeBase[k], want.fontSizeBase[k]) << item;
        EXPECT_EQ(g.FontName, w.FontName) << item;
        EXPECT_EQ(g.FontBold, w.FontBold) << item;
        EXPECT_EQ(g.FontItalic, w.FontItalic) << item;
        EXPECT_EQ(g.FontStrikethru, w.FontStrikethru) << item;
        EXPECT_EQ(g.FontUnderline, w.FontUnderline) << item;
        EXPECT_EQ(g.ForeColor, w.ForeColor) << item;
    }
    EXPECT_EQ(got.paperWidth, want.paperWidth);
    EXPECT_EQ(got.paperHeight, want.paperHeight);
    const auto& numbers = savedNumbers();
    for (size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(got.*numbers[i], want.*numbers[i]) << "value " << i;
    EXPECT_EQ(got.labelsPerPage, want.labelsPerPage);
    EXPECT_EQ(got.labelColumns, want.labelColumns);
}

class SavedLayoutTest : public AppTest {
protected:
    printFm1* openLabels(int records = 30) {
        labeltest::usePrintRecords(labeltest::records(records));
        printFm1* w = platform::forms().show<printFm1>();
        w->setPreviewSurface(&preview);
        return w;
    }

    // 保留设置 with the given answers to the tag prompts.
    void save(printFm1* w, const QStringList& answers) {
        for (const QString& a : answers) dlg->inputAnswers.push_back(a);
        w->Command13_Click();
    }

    // `count` layouts that differ, saved by 保留设置 as t1 … t`count`.
    void saveDistinctLayouts(printFm1* w, int count) {
        for (int i = 0; i < count; ++i) {
            setDistinctLayout(LayoutTestAccess::of(*w), i);
            save(w, {QStringLiteral("t%1").arg(i + 1)});
        }
    }

    // 选择设置: the chooser, or nullptr when none opened.
    printFm7* choose(printFm1* w) {
        w->Command14_Click();
        return platform::forms().find<printFm7>();
    }

    // The program ends and starts again on the same folder.
    void restart() {
        platform::forms().closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::state().ownDbConnection.reset();
        core::resetState();
        QString error;
        core::state().ownDbConnection = platform::OwnDb::open(folder->path(), &error);
        ASSERT_TRUE(core::state().ownDbConnection) << error.toStdString();
    }

    // The program starts again on a store of its own, in a new folder.
    void restartOnNewStore() {
        core::state().ownDbConnection.reset();
        folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder->isValid());
        platform::setProgramFolder(folder->path());
        restart();
    }

    QSqlQuery sql(const QString& statement) {
        QSqlQuery q(core::state().ownDbConnection->database());
        EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
        return q;
    }
    int rowCount(const QString& table) {
        QSqlQuery q = sql(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The stored value of a column in row `row` (0-based, table order).
    QVariant stored(const QString& table, const QString& column, int row = 0) {
        QSqlQuery q =
            sql(QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY rowid LIMIT 1 OFFSET %3")
                    .arg(column, table)
                    .arg(row));
        return q.next() ? q.value(0) : QVariant();
    }
    QStringList tags(const QString& table) {
        QStringList out;
        QSqlQuery q = sql(QStringLiteral("SELECT \"标记\" FROM \"%1\" ORDER BY rowid").arg(table));
        while (q.next()) out << q.value(0).toString();
        return out;
    }

    platform::RecordingCanvas preview;
    core::AppState& s = core::state();
};

}  // namespace savedtest
