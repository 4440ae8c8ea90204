// The compact cells of a table: every kind of value comes back as it went in (null apart from
// empty text, numbers and dates shown by the one formatter as before), whatever the length of
// the text, the number of columns or the order cells are written and edited in.
#include "data/recordset.h"
#include "data/table.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;

namespace {

// Each value with how the formatter shows it.
struct Case {
    const char* what;
    Value value;
    QString shown;
};

std::vector<Case> cases() {
    const QString longChinese = QString(70000, QChar(0x5317));   // more than a cell's length
    const QString longLatin = QString(65535, QLatin1Char('a'));  // the longest kept in place
    return {
        {"null", Value(), QString()},
        {"empty text", Value(QString()), QString()},
        {"blank", Value(QStringLiteral(" ")), QStringLiteral(" ")},
        {"latin text", Value(QStringLiteral("Zürich 8001")), QStringLiteral("Zürich 8001")},
        {"chinese text", Value(QStringLiteral("北京市海淀区")), QStringLiteral("北京市海淀区")},
        {"mixed text", Value(QStringLiteral("a北\u3000b ")), QStringLiteral("a北\u3000b ")},
        {"rare character", Value(QStringLiteral("𠀋")), QStringLiteral("𠀋")},
        {"nul inside", Value(QString(QStringLiteral("a\0b").constData(), 3)),
         QString(QStringLiteral("a\0b").constData(), 3)},
        {"long chinese", Value(longChinese), longChinese},
        {"long latin", Value(longLatin), longLatin},
        {"integer", Value(int64_t(100080)), QStringLiteral("100080")},
        {"negative", Value(int64_t(-5)), QStringLiteral("-5")},
        {"largest integer", Value(std::numeric_limits<int64_t>::max()),
         QStringLiteral("9223372036854775807")},
        {"smallest integer", Value(std::numeric_limits<int64_t>::min()),
         QStringLiteral("-9223372036854775808")},
        {"double", Value(0.1 + 0.2), QStringLiteral("0.3")},
        {"negative zero", Value(-0.0), QStringLiteral("0")},
        {"single", Value(Single{1.1f}), QStringLiteral("1.1")},
        {"currency", Value(Currency{-123456}), QStringLiteral("-12.3456")},
        {"true", Value(true), QStringLiteral("True")},
        {"false", Value(false), QStringLiteral("False")},
        {"date", Value(QDate(2021, 3, 4)), QStringLiteral("2021-3-4")},
        {"old date", Value(QDate(100, 1, 1)), QStringLiteral("100-1-1")},
        {"invalid date", Value(QDate()), QString()},
        {"midnight", Value(QDateTime(QDate(2021, 3, 4), QTime(0, 0), Qt::UTC)),
         QStringLiteral("2021-3-4")},
        {"date and time", Value(QDateTime(QDate(1899, 12, 30), QTime(7, 5, 9), Qt::UTC)),
         QStringLiteral("1899-12-30 7:05:09")},
        {"local date and time", Value(QDateTime(QDate(2021, 3, 4), QTime(13, 0), Qt::LocalTime)),
         QStringLiteral("2021-3-4 13:00:00")},
    };
}

// The storage index of a value's variant, to see that the kind survives.
size_t kindOf(const Value& v) {
    return v.storage().index();
}

}  // namespace

TEST(Table, EveryKindOfValueComesBackAsItWentIn) {
    const std::vector<Case> all = cases();
    Table t;
    t.columns = {{"a", 10}, {"b", 10}};
    for (const Case& c : all) t.append(c.value);
    t.append(Value());  // completes the last row when the cases are odd
    ASSERT_EQ(t.rowCount(), static_cast<int>((all.size() + 1) / 2));
    for (size_t i = 0; i < all.size(); ++i) {
        const Value back = t.cellAt(i);
        EXPECT_EQ(kindOf(back), kindOf(all[i].value)) << all[i].what;
        EXPECT_EQ(back.isNull(), all[i].value.isNull()) << all[i].what;
        EXPECT_EQ(valueToText(back), all[i].shown) << all[i].what;
        EXPECT_TRUE(back == all[i].value) << all[i].what;
        const int row = static_cast<int>(i / 2), col = static_cast<int>(i % 2);
        EXPECT_EQ(t.isNull(row, col), all[i].value.isNull()) << all[i].what;
    }
    // The double's bits, not only its text.
    EXPECT_EQ(std::get<double>(t.cellAt(14).storage()), 0.1 + 0.2);
    // Outside the table: null.
    EXPECT_TRUE(t.cell(-1, 0).isNull());
    EXPECT_TRUE(t.cell(0, 2).isNull());
    EXPECT_TRUE(t.cell(t.rowCount(), 0).isNull());
    EXPECT_TRUE(t.isNull(t.rowCount(), 0));
}

TEST(Table, ManyColumnsAndCellsWrittenOutOfOrder) {
    // A wide sheet filled column by column from the bottom, as a workbook's records may come;
    // then some cells replaced, which keeps every other cell as it was.
    constexpr int kColumns = 300, kRows = 40;
    Table t;
    for (int c = 0; c < kColumns; ++c) t.columns.push_back({QStringLiteral("F%1").arg(c), 255});
    t.resizeCells(static_cast<size_t>(kColumns) * kRows);
    ASSERT_EQ(t.rowCount(), kRows);
    auto text = [](int r, int c) { return QStringLiteral("格%1-%2").arg(r).arg(c); };
    for (int c = kColumns - 1; c >= 0; --c)
        for (int r = kRows - 1; r >= 0; --r)
            if ((r + c) % 7) t.setCellAt(static_cast<size_t>(r) * kColumns + c, Value(text(r, c)));
    for (int r = 0; r < kRows; r += 3) t.setCell(r, 5, Value(int64_t(r)));
    EXPECT_FALSE(t.setCell(kRows, 0, Value(1)));
    EXPECT_FALSE(t.setCellAt(static_cast<size_t>(kColumns) * kRows, Value(1)));
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const Value v = t.cell(r, c);
            if (c == 5 && r % 3 == 0)
                EXPECT_EQ(v, Value(int64_t(r)));
            else if ((r + c) % 7)
                EXPECT_EQ(valueToText(v), text(r, c)) << r << ' ' << c;
            else
                EXPECT_TRUE(v.isNull()) << r << ' ' << c;
        }
}

TEST(Table, CopiesAndEditsStayApart) {
    auto t = std::make_shared<Table>();
    t->columns = {{"名", 20}};
    for (int i = 0; i < 3000; ++i) t->append(Value(QStringLiteral("张%1").arg(i)));
    Table copy = *t;
    copy.setCell(0, 0, Value(QStringLiteral("李")));
    copy.append(Value(QStringLiteral("王")));
    t->append(Value(QStringLiteral("赵")));
    EXPECT_EQ(valueToText(t->cell(0, 0)), QStringLiteral("张0"));
    EXPECT_EQ(valueToText(copy.cell(0, 0)), QStringLiteral("李"));
    EXPECT_EQ(valueToText(t->cell(3000, 0)), QStringLiteral("赵"));
    EXPECT_EQ(valueToText(copy.cell(3000, 0)), QStringLiteral("王"));
    EXPECT_EQ(valueToText(copy.cell(2999, 0)), QStringLiteral("张2999"));

    t->removeRow(1);
    EXPECT_EQ(t->rowCount(), 3000);
    EXPECT_EQ(valueToText(t->cell(1, 0)), QStringLiteral("张2"));
    t->appendRow({Value(QStringLiteral("甲")), Value(QStringLiteral("extra"))});
    t->appendRow({});
    EXPECT_EQ(t->rowCount(), 3002);
    EXPECT_EQ(valueToText(t->cell(3000, 0)), QStringLiteral("甲"));
    EXPECT_TRUE(t->cell(3001, 0).isNull());
    t->clearRows();
    EXPECT_EQ(t->rowCount(), 0);
    EXPECT_EQ(t->columnCount(), 1);
}

TEST(Table, FindAndEditsThroughARecordsetSeeTheCompactCells) {
    // Find compares values as before: a number matches its equal of another numeric kind,
    // text never matches a number, and empty text is not null.
    auto t = std::make_shared<Table>();
    t->columns = {{"n", 8}, {"s", 8}};
    t->appendCells({Value(Single{2.5f}), Value(QString()), Value(int64_t(7)), Value(),
                    Value(Currency{25000}), Value(QStringLiteral("7"))});
    Recordset rs(t, {}, QStringLiteral("t"));
    EXPECT_TRUE(rs.find(QStringLiteral("n"), Value(7.0), true));
    EXPECT_EQ(rs.absolutePosition(), 2);
    EXPECT_TRUE(rs.find(QStringLiteral("n"), Value(2.5), true));
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_TRUE(rs.find(QStringLiteral("n"), Value(2.5), false));
    EXPECT_EQ(rs.absolutePosition(), 1);
    rs.moveNext();
    EXPECT_TRUE(rs.find(QStringLiteral("n"), Value(Currency{25000})));
    EXPECT_EQ(rs.absolutePosition(), 3);
    EXPECT_TRUE(rs.find(QStringLiteral("s"), Value(QString()), true));
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_FALSE(rs.find(QStringLiteral("s"), Value(int64_t(7)), true));
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.find(QStringLiteral("s"), Value(), true));  // the null of record 2
    EXPECT_EQ(rs.absolutePosition(), 2);
}

TEST(Table, TextManyCellsShareIsHeldOnce) {
    // A workbook may point every cell at one long shared string: the table must not hold a
    // copy per cell. Text made afresh for each cell is kept as it is.
    const QString shared = QString(30000, QChar(0x5730));
    Table t;
    t.columns = {{"地址", 255}};
    for (int i = 0; i < 2000; ++i) t.append(Value(shared));
    EXPECT_LT(t.storageBytes(), size_t(200000));
    for (int i = 0; i < 2000; i += 499) EXPECT_EQ(valueToText(t.cell(i, 0)), shared);
    for (int i = 0; i < 100; ++i) t.append(Value(QString(40, QChar(0x5730 + i))));
    EXPECT_EQ(valueToText(t.cell(2099, 0)), QString(40, QChar(0x5730 + 99)));
}

TEST(Table, KeptTextIsHeldOnceWhereverItIsPut) {
    // A reader's shared string: stored once by keepText, then put in many cells by its handle.
    Table t;
    t.columns = {{"地址", 255}, {"n", 8}};
    t.resizeCells(2 * 2000);
    const QString shared = QString(30000, QChar(0x5730));
    const Table::SharedText kept = t.keepText(shared);
    ASSERT_TRUE(kept.held());
    for (size_t row = 0; row < 2000; ++row) {
        EXPECT_TRUE(t.setCellAt(2 * row, kept));
        t.setCellAt(2 * row + 1, Value(int64_t(row)));
    }
    EXPECT_LT(t.storageBytes(), size_t(200000));
    EXPECT_EQ(valueToText(t.cell(1999, 0)), shared);
    EXPECT_EQ(t.cell(1999, 1), Value(int64_t(1999)));
    // Empty text is kept as empty text, not as null; no cell outside the table, no empty handle.
    const Table::SharedText empty = t.keepText(QString());
    ASSERT_TRUE(empty.held());
    EXPECT_TRUE(t.setCellAt(0, empty));
    EXPECT_TRUE(t.cell(0, 0).isText() && !t.isNull(0, 0));
    EXPECT_FALSE(t.setCellAt(2 * 2000, kept));
    EXPECT_FALSE(t.setCellAt(2, Table::SharedText()));
    EXPECT_EQ(valueToText(t.cell(1, 0)), shared);
}
