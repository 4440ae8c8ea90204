/*
 * Restores and zooms the listing's page picture, body font size and spacing values, and holds the
 * paper table. sf5Setup copies each Base value into its working copy and sizes the picture from
 * the paper. sf5Setup2 multiplies what sf5Setup left by the zoom, so it must follow sf5Setup.
 */
#include "listing/listinglayout.h"

namespace listing {

namespace {

float single(double v) {
    return static_cast<float>(v);
}

}  // namespace

void sf5Setup(ListingLayout& l) {
    l.pageWidth = single(l.listingPaperWidth);
    l.pageHeight = single(l.listingPaperHeight);
    l.font.FontSize = single(l.listingFontSizeBase);
    l.listingColumnOffset = l.listingColumnOffsetBase;
    l.listingLeftMargin = l.listingLeftMarginBase;
    l.listingLineSpacing = l.listingLineSpacingBase;
    l.listingRecordSpace = l.listingRecordSpaceBase;
    l.listingTopMargin = l.listingTopMarginBase;
}

void sf5Setup2(ListingLayout& l, double zoomFactor) {
    // The product is rounded to single precision: 10 pt at zoom 1.25 gives 12.5.
    l.font.FontSize = single(l.font.FontSize * zoomFactor);
    l.pageWidth = single(l.pageWidth * zoomFactor);
    l.pageHeight = single(l.pageHeight * zoomFactor);
    l.listingColumnOffset *= zoomFactor;
    l.listingLeftMargin *= zoomFactor;
    l.listingLineSpacing *= zoomFactor;
    l.listingRecordSpace *= zoomFactor;
    l.listingTopMargin *= zoomFactor;
}

// The table is built on the first call; the returned reference stays valid for the rest of the
// program.
const std::array<ListingPaper, 5>& listingPapers() {
    static const std::array<ListingPaper, 5> papers = {{
        {"pageA3", 297, 420, "A3 297*420"},
        {"pageA4", 210, 297, "A4 210*297"},
        {"pageA5", 148, 210, "A5 148*210"},
        {"pageB4", 250, 297, "B4 250*297"},
        {"pageB5", 182, 257, "B5 182*257"},
    }};
    return papers;
}

}  // namespace listing
