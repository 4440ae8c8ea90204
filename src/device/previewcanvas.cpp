/*
 * Draws the preview's text, lines and clears onto a QImage, with millimetres turned into pixels by
 * k. `setSize` only records the size to come and how much of the present drawing survives, and the
 * picture is rebuilt from that record by `makePicture`. Each drawing call first runs `makePicture`
 * so it paints on a picture of the last size set, then calls `changed()`. `image()` and
 * `setBackColor` also run it first.
 */
#include "device/previewcanvas.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double k = kPreviewPixelsPerMm;

// The picture keeps at most this many pixels a side (about 1 m at 100 %), so that its memory
// stays bounded whatever the sheet and the zoom; drawing beyond it is cut off.
constexpr int kMaxPictureSide = 4000;

// Each side is capped at kMaxPictureSide; a side below one pixel gives a null image, which the
// drawing calls treat as no picture.
QImage makeImage(int w, int h, int32_t back) {
    w = std::min(w, kMaxPictureSide);
    h = std::min(h, kMaxPictureSide);
    if (w < 1 || h < 1) return QImage();
    QImage im(w, h, QImage::Format_RGB32);
    // Fonts given in points resolve at the preview's 96 dots per inch on this image.
    const int dpm = qRound(96.0 / 0.0254);
    im.setDotsPerMeterX(dpm);
    im.setDotsPerMeterY(dpm);
    im.fill(colourFromNumber(back));
    return im;
}

// Underline and strike-through as filled bars across the whole advance, blanks included.
void drawDecorations(QPainter& p, double x, double baseline, double width, const FontFace& f,
                     const TextItemFont& font, double scale, const QColor& colour) {
    // Bars are at least one pixel thick, so thin faces at small zoom still show them.
    const double thick = std::max(f.lineWidth() * scale, 1.0);
    if (font.FontUnderline)
        p.fillRect(QRectF(x * scale, (baseline + f.underlinePos()) * scale, width * scale, thick),
                   colour);
    if (font.FontStrikethru)
        p.fillRect(QRectF(x * scale, (baseline - f.strikeOutPos()) * scale - thick / 2,
                          width * scale, thick),
                   colour);
}

}  // namespace

int previewPixels(double mm) {
    const double px = mm * kPreviewPixelsPerMm;
    // NaN gives 0. 25.4 mm gives 96 pixels.
    if (std::isnan(px)) return 0;
    // Far beyond any screen: kept within what a widget's geometry holds.
    return static_cast<int>(std::lround(std::clamp(px, -1e8, 1e8)));
}

PreviewCanvas::PreviewCanvas(double widthMm, double heightMm) {
    setSize(widthMm, heightMm);
}

void PreviewCanvas::setSize(double widthMm, double heightMm) {
    width_ = widthMm;
    height_ = heightMm;
    int w = std::clamp(previewPixels(widthMm), 0, kMaxPictureSide);
    int h = std::clamp(previewPixels(heightMm), 0, kMaxPictureSide);
    // A zero side makes both zero, so an empty picture always compares equal in makePicture.
    if (w < 1 || h < 1) w = h = 0;  // no picture
    if (pictureWidth_ == w && pictureHeight_ == h) return;
    // Only the first resize since the last picture records the image's size. Later ones only
    // shrink the kept part: from 400×300, sizes 200×300 then 500×300 keep 200×300, so the area the
    // shrink cut off comes back as background.
    if (!resizePending_) {
        resizePending_ = true;
        keptWidth_ = image_.width();
        keptHeight_ = image_.height();
    }
    pictureWidth_ = w;
    pictureHeight_ = h;
    keptWidth_ = std::min(keptWidth_, w);
    keptHeight_ = std::min(keptHeight_, h);
    changed();
}

void PreviewCanvas::makePicture() const {
    if (!resizePending_) return;
    resizePending_ = false;
    // The size went back to the image's own and no step cut anything off, so the image stays as it
    // is.
    if (image_.width() == pictureWidth_ && image_.height() == pictureHeight_ &&
        keptWidth_ == pictureWidth_ && keptHeight_ == pictureHeight_)
        return;
    QImage next = makeImage(pictureWidth_, pictureHeight_, backColour_);
    // A null `next` means the new size is empty.
    if (!next.isNull() && !image_.isNull() && keptWidth_ > 0 && keptHeight_ > 0) {
        QPainter p(&next);
        p.drawImage(QPoint(0, 0), image_, QRect(0, 0, keptWidth_, keptHeight_));
    }
    image_ = next;
}

void PreviewCanvas::drawText(const TextOut& t) {
    makePicture();
    if (image_.isNull()) return;
    const FontFace& f = *t.face;
    const QColor colour = colourFromNumber(t.font->ForeColor);
    QPainter p(&image_);
    p.setRenderHint(QPainter::TextAntialiasing);
    // `t.y` is the top of the text; Qt draws at the baseline, the face's ascent below it.
    const double baseline = t.y + f.ascent();
    if (!t.text->isEmpty()) {
        p.setFont(f.drawFont());
        p.setPen(colour);
        p.drawText(QPointF(t.x * k, baseline * k), *t.text);
    }
    if (t.font->FontUnderline || t.font->FontStrikethru)
        drawDecorations(p, t.x, baseline, t.textWidth(), f, *t.font, k, colour);
    p.end();
    changed();
}

void PreviewCanvas::drawLine(const LineOut& l) {
    makePicture();
    if (image_.isNull()) return;
    QPainter p(&image_);
    QPen pen(colourFromNumber(l.colour));
    pen.setWidthF(l.drawWidth);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.drawLine(QPointF(l.x1 * k, l.y1 * k), QPointF(l.x2 * k, l.y2 * k));
    p.end();
    changed();
}

void PreviewCanvas::clearSurface() {
    makePicture();
    if (!image_.isNull()) image_.fill(colourFromNumber(backColour_));
    changed();
}

}  // namespace platform
