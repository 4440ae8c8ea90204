// What window tests read back from a page or a run: the records a run of texts names, and the
// print-range dialog of a window confirmed with a range.
#pragma once

#include "app/printfm6.h"
#include "device/recordingcanvas.h"
#include "print/printwindow.h"
#include "widgets/form.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

#include <set>
#include <vector>

namespace testsupport {

// The record numbers a run of texts names, in order, each once (every record's name is
// "人<n>").
inline std::vector<int> recordsIn(const std::vector<platform::RecordingCanvas::Item>& texts) {
    static const QRegularExpression name(QStringLiteral("人(\\d+)"));
    std::vector<int> out;
    std::set<int> seen;
    for (const platform::RecordingCanvas::Item& t : texts) {
        auto it = name.globalMatch(t.text);
        while (it.hasNext()) {
            const int n = it.next().captured(1).toInt();
            if (seen.insert(n).second) out.push_back(n);
        }
    }
    return out;
}

// from, from + 1, …, to.
inline std::vector<int> numbers(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// The print-range dialog of `w`, confirmed with start..end; it closes.
inline void setRange(PrintWindow* w, int start, int end) {
    w->barButton(print::BarRole::PrintRange)->click();
    printFm6* range = platform::forms().find<printFm6>();
    ASSERT_NE(range, nullptr);
    range->Check1->setChecked(false);
    range->Text1->setText(QString::number(start));
    range->Text2->setText(QString::number(end));
    range->Command1->click();
    ASSERT_EQ(platform::forms().find<printFm6>(), nullptr);
}

}  // namespace testsupport
