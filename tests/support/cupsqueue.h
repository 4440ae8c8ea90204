// A print queue of the test program's own: a private CUPS scheduler on a temporary folder and a
// port of its own, with one queue whose device (cups-pdf) turns every job into a PDF file that
// the test reads back. The machine's own print system is never used or changed: the scheduler's
// configuration, spool, cache, logs and the device's output all lie in the temporary folder.
//
// A test prints through it like this:
//
//     ASSERT_QUEUE(queue);            // support/queuetest.h: CupsQueue::get(), earlier jobs taken
//     queue->makeProgramPrinter();   // or, through a window's print setup:
//                                    // dlg->printSetupAnswers = {platform::PrintSetupResult{}};
//                                    // dlg->printSetupChoices = {queue->setupChoice()};
//     … print with the window …
//     const std::vector<testsupport::QueueJob> jobs = queue->takeJobs();
//     // jobs[i].state == "completed"; jobs[i].pdf is the sheets as the printer made them, to
//     // compare with the same run through the PDF seam (support/sheetcheck.h, matchSheet with
//     // the printable area's corner from printableMarginsMm()).
//
// The scheduler starts on first use and stops when the test program ends; it is also ended
// (and its folder removed) when the test program dies.
#pragma once

#include <QElapsedTimer>
#include <QMarginsF>
#include <QPageSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QProcess;
typedef struct _http_s http_t;

namespace testsupport {

// One print job as the queue ended it.
struct QueueJob {
    int id = 0;
    // "pending", "held", "processing", "stopped", "canceled", "aborted" or "completed".
    QString state;
    QString pdf;  // the PDF file the device made of it; empty when it made none
};

class CupsQueue {
public:
    // The test program's queue, started on first use; null when it cannot run here (failure()
    // says why).
    static CupsQueue* get();
    static QString failure();

    ~CupsQueue();
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    QString name() const { return QStringLiteral("TestQueue"); }
    // The scheduler's address, as CUPS_SERVER holds it in this process.
    QString server() const;

    // The unprintable edges of the queue's sheet in millimetres (left, top, right, bottom of a
    // portrait sheet) for a paper of the queue ("A3", "A4", "A5", "B4", "B5"); any other name
    // gives those of a user-defined size, which are also those of A3, A4, B4 and B5.
    static QMarginsF printableMarginsMm(const QString& paper = QStringLiteral("A4"));

    // What the print-setup dialog does when the user picks this queue (for
    // ScriptedDialogs::printSetupChoices). `paper`, when valid, is the paper chosen with it.
    std::function<void(QPrinter&)> setupChoice(const QPageSize& paper = QPageSize()) const;
    // The same as confirming the print setup with this queue (for windows without that menu).
    void makeProgramPrinter(bool landscape = false) const;

    // The jobs that reached the queue since the last call, in order, once the queue has
    // finished every one of them (a stopped queue finishes none: they are returned as they
    // stand). They are waited for while the queue works on them, however long that takes; a
    // queue that shows no progress for a long while (support/programrun.h) fails the test,
    // saying which jobs were left in which state, and they are returned as they stand.
    std::vector<QueueJob> takeJobs();
    // Jobs the queue holds that are not finished, without waiting for them.
    std::vector<QueueJob> unfinishedJobs();

    // The queue's switches, through the administration commands (cupsdisable, cupsenable,
    // cupsreject, cupsaccept). False when the command failed; the test then fails, saying why.
    bool stop();
    bool resume();
    bool reject();
    bool accept();

    // The end of the scheduler's log, for failure messages.
    QString logTail() const;

private:
    CupsQueue();
    bool start(QString* why);
    void shutDown();
    bool writeConfiguration(const QString& serverBin, QString* why);
    bool command(const QString& program);
    // The queue's jobs, asked until the scheduler answers; false, with `why`, when it ended or
    // did not answer for a long while.
    bool jobs(bool activeOnly, std::vector<QueueJob>* result, QString* why);
    bool stopped();  // the queue is stopped
    bool schedulerRunning();
    // Whether a request to the scheduler still waits for its answer: while the scheduler runs,
    // for a long while (support/programrun.h) after the request was sent (request_).
    static int keepWaiting(http_t* http, void* queue);

    QString root_;  // the private folder
    int port_ = 0;
    std::unique_ptr<QProcess> supervisor_;
    http_t* http_ = nullptr;
    QElapsedTimer request_;
    int lastTaken_ = 0;
};

}  // namespace testsupport
