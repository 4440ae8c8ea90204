// Every public workbook of the shared corpus (shared/corpus/xls-poi, or the folder
// ENVLABELS_CORPUS names), read as the program reads it and held to a committed table,
// xls_public.txt beside this file: whether each workbook opens (else its failure's kind and
// reason), its sheets in order, and for each sheet a digest of what it reads (its column names,
// then every cell as valueToText, a null cell apart from an empty text) or its refusal. A sound
// sheet newly refused or read otherwise, a refusal that changed its reason, a file the table lacks
// or a row for a file the corpus no longer holds fails, naming the file and the sheet.
//
// After a change to the reader that means to change what a workbook reads, write the table anew
// and review its diff before committing it:
//   ENVLABELS_WRITE_XLS_PUBLIC=1 build/tests/test_readers --gtest_filter='XlsPublic.*'
// The test then writes the table in the source tree instead of comparing, and is counted with
// the skipped tests, saying so.
#include "data/readers/xlsreader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "readers/readertest.h"

using namespace platform;
using namespace readertest;

namespace {

const QString kTable = QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/readers/xls_public.txt");

QString corpusFolder() {
    const QString fromEnvironment = qEnvironmentVariable("ENVLABELS_CORPUS");
    return fromEnvironment.isEmpty() ? QStringLiteral(ENVLABELS_PUBLIC_CORPUS) : fromEnvironment;
}

// A field of the table: a tab, line break or backslash inside it written as \t, \n, \r, \\.
QString escaped(const QString& text) {
    QString s;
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

const char* kindName(ReadFailure kind) {
    switch (kind) {
        case ReadFailure::None:
            return "None";
        case ReadFailure::Damaged:
            return "Damaged";
        case ReadFailure::CutShort:
            return "CutShort";
        case ReadFailure::NotSupported:
            return "NotSupported";
        case ReadFailure::CannotRead:
            return "CannotRead";
        case ReadFailure::Removed:
            return "Removed";
        case ReadFailure::NoTable:
            return "NoTable";
        case ReadFailure::Changed:
            return "Changed";
    }
    return "?";
}

QString refusal(const ReadError& why) {
    return QStringLiteral("refused %1: %2").arg(QLatin1String(kindName(why.kind)), why.detail);
}

// What a sheet reads, as one line: its size and 64 bits of the SHA-1 of its column names and
// then its cells row after row, each as valueToText, a text given with its length (its UTF-16
// units) and a null cell with none, so that no two tables give the same bytes.
QString digest(const TablePtr& t) {
    QCryptographicHash sha(QCryptographicHash::Sha1);
    auto add = [&sha](const QString* text) {
        const int32_t length = text ? static_cast<int32_t>(text->size()) : -1;
        sha.addData(QByteArrayView(reinterpret_cast<const char*>(&length), sizeof length));
        if (text)
            sha.addData(
                QByteArrayView(reinterpret_cast<const char*>(text->utf16()), text->size() * 2));
    };
    for (const Column& c : t->columns) add(&c.name);
    for (size_t i = 0; i < t->cellCount(); ++i) {
        const Value v = t->cellAt(i);
        const QString text = v.isNull() ? QString() : valueToText(v);
        add(v.isNull() ? nullptr : &text);
    }
    return QStringLiteral("%1 rows %2 columns %3")
        .arg(t->rowCount())
        .arg(t->columnCount())
        .arg(QString::fromLatin1(sha.result().left(8).toHex()));
}

// One workbook as it reads: its own outcome and its sheets' in order, each field escaped as the
// table writes it.
struct Outcome {
    QString book;
    std::vector<std::pair<QString, QString>> sheets;  // name, outcome
};

Outcome readBook(const QString& path) {
    Outcome o;
    ReadError error;
    const auto book = readers::XlsWorkbook::open(path, &error);
    if (!book) {
        o.book = escaped(refusal(error));
        return o;
    }
    o.book = QStringLiteral("opens, sheets: %1").arg(book->sheetNames().size());
    for (const QString& name : book->sheetNames()) {
        ReadError why;
        const TablePtr t = book->readSheet(name, &why);
        o.sheets.emplace_back(escaped(name), escaped(t ? digest(t) : refusal(why)));
    }
    return o;
}

// The table's lines of a workbook: "FILE<TAB>outcome", then "FILE<TAB>SHEET<TAB>outcome" for
// each sheet in the workbook's order.
QStringList lines(const QString& file, const Outcome& o) {
    QStringList out{file + QLatin1Char('\t') + o.book};
    for (const auto& [sheet, what] : o.sheets)
        out << file + QLatin1Char('\t') + sheet + QLatin1Char('\t') + what;
    return out;
}

// The committed table read back: by file, its workbook line's outcome and its sheets' lines.
std::map<QString, Outcome> readTable(QString* error) {
    std::map<QString, Outcome> table;
    QFile f(kTable);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read ") + kTable;
        return table;
    }
    const QStringList all = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : all) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 2) {
            table[fields[0]].book = fields[1];
        } else if (fields.size() == 3) {
            table[fields[0]].sheets.emplace_back(fields[1], fields[2]);
        } else {
            *error = QStringLiteral("a line of %1 is neither a workbook's nor a sheet's: %2")
                         .arg(kTable, line);
            return {};
        }
    }
    return table;
}

const char* kHeader =
    "# What each public workbook of shared/corpus/xls-poi reads "
    "(tests/readers/test_xls_public.cpp):\n"
    "# FILE<TAB>opens, sheets: N | refused KIND: REASON\n"
    "# FILE<TAB>SHEET<TAB>R rows C columns DIGEST | refused KIND: REASON\n"
    "# Written by ENVLABELS_WRITE_XLS_PUBLIC=1 build/tests/test_readers "
    "--gtest_filter='XlsPublic.*'\n";

}  // namespace

TEST(XlsPublic, EveryWorkbookReadsAsTheTableSays) {
    const QDir dir(corpusFolder());
    const QStringList files =
        dir.entryList({QStringLiteral("*.xls"), QStringLiteral("*.XLS")}, QDir::Files, QDir::Name);
    if (corpusFolder().isEmpty() || files.isEmpty())
        GTEST_SKIP() << "public workbooks not found: set ENVLABELS_CORPUS to the folder of the "
                        "shared corpus's .xls files (shared/corpus/xls-poi)";

    std::map<QString, Outcome> now;
    for (const QString& file : files) now[escaped(file)] = readBook(dir.filePath(file));

    if (!qEnvironmentVariableIsEmpty("ENVLABELS_WRITE_XLS_PUBLIC")) {
        QStringList out;
        for (const auto& [file, o] : now) out << lines(file, o);
        QFile f(kTable);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            << kTable.toStdString();
        f.write(kHeader);
        f.write((out.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        GTEST_SKIP() << "the table of public workbooks was written anew, not compared: review "
                        "the diff of tests/readers/xls_public.txt";
    }

    QString error;
    const std::map<QString, Outcome> table = readTable(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    QStringList wrong;
    for (const auto& [file, want] : table)
        if (!now.count(file)) wrong << file + QStringLiteral(": in the table, not in the corpus");
    for (const auto& [file, is] : now) {
        const auto found = table.find(file);
        if (found == table.end()) {
            wrong << file + QStringLiteral(": not in the table; it ") + is.book;
            continue;
        }
        const Outcome& was = found->second;
        if (was.book != is.book)
            wrong << file + QStringLiteral(": was \"%1\", is now \"%2\"").arg(was.book, is.book);
        QStringList wasNames, isNames;
        for (const auto& sheet : was.sheets) wasNames << sheet.first;
        for (const auto& sheet : is.sheets) isNames << sheet.first;
        if (wasNames != isNames)
            wrong << file +
                         QStringLiteral(": sheets were [%1], are now [%2]")
                             .arg(wasNames.join(QLatin1Char('|')), isNames.join(QLatin1Char('|')));
        // Each sheet of both lists, by its place among the sheets of its name.
        std::map<QString, int> seen;
        for (const auto& [sheet, what] : was.sheets) {
            const int nth = seen[sheet]++;
            int k = 0;
            for (const auto& [isSheet, isWhat] : is.sheets) {
                if (isSheet != sheet || k++ != nth) continue;
                if (isWhat != what)
                    wrong << file + QStringLiteral(" sheet %1: was \"%2\", is now \"%3\"")
                                        .arg(sheet, what, isWhat);
                break;
            }
        }
    }
    EXPECT_TRUE(wrong.isEmpty())
        << wrong.size() << " workbooks or sheets read otherwise than " << kTable.toStdString()
        << " says:\n"
        << wrong.mid(0, 60).join(QLatin1Char('\n')).toStdString()
        << "\n(where a change to the reader means it, write the table anew: "
           "ENVLABELS_WRITE_XLS_PUBLIC=1 build/tests/test_readers "
           "--gtest_filter='XlsPublic.*')";
}
