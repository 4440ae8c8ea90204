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

bool clearClassTables(platform::OwnDb& db, QStringList* problems) {
    const QString what = QStringLiteral("不能清空归类表");
    if (!db.beginTransaction()) {
        *problems << db.failureMessage(what);
        return false;
    }
    QStringList refused;
    for (const QString& name : core::classTableNames()) {
        if (db.clearTable(name)) continue;
        if (db.lastFailureOfStore()) {
            db.rollback();
            *problems << db.failureMessage(what);
            return false;
        }
        refused << db.failureMessage(QStringLiteral("不能清空数据表 %1").arg(name));
    }
    if (!db.commit()) {
        *problems << db.failureMessage(what);
        return false;
    }
    *problems << refused;
    return true;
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

// What a run says when the own database itself fails at `step`: the run is not done, what
// failed, why and what helps.
QString runFailure(const platform::OwnDb& db, const QString& step) {
    return db.failureMessage(QStringLiteral("归类没有完成，") + step);
}

// A step of a run that failed: a failure of the own database itself ends the run (`*failed`);
// any other is the target's problem, or the run's last error.
void noteStep(const platform::OwnDb& db, const QString& step, QString* problem, QString* failed) {
    if (db.lastFailureOfStore())
        *failed = runFailure(db, step);
    else
        *problem = db.failureMessage(step);
}

// Empties one class table and learns the sizes of the columns written.
Target openTarget(platform::OwnDb& db, const QString& name, const QStringList& columns,
                  QString* failed) {
    Target t;
    t.name = name;
    if (!db.clearTable(name)) {
        noteStep(db, QStringLiteral("不能清空数据表 %1").arg(name), &t.problem, failed);
        return t;
    }
    const platform::RecordsetPtr rows = db.openTable(name);
    if (!platform::isOpen(rows)) {
        noteStep(db, QStringLiteral("不能打开数据表 %1").arg(name), &t.problem, failed);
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
// that only the rows refused are lost; *error then describes the last of them. When the own
// database itself fails, nothing more is written and *failed says why.
int writeRows(Target& t, platform::OwnDb& db, const QStringList& columns, QString* error,
              QString* failed) {
    const int rows = static_cast<int>(t.positions.size());
    int written = 0;
    if (rows > 0 && db.appendRows(t.name, columns, t.cells)) {
        written = rows;
    } else if (rows > 0) {
        const size_t width = static_cast<size_t>(columns.size());
        for (int r = 0; r < rows && !db.lastFailureOfStore(); ++r) {
            const auto first = t.cells.begin() + static_cast<long>(r * width);
            if (db.appendRows(t.name, columns, std::vector<platform::Value>(first, first + width)))
                ++written;
            else if (!db.lastFailureOfStore())
                *error = db.failureMessage(QStringLiteral("第 %1 条记录不能写入数据表 %2")
                                               .arg(t.positions[r])
                                               .arg(t.name));
        }
        if (db.lastFailureOfStore())
            *failed = runFailure(db, QStringLiteral("不能写入数据表 %1").arg(t.name));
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
    // nests its own inside it. A failure of the own database ends it with nothing kept.
    QString failed;
    auto fail = [&](bool transactionOpen) {
        if (transactionOpen) db->rollback();
        result.counts = {};
        result.status = RunResult::Status::Failed;
        result.lastError = failed;
        return result;
    };
    if (!db->beginTransaction()) {
        failed = runFailure(*db, QStringLiteral("不能开始写入归类表"));
        return fail(false);
    }
    std::array<Target, 4> targets;
    for (int k = 0; k < 4; ++k) {
        targets[k] = openTarget(*db, core::classTableNames()[k], columns, &failed);
        if (!failed.isEmpty()) return fail(true);
        if (!targets[k].problem.isEmpty()) result.lastError = targets[k].problem;
    }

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
            if (t.positions.size() >= kRowsPerWrite) {
                result.counts[k] += writeRows(t, *db, columns, &result.lastError, &failed);
                if (!failed.isEmpty()) return fail(true);
            }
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
        for (const QString& name : core::classTableNames()) {
            if (db->clearTable(name) || !db->lastFailureOfStore()) continue;
            failed = runFailure(*db, QStringLiteral("不能清空数据表 %1").arg(name));
            return fail(true);
        }
        if (!db->commit()) {
            failed = runFailure(*db, QStringLiteral("不能清空归类表"));
            return fail(false);
        }
        result.counts = {};
        result.status = RunResult::Status::Stopped;
        return result;
    }
    for (int k = 0; k < 4; ++k) {
        result.counts[k] += writeRows(targets[k], *db, columns, &result.lastError, &failed);
        if (!failed.isEmpty()) return fail(true);
    }
    if (!db->commit()) {
        failed = runFailure(*db, QStringLiteral("不能保存归类结果"));
        return fail(false);
    }
    records->moveLast();
    result.status = RunResult::Status::Done;
    return result;
}

}  // namespace classify
