// The program's printing, run offscreen through the same windows a user goes through: the open
// command of the main window answers its file dialog (and the table chooser its 确认), the
// columns are paired through the main window's lists and 确认, the print menu opens the print
// window, the window's own menus and buttons apply the options, and 打印 prints to the program's
// printer pointed at DIR (one PDF per print job).
//
//   print_to_pdf --window labels|… --source FILE [--table NAME] --map COLUMN=标准名 …
//                --out DIR [--window-png FILE] [--answer yes|no] [--reopen N]
//                [--after labels|envelopes|book1|book2|book3] [--over labels|…]
//                [options of the window]
//
// Every message the program shows goes to the error stream with its title; a question is
// answered 是, or 否 with --answer no.
//
// Prints one line: labels=N pages=P jobs=J seconds=S peak_rss_mb=M process_seconds=W
// process_cpu_seconds=C, where N counts the records printed, P the pages the program's printer
// wrote, S is the wall time of the run from main to the last file written, M the peak resident
// memory, and W and C the wall and processor time of the whole process so far (loading and
// start-up included); the wall and processor time of 打印 alone and the peak memory before it
// go to the error stream, with the wall time the print menu took to open the window
// (open_seconds; --after opens and closes another print window first, --reopen N closes the
// window with 返回 and opens it again N times: reopen_median_seconds; --over opens the window,
// then another print window from the print menu, which stays open, and brings the window back
// from the print menu before its options are applied). With
// --window-png the window as shown before printing is saved as a picture. labels_to_pdf is the same
// tool, printing labels unless --window says otherwise.
#include "app/printmenu.h"
#include "app/startup.h"
#include "app/tablefm1.h"
#include "basic/programfolder.h"
#include "device/canvasfont.h"
#include "device/printercanvas.h"
#include "session.h"
#include "widgets/form.h"
#include "widgets/qtprintercatalogue.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace printtool {

namespace {

std::map<QString, Driver>& drivers() {
    static std::map<QString, Driver> all;
    return all;
}

int usage() {
    std::fprintf(stderr,
                 "usage: print_to_pdf --window NAME --source FILE [--table NAME] "
                 "--map COLUMN=标准名 ... --out DIR [--window-png FILE] [--answer yes|no] "
                 "[--reopen N] [--after WINDOW] [--over WINDOW] [window options]\n");
    for (const auto& [name, d] : drivers())
        std::fprintf(stderr, "  --window %s %s\n", d.window, d.usage);
    return 2;
}

// The run's dialogs: scripted, every message shown on the error stream (title and text, line
// breaks written as \n); a question is answered, and not kept among the messages that fail
// the run.
class ToolDialogs : public platform::ScriptedDialogs {
public:
    platform::MsgAnswer questionAnswer = platform::MsgAnswer::Yes;

    platform::MsgAnswer messageBox(const QString& text, platform::MsgButtons buttons,
                                   platform::MsgIcon icon, const QString& title) override {
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\\n"))
            .replace(QLatin1Char('\n'), QLatin1String("\\n"));
        std::fprintf(stderr, "message title=%s text=%s\n", title.toUtf8().constData(),
                     shown.toUtf8().constData());
        if (buttons == platform::MsgButtons::YesNo) return questionAnswer;
        return ScriptedDialogs::messageBox(text, buttons, icon, title);
    }
};

int rowOf(const platform::CheckList* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) return i;
    return -1;
}

}  // namespace

// Wall seconds since the process started (the kernel's start time, in clock ticks since boot).
double processSeconds() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which ends at the last ')': starttime is the 22nd.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20) return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double started = fields[19].toDouble() / static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - started;
}

double cpuSeconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool registerDriver(const Driver& driver) {
    drivers()[QString::fromLatin1(driver.window)] = driver;
    return true;
}

int Session::fail(const QString& why) {
    std::fprintf(stderr, "error=%s\n", why.toUtf8().constData());
    return 1;
}

bool Session::take(const QString& name, QString* value) {
    QStringList values;
    if (!take(name, &values, 1)) return false;
    *value = values.first();
    return true;
}

bool Session::take(const QString& name, QStringList* values, int count) {
    const int i = options.indexOf(name);
    if (i < 0 || i + count >= options.size()) return false;
    *values = options.mid(i + 1, count);
    options.erase(options.begin() + i, options.begin() + i + 1 + count);
    return true;
}

void Session::open(QPushButton* command) {
    auto timed = [command] {
        const auto before = std::chrono::steady_clock::now();
        command->click();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    };
    openSeconds = timed();
    if (overCommand) {
        overCommand->click();
        command->click();
    }
    std::vector<double> times;
    for (int i = 0; i < reopen; ++i) {
        auto* window = dynamic_cast<PrintWindow*>(platform::forms().activeForm());
        if (!window || !window->barButton(print::BarRole::Return)) return;
        window->barButton(print::BarRole::Return)->click();
        // The closed window is deleted as the event loop would before the user's next click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        times.push_back(timed());
    }
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    reopenSeconds = times[times.size() / 2];
}

QPushButton* Session::menuCommand(const QString& window) const {
    if (!menu) return nullptr;
    const std::map<QString, QPushButton*> commands = {{QStringLiteral("labels"), menu->Command5},
                                                      {QStringLiteral("envelopes"), menu->Command6},
                                                      {QStringLiteral("book1"), menu->Command3},
                                                      {QStringLiteral("book2"), menu->Command9},
                                                      {QStringLiteral("book3"), menu->Command1}};
    const auto command = commands.find(window);
    return command == commands.end() ? nullptr : command->second;
}

long long recordsInRange() {
    const core::AppState& s = core::state();
    const auto& rs = s.printRecordset;
    if (!platform::isOpen(rs)) return 0;
    const long long size = rs->pageSize();
    const long long first = (static_cast<long long>(std::max(s.startPage, 1)) - 1) * size;
    const long long last = std::min<long long>(rs->recordCount(), s.endPage * size);
    return std::max(0LL, last - first);
}

int Session::print(PrintWindow* window, QPushButton* printButton,
                   const std::function<long long()>& printed) {
    if (!options.isEmpty())
        return fail(QStringLiteral("options the window does not take: ") + options.join(' '));
    if (!windowPng.isEmpty()) window->grab().save(windowPng);
    rusage beforePrint{};
    getrusage(RUSAGE_SELF, &beforePrint);
    const auto printStarted = std::chrono::steady_clock::now();
    QDir().mkpath(outDir);
    platform::ProgramPrinter& printer = platform::programPrinter();
    printer.setOutputFolder(outDir);
    printer.clearWrittenFiles();
    printButton->click();
    const QStringList files = printer.writtenFiles();
    const QList<int> filePages = printer.writtenPages();
    const auto printEnded = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(printEnded - started).count();
    if (!dialogs->messages().isEmpty()) return fail(dialogs->messages().join(QLatin1Char(' ')));
    const long long records = printed();
    long long pages = 0;
    for (int n : filePages) pages += n;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "labels=%lld pages=%lld jobs=%lld seconds=%.3f peak_rss_mb=%.1f "
        "process_seconds=%.3f process_cpu_seconds=%.3f\n",
        records, pages, static_cast<long long>(files.size()), seconds, usage.ru_maxrss / 1024.0,
        processSeconds(), cpuSeconds(usage));
    // The share of printing, on the error stream.
    std::fprintf(stderr,
                 "print_seconds=%.3f print_cpu_seconds=%.3f peak_rss_before_print_mb=%.1f "
                 "open_seconds=%.4f reopen_median_seconds=%.4f\n",
                 std::chrono::duration<double>(printEnded - printStarted).count(),
                 cpuSeconds(usage) - cpuSeconds(beforePrint), beforePrint.ru_maxrss / 1024.0,
                 openSeconds, reopenSeconds);
    return 0;
}

}  // namespace printtool

int main(int argc, char** argv) {
    using printtool::Session;
    Session session;
    session.started = std::chrono::steady_clock::now();
    // As the program starts: a write past the file-size limit fails and is reported instead of
    // ending the run by SIGXFSZ with a half-written file.
    app::prepareProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The program's printer starts as the system's default printer, as in the program.
    platform::installQtPrinterCatalogue();

    // Started as labels_to_pdf, the tool prints labels unless told otherwise.
    QString window =
        QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() == QLatin1String("labels_to_pdf")
            ? QStringLiteral("labels")
            : QString();
    QString sourceFile, table, answer, after, over;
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
        if (a == QLatin1String("--window")) {
            if (!next(&window)) return printtool::usage();
        } else if (a == QLatin1String("--source")) {
            if (!next(&sourceFile)) return printtool::usage();
        } else if (a == QLatin1String("--table")) {
            if (!next(&table)) return printtool::usage();
        } else if (a == QLatin1String("--map")) {
            if (!next(&pair) || !pair.contains('=')) return printtool::usage();
            map.append({pair.section('=', 0, 0), pair.section('=', 1)});
        } else if (a == QLatin1String("--out")) {
            if (!next(&session.outDir)) return printtool::usage();
        } else if (a == QLatin1String("--window-png")) {
            if (!next(&session.windowPng)) return printtool::usage();
        } else if (a == QLatin1String("--after")) {
            if (!next(&after)) return printtool::usage();
        } else if (a == QLatin1String("--over")) {
            if (!next(&over)) return printtool::usage();
        } else if (a == QLatin1String("--reopen")) {
            QString n;
            if (!next(&n) || n.toInt() < 1) return printtool::usage();
            session.reopen = n.toInt();
        } else if (a == QLatin1String("--answer")) {
            if (!next(&answer) || (answer != QLatin1String("yes") && answer != QLatin1String("no")))
                return printtool::usage();
        } else {
            session.options << a;
        }
    }
    const auto driver = printtool::drivers().find(window);
    if (driver == printtool::drivers().end() || sourceFile.isEmpty() || session.outDir.isEmpty() ||
        map.isEmpty())
        return printtool::usage();

    // The program as it starts, with its own database in a folder of its own.
    platform::installFontSubstitutions();
    QTemporaryDir programDir;
    platform::setProgramFolder(programDir.path());
    auto dialogs = std::make_shared<printtool::ToolDialogs>();
    if (answer == QLatin1String("no")) dialogs->questionAnswer = platform::MsgAnswer::No;
    platform::setDialogs(dialogs);
    session.dialogs = dialogs;
    if (!app::openOwnDatabase()) return Session::fail(QStringLiteral("own database"));
    app::registerWindows();
    mainFm1* main = platform::forms().show<mainFm1>();
    session.main = main;

    // 打开数据库: the file dialog answers with the source.
    const QFileInfo info(sourceFile);
    if (!info.exists()) return Session::fail(QStringLiteral("no such file: ") + sourceFile);
    session.dialogs->openAnswers.push_back(
        platform::OpenFileResult{info.absoluteFilePath(), info.fileName()});
    const QString suffix = info.suffix().toLower();
    const char* openItem = suffix == QLatin1String("mdb")   ? "openFileMDB"
                           : suffix == QLatin1String("xls") ? "openFileXLS"
                           : suffix == QLatin1String("dbf") ? "openFileDBF"
                                                            : nullptr;
    if (!openItem) return Session::fail(QStringLiteral("want a .mdb, .xls or .dbf source"));
    main->findChild<QAction*>(QString::fromLatin1(openItem))->trigger();
    if (suffix != QLatin1String("dbf")) {
        tableFm1* chooser = platform::forms().find<tableFm1>();
        if (!chooser) return Session::fail(QStringLiteral("the source did not open"));
        if (chooser->List1->count() == 0)
            return Session::fail(QStringLiteral("the source has no tables"));
        int row = 0;
        if (!table.isEmpty()) {
            const auto found = chooser->List1->findItems(table, Qt::MatchExactly);
            if (found.isEmpty()) return Session::fail(QStringLiteral("no table ") + table);
            row = chooser->List1->row(found.first());
        }
        chooser->List1->setCurrentRow(row);
        chooser->Command2->click();
    }
    if (!session.dialogs->messages().isEmpty())
        return Session::fail(session.dialogs->messages().join(QLatin1Char(' ')));

    // The pairs, column by column, then 确认.
    for (const auto& [column, standard] : map) {
        const int c = printtool::rowOf(main->List1, column);
        const int f = printtool::rowOf(main->List4, standard);
        if (c < 0) return Session::fail(QStringLiteral("no column ") + column);
        if (f < 0) return Session::fail(QStringLiteral("no free standard field ") + standard);
        main->List1->setChecked(c, true);
        main->Command3[0]->click();
        main->List4->setChecked(f, true);
        main->Command8[0]->click();
    }
    main->Command5->click();
    session.menu = platform::forms().find<printFm2>();
    if (!session.menu) return Session::fail(session.dialogs->messages().join(QLatin1Char(' ')));
    // --after: another print window opened and closed with 返回 first.
    if (!after.isEmpty()) {
        QPushButton* command = session.menuCommand(after);
        if (!command) return printtool::usage();
        command->click();
        auto* first = dynamic_cast<PrintWindow*>(platform::forms().activeForm());
        if (!first) return Session::fail(QStringLiteral("the window of --after did not open"));
        first->barButton(print::BarRole::Return)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!over.isEmpty() && !(session.overCommand = session.menuCommand(over)))
        return printtool::usage();

    const int code = driver->second.run(session);
    platform::forms().closeAll();
    return code;
}
