// The workbooks of tests/fixtures/xls-corpus/, written by LibreOffice and Gnumeric, read by our
// reader and by python3-xlrd (through xlrd_dump.py beside this file, which puts xlrd's values
// in the program's conventions): the same sheets, column names and values, formula results
// included. The print query of all the columns must give every column its own values, also
// where two columns share a heading.
#include "platform/recordset.h"
#include "platform/sourceconnection.h"
#include "source/printquery.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include "readers/readertest.h"

using namespace platform;
using namespace readertest;

TEST(XlsCorpus, ReadsWhatXlrdReads) {
    const QDir dir(QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/xls-corpus"));
    QStringList paths;
    for (const QString& name : dir.entryList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    ASSERT_GE(paths.size(), 8);

    QProcess xlrd;
    xlrd.start(QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/readers/xlrd_dump.py"), paths);
    ASSERT_TRUE(xlrd.waitForFinished(120000));
    const QByteArray out = xlrd.readAllStandardOutput();
    if (xlrd.exitStatus() == QProcess::NormalExit && xlrd.exitCode() == 77)
        GTEST_SKIP() << out.trimmed().toStdString();
    ASSERT_EQ(xlrd.exitCode(), 0) << xlrd.readAllStandardError().toStdString();
    const QJsonObject reference = QJsonDocument::fromJson(out).object();

    for (const QString& path : paths) {
        SCOPED_TRACE(QFileInfo(path).fileName().toStdString());
        const auto c = SourceConnection::open(SourceKind::Xls, path);
        ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
        const QJsonArray sheets = reference.value(path).toArray();
        QStringList names;
        for (const auto& s : sheets) names << s.toObject().value("name").toString();
        EXPECT_EQ(c->tableNames(), names);

        for (const auto& s : sheets) {
            const QJsonObject sheet = s.toObject();
            const QString name = sheet.value("name").toString();
            SCOPED_TRACE(name.toStdString());
            QString error;
            const TablePtr t = c->readTable(name, &error);
            ASSERT_TRUE(t) << error.toStdString();
            QStringList columns;
            for (const auto& v : sheet.value("columns").toArray()) columns << v.toString();
            EXPECT_EQ(columnNames(t), columns);
            const QJsonArray rows = sheet.value("rows").toArray();
            ASSERT_EQ(t->rowCount(), rows.size());
            if (columns.isEmpty()) continue;

            // What a print query of every column, in order, gives: the same values.
            const RecordsetPtr rs = source::buildPrintQuery(t, columnNames(t), name);
            ASSERT_TRUE(isOpen(rs));
            int wrong = 0;
            for (int r = 0; r < t->rowCount(); ++r) {
                const QJsonArray row = rows[r].toArray();
                for (int col = 0; col < t->columnCount() && wrong < 10; ++col) {
                    const QJsonValue want = row[col];
                    const Value& got = t->cell(r, col);
                    const bool same = want.isNull()
                                          ? got.isNull()
                                          : !got.isNull() && valueToText(got) == want.toString();
                    const bool sameInQuery =
                        valueToText(rs->fieldAt(r + 1, col)) == valueToText(got);
                    if (!same || !sameInQuery) {
                        ++wrong;
                        ADD_FAILURE()
                            << "row " << r + 2 << ", column " << col + 1 << " ("
                            << columns[col].toStdString() << "): xlrd "
                            << (want.isNull() ? "null" : want.toString().toStdString()) << ", ours "
                            << (got.isNull() ? "null" : valueToText(got).toStdString())
                            << ", print query "
                            << valueToText(rs->fieldAt(r + 1, col)).toStdString();
                    }
                }
            }
        }
    }
}
