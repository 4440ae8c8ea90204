// Whether a window's page, at 100 % and at its place, fits the printer's sheet in the run's
// orientation, and the question a run asks when it does not: by how much it runs over, and what
// to do about it.
#pragma once

#include "device/canvas.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace print {

// A window's page as a run prints it.
struct PageOnPaper {
    // What the question calls the page ("信封", "标签纸", "页面").
    QString what;
    // Its size at 100 %, millimetres.
    double width = 0, height = 0;
    // A page placed on the printable area (the envelope, at its place, which is its print
    // offset); else a page the size of a sheet, laid on the sheet from its corner.
    bool placed = false;
    double left = 0, top = 0;
    // The run's orientation; none: the printer's own.
    std::optional<platform::Orientation> orientation;
    // Where the user chooses the orientation ("打印机设置", "信封打印方向"); empty when the run
    // fixes it.
    QString orientationSetting;
    // What the question calls the orientation, and the words for portrait and landscape runs.
    QString orientationName = QStringLiteral("打印方向");
    QString portraitName = QStringLiteral("纵向");
    QString landscapeName = QStringLiteral("横向");
    // What the user can do besides turning the page, when the window knows better than a paper
    // of the page's size.
    QStringList advice;
};

// A page the size of a sheet, laid on the sheet from its corner as the printer stands, whose
// orientation the user chooses in 打印机设置.
PageOnPaper sheetPage(const QString& what, double width, double height);

// The printer's sheet in one orientation: its size, and the corner of the printable area from
// which every position is taken (millimetres).
struct Sheet {
    double width = 0, height = 0, originX = 0, originY = 0;
};
Sheet sheetOf(const platform::PagedCanvas& printer);

// How far the page runs over each edge of the sheet (millimetres; an overrun smaller than
// the rounding of single-precision places does not count).
struct Overrun {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool any() const;
};
Overrun overrunOf(const PageOnPaper& page, const Sheet& sheet);

// The question of a run whose page runs over the sheet (in the run's orientation `run`):
// where and by how much, the page and the sheet, and what to do (a paper that holds the page,
// the other orientation when the page fits the sheet turned, a place inside the sheet).
QString overrunQuestion(const PageOnPaper& page, platform::Orientation run, const Sheet& sheet,
                        const Sheet& turnedSheet);

}  // namespace print
