// A TrueType font cut down to the glyphs a document uses, for embedding in a PDF.
#pragma once

#include <QByteArray>

#include <vector>

namespace platform {

class FontProgram;

// The face's glyphs marked in `used` (by glyph id; the empty glyph 0 and the parts of composite
// glyphs come along), every other glyph left empty, glyph ids kept: a font with the tables a PDF
// needs of an embedded TrueType font (cvt, fpgm, glyf, head, hhea, hmtx, loca, maxp, prep).
// Empty when the face has no TrueType outlines or its tables cannot be read.
QByteArray subsetTrueType(const FontProgram& program, const std::vector<bool>& used);

}  // namespace platform
