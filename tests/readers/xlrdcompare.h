// Compares the Excel reader with python3-xlrd, the independent reader of the workbook tests,
// through xlrd_dump.py beside this file (which puts xlrd's values in the program's
// conventions): the same sheets, column names and values, formula results included; a sheet
// xlrd cannot read must be refused. The print query of all the columns must give every column
// its own values, also where two columns share a heading.
#pragma once

#include "data/recordset.h"
#include "data/sourceconnection.h"
#include "source/printquery.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "readers/readertest.h"
#include "support/programrun.h"

namespace readertest {

// What xlrd reads in each of `paths`, by path; empty with *skip saying why when xlrd is
// missing.
inline QJsonObject xlrdSheets(const QStringList& paths, QString* skip) {
    const testsupport::ProgramRun xlrd = testsupport::runProgram(
        QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/readers/xlrd_dump.py"), paths);
    EXPECT_TRUE(xlrd.notFinished.isEmpty()) << xlrd.notFinished.toStdString();
    if (!xlrd.crashed && xlrd.exitCode == 77) {
        *skip = QString::fromUtf8(xlrd.out.trimmed());
        return QJsonObject();
    }
    EXPECT_EQ(xlrd.exitCode, 0) << xlrd.err.toStdString();
    return QJsonDocument::fromJson(xlrd.out).object();
}

// Expects the workbook at `path` to read as xlrd read it (`sheets`, its entry of the above),
// but for the sheets of `refused`, which the program refuses whatever xlrd reads there.
inline void expectReadsAsXlrd(const QString& path, const QJsonArray& sheets,
                              const QStringList& refused = QStringList()) {
    using namespace platform;
    SCOPED_TRACE(QFileInfo(path).fileName().toStdString());
    ASSERT_FALSE(sheets.isEmpty()) << "xlrd read no sheet";
    const auto c = SourceConnection::open(SourceKind::Xls, path);
    ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
    QStringList names;
    for (const auto& s : sheets) names << s.toObject().value("name").toString();
    EXPECT_EQ(c->tableNames(), names);

    for (const auto& s : sheets) {
        const QJsonObject sheet = s.toObject();
        const QString name = sheet.value("name").toString();
        SCOPED_TRACE(name.toStdString());
        if (sheet.contains("error") || refused.contains(name)) {
            EXPECT_FALSE(c->readTable(name))
                << "xlrd: " << sheet.value("error").toString().toStdString();
            continue;
        }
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
                const bool sameInQuery = valueToText(rs->fieldAt(r + 1, col)) == valueToText(got);
                if (!same || !sameInQuery) {
                    ++wrong;
                    ADD_FAILURE() << "row " << r + 2 << ", column " << col + 1 << " ("
                                  << columns[col].toStdString() << "): xlrd "
                                  << (want.isNull() ? "null" : want.toString().toStdString())
                                  << ", ours "
                                  << (got.isNull() ? "null" : valueToText(got).toStdString())
                                  << ", print query "
                                  << valueToText(rs->fieldAt(r + 1, col)).toStdString();
                }
            }
        }
    }
}

}  // namespace readertest
