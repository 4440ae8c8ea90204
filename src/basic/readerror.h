// Why a file or a table of the user's could not be read: the kind of failure, which the windows
// word in Chinese, beside the reader's own account of it (English, for tests and the record).
#pragma once

#include <QString>

namespace platform {

enum class ReadFailure {
    None,
    Damaged,       // its own structure says it is damaged (a record of the wrong length, ...)
    CutShort,      // it ends before its own structure says it does
    NotSupported,  // a kind, version or protection this program does not read
    CannotRead,    // the system would not give its bytes (missing, no permission, an I/O error)
    Removed,       // the file was there when the source was opened and is gone now
    NoTable,       // the source has no table (sheet) of that name (any more)
    Changed,       // it kept changing while it was read: try again once it is saved
};

struct ReadError {
    ReadFailure kind = ReadFailure::None;
    QString detail;       // the reader's own words
    int systemError = 0;  // the system's error number behind CannotRead, when there is one
    int codePage = 0;     // the code page behind NotSupported, when the file's text is in one
                          // this program cannot decode, or (untoldText) cannot tell how to read
    // With codePage: the code page is decoded, but some of the file's text could be written two
    // ways in it and nothing tells which (Excel 5.0/95 in code page 1200, whose text is written
    // byte for byte or as UTF-16): the file is to be saved in a format that says.
    bool untoldText = false;
    // With Damaged: a sheet another sheet of the workbook shares its name with (ignoring case),
    // so that nothing tells which of their entries is damaged.
    bool sameName = false;
    // With Damaged: the cell (as "B7") to which a sheet writes a value twice, which only damage or
    // a faulty writer leaves.
    QString cellWrittenTwice;

    bool failed() const { return kind != ReadFailure::None; }
};

}  // namespace platform
