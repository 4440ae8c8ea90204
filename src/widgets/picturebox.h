// The widget that shows a preview picture.
#pragma once

#include "device/previewcanvas.h"

#include <QWidget>

namespace platform {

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
