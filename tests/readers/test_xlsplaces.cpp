// Where the sheets of a workbook start and end, proved over generated damage: each kind of damage
// to a sound workbook, with its sheet list in every order of its sheets, leaves every sheet either
// refused or equal cell for cell to the sheet of that name in the sound workbook, and the sound
// sheets beside the damage read. A sheet whose entry gives a place where a cell's bytes make a
// sheet shows what that place holds, and never a record that another sheet shows.
#include "data/readers/compoundfile.h"
#include "data/readers/xlsreader.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "readers/readertest.h"
#include "readers/xlsbuilder.h"
#include "readers/xlsstream.h"

using namespace platform;
using namespace readertest;
using namespace xlsbuilder;

namespace {

uint32_t u32At(const QByteArray& b, int at) {
    return static_cast<uint32_t>(u16At(b, at)) | static_cast<uint32_t>(u16At(b, at + 2)) << 16;
}

// A sound workbook stream taken apart: where each sheet entry (BOUNDSHEET) lies, in the list's
// order, and the place each gives, which is also where the sheets start in the stream's order.
struct Sound {
    QByteArray stream;
    QStringList names;
    std::vector<int> entryAt;
    std::vector<int> placeOf;
    std::map<QString, TablePtr> sheets;  // each sheet as the sound workbook reads it
};

Sound takeApart(const QByteArray& stream, const QStringList& names) {
    Sound s{stream, names, {}, {}, {}};
    for (int pos = 0; pos + 4 <= stream.size();) {
        const int type = u16At(stream, pos), length = u16At(stream, pos + 2);
        if (type == 0x0085) {
            s.entryAt.push_back(pos);
            s.placeOf.push_back(static_cast<int>(u32At(stream, pos + 4)));
        }
        pos += 4 + length;
        if (type == 0x000A) break;  // the globals' end
    }
    readers::BufferSource source(compoundFile(stream));
    ReadError error;
    const auto book = readers::XlsWorkbook::open(source, &error);
    if (!book) return s;
    for (const QString& name : names) s.sheets[name] = book->readSheet(name, &error);
    return s;
}

// The same stream with its sheet entries in the order `order` (indexes into the sound list),
// each still giving the place it gave: the entries lie side by side, so no place moves.
QByteArray inOrder(const Sound& s, const QByteArray& stream, const std::vector<int>& order) {
    QList<QByteArray> entries;
    for (int at : s.entryAt) entries << stream.mid(at, 4 + u16At(stream, at + 2));
    QByteArray out = stream;
    int at = s.entryAt.front();
    for (int k : order) {
        out.replace(at, entries[k].size(), entries[k]);
        at += entries[k].size();
    }
    return out;
}

// A change to a sound stream, and what it should leave: the sheets refused; the sheets given a
// place where a cell's bytes make a sheet, which may show what lies there but no record another
// sheet shows; the sheets whose entry is gone from the list; every other sheet reads as it did.
struct Damage {
    std::string what;
    std::function<void(QByteArray&)> apply;
    QSet<QString> refused;
    QSet<QString> free;
    QSet<QString> unlisted;
};

// The EOF of the sheet before `place` made a record of `type` and `length` bytes, which runs
// over the BOF at `place` by `length` bytes.
void eofMade(QByteArray& stream, int place, int type, int length) {
    stream.replace(place - 4, 4, u16(type) + u16(length));
}
void entryGives(QByteArray& stream, const Sound& s, int entry, int place) {
    stream.replace(s.entryAt[static_cast<size_t>(entry)] + 4, 4, u32(static_cast<uint32_t>(place)));
}
// Bytes put in at `at` (n > 0) or taken out from there (n < 0), in a sheet, with every entry's
// place after them moved along.
void shift(QByteArray& stream, const Sound& s, int at, int n, const QByteArray& bytes = {}) {
    if (n > 0)
        stream.insert(at, bytes);
    else
        stream.remove(at, -n);
    for (int entry : s.entryAt) {
        const uint32_t place = u32At(stream, entry + 4);
        if (place > static_cast<uint32_t>(at) || (n > 0 && place == static_cast<uint32_t>(at)))
            stream.replace(entry + 4, 4, u32(place + static_cast<uint32_t>(n)));
    }
}
// The entry no longer in the list: a record of a type no reader knows, of the same length.
void entryGone(QByteArray& stream, const Sound& s, int entry) {
    stream.replace(s.entryAt[static_cast<size_t>(entry)], 2, u16(0x00EF));
}
// Where the first record of `type` in the sheet at `place` ends, and where the sheet's EOF does.
int afterRecord(const QByteArray& stream, int place, int type) {
    for (int pos = place; pos + 4 <= stream.size();) {
        const int t = u16At(stream, pos);
        pos += 4 + u16At(stream, pos + 2);
        if (t == type) return pos;
    }
    return -1;
}
// A substream of `kind` (0x0020 a chart, 0x0040 a macro sheet) with its BOF of the workbook's
// length, its DIMENSIONS and WINDOW2, and a value at `row`, `col` (a chart's series data, a
// macro's cell).
QByteArray substream(int kind, const QByteArray& workbookBof, int row, int col) {
    QByteArray bof = workbookBof;
    bof.replace(6, 2, u16(kind));
    return bof + record(0x0200, u32(row) + u32(row + 1) + u16(col) + u16(col + 1) + u16(0)) +
           record(0x0203, cell(row, col) + f64(kind)) + record(0x023E, QByteArray(18, '\0')) +
           record(0x000A);
}

// Every kind of damage to a workbook of sheets that follow one another in the list's order:
//  - an EOF made another record (CONTINUE, NUMBER, LABEL, one no version knows) crossing the next
//    BOF by 1, 2, 4, 40 and 1 000 bytes, alone and in two or three sheets in a row;
//  - the next sheet's BOF with its type zeroed, its length or its version changed, with the EOF
//    before it taken out or made a CONTINUE crossing it;
//  - a sheet's entry gone from the list, with the EOF before it made a CONTINUE that ends just
//    after its BOF, after its DIMENSIONS or at its end;
//  - a chart or a macro sheet that no entry names between two sheets, alone, or with the EOF
//    before it taken out or made a CONTINUE that ends just after its BOF;
//  - each entry given another sheet's place, and each entry given a place spelled inside a cell
//    or in the globals (`spelled`), refusing the sheets `spelledRefuses` says besides its own,
//    or, where the bytes there make a sheet (`spelledSheets`), leaving that sheet free.
std::vector<Damage> damages(const Sound& s, const std::vector<std::pair<std::string, int>>& spelled,
                            const std::map<std::string, QSet<QString>>& spelledRefuses,
                            const std::set<std::string>& spelledSheets = {}) {
    std::vector<Damage> out;
    const int n = static_cast<int>(s.names.size());
    auto place = [&s](int k) { return s.placeOf[static_cast<size_t>(k)]; };
    for (int run = 1; run <= 3; ++run)
        for (int first = 0; first + run < n; ++first)
            for (int type : {0x003C, 0x0203, 0x0204, 0x0160})
                for (int by : {1, 2, 4, 40, 1000}) {
                    Damage d;
                    d.what = "EOF of sheets " + std::to_string(first) + ".." +
                             std::to_string(first + run - 1) + " made record " +
                             std::to_string(type) + " over " + std::to_string(by);
                    for (int k = first; k < first + run; ++k) d.refused << s.names[k];
                    d.apply = [place, first, run, type, by](QByteArray& b) {
                        for (int k = first; k < first + run; ++k)
                            eofMade(b, place(k + 1), type, by);
                    };
                    out.push_back(d);
                }
    const QByteArray workbookBof = s.stream.mid(place(0), 4 + u16At(s.stream, place(0) + 2));
    for (int k = 1; k < n; ++k) {
        // The BOF's type zeroed, its length made one no writer gives (12), its version changed,
        // or the BOF made BIFF5's (8 bytes, version 5), as Excel's save as 5.0/95 leaves it.
        const std::pair<std::string, std::function<void(QByteArray&, int)>> bofs[] = {
            {"type zeroed", [](QByteArray& b, int at) { b.replace(at, 2, u16(0)); }},
            {"length changed",
             [](QByteArray& b, int at) { b.replace(at + 2, 2, u16(u16At(b, at + 2) - 4)); }},
            {"version changed", [](QByteArray& b, int at) { b.replace(at + 4, 2, u16(0x0500)); }},
            {"made BIFF5's", [&s](QByteArray& b, int at) {
                 const int drop = u16At(b, at + 2) - 8;
                 b.replace(at + 2, 4, u16(8) + u16(0x0500));
                 shift(b, s, at + 12, -drop);
             }}};
        for (const auto& [how, change] : bofs)
            for (bool taken : {true, false}) {
                Damage d;
                d.what = "BOF of sheet " + std::to_string(k) + " " + how + ", EOF before " +
                         (taken ? "taken out" : "made a CONTINUE over it");
                d.refused << s.names[k - 1];
                if (how == "type zeroed" || how == "length changed") d.refused << s.names[k];
                d.apply = [&s, place, k, taken, change = change](QByteArray& b) {
                    change(b, place(k));
                    if (taken)
                        shift(b, s, place(k) - 4, -4);
                    else
                        eofMade(b, place(k), 0x003C, 4);
                };
                out.push_back(d);
            }
        const int bofEnd = place(k) + workbookBof.size();
        const int dimensionsEnd = afterRecord(s.stream, place(k), 0x0200);
        const int end = afterRecord(s.stream, place(k), 0x000A);
        for (const auto& [where, at] : std::vector<std::pair<std::string, int>>{
                 {"its BOF", bofEnd}, {"its DIMENSIONS", dimensionsEnd}, {"its end", end}}) {
            if (at < 0) continue;
            Damage d;
            d.what = "entry " + std::to_string(k) + " gone, EOF before made a CONTINUE to " + where;
            d.refused << s.names[k - 1];
            d.unlisted << s.names[k];
            d.apply = [&s, place, k, at = at](QByteArray& b) {
                entryGone(b, s, k);
                eofMade(b, place(k), 0x003C, at - place(k));
            };
            out.push_back(d);
        }
        // The unlisted sheet's value at A1, where the sheet before has one too, and, where the
        // sheets have the DIMENSIONS and WINDOW2 every spreadsheet program writes, at J10.
        std::vector<std::pair<int, int>> cells{{0, 0}};
        if (afterRecord(s.stream, place(0), 0x0200) >= 0) cells.emplace_back(9, 9);
        for (int kind : {0x0020, 0x0040})
            for (const auto& [row, col] : cells) {
                const QByteArray sheet = substream(kind, workbookBof, row, col);
                const std::string what = std::string(kind == 0x0020 ? "a chart" : "a macro sheet") +
                                         " at " + std::to_string(row) + "," + std::to_string(col);
                for (const std::string damage :
                     {"", "EOF before taken out", "EOF before over its BOF"}) {
                    Damage d;
                    d.what =
                        what + " no entry names before sheet " + std::to_string(k) + " " + damage;
                    if (!damage.empty()) d.refused << s.names[k - 1];
                    d.apply = [&s, place, k, sheet, damage,
                               bof = workbookBof.size()](QByteArray& b) {
                        shift(b, s, place(k), sheet.size(), sheet);
                        if (damage == "EOF before taken out")
                            shift(b, s, place(k) - 4, -4);
                        else if (!damage.empty())
                            eofMade(b, place(k), 0x003C, bof);
                    };
                    out.push_back(d);
                }
                // Within the sheet before, ahead of its EOF: a chart embedded in it is its own, a
                // macro sheet is another sheet's records.
                Damage d;
                d.what = what + " within sheet " + std::to_string(k - 1);
                if (kind != 0x0020) d.refused << s.names[k - 1];
                d.apply = [&s, place, k, sheet](QByteArray& b) {
                    shift(b, s, place(k) - 4, sheet.size(), sheet);
                };
                out.push_back(d);
            }
    }
    for (int entry = 0; entry < n; ++entry)
        for (int other = 0; other < n; ++other) {
            if (other == entry) continue;
            Damage d;
            d.what = "entry " + std::to_string(entry) + " gives sheet " + std::to_string(other) +
                     "'s place";
            d.refused = {s.names[entry], s.names[other]};
            d.apply = [&s, entry, other](QByteArray& b) {
                entryGives(b, s, entry, s.placeOf[static_cast<size_t>(other)]);
            };
            out.push_back(d);
        }
    for (const auto& [name, at] : spelled)
        for (int entry = 0; entry < n; ++entry) {
            Damage d;
            d.what = "entry " + std::to_string(entry) + " gives " + name;
            (spelledSheets.count(name) ? d.free : d.refused) << s.names[entry];
            const auto more = spelledRefuses.find(name);
            if (more != spelledRefuses.end()) d.refused += more->second - d.free;
            d.apply = [&s, entry, at = at](QByteArray& b) { entryGives(b, s, entry, at); };
            out.push_back(d);
        }
    return out;
}

// Reads every sheet of `file`, in the list's order, against the sound sheets; what is wrong goes
// to *wrong, one line each.
void check(const Sound& s, const QByteArray& file, const QStringList& listed, const Damage& d,
           const std::string& order, QStringList* wrong) {
    auto say = [&](const QString& sheet, const QString& what) {
        *wrong << QStringLiteral("%1 [%2] %3: %4")
                      .arg(QString::fromStdString(d.what), QString::fromStdString(order), sheet,
                           what);
    };
    readers::BufferSource source(file);
    ReadError error;
    const auto book = readers::XlsWorkbook::open(source, &error);
    if (!book) return say(QString(), QStringLiteral("does not open: ") + error.detail);
    if (book->sheetNames() != listed) return say(QString(), QStringLiteral("sheet list"));
    std::map<QString, QSet<QString>> shown;  // the values of each sheet that reads
    for (const QString& name : listed) {
        ReadError why;
        const TablePtr t = book->readSheet(name, &why);
        if (!t) {
            if (why.kind != ReadFailure::Damaged ||
                !why.detail.contains(QStringLiteral("(sheet %1)").arg(name)))
                say(name, QStringLiteral("refused, but not as damaged: ") + why.detail);
            else if (!d.refused.contains(name) && !d.free.contains(name))
                say(name, QStringLiteral("sound, refused: ") + why.detail);
            continue;
        }
        for (size_t i = 0; i < t->cellCount(); ++i)
            if (!t->cellAt(i).isNull()) shown[name] << valueToText(t->cellAt(i));
        if (d.free.contains(name)) continue;
        const TablePtr& want = s.sheets.at(name);
        bool same = columnNames(t) == columnNames(want) && t->rowCount() == want->rowCount() &&
                    t->cellCount() == want->cellCount();
        for (size_t i = 0; same && i < want->cellCount(); ++i)
            same = t->cellAt(i) == want->cellAt(i);
        if (!same)
            say(name, QStringLiteral("shows other records: %1 rows, first %2")
                          .arg(t->rowCount())
                          .arg(t->rowCount() ? text(t, 0, 0) : QString()));
        else if (d.refused.contains(name))
            say(name, QStringLiteral("damaged, read"));
    }
    // A sheet read from where a cell's bytes make one shows no value another sheet shows.
    for (const QString& name : d.free) {
        if (!shown.count(name)) continue;
        for (const auto& [other, values] : shown)
            if (other != name && shown[name].intersects(values))
                say(name, QStringLiteral("shows records of ") + other);
    }
}

// Every damage of `s`, with the sheet list in every order of its sheets (or, past 5 sheets, in
// `orders` orders: the stream's, its reverse and shuffles).
QStringList checkAll(const Sound& s, const std::vector<Damage>& all, int orders = 0) {
    std::vector<std::vector<int>> lists;
    std::vector<int> order(s.names.size());
    std::iota(order.begin(), order.end(), 0);
    if (orders == 0) {
        do lists.push_back(order);
        while (std::next_permutation(order.begin(), order.end()));
    } else {
        lists.push_back(order);
        lists.emplace_back(order.rbegin(), order.rend());
        std::mt19937 random(7);
        while (static_cast<int>(lists.size()) < orders) {
            std::shuffle(order.begin(), order.end(), random);
            lists.push_back(order);
        }
    }
    QStringList wrong;
    for (const Damage& d : all) {
        QByteArray damaged = s.stream;
        d.apply(damaged);
        for (const std::vector<int>& list : lists) {
            QStringList listed;
            std::string named;
            for (int k : list) {
                if (!d.unlisted.contains(s.names[k])) listed << s.names[k];
                named += std::to_string(k);
            }
            check(s, compoundFile(inOrder(s, damaged, list)), listed, d, named, &wrong);
        }
    }
    return wrong;
}

// How many rows are wrong, and the first few of them.
std::string firstOf(const QStringList& wrong) {
    return QStringLiteral("%1 wrong, the first:\n").arg(wrong.size()).toStdString() +
           wrong.mid(0, 12).join(QLatin1Char('\n')).toStdString();
}

// Sheets of `n` rows of their own: sheet k holds postcodes (k+1)00001 … and its own name.
QByteArray cellsOf(int k, const QString& name, int rows = 4) {
    QByteArray cells = label8(0, 0, QStringLiteral("邮编")) + label8(0, 1, QStringLiteral("姓名"));
    for (int r = 1; r <= rows; ++r) {
        cells += record(0x0203, cell(r, 0) + f64((k + 1) * 100000 + r));
        cells += label8(r, 1, QStringLiteral("%1的用户%2").arg(name).arg(r));
    }
    return cells;
}

// The workbook stream of three sheets, 甲表, 乙表 and 丙表, of `rows` rows each (cellsOf).
QByteArray threeSheets(int rows) {
    QList<QPair<QString, QByteArray>> sheets;
    for (const QString& name :
         {QStringLiteral("甲表"), QStringLiteral("乙表"), QStringLiteral("丙表")})
        sheets.append({name, cellsOf(static_cast<int>(sheets.size()), name, rows)});
    return stream8(sheets);
}

// A workbook as it reads: whether it opens, its sheet list and each sheet (null where refused).
// How damage may leave a sheet that still reads: as it was, or, where a record was made another
// of its length that may stand in its place, with cells lost (every value it shows, an empty
// text aside, the sound sheet's at that place).
enum class Allowed { Same, CellsLost };

bool sameTable(const TablePtr& t, const TablePtr& sound) {
    if (columnNames(t) != columnNames(sound) || t->cellCount() != sound->cellCount()) return false;
    for (size_t c = 0; c < t->cellCount(); ++c)
        if (!(t->cellAt(c) == sound->cellAt(c))) return false;
    return true;
}

// What the damaged workbook `file` (`what`) shows that the sound one does not, a row each: a
// workbook that opens lists the same sheets, and each sheet is refused or reads as `allowed`.
QStringList wrongSheets(const QByteArray& file, const WholeRead& sound, const QString& what,
                        Allowed allowed = Allowed::Same) {
    const WholeRead damaged = readWhole(file);
    if (!damaged.open) return {};
    if (damaged.names != sound.names)
        return {what + QStringLiteral(": the sheet list: ") + damaged.names.join(QLatin1Char('|'))};
    QStringList wrong;
    for (size_t k = 0; k < damaged.sheets.size(); ++k) {
        const QString& sheet = damaged.names[static_cast<int>(k)];
        const TablePtr &t = damaged.sheets[k], &want = sound.sheets[k];
        if (!t) continue;
        if (!want) {
            wrong << what + QStringLiteral(": %1 read, refused before").arg(sheet);
            continue;
        }
        if (sameTable(t, want) || (allowed == Allowed::CellsLost && onlyCellsLost(t, want)))
            continue;
        wrong << what + QStringLiteral(": %1 shows %2 rows, the last %3")
                            .arg(sheet)
                            .arg(t->rowCount())
                            .arg(t->rowCount() ? text(t, t->rowCount() - 1, 0) : QString());
    }
    return wrong;
}

}  // namespace

TEST(XlsSheetPlaces, EveryDamageInEveryListOrder) {
    // An xlwt workbook (tests/fixtures/make_xls.py) whose 甲表 holds numbers that spell a
    // worksheet's BOF header and a BOF of 4 bytes, and whose globals hold a BOF header's bytes.
    const QStringList three{QStringLiteral("甲表"), QStringLiteral("乙表"), QStringLiteral("丙表")};
    const Sound xlwt = takeApart(
        workbookStream(
            fileBytes(QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/bof-in-number.xls")))
            .bytes,
        three);
    ASSERT_EQ(xlwt.placeOf.size(), 3u);
    for (const QString& name : three) ASSERT_TRUE(xlwt.sheets.at(name)) << name.toStdString();
    const QByteArray header("\x09\x08\x10\x00\x00\x06\x10\x00", 8);
    const QByteArray shortBof("\x09\x08\x04\x00\x00\x06\x10\x00", 8);
    const std::vector<std::pair<std::string, int>> xlwtSpelled{
        {"a number's BOF header", xlwt.stream.indexOf(header, xlwt.placeOf[0] + 1)},
        {"a number's BOF of 4 bytes", xlwt.stream.indexOf(shortBof, xlwt.placeOf[0])},
        {"a BOF header in WRITEACCESS", xlwt.stream.indexOf(header)},
        {"the globals' BOF", 0},
        {"a place past the stream", 0x7FFFFFF0},
        {"a place within 甲表's EOF", xlwt.placeOf[1] - 3}};
    for (const auto& spelled : xlwtSpelled) ASSERT_GE(spelled.second, 0) << spelled.first;
    // A place within 甲表's records that holds a BOF id ends 甲表, whose number runs over it; the
    // sheet given it starts with no BOF of the workbook's length, or with records that run over
    // the next sheet's place.
    const QSet<QString> inFirst{three[0]};
    const std::map<std::string, QSet<QString>> xlwtRefuses{{"a number's BOF header", inFirst},
                                                           {"a number's BOF of 4 bytes", inFirst}};
    std::vector<Damage> xlwtDamage = damages(xlwt, xlwtSpelled, xlwtRefuses);
    // 乙表's EOF made a CONTINUE of 40 bytes, which leads into 丙表's records, beside an entry
    // given a spelled place: 丙表 still reads.
    for (const auto& [name, at] : xlwtSpelled)
        for (int entry : {0, 1}) {
            Damage d;
            d.what = "乙表's EOF over 丙表 and entry " + std::to_string(entry) + " given " + name;
            // 乙表 given another place lies unlisted after 甲表, and runs over 丙表's place: 甲表's
            // end is followed by no whole sheet.
            d.refused = {three[1], three[entry], three[0]};
            const auto more = xlwtRefuses.find(name);
            if (more != xlwtRefuses.end()) d.refused += more->second;
            d.apply = [&xlwt, entry, at = at](QByteArray& b) {
                eofMade(b, xlwt.placeOf[2], 0x003C, 40);
                entryGives(b, xlwt, entry, at);
            };
            xlwtDamage.push_back(d);
        }
    const QStringList xlwtWrong = checkAll(xlwt, xlwtDamage);
    EXPECT_TRUE(xlwtWrong.isEmpty()) << firstOf(xlwtWrong);

    // Four sheets built here. 甲表 holds two drawing records whose bytes make a whole BOF of the
    // workbook's kind (a text cannot: a BOF holds zero bytes, which no text holds): after one,
    // records that lead back to the end of the drawing, so that a sheet read from there runs on
    // into 甲表's last records; after the other, an EOF and the start of another BOF, a whole sheet
    // of its own. The file cannot tell either from a sheet that a damaged record of 甲表 runs over:
    // an entry that gives one ends 甲表 there, and its sheet shows what the place holds, which no
    // other sheet then shows. 乙表 holds a drawing that leads back too.
    const QStringList four{QStringLiteral("甲表"), QStringLiteral("乙表"), QStringLiteral("丙表"),
                           QStringLiteral("丁表")};
    const QByteArray filler(12, 'x');
    const QByteArray leadsBack = bof8(0x0010) + record(0x00EF, filler);
    const QByteArray leadsBackToo = bof8(0x0010) + record(0x00EF, QByteArray(12, 'y'));
    const QByteArray wholeSheet = bof8(0x0010) + record(0x000A) + bof8(0x0010).left(8);
    auto drawing = [](const QByteArray& bytes) { return record(0x00EC, bytes); };
    QList<QPair<QString, QByteArray>> sheets;
    for (int k = 0; k < 4; ++k) {
        QByteArray cells = cellsOf(k, four[k]);
        if (k == 0) cells += drawing(leadsBack) + drawing(wholeSheet);
        if (k == 1) cells += drawing(leadsBackToo);
        sheets.append({four[k], cells});
    }
    const Sound built = takeApart(stream8(sheets), four);
    for (const QString& name : four) ASSERT_TRUE(built.sheets.at(name)) << name.toStdString();
    const std::vector<std::pair<std::string, int>> builtSpelled{
        {"a drawing's BOF leading back", built.stream.indexOf(leadsBack)},
        {"a drawing's whole sheet", built.stream.indexOf(wholeSheet)},
        {"a place within 甲表's EOF", built.placeOf[1] - 3}};
    const std::map<std::string, QSet<QString>> endsFirst{
        {"a drawing's BOF leading back", {four[0]}}, {"a drawing's whole sheet", {four[0]}}};
    std::vector<Damage> builtDamage =
        damages(built, builtSpelled, endsFirst,
                {"a drawing's BOF leading back", "a drawing's whole sheet"});
    // Damage together: an EOF made a CONTINUE of 40 bytes that leads into the next sheet's
    // records, beside an entry given another's place, or beside an entry given a spelled place.
    for (int entry : {0, 3}) {
        Damage d;
        d.what = "乙表's EOF over 丙表 and entry " + std::to_string(entry) + " given 乙表's place";
        d.refused = {four[1], four[entry]};
        d.apply = [&built, entry](QByteArray& b) {
            eofMade(b, built.placeOf[2], 0x003C, 40);
            entryGives(b, built, entry, built.placeOf[1]);
        };
        builtDamage.push_back(d);
        d.what = "乙表's EOF over 丙表 and entry " + std::to_string(entry) + " given a drawing";
        d.refused = {four[0], four[1]};
        d.refused.remove(four[entry]);
        d.free = {four[entry]};
        d.apply = [&built, entry, at = builtSpelled[0].second](QByteArray& b) {
            eofMade(b, built.placeOf[2], 0x003C, 40);
            entryGives(b, built, entry, at);
        };
        builtDamage.push_back(d);
    }
    // 乙表's entry given 丁表's place, so that 乙表 lies where no entry names it, and 丙表's given
    // 乙表's drawing that leads back: 乙表 and 丁表 are refused, 丙表 shows what its place holds,
    // and 甲表, whose end is followed by the part of 乙表 before that place, no whole sheet, is
    // refused.
    Damage lost;
    lost.what = "乙表's entry given 丁表's place and 丙表's the drawing in 乙表";
    lost.refused = {four[0], four[1], four[3]};
    lost.free = {four[2]};
    lost.apply = [&built, at = built.stream.indexOf(leadsBackToo)](QByteArray& b) {
        entryGives(b, built, 1, built.placeOf[3]);
        entryGives(b, built, 2, at);
    };
    builtDamage.push_back(lost);
    const QStringList builtWrong = checkAll(built, builtDamage);
    EXPECT_TRUE(builtWrong.isEmpty()) << firstOf(builtWrong);

    // 50 and 255 small sheets, damaged in a row from the second, in the stream's order, its
    // reverse and shuffles.
    for (int n : {50, 255}) {
        QStringList names;
        QList<QPair<QString, QByteArray>> many;
        for (int k = 0; k < n; ++k) {
            names << QStringLiteral("第%1表").arg(k + 1, 3, 10, QLatin1Char('0'));
            many.append({names.last(), cellsOf(k, names.last(), 2)});
        }
        const Sound s = takeApart(stream8(many), names);
        std::vector<Damage> rows;
        for (int run = 1; run <= 3; ++run)
            for (int by : {1, 2, 4, 40, 1000}) {
                Damage d;
                d.what = std::to_string(n) + " sheets, EOF of " + std::to_string(run) +
                         " from the second over " + std::to_string(by);
                for (int k = 1; k <= run; ++k) d.refused << names[k];
                d.apply = [&s, run, by](QByteArray& b) {
                    for (int k = 1; k <= run; ++k)
                        eofMade(b, s.placeOf[static_cast<size_t>(k + 1)], 0x003C, by);
                };
                rows.push_back(d);
            }
        const QStringList manyWrong = checkAll(s, rows, 6);
        EXPECT_TRUE(manyWrong.isEmpty()) << firstOf(manyWrong);
    }
}

// Two sectors of the workbook stream swapped, the sizes kept, as a damaged file system leaves
// them: every pair of the stream's 512-byte sectors, in workbooks of several writers. The workbook
// is refused, or lists its sheets as before and each sheet is refused or reads as before: a sheet
// never ends with another sheet's rows.
TEST(XlsSheetPlaces, SwappedSectorsShowNoOtherRows) {
    const QString fixtures = QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/");
    std::vector<std::pair<QString, QByteArray>> streams;
    for (const char* name :
         {"bof-in-number.xls", "xls-corpus/gnm-addresses-biff8.xls",
          "xls-corpus/gnm-formulas-biff7.xls", "xls-corpus/lo-addresses.xls", "biff5.xls"})
        streams.emplace_back(QString::fromLatin1(name),
                             workbookStream(fileBytes(fixtures + QLatin1String(name))).bytes);
    // Three sheets of 45 rows, each over several sectors.
    streams.emplace_back(QStringLiteral("built"), threeSheets(45));

    constexpr int kSector = 512;
    for (const auto& [name, stream] : streams) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(stream.isEmpty());
        const WholeRead sound = readWhole(compoundFile(stream));
        ASSERT_TRUE(sound.open);
        const int sectors = (static_cast<int>(stream.size()) + kSector - 1) / kSector;
        QStringList wrong;
        int swaps = 0;
        for (int i = 0; i < sectors; ++i)
            for (int j = i + 1; j < sectors; ++j) {
                QByteArray swapped = stream;
                swapped.append(QByteArray(sectors * kSector - stream.size(), '\0'));
                const QByteArray a = swapped.mid(i * kSector, kSector);
                swapped.replace(i * kSector, kSector, swapped.mid(j * kSector, kSector));
                swapped.replace(j * kSector, kSector, a);
                swapped.truncate(stream.size());
                if (swapped == stream) continue;
                ++swaps;
                wrong << wrongSheets(compoundFile(swapped), sound,
                                     QStringLiteral("sectors %1 and %2").arg(i).arg(j));
            }
        EXPECT_GT(swaps, 0);
        EXPECT_TRUE(wrong.isEmpty()) << firstOf(wrong);
    }
}

// A block of zero bytes where the file's bytes should be, as a bad block read back as zeros, a
// hole a crash leaves or a download cut off and preallocated leave it: 512 and 4 096 bytes at
// every aligned place of the project's workbooks, real writers' among them, and of a workbook
// of three sheets of 700 rows. The workbook is refused, or lists its sheets as before and each
// sheet is refused or reads as before: zeros walked as records, or a zero character in a shared
// string, are damage no writer leaves.
TEST(XlsSheetPlaces, ZeroedBlocksShowNoOtherValues) {
    std::vector<std::pair<QString, QByteArray>> files;
    const QString fixtures = QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/");
    for (const char* folder : {"", "xls-corpus/", "xls-corpus/beyond-xlrd/", "xls-poi/"}) {
        const QDir dir(fixtures + QLatin1String(folder));
        for (const QString& name :
             dir.entryList({QStringLiteral("*.xls")}, QDir::Files, QDir::Name))
            files.emplace_back(QLatin1String(folder) + name, fileBytes(dir.filePath(name)));
    }
    ASSERT_GE(files.size(), 40u);
    files.emplace_back(QStringLiteral("built"), compoundLayout(threeSheets(700)).file);

    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(bytes.isEmpty());
        const WholeRead sound = readWhole(bytes);
        if (!sound.open) continue;
        QStringList wrong;
        for (const int block : {512, 4096})
            for (int at = 0; at < bytes.size(); at += block) {
                const int n = std::min<int>(block, static_cast<int>(bytes.size()) - at);
                QByteArray zeroed = bytes;
                zeroed.replace(at, n, QByteArray(n, '\0'));
                if (zeroed == bytes) continue;
                wrong << wrongSheets(zeroed, sound,
                                     QStringLiteral("%1 bytes at %2").arg(block).arg(at));
            }
        EXPECT_TRUE(wrong.isEmpty()) << firstOf(wrong);
    }
}

// One bit of a record's header flipped, within the sheets of workbooks of three writers and of a
// built one: each bit of each header from a sheet's BOF to its EOF. The workbook is refused, or
// lists its sheets as before and each sheet is refused, reads as before or has lost cells: a
// record made another that is of its length and may stand in its place (a shared-string cell
// made a pivot table's record after its SXVIEW, a MULRK made a WINDOW1) cannot be told, but no
// sheet shows a value it does not hold.
TEST(XlsSheetPlaces, FlippedBitsInSheetsShowNoOtherValues) {
    const QString fixtures = QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/");
    std::vector<std::pair<QString, QByteArray>> streams;
    for (const char* name : {"addresses.xls", "xls-corpus/gnm-addresses-biff8.xls",
                             "xls-corpus/lo-addresses.xls", "bof-in-number.xls"})
        streams.emplace_back(QString::fromLatin1(name),
                             workbookStream(fileBytes(fixtures + QLatin1String(name))).bytes);
    streams.emplace_back(QStringLiteral("built"), threeSheets(20));

    for (const auto& [name, stream] : streams) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(stream.isEmpty());
        const WholeRead sound = readWhole(compoundFile(stream));
        ASSERT_TRUE(sound.open);
        // The headers of the records after the globals, up to the padding.
        std::vector<int> heads;
        bool globals = true;
        for (int at = 0; at + 4 <= stream.size();) {
            const int type = u16At(stream, at), length = u16At(stream, at + 2);
            if (type == 0 && length == 0) break;
            if (!globals) heads.push_back(at);
            if (type == 0x000A) globals = false;
            at += 4 + length;
        }
        ASSERT_GT(heads.size(), 20u);
        QStringList wrong;
        for (const int at : heads)
            for (int bit = 0; bit < 32; ++bit) {
                QByteArray flipped = stream;
                flipped[at + bit / 8] = static_cast<char>(flipped[at + bit / 8] ^ (1 << (bit % 8)));
                wrong << wrongSheets(compoundFile(flipped), sound,
                                     QStringLiteral("bit %1 of the header at %2").arg(bit).arg(at),
                                     Allowed::CellsLost);
            }
        EXPECT_TRUE(wrong.isEmpty()) << firstOf(wrong);
    }
}
