/*
 * Tests a Recordset opened over an in-memory Table: its cursor when closed, empty and open, page
 * counts and page starts over several page sizes and record counts, moves past either end, find
 * over a reordered projection, and edits passed to a RecordsetWriter. Every table comes from
 * numbers, so each test knows every cell in advance. A recordset opened without a writer refuses
 * to add or delete.
 */
#include "data/recordset.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds rows of (i, text or null); numbers(3) gives (1,"x1"), (2,null), (3,"x3"). Cells are
// appended one at a time in column order, so each row takes two appends.
TablePtr numbers(int rows) {
    auto t = std::make_shared<Table>();
    t->name = "t";
    t->columns = {{"n", 4}, {"名", 50}};
    for (int i = 1; i <= rows; ++i) {
        t->append(Value(int64_t(i)));
        t->append(i % 2 ? Value(QStringLiteral("x%1").arg(i)) : Value());
    }
    return t;
}

}  // namespace

TEST(Recordset, NotOpenEmptyAndOpen) {
    Recordset closed;
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(closed.recordCount(), 0);
    EXPECT_FALSE(closed.moveNext());

    auto empty = Recordset::open(numbers(0), "t");
    EXPECT_TRUE(empty->isOpen());
    EXPECT_EQ(empty->recordCount(), 0);
    EXPECT_TRUE(empty->bof());
    EXPECT_TRUE(empty->eof());
    EXPECT_EQ(empty->pageCount(), 0);
    EXPECT_EQ(empty->absolutePosition(), Recordset::adPosUnknown);
    EXPECT_EQ(empty->fieldCount(), 2);
    EXPECT_FALSE(hasRecords(empty));

    auto rs = Recordset::open(numbers(3), "t");
    EXPECT_EQ(rs->absolutePosition(), 1);  // first record current after opening
    EXPECT_TRUE(rs->field(1).isText());
    // Column "n" is found under "N", so the name lookup ignores case.
    EXPECT_EQ(rs->fieldIndex("N"), 0);
    EXPECT_EQ(rs->fieldDefinedSize(1), 50);
    rs->moveNext();
    EXPECT_TRUE(rs->field("名").isNull());  // null kept distinct from empty text
}

TEST(Recordset, PagingTable) {
    // page sizes over record counts: page count, and the first record of the last page
    for (int size : {1, 7, 10, 14}) {
        for (int n : {0, 1, 13, 14, 15, 30}) {
            auto rs = Recordset::open(numbers(n), "t");
            EXPECT_EQ(rs->pageSize(), 10);
            ASSERT_TRUE(rs->setPageSize(size));
            // Ceiling division: for size 7 and 15 records, (15+6)/7 = 3 pages, and the last page
            // starts at record (3-1)*7+1 = 15.
            const int pages = (n + size - 1) / size;
            EXPECT_EQ(rs->pageCount(), pages) << size << " " << n;
            if (pages == 0) {
                // With no records there is no page 1 to move to.
                EXPECT_FALSE(rs->setAbsolutePage(1));
                continue;
            }
            ASSERT_TRUE(rs->setAbsolutePage(pages));
            EXPECT_EQ(rs->absolutePosition(), (pages - 1) * size + 1);
            EXPECT_EQ(rs->absolutePage(), pages);
            rs->moveLast();
            EXPECT_EQ(rs->absolutePage(), pages);
            EXPECT_FALSE(rs->setAbsolutePage(pages + 1));
            EXPECT_FALSE(rs->setAbsolutePage(0));
        }
    }
}

TEST(Recordset, PageSizeBelowOneIsRefused) {
    auto rs = Recordset::open(numbers(30), "t");
    rs->setPageSize(14);
    EXPECT_FALSE(rs->setPageSize(0));
    EXPECT_FALSE(rs->setPageSize(-3));
    EXPECT_EQ(rs->pageSize(), 14);
}

TEST(Recordset, MovesPastEitherEnd) {
    auto rs = Recordset::open(numbers(3), "t");
    rs->setPageSize(2);
    EXPECT_FALSE(rs->bof());
    // Moving back from record 1 succeeds and lands on BOF; a second move back fails, and fields
    // read as null there.
    EXPECT_TRUE(rs->movePrevious());
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(rs->absolutePage(), Recordset::adPosBOF);
    EXPECT_EQ(rs->absolutePosition(), Recordset::adPosBOF);
    EXPECT_FALSE(rs->movePrevious());
    EXPECT_TRUE(rs->field(0).isNull());
    rs->moveLast();
    EXPECT_EQ(rs->absolutePosition(), 3);
    EXPECT_TRUE(rs->moveNext());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->absolutePage(), Recordset::adPosEOF);
    EXPECT_FALSE(rs->moveNext());
    rs->setAbsolutePosition(2);
    EXPECT_EQ(rs->field(0), Value(int64_t(2)));
    rs->setAbsolutePosition(9);
    EXPECT_TRUE(rs->eof());
    // Out-of-range positions, 9 past three records and also 0, put the cursor at EOF rather than
    // BOF.
    rs->setAbsolutePosition(0);
    EXPECT_TRUE(rs->eof());
    rs->move(-10);
    EXPECT_TRUE(rs->bof());
}

TEST(Recordset, FindAndProjection) {
    auto table = numbers(5);
    // The projection {1, 0} lists the table's columns as 名 then n, so field 0 is 名.
    Recordset rs(table, {1, 0}, "t");
    EXPECT_EQ(rs.fieldName(0), "名");
    // With true the search starts at the first record and stops on record 4, whose n is 4.
    EXPECT_TRUE(rs.find("n", Value(int64_t(4)), true));
    EXPECT_EQ(rs.absolutePosition(), 4);
    EXPECT_FALSE(rs.find("n", Value(int64_t(2))));  // searches from the current record on
    EXPECT_TRUE(rs.eof());
    // Reads the 名 field of record 3 directly, whatever the cursor's position.
    EXPECT_EQ(rs.fieldAt(3, 0), Value(QStringLiteral("x3")));
}

namespace {

// Hands out ids 100, 101 and so on for inserts, counts updates and records each deleted id.
struct MemoryWriter : RecordsetWriter {
    int64_t next = 100;
    std::vector<int64_t> deleted;
    int updates = 0;
    bool insertRow(const std::vector<Column>&, const std::vector<Value>&, int64_t* id) override {
        *id = next++;
        return true;
    }
    bool updateRow(const std::vector<Column>&, int64_t, const std::vector<Value>&) override {
        ++updates;
        return true;
    }
    bool deleteRow(int64_t id) override {
        deleted.push_back(id);
        return true;
    }
};

}  // namespace

TEST(Recordset, EditsWriteThrough) {
    auto table = numbers(2);
    // Gives the two rows ids 1 and 2, so deleting the first record passes id 1 to the writer.
    table->rowIds = {1, 2};
    auto writer = std::make_shared<MemoryWriter>();
    auto rs = Recordset::open(table, "t", writer);
    ASSERT_TRUE(rs->addNew());
    rs->setField("n", Value(int64_t(9)));
    // The new record is added as record 3 and stays current.
    ASSERT_TRUE(rs->update());
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_EQ(rs->absolutePosition(), 3);
    EXPECT_EQ(rs->field(0), Value(int64_t(9)));

    rs->moveFirst();
    ASSERT_TRUE(rs->deleteCurrent());
    EXPECT_EQ(writer->deleted, std::vector<int64_t>{1});
    EXPECT_TRUE(rs->moveNext());  // lands on the record that followed the deleted one
    EXPECT_EQ(rs->field(0), Value(int64_t(2)));
    EXPECT_EQ(rs->recordCount(), 2);

    auto readOnly = Recordset::open(numbers(1), "t");
    EXPECT_FALSE(readOnly->addNew());
    EXPECT_FALSE(readOnly->deleteCurrent());
}
