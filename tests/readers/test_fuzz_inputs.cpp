// Replays the fuzz seed corpus (fuzz/corpus/<reader>/) and every input that once crashed,
// hung or blew up a reader (tests/readers/regressions/<reader>/) through the same steps as
// the fuzz targets: each must run through without a crash, which is all this checks.
#include "../../fuzz/harness.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using Runner = void (*)(const uint8_t*, size_t);

int replay(const QString& reader, Runner run) {
    int count = 0;
    for (const QString& folder :
         {QStringLiteral(ENVLABELS_SOURCE_DIR "/fuzz/corpus/") + reader,
          QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/readers/regressions/") + reader}) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray bytes = f.readAll();
            SCOPED_TRACE((reader + QLatin1Char('/') + name).toStdString());
            run(reinterpret_cast<const uint8_t*>(bytes.constData()),
                static_cast<size_t>(bytes.size()));
            ++count;
        }
    }
    return count;
}

}  // namespace

TEST(FuzzInputs, Dbf) {
    EXPECT_GT(replay("dbf", fuzzharness::runDbf), 0);
}
TEST(FuzzInputs, Xls) {
    EXPECT_GT(replay("xls", fuzzharness::runXls), 0);
}
TEST(FuzzInputs, Mdb) {
    EXPECT_GT(replay("mdb", fuzzharness::runMdb), 0);
}
