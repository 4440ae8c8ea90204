/*
 * Runs a private CUPS scheduler for tests, on a loopback port and in a temporary folder, with one
 * PostScript queue whose only device is cups-pdf, so printed jobs become PDF files the tests can
 * inspect. CupsQueue::get starts it at most once per test program and keeps it until the
 * application ends. start writes the configuration, launches cupsd under a shell supervisor, waits
 * until the queue answers, then points this process and its children at it. jobs, takeJobs and
 * stopped query the queue over one shared connection, each restarting the timer that keepWaiting
 * checks. shutDown ends the scheduler, its job processes and the folder.
 */
#include "support/cupsqueue.h"

#include "device/printercanvas.h"
#include "support/programrun.h"
#include "widgets/printsetup.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace testsupport {

namespace {

// The papers of the queue's driver with their unprintable edges in points (left, bottom, right,
// top, as the driver states them). All four edges differ, so a position taken from the wrong
// edge shows; A5 has edges of its own, every other paper those of a user-defined size.
struct Paper {
    const char* name;
    int widthPt, heightPt;
    int left, bottom, right, top;
};
// Edges for any paper not in kPapers, such as a user-defined size; driverText writes them as the
// *HWMargins line, so printableMarginsMm and the driver agree.
constexpr Paper kCustom = {"", 0, 0, 12, 18, 24, 30};
// Sizes are in points (1/72 inch), so A4 is 595 x 842; each entry yields one PageSize and one
// PageRegion choice, an ImageableArea and a PaperDimension in the driver.
constexpr Paper kPapers[] = {{"A3", 842, 1191, 12, 18, 24, 30},
                             {"A4", 595, 842, 12, 18, 24, 30},
                             {"A5", 420, 595, 20, 16, 14, 22},
                             {"B4", 729, 1032, 12, 18, 24, 30},
                             {"B5", 516, 729, 12, 18, 24, 30}};

// The queue's driver: a PostScript printer with the papers above and any user-defined size,
// and the device's settings. cups-pdf reads settings from the queue's driver, but a value there
// cannot hold a slash, so its folders are named relative to the folder the device starts in.
QString driverText() {
    QString ppd = QStringLiteral(
        "*PPD-Adobe: \"4.3\"\n"
        "*FormatVersion: \"4.3\"\n"
        "*FileVersion: \"1.0\"\n"
        "*LanguageVersion: English\n"
        "*LanguageEncoding: ISOLatin1\n"
        "*PCFileName: \"TESTQ.PPD\"\n"
        "*Manufacturer: \"Test\"\n"
        "*Product: \"(Test queue)\"\n"
        "*ModelName: \"Test queue\"\n"
        "*ShortNickName: \"Test queue\"\n"
        "*NickName: \"Test queue\"\n"
        "*PSVersion: \"(3010.000) 0\"\n"
        "*LanguageLevel: \"3\"\n"
        "*ColorDevice: True\n"
        "*DefaultColorSpace: RGB\n"
        "*FileSystem: False\n"
        "*Throughput: \"10\"\n"
        "*LandscapeOrientation: Plus90\n"
        "*TTRasterizer: Type42\n");
    // The edges of user-defined sizes, in the driver's order left, bottom, right, top: here 12 18
    // 24 30.
    ppd += QStringLiteral("*HWMargins: %1 %2 %3 %4\n")
               .arg(kCustom.left)
               .arg(kCustom.bottom)
               .arg(kCustom.right)
               .arg(kCustom.top);
    // Accepts any paper from 36 to 100000 points wide and high, so a page size that is not among
    // the listed papers still reaches the queue.
    ppd += QStringLiteral(
        "*VariablePaperSize: True\n"
        "*MaxMediaWidth: 100000\n"
        "*MaxMediaHeight: 100000\n"
        "*NonUIOrderDependency: 100 AnySetup *CustomPageSize\n"
        "*CustomPageSize True: \"pop pop pop <</PageSize [ 5 -2 roll ] /ImagingBBox null>> "
        "setpagedevice\"\n"
        "*ParamCustomPageSize Width: 1 points 36 100000\n"
        "*ParamCustomPageSize Height: 2 points 36 100000\n"
        "*ParamCustomPageSize Orientation: 3 int 0 3\n"
        "*ParamCustomPageSize WidthOffset: 4 points 0 0\n"
        "*ParamCustomPageSize HeightOffset: 5 points 0 0\n");
    // PageSize and PageRegion get identical choice lists, with A4 the default of both.
    for (const char* keyword : {"PageSize", "PageRegion"}) {
        ppd += QStringLiteral(
                   "*OpenUI *%1: PickOne\n*OrderDependency: 100 AnySetup *%1\n"
                   "*Default%1: A4\n")
                   .arg(QLatin1String(keyword));
        for (const Paper& p : kPapers)
            ppd += QStringLiteral(
                       "*%1 %2/%2: \"<</PageSize[%3 %4]/ImagingBBox null>> "
                       "setpagedevice\"\n")
                       .arg(QLatin1String(keyword), QLatin1String(p.name))
                       .arg(p.widthPt)
                       .arg(p.heightPt);
        ppd += QStringLiteral("*CloseUI: *%1\n").arg(QLatin1String(keyword));
    }
    // ImageableArea is the printable box as its lower-left and upper-right corners, so right and
    // top are the paper size less those edges; A5 gives 20 16 406 573.
    ppd += QStringLiteral("*DefaultImageableArea: A4\n");
    for (const Paper& p : kPapers)
        ppd += QStringLiteral("*ImageableArea %1/%1: \"%2 %3 %4 %5\"\n")
                   .arg(QLatin1String(p.name))
                   .arg(p.left)
                   .arg(p.bottom)
                   .arg(p.widthPt - p.right)
                   .arg(p.heightPt - p.top);
    ppd += QStringLiteral("*DefaultPaperDimension: A4\n");
    for (const Paper& p : kPapers)
        ppd += QStringLiteral("*PaperDimension %1/%1: \"%2 %3\"\n")
                   .arg(QLatin1String(p.name))
                   .arg(p.widthPt)
                   .arg(p.heightPt);
    // The device's settings (a job's file is out/job_<id>-<title>.pdf).
    const struct {
        const char* key;
        const char* value;
    } settings[] = {{"Out", "out"},           {"AnonDirName", "out"}, {"Spool", "spool"},
                    {"Log", "log"},           {"GSTmp", "tmp"},       {"Grp", "lp"},
                    {"Label", "1"},           {"LogType", "3"},       {"TitlePref", "0"},
                    {"DecodeHexStrings", "0"}};
    // Each device setting becomes an option with one choice only, so its default is the single
    // value the driver carries.
    for (const auto& s : settings)
        ppd += QStringLiteral(
                   "*OpenUI *%1/%1: PickOne\n*Default%1: %2\n*%1 %2/%2: \"\"\n"
                   "*CloseUI: *%1\n")
                   .arg(QLatin1String(s.key), QLatin1String(s.value));
    ppd += QStringLiteral("*DefaultFont: Courier\n");
    return ppd;
}

// Writes the text as UTF-8, replacing any content. Permissions are changed only when some are
// given, so the empty default leaves those the file was made with. A failed open, a short write or
// a failed permission change returns false.
bool writeFile(const QString& path, const QString& text, QFile::Permissions perms = {}) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size()) return false;
    f.close();
    return perms ? f.setPermissions(perms) : true;
}

// Searches the PATH first, then the system administration folders, where cupsd is usually
// installed.
QString findProgram(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path;
}

// The scheduler's folder of helper programs, as the installed CUPS reports it; empty, with
// `why`, when it cannot be had.
QString systemServerBin(QString* why) {
    const QString config = findProgram(QStringLiteral("cups-config"));
    if (config.isEmpty()) {
        *why = QStringLiteral(
            "cups-config is not installed (libcups2-dev; scripts/install-deps.sh installs it)");
        return QString();
    }
    // A run that did not finish wins as the reason over a failed exit or empty output.
    const ProgramRun run = runProgram(config, {QStringLiteral("--serverbin")});
    const QString folder = QString::fromLocal8Bit(run.out).trimmed();
    if (!run.notFinished.isEmpty())
        *why = run.notFinished;
    else if (!run.ok() || folder.isEmpty())
        *why = QStringLiteral("cups-config --serverbin failed: ") +
               QString::fromLocal8Bit(run.err).trimmed();
    // A successful run with empty output still returns an empty folder, which start treats as
    // failure.
    return run.ok() ? folder : QString();
}

// Every file under `folder` with its size and time of change, as one sign that changes
// while a file is written, made or removed.
QByteArray folderSign(const QString& folder) {
    QByteArray sign;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // One line per file, with its path, size and modification time in milliseconds; a new,
        // removed, resized or touched file changes the bytes.
        sign += QFile::encodeName(info.filePath()) + ' ' + QByteArray::number(info.size()) + ' ' +
                QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n';
    }
    return sign;
}

// Runs the scheduler and, when it is told to end (or the test program dies), ends it, every
// process of its jobs and removes the private folder. $1 cupsd, $2 cupsd.conf,
// $3 cups-files.conf, $4 the private folder.
const char* const kSupervisor = R"sh(
dir=$4
"$1" -f -c "$2" -s "$3" &
pid=$!
finish() {
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  for f in $(grep -lzsF "CUPS_SERVERROOT=$dir/etc" /proc/[0-9]*/environ); do
    p=${f#/proc/}
    kill -KILL "${p%/environ}" 2>/dev/null
  done
  rm -rf "$dir"
  exit 0
}
trap finish TERM INT HUP
wait "$pid"
)sh";

// The mark in the environment of the processes the scheduler of `root` starts for its jobs.
QByteArray jobProcessMark(const QString& root) {
    // The same mark the supervisor script searches for; the root is the one written as ServerRoot
    // <root>/etc in cups-files.conf.
    return "CUPS_SERVERROOT=" + QFile::encodeName(root) + "/etc";
}

// Processes started by the scheduler of `root`.
void killJobProcesses(const QString& root) {
    const QByteArray mark = jobProcessMark(root);
    // Numeric entries of /proc are process ids; '.', '..' and other names fail toInt and are
    // skipped.
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        bool ok = false;
        const int n = pid.toInt(&ok);
        // This process is never killed, whatever its environment holds.
        if (!ok || n == getpid()) continue;
        QFile env(QStringLiteral("/proc/%1/environ").arg(pid));
        // An environment that cannot be read is skipped.
        if (!env.open(QIODevice::ReadOnly)) continue;
        // The environment is a run of NUL-separated entries; only an entry equal to the mark kills
        // the process.
        for (const QByteArray& entry : env.readAll().split('\0'))
            if (entry == mark) ::kill(n, SIGKILL);
    }
}

// A port of this machine that nothing listens on now (0 when none is found).
int freePort() {
    // Binding to port 0 on the loopback address lets the kernel pick an unused port, read back
    // with getsockname. The socket is closed before returning, so the scheduler can bind that port
    // itself; start tries another port when the scheduler could not listen.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Names for job states, compared as text by takeJobs; a value outside the enumeration gives an
// empty name.
QString stateName(ipp_jstate_t s) {
    switch (s) {
        case IPP_JSTATE_PENDING:
            return QStringLiteral("pending");
        case IPP_JSTATE_HELD:
            return QStringLiteral("held");
        case IPP_JSTATE_PROCESSING:
            return QStringLiteral("processing");
        case IPP_JSTATE_STOPPED:
            return QStringLiteral("stopped");
        case IPP_JSTATE_CANCELED:
            return QStringLiteral("canceled");
        case IPP_JSTATE_ABORTED:
            return QStringLiteral("aborted");
        case IPP_JSTATE_COMPLETED:
            return QStringLiteral("completed");
    }
    return QString();
}

// The single queue of the test program; empty until a start succeeds.
std::unique_ptr<CupsQueue>& instance() {
    static std::unique_ptr<CupsQueue> queue;
    return queue;
}
// The reason the one start attempt failed, kept for failure().
QString& startFailure() {
    static QString why;
    return why;
}

// Registered with qAddPostRoutine, so the queue's destructor, and with it shutDown, runs as the
// application ends.
void stopInstance() {
    instance().reset();
}

}  // namespace

// Starts the queue on the first call only; after a failed start every later call returns null
// without retrying, and failure() gives the reason.
CupsQueue* CupsQueue::get() {
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::unique_ptr<CupsQueue> queue(new CupsQueue);
        if (queue->start(&startFailure())) {
            instance() = std::move(queue);
            // Stopped while the application ends (a test program that dies ends it too).
            qAddPostRoutine(stopInstance);
        }
    }
    return instance().get();
}

QString CupsQueue::failure() {
    return startFailure();
}

CupsQueue::CupsQueue() = default;

// Every CupsQueue, started or not, cleans up through shutDown.
CupsQueue::~CupsQueue() {
    shutDown();
}

QString CupsQueue::server() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

// Finds the paper by name, falling back to the user-defined edges, and converts points to
// millimetres. QMarginsF takes left, top, right, bottom, unlike the stored order. For A5, left 20
// pt gives 20 × 25.4 / 72 ≈ 7.06 mm and top 22 pt ≈ 7.76 mm.
QMarginsF CupsQueue::printableMarginsMm(const QString& paper) {
    Paper p = kCustom;
    for (const Paper& named : kPapers)
        if (paper == QLatin1String(named.name)) p = named;
    constexpr double mm = 25.4 / 72;
    return QMarginsF(p.left * mm, p.top * mm, p.right * mm, p.bottom * mm);
}

// Expects start to have set root_ and port_. Fails before making anything when cups-pdf is not
// among the installed backends.
bool CupsQueue::writeConfiguration(const QString& serverBin, QString* why) {
    const QString backend = serverBin + QStringLiteral("/backend/cups-pdf");
    if (!QFileInfo::exists(backend)) {
        *why = QStringLiteral(
                   "cups-pdf is not installed: there is no %1 "
                   "(scripts/install-deps.sh installs it)")
                   .arg(backend);
        return false;
    }
    QDir dir(root_);
    // Makes the scheduler's folders and, under pdf, the folders the device's settings name
    // relative to it: out, spool, log and tmp.
    for (const char* sub : {"etc/ppd", "bin/backend", "spool/tmp", "cache", "run", "log", "keys",
                            "pdf/out", "pdf/spool", "pdf/log", "pdf/tmp"})
        if (!dir.mkpath(QLatin1String(sub))) {
            *why = QStringLiteral("cannot make ") + dir.filePath(QLatin1String(sub));
            return false;
        }
    // The job filters run as the scheduler's user "lp": they pass through the folder.
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther;
    QFile::setPermissions(root_, open);

    // The helper programs are the installed ones, but the only device is cups-pdf, started in
    // the folder its settings are relative to. It runs as root, as cups-pdf requires, because
    // it is readable by its owner alone.
    for (const char* sub : {"filter", "cgi-bin", "daemon", "driver", "monitor", "notifier"})
        QFile::link(serverBin + QLatin1Char('/') + QLatin1String(sub),
                    dir.filePath(QStringLiteral("bin/") + QLatin1String(sub)));
    // The wrapper changes into <root>/pdf before running the real backend, so the relative
    // settings Out and Spool resolve to pdf/out and pdf/spool, where jobs() looks for the PDF
    // files.
    const QString wrapper =
        QStringLiteral("#!/bin/sh\ncd '%1/pdf' || exit 1\nexec '%2' \"$@\"\n").arg(root_, backend);
    const QString etc = dir.filePath(QStringLiteral("etc"));
    // Keeps the scheduler's configuration, spool, cache, state, keys and logs inside root_; User
    // and Group are what the job filters run as.
    const QString files = QStringLiteral(
                              "ServerRoot %1/etc\n"
                              "ServerBin %1/bin\n"
                              "RequestRoot %1/spool\n"
                              "TempDir %1/spool/tmp\n"
                              "CacheDir %1/cache\n"
                              "StateDir %1/run\n"
                              "ServerKeychain %1/keys\n"
                              "CreateSelfSignedCerts no\n"
                              "AccessLog %1/log/access_log\n"
                              "ErrorLog %1/log/error_log\n"
                              "PageLog %1/log/page_log\n"
                              "Printcap %1/run/printcap\n"
                              "FileDevice No\n"
                              "User lp\n"
                              "Group lp\n"
                              "SystemGroup root\n")
                              .arg(root_);
    // Reachable only from this machine, without authentication, keeping finished jobs.
    const QString conf = QStringLiteral(
                             "LogLevel info\n"
                             "MaxLogSize 0\n"
                             "Listen 127.0.0.1:%1\n"
                             "Browsing No\n"
                             "BrowseLocalProtocols none\n"
                             "WebInterface No\n"
                             "DefaultEncryption Never\n"
                             "DefaultAuthType None\n"
                             "PreserveJobHistory Yes\n"
                             "PreserveJobFiles No\n"
                             "MaxJobs 0\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                             "  </Limit>\n</Policy>\n")
                             .arg(port_);
    // The queue hands cups-pdf PostScript made by pdftocairo, which keeps the fonts as
    // TrueType with their characters; Debian's default (Ghostscript) gives the same sheets with
    // bitmap fonts, in twice the time.
    const QString printers = QStringLiteral(
                                 "<DefaultPrinter %1>\n"
                                 "Info Test queue\n"
                                 "DeviceURI cups-pdf:/\n"
                                 "State Idle\n"
                                 "Accepting Yes\n"
                                 "Shared No\n"
                                 "ErrorPolicy abort-job\n"
                                 "OpPolicy default\n"
                                 "Option pdftops-renderer pdftocairo\n"
                                 "</DefaultPrinter>\n")
                                 .arg(name());
    // The wrapper is the only file with owner-only permissions. The PPD is named after the queue,
    // which is how the scheduler pairs driver and printer.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!writeFile(dir.filePath(QStringLiteral("bin/backend/cups-pdf")), wrapper, ownerOnly) ||
        !writeFile(etc + QStringLiteral("/cups-files.conf"), files) ||
        !writeFile(etc + QStringLiteral("/cupsd.conf"), conf) ||
        !writeFile(etc + QStringLiteral("/printers.conf"), printers) ||
        !writeFile(etc + QStringLiteral("/ppd/") + name() + QStringLiteral(".ppd"), driverText())) {
        *why = QStringLiteral("cannot write the scheduler's configuration in ") + root_;
        return false;
    }
    return true;
}

bool CupsQueue::start(QString* why) {
    // Each of these checks fills why and returns before any folder or process exists, so nothing
    // needs undoing.
    if (geteuid() != 0) {
        *why =
            QStringLiteral("the print queue needs root: its device (cups-pdf) runs only as root");
        return false;
    }
    const QString cupsd = findProgram(QStringLiteral("cupsd"));
    if (cupsd.isEmpty()) {
        *why = QStringLiteral("cupsd is not installed (scripts/install-deps.sh installs it)");
        return false;
    }
    const QString serverBin = systemServerBin(why);
    if (serverBin.isEmpty()) return false;
    // Another free port when the scheduler ended as it started (it could not listen on the
    // one it was given).
    bool ended = true;
    // Up to three attempts, each with a new folder and port. The loop stops once connected, or
    // when the last scheduler was still running but did not answer, since a new port would not
    // help then.
    for (int attempt = 0; attempt < 3 && !http_ && ended; ++attempt) {
        QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/envlabels-cups-XXXXXX"));
        if (!tmp.isValid()) {
            *why = QStringLiteral("cannot make a temporary folder");
            return false;
        }
        // The folder must outlive this loop pass; the supervisor or shutDown removes it.
        tmp.setAutoRemove(false);
        root_ = tmp.path();
        // A port of 0 means none was found; shutDown then removes this attempt's folder.
        port_ = freePort();
        if (port_ == 0) {
            *why = QStringLiteral("no free port");
            shutDown();
            return false;
        }
        if (!writeConfiguration(serverBin, why)) {
            shutDown();
            return false;
        }
        supervisor_ = std::make_unique<QProcess>();
        supervisor_->setProcessChannelMode(QProcess::MergedChannels);
        supervisor_->setStandardOutputFile(QDir(root_).filePath(QStringLiteral("log/cupsd.out")));
        // Ended with the test program, however it ends.
        supervisor_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // The words after the script become its $0 (supervisor) and $1 to $4, in the order the
        // script reads them.
        supervisor_->start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QString::fromLatin1(kSupervisor), QStringLiteral("supervisor"),
             cupsd, root_ + QStringLiteral("/etc/cupsd.conf"),
             root_ + QStringLiteral("/etc/cups-files.conf"), root_});
        // Ready once the queue answers. The scheduler is waited for while it starts (it works,
        // or writes its logs); one that ended has failed to start.
        ProgressWatch watch;
        // Polls until the supervisor exits. Each pass tries a one-second connection and, once
        // connected, asks for the queue by name, which succeeds only after the scheduler has
        // loaded printers.conf; a connection without the queue is closed and tried again.
        while (supervisor_->state() != QProcess::NotRunning) {
            if (supervisor_->state() == QProcess::Running) {
                http_ = httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1,
                                     1000, nullptr);
                if (http_) {
                    // From here, a stalled request on this connection is abandoned by keepWaiting
                    // once the supervisor ends or kStallSeconds pass since request_ was restarted.
                    httpSetTimeout(http_, 5, keepWaiting, this);
                    request_.start();
                    cups_dest_t* dest =
                        cupsGetNamedDest(http_, name().toUtf8().constData(), nullptr);
                    if (dest) {
                        cupsFreeDests(1, dest);
                        break;
                    }
                    httpClose(http_);
                    http_ = nullptr;
                }
            }
            // Progress is the supervisor's process activity plus changes in the log folder; when
            // the watch stops accepting the sign, waiting ends even though the scheduler still
            // runs.
            const QByteArray sign = QByteArray::number(processActivity(supervisor_->processId())) +
                                    folderSign(QDir(root_).filePath(QStringLiteral("log")));
            if (!watch.note(sign)) break;
            // Pauses up to 100 ms but returns early if the supervisor exits, which ends the loop.
            supervisor_->waitForFinished(100);
        }
        if (!http_) {
            // ended decides both the message and whether another attempt follows.
            ended = supervisor_->state() == QProcess::NotRunning;
            *why = ended ? QStringLiteral("the scheduler (cupsd) ended as it started:\n")
                         : QStringLiteral(
                               "the scheduler (cupsd, on %1) did not answer: nothing "
                               "moved for %2 s, %3 s after it was started:\n")
                               .arg(server())
                               .arg(watch.secondsStill())
                               .arg(watch.secondsWaited());
            *why += logTail();
            // Removes this attempt's folder and processes and clears root_ before the next attempt
            // or the return.
            shutDown();
        }
    }
    if (!http_) return false;

    // This process and the programs it starts (Qt's printing, the administration commands)
    // reach the private scheduler, never the machine's own.
    qputenv("CUPS_SERVER", server().toLatin1());
    cupsSetServer(server().toLatin1().constData());
    return true;
}

// Each step checks its own state, so a second call, such as the destructor's after a failed start,
// does nothing more.
void CupsQueue::shutDown() {
    if (http_) {
        httpClose(http_);
        http_ = nullptr;
    }
    if (supervisor_) {
        if (supervisor_->state() != QProcess::NotRunning) {
            // It ends the scheduler and its jobs and removes the folder; one that stops
            // working is ended, and what it left is done below.
            supervisor_->terminate();
            // A supervisor that does not end in time is reported on stderr rather than as a test
            // failure, because shutDown also runs outside any test.
            QString why;
            if (!waitForProgram(*supervisor_, QStringLiteral("the print scheduler's supervisor"),
                                &why))
                std::fprintf(stderr, "%s\n", qPrintable(why));
        }
        supervisor_.reset();
    }
    // Cleans up whatever the supervisor left, for instance when it was killed or never finished; a
    // folder it already removed is skipped.
    if (!root_.isEmpty() && QFileInfo::exists(root_)) {
        killJobProcesses(root_);
        QDir(root_).removeRecursively();
    }
    root_.clear();
}

// Gathers the scheduler's startup output, its error log and the device's log, each cut to its last
// 4000 bytes, for failure messages; a file that cannot be opened is skipped.
QString CupsQueue::logTail() const {
    QString text;
    for (const char* name : {"log/cupsd.out", "log/error_log", "pdf/log/cups-pdf-TestQueue_log"}) {
        QFile f(QDir(root_).filePath(QLatin1String(name)));
        if (!f.open(QIODevice::ReadOnly)) continue;
        // Without the note the scheduler makes of every request for the list of jobs.
        QByteArray all;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.contains("Limiting Get-Jobs response")) all += line + '\n';
        text += QStringLiteral("--- %1\n").arg(QLatin1String(name)) +
                QString::fromUtf8(all.right(4000));
    }
    return text;
}

// The returned setup holds its own copies of the queue name and paper, so it can run after this
// call. An invalid QPageSize leaves the printer's paper as it is.
std::function<void(QPrinter&)> CupsQueue::setupChoice(const QPageSize& paper) const {
    const QString queue = name();
    return [queue, paper](QPrinter& p) {
        // With no file name and the native format, Qt prints to the named queue instead of writing
        // a file.
        p.setOutputFileName(QString());
        p.setOutputFormat(QPrinter::NativeFormat);
        p.setPrinterName(queue);
        if (paper.isValid()) p.setPageSize(paper);
    };
}

// Points the program's printer at this queue by editing a copy of its setup and adopting that copy
// with the requested orientation.
void CupsQueue::makeProgramPrinter(bool landscape) const {
    platform::ProgramPrinter& printer = platform::programPrinter();
    std::unique_ptr<QPrinter> copy = platform::setupCopy(printer);
    setupChoice()(*copy);
    platform::adoptSetup(
        printer, *copy,
        landscape ? platform::Orientation::Landscape : platform::Orientation::Portrait);
}

// Timeout callback for httpSetTimeout: nonzero keeps libcups waiting, zero abandons the request.
// It keeps waiting only while the supervisor runs and fewer than kStallSeconds have passed since
// request_ was last restarted, which every request here does first.
int CupsQueue::keepWaiting(http_t*, void* queue) {
    const CupsQueue* q = static_cast<const CupsQueue*>(queue);
    return q->supervisor_ && q->supervisor_->state() == QProcess::Running &&
           q->request_.elapsed() < qint64(kStallSeconds) * 1000;
}

// waitForFinished(0) lets QProcess notice an exit that has already happened, so the state read
// after it is current.
bool CupsQueue::schedulerRunning() {
    return supervisor_ && !supervisor_->waitForFinished(0) &&
           supervisor_->state() == QProcess::Running;
}

// On success, result holds the jobs sorted by id, with their state names and PDF paths. On failure
// it is empty and why holds the reason with the log tail.
bool CupsQueue::jobs(bool activeOnly, std::vector<QueueJob>* result, QString* why) {
    result->clear();
    cups_job_t* list = nullptr;
    ProgressWatch watch;
    int n = -1;
    for (;;) {
        request_.start();
        n = cupsGetJobs2(http_, &list, name().toUtf8().constData(), 0,
                         activeOnly ? CUPS_WHICHJOBS_ACTIVE : CUPS_WHICHJOBS_ALL);
        // A negative count is a failed request, retried every 250 ms while the scheduler runs and
        // the watch still allows waiting.
        if (n >= 0) break;
        const QString error = QString::fromUtf8(cupsLastErrorString());
        if (!schedulerRunning()) {
            *why = QStringLiteral("the scheduler (cupsd) has ended: ") + error + QLatin1Char('\n') +
                   logTail();
            return false;
        }
        // No sign of progress is given here, so the retries go on only as long as the watch
        // permits.
        if (!watch.note(QByteArray())) {
            *why = QStringLiteral(
                       "the scheduler (cupsd, on %1) did not tell the queue's jobs "
                       "for %2 s: %3\n")
                       .arg(server())
                       .arg(watch.secondsWaited())
                       .arg(error) +
                   logTail();
            return false;
        }
        supervisor_->waitForFinished(250);
    }
    for (int i = 0; i < n; ++i) {
        QueueJob job;
        job.id = list[i].id;
        job.state = stateName(list[i].state);
        // The device names its output job_<id>-<title>.pdf in pdf/out; the first match is taken,
        // and a job not yet written gets no pdf.
        const QStringList files =
            QDir(QDir(root_).filePath(QStringLiteral("pdf/out")))
                .entryList({QStringLiteral("job_%1-*").arg(job.id)}, QDir::Files);
        if (!files.isEmpty())
            job.pdf = QDir(root_).filePath(QStringLiteral("pdf/out/") + files.first());
        result->push_back(job);
    }
    cupsFreeJobs(n, list);
    // Sorting by id lets takeJobs read the highest id from the last element.
    std::sort(result->begin(), result->end(),
              [](const QueueJob& a, const QueueJob& b) { return a.id < b.id; });
    return true;
}

bool CupsQueue::stopped() {
    request_.start();
    cups_dest_t* dest = cupsGetNamedDest(http_, name().toUtf8().constData(), nullptr);
    if (!dest) return false;
    // printer-state holds the IPP state number as text; a missing option, like a failed lookup,
    // counts as not stopped.
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const bool result = state && QByteArray(state).toInt() == IPP_PSTATE_STOPPED;
    cupsFreeDests(1, dest);
    return result;
}

// Returns the jobs newer than those taken before, once every one is finished or the stopped queue
// leaves them waiting. A failure is reported to the test, and the jobs seen so far are returned.
std::vector<QueueJob> CupsQueue::takeJobs() {
    std::vector<QueueJob> taken, all;
    // Jobs are waited for while the queue works on them: a job changes its state, a file of
    // the scheduler's spool or of the device's folders changes, or a program of a job uses the
    // processor, reads or writes. Jobs waiting on a stopped queue do not move, so they are
    // taken as they stand.
    ProgressWatch watch;
    const QByteArray mark = jobProcessMark(root_);
    for (;;) {
        QString why;
        if (!jobs(false, &all, &why)) {
            ADD_FAILURE() << why.toStdString();
            break;
        }
        taken.clear();
        bool finished = true, processing = false;
        for (const QueueJob& job : all) {
            // lastTaken_ makes each job come back from one call only, so a call sees only jobs
            // created since the previous one.
            if (job.id <= lastTaken_) continue;
            taken.push_back(job);
            finished = finished && (job.state == QStringLiteral("completed") ||
                                    job.state == QStringLiteral("aborted") ||
                                    job.state == QStringLiteral("canceled"));
            processing = processing || job.state == QStringLiteral("processing");
        }
        // With no new jobs, finished stays true and the loop ends at once with an empty result.
        if (finished || (!processing && stopped())) break;
        QString states;
        QByteArray sign;
        for (const QueueJob& job : taken) {
            states += QStringLiteral("%1job %2 %3")
                          .arg(states.isEmpty() ? QString() : QStringLiteral(", "))
                          .arg(job.id)
                          .arg(job.state);
            // The sign holds each job's id and state, so any state change counts as progress.
            sign += QByteArray::number(job.id) + ' ' + job.state.toLatin1() + '\n';
        }
        sign += folderSign(QDir(root_).filePath(QStringLiteral("spool"))) +
                folderSign(QDir(root_).filePath(QStringLiteral("pdf"))) +
                QByteArray::number(activityOfProcessesWith(mark));
        if (!schedulerRunning()) {
            ADD_FAILURE() << "the scheduler (cupsd) ended before its jobs were finished ("
                          << states.toStdString() << "):\n"
                          << logTail().toStdString();
            break;
        }
        if (!watch.note(sign)) {
            ADD_FAILURE() << "the print queue's jobs (" << states.toStdString()
                          << ") showed no progress for " << watch.secondsStill()
                          << " s: no job changed its state, no file changed in the scheduler's "
                             "spool or the device's folders, and the jobs' programs used no "
                             "processor time and read and wrote nothing (waited "
                          << watch.secondsWaited() << " s in all)\n"
                          << logTail().toStdString();
            break;
        }
        supervisor_->waitForFinished(250);
    }
    // taken is sorted, so its last id is the highest; std::max keeps the mark from moving back.
    if (!taken.empty()) lastTaken_ = std::max(lastTaken_, taken.back().id);
    return taken;
}

// Active jobs only, whatever lastTaken_ holds; a failed request fails the test and gives an empty
// list.
std::vector<QueueJob> CupsQueue::unfinishedJobs() {
    std::vector<QueueJob> result;
    QString why;
    if (!jobs(true, &result, &why)) ADD_FAILURE() << why.toStdString();
    return result;
}

bool CupsQueue::command(const QString& program) {
    const QString path = findProgram(program);
    if (path.isEmpty()) {
        ADD_FAILURE() << program.toStdString()
                      << " is not installed (scripts/install-deps.sh installs it)";
        return false;
    }
    const ProgramRun run = runProgram(path, {QStringLiteral("-h"), server(), name()});
    if (!run.notFinished.isEmpty())
        ADD_FAILURE() << run.notFinished.toStdString();
    else if (!run.ok())
        ADD_FAILURE() << program.toStdString() << " failed: " << run.err.toStdString();
    return run.ok();
}

// stop and resume disable and enable printing on the queue; reject and accept decide whether it
// takes new jobs.
bool CupsQueue::stop() {
    return command(QStringLiteral("cupsdisable"));
}
bool CupsQueue::resume() {
    return command(QStringLiteral("cupsenable"));
}
bool CupsQueue::reject() {
    return command(QStringLiteral("cupsreject"));
}
bool CupsQueue::accept() {
    return command(QStringLiteral("cupsaccept"));
}

}  // namespace testsupport
