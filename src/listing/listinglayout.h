// The layout of the full-record listing: the window's own state (the listing window keeps it
// while it is open, nothing else reads it), the page picture's working size and body font, and
// the scaling between the values at 100 % and the zoom.
#pragma once

#include "basic/textitemfont.h"

#include <QString>

#include <array>

namespace listing {

// The page is the paper's nominal size times this, so that it fits the printable area.
inline constexpr double kPaperShare = 0.97;

struct ListingLayout {
    // "A": two records side by side; "D": one record per row.
    QString listingMode = QStringLiteral("A");
    // The page at 100 %, millimetres.
    double listingPaperWidth = 210 * kPaperShare;
    double listingPaperHeight = 297 * kPaperShare;
    // The body font's size at 100 %, points.
    double listingFontSizeBase = 10;
    // The width of "宽" in the body font as loaded, whole millimetres: the left margin's step.
    int listingCharWidth = 0;

    // Layout value pairs in millimetres: the working copy the pages are drawn with, the Base
    // copy at 100 %. None is bounded; they may become negative.
    double listingLeftMargin = 0, listingLeftMarginBase = 0;      // x of the left record
    double listingColumnOffset = 0, listingColumnOffsetBase = 0;  // right record from the margin
    double listingLineSpacing = 0, listingLineSpacingBase = 0;    // above every text line
    double listingRecordSpace = 0, listingRecordSpaceBase = 0;    // before and after a row
    double listingTopMargin = 0, listingTopMarginBase = 0;        // above the first separator

    // The page picture Picture2 as the layout sizes it (single precision, as the picture holds
    // it) and the body font, which lives on the picture: FontSize is its working size.
    float pageWidth = 0, pageHeight = 0;
    platform::TextItemFont font;
    // The zoom the page is drawn at (1 at 100 %); the listing's own.
    double zoomFactor = 0;

    bool singleColumn() const { return listingMode == QLatin1String("D"); }
};

// The page at 100 %: the picture's size from the paper, the font at its base size, every
// working value from its Base copy.
void sf5Setup(ListingLayout& l);
// The zoom applied to what sf5Setup left: the picture's size and font size, then every working
// value, times the zoom. Only ever called right after sf5Setup.
void sf5Setup2(ListingLayout& l, double zoomFactor);

// A paper of the paper menu: its menu item, its nominal size and its caption.
struct ListingPaper {
    const char* item;
    double width, height;  // nominal millimetres
    const char* caption;
};
// A3, A4, A5, B4, B5 (B4 keeps A4's height).
const std::array<ListingPaper, 5>& listingPapers();

}  // namespace listing
