// One bit of one record header flipped, as a bad sector or a faulty copy leaves it, in small
// workbooks of real writers (tests/fixtures/xls-flips/, make_flips.sh: LibreOffice's BIFF8 with
// formulas, a shared and an array formula, a drawing and a chart; its BIFF8 with a pivot table;
// Gnumeric's BIFF5 with formulas and a text continued over records): each of the 16 bits of the
// id and the 16 of the length of every record of the workbook stream, the globals', the sheets',
// an embedded chart's and a pivot table's. Each sound file reads every sheet. The workbook is
// refused, or lists the same sheets and each sheet is refused or reads cell for cell, its column
// names too, as the sound file's: a value lost or changed, or a column renamed, with no word to the
// user, is a failure. A flip that makes a record another that may stand where it stands, of its
// length, with nothing in its bytes to tell it from what a writer writes there, cannot be told by
// any reader: those kinds are listed by name below, and may only lose cells (or take a sheet out
// of the list, where its entry is what was lost). Failures are reported grouped by kind, with a
// count and an example each.
#include "data/readers/xlsreader.h"

#include <algorithm>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "readers/readertest.h"
#include "readers/xlsbuilder.h"
#include "readers/xlsstream.h"

using namespace platform;
using namespace readertest;

namespace {

QString shown(const Value& v) {
    return v.isNull() ? QStringLiteral("null")
                      : QLatin1Char('"') + valueToText(v) + QLatin1Char('"');
}

// How `t` differs from the sound sheet, or nothing where it reads the same.
QString difference(const TablePtr& t, const TablePtr& sound) {
    const QStringList names = columnNames(t), soundNames = columnNames(sound);
    if (names != soundNames)
        return QStringLiteral("columns %1, were %2")
            .arg(names.join(QLatin1Char('|')), soundNames.join(QLatin1Char('|')));
    if (t->rowCount() != sound->rowCount())
        return QStringLiteral("%1 rows, were %2").arg(t->rowCount()).arg(sound->rowCount());
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            if (!(t->cell(r, c) == sound->cell(r, c)))
                return QStringLiteral("row %1 %2 %3, was %4")
                    .arg(r + 1)
                    .arg(names[c], shown(t->cell(r, c)).left(40),
                         shown(sound->cell(r, c)).left(40));
    return QString();
}

// A record header of the stream: where it lies, its id and length, and the substream it is in
// (its BOF's kind: 0x0005 the globals, 0x0010 a worksheet, 0x0020 a chart).
struct Header {
    int at, type, length, substream;
};

std::vector<Header> headers(const QByteArray& stream, int* end) {
    std::vector<Header> out;
    std::vector<int> open;
    int at = 0;
    for (; at + 4 <= stream.size(); at += 4 + u16At(stream, at + 2)) {
        const int type = u16At(stream, at), length = u16At(stream, at + 2);
        if (type == 0x0809 && length >= 4) open.push_back(u16At(stream, at + 6));
        out.push_back({at, type, length, open.empty() ? 0 : open.back()});
        if (type == 0x000A && !open.empty()) open.pop_back();
    }
    *end = at;
    return out;
}

QString hex(int id) {
    return QStringLiteral("0x") +
           QString::number(id, 16).rightJustified(4, QLatin1Char('0')).toUpper();
}

QString substreamName(int kind) {
    switch (kind) {
        case 0x0005:
            return QStringLiteral("the globals");
        case 0x0010:
            return QStringLiteral("a worksheet");
        case 0x0020:
            return QStringLiteral("a chart");
    }
    return QStringLiteral("a substream of kind ") + hex(kind);
}

// A kind of flip no reader can tell: record `from` made `to` in a substream of kind `substream`,
// and why nothing in the bytes tells it. It may only lose cells or, where `sheetsLeave`, take
// sheets out of the list, the others reading as they did.
struct Untellable {
    int from, to, substream;
    bool sheetsLeave;
    const char* why;
};

const Untellable kUntellable[] = {
    {0x00BD, 0x003D, 0x0010, false,
     "a MULRK of two cells is 18 bytes, the one length of a WINDOW1, which the writer of the "
     "public NoGutsRecords.xls and OddStyleRecord.xls puts in its worksheets, and whose fields "
     "(the window's place and size, tab numbers) may hold any value: the row's two cells are "
     "lost"},
    {0x0085, 0x0087, 0x0005, true,
     "a sheet's entry (BOUNDSHEET) made an ADDIN, a record of the globals of any length and "
     "content: the entry is lost, and the sheet's records stand where no entry names them, as a "
     "chart's or a macro sheet's may; the sheets beside them read whole (test_xlsplaces.cpp), "
     "so the sheet leaves the list"},
    {0x0085, 0x0095, 0x0005, true,
     "a sheet's entry (BOUNDSHEET) made an LHNGRAPH, a record of the globals of any length and "
     "content: as for ADDIN, the sheet leaves the list"},
};

const Untellable* untellable(int from, int to, int substream) {
    for (const Untellable& u : kUntellable)
        if (u.from == from && u.to == to && u.substream == substream) return &u;
    return nullptr;
}

// One kind of failure: how often, and the first of them.
struct Kind {
    int count = 0;
    QString example;
};

// Every flip of every header of the workbook `fixture`.
void sweep(const char* fixture) {
    const QByteArray file = fileBytes(
        QStringLiteral(ENVLABELS_SOURCE_DIR "/tests/fixtures/xls-flips/") + QLatin1String(fixture));
    const WorkbookStream stream = workbookStream(file);
    ASSERT_FALSE(stream.bytes.isEmpty());
    // The sound file reads every sheet, and so does its stream put back into a compound file,
    // where it lies from the file's fourth sector on (compoundFile()); each flip is made there.
    const QByteArray soundFile = xlsbuilder::compoundFile(stream.bytes, stream.name);
    constexpr int kStreamAt = 3 * 512;
    ASSERT_EQ(soundFile.mid(kStreamAt, stream.bytes.size()), stream.bytes);
    const WholeRead sound = readWhole(soundFile);
    const WholeRead original = readWhole(file);
    ASSERT_TRUE(original.open) << original.why.toStdString();
    ASSERT_EQ(sound.names, original.names);
    ASSERT_GE(sound.names.size(), 2);
    for (size_t k = 0; k < sound.sheets.size(); ++k) {
        ASSERT_TRUE(original.sheets[k])
            << "the sound file's sheet " << original.names[k].toStdString()
            << " is refused: " << original.why.toStdString();
        ASSERT_TRUE(sound.sheets[k]);
        ASSERT_EQ(difference(sound.sheets[k], original.sheets[k]), QString());
    }
    int end = 0;
    const std::vector<Header> all = headers(stream.bytes, &end);
    ASSERT_EQ(end, stream.bytes.size()) << "the records fill the stream";

    std::map<QString, Kind> kinds;
    const int flips = static_cast<int>(all.size()) * 32;
    int untold = 0;
    for (const Header& h : all)
        for (int bit = 0; bit < 32; ++bit) {
            QByteArray flipped = soundFile;
            const int at = kStreamAt + h.at + bit / 8;
            flipped[at] = static_cast<char>(flipped[at] ^ (1 << (bit % 8)));
            const int to = bit < 16 ? h.type ^ (1 << bit) : h.length ^ (1 << (bit - 16));
            const Untellable* known = bit < 16 ? untellable(h.type, to, h.substream) : nullptr;
            const WholeRead damaged = readWhole(flipped);
            if (!damaged.open) continue;
            QStringList wrong;
            bool lostOnly = true;
            // Each sheet still listed, by its place in the sound list; -1 where the list names
            // one the sound file does not.
            std::vector<int> soundIndex;
            for (const QString& name : damaged.names)
                soundIndex.push_back(static_cast<int>(sound.names.indexOf(name)));
            const bool listShrank =
                damaged.names.size() < sound.names.size() &&
                std::find(soundIndex.begin(), soundIndex.end(), -1) == soundIndex.end();
            if (damaged.names != sound.names) {
                wrong << QStringLiteral("sheets %1")
                             .arg(damaged.names.isEmpty() ? QStringLiteral("none")
                                                          : damaged.names.join(QLatin1Char('|')));
                lostOnly = listShrank && known && known->sheetsLeave;
            }
            if (damaged.names == sound.names || lostOnly) {
                for (size_t k = 0; k < damaged.sheets.size(); ++k) {
                    if (!damaged.sheets[k]) continue;
                    const TablePtr& soundSheet = sound.sheets[soundIndex[k]];
                    const QString d = difference(damaged.sheets[k], soundSheet);
                    if (d.isEmpty()) continue;
                    wrong << damaged.names[k] + QStringLiteral(": ") + d;
                    lostOnly = lostOnly && onlyCellsLost(damaged.sheets[k], soundSheet);
                }
            }
            if (wrong.isEmpty()) continue;
            if (known && lostOnly) {
                ++untold;
                continue;
            }
            const QString kind =
                QStringLiteral("in %1: ").arg(substreamName(h.substream)) +
                (bit < 16 ? QStringLiteral("id %1 made %2").arg(hex(h.type), hex(to))
                          : QStringLiteral("length of %1 %2 made %3")
                                .arg(hex(h.type))
                                .arg(h.length)
                                .arg(to));
            Kind& seen = kinds[kind];
            if (seen.count++ == 0)
                seen.example = QStringLiteral("header at %1, bit %2: %3")
                                   .arg(h.at)
                                   .arg(bit)
                                   .arg(wrong.join(QStringLiteral("; ")));
        }
    QStringList report;
    int failures = 0;
    for (const auto& [kind, seen] : kinds) {
        failures += seen.count;
        report << QStringLiteral("%1 (%2x), e.g. %3").arg(kind).arg(seen.count).arg(seen.example);
    }
    EXPECT_TRUE(kinds.empty()) << failures << " of " << flips << " flips read otherwise (" << untold
                               << " more of the kinds no reader can tell), in " << kinds.size()
                               << " kinds:\n"
                               << report.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

TEST(XlsHeaderFlips, EveryBitOfEveryHeaderIsRefusedOrReadsAsSound) {
    for (const char* fixture :
         {"lo-formulas-chart.xls", "lo-pivot.xls", "gnm-formulas-biff5.xls"}) {
        SCOPED_TRACE(fixture);
        sweep(fixture);
    }
}
