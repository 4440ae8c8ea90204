// Opens a source file as the program does and reports what it holds and what opening cost.
//
//   open_source [--dump N|all] FILE [TABLE ...]
//
// The kind comes from the extension (.mdb, .xls, .dbf, any case). Without TABLE the tables are
// listed first, one line each as "table=NAME", and the first one is read. Several TABLEs are
// read in turn on the one connection, as a user choosing one table after another, each let go
// before the next is read; what follows is of the last. Then, with --dump,
// the column names and N rows (or all), tab-separated, each value as the renderers receive it
// (valueToText, not trimmed; a tab, newline, carriage return or backslash inside a value
// written as \t, \n, \r, \\). Last comes one line
//   records=R columns=C seconds=S peak_rss_mb=M
// where S is the wall time of opening, reading the tables and building the print query of all
// the last one's columns, and M the peak resident memory of the process. Errors go to stderr as
// "error=..." with exit status 1; bad arguments give the usage and status 2.
#include "basic/value.h"
#include "data/recordset.h"
#include "data/sourceconnection.h"
#include "source/printquery.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>

using namespace platform;

namespace {

int usage() {
    std::fprintf(stderr, "usage: open_source [--dump N|all] FILE [TABLE ...]\n");
    return 2;
}

void out(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

QString escaped(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
            case '\t':
                s += QLatin1String("\\t");
                break;
            case '\n':
                s += QLatin1String("\\n");
                break;
            case '\r':
                s += QLatin1String("\\r");
                break;
            case '\\':
                s += QLatin1String("\\\\");
                break;
            default:
                s += c;
        }
    }
    return s;
}

int fail(const QString& why) {
    std::fprintf(stderr, "error=%s\n", why.toUtf8().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    long long dumpRows = -1;  // -1: no dump, -2: all
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump") == 0) {
            if (++i >= argc) return usage();
            if (std::strcmp(argv[i], "all") == 0) {
                dumpRows = -2;
            } else {
                char* end = nullptr;
                dumpRows = std::strtoll(argv[i], &end, 10);
                if (!end || *end || dumpRows < 0) return usage();
            }
        } else {
            args << QString::fromLocal8Bit(argv[i]);
        }
    }
    if (args.isEmpty()) return usage();
    const QString file = args[0];
    if (const QString why = SourceConnection::notARegularFile(file); !why.isEmpty())
        return fail(why);
    const QString suffix = QFileInfo(file).suffix().toLower();
    SourceKind kind;
    if (suffix == QLatin1String("mdb"))
        kind = SourceKind::Mdb;
    else if (suffix == QLatin1String("xls"))
        kind = SourceKind::Xls;
    else if (suffix == QLatin1String("dbf"))
        kind = SourceKind::Dbf;
    else
        return fail(QStringLiteral("unknown kind of file (want .mdb, .xls or .dbf)"));

    const auto started = std::chrono::steady_clock::now();
    const auto connection = SourceConnection::open(kind, file);
    if (!connection->isOpen()) return fail(connection->error());
    QStringList tables = args.mid(1);
    if (tables.isEmpty()) {
        const QStringList names = connection->tableNames();
        for (const QString& name : names) out(QStringLiteral("table=") + name);
        if (names.isEmpty()) return fail(QStringLiteral("the source has no tables"));
        tables << names.first();
    }
    QString error;
    TablePtr data;
    for (const QString& name : tables) {
        data.reset();
        data = connection->readTable(name, &error);
        if (!data) return fail(error);
    }
    const QString table = tables.last();
    QStringList columns;
    for (const Column& c : data->columns) columns << c.name;
    const RecordsetPtr rs = source::buildPrintQuery(data, columns, table);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!columns.isEmpty() && !isOpen(rs))
        return fail(QStringLiteral("the print query did not open"));

    if (dumpRows != -1) {
        QStringList names;
        for (const QString& c : columns) names << escaped(c);
        out(names.join(QLatin1Char('\t')));
        const long long rows = rs ? rs->recordCount() : 0;
        const long long n = dumpRows == -2 ? rows : std::min(dumpRows, rows);
        for (long long r = 1; r <= n; ++r) {
            QStringList values;
            for (int c = 0; c < rs->fieldCount(); ++c)
                values << escaped(valueToText(rs->fieldAt(static_cast<int>(r), c)));
            out(values.join(QLatin1Char('\t')));
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("records=%d columns=%d seconds=%.3f peak_rss_mb=%.1f\n", data->rowCount(),
                data->columnCount(), seconds, usage.ru_maxrss / 1024.0);
    return 0;
}
