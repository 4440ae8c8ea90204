// --window chooser: the label window saves its layout with 保留设置 (tag 甲), then 选择设置 opens
// the layout chooser over it and 确认 applies it. Nothing is printed.
//
//   [--font-name-chars N]
//
// --font-name-chars first overwrites the saved layout's postcode font name in the own database
// with N characters, which the chooser lists and 确认 refuses. Prints one line:
// chooser_open_seconds=S font_column_paint_seconds=F rows=R confirm_messages=M peak_rss_mb=P
// process_seconds=W process_cpu_seconds=C (S the wall time of 选择设置 with the grid's first
// painting, F that of the grid scrolled to the font name's column and painted, W and C the
// whole process so far); the message 确认 shows goes to the error stream.
#include "core/appstate.h"
#include "data/owndb.h"
#include "labels/printfm1.h"
#include "savedlayouts/printfm7.h"
#include "session.h"

#include <QSqlQuery>
#include <QVariant>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {

// The column of the postcode's font name (邮字体) in the label layouts' settings table.
constexpr int kFontColumn = 12;

int run(printtool::Session& session) {
    using printtool::Session;
    QString chars;
    session.take(QStringLiteral("--font-name-chars"), &chars);
    if (!session.options.isEmpty())
        return Session::fail(QStringLiteral("options the window does not take: ") +
                             session.options.join(' '));

    session.open(session.menu->Command5);
    printFm1* labels = platform::forms().find<printFm1>();
    if (!labels) return Session::fail(QStringLiteral("the label window did not open"));
    session.dialogs->inputAnswers.push_back(QStringLiteral("甲"));
    labels->Command13->click();
    session.dialogs->clear();
    if (!chars.isEmpty()) {
        QSqlQuery q(core::state().ownDbConnection->database());
        q.prepare(QStringLiteral("UPDATE structureTable1 SET \"邮字体\" = ?"));
        q.addBindValue(QString(chars.toInt(), QLatin1Char('x')));
        if (!q.exec()) return Session::fail(QStringLiteral("the layout could not be changed"));
    }

    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    const auto started = Clock::now();
    labels->Command14->click();
    printFm7* chooser = platform::forms().find<printFm7>();
    if (!chooser) return Session::fail(QStringLiteral("the chooser did not open"));
    // Shown as a user sees it: the grid painted once, then scrolled to the postcode font's
    // column and painted again.
    platform::DataGrid* grid = chooser->DataGrid1;
    grid->grab();
    const double openSeconds = seconds(started);
    const auto scrolled = Clock::now();
    grid->scrollTo(grid->model()->index(0, kFontColumn));
    grid->grab();
    const double columnSeconds = seconds(scrolled);
    const int rows = grid->model()->rowCount();
    chooser->Command2->click();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "chooser_open_seconds=%.3f font_column_paint_seconds=%.3f rows=%d confirm_messages=%lld "
        "peak_rss_mb=%.1f process_seconds=%.3f process_cpu_seconds=%.3f\n",
        openSeconds, columnSeconds, rows,
        static_cast<long long>(session.dialogs->messages().size()), usage.ru_maxrss / 1024.0,
        printtool::processSeconds(), printtool::cpuSeconds(usage));
    return 0;
}

const bool registered = printtool::registerDriver({"chooser", "[--font-name-chars N]", run});

}  // namespace
