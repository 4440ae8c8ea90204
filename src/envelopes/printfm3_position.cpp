// The envelope window's zoom and the envelope's place on the sheet area: the move buttons, the
// position boxes, the scroll bars and dragging the envelope. The place is also the print
// offset, so the zoom never changes it.
#include "basic/chars.h"
#include "basic/vb.h"
#include "core/appstate.h"
#include "envelopes/printfm3.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>
#include <optional>

namespace {

// A place further than this from the sheet area's corner is refused (millimetres).
constexpr double kFarthestPlace = 10000;

bool placeable(float v) {
    return std::isfinite(v) && std::fabs(v) <= kFarthestPlace;
}

// The envelope's new left and top for a drop at (x, y), the envelope at (l, t) with the size
// (w, h) it shows: the first row whose condition holds (all strict), or none.
std::optional<std::pair<double, double>> dropPlace(double l, double t, double w, double h, double x,
                                                   double y) {
    if (x > l + w) {
        if (y < t) return std::make_pair(x - w, y);
        if (y < t + h) return std::make_pair(x - w, y - h / 2);
        if (y > t + h) return std::make_pair(x - w, y - h);
    }
    if (x < l) {
        if (y < t) return std::make_pair(x, y);
        if (y < t + h) return std::make_pair(x, y - h / 2);
        if (y > t + h) return std::make_pair(x, y - h);
    }
    if (x < l + w) {
        if (y < t) return std::make_pair(x - w / 2, y);
        if (y > t + h) return std::make_pair(x - w / 2, y - h);
    }
    return std::nullopt;
}

}  // namespace

void printFm3::zoom_Click(int index) {
    if (!platform::isOpen(core::state().printRecordset)) return;
    if (applyZoomStep(index)) writePositionBoxes();
}

void printFm3::writePositionBoxes() {
    // The boxes show where the envelope already is: writing them moves nothing.
    const QSignalBlocker block3(Text3), block4(Text4);
    Text3->setText(platform::singleText(layout_.left));
    Text4->setText(platform::singleText(layout_.top));
}

bool printFm3::canPlaceEnvelope(double left, double top) {
    return placeable(static_cast<float>(left)) && placeable(static_cast<float>(top));
}

bool printFm3::placeEnvelope(double left, double top) {
    if (!canPlaceEnvelope(left, top)) return false;
    setEnvelopePlace(static_cast<float>(left), static_cast<float>(top));
    return true;
}

void printFm3::Command8_Click(int index) {
    if (index < 0 || index > 3) return;
    positionEditLive = false;
    const float left = layout_.left, top = layout_.top;
    switch (index) {
        case 0:
            setEnvelopePlace(left - 1, top);
            break;
        case 1:
            setEnvelopePlace(left + 1, top);
            break;
        case 2:
            setEnvelopePlace(left, top - 1);
            break;
        default:
            setEnvelopePlace(left, top + 1);
            break;
    }
    writePositionBoxes();
    positionEditLive = true;
    showRecord();
}

void printFm3::Text3_Change() {
    if (!positionEditLive) return;
    // A text that is no number puts the envelope at 0; one that cannot be placed is refused,
    // and the boxes name the place the envelope keeps.
    if (!placeEnvelope(platform::val(platform::trimBlanks(Text3->text())), layout_.top)) {
        writePositionBoxes();
        return;
    }
    showRecord();
}

void printFm3::Text4_Change() {
    if (!positionEditLive) return;
    if (!placeEnvelope(layout_.left, platform::val(platform::trimBlanks(Text4->text())))) {
        writePositionBoxes();
        return;
    }
    showRecord();
}

void printFm3::hScrollChanged() {
    setEnvelopePlace(static_cast<float>(-HScroll1->value()), layout_.top);
    writePositionBoxes();
    if (positionEditLive) showRecord();
}

void printFm3::vScrollChanged() {
    setEnvelopePlace(layout_.left, static_cast<float>(-VScroll1->value()));
    writePositionBoxes();
    if (positionEditLive) showRecord();
}

void printFm3::Picture1_DragDrop(double x, double y) {
    if (const auto place =
            dropPlace(layout_.left, layout_.top, Picture2->Width(), Picture2->Height(), x, y))
        placeEnvelope(place->first, place->second);
    writePositionBoxes();
    if (positionEditLive) showRecord();
}

bool printFm3::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Text3 || watched == Text4) && event->type() == QEvent::FocusIn) {
        // The selection covers the box's text (without blanks at either end) from its start;
        // set after the focus change, which would otherwise move the cursor.
        auto* box = static_cast<QLineEdit*>(watched);
        QTimer::singleShot(
            0, box, [box] { box->setSelection(0, platform::trimBlanks(box->text()).size()); });
        return false;
    }
    if (watched != Picture2) return PrintWindow::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* e = static_cast<QMouseEvent*>(event);
            dragging_ = true;
            dragGrab_ = e->position().toPoint();
            dragOutline_->setGeometry(Picture2->geometry());
            dragOutline_->show();
            dragOutline_->raise();
            return true;
        }
        case QEvent::MouseMove: {
            if (!dragging_) return false;
            const auto* e = static_cast<QMouseEvent*>(event);
            const QPoint at = Picture2->mapTo(Picture1, e->position().toPoint());
            dragOutline_->move(at - dragGrab_);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!dragging_) return false;
            dragging_ = false;
            dragOutline_->hide();
            const auto* e = static_cast<QMouseEvent*>(event);
            const QPoint at = Picture2->mapTo(Picture1, e->position().toPoint());
            // Only a drop on the sheet area, where the envelope does not cover it, counts.
            if (Picture1->rect().contains(at) && !Picture2->geometry().contains(at))
                Picture1_DragDrop(at.x() / platform::kPreviewPixelsPerMm,
                                  at.y() / platform::kPreviewPixelsPerMm);
            return true;
        }
        default:
            return false;
    }
}
