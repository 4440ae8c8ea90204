// The print tool's session: the program started offscreen as a user starts it, a source opened
// through the main window's open command (and the table chooser), its columns paired through
// the main window's lists and 确认, up to the print menu printFm2. A window driver then opens
// its print window from the print menu, applies its options and presses 打印, which prints to
// the program's printer pointed at the output folder (one PDF per print job).
#pragma once

#include "app/mainfm1.h"
#include "app/printfm2.h"
#include "print/printwindow.h"
#include "widgets/scripteddialogs.h"

#include <QPushButton>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <memory>

namespace printtool {

struct Session {
    std::chrono::steady_clock::time_point started;
    std::shared_ptr<platform::ScriptedDialogs> dialogs;
    mainFm1* main = nullptr;
    printFm2* menu = nullptr;
    QString outDir;
    QString windowPng;
    // The options the common part did not take, in their order, for the window's driver.
    QStringList options;
    // Wall seconds the print menu's command took to open the window (-1 before), and the
    // median of the reopenings asked for (--reopen N: the window closed with 返回 and opened
    // again, N times).
    double openSeconds = -1;
    int reopen = 0;
    double reopenSeconds = -1;
    // --over WINDOW: once the window is open, that other print window is opened from the print
    // menu and left open, and the window is brought back from the print menu.
    QPushButton* overCommand = nullptr;

    // The print menu's command that opens a window (labels, envelopes, book1, book2, book3), or
    // nullptr.
    QPushButton* menuCommand(const QString& window) const;

    // Presses the print menu's command that opens a window, timing it (and the reopenings);
    // with --over, the other window is opened over it and the window brought back.
    void open(QPushButton* command);

    // Takes the value of option `name` from `options` (false when absent); `count` values for
    // options that take several.
    bool take(const QString& name, QString* value);
    bool take(const QString& name, QStringList* values, int count);

    // Saves the window as a picture when asked, presses `printButton` and prints the summary
    // line: labels=N pages=P jobs=J seconds=S peak_rss_mb=M (N the records printed as
    // `printed` counts them after the run). Returns the program's exit code.
    int print(PrintWindow* window, QPushButton* printButton,
              const std::function<long long()>& printed);

    // Reports a failure on the error stream; returns 1.
    static int fail(const QString& why);
};

// A window driver: opens its window from the print menu, applies the options it takes (it must
// take all of them) and prints. Returns the program's exit code.
struct Driver {
    const char* window;
    const char* usage;  // its options
    std::function<int(Session&)> run;
};

// Registers a driver; each driver file registers its own at start.
bool registerDriver(const Driver& driver);

// Wall seconds since the process started, and the processor seconds of a usage.
double processSeconds();
double cpuSeconds(const rusage& u);

// The records of the print records from the start page to the end page at their page size.
long long recordsInRange();

}  // namespace printtool
