/*
 * Checks how the label layout turns base values into working values. labelDefaults fills a
 * LayoutState and a LabelWindowLayout with A4 base values, and the tests then call sf1Setup before
 * sf1Setup2. The results show that sf1Setup resets working values and the page size from the
 * bases, while sf1Setup2 multiplies the working values by zoomFactor in place.
 * resetElementFontStyles is checked to clear the styles and the colour of an entry while keeping
 * its font name and size.
 */
#include "layout/labellayout.h"

#include <gtest/gtest.h>

using namespace layout;

namespace {

LayoutState labelDefaults(LabelWindowLayout& w) {
    LayoutState s;
    // Text items are numbered from 1. Item 4 gets 14 and the others 12, so the 35 % case can tell
    // item 4 (4.9) from item 1 (4.2).
    for (int k = 1; k <= kTextItems; ++k) s.fontSizeBase[k] = k == 4 ? 14 : 12;
    s.paperWidth = 210;
    s.paperHeight = 297;
    s.columnPitchBase = 105;
    s.recordTopBase = 7;
    s.nameLeftBase = 8;
    s.appendix1LeftBase = 4;
    s.appendix2LeftBase = 6;
    // The row pitch splits the 297 mm A4 height into seven rows of about 42.43 mm each.
    w.rowPitchBase = static_cast<float>(297.0 / 7);
    w.lineHeightBase = 4;
    return s;
}

}  // namespace

TEST(Scaling, A4AtThirtyFivePercent) {
    LabelWindowLayout w;
    LayoutState s = labelDefaults(w);
    s.zoomFactor = 0.35;
    sf1Setup(s, w);
    sf1Setup2(s, w);
    // The page size follows the paper: 210 × 0.35 = 73.5 and 297 × 0.35 = 103.95.
    EXPECT_FLOAT_EQ(w.pageWidth, 73.5f);
    EXPECT_FLOAT_EQ(w.pageHeight, 103.95f);
    EXPECT_DOUBLE_EQ(s.textItemFont[1].FontSize, 12 * 0.35);
    EXPECT_NEAR(s.textItemFont[1].FontSize, 4.2, 1e-12);
    EXPECT_NEAR(s.textItemFont[4].FontSize, 4.9, 1e-12);
    EXPECT_DOUBLE_EQ(s.columnPitch, 105 * 0.35);
    EXPECT_DOUBLE_EQ(s.recordTop, 7 * 0.35);
    EXPECT_DOUBLE_EQ(s.nameLeft, 8 * 0.35);
    EXPECT_DOUBLE_EQ(w.lineHeight, 4 * 0.35);
    EXPECT_DOUBLE_EQ(s.columnPitchBase, 105);  // base copies untouched

    // Scaling twice without restoring scales twice; the first procedure restores.
    sf1Setup2(s, w);
    // The second sf1Setup2 scales the already scaled 36.75 again, which gives 36.75 × 0.35 =
    // 12.8625.
    EXPECT_NEAR(s.columnPitch, 105 * 0.35 * 0.35, 1e-12);
    sf1Setup(s, w);
    EXPECT_DOUBLE_EQ(s.columnPitch, 105);
    EXPECT_FLOAT_EQ(w.pageHeight, 297);
}

TEST(Scaling, ZoomOneLeavesWorkingEqualToBase) {
    LabelWindowLayout w;
    LayoutState s = labelDefaults(w);
    s.zoomFactor = 1;
    // One value is negative and one has a fraction, so the test shows that zoom 1 copies both sign
    // and fraction unchanged.
    s.thirdColumnShiftBase = -1.5;
    s.wrapLine2TopBase = 3.25;
    sf1Setup(s, w);
    sf1Setup2(s, w);
    EXPECT_DOUBLE_EQ(s.thirdColumnShift, -1.5);
    EXPECT_DOUBLE_EQ(s.wrapLine2Top, 3.25);
    EXPECT_DOUBLE_EQ(s.appendix2Left, 6);
    EXPECT_FLOAT_EQ(w.pageWidth, 210);
}

TEST(Scaling, ResetKeepsNamesAndSizes) {
    LayoutState s;
    s.textItemFont[3] = {true, true, "黑体", 10.5, true, true, 255};
    resetElementFontStyles(s);
    EXPECT_EQ(s.textItemFont[3].FontName, "黑体");
    EXPECT_EQ(s.textItemFont[3].FontSize, 10.5);
    EXPECT_FALSE(s.textItemFont[3].FontBold || s.textItemFont[3].FontItalic ||
                 s.textItemFont[3].FontStrikethru || s.textItemFont[3].FontUnderline);
    // The colour 255 is reset to 0 along with the four style flags.
    EXPECT_EQ(s.textItemFont[3].ForeColor, 0);
    EXPECT_TRUE(s.textItemFont[5].FontName.isEmpty());
    EXPECT_EQ(s.textItemFont[5].FontSize, 0);
}
