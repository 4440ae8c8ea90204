// Small helpers the reader tests share.
#pragma once

#include "data/readers/bytesource.h"
#include "data/table.h"
#include "support/dbfwriter.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>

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

// Whether `t` only lost cells of the sound sheet: each value it shows, an empty text aside, is
// the sound sheet's at that place, and each column is named as before or by its number (F3).
inline bool onlyCellsLost(const platform::TablePtr& t, const platform::TablePtr& sound) {
    const QStringList names = columnNames(t), soundNames = columnNames(sound);
    for (int c = 0; c < names.size(); ++c)
        if (c >= soundNames.size() ||
            (names[c] != soundNames[c] && names[c] != QStringLiteral("F%1").arg(c + 1)))
            return false;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c) {
            const platform::Value v = t->cell(r, c);
            if (v.isNull() || (v.isText() && platform::valueToText(v).isEmpty())) continue;
            if (r >= sound->rowCount() || c >= sound->columnCount() || !(sound->cell(r, c) == v))
                return false;
        }
    return true;
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bytes in memory whose reads the system refuses (EIO) while `refuse` is set, as a disk that
// fails would.
class RefusingSource : public platform::readers::BufferSource {
public:
    using BufferSource::BufferSource;
    bool refuse = false;
    int64_t read(int64_t offset, char* out, int64_t length) override {
        if (!refuse) return BufferSource::read(offset, out, length);
        if (!error_) error_ = EIO;
        return 0;
    }
    int readError() const override { return error_; }
    void clearReadError() override { error_ = 0; }

private:
    int error_ = 0;
};

}  // namespace readertest
