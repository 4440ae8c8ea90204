// The compound file around a workbook holds its invariants: a stream's chain holds the sectors
// its size needs (one that ends before refuses the file, one that runs on is read for its size
// only), no sector that a size needs has two holders among the FAT, the DIFAT, the directory,
// the mini FAT, the mini stream and the streams of every storage (nor a mini sector two
// streams), no storage holds two entries of one name, and every directory entry in use is
// reached from the root exactly once. Crafted damage to small files built in memory
// (xlsbuilder.h, and a directory of storages below), real writers' files that bend the rules, a
// FAT entry of a real workbook made to skip forward from every sector of its workbook stream,
// the workbook stream's chain sent into an embedded workbook's, and the directory's links
// beside an embedded workbook sent elsewhere.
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
// sectors and one more, so that its last sector holds nothing but zeros. Other words of the same
// lengths make another workbook of the same layout, each record where this one's is.
QByteArray workbookStream(const QString& first3 = QStringLiteral("第一表"),
                          const QString& second6 = QStringLiteral("second")) {
    QByteArray first, second;
    for (int r = 0; r < 100; ++r) {
        first += label8(r, 0, QStringLiteral("%1 %2 行").arg(first3).arg(r));
        second += label8(r, 0, QStringLiteral("%1 %2").arg(second6).arg(r));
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

enum Outcome { Reads, Damaged, CutShort };

// Reads the stream `stream` of `file` and, for a workbook stream, its sheets: each as in
// `sound` (its stream `soundBytes`) where the outcome is Reads, else refused with `words` by
// both the compound file and the Excel reader.
void expectOutcome(const QByteArray& file, const QByteArray& sound, const QString& stream,
                   const QByteArray& soundBytes, Outcome outcome, const char* words) {
    QByteArray got;
    ReadError why;
    const bool read = readStream(file, stream, &got, &why);
    if (outcome == Reads) {
        EXPECT_TRUE(read) << why.detail.toStdString();
        EXPECT_EQ(got, soundBytes);
    } else {
        EXPECT_FALSE(read);
        EXPECT_EQ(why.kind, outcome == Damaged ? ReadFailure::Damaged : ReadFailure::CutShort)
            << why.detail.toStdString();
        EXPECT_TRUE(why.detail.contains(QLatin1String(words))) << why.detail.toStdString();
    }
    if (stream != "Workbook") return;
    // The Excel reader refuses the same workbook with the same words, or reads its sheets.
    ReadError excel;
    const std::vector<QStringList> sheets = sheetsOf(file, &excel);
    if (outcome == Reads) {
        ReadError none;
        EXPECT_EQ(sheets, sheetsOf(sound, &none)) << excel.detail.toStdString();
        EXPECT_EQ(sheets.size(), 2u);
    } else {
        EXPECT_TRUE(sheets.empty());
        EXPECT_EQ(excel.kind, why.kind);
        EXPECT_EQ(excel.detail.toStdString(),
                  "the workbook is damaged: " + why.detail.toStdString());
    }
}

// A directory entry for treeLayout: a storage (type 1) or a stream (type 2, `bytes` in the mini
// stream below 4 096 bytes) in the storage `parent`, an index into the list (-1: the root).
struct Item {
    QString name;
    int type;
    int parent;
    QByteArray bytes;
};

// A version 3 compound file whose directory holds `items` as entries 1, 2, ... after the root,
// each storage's entries linked as a balanced tree (left and right siblings). In the file's
// order: the FAT, the directory, each regular stream in the list's order, the mini FAT and the
// mini stream, each mini stream's mini sectors in the list's order. Every chain runs forward.
struct TreeLayout : CompoundLayout {
    std::vector<std::vector<uint32_t>> chains;  // of each entry: its sectors or mini sectors

    // The left sibling, right sibling and child of entry `entry`.
    void setLinks(int entry, uint32_t left, uint32_t right, uint32_t child) {
        const int64_t at = sectorAt(directory[0]) + 128 * entry + 68;
        put(at, left);
        put(at + 4, right);
        put(at + 8, child);
    }
    void setType(int entry, int type) {
        file[static_cast<int>(sectorAt(directory[0]) + 128 * entry + 66)] = static_cast<char>(type);
    }
    void rename(int entry, const QString& name) {
        QByteArray field = chars(name, true);
        field.append(QByteArray(64 - field.size(), '\0'));
        file.replace(static_cast<int>(sectorAt(directory[0]) + 128 * entry), 64, field);
        file.replace(static_cast<int>(sectorAt(directory[0]) + 128 * entry + 64), 2,
                     u16((name.size() + 1) * 2));
    }
};

TreeLayout treeLayout(const std::vector<Item>& items) {
    TreeLayout l;
    constexpr int size = 512, perSector = size / 4;
    const int entries = static_cast<int>(items.size()) + 1;
    const int dirSectors = (entries + 3) / 4;
    l.chains.resize(static_cast<size_t>(entries));
    int regular = 0, mini = 0;
    for (const Item& it : items) {
        if (it.type != 2) continue;
        if (it.bytes.size() >= 4096)
            regular += (it.bytes.size() + size - 1) / size;
        else
            mini += (it.bytes.size() + 63) / 64;
    }
    const int miniFatSectors = (mini + perSector - 1) / perSector;
    const int miniStreamSectors = (mini * 64 + size - 1) / size;
    const int rest = dirSectors + regular + miniFatSectors + miniStreamSectors;
    int fatCount = 1;
    while (fatCount * perSector < fatCount + rest) ++fatCount;
    uint32_t id = 0;
    auto take = [&](std::vector<uint32_t>* list, int count) {
        for (int i = 0; i < count; ++i) list->push_back(id++);
    };
    take(&l.fat, fatCount);
    take(&l.directory, dirSectors);
    uint32_t miniId = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        if (it.type == 2 && it.bytes.size() >= 4096)
            take(&l.chains[k + 1], (it.bytes.size() + size - 1) / size);
    }
    take(&l.miniFat, miniFatSectors);
    take(&l.miniStream, miniStreamSectors);
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        if (it.type == 2 && it.bytes.size() < 4096)
            for (int i = 0; i < (it.bytes.size() + 63) / 64; ++i)
                l.chains[k + 1].push_back(miniId++);
    }
    l.workbook = l.chains[1];

    std::vector<uint32_t> next(static_cast<size_t>(fatCount) * perSector, kFree);
    for (uint32_t s : l.fat) next[s] = 0xFFFFFFFD;
    auto link = [](std::vector<uint32_t>* table, const std::vector<uint32_t>& chain) {
        for (size_t i = 0; i < chain.size(); ++i)
            (*table)[chain[i]] = i + 1 < chain.size() ? chain[i + 1] : kEnd;
    };
    link(&next, l.directory);
    link(&next, l.miniFat);
    link(&next, l.miniStream);
    std::vector<uint32_t> miniNext(static_cast<size_t>(miniFatSectors) * perSector, kFree);
    for (size_t k = 0; k < items.size(); ++k) {
        if (items[k].type != 2) continue;
        link(items[k].bytes.size() >= 4096 ? &next : &miniNext, l.chains[k + 1]);
    }

    // Each storage's entries as a balanced tree: the middle one its child, the halves either
    // side its left and right siblings.
    std::vector<uint32_t> left(entries, kFree), right(entries, kFree), child(entries, kFree);
    std::function<uint32_t(const std::vector<int>&, int, int)> tree =
        [&](const std::vector<int>& in, int lo, int hi) -> uint32_t {
        if (lo > hi) return kFree;
        const int mid = (lo + hi) / 2;
        const int e = in[mid];
        left[e] = tree(in, lo, mid - 1);
        right[e] = tree(in, mid + 1, hi);
        return static_cast<uint32_t>(e);
    };
    std::vector<std::vector<int>> in(static_cast<size_t>(entries));
    for (size_t k = 0; k < items.size(); ++k)
        in[static_cast<size_t>(items[k].parent + 1)].push_back(static_cast<int>(k) + 1);
    for (int storage = 0; storage < entries; ++storage)
        child[storage] = tree(in[storage], 0, static_cast<int>(in[storage].size()) - 1);

    QByteArray header;
    header += QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0');
    header += u16(0x3E) + u16(3) + u16(0xFFFE) + u16(9) + u16(6) + QByteArray(6, '\0');
    header += u32(0) + u32(fatCount) + u32(l.directory[0]) + u32(0) + u32(4096) +
              u32(mini ? l.miniFat[0] : kEnd) + u32(miniFatSectors) + u32(kEnd) + u32(0);
    for (int i = 0; i < 109; ++i) header += u32(i < fatCount ? l.fat[i] : kFree);
    header.append(QByteArray(size - header.size(), '\0'));

    QByteArray body;
    for (uint32_t n : next) body += u32(n);
    auto entry = [&](const QString& n, int type, int e, uint32_t start, uint32_t length) {
        QByteArray b = chars(n, true);
        b.append(QByteArray(64 - b.size(), '\0'));
        b += u16((n.size() + 1) * 2) + u8(type) + u8(1);
        b += u32(left[e]) + u32(right[e]) + u32(child[e]) + QByteArray(16 + 4 + 16, '\0');
        return b + u32(start) + u32(length) + u32(0);
    };
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 0, mini ? l.miniStream[0] : kEnd,
                           static_cast<uint32_t>(mini * 64));
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        const auto& chain = l.chains[k + 1];
        dir += entry(it.name, it.type, static_cast<int>(k) + 1, chain.empty() ? kEnd : chain[0],
                     static_cast<uint32_t>(it.bytes.size()));
    }
    dir.append(QByteArray(dirSectors * size - dir.size(), '\0'));
    body += dir;
    auto padded = [](QByteArray b, int to) {
        b.append(QByteArray((to - b.size() % to) % to, '\0'));
        return b;
    };
    QByteArray miniStream;
    for (const Item& it : items) {
        if (it.type != 2) continue;
        if (it.bytes.size() >= 4096)
            body += padded(it.bytes, size);
        else
            miniStream += padded(it.bytes, 64);
    }
    for (uint32_t n : miniNext) body += u32(n);
    body += padded(miniStream, size);
    l.file = header + body;
    return l;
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
         [](CompoundLayout& l) { l.setMiniNext(2, 40); }, Damaged,
         "the mini sector chain of the stream Small leaves the mini stream", "Small"},
        {"the mini chain runs on past its size", &v3,
         [](CompoundLayout& l) { l.setMiniNext(4, 0); }, Reads, "", "Small"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CompoundLayout l = *k.base;
        k.damage(l);
        const QString name = QString::fromLatin1(k.stream);
        expectOutcome(l.file, k.base->file, name, name == "Small" ? small : workbook, k.outcome,
                      k.words);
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

// A workbook beside an embedded workbook of the same layout (a storage holding its own stream
// Workbook, as Office writes an embedded object), streams of the mini stream in the root and in
// that storage, and a stream two storages down. Entries: 1 Workbook, 2 MBD0001, 3 MBD0001's
// Workbook, 4 its Ole (3 mini sectors), 5 SummaryInformation (4), 6 Small (5), 7 ObjectPool,
// 8 _948116489 in it, 9 Contents in that; 10 and 11 free, all zeros. The root's child is 5,
// with 1 (its right sibling 2) left and 6 (its right sibling 7) right; MBD0001's child is 3,
// with 4 right.
TreeLayout embeddingLayout() {
    QByteArray contents;
    for (int i = 0; i < 5000; ++i) contents += static_cast<char>(i * 13);
    return treeLayout({
        {QStringLiteral("Workbook"), 2, -1, workbookStream()},
        {QStringLiteral("MBD0001"), 1, -1, {}},
        {QStringLiteral("Workbook"), 2, 1,
         workbookStream(QStringLiteral("他人表"), QStringLiteral("others"))},
        {QStringLiteral("\x01Ole"), 2, 1, QByteArray(150, 'o')},
        {QStringLiteral("\x05SummaryInformation"), 2, -1, QByteArray(200, 's')},
        {QStringLiteral("Small"), 2, -1, smallStream()},
        {QStringLiteral("ObjectPool"), 1, -1, {}},
        {QStringLiteral("_948116489"), 1, 6, {}},
        {QStringLiteral("Contents"), 2, 7, contents},
    });
}

TEST(CompoundFile, EveryStreamClaimsItsSectorsAndNamesAreOneToAStorage) {
    const TreeLayout tree = embeddingLayout();
    const QByteArray workbook = workbookStream();
    const QByteArray small = smallStream();
    const std::vector<uint32_t>& wb = tree.chains[1];
    const std::vector<uint32_t>& embedded = tree.chains[3];
    const std::vector<uint32_t>& contents = tree.chains[9];
    ASSERT_EQ(embedded.size(), wb.size());
    ASSERT_EQ(tree.chains[4], (std::vector<uint32_t>{0, 1, 2}));
    ASSERT_EQ(tree.chains[5], (std::vector<uint32_t>{3, 4, 5, 6}));
    ASSERT_EQ(tree.chains[6], (std::vector<uint32_t>{7, 8, 9, 10, 11}));
    ASSERT_EQ(contents.size(), 10u);
    ASSERT_EQ(tree.directory.size(), 3u);  // 12 entries, the last two free
    // Another workbook stream earlier in the root than Workbook.
    const TreeLayout earlier = treeLayout({
        {QStringLiteral("Other"), 2, -1,
         workbookStream(QStringLiteral("他人表"), QStringLiteral("others"))},
        {QStringLiteral("Workbook"), 2, -1, workbook},
    });

    // A stream 2 000 storages down.
    std::vector<Item> deepItems{{QStringLiteral("Workbook"), 2, -1, workbook}};
    for (int d = 0; d < 2000; ++d)
        deepItems.push_back({QStringLiteral("S%1").arg(d), 1, d == 0 ? -1 : d, {}});
    deepItems.push_back({QStringLiteral("Deep"), 2, 2000, QByteArray(4096, 'd')});
    const TreeLayout deep = treeLayout(deepItems);

    struct Case {
        const char* name;
        const TreeLayout* base;
        std::function<void(TreeLayout&)> damage;
        Outcome outcome;
        const char* words = "";
        const char* stream = "Workbook";
    } cases[] = {
        {"sound: one name in two storages", &tree, [](TreeLayout&) {}, Reads},
        {"sound, a stream of the mini stream", &tree, [](TreeLayout&) {}, Reads, "", "Small"},
        {"sound, another workbook beside", &earlier, [](TreeLayout&) {}, Reads},

        // A chain into another stream's sectors, either way, or a stream's start on them.
        {"the workbook runs into the embedded workbook", &tree,
         [&](TreeLayout& l) { l.setNext(wb[3], embedded[4]); }, Damaged,
         "the stream Workbook in the storage MBD0001 shares a sector with the stream Workbook"},
        {"the embedded workbook runs into the workbook", &tree,
         [&](TreeLayout& l) { l.setNext(embedded[3], wb[4]); }, Damaged,
         "the stream Workbook in the storage MBD0001 shares a sector with the stream Workbook"},
        {"the workbook starts on the embedded workbook", &tree,
         [&](TreeLayout& l) { l.setStart(1, embedded[0]); }, Damaged,
         "the stream Workbook in the storage MBD0001 shares a sector with the stream Workbook"},
        {"a stream two storages down runs into the workbook", &tree,
         [&](TreeLayout& l) { l.setNext(contents[2], wb[5]); }, Damaged,
         "the stream Contents in the storage _948116489 shares a sector with the stream Workbook"},
        {"another stream runs into the directory", &tree,
         [&](TreeLayout& l) { l.setNext(contents[1], l.directory[1]); }, Damaged,
         "the stream Contents in the storage _948116489 shares a sector with the directory"},
        {"another stream runs into the mini stream", &tree,
         [&](TreeLayout& l) { l.setNext(embedded[2], l.miniStream[0]); }, Damaged,
         "the stream Workbook in the storage MBD0001 shares a sector with the mini stream"},
        {"another stream starts on the mini FAT", &tree,
         [&](TreeLayout& l) { l.setStart(9, l.miniFat[0]); }, Damaged,
         "the stream Contents in the storage _948116489 shares a sector with the mini stream's "
         "sector table"},

        // Another stream's chain that breaks claims the sectors before the break; it is never
        // read, so the workbook reads.
        {"another stream's chain ends before its size", &tree,
         [&](TreeLayout& l) { l.setNext(embedded[3], kEnd); }, Reads},
        {"another stream's chain loops", &tree,
         [&](TreeLayout& l) { l.setNext(embedded[5], embedded[1]); }, Reads},
        {"another stream's chain leaves the file", &tree,
         [&](TreeLayout& l) { l.setNext(embedded[2], 0xFFFFFF00); }, Reads},
        {"another stream's chain runs through a free sector", &tree,
         [&](TreeLayout& l) { l.setNext(contents[4], kFree); }, Reads},
        {"another stream runs on past its size into the workbook", &tree,
         [&](TreeLayout& l) { l.setNext(contents.back(), wb[0]); }, Reads},

        // Mini sectors: two streams' mini chains meet.
        {"a mini chain runs into another stream's", &tree,
         [](TreeLayout& l) { l.setMiniNext(4, 8); }, Damaged,
         "the stream Small shares a mini sector with the stream SummaryInformation", "Small"},
        {"a mini chain in a storage runs into a root stream's", &tree,
         [](TreeLayout& l) { l.setMiniNext(0, 8); }, Damaged,
         "the stream Small shares a mini sector with the stream Ole in the storage MBD0001",
         "Small"},
        {"a stream starts on another stream's mini sectors", &tree,
         [](TreeLayout& l) { l.setStart(6, 4); }, Damaged,
         "the stream Small shares a mini sector with the stream SummaryInformation", "Small"},
        {"the workbook refused for mini sectors two streams claim", &tree,
         [](TreeLayout& l) { l.setMiniNext(4, 8); }, Damaged,
         "the stream Small shares a mini sector with the stream SummaryInformation"},
        {"another stream's mini chain leaves the mini stream", &tree,
         [](TreeLayout& l) { l.setMiniNext(4, 40); }, Reads, "", "Small"},
        {"another stream's mini chain ends before its size", &tree,
         [](TreeLayout& l) { l.setMiniNext(3, kEnd); }, Reads, "", "Small"},
        {"another stream's mini chain loops", &tree, [](TreeLayout& l) { l.setMiniNext(5, 3); },
         Reads, "", "Small"},

        // Every entry in use is reached from the root exactly once. Three public fuzzed
        // workbooks break that, each refused earlier for other damage:
        // clusterfuzz-testcase-minimized-POIHSSFFuzzer-5816431116615680.xls (an embedded
        // storage's tree links back to the root's Workbook, and a stream WordDocument is in no
        // tree) and ...-4651309315719168.xls (its Workbook links to a free entry of zeros, whose
        // links lead back to the root), their mini streams cut short; the rows named by their
        // numbers have their shapes. ...-5175219985448960.xls (an embedded storage in no tree)
        // has an entry whose name is longer than its field.
        {"an orphan stream", &tree,
         [](TreeLayout& l) {
             l.rename(10, QStringLiteral("Orphan"));
             l.setType(10, 2);
         },
         Damaged, "the directory entry Orphan is in no storage"},
        {"a stream cut from its storage's tree", &tree,
         [](TreeLayout& l) { l.setLinks(3, kFree, kFree, kFree); }, Damaged,
         "the directory entry Ole is in no storage"},
        {"a storage cut from the root's tree", &tree,
         [](TreeLayout& l) { l.setLinks(6, kFree, kFree, kFree); }, Damaged,
         "the directory entry ObjectPool is in no storage"},
        {"a lock bytes entry (type 3) in no storage", &tree,
         [](TreeLayout& l) { l.setType(10, 3); }, Damaged,
         "the unnamed directory entry 10 is in no storage"},
        {"a property entry (type 4) in no storage", &tree,
         [](TreeLayout& l) {
             l.rename(10, QStringLiteral("Props"));
             l.setType(10, 4);
         },
         Damaged, "the directory entry Props is in no storage"},
        {"a second root in a storage", &tree, [](TreeLayout& l) { l.setType(4, 5); }, Damaged,
         "the directory entry Ole in the storage MBD0001 is a second root storage"},
        {"a second root in no storage", &tree, [](TreeLayout& l) { l.setType(11, 5); }, Damaged,
         "the unnamed directory entry 11 is a second root storage"},
        {"a storage is its own child", &tree, [](TreeLayout& l) { l.setLinks(2, kFree, kFree, 2); },
         Damaged, "the directory entry MBD0001 is reached twice"},
        {"a sibling link back within the root's tree", &tree,
         [](TreeLayout& l) { l.setLinks(7, 2, kFree, 8); }, Damaged,
         "the directory entry MBD0001 is reached twice"},
        {"an entry of a storage links back to the root's (5816431116615680)", &tree,
         [](TreeLayout& l) { l.setLinks(4, 1, 5, kFree); }, Damaged,
         "the directory entry Workbook is reached twice"},
        {"a stream two storages down links to the storage above", &tree,
         [](TreeLayout& l) { l.setLinks(9, 7, 8, 0); }, Damaged,
         "the directory entry ObjectPool is reached twice"},
        {"the embedded workbook is another storage's child too", &tree,
         [](TreeLayout& l) { l.setLinks(8, kFree, kFree, 3); }, Damaged,
         "the directory entry Workbook in the storage MBD0001 is reached twice"},
        {"a free entry of zeros in a tree leads back to the root (4651309315719168)", &tree,
         [](TreeLayout& l) { l.setLinks(9, kFree, 10, kFree); }, Damaged,
         "the directory entry Root Entry is reached twice"},
        // Links that no walk follows: a free entry's, a stream's child.
        {"a free entry's links point into the tree", &tree,
         [](TreeLayout& l) { l.setLinks(10, 1, 2, 3); }, Reads},
        {"a stream's child points at a storage's stream", &tree,
         [](TreeLayout& l) { l.setLinks(1, kFree, 2, 3); }, Reads},
        {"sound, a stream 2 000 storages down", &deep, [](TreeLayout&) {}, Reads},
        {"a stream 2 000 storages down runs into the workbook", &deep,
         [](TreeLayout& l) { l.setNext(l.chains[2002][3], l.workbook[5]); }, Damaged,
         "the stream Deep in the storage S1999 shares a sector with the stream Workbook"},
        {"another stream's size past the file's end", &tree,
         [](TreeLayout& l) { l.setSize(9, 0xFFFFFFF0); }, Reads},

        // Two entries of one storage whose names differ only in case.
        {"two entries of the root named Workbook", &tree,
         [](TreeLayout& l) { l.rename(6, QStringLiteral("WORKBOOK")); }, Damaged,
         "the root storage holds two entries named WORKBOOK"},
        {"an earlier entry of the root named Workbook holds another workbook", &earlier,
         [](TreeLayout& l) { l.rename(1, QStringLiteral("workBOOK")); }, Damaged,
         "the root storage holds two entries named Workbook"},
        {"a storage and a stream of one name", &tree,
         [](TreeLayout& l) { l.rename(2, QStringLiteral("workbook")); }, Damaged,
         "the root storage holds two entries named workbook"},
        {"two entries of a storage", &tree,
         [](TreeLayout& l) { l.rename(4, QStringLiteral("WorkBook")); }, Damaged,
         "the storage MBD0001 holds two entries named WorkBook"},
        {"a storage named as the stream it holds", &tree,
         [](TreeLayout& l) { l.rename(8, QStringLiteral("CONTENTS")); }, Reads},
        {"Workbook beside Book", &tree, [](TreeLayout& l) { l.rename(6, QStringLiteral("Book")); },
         Reads},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TreeLayout l = *k.base;
        k.damage(l);
        const QString name = QString::fromLatin1(k.stream);
        expectOutcome(l.file, k.base->file, name, name == "Small" ? small : workbook, k.outcome,
                      k.words);
    }
}

TEST(CompoundFile, WorkbookChainSentIntoAnEmbeddedWorkbookNeverShowsIt) {
    // The FAT entry of each sector of the workbook stream pointed at each sector of the embedded
    // workbook's chain, and the workbook's start moved onto each: the workbook is refused, or
    // (the last sector's entry lies past its size) reads as the sound file; pointed at the
    // embedded sector of its own next place it would read on as the other workbook, cell for
    // cell, where the two chains were not both claimed.
    const TreeLayout tree = embeddingLayout();
    ReadError error;
    const std::vector<QStringList> sound = sheetsOf(tree.file, &error);
    ASSERT_EQ(sound.size(), 2u) << error.detail.toStdString();
    const std::vector<uint32_t>& wb = tree.chains[1];
    const std::vector<uint32_t>& embedded = tree.chains[3];
    ASSERT_GE(wb.size(), 10u);
    int refused = 0, read = 0;
    auto check = [&](const TreeLayout& damaged) {
        ReadError why;
        const std::vector<QStringList> sheets = sheetsOf(damaged.file, &why);
        if (sheets.empty()) {
            ++refused;
            EXPECT_EQ(why.kind, ReadFailure::Damaged) << why.detail.toStdString();
        } else {
            ++read;
            EXPECT_EQ(sheets, sound);
        }
    };
    for (size_t k = 0; k < wb.size(); ++k) {
        for (size_t j = 0; j < embedded.size(); ++j) {
            SCOPED_TRACE(testing::Message() << "sector " << k << " into " << j);
            TreeLayout damaged = tree;
            damaged.setNext(wb[k], embedded[j]);
            check(damaged);
        }
    }
    for (size_t j = 0; j < embedded.size(); ++j) {
        SCOPED_TRACE(testing::Message() << "start on " << j);
        TreeLayout damaged = tree;
        damaged.setStart(1, embedded[j]);
        check(damaged);
    }
    EXPECT_EQ(read, static_cast<int>(embedded.size()));  // from the last sector only
    EXPECT_EQ(refused, static_cast<int>(wb.size() * embedded.size()));
}

TEST(CompoundFile, DamagedDirectoryLinksNeverShowTheEmbeddedWorkbook) {
    // The root's child set to every other entry (free ones and one past the directory
    // included) and each of its bits flipped, then each bit of every link of every entry
    // flipped. The file is refused, or reads as the sound file where the link is one no walk
    // follows (the root's siblings, a stream's child) or a flip sends it past the directory; it
    // never shows the embedded workbook's sheets, as the root's child sent to that workbook's
    // entry once did.
    const TreeLayout tree = embeddingLayout();
    ReadError error;
    const std::vector<QStringList> sound = sheetsOf(tree.file, &error);
    ASSERT_EQ(sound.size(), 2u) << error.detail.toStdString();
    const int64_t dir = tree.sectorAt(tree.directory[0]);
    const uint32_t entries = static_cast<uint32_t>(tree.directory.size() * 4);
    const uint32_t rootChild = tree.at(dir + 76);
    ASSERT_EQ(rootChild, 5u);
    auto outcome = [&](uint32_t entry, int field, uint32_t value) {
        TreeLayout damaged = tree;
        damaged.put(dir + 128 * entry + 68 + 4 * field, value);
        ReadError why;
        const std::vector<QStringList> sheets = sheetsOf(damaged.file, &why);
        if (!sheets.empty()) {
            EXPECT_EQ(sheets, sound);
            return true;
        }
        EXPECT_EQ(why.kind, ReadFailure::Damaged) << why.detail.toStdString();
        return false;
    };
    for (uint32_t to = 0; to <= entries; ++to) {
        if (to == rootChild) continue;
        SCOPED_TRACE(testing::Message() << "the root's child set to " << to);
        EXPECT_FALSE(outcome(0, 2, to));
    }
    for (int bit = 0; bit < 32; ++bit) {
        SCOPED_TRACE(testing::Message() << "the root's child, bit " << bit);
        EXPECT_FALSE(outcome(0, 2, rootChild ^ (1u << bit)));
    }
    for (uint32_t entry = 0; entry < 10; ++entry) {
        for (int field = 0; field < 3; ++field) {
            const uint32_t link = tree.at(dir + 128 * entry + 68 + 4 * field);
            for (int bit = 0; bit < 32; ++bit) {
                SCOPED_TRACE(testing::Message()
                             << "entry " << entry << " link " << field << " bit " << bit);
                outcome(entry, field, link ^ (1u << bit));
            }
        }
    }
}
