// Small helpers the reader tests share.
#pragma once

#include "data/table.h"
#include "support/dbfwriter.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace readertest {

using testsupport::writeFile;

// A cell as the renderers see it.
inline QString text(const platform::TablePtr& t, int row, int col) {
    return platform::valueToText(t->cell(row, col));
}

inline QStringList columnNames(const platform::TablePtr& t) {
    QStringList out;
    for (const platform::Column& c : t->columns) out << c.name;
    return out;
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace readertest
