// Print records of address labels for the label window tests: the eight columns the label
// renderers read, paired with the standard fields of the same names.
#pragma once

#include "core/appstate.h"
#include "core/stateevents.h"
#include "data/recordset.h"

#include <QStringList>

#include <functional>

namespace labeltest {

inline const QStringList& labelColumns() {
    static const QStringList names = {QStringLiteral("邮编"), QStringLiteral("地址"),
                                      QStringLiteral("单位"), QStringLiteral("人名"),
                                      QStringLiteral("职务"), QStringLiteral("唯一性代码"),
                                      QStringLiteral("部门"), QStringLiteral("备用名")};
    return names;
}

// Record i (1-based) of the generated records: "10000i", "地址i", "单位i", "人i", "职i", "Ci",
// "部i", "备i".
inline QStringList generatedRecord(int i) {
    return {QStringLiteral("1%1").arg(i, 5, 10, QLatin1Char('0')),
            QStringLiteral("地址%1").arg(i),
            QStringLiteral("单位%1").arg(i),
            QStringLiteral("人%1").arg(i),
            QStringLiteral("职%1").arg(i),
            QStringLiteral("C%1").arg(i),
            QStringLiteral("部%1").arg(i),
            QStringLiteral("备%1").arg(i)};
}

// Records whose values come from `row` (i from 1), in a table named `table`.
inline platform::RecordsetPtr records(int n, const QString& table = QStringLiteral("t"),
                                      const std::function<QList<platform::Value>(int)>& row = {}) {
    auto t = std::make_shared<platform::Table>();
    for (const QString& c : labelColumns()) t->columns.push_back({c, 50});
    for (int i = 1; i <= n; ++i) {
        if (row) {
            for (const platform::Value& v : row(i)) t->append(v);
        } else {
            for (const QString& v : generatedRecord(i)) t->append(platform::Value(v));
        }
    }
    return platform::Recordset::open(t, table);
}

// Makes `rs` the print records with the field map pairing every column with its namesake.
inline void usePrintRecords(platform::RecordsetPtr rs) {
    core::state().list2 = labelColumns();
    core::state().list3 = labelColumns();
    core::state().sourceTable = rs ? rs->sourceName() : QString();
    core::state().currentTable = core::state().sourceTable;
    core::setPrintRecordset(std::move(rs));
}

}  // namespace labeltest

#include "device/recordingcanvas.h"
#include "layout/layoutstate.h"

#include <gtest/gtest.h>

#include <vector>

namespace labeltest {

// One drawn text as a test expects it: its text, text item (font record), X (negative: where
// the text before it ended) and Y.
struct Item {
    QString text;
    int font;
    double x;
    double y;
};

// Checks `want` against the drawn texts from `first` on.
inline void expectItems(const std::vector<platform::RecordingCanvas::Item>& items, size_t first,
                        const std::vector<Item>& want, const layout::LayoutState& l) {
    ASSERT_GE(items.size(), first + want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const auto& got = items[first + i];
        const Item& e = want[i];
        const std::string what = std::to_string(i) + " " + e.text.toStdString();
        EXPECT_EQ(got.text, e.text) << what;
        EXPECT_EQ(got.font, l.textItemFont[e.font]) << what;
        const double x = e.x >= 0 ? e.x : items[first + i - 1].x + items[first + i - 1].width;
        EXPECT_NEAR(got.x, x, 1e-9) << what;
        EXPECT_NEAR(got.y, e.y, 1e-4) << what;
    }
}

// The texts of the labels a redraw of the label window drew on `c`: every drawn text but the
// guide lines' rules (a line of "-") and column marks ("|").
inline std::vector<platform::RecordingCanvas::Item> labelTexts(const platform::RecordingCanvas& c) {
    std::vector<platform::RecordingCanvas::Item> out;
    for (const auto& t : c.texts()) {
        const bool rule = !t.text.isEmpty() && t.text.count(QLatin1Char('-')) == t.text.size();
        if (!rule && t.text != QLatin1String("|")) out.push_back(t);
    }
    return out;
}

// Records of the eight label columns from explicit rows of texts (null for a missing row
// value), in a table named `table`.
inline platform::RecordsetPtr recordsOf(const QString& table, const QList<QStringList>& rows) {
    return records(static_cast<int>(rows.size()), table, [&](int i) {
        QList<platform::Value> values;
        for (const QString& v : rows[i - 1]) values << platform::Value(v);
        while (values.size() < labelColumns().size()) values << platform::Value();
        return values;
    });
}

}  // namespace labeltest
