#include "classify/classifier.h"

#include "basic/chars.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "core/fields.h"

#include <QElapsedTimer>

#include <vector>

namespace classify {

ClassIndex classOf(int addressChars, int unitChars, int lineChars) {
    const bool addressLong = addressChars > lineChars;
    const bool unitLong = unitChars > lineChars;
    if (addressLong && unitLong) return ClassB;
    if (addressLong) return ClassC;
    if (unitLong) return ClassD;
    return ClassA;
}

const QStringList& classColumns() {
    static const QStringList names = {QStringLiteral("邮编"), QStringLiteral("地址"),
                                      QStringLiteral("单位"), QStringLiteral("人名"),
                                      QStringLiteral("职务"), QStringLiteral("唯一性代码"),
                                      QStringLiteral("部门"), QStringLiteral("备用名")};
    return names;
}

QString columnText(const platform::Value& value, int definedSize) {
    // Blanks around the value never count against the column's size; a line break or tab is
    // stored as the one blank it prints as.
    const QString text = platform::fieldLine(value);
    return platform::trimBlanksRight(platform::leftChars(text, definedSize));
}

QString countText(int classIndex, int count) {
    static const char* const prefixes[] = {"A 字段长正常， ", "B 地址，单位字段超长",
                                           "C 地址字段超长", "D 单位字段超长"};
    if (classIndex < 0 || classIndex > 3) return QString();
    return QString::fromUtf8(prefixes[classIndex]) + QStringLiteral("记录条数： ") +
           QString::number(count);
}

namespace {

// The column of the print records that the field map pairs with a standard field: the first
// List3 item equal to the name once trimmed; -1 when none is.
int mappedColumn(const QStringList& list3, const QString& name) {
    for (int j = 0; j < list3.size(); ++j)
        if (platform::trimBlanks(list3[j]) == name) return j;
    return -1;
}

// A field of record `position` as the classification measures it: as it prints (one line),
// empty for a null value, a field not paired or a column the records lack.
QString measuredText(const platform::Recordset& rs, int position, int column) {
    if (column < 0) return QString();
    return platform::fieldLine(rs.fieldAt(position, column));
}

// One class table as a run writes it: the rows of the records classified since the last
// write wait in `cells` and are appended together.
struct Target {
    QString name;
    std::vector<int> sizes;  // the defined size of each column written
    QString problem;         // why no row can be written to it
    std::vector<platform::Value> cells;
    std::vector<int> positions;  // the record of each waiting row
};

// Empties one class table and learns the sizes of the columns written.
Target openTarget(platform::OwnDb& db, const QString& name, const QStringList& columns) {
    Target t;
    t.name = name;
    if (!db.clearTable(name)) {
        t.problem = QStringLiteral("不能清空数据表 %1：%2").arg(name, db.lastError());
        return t;
    }
    const platform::RecordsetPtr rows = db.openTable(name);
    if (!platform::isOpen(rows)) {
        t.problem = QStringLiteral("不能打开数据表 %1：%2").arg(name, db.lastError());
        return t;
    }
    for (const QString& column : columns) {
        const int i = rows->fieldIndex(column);
        if (i < 0) {
            t.problem = QStringLiteral("数据表 %1 中没有列“%2”").arg(name, column);
            return t;
        }
        t.sizes.push_back(rows->fieldDefinedSize(i));
    }
    return t;
}

// Writes the waiting rows. When the table refuses them together, each is written alone, so
// that only the rows refused are lost; *error then describes the last of them.
int writeRows(Target& t, platform::OwnDb& db, const QStringList& columns, QString* error) {
    const int rows = static_cast<int>(t.positions.size());
    int written = 0;
    if (rows > 0 && db.appendRows(t.name, columns, t.cells)) {
        written = rows;
    } else if (rows > 0) {
        const size_t width = static_cast<size_t>(columns.size());
        for (int r = 0; r < rows; ++r) {
            const auto first = t.cells.begin() + static_cast<long>(r * width);
            if (db.appendRows(t.name, columns, std::vector<platform::Value>(first, first + width)))
                ++written;
            else
                *error = QStringLiteral("第 %1 条记录不能写入数据表 %2：%3")
                             .arg(t.positions[r])
                             .arg(t.name, db.lastError());
        }
    }
    t.cells.clear();
    t.positions.clear();
    return written;
}

}  // namespace

RunResult classifyPrintRecords(const LineChars& lineChars, const Pause& pause, int pauseMs) {
    RunResult result;
    core::AppState& s = core::state();
    const platform::RecordsetPtr records = s.printRecordset;
    const platform::OwnDbPtr db = s.ownDbConnection;
    if (!platform::hasRecords(records) || !db) return result;

    // The columns of the address, the organisation and each class column, found once. A class
    // column that the field map does not pair stays null.
    const int addressColumn = mappedColumn(s.list3, QStringLiteral("地址"));
    const int unitColumn = mappedColumn(s.list3, QStringLiteral("单位"));
    const QStringList& columns = classColumns();
    std::array<int, 8> source{};
    for (int c = 0; c < 8; ++c) source[c] = mappedColumn(s.list3, columns[c]);

    // One transaction for the run; a window that writes the own database while events run
    // nests its own inside it.
    const bool inTransaction = db->beginTransaction();
    std::array<Target, 4> targets;
    for (int k = 0; k < 4; ++k) {
        targets[k] = openTarget(*db, core::classTableNames()[k], columns);
        if (!targets[k].problem.isEmpty()) result.lastError = targets[k].problem;
    }
    auto writeAll = [&] {
        for (int k = 0; k < 4; ++k)
            result.counts[k] += writeRows(targets[k], *db, columns, &result.lastError);
    };

    constexpr size_t kRowsPerWrite = 1000;
    const int count = records->recordCount();
    QElapsedTimer sincePause;
    sincePause.start();
    bool stopped = false;
    for (int position = 1; position <= count; ++position) {
        const int k =
            classOf(platform::charCount(measuredText(*records, position, addressColumn)),
                    platform::charCount(measuredText(*records, position, unitColumn)), lineChars());
        Target& t = targets[k];
        if (!t.problem.isEmpty()) {
            result.lastError = t.problem;  // the row is lost
        } else {
            for (int c = 0; c < 8; ++c) {
                if (source[c] < 0)
                    t.cells.emplace_back();
                else
                    t.cells.emplace_back(
                        columnText(records->fieldAt(position, source[c]), t.sizes[c]));
            }
            t.positions.push_back(position);
            if (t.positions.size() >= kRowsPerWrite)
                result.counts[k] += writeRows(t, *db, columns, &result.lastError);
        }

        if (position < count && sincePause.elapsed() >= pauseMs) {
            if (!pause(position) || s.printRecordset != records || !records->isOpen()) {
                stopped = true;
                break;
            }
            sincePause.restart();
        }
    }

    if (stopped) {
        // Part of a classification is no classification: the class tables are left empty.
        for (const QString& name : core::classTableNames()) db->clearTable(name);
        if (inTransaction) db->commit();
        result.counts = {};
        result.status = RunResult::Status::Stopped;
        return result;
    }
    writeAll();
    if (inTransaction && !db->commit()) {
        result.lastError = db->lastError();
        db->rollback();
        result.counts = {};  // nothing of the run was kept
    }
    records->moveLast();
    result.status = RunResult::Status::Done;
    return result;
}

}  // namespace classify
