// The program's shared state: what the windows, renderers and commands read and write between
// them, grouped as the program uses it. One instance for the run (state()); tests reset it.
#pragma once

#include "data/owndb.h"
#include "data/recordset.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>

namespace platform {
class SourceConnection;
}

namespace core {

// A print window's own page state, kept while another window holds the shared one.
struct WindowPageState {
    int32_t startPage = 0;
    int32_t currentPage = 0;
    int32_t endPage = 0;
    int recordsPerPage = 0;  // the page size of the print records when it was kept
    int32_t pages = -1;      // the page count the range was fitted to (-1: not known)
};

// A file chosen in 打开数据库 whose table chooser is open. It becomes the source in use only once
// a table of it has been read; until then the source, its caption and the field map stay.
struct ChooserFile {
    std::shared_ptr<platform::SourceConnection> connection;
    QString fileTitle;
};

// The thirteen standard address fields, in their order.
const QStringList& standardFields();

struct AppState {
    // Program and own database.
    QString appFolder;
    platform::OwnDbPtr ownDbConnection;

    // Source and field map. The source's kind and path are its connection's.
    QString sourceFileTitle;
    QString sourceTable;
    QString currentTable;
    std::shared_ptr<platform::SourceConnection> sourceConnection;
    platform::RecordsetPtr browseRecordset;
    // The file the table chooser lists (no connection while none is chosen).
    ChooserFile chooserFile;
    // The field map as the main window's lists hold it: List2 (paired columns) and List3
    // (paired standard names), item i of one paired with item i of the other.
    QStringList list2;
    QStringList list3;

    // Print records and page state.
    platform::RecordsetPtr printRecordset;
    // Why the last build of the print records could not read them, as the user is told it
    // (empty when it could, or when nothing was built).
    QString printRecordsProblem;
    // True while a classification runs through the print records: class printing waits.
    bool classificationRunning = false;
    int labelWindowReturned = 0;
    int32_t startPage = 0;
    int32_t currentPage = 0;
    int32_t endPage = 0;
    int32_t pageIndex = 0;
    int32_t savedEndPage = 0;
    // Whose page state the one above is: each print window owns its records per page and its
    // range, and the paging controller keeps the others' apart (core/paging.h).
    uint64_t printRecordsCount = 0;  // how many times the print records were replaced
    QString pageStateWindow;         // the print window that holds the page state
    uint64_t pageStateRecords = 0;   // the print records its range is of
    int32_t pageStatePages = -1;     // the page count its range was fitted to (-1: not known)
    std::map<QString, WindowPageState> keptPageStates;
    QString rangeDialogWindow;  // the window whose range the print-range dialog sets

    // Each print window owns its layout (its values, fonts, paper, grid, line lengths and
    // zoom): it is no shared state.

    // Receiver settings and label texts.
    int receiverMode = 0;
    QString customReceiver;
    QString receiveWord;
    QString appendix1Text;
    QString appendix2Text;
    QString layoutTag;

    // Title of the tabular address books (formats 2 and 3).
    QString bookTitle;

    // Saved layouts of the window activated last.
    platform::RecordsetPtr layoutRecordset;
    platform::RecordsetPtr layoutFontRecordset;
    int layoutChooserMode = 0;
};

AppState& state();
// What a build of the print records (确认, a print choice, the activation rebuild) says when
// it could not read them.
QString unreadRecordsMessage();
// What 打印 and 打印测试 say while the print records are not open: the reason the last build
// gave, said as then (the file may be back by now; nothing reads it until the next build), and
// what reads them again.
QString unreadAtLastBuildMessage();
// Back to a fresh state (tests); the own database connection is kept.
void resetState();

}  // namespace core
