// The preview surface: a picture that keeps what is drawn on it until it is cleared (the widget
// that shows it is widgets/picturebox.h). Sizes and places are millimetres, shown at a fixed 96
// dots per inch, so the geometry is the same on every machine; the picture draws at whatever
// zoom its caller already applied to positions, sizes and font sizes.
#pragma once

#include "device/canvas.h"

#include <QImage>

#include <functional>

namespace platform {

// Screen pixels per millimetre of the previews (96 dots per inch).
inline constexpr double kPreviewPixelsPerMm = 96.0 / 25.4;
// Millimetres to whole preview pixels.
int previewPixels(double mm);

class PreviewCanvas : public Canvas {
public:
    // A white picture of the given size in millimetres.
    explicit PreviewCanvas(double widthMm = 0, double heightMm = 0);

    // Resizes the picture; the drawing keeps its place, new area is background. The picture is
    // made at its new size when it is next drawn on or shown, so that a window setting width
    // and height one after the other makes one picture, not one per step.
    void setSize(double widthMm, double heightMm);
    double ScaleWidth() const override { return width_; }
    double ScaleHeight() const override { return height_; }

    // Background colour number (0x00BBGGRR); white by default. Takes effect at the next Cls.
    void setBackColor(int32_t colour) {
        makePicture();  // area a resize added is in the colour it was added with
        backColour_ = colour;
    }
    int32_t BackColor() const { return backColour_; }

    // The drawing, one pixel per 1/96 inch.
    const QImage& image() const {
        makePicture();
        return image_;
    }

    // Called after every change of the drawing (the widget repaints).
    void setChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }

protected:
    void drawText(const TextOut& t) override;
    void drawLine(const LineOut& l) override;
    void clearSurface() override;

private:
    void changed() {
        if (changed_) changed_();
    }

    // Makes the picture at the size last set, keeping the drawing where every size set since
    // covered it.
    void makePicture() const;

    double width_ = 0, height_ = 0;
    int32_t backColour_ = 0xFFFFFF;
    mutable QImage image_;
    // A resize not made yet: the picture's size to be, and the part of the drawing it keeps.
    mutable bool resizePending_ = false;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    int keptWidth_ = 0, keptHeight_ = 0;
    std::function<void()> changed_;
};

}  // namespace platform
