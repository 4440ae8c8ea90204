// Print records for the envelope tests: the eight standard fields an envelope reads, held in
// columns named c0 … c7 in an order of their own and paired through the field map by
// position, as the envelope reads them.
#pragma once

#include "core/appstate.h"
#include "core/stateevents.h"
#include "data/recordset.h"
#include "device/recordingcanvas.h"
#include "layout/layoutstate.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace envtest {

// One envelope's fields, in a natural order.
struct Fields {
    platform::Value postcode, address, unit, name, title, code, department, spareName;
};

// The standard field of column i of the records.
inline const QStringList& pairedFields() {
    static const QStringList names = {QStringLiteral("人名"), QStringLiteral("备用名"),
                                      QStringLiteral("地址"), QStringLiteral("唯一性代码"),
                                      QStringLiteral("邮编"), QStringLiteral("部门"),
                                      QStringLiteral("单位"), QStringLiteral("职务")};
    return names;
}

inline QList<platform::Value> columnsOf(const Fields& f) {
    return {f.name, f.spareName, f.address, f.code, f.postcode, f.department, f.unit, f.title};
}

// Record i (from 1) of generated records.
inline Fields numbered(int i) {
    return {QStringLiteral("1%1").arg(i, 5, 10, QLatin1Char('0')),
            QStringLiteral("地址%1").arg(i),
            QStringLiteral("单位%1").arg(i),
            QStringLiteral("人%1").arg(i),
            QStringLiteral("职%1").arg(i),
            QStringLiteral("C%1").arg(i),
            QStringLiteral("部%1").arg(i),
            QStringLiteral("备%1").arg(i)};
}

inline platform::RecordsetPtr recordsOf(const QList<Fields>& rows) {
    auto t = std::make_shared<platform::Table>();
    for (int i = 0; i < pairedFields().size(); ++i)
        t->columns.push_back({QStringLiteral("c%1").arg(i), 80});
    for (const Fields& f : rows)
        for (const platform::Value& v : columnsOf(f)) t->append(v);
    return platform::Recordset::open(t, QStringLiteral("addresses"));
}

inline platform::RecordsetPtr records(int n) {
    QList<Fields> rows;
    for (int i = 1; i <= n; ++i) rows << numbered(i);
    return recordsOf(rows);
}

// Makes `rs` the print records, column i paired with pairedFields()[i].
inline void usePrintRecords(platform::RecordsetPtr rs) {
    core::AppState& s = core::state();
    s.list2.clear();
    for (int i = 0; i < pairedFields().size(); ++i) s.list2 << QStringLiteral("c%1").arg(i);
    s.list3 = pairedFields();
    s.sourceTable = QStringLiteral("addresses");
    s.currentTable = s.sourceTable;
    core::setPrintRecordset(std::move(rs));
}

// One drawn text as a test expects it: its text, text item (font record), X and Y.
struct Item {
    QString text;
    int font;
    double x, y;
};

// Checks the drawn texts against `want`, in order; the font sizes are the items' working sizes.
inline void expectItems(const std::vector<platform::RecordingCanvas::Item>& got,
                        const std::vector<Item>& want, const layout::LayoutState& l,
                        double tolerance = 1e-9) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const std::string what = std::to_string(i) + " " + want[i].text.toStdString();
        EXPECT_EQ(got[i].text, want[i].text) << what;
        EXPECT_EQ(got[i].font, l.textItemFont[want[i].font]) << what;
        EXPECT_NEAR(got[i].x, want[i].x, tolerance) << what;
        EXPECT_NEAR(got[i].y, want[i].y, tolerance) << what;
    }
}

}  // namespace envtest
