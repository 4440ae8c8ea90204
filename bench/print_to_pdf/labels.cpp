// --window labels: 打印标签 opens the label window; the grid menu and 记录数/页 apply the layout.
//
//   [--grid "14 2*7"] [--per-page N] [--class-table aTable|bTable|cTable|dTable]
//
// --grid takes every grid of the menu 标签格式, two and three columns. --class-table first
// classifies the print records as a user does (记录归类, confirmed; 按标签行宽归类; 返回), then
// hands that class to the label window through 打印归类记录 and the class's button, so the
// wrapped renderers print it (aTable: the cutting ones). The time of the classification run and
// the count of each class go to the error stream (wall and processor time).
#include "classify/printfm13.h"
#include "classify/printfm9.h"
#include "core/appstate.h"
#include "core/fields.h"
#include "labels/labelgrids.h"
#include "labels/printfm1.h"
#include "session.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// Classifies the print records through the classification window and hands class `table` to
// the label window; false and *why when a step fails.
bool classifyAndChoose(printtool::Session& session, printFm1* labels, const QString& table,
                       QString* why) {
    labels->menuItem(QStringLiteral("classRecord1"))->trigger();  // the question answers OK
    printFm9* classify = platform::forms().find<printFm9>();
    if (!classify) {
        *why = QStringLiteral("the classification window did not open");
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::clock_t cpuStarted = std::clock();
    classify->Command2->click();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStarted) / CLOCKS_PER_SEC;
    QStringList counts;
    for (QLineEdit* box : classify->Text1) counts << box->text().section(QLatin1Char(' '), -1);
    std::fprintf(stderr, "classify_seconds=%.3f classify_cpu_seconds=%.3f classes=%s\n", seconds,
                 cpuSeconds, counts.join(QLatin1Char('/')).toUtf8().constData());
    const QStringList messages = session.dialogs->messages();
    if (messages.size() != 2 || messages.last() != QStringLiteral("OK! ")) {
        *why = messages.join(QLatin1Char(' '));
        return false;
    }
    session.dialogs->clear();
    classify->Command1->click();  // 返回: the label window is active again

    labels->menuItem(QStringLiteral("classPrint1"))->trigger();
    printFm13* classPrint = platform::forms().find<printFm13>();
    if (!classPrint) {
        *why = QStringLiteral("the class printing window did not open");
        return false;
    }
    classPrint->Command1[core::classTableNames().indexOf(table)]->click();
    if (platform::forms().find<printFm13>()) {
        *why = QStringLiteral("class printing handed nothing over: ") + table +
               QStringLiteral(" ") + session.dialogs->messages().join(QLatin1Char(' '));
        return false;
    }
    return true;
}

int run(printtool::Session& session) {
    using printtool::Session;
    QString grid, perPage, classTable;
    session.take(QStringLiteral("--grid"), &grid);
    session.take(QStringLiteral("--per-page"), &perPage);
    if (session.take(QStringLiteral("--class-table"), &classTable) &&
        !core::isClassTable(classTable))
        return Session::fail(QStringLiteral("not a class table: ") + classTable);

    session.open(session.menu->Command5);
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
        QString why;
        if (!classifyAndChoose(session, labels, classTable, &why)) return Session::fail(why);
    }
    return session.print(labels, labels->Command12, printtool::recordsInRange);
}

const bool registered = printtool::registerDriver(
    {"labels", "[--grid \"14 2*7\"] [--per-page N] [--class-table aTable|bTable|cTable|dTable]",
     run});

}  // namespace
