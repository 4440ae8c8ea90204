// The full-record listing window "打印全记录浏览": the print records in two views, the data view
// (a read-only grid over every column) and the page view (one page of the listing, every column
// of every record as name and value, two records side by side or one per row), with the paper,
// zoom, records per page, body font and spacing controls, paging, printing, test printing and
// the print-range dialog. Nothing in the program shows it; it is opened from code.
#pragma once

#include "basic/textitemfont.h"
#include "listing/listinglayout.h"
#include "print/printwindow.h"
#include "widgets/datagrid.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include <array>

class printFm5 : public PrintWindow {
    Q_OBJECT
public:
    printFm5();

    void Form_Load() override;
    // Shows the current page, which the print-range dialog may have changed meanwhile.
    void Form_Activate() override;

    // Public procedures.
    void printA();       // draws page pageIndex, two records a row, on Picture2
    void printB();       // prints pages currentPage to endPage, two records a row
    void printD();       // draws page pageIndex, one record a row, on Picture2
    void printE();       // prints pages currentPage to endPage, one record a row
    void print_testD();  // prints page pageIndex, one record a row, as a document of its own
    void printSelect();  // clears Picture2 and draws the page in the window's mode
    void sf5_Setup();
    void sf5_Setup2();
    // Procedures no control calls.
    void set_record8_1();  // 8 a page with line spacing, record space and top margin 1
    void set_record10();   // as the menu item 10条记录(双栏)
    void set_record2_D();  // the single-column mode, 2 a page
    void back_printFm2();  // closes the window and shows the print menu again

    // Menu families and controls.
    void open_word_Click();           // 字选择 > 打开字库
    void page_Click(int index);       // 纸尺寸: 0..4 = A3, A4, A5, B4, B5
    void zoom_Click(int index);       // 缩放: 0..4 = 100 %, 75 %, 50 %, 30 %, 整页（35 %）
    void record_Click(int index);     // 规格: 0..2 = 8, 10, 12 records a page
    void Command14_Click();           // 记录数/页加
    void Command15_Click();           // 减 (records a page)
    void adjust_Click(int index);     // the adjusters of Toolbar2 in their order (see adjusters)
    void Command16_Click();           // 打印预览 / 数据显示
    void Command19_Click(int index);  // grid buttons: 0 "<<", 1 "<", 2 ">", 3 ">>"
    void DataGrid1_Moved();           // the user moved in the grid
    void Command11_Click();           // 打印
    void Command10_Click();           // 打印测试
    void Command6_Click();            // 打印范围
    void Command5_Click();            // 返回

    // Controls.
    QToolBar* Toolbar1;
    QComboBox* Combo1;
    QLineEdit* Text10;  // paper
    QLineEdit* Text11;  // zoom
    QLineEdit* Text12;  // records per page
    QPushButton* Command14;
    QPushButton* Command15;
    QToolBar* Toolbar2;
    QLineEdit* Text1;  // line spacing
    QLineEdit* Text2;  // left margin
    QLineEdit* Text3;  // top margin
    QLineEdit* Text4;  // record space
    // Toolbar2's buttons by adjuster index: Command1, 2, 3, 4, 7, 8, 12, 13.
    std::array<QPushButton*, 8> adjusters{};
    QFrame* Frame2;  // the data view
    platform::DataGrid* DataGrid1;
    QLineEdit* Text9;
    std::array<QPushButton*, 4> Command19{};
    QFrame* Frame1;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QLineEdit* Text8;
    std::array<QPushButton*, 4> Command9{};
    QPushButton* Command10;
    QPushButton* Command11;
    QPushButton* Command6;
    QPushButton* Command16;
    QPushButton* Command5;

    // The window's layout state and the font the font dialog returned last.
    listing::ListingLayout listingLayout;
    platform::TextItemFont CommonDialog1;

protected:
    int rebuildRecordsPerPage() const override { return ownRecordsPerPage_; }
    // 10 a page, the whole set, the position.
    void loadWithRecords() override;
    void scaleToBase() override { sf5_Setup(); }
    void scaleToZoom() override { sf5_Setup2(); }
    double* ownZoom() override { return &listingLayout.zoomFactor; }
    void redrawPage() override { printSelect(); }
    void printRange(platform::PagedCanvas& printer) override;
    // The page at 100 %, as the printer stands.
    std::optional<print::PageOnPaper> pageOnPaper() const override;
    // Before a run: its rows fit the page, then the page the paper.
    bool readyToPrint() override;
    QLineEdit* zoomBox() const override { return Text11; }
    void pageChosen(int32_t) override;

private:
    void buildToolbars();
    void buildDataView();
    void buildMenus();
    // Picture2 sized to the layout's working page size, in its place.
    void sizePicture2();
    // The start of the commands that work at 100 %: the zoom 1, its box saying so, the page
    // at 100 %.
    void toFullSize();
    // The start of a records-per-page command: at 100 %, the page size of the print records,
    // the end page at the new page count and the current page within the range, the page
    // texts. False, and nothing changes, for a size below 1 or records not open.
    bool applyRecordsPerPage(int perPage);
    // A records-per-page command of mode "A": the page size (at least 1), its caption, mode
    // "A", line spacing, record space and top margin := `spacing`, the page redrawn. False, and
    // nothing changes, for a size below 1 or one whose rows do not fit the paper (said why).
    bool setRecordsPerPage(int perPage, const QString& caption, double spacing = 0);
    void setSpacings(double value);
    // The most records a page holds whose rows fit the paper, with the spacings a
    // records-per-page command sets, two records a row or one.
    int fittingRecordsPerPage(double lineSpacing, double recordSpace, double topMargin,
                              bool singleColumn) const;
    // Says that `perPage` records' rows run past the paper, and how many fit.
    void refuseRecordsPerPage(int perPage, int fitting);
    // The position box: the cursor's record number, "/", the record count ("0/0" empty).
    QString positionText() const;
    void setPageButtonsEnabled(bool enabled);
    // 打印 and 打印测试.
    void print(bool currentPageOnly);

    int ownRecordsPerPage_ = 10;
};
