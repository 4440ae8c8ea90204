// The workbook stream of an Excel file, taken out of its compound file with the reader's own
// CompoundFile, for tests that change its records and put it back (xlsbuilder's compoundFile()).
#pragma once

#include "data/readers/compoundfile.h"

#include <QByteArray>
#include <QString>

#include <memory>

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

}  // namespace readertest
