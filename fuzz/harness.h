// What one fuzz input does with the source readers. Shared by the libFuzzer targets and the
// regression test that replays the seed corpus and every input that once failed.
//
// dbf  byte 0 picks the memo file (its value % 3: 0 none, 1 .fpt, 2 .dbt) and the code page
//      a .cpg file would name (its value / 3 % 4: none, UTF-8, 936, 1252), bytes 1-4
//      (little-endian) the length of the table; the table follows, then the memo file. Read
//      from memory.
// xls  the bytes are the workbook; written to a scratch file and opened as the program does,
//      on a clock whose naps take no time (readWithoutWaiting).
// mdb  byte 0 picks the form: 0 or 1 patch the shared sample database DateTestDatabase.mdb
//      (0) or nwind.mdb (1): byte 1 picks the table to read, bytes 2-3 (little-endian, when
//      not 0) cut the file to that many 512-byte blocks, then patches follow as 3 bytes of
//      offset (little-endian, wrapped to the file), 1 byte of length and the bytes to write.
//      2 and 3: the rest of the input is the whole file. Written to a scratch file.
// Every table read is then turned into text cell by cell as the renderers see it.
#pragma once

#include "basic/value.h"
#include "data/readers/dbfreader.h"
#include "data/readers/mdbreader.h"
#include "data/sourceconnection.h"
#include "source/printquery.h"
#include "support/sourceclock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzzharness {

// A private folder for the scratch files: in /dev/shm when there is one. It is removed when
// the process ends; the path lives on the heap so that it outlives every static object.
inline QString* scratchPath = nullptr;

inline void removeScratch() {
    if (scratchPath && scratchPath->contains(QLatin1String("/envlabels-fuzz-")))
        QDir(*scratchPath).removeRecursively();
}

inline QString scratchDir() {
    if (!scratchPath) {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        scratchPath = new QString(base + QStringLiteral("/envlabels-fuzz-%1").arg(::getpid()));
        QDir().mkpath(*scratchPath);
        std::atexit(removeScratch);
    }
    return *scratchPath;
}

inline bool writeScratch(const QString& path, const char* data, qint64 size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(data, size) == size;
}

// A read through the source connection waits until the file has rested, and each input is a
// file just written: the fuzz targets read on the test programs' clock, whose naps take no time
// (the program that replays the inputs has it in use already).
inline void readWithoutWaiting() {
    platform::SourceConnection::setClock(testsupport::napsTakeNoTime());
}

// Every value as text, and a print query over all columns, as the program would use them.
inline void useTable(const platform::TablePtr& table) {
    if (!table) return;
    QStringList columns;
    for (const platform::Column& c : table->columns) columns << c.name;
    const auto rs = source::buildPrintQuery(table, columns, table->name);
    size_t chars = 0;
    for (size_t i = 0; i < table->cellCount(); ++i)
        chars += static_cast<size_t>(platform::valueToText(table->cellAt(i)).size());
    if (platform::isOpen(rs) && rs->recordCount() > 0)
        chars += static_cast<size_t>(source::fieldByMap(*rs, columns, columns.value(0)).size());
    (void)chars;
}

inline void runDbf(const uint8_t* data, size_t size) {
    using namespace platform::readers;
    const char* p = reinterpret_cast<const char*>(data);
    if (size < 5) {
        BufferSource dbf(QByteArray(p, static_cast<int>(size)));
        useTable(readDbf(dbf, nullptr, MemoFormat::None, QStringLiteral("t"), nullptr));
        return;
    }
    const MemoFormat format = data[0] % 3 == 1   ? MemoFormat::Fpt
                              : data[0] % 3 == 2 ? MemoFormat::Dbt
                                                 : MemoFormat::None;
    static const int cpgCodePages[4] = {0, 65001, 936, 1252};
    const int cpgCodePage = cpgCodePages[data[0] / 3 % 4];
    const uint32_t claimed =
        static_cast<uint32_t>(data[1]) | (static_cast<uint32_t>(data[2]) << 8) |
        (static_cast<uint32_t>(data[3]) << 16) | (static_cast<uint32_t>(data[4]) << 24);
    const size_t rest = size - 5;
    const size_t dbfLength = std::min<size_t>(claimed, rest);
    BufferSource dbf(QByteArray(p + 5, static_cast<int>(dbfLength)));
    BufferSource memo(QByteArray(p + 5 + dbfLength, static_cast<int>(rest - dbfLength)));
    useTable(readDbf(dbf, format == MemoFormat::None ? nullptr : &memo, format, QStringLiteral("t"),
                     nullptr, cpgCodePage));
}

inline void runXls(const uint8_t* data, size_t size) {
    const QString path = scratchDir() + QStringLiteral("/in.xls");
    if (!writeScratch(path, reinterpret_cast<const char*>(data), static_cast<qint64>(size))) return;
    const auto c = platform::SourceConnection::open(platform::SourceKind::Xls, path);
    // Every sheet, the last first, so that the places are decided all at once and then read
    // sheet by sheet in the list's order.
    const QStringList sheets = c->tableNames();
    if (!sheets.isEmpty()) useTable(c->readTable(sheets.last()));
    for (const QString& sheet : sheets) useTable(c->readTable(sheet));
}

// The shared sample databases that mdb inputs patch: in the folder ENVLABELS_FIXTURES names,
// else the one the build was given (empty when they are not found).
inline const QByteArray& mdbBase(int which) {
    static const auto read = [](const char* name) {
        QString folder = qEnvironmentVariable("ENVLABELS_FIXTURES");
        if (folder.isEmpty()) folder = QStringLiteral(ENVLABELS_SHARED_FIXTURES);
        QFile f(folder + QLatin1Char('/') + QString::fromLatin1(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    static const QByteArray bases[2] = {read("DateTestDatabase.mdb"), read("nwind.mdb")};
    return bases[which];
}

// The database file an mdb input stands for (empty when it stands for none) and, in *pick,
// the number of the table to read.
inline QByteArray mdbFile(const uint8_t* data, size_t size, int* pick) {
    *pick = 0;
    if (size < 1) return QByteArray();
    if (data[0] % 4 >= 2)
        return QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    if (size < 4) return QByteArray();
    QByteArray file = mdbBase(data[0] % 4);
    if (file.isEmpty()) return file;
    *pick = data[1];
    const int blocks = data[2] | (data[3] << 8);
    if (blocks > 0) file.truncate(std::min<qsizetype>(file.size(), qsizetype(blocks) * 512));
    for (size_t i = 4; i + 4 <= size && !file.isEmpty();) {
        const uint32_t offset = (data[i] | (data[i + 1] << 8) | (data[i + 2] << 16)) %
                                static_cast<uint32_t>(file.size());
        const size_t length = std::min<size_t>(data[i + 3], size - i - 4);
        for (size_t k = 0; k < length && offset + k < static_cast<size_t>(file.size()); ++k)
            file[static_cast<int>(offset + k)] = static_cast<char>(data[i + 4 + k]);
        i += 4 + length;
    }
    return file;
}

inline void runMdb(const uint8_t* data, size_t size) {
    if (size < 1) return;
    int pick = 0;
    const QByteArray file = mdbFile(data, size, &pick);
    if (file.isEmpty() && data[0] % 4 < 2) return;
    const QString path = scratchDir() + QStringLiteral("/in.mdb");
    if (!writeScratch(path, file.constData(), file.size())) return;
    QStringList names;
    if (!platform::readers::listMdbTables(path, &names, nullptr) || names.isEmpty()) return;
    useTable(platform::readers::readMdbTable(path, names[pick % names.size()], nullptr));
}

}  // namespace fuzzharness
