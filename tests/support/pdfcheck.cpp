#include "support/pdfcheck.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace testsupport {

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString unescape(QString s) {
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

}  // namespace

int pdfPageCount(const QString& path) {
    const QString out = run(QStringLiteral("pdfinfo"), {path});
    const auto m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pdfPageSizeMm(const QString& path, int page) {
    const QString out =
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                        QStringLiteral("-l"), QString::number(page), path});
    const auto m =
        QRegularExpression(QStringLiteral("size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
    if (!m.hasMatch()) return QSizeF();
    return QSizeF(m.captured(1).toDouble() * kMmPerPoint, m.captured(2).toDouble() * kMmPerPoint);
}

QString pdfText(const QString& path, int page) {
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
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
    int page = 0;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        if (line.contains(pageRe)) ++page;
        const auto m = wordRe.match(line);
        if (!m.hasMatch()) continue;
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
        QProcess p;
        p.start(QString::fromLatin1(r.program), r.args);
        const bool finished = p.waitForFinished(120000);
        QString said = QString::fromUtf8(p.readAllStandardError()) +
                       QString::fromUtf8(p.readAllStandardOutput());
        // (Said of mutool's own build, whatever the file.)
        said.remove(QStringLiteral("warning: ICC support is not available"));
        if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 ||
            !said.trimmed().isEmpty())
            errors += QString::fromLatin1(r.program) + QStringLiteral(": ") +
                      (said.trimmed().isEmpty() ? QStringLiteral("failed") : said.trimmed()) +
                      QLatin1Char('\n');
    }
    return errors;
}

}  // namespace testsupport
