/*
 * PictureBox keeps its place and size in millimetres and, on each change, works out its pixel
 * geometry from them with previewPixels, showing a negative size as zero. Its canvas is sized with
 * the box. Every canvas change schedules a repaint, which draws the canvas image at the top left.
 */
#include "widgets/picturebox.h"

#include <QPainter>

#include <algorithm>

namespace platform {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    canvas_.setChangedHandler([this] { update(); });
    place();
}

void PictureBox::place() {
    setGeometry(previewPixels(left_), previewPixels(top_), std::max(previewPixels(width_), 0),
                std::max(previewPixels(height_), 0));
}

void PictureBox::setLeft(double mm) {
    Move(mm, top_);
}
void PictureBox::setTop(double mm) {
    Move(left_, mm);
}
void PictureBox::setWidth(double mm) {
    Move(left_, top_, mm, height_);
}
void PictureBox::setHeight(double mm) {
    Move(left_, top_, width_, mm);
}

void PictureBox::Move(double left, double top) {
    left_ = left;
    top_ = top;
    place();
}

void PictureBox::Move(double left, double top, double width, double height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    // Only this overload resizes the canvas; the two-argument Move and the left and top setters
    // leave it as it is.
    canvas_.setSize(width, height);
    place();
}

void PictureBox::setBackColor(int32_t colour) {
    canvas_.setBackColor(colour);
    canvas_.Cls();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!canvas_.image().isNull()) p.drawImage(0, 0, canvas_.image());
}

}  // namespace platform
