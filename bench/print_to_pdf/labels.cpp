// --window labels: 打印标签 opens the label window; the grid menu and 记录数/页 apply the layout.
//
//   [--grid "14 2*7"] [--per-page N] [--class-table aTable|bTable|cTable|dTable]
//
// --grid takes every grid of the menu 标签格式, two and three columns. --class-table first
// fills that class table of the own database with the mapped records (the eight columns the
// classification fills, emptied before) and then makes it the print records by the steps of
// class printing, so the wrapped renderers print it (aTable: the cutting ones); the time of
// filling it goes to the error stream.
#include "core/appstate.h"
#include "core/fields.h"
#include "labels/classprint.h"
#include "labels/labelgrids.h"
#include "labels/labelpage.h"
#include "labels/printfm1.h"
#include "session.h"
#include "source/printquery.h"

#include <chrono>
#include <cstdio>

namespace {

// Fills a class table with the mapped print records, as the classification leaves them.
bool fillClassTable(const QString& name) {
    core::AppState& s = core::state();
    platform::OwnDb& db = *s.ownDbConnection;
    const platform::RecordsetPtr& from = s.printRecordset;
    if (!platform::isOpen(from) || !db.clearTable(name)) return false;
    platform::RecordsetPtr to = db.openTable(name);
    if (!platform::isOpen(to) || !db.beginTransaction()) return false;
    const QStringList& columns = labels::labelColumnNames();
    for (from->moveFirst(); !from->eof(); from->moveNext()) {
        to->addNew();
        for (const QString& c : columns)
            to->setField(c, platform::Value(source::fieldByMap(*from, s.list3, c)));
        if (!to->update()) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

int run(printtool::Session& session) {
    using printtool::Session;
    QString grid, perPage, classTable;
    session.take(QStringLiteral("--grid"), &grid);
    session.take(QStringLiteral("--per-page"), &perPage);
    if (session.take(QStringLiteral("--class-table"), &classTable) &&
        !core::isClassTable(classTable))
        return Session::fail(QStringLiteral("not a class table: ") + classTable);

    session.menu->Command5->click();
    printFm1* labels = platform::forms().find<printFm1>();
    if (!labels) return Session::fail(QStringLiteral("the label window did not open"));

    if (!grid.isEmpty()) {
        QString item;
        for (const labels::LabelGrid& g : labels::labelGrids())
            if (g.caption == grid) item = g.item;
        if (item.isEmpty()) return Session::fail(QStringLiteral("no grid ") + grid);
        labels->menuItem(item)->trigger();
    }
    if (!perPage.isEmpty()) {
        session.dialogs->inputAnswers.push_back(perPage);
        labels->Command16->click();
        if (labels->Text11->text() != perPage)
            return Session::fail(QStringLiteral("records per page refused: ") + perPage);
    }
    if (!classTable.isEmpty()) {
        const auto fillStarted = std::chrono::steady_clock::now();
        if (!fillClassTable(classTable))
            return Session::fail(QStringLiteral("cannot fill ") + classTable);
        const double fillSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - fillStarted).count();
        std::fprintf(stderr, "class_table_fill_seconds=%.3f\n", fillSeconds);
        if (!labels::useClassTableForLabels(classTable))
            return Session::fail(QStringLiteral("class printing refused ") + classTable);
        // The class-printing window closes and the label window becomes active again.
        labels->Form_Activate();
    }
    return session.print(labels, labels->Command12, printtool::recordsInRange);
}

const bool registered = printtool::registerDriver(
    {"labels", "[--grid \"14 2*7\"] [--per-page N] [--class-table aTable|bTable|cTable|dTable]",
     run});

}  // namespace
