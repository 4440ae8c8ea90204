// The compound file around a workbook holds its invariants: a stream's chain holds the sectors
// its size needs (one that ends before refuses the file, one that runs on is read for its size
// only), and no sector that a size needs has two holders among the FAT, the DIFAT, the
// directory, the mini FAT, the mini stream and the stream read. Crafted damage to small files
// built in memory (xlsbuilder.h), real writers' files that bend the rules, and a FAT entry of a
// real workbook made to skip forward from every sector of its workbook stream.
#include "data/readers/compoundfile.h"
#include "data/readers/xlsreader.h"

#include <functional>

#include <gtest/gtest.h>

#include "readers/readertest.h"
#include "readers/xlsbuilder.h"

using namespace platform;
using namespace readertest;
using namespace xlsbuilder;

namespace {

// Opens `file` and reads its stream `name`: the bytes, or false and *error.
bool readStream(const QByteArray& file, const QString& name, QByteArray* out, ReadError* error) {
    readers::BufferSource source(file);
    readers::CompoundFile cf;
    std::unique_ptr<readers::ByteSource> stream;
    if (!cf.open(source, error) || !cf.openRootStream(name, &stream, error)) return false;
    out->resize(static_cast<qsizetype>(stream->size()));
    return stream->read(0, out->data(), out->size()) == out->size();
}

// A workbook of two sheets whose records fill several sectors, padded with zeros to whole
// sectors and one more, so that its last sector holds nothing but zeros.
QByteArray workbookStream() {
    QByteArray first, second;
    for (int r = 0; r < 100; ++r) {
        first += label8(r, 0, QStringLiteral("第一表 %1 行").arg(r));
        second += label8(r, 0, QStringLiteral("second %1").arg(r));
    }
    QByteArray stream = stream8({{QStringLiteral("一"), first}, {QStringLiteral("二"), second}});
    return stream + QByteArray(512 + (512 - stream.size() % 512) % 512, '\0');
}

QByteArray smallStream() {
    QByteArray b;
    for (int i = 0; i < 300; ++i) b += static_cast<char>(i * 7);
    return b;
}

// Every sheet of the workbook in `file`, each as its rows of text; empty when it is refused.
std::vector<QStringList> sheetsOf(const QByteArray& file, ReadError* error) {
    readers::BufferSource source(file);
    const auto book = readers::XlsWorkbook::open(source, error);
    std::vector<QStringList> out;
    if (!book) return out;
    for (const QString& name : book->sheetNames()) {
        QStringList rows{name};
        const TablePtr t = book->readSheet(name, error);
        if (!t) return {};
        rows << columnNames(t).join('\t');
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->columnCount(); ++c)
                cells << (t->cell(r, c).isNull() ? QStringLiteral("<null>") : text(t, r, c));
            rows << cells.join('\t');
        }
        out.push_back(rows);
    }
    return out;
}

QString fixture(const char* name) {
    return QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/") + QString::fromUtf8(name);
}

}  // namespace

TEST(CompoundFile, ChainsHoldTheirSizesAndEachSectorOneHolder) {
    const QByteArray workbook = workbookStream();
    const QByteArray small = smallStream();
    ASSERT_GT(workbook.size(), 8 * 512);
    const CompoundLayout v3 = compoundLayout(workbook, small);
    const CompoundLayout spare = compoundLayout(workbook, small, 9, 2);  // two free sectors
    const CompoundLayout v4 = compoundLayout(workbook, small, 12);
    const CompoundLayout bare = compoundLayout(workbook);  // no mini stream
    // 14 000 free sectors: a FAT of 110 sectors, one of them listed in the DIFAT.
    const CompoundLayout difat = compoundLayout(workbook, small, 9, 14000);
    ASSERT_EQ(difat.difat.size(), 1u);
    ASSERT_EQ(v4.workbook.size(), 2u);
    const std::vector<uint32_t>& wb = v3.workbook;
    const uint32_t past = v3.sectors();

    enum Outcome { Reads, Damaged, CutShort };
    struct Case {
        const char* name;
        const CompoundLayout* base;
        std::function<void(CompoundLayout&)> damage;
        Outcome outcome;
        const char* words = "";
        const char* stream = "Workbook";
    } cases[] = {
        {"sound", &v3, [](CompoundLayout&) {}, Reads},
        {"sound, its mini stream", &v3, [](CompoundLayout&) {}, Reads, "", "Small"},
        {"sound version 4", &v4, [](CompoundLayout&) {}, Reads},
        {"sound version 4, its mini stream", &v4, [](CompoundLayout&) {}, Reads, "", "Small"},
        {"sound without a mini stream", &bare, [](CompoundLayout&) {}, Reads},
        {"sound with a DIFAT", &difat, [](CompoundLayout&) {}, Reads},

        // The chain ends before its size.
        {"a FAT entry skips one sector", &v3, [&](CompoundLayout& l) { l.setNext(wb[3], wb[5]); },
         Damaged, "the sector chain of the stream Workbook ends before its size"},
        {"a FAT entry skips to the last sector", &v3,
         [&](CompoundLayout& l) { l.setNext(wb[0], wb.back()); }, Damaged, "ends before its size"},
        {"the chain ends early", &v3, [&](CompoundLayout& l) { l.setNext(wb[4], kEnd); }, Damaged,
         "ends before its size"},
        {"the chain ends at once", &v3, [](CompoundLayout& l) { l.setStart(1, kEnd); }, Damaged,
         "ends before its size"},
        {"a size past the file's end", &v3, [](CompoundLayout& l) { l.setSize(1, 1 << 30); },
         Damaged, "ends before its size"},
        {"version 4: the chain ends early", &v4,
         [&](CompoundLayout& l) { l.setNext(l.workbook[0], kEnd); }, Damaged,
         "ends before its size"},

        // The chain runs into a sector another structure holds, or into itself.
        {"runs into the FAT", &v3, [&](CompoundLayout& l) { l.setNext(wb[3], l.fat[0]); }, Damaged,
         "the stream Workbook shares a sector with the sector table"},
        {"runs into the directory", &v3,
         [&](CompoundLayout& l) { l.setNext(wb[3], l.directory[0]); }, Damaged,
         "shares a sector with the directory"},
        {"runs into the mini FAT", &v3, [&](CompoundLayout& l) { l.setNext(wb[3], l.miniFat[0]); },
         Damaged, "shares a sector with the mini stream's sector table"},
        {"runs into the mini stream", &v3,
         [&](CompoundLayout& l) { l.setNext(wb[3], l.miniStream[0]); }, Damaged,
         "shares a sector with the mini stream"},
        {"runs into a DIFAT sector", &difat,
         [](CompoundLayout& l) { l.setNext(l.workbook[3], l.difat[0]); }, Damaged,
         "shares a sector with the list of the sector table's sectors"},
        {"runs into itself", &v3, [&](CompoundLayout& l) { l.setNext(wb[5], wb[2]); }, Damaged,
         "loops"},
        {"runs through a free sector", &spare,
         [](CompoundLayout& l) { l.setNext(l.workbook[3], l.freeSectors[0]); }, Damaged,
         "leaves the file"},

        // The chain runs on past its size: it is read for its size only.
        {"runs on into the directory (45290.xls)", &v3,
         [&](CompoundLayout& l) { l.setNext(wb.back(), l.directory[0]); }, Reads},
        {"runs on into the FAT", &v3, [&](CompoundLayout& l) { l.setNext(wb.back(), l.fat[0]); },
         Reads},
        {"runs on into itself", &v3, [&](CompoundLayout& l) { l.setNext(wb.back(), wb[0]); },
         Reads},
        {"runs on past the file's end", &v3, [&](CompoundLayout& l) { l.setNext(wb.back(), past); },
         Reads},

        // A sector past the file: cut short where the FAT covers it, else damaged.
        {"a sector past the end", &v3, [&](CompoundLayout& l) { l.setNext(wb[3], past + 3); },
         CutShort, "cut short"},
        {"a sector no FAT covers", &v3, [&](CompoundLayout& l) { l.setNext(wb[3], 0xFFFFFF00); },
         Damaged, "leaves the file"},
        {"a free FAT entry", &v3, [&](CompoundLayout& l) { l.setNext(wb[3], kFree); }, Damaged,
         "leaves the file"},
        {"cut inside the stream", &bare,
         [](CompoundLayout& l) { l.file.truncate(static_cast<int>(l.sectorAt(l.workbook[6]))); },
         CutShort, "cut short"},

        // The structures among themselves.
        {"the directory runs into the FAT", &v3,
         [](CompoundLayout& l) { l.setNext(l.directory[0], l.fat[0]); }, Damaged,
         "the directory shares a sector with the sector table"},
        {"the directory runs into the workbook", &v3,
         [&](CompoundLayout& l) { l.setNext(l.directory[0], wb.back()); }, Damaged,
         "the stream Workbook shares a sector with the directory"},
        {"version 4: the directory ends before its count", &v4,
         [](CompoundLayout& l) { l.setHeader(0x28, 2); }, Damaged,
         "the sector chain of the directory ends before its size"},
        {"version 4: the directory runs on past its count", &v4,
         [](CompoundLayout& l) { l.setNext(l.directory[0], l.workbook[0]); }, Reads},
        {"version 4: no count of directory sectors", &v4,
         [](CompoundLayout& l) { l.setHeader(0x28, 0); }, Reads},
        {"the mini FAT ends before its count", &v3, [](CompoundLayout& l) { l.setHeader(0x40, 2); },
         Damaged, "the sector chain of the mini stream's sector table ends before its size"},
        {"the mini FAT runs into the directory", &v3,
         [](CompoundLayout& l) {
             l.setHeader(0x40, 2);
             l.setNext(l.miniFat[0], l.directory[0]);
         },
         Damaged, "the mini stream's sector table shares a sector with the directory"},
        {"the mini FAT runs on past its count", &v3,
         [](CompoundLayout& l) { l.setNext(l.miniFat[0], l.directory[0]); }, Reads, "", "Small"},
        {"the mini stream ends before its size", &v3, [](CompoundLayout& l) { l.setSize(0, 2048); },
         Damaged, "the sector chain of the mini stream ends before its size"},
        {"the mini stream runs into the workbook", &v3,
         [](CompoundLayout& l) {
             l.setSize(0, 1024);
             l.setNext(l.miniStream.back(), l.workbook[0]);
         },
         Damaged, "the stream Workbook shares a sector with the mini stream"},
        {"the mini stream runs on into the workbook", &v3,
         [](CompoundLayout& l) { l.setNext(l.miniStream.back(), l.workbook[0]); }, Reads, "",
         "Small"},
        // 46904.xls (of the public test workbooks, too large to keep here): the root entry
        // starts at the workbook's first sector with size 0, and the header counts one mini
        // FAT sector where there is none.
        {"an empty mini stream's chain runs through the workbook (46904.xls)", &bare,
         [](CompoundLayout& l) {
             l.setStart(0, l.workbook[0]);
             l.setHeader(0x40, 1);
         },
         Reads},
        {"a DIFAT sector listed as a FAT sector", &difat,
         [](CompoundLayout& l) { l.setHeader(0x4C + 4 * 5, l.difat[0]); }, Damaged,
         "the sector table shares a sector with the list of the sector table's sectors"},
        {"a FAT sector listed twice", &difat,
         [](CompoundLayout& l) { l.put(l.sectorAt(l.difat[0]), l.fat[3]); }, Damaged,
         "the sector table lists a sector twice"},

        // The mini chain holds exactly the mini sectors its size needs.
        {"the mini chain ends early", &v3, [](CompoundLayout& l) { l.setMiniNext(1, kEnd); },
         Damaged, "the mini sector chain of the stream Small ends before its size", "Small"},
        {"a mini FAT entry skips a sector", &v3, [](CompoundLayout& l) { l.setMiniNext(0, 2); },
         Damaged, "ends before its size", "Small"},
        {"the mini chain loops", &v3, [](CompoundLayout& l) { l.setMiniNext(2, 1); }, Damaged,
         "loops", "Small"},
        {"the mini chain leaves the mini stream", &v3,
         [](CompoundLayout& l) { l.setMiniNext(2, 40); }, Damaged, "leaves the file", "Small"},
        {"the mini chain runs on past its size", &v3,
         [](CompoundLayout& l) { l.setMiniNext(4, 0); }, Reads, "", "Small"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CompoundLayout l = *k.base;
        k.damage(l);
        const QString name = QString::fromLatin1(k.stream);
        const QByteArray sound = name == "Small" ? small : workbook;
        QByteArray got;
        ReadError why;
        const bool read = readStream(l.file, name, &got, &why);
        if (k.outcome == Reads) {
            EXPECT_TRUE(read) << why.detail.toStdString();
            EXPECT_EQ(got, sound);
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(why.kind, k.outcome == Damaged ? ReadFailure::Damaged : ReadFailure::CutShort)
                << why.detail.toStdString();
            EXPECT_TRUE(why.detail.contains(QLatin1String(k.words))) << why.detail.toStdString();
        }
        if (name != "Workbook") continue;
        // The Excel reader refuses the same workbook with the same words, or reads its sheets.
        ReadError excel;
        const std::vector<QStringList> sheets = sheetsOf(l.file, &excel);
        if (k.outcome == Reads) {
            ReadError none;
            EXPECT_EQ(sheets, sheetsOf(k.base->file, &none)) << excel.detail.toStdString();
            EXPECT_EQ(sheets.size(), 2u);
        } else {
            EXPECT_TRUE(sheets.empty());
            EXPECT_EQ(excel.kind, why.kind);
            EXPECT_EQ(excel.detail, QStringLiteral("the workbook is damaged: ") + why.detail);
        }
    }
}

TEST(CompoundFile, RealWritersFilesThatBendTheRulesRead) {
    // 45290.xls: the workbook's chain runs one sector past its size, into the directory's
    // sector (python3-xlrd refuses it: "seen[44] == 3").
    {
        const QByteArray file = fileBytes(fixture("xls-poi/45290.xls"));
        ASSERT_FALSE(file.isEmpty());
        ReadError error;
        const std::vector<QStringList> sheets = sheetsOf(file, &error);
        ASSERT_EQ(sheets.size(), 1u) << error.detail.toStdString();
        const QStringList& rows = sheets[0];
        EXPECT_EQ(rows[0], "Sheet1");
        EXPECT_TRUE(rows[1].startsWith("Auction Date\tType\tCounty\tYear"))
            << rows[1].toStdString();
        ASSERT_EQ(rows.size(), 2 + 45);
        EXPECT_TRUE(rows[2].contains("010-00966-000") && rows[2].contains("JOE M CLARK"));
        EXPECT_TRUE(rows.last().contains("002-09956-029") && rows.last().endsWith("280.4446"))
            << rows.last().toStdString();
    }
    // 47245_test.xls: no whole number of sectors long, and a mini FAT without a mini stream
    // (python3-xlrd warns and reads it). The workbook opens and lists its sheets.
    {
        readers::BufferSource source(fileBytes(fixture("xls-corpus/47245_test.xls")));
        ASSERT_GT(source.size(), 0);
        ASSERT_NE(source.size() % 512, 0);
        ReadError error;
        const auto book = readers::XlsWorkbook::open(source, &error);
        ASSERT_TRUE(book) << error.detail.toStdString();
        EXPECT_EQ(book->sheetNames(), (QStringList{"TS_All Prods ", "SSFs", "OKLI", "OCPO"}));
    }
}

TEST(CompoundFile, FatEntrySkippingForwardNeverShowsOtherRows) {
    // A real workbook (Gnumeric's, three sheets): the FAT entry of each sector of its workbook
    // stream made to point 1 to 24 sectors past the next one. Within the stream's size the
    // chain then ends early or runs into another structure or past the file, and the workbook
    // is refused; from its last sector the change lies beyond the size and nothing changes.
    const QByteArray sound = fileBytes(fixture("xls-corpus/gnm-addresses-biff8.xls"));
    ASSERT_FALSE(sound.isEmpty());
    ReadError error;
    const std::vector<QStringList> soundSheets = sheetsOf(sound, &error);
    ASSERT_EQ(soundSheets.size(), 3u) << error.detail.toStdString();

    // The workbook stream's chain, from the file's one FAT sector and its directory.
    CompoundLayout l;
    l.file = sound;
    l.fat = {l.at(0x4C)};
    ASSERT_EQ(l.at(0x2C), 1u);
    const int64_t dir = l.sectorAt(l.at(0x30));
    ASSERT_EQ(l.file.mid(static_cast<int>(dir) + 128, 16), chars(QStringLiteral("Workbook"), true));
    const uint32_t size = l.at(dir + 128 + 120);
    std::vector<uint32_t> chain;
    for (uint32_t id = l.at(dir + 128 + 116); chain.size() * 512 < size; id = l.next(id))
        chain.push_back(id);
    ASSERT_GE(chain.size(), 10u);

    for (size_t k = 0; k < chain.size(); ++k) {
        for (uint32_t skip = 1; skip <= 24; ++skip) {
            SCOPED_TRACE(testing::Message() << "sector " << chain[k] << " skip " << skip);
            CompoundLayout damaged = l;
            damaged.setNext(chain[k], chain[k] + 1 + skip);
            ReadError why;
            const std::vector<QStringList> sheets = sheetsOf(damaged.file, &why);
            if (k + 1 < chain.size()) {
                EXPECT_TRUE(sheets.empty());
                EXPECT_TRUE(why.kind == ReadFailure::Damaged || why.kind == ReadFailure::CutShort)
                    << why.detail.toStdString();
            } else {
                EXPECT_EQ(sheets, soundSheets) << why.detail.toStdString();
            }
        }
    }
}
