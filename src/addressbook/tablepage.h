// The page of the tabular address books (formats 2 and 3): the title, a ruled table of a header
// row and one row per record, empty ruled rows that fill the table up to the page size, and the
// page number. The page is composed once and drawn on the preview (printA: the number centred
// across the picture) or printed (printB: landscape, the number at x 145 mm), all in
// millimetres. Horizontal rules are lines; the vertical rules are "|" characters printed in
// every row at the column boundaries, so that the bars of consecutive rows join.
#pragma once

#include "basic/textitemfont.h"
#include "device/canvas.h"
#include "render/job.h"
#include "render/printloop.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace addressbook {

// The table layout of one tabular window, millimetres on the page.
struct TableLayout {
    int16_t tableCharStep = 0;  // width of "宽" in the page's font, whole mm
    double tableLeft = 0;       // X of the table's left end
    int16_t tableWidth = 0;     // length of the horizontal rules
    double tableTop = 0;        // Y of the first rule
    int16_t bookTitleLeft = 0;  // the title stands at X bookTitleLeft + 115
    double bookTitleTop = 0;
    std::array<double, 6> boxShift{};  // [1..5]: shift of the right boundary of column box k
    int16_t selectedBox = 0;           // the box 增宽 and 变窄 act on
    platform::TextItemFont titleFont;
    platform::TextItemFont fieldNameFont;
    platform::TextItemFont contentFont;
};

// The six columns of a format: the header texts, the standard fields they show and the inner
// boundaries 1..5 before their shifts, in mm from tableLeft.
struct TableColumns {
    std::array<const char*, 6> headers;
    std::array<const char*, 6> fields;
    std::array<double, 5> boundaries;
};

// Format 2 (邮政): 姓名 职务 单位 地址 邮编 电话1. Format 3 (电信): 姓名 职务 单位 电话1 手机
// Email.
const TableColumns& format2Columns();
const TableColumns& format3Columns();

// The X of boundary k (1..5) and of the text of column c (1..6), in mm from tableLeft.
double boundaryX(const TableColumns& columns, const TableLayout& t, int k);
double columnTextX(const TableColumns& columns, const TableLayout& t, int c);

// What a page draws: the layout, its columns and the title.
struct TablePage {
    const TableLayout* layout = nullptr;
    const TableColumns* columns = nullptr;
    QString title;
};

// printA: page job.pageIndex on a preview picture `pictureWidth` mm wide, named job.currentPage
// and centred across it. Nothing without records. Stops on the last record drawn, or past the
// last one when the page ran out of records.
render::RecordStop drawTablePreview(platform::Canvas& c, const render::PageJob& job,
                                    const TablePage& page, double pictureWidth);

// printB: pages job.currentPage to job.endPage on the printer, set to landscape first (which
// it stays), one sheet per page, the page number at x 145 mm. A page that would start past the
// last record begins no sheet. `sheetFull` is told each page whose rows all held records.
// Gives where the run stopped reading.
render::RecordStop printTablePages(platform::PagedCanvas& printer, const render::PageJob& job,
                                   const TablePage& page,
                                   const std::function<void(int32_t)>& sheetFull = {});

}  // namespace addressbook
