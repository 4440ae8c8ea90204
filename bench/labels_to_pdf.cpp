// The program's own label printing, run offscreen through the same windows a user goes through:
// the open command of the main window answers its file dialog (and the table chooser its 确认),
// the columns are paired through the main window's lists and 确认, the print choice 打印标签
// opens the label window, the grid menu and 记录数/页 apply the layout, and 打印 prints to the
// program's printer pointed at DIR (one PDF per print job).
//
//   labels_to_pdf --source FILE [--table NAME] --map COLUMN=标准名 … [--grid "14 2*7"]
//                 [--per-page N] [--class-table aTable|bTable|cTable|dTable] --out DIR
//                 [--window-png FILE]
//
// --grid takes every grid of the menu 标签格式, two and three columns. --class-table first
// fills that class table of the own database with the mapped records (the eight columns the
// classification fills, emptied before) and then makes it the print records by the steps of
// class printing, so the wrapped renderers print it (aTable: the cutting ones).
//
// Prints one line: labels=N pages=P jobs=J seconds=S peak_rss_mb=M, where S is the wall time of
// the whole run from start to the last file written and M the peak resident memory; the time of
// 打印 alone and the peak memory before it (and the time of filling a class table, which
// stands in for the classification) go to the error stream. With --window-png the label window
// as shown before printing is saved as a picture.
#include "app/mainfm1.h"
#include "app/printfm2.h"
#include "app/startup.h"
#include "app/tablefm1.h"
#include "core/appstate.h"
#include "core/fields.h"
#include "labels/classprint.h"
#include "labels/labelgrids.h"
#include "labels/labelpage.h"
#include "labels/printfm1.h"
#include "platform/canvasfont.h"
#include "platform/form.h"
#include "platform/printercanvas.h"
#include "platform/programfolder.h"
#include "platform/scripteddialogs.h"
#include "source/printquery.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: labels_to_pdf --source FILE [--table NAME] --map COLUMN=标准名 ... "
                 "[--grid \"14 2*7\"] [--per-page N] "
                 "[--class-table aTable|bTable|cTable|dTable] --out DIR [--window-png FILE]\n");
    return 2;
}

int fail(const QString& why) {
    std::fprintf(stderr, "error=%s\n", why.toUtf8().constData());
    return 1;
}

int rowOf(const platform::CheckList* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) return i;
    return -1;
}

// Page count of a PDF file by pdfinfo; -1 when it cannot be read.
int pdfPages(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    if (!p.waitForFinished(60000)) return -1;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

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

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QString sourceFile, table, grid, perPage, classTable, outDir, windowPng;
    QList<QPair<QString, QString>> map;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&](QString* to) {
            if (i + 1 >= args.size()) return false;
            *to = args[++i];
            return true;
        };
        QString pair;
        if (a == QLatin1String("--source")) {
            if (!next(&sourceFile)) return usage();
        } else if (a == QLatin1String("--table")) {
            if (!next(&table)) return usage();
        } else if (a == QLatin1String("--map")) {
            if (!next(&pair) || !pair.contains('=')) return usage();
            map.append({pair.section('=', 0, 0), pair.section('=', 1)});
        } else if (a == QLatin1String("--grid")) {
            if (!next(&grid)) return usage();
        } else if (a == QLatin1String("--per-page")) {
            if (!next(&perPage)) return usage();
        } else if (a == QLatin1String("--class-table")) {
            if (!next(&classTable) || !core::isClassTable(classTable)) return usage();
        } else if (a == QLatin1String("--out")) {
            if (!next(&outDir)) return usage();
        } else if (a == QLatin1String("--window-png")) {
            if (!next(&windowPng)) return usage();
        } else {
            return usage();
        }
    }
    if (sourceFile.isEmpty() || outDir.isEmpty() || map.isEmpty()) return usage();

    // The program as it starts, with its own database in a folder of its own.
    platform::installFontSubstitutions();
    QTemporaryDir programDir;
    platform::setProgramFolder(programDir.path());
    auto dialogs = platform::installScriptedDialogs();
    if (!app::openOwnDatabase()) return fail(QStringLiteral("own database"));
    mainFm1* main = platform::forms().show<mainFm1>();

    // 打开数据库: the file dialog answers with the source.
    const QFileInfo info(sourceFile);
    if (!info.exists()) return fail(QStringLiteral("no such file: ") + sourceFile);
    dialogs->openAnswers.push_back(
        platform::OpenFileResult{info.absoluteFilePath(), info.fileName()});
    const QString suffix = info.suffix().toLower();
    const char* openItem = suffix == QLatin1String("mdb")   ? "openFileMDB"
                           : suffix == QLatin1String("xls") ? "openFileXLS"
                           : suffix == QLatin1String("dbf") ? "openFileDBF"
                                                            : nullptr;
    if (!openItem) return fail(QStringLiteral("want a .mdb, .xls or .dbf source"));
    main->findChild<QAction*>(QString::fromLatin1(openItem))->trigger();
    if (suffix != QLatin1String("dbf")) {
        tableFm1* chooser = platform::forms().find<tableFm1>();
        if (!chooser) return fail(QStringLiteral("the source did not open"));
        if (chooser->List1->count() == 0) return fail(QStringLiteral("the source has no tables"));
        int row = 0;
        if (!table.isEmpty()) {
            const auto found = chooser->List1->findItems(table, Qt::MatchExactly);
            if (found.isEmpty()) return fail(QStringLiteral("no table ") + table);
            row = chooser->List1->row(found.first());
        }
        chooser->List1->setCurrentRow(row);
        chooser->Command2->click();
    }
    if (!dialogs->messages().isEmpty()) return fail(dialogs->messages().join(QLatin1Char(' ')));

    // The pairs, column by column, then 确认.
    for (const auto& [column, standard] : map) {
        const int c = rowOf(main->List1, column);
        const int f = rowOf(main->List4, standard);
        if (c < 0) return fail(QStringLiteral("no column ") + column);
        if (f < 0) return fail(QStringLiteral("no free standard field ") + standard);
        main->List1->setChecked(c, true);
        main->Command3[0]->click();
        main->List4->setChecked(f, true);
        main->Command8[0]->click();
    }
    main->Command5->click();
    printFm2* choice = platform::forms().find<printFm2>();
    if (!choice) return fail(dialogs->messages().join(QLatin1Char(' ')));
    choice->Command5->click();
    printFm1* labels = platform::forms().find<printFm1>();
    if (!labels) return fail(QStringLiteral("the label window did not open"));

    if (!grid.isEmpty()) {
        QString item;
        for (const labels::LabelGrid& g : labels::labelGrids())
            if (g.caption == grid) item = g.item;
        if (item.isEmpty()) return fail(QStringLiteral("no grid ") + grid);
        labels->menuItem(item)->trigger();
    }
    if (!perPage.isEmpty()) {
        dialogs->inputAnswers.push_back(perPage);
        labels->Command16->click();
        if (labels->Text11->text() != perPage)
            return fail(QStringLiteral("records per page refused: ") + perPage);
    }
    double fillSeconds = 0;
    if (!classTable.isEmpty()) {
        const auto fillStarted = std::chrono::steady_clock::now();
        if (!fillClassTable(classTable)) return fail(QStringLiteral("cannot fill ") + classTable);
        fillSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - fillStarted).count();
        if (!labels::useClassTableForLabels(classTable))
            return fail(QStringLiteral("class printing refused ") + classTable);
        // The class-printing window closes and the label window becomes active again.
        labels->Form_Activate();
    }
    if (!windowPng.isEmpty()) labels->grab().save(windowPng);

    // 打印, to one PDF per job.
    rusage beforePrint{};
    getrusage(RUSAGE_SELF, &beforePrint);
    const auto printStarted = std::chrono::steady_clock::now();
    QDir().mkpath(outDir);
    platform::ProgramPrinter& printer = platform::programPrinter();
    printer.setOutputFolder(outDir);
    printer.clearWrittenFiles();
    labels->Command12->click();
    const QStringList files = printer.writtenFiles();
    const auto printEnded = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(printEnded - started).count();
    if (!dialogs->messages().isEmpty()) return fail(dialogs->messages().join(QLatin1Char(' ')));

    // Labels printed: the records of the pages from the start page to the end page.
    const core::AppState& s = core::state();
    const auto& rs = s.printRecordset;
    const long long size = rs->pageSize();
    const long long first = (static_cast<long long>(std::max(s.startPage, 1)) - 1) * size;
    const long long last = std::min<long long>(rs->recordCount(), s.endPage * size);
    const long long printed = std::max(0LL, last - first);
    long long pages = 0;
    for (const QString& f : files) {
        const int n = pdfPages(f);
        if (n < 0) return fail(QStringLiteral("unreadable PDF ") + f);
        pages += n;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("labels=%lld pages=%lld jobs=%lld seconds=%.3f peak_rss_mb=%.1f\n", printed, pages,
                static_cast<long long>(files.size()), seconds, usage.ru_maxrss / 1024.0);
    // The share of printing, on the error stream.
    std::fprintf(stderr, "print_seconds=%.3f peak_rss_before_print_mb=%.1f\n",
                 std::chrono::duration<double>(printEnded - printStarted).count(),
                 beforePrint.ru_maxrss / 1024.0);
    if (!classTable.isEmpty()) std::fprintf(stderr, "class_table_fill_seconds=%.3f\n", fillSeconds);
    platform::forms().closeAll();
    return 0;
}
