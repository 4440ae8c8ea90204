// The printer's PDF output: a document written page by page as it is drawn, so that its memory
// does not grow with its pages. Text goes in with the installed faces embedded as subsets (one
// font per face and document; TrueType and CFF faces as subsets keeping their glyph ids, other
// faces as drawn outlines) and a map back to the characters, so that the text can be read out
// of the file again exactly.
#pragma once

#include <QColor>
#include <QString>

#include <memory>

namespace platform {

class FontFace;

class PdfWriter {
public:
    PdfWriter();
    ~PdfWriter();  // closes an open document
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Creates the file (replacing one that is there); false when it cannot be written, with
    // errno saying why.
    bool open(const QString& path, const QString& title);
    bool isOpen() const;

    // Starts a page of this size in points (ending the page before it).
    void newPage(double widthPt, double heightPt);
    int pageCount() const;

    // Drawing on the current page, in millimetres from the page's top-left corner.
    // A text in a face at its size, its left end at `x` on the baseline `baseline`; each glyph
    // advances by what the face measures.
    void drawText(double x, double baseline, const FontFace& face, const QChar* text,
                  qsizetype length, QRgb colour);
    void fillRect(double x, double y, double width, double height, QRgb colour);
    // A straight line `width` millimetres wide with square ends.
    void drawLine(double x1, double y1, double x2, double y2, double width, QRgb colour);

    // Ends the last page, writes the fonts and the document's tables and closes the file;
    // false when the file could not be written completely, with errno saying why.
    bool close();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace platform
