// The workbook stream of an Excel file, taken out of its compound file with the reader's own
// CompoundFile, for tests that change its records and put it back (xlsbuilder's compoundFile());
// and the whole of what a workbook reads, to compare a damaged copy with the sound file.
#pragma once

#include "data/readers/compoundfile.h"
#include "data/readers/xlsreader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace readertest {

struct WorkbookStream {
    QString name;  // "Workbook" (BIFF8) or "Book" (BIFF5), as the file has it
    QByteArray bytes;
};

// An empty stream where the file is no compound file or holds neither stream.
inline WorkbookStream workbookStream(const QByteArray& file) {
    platform::readers::BufferSource source(file);
    platform::readers::CompoundFile cf;
    platform::ReadError error;
    if (!cf.open(source, &error)) return {};
    for (const QString& name : cf.rootStreams()) {
        if (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0 &&
            name.compare(QLatin1String("Book"), Qt::CaseInsensitive) != 0)
            continue;
        std::unique_ptr<platform::readers::ByteSource> stream;
        if (!cf.openRootStream(name, &stream, &error)) return {};
        QByteArray bytes(static_cast<int>(stream->size()), '\0');
        if (stream->read(0, bytes.data(), bytes.size()) != bytes.size()) return {};
        return {name, bytes};
    }
    return {};
}

// The 16-bit little-endian number at `at` of a stream's bytes (a record's id or length).
inline int u16At(const QByteArray& b, int at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// A workbook as it reads: whether it opens, its sheet list and each sheet in its order (null
// where refused), and why the workbook or the last sheet refused was refused.
struct WholeRead {
    bool open = false;
    QStringList names;
    std::vector<platform::TablePtr> sheets;
    QString why;
};

inline WholeRead readWhole(const QByteArray& file) {
    WholeRead w;
    platform::readers::BufferSource source(file);
    platform::ReadError error;
    const auto book = platform::readers::XlsWorkbook::open(source, &error);
    w.why = error.detail;
    if (!book) return w;
    w.open = true;
    w.names = book->sheetNames();
    for (const QString& sheet : w.names) {
        w.sheets.push_back(book->readSheet(sheet, &error));
        if (!w.sheets.back()) w.why = error.detail;
    }
    return w;
}

}  // namespace readertest
