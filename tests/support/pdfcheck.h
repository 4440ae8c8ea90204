// Reading back printed PDF files in tests, through poppler-utils (pdfinfo, pdftotext) and, as
// second readers, mupdf-tools (mutool) and Ghostscript. The readers are waited for while they
// work (support/programrun.h); one that cannot be started or stops making progress fails the
// test, saying which and for how long it was waited for.
#pragma once

#include <QSizeF>
#include <QString>

#include <vector>

namespace testsupport {

// Page count of a PDF file; -1 when it cannot be read.
int pdfPageCount(const QString& path);

// Size of page `page` (1-based) in millimetres; empty when it cannot be read.
QSizeF pdfPageSizeMm(const QString& path, int page = 1);

// The text of the whole file (or of one page), as pdftotext -layout gives it; pages are
// separated by form feeds.
QString pdfText(const QString& path, int page = 0);

// One word with its box, in millimetres from the page's top-left corner.
struct PdfWord {
    int page = 0;  // 1-based
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};
// Every word of the file with its box, in reading order (pdftotext -bbox).
std::vector<PdfWord> pdfWords(const QString& path);

// The text of the whole file as mutool extracts it (mutool draw -F txt); empty when it cannot
// be read.
QString mutoolText(const QString& path);

// What mutool and Ghostscript report while drawing every page of the file (their warnings and
// errors, or that they failed); empty when both read it without a word.
QString pdfReadErrors(const QString& path);

}  // namespace testsupport
