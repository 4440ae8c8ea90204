// The print query (columns by name in List2 order) and the three ways a renderer reads a
// standard field of the current print record.
#include "core/fields.h"
#include "source/printquery.h"

#include "data/sourceconnection.h"
#include "support/dbfwriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;
using core::labelFieldValue;
using source::buildPrintQuery;
using source::fieldByMap;
using source::fieldByName;

namespace {

// 邮政编码 | 通信地址 | 姓名 | name | Name | 金额 | 日期, two records.
TablePtr addresses() {
    auto t = std::make_shared<Table>();
    t->name = "addr";
    t->columns = {{QStringLiteral("邮政编码"), 6},
                  {QStringLiteral("通信地址"), 50},
                  {QStringLiteral("姓名"), 10},
                  {"name", 10},
                  {"Name", 10},
                  {QStringLiteral("金额"), 8},
                  {QStringLiteral("日期"), 8}};
    t->appendCells({Value(int64_t(100080)), Value(QStringLiteral("  北京市海淀区 ")),
                    Value(QStringLiteral("\u3000张三\u3000 ")), Value("lower"), Value("upper"),
                    Value(12.5), Value(QDate(2021, 3, 4)),
                    // second record: nulls and blanks
                    Value(), Value(QStringLiteral("   ")), Value(QStringLiteral("李四")), Value(),
                    Value(), Value(Currency{123400}), Value()});
    return t;
}

}  // namespace

TEST(PrintQuery, SelectsTheListedColumnsInListOrder) {
    const TablePtr t = addresses();
    const auto rs = buildPrintQuery(
        t, {QStringLiteral("姓名"), QStringLiteral("邮政编码"), QStringLiteral("通信地址")},
        "addr");
    ASSERT_TRUE(isOpen(rs));
    EXPECT_EQ(rs->sourceName(), "addr");
    ASSERT_EQ(rs->fieldCount(), 3);
    EXPECT_EQ(rs->fieldName(0), QStringLiteral("姓名"));
    EXPECT_EQ(rs->fieldName(1), QStringLiteral("邮政编码"));
    EXPECT_EQ(rs->fieldDefinedSize(2), 50);
    EXPECT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(rs->absolutePosition(), 1);  // the first record is current
    EXPECT_EQ(rs->field(1), Value(int64_t(100080)));

    // Exact name first, then ignoring case, as the database matches names.
    const auto exact = buildPrintQuery(t, {"Name", "name", "NAME"}, "addr");
    ASSERT_TRUE(isOpen(exact));
    EXPECT_EQ(valueToText(exact->field(0)), "upper");
    EXPECT_EQ(valueToText(exact->field(1)), "lower");
    EXPECT_EQ(valueToText(exact->field(2)), "lower");

    // A name the table lacks, no columns, no table: not open (and not merely empty).
    EXPECT_FALSE(
        isOpen(buildPrintQuery(t, {QStringLiteral("姓名"), QStringLiteral("电话")}, "addr")));
    EXPECT_FALSE(isOpen(buildPrintQuery(t, {}, "addr")));
    EXPECT_FALSE(isOpen(buildPrintQuery(nullptr, {"name"}, "addr")));
    EXPECT_FALSE(isOpen(buildPrintQuery(t, {"[name]"}, "addr")));

    // A table without records gives an open, empty recordset.
    auto none = std::make_shared<Table>(*t);
    none->clearRows();
    const auto empty = buildPrintQuery(none, {"name"}, "addr");
    ASSERT_TRUE(isOpen(empty));
    EXPECT_EQ(empty->recordCount(), 0);
}

TEST(PrintQuery, RepeatedColumnNamesKeepTheirOwnValues) {
    // Two columns named 电话 (as a sheet with a repeated heading or a dBase table with two
    // fields of one name gives them), and two that differ only in case.
    auto t = std::make_shared<Table>();
    t->columns = {
        {QStringLiteral("电话"), 20}, {"Fax", 20}, {QStringLiteral("电话"), 20}, {"fax", 20}};
    t->appendCells({Value("010-1"), Value("f1"), Value("010-2"), Value("f2")});
    struct Case {
        QStringList list2;
        QStringList expected;
    } cases[] = {
        {{QStringLiteral("电话"), QStringLiteral("电话")}, {"010-1", "010-2"}},
        // The second listing takes the second column, whichever list position it has.
        {{"Fax", QStringLiteral("电话"), "fax", QStringLiteral("电话")},
         {"f1", "010-1", "f2", "010-2"}},
        // A name listed more often than the table has it falls back to its first column.
        {{QStringLiteral("电话"), QStringLiteral("电话"), QStringLiteral("电话")},
         {"010-1", "010-2", "010-1"}},
        // Ignoring case only where no column has the exact name.
        {{"FAX", "FAX"}, {"f1", "f2"}},
    };
    for (const Case& c : cases) {
        const auto rs = buildPrintQuery(t, c.list2, "t");
        ASSERT_TRUE(isOpen(rs));
        QStringList got;
        for (int i = 0; i < rs->fieldCount(); ++i) got << valueToText(rs->field(i));
        EXPECT_EQ(got, c.expected) << c.list2.join(',').toStdString();
    }
}

TEST(PrintQuery, TwoDbaseFieldsOfOneName) {
    // A dBase table with two fields named 电话, read as the program reads it.
    QTemporaryDir dir;
    const QString path = dir.filePath("tel.dbf");
    testsupport::DbfWriter dbf(0x03, 0x4D);
    dbf.field(testsupport::gbk(QStringLiteral("电话")), 'C', 12)
        .field("NAME", 'C', 8)
        .field(testsupport::gbk(QStringLiteral("电话")), 'C', 12);
    dbf.record({"010-1", "Li", "139-1"}).record({"010-2", "Wang", "139-2"});
    ASSERT_TRUE(testsupport::writeFile(path, dbf.bytes()));
    const auto c = SourceConnection::open(SourceKind::Dbf, path);
    ASSERT_TRUE(c->isOpen()) << c->error().toStdString();
    const TablePtr t = c->readTable("tel");
    ASSERT_TRUE(t);
    const auto rs =
        buildPrintQuery(t, {QStringLiteral("电话"), "NAME", QStringLiteral("电话")}, "tel");
    ASSERT_TRUE(isOpen(rs));
    ASSERT_TRUE(rs->moveLast());
    EXPECT_EQ(valueToText(rs->field(0)), "010-2");
    EXPECT_EQ(valueToText(rs->field(1)), "Wang");
    EXPECT_EQ(valueToText(rs->field(2)), "139-2");
}

TEST(PrintQuery, FieldByMap) {
    // List2: 邮政编码, 通信地址, 姓名, 金额; List3 pairs them with the standard names.
    const auto rs = buildPrintQuery(addresses(),
                                    {QStringLiteral("邮政编码"), QStringLiteral("通信地址"),
                                     QStringLiteral("姓名"), QStringLiteral("金额")},
                                    "addr");
    ASSERT_TRUE(isOpen(rs));
    const QStringList list3 = {QStringLiteral("邮编"),   QStringLiteral(" 地址 "),
                               QStringLiteral("人名"),   QStringLiteral("人名"),
                               QStringLiteral("备用名"), QStringLiteral("单位")};
    struct Case {
        QString name;
        QString first, second;
    } cases[] = {
        {QStringLiteral("邮编"), "100080", ""},                        // number; null
        {QStringLiteral("地址"), QStringLiteral("北京市海淀区"), ""},  // item trimmed; blanks only
        {QStringLiteral("人名"), QStringLiteral("\u3000张三\u3000"),
         QStringLiteral("李四")},            // U+3000 stays
        {QStringLiteral("备用名"), "", ""},  // paired with column 4, which is the last+1: empty
        {QStringLiteral("单位"), "", ""},    // paired past the last column
        {QStringLiteral("电话"), "", ""},    // not paired
        {QStringLiteral(" 地址"), "", ""},   // the name itself is not trimmed
        {QStringLiteral("地址 "), "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fieldByMap(*rs, list3, c.name), c.first) << c.name.toStdString();
    ASSERT_TRUE(rs->moveNext());
    for (const Case& c : cases)
        EXPECT_EQ(fieldByMap(*rs, list3, c.name), c.second) << c.name.toStdString();
    // Item j reads column j (金额, a currency, on the second record).
    EXPECT_EQ(fieldByMap(*rs, {"a", "b", "c", QStringLiteral("金额")}, QStringLiteral("金额")),
              "12.34");

    ASSERT_TRUE(rs->moveNext());  // EOF: no current record
    EXPECT_EQ(fieldByMap(*rs, list3, QStringLiteral("人名")), "");
    EXPECT_EQ(fieldByMap(Recordset(), list3, QStringLiteral("人名")), "");
}

TEST(PrintQuery, FieldByNameAndTheRendererChoice) {
    const TablePtr t = addresses();
    // A class table is read by column name; any other table by the field map.
    auto classTable = std::make_shared<Recordset>(t, std::vector<int>{}, "aTable");
    const QStringList list3 = {QStringLiteral("姓名")};
    EXPECT_EQ(fieldByName(*classTable, QStringLiteral("通信地址")), QStringLiteral("北京市海淀区"));
    EXPECT_EQ(fieldByName(*classTable, QStringLiteral("日期")), "2021-3-4");
    EXPECT_EQ(fieldByName(*classTable, "NAME"), "lower");  // ignoring case when no exact match
    EXPECT_EQ(fieldByName(*classTable, QStringLiteral("人名")), "");  // no such column
    EXPECT_EQ(labelFieldValue(*classTable, list3, QStringLiteral("姓名")),
              QStringLiteral("\u3000张三\u3000"));

    for (const char* name : {"aTable", "bTable", "cTable", "dTable"})
        EXPECT_TRUE(core::isClassTable(name)) << name;
    for (const char* name : {"atable", "ATable", "eTable", "aTable ", "", "[aTable]"})
        EXPECT_FALSE(core::isClassTable(QString::fromLatin1(name))) << name;

    // The same columns behind a user's table that is no class table: by the map, so item 0
    // (姓名) reads column 0.
    auto userTable = std::make_shared<Recordset>(t, std::vector<int>{}, "atable");
    EXPECT_EQ(labelFieldValue(*userTable, list3, QStringLiteral("姓名")), "100080");
    EXPECT_EQ(labelFieldValue(*userTable, {}, QStringLiteral("姓名")), "");
}
