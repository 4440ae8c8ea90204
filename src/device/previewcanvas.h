// The preview surfaces: a picture that keeps what is drawn on it until it is cleared, and the
// widget that shows it. Sizes and places are millimetres, shown at a fixed 96 dots per inch, so
// the geometry is the same on every machine; the picture draws at whatever zoom its caller
// already applied to positions, sizes and font sizes.
#pragma once

#include "device/canvas.h"

#include <QImage>
#include <QWidget>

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

// A picture box: a widget placed and sized in millimetres of its container (a picture box
// itself, or a form at the same 96 dots per inch), showing its PreviewCanvas. The millimetres
// are kept as given and never read back from pixels.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    PreviewCanvas& canvas() { return canvas_; }
    const PreviewCanvas& canvas() const { return canvas_; }

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    void setLeft(double mm);
    void setTop(double mm);
    void setWidth(double mm);
    void setHeight(double mm);
    void Move(double left, double top);
    void Move(double left, double top, double width, double height);

    void setBackColor(int32_t colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    PreviewCanvas canvas_;
};

}  // namespace platform
