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

QString className(int classIndex) {
    static const char* const names[] = {"A 类数据（字段长正常）", "B 类数据（地址，单位字段超长）",
                                        "C 类数据（地址字段超长）", "D 类数据（单位字段超长）"};
    if (classIndex < 0 || classIndex > 3) return QString();
    return QString::fromUtf8(names[classIndex]);
}

QString countText(int classIndex, int count) {
    static const char* const prefixes[] = {"A 字段长正常， ", "B 地址，单位字段超长",
                                           "C 地址字段超长", "D 单位字段超长"};
    if (classIndex < 0 || classIndex > 3) return QString();
    return QString::fromUtf8(prefixes[classIndex]) + QStringLiteral("记录条数： ") +
           QString::number(count);
}

namespace {

// Empties a class table; one another program dropped is made again, empty.
platform::StoreError emptyClassTable(platform::OwnDb& db, const QString& name) {
    const platform::StoreError restored = db.restoreTable(name);
    return restored.failed() ? restored : db.clearTable(name);
}

}  // namespace

platform::StoreError clearClassTables(platform::OwnDb& db, QStringList* refused) {
    if (const platform::StoreError begun = db.beginTransaction(); begun.failed()) return begun;
    QStringList tables;
    for (const QString& name : core::classTableNames()) {
        const platform::StoreError cleared = emptyClassTable(db, name);
        if (!cleared.failed()) continue;
        if (cleared.ofStore()) {
            // The store has ended the transaction: every table keeps its rows.
            static_cast<void>(db.rollback());
            return cleared;
        }
        tables << cleared.failureMessage(QStringLiteral("不能清空数据表 %1").arg(name));
    }
    if (const platform::StoreError committed = db.commit(); committed.failed()) return committed;
    *refused << tables;
    return platform::StoreError();
}

std::array<int, 4> classRowCounts(platform::OwnDb& db, QStringList* problems,
                                  bool storeFailureSaid) {
    std::array<int, 4> counts{};
    bool gone = false;  // a class table another program dropped
    for (int k = 0; k < 4; ++k) {
        const QString& name = core::classTableNames()[k];
        platform::StoreError error;
        const platform::RecordsetPtr rows = db.openTable(name, &error);
        const QString unreadable = QStringLiteral("不能读取 ") + className(k);
        if (platform::isOpen(rows)) {
            counts[k] = rows->recordCount();
        } else if (error.tableMissing()) {
            *problems << core::classTableGone(unreadable);
            gone = true;
        } else if (!error.ofStore()) {
            *problems << error.failureMessage(unreadable);
        } else if (!storeFailureSaid) {
            *problems << error.failureMessage(QStringLiteral("不能读取归类表"));
            storeFailureSaid = true;
        }
    }
    // What helps, once for the classes gone.
    if (gone) *problems << core::classTablesMadeAgain();
    return counts;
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

// A step of a run that did not go through, as the run reports it: none (an empty message), a
// failure that ends the run (the own database itself failed, or the run's transaction could not
// be begun or kept), or a statement a class table refused, which costs what it was to write
// while the run goes on.
struct Setback {
    QString message;
    bool endsRun = false;

    bool failed() const { return !message.isEmpty(); }
};

// The setback of a step that ends the run whatever failed: the run is not done, what failed, why
// and what helps.
Setback runEnded(const platform::StoreError& error, const QString& step) {
    if (!error.failed()) return Setback();
    return Setback{error.failureMessage(QStringLiteral("归类没有完成，") + step), true};
}

// The setback of a step on a class table: a failure of the own database itself ends the run and
// names the class as the window shows it; a statement the table refused names the table, whose
// own definition refused it.
Setback classStep(const platform::StoreError& error, const QString& storeStep,
                  const QString& refusedStep) {
    if (error.ofStore()) return runEnded(error, storeStep);
    return Setback{error.failureMessage(refusedStep), false};
}

// One class table as a run writes it: the rows of the records classified since the last
// write wait in `cells` and are appended together.
struct Target {
    int classIndex = 0;
    QString name;
    std::vector<int> sizes;  // the defined size of each column written
    QString problem;         // why no row can be written to it
    std::vector<platform::Value> cells;
    std::vector<int> positions;  // the record of each waiting row
};

// Empties the table of class `k` and learns the sizes of the columns written.
Setback openTarget(platform::OwnDb& db, int k, const QStringList& columns, Target* t) {
    t->classIndex = k;
    t->name = core::classTableNames()[k];
    const QString& name = t->name;
    const QString shown = className(k);
    platform::StoreError error = emptyClassTable(db, name);
    if (error.failed())
        return classStep(error, QStringLiteral("不能清空 %1").arg(shown),
                         QStringLiteral("不能清空数据表 %1").arg(name));
    const platform::RecordsetPtr rows = db.openTable(name, &error);
    if (!platform::isOpen(rows))
        return classStep(error, QStringLiteral("不能读取 %1").arg(shown),
                         QStringLiteral("不能打开数据表 %1").arg(name));
    for (const QString& column : columns) {
        const int i = rows->fieldIndex(column);
        if (i < 0) return Setback{QStringLiteral("数据表 %1 中没有列“%2”").arg(name, column)};
        t->sizes.push_back(rows->fieldDefinedSize(i));
    }
    return Setback();
}

// Writes the waiting rows, adding the rows written to *written. When the table refuses them
// together, each is written alone, so that only the rows refused are lost; the setback then
// names the last of them. When the own database itself fails, nothing more is written.
Setback writeRows(Target& t, platform::OwnDb& db, const QStringList& columns, int* written) {
    const int rows = static_cast<int>(t.positions.size());
    Setback setback;
    platform::StoreError error;
    if (rows > 0) error = db.appendRows(t.name, columns, t.cells);
    if (rows > 0 && !error.failed()) {
        *written += rows;
    } else if (rows > 0 && !error.ofStore()) {
        const size_t width = static_cast<size_t>(columns.size());
        for (int r = 0; r < rows && !error.ofStore(); ++r) {
            const auto first = t.cells.begin() + static_cast<long>(r * width);
            error =
                db.appendRows(t.name, columns, std::vector<platform::Value>(first, first + width));
            if (!error.failed())
                ++*written;
            else if (!error.ofStore())
                setback.message =
                    error.failureMessage(QStringLiteral("第 %1 条记录不能写入数据表 %2")
                                             .arg(t.positions[r])
                                             .arg(t.name));
        }
    }
    if (error.ofStore())
        setback = runEnded(error, QStringLiteral("不能写入 %1").arg(className(t.classIndex)));
    t.cells.clear();
    t.positions.clear();
    return setback;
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
    // nests its own inside it. Every step's setback comes here: one that ends the run ends its
    // transaction with nothing kept; any other is the run's last error, and the run goes on.
    bool transactionOpen = false;
    auto goesOn = [&](const Setback& setback) {
        if (setback.endsRun) {
            if (transactionOpen) static_cast<void>(db->rollback());
            result.counts = {};
            result.status = RunResult::Status::Failed;
            result.lastError = setback.message;
            return false;
        }
        if (setback.failed()) result.lastError = setback.message;
        return true;
    };
    if (!goesOn(runEnded(db->beginTransaction(), QStringLiteral("不能开始写入归类表"))))
        return result;
    transactionOpen = true;
    std::array<Target, 4> targets;
    for (int k = 0; k < 4; ++k) {
        const Setback opened = openTarget(*db, k, columns, &targets[k]);
        if (!goesOn(opened)) return result;
        targets[k].problem = opened.message;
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
            if (t.positions.size() >= kRowsPerWrite &&
                !goesOn(writeRows(t, *db, columns, &result.counts[k])))
                return result;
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
        for (int k = 0; k < 4; ++k) {
            const platform::StoreError error = db->clearTable(core::classTableNames()[k]);
            if (error.ofStore() &&
                !goesOn(runEnded(error, QStringLiteral("不能清空 %1").arg(className(k)))))
                return result;
        }
        transactionOpen = false;
        if (!goesOn(runEnded(db->commit(), QStringLiteral("不能清空归类表")))) return result;
        result.counts = {};
        result.status = RunResult::Status::Stopped;
        return result;
    }
    for (int k = 0; k < 4; ++k)
        if (!goesOn(writeRows(targets[k], *db, columns, &result.counts[k]))) return result;
    transactionOpen = false;
    if (!goesOn(runEnded(db->commit(), QStringLiteral("不能保存归类结果")))) return result;
    records->moveLast();
    result.status = RunResult::Status::Done;
    return result;
}

}  // namespace classify
