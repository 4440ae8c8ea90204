// The workbooks of tests/fixtures/xls-corpus/, written by LibreOffice and Gnumeric, read by our
// reader and by python3-xlrd (xlrdcompare.h): the same sheets, column names and values.
#include "data/sourceconnection.h"

#include <QDir>

#include <gtest/gtest.h>

#include "readers/readertest.h"
#include "readers/xlrdcompare.h"

using namespace platform;
using namespace readertest;

TEST(XlsCorpus, ReadsWhatXlrdReads) {
    const QDir dir(QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/xls-corpus"));
    QStringList paths;
    for (const QString& name : dir.entryList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    ASSERT_GE(paths.size(), 8);

    QString skip;
    const QJsonObject reference = xlrdSheets(paths, &skip);
    if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
    for (const QString& path : paths) expectReadsAsXlrd(path, reference.value(path).toArray());
}

TEST(XlsCorpus, Biff5CopyReadsLikeTheBiff8Copy) {
    // Gnumeric wrote the same workbook as BIFF8 (checked against xlrd above) and as BIFF5, which
    // xlrd cannot read: in code page 936, with Chinese sheet names and formula texts; and in
    // code page 1200 (UTF-16), kept from LibreOffice's workbook, where a text of ASCII
    // characters is stored as it is and any other as UTF-16LE (600 addresses among them).
    const QString folder = QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/xls-corpus/");
    const struct {
        const char* biff8;
        const char* biff5;
        QStringList sheets;
    } pairs[] = {
        {"gnm-addresses-biff8.xls",
         "beyond-xlrd/gnm-addresses-biff7.xls",
         {QStringLiteral("通讯录"), QStringLiteral("隐藏"), QStringLiteral("空表")}},
        {"gnm-lo-addresses-biff8.xls",
         "beyond-xlrd/gnm-lo-addresses-biff7.xls",
         {QStringLiteral("通讯录"), QStringLiteral("隐藏"), QStringLiteral("空表")}},
        {"lo-long-strings.xls",
         "beyond-xlrd/gnm-lo-long-strings-biff7.xls",
         {QStringLiteral("long-strings")}},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.biff5);
        const auto biff8 = SourceConnection::open(SourceKind::Xls, folder + pair.biff8);
        const auto biff5 = SourceConnection::open(SourceKind::Xls, folder + pair.biff5);
        ASSERT_TRUE(biff8->isOpen()) << biff8->error().toStdString();
        ASSERT_TRUE(biff5->isOpen()) << biff5->error().toStdString();
        EXPECT_EQ(biff5->tableNames(), pair.sheets);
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
        if (pair.sheets.size() > 1) {
            const TablePtr t = biff5->readTable(QStringLiteral("通讯录"));
            ASSERT_TRUE(t);
            EXPECT_EQ(text(t, 0, 8), QStringLiteral("华光科技有限公司北京市海淀区中关村大街1号"));
        }
    }
}
