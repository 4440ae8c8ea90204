/*
 * Runs command-line PDF readers (pdfinfo, pdftotext, mutool, gs) on a file and parses their text
 * output into page counts, page sizes, text and word boxes. Each query goes through run(), which
 * turns a failed or stalled program into empty output, and each parser maps empty output to its
 * own not-found value. Sizes and boxes in points are turned into millimetres with one factor. Only
 * pdfReadErrors calls runProgram directly, because it wants the readers' messages even when they
 * succeed.
 */
#include "support/pdfcheck.h"

#include "support/programrun.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QStringList>

namespace testsupport {

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so 612 pts becomes 612 × 0.3528 ≈ 215.9 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;

// The program's output; empty when it failed. A program that could not be started or stopped
// making progress also fails the test, saying which and for how long it was waited for.
QString run(const QString& program, const QStringList& args) {
    const ProgramRun r = runProgram(program, args);
    if (!r.notFinished.isEmpty()) ADD_FAILURE() << r.notFinished.toStdString();
    // A non-zero exit or a crash gives empty text without failing the test, so each caller decides
    // what an unreadable file means.
    return r.ok() ? QString::fromUtf8(r.out) : QString();
}

QString unescape(QString s) {
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // &amp; goes last: replaced first, "&amp;lt;" would turn into "&lt;" and then into "<",
    // decoding twice.
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

}  // namespace

int pdfPageCount(const QString& path) {
    const QString out = run(QStringLiteral("pdfinfo"), {path});
    const auto m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(out);
    // MultilineOption lets ^ match the start of the "Pages:" line anywhere in the output; empty
    // output has no match and gives -1.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pdfPageSizeMm(const QString& path, int page) {
    const QString out =
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                        QStringLiteral("-l"), QString::number(page), path});
    const auto m =
        QRegularExpression(QStringLiteral("size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
    if (!m.hasMatch()) return QSizeF();
    // Width then height, each scaled: 595.276 × 841.89 pts gives about 210 × 297 mm.
    return QSizeF(m.captured(1).toDouble() * kMmPerPoint, m.captured(2).toDouble() * kMmPerPoint);
}

QString pdfText(const QString& path, int page) {
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // A page of 0 or less leaves out -f and -l, so the whole file is extracted.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    // "-" as the output file sends the text to standard output, which run() returns.
    args << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

std::vector<PdfWord> pdfWords(const QString& path) {
    const QString out =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    std::vector<PdfWord> words;
    const QRegularExpression pageRe(QStringLiteral("<page "));
    const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    // Starts at 0 and is raised by every line holding "<page ", so words get 1-based page numbers;
    // a word sharing a line with a page tag counts under the new page.
    int page = 0;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.contains(pageRe)) ++page;
        // match() takes only the first word element of a line; the coordinate groups allow a minus
        // sign.
        const auto m = wordRe.match(line);
        if (!m.hasMatch()) continue;
        // Boxes keep pdftotext's axes, y growing downward from the top; the word text arrives
        // XML-escaped, hence unescape().
        words.push_back({page, m.captured(1).toDouble() * kMmPerPoint,
                         m.captured(2).toDouble() * kMmPerPoint,
                         m.captured(3).toDouble() * kMmPerPoint,
                         m.captured(4).toDouble() * kMmPerPoint, unescape(m.captured(5))});
    }
    return words;
}

QString mutoolText(const QString& path) {
    return run(QStringLiteral("mutool"),
               {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"),
                QStringLiteral("txt"), QStringLiteral("-o"), QStringLiteral("-"), path});
}

QString pdfReadErrors(const QString& path) {
    // Both readers draw every page and discard the result (mutool to /dev/null, gs to its nullpage
    // device), so anything they print is about the file.
    const struct {
        const char* program;
        QStringList args;
    } readers[] = {
        {"mutool",
         {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-o"),
          QStringLiteral("/dev/null"), path}},
        {"gs",
         {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
          QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=nullpage"), path}},
    };
    QString errors;
    for (const auto& r : readers) {
        const ProgramRun run = runProgram(QString::fromLatin1(r.program), r.args);
        // Both streams are joined, so a message is caught whichever one it went to.
        QString said = QString::fromUtf8(run.err) + QString::fromUtf8(run.out);
        // (Said of mutool's own build, whatever the file.)
        said.remove(QStringLiteral("warning: ICC support is not available"));
        // A stall or failed start comes first; trimmed() drops the joining newline when either
        // part is empty.
        said = (run.notFinished + QLatin1Char('\n') + said).trimmed();
        // A reader is listed when it failed, even silently (then "failed"), or when it succeeded
        // but said anything; each adds one "program: text" line.
        if (!run.ok() || !said.isEmpty())
            errors += QString::fromLatin1(r.program) + QStringLiteral(": ") +
                      (said.isEmpty() ? QStringLiteral("failed") : said) + QLatin1Char('\n');
    }
    return errors;
}

}  // namespace testsupport
