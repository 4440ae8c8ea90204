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

TEST(XlsCorpus, Biff5CopyReadsLikeTheBiff8Copy) {
    // Gnumeric wrote the same workbook as BIFF8 (checked against xlrd above) and as BIFF5 in
    // code page 936, with Chinese sheet names and formula texts that xlrd cannot read.
    const QString folder = QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/xls-corpus/");
    const auto biff8 = SourceConnection::open(SourceKind::Xls, folder + "gnm-addresses-biff8.xls");
    const auto biff5 =
        SourceConnection::open(SourceKind::Xls, folder + "beyond-xlrd/gnm-addresses-biff7.xls");
    ASSERT_TRUE(biff8->isOpen()) << biff8->error().toStdString();
    ASSERT_TRUE(biff5->isOpen()) << biff5->error().toStdString();
    EXPECT_EQ(biff5->tableNames(), (QStringList{QStringLiteral("通讯录"), QStringLiteral("隐藏"),
                                                QStringLiteral("空表")}));
    EXPECT_EQ(biff5->tableNames(), biff8->tableNames());
    for (const QString& name : biff8->tableNames()) {
        SCOPED_TRACE(name.toStdString());
        const TablePtr a = biff8->readTable(name);
        const TablePtr b = biff5->readTable(name);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(columnNames(b), columnNames(a));
        ASSERT_EQ(b->cellCount(), a->cellCount());
        for (size_t i = 0; i < a->cellCount(); ++i)
            EXPECT_TRUE(b->cellAt(i).isNull() == a->cellAt(i).isNull() &&
                        valueToText(b->cellAt(i)) == valueToText(a->cellAt(i)))
                << i << ": " << valueToText(b->cellAt(i)).toStdString() << " / "
                << valueToText(a->cellAt(i)).toStdString();
    }
    // The formula texts: 单位 & 地址.
    const TablePtr t = biff5->readTable(QStringLiteral("通讯录"));
    ASSERT_TRUE(t);
    EXPECT_EQ(text(t, 0, 8), QStringLiteral("华光科技有限公司北京市海淀区中关村大街1号"));
}
