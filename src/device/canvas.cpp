/*
 * Draws text and lines from a current position in one font, and a PagedCanvas opens print jobs and
 * pages only when something is drawn. Canvas keeps its measured face until a setter changes name,
 * size, bold or italic, and remembers up to 32 faces looked up. PagedCanvas starts a job at the
 * first output and turns NewPage into a page start at the next output. When starting or finishing
 * a job fails, it reports this and draws nothing more until the failure is cleared. beginRun and
 * endRun bracket a run and its allocator settings.
 */
#include "device/canvas.h"

#include "basic/dialogs.h"

#include <malloc.h>

namespace platform {

Canvas::Canvas() : font_(startingFont()) {}

TextItemFont Canvas::startingFont() {
    TextItemFont f;
    f.FontName = QStringLiteral("宋体");
    f.FontSize = 9;
    return f;
}

Canvas::~Canvas() = default;

void Canvas::setFont(const TextItemFont& font) {
    // Only name, size, bold and italic change the face; other fields, such as the colour, are
    // taken without dropping it.
    if (font.FontName != font_.FontName || font.FontSize != font_.FontSize ||
        font.FontBold != font_.FontBold || font.FontItalic != font_.FontItalic)
        face_.reset();
    font_ = font;
}

void Canvas::setFontName(const QString& name) {
    if (name != font_.FontName) face_.reset();
    font_.FontName = name;
}

void Canvas::setFontSize(double points) {
    if (points != font_.FontSize) face_.reset();
    font_.FontSize = points;
}

void Canvas::setFontBold(bool on) {
    if (on != font_.FontBold) face_.reset();
    font_.FontBold = on;
}

void Canvas::setFontItalic(bool on) {
    if (on != font_.FontItalic) face_.reset();
    font_.FontItalic = on;
}

const FontFace& Canvas::face() const {
    if (face_) return *face_;
    // The fonts a page sets are few; a name shared with the font kept compares at once.
    for (const KnownFace& k : known_)
        if (k.font.FontSize == font_.FontSize && k.font.FontBold == font_.FontBold &&
            k.font.FontItalic == font_.FontItalic && k.font.FontName == font_.FontName) {
            face_ = k.face;
            return *face_;
        }
    constexpr size_t kKeptFaces = 32;
    // At 32 known faces the whole list is dropped rather than one entry, and filling starts over.
    if (known_.size() >= kKeptFaces) known_.clear();
    face_ = FontFace::get(font_);
    known_.push_back({font_, face_});
    return *face_;
}

void Canvas::Print(const QString& text, bool continued) {
    const FontFace& f = face();
    TextOut t;
    t.face = face_;
    t.x = x_;
    t.y = y_;
    t.text = &text;
    t.font = &font_;
    t.continued = continued;
    if (beginOutput()) drawText(t);
    // The position moves even when nothing was drawn. Continued text moves right by its width;
    // otherwise the next line starts at x 0, one face height lower.
    if (continued) {
        x_ += t.textWidth();
    } else {
        x_ = 0;
        y_ += f.height();
    }
}

double Canvas::TextWidth(const QString& text) const {
    return face().width(text);
}

double Canvas::TextHeight(const QString&) const {
    return face().height();
}

void Canvas::Line(double x1, double y1, double x2, double y2) {
    Line(x1, y1, x2, y2, font_.ForeColor);
}

void Canvas::Line(double x1, double y1, double x2, double y2, int32_t colour) {
    if (beginOutput()) drawLine({x1, y1, x2, y2, colour, drawWidth_});
    // The line's end becomes the current position.
    x_ = x2;
    y_ = y2;
}

void Canvas::Cls() {
    clearSurface();
    forgetFaces();
    x_ = 0;
    y_ = 0;
}

PagedCanvas::PagedCanvas() = default;
PagedCanvas::~PagedCanvas() = default;

void PagedCanvas::NewPage() {
    // Within an open job the page is only marked, and startPage runs at the next output, so a
    // NewPage with nothing after it makes no blank page. Before the first output there is no job,
    // and the first page comes with it.
    if (jobOpen_) pagePending_ = true;
    setCurrentX(0);
    setCurrentY(0);
}

void PagedCanvas::EndDoc() {
    if (jobOpen_) {
        jobOpen_ = false;
        pagePending_ = false;
        QString error;
        if (!finishJob(&error)) reportFailure(error);
    }
    // Inside a run a failure outlasts the job, so later jobs of the run draw nothing; outside a
    // run it is cleared here.
    if (!inRun_) failed_ = false;
    setCurrentX(0);
    setCurrentY(0);
}

// Only the position is reset; what is already drawn on the page stays.
void PagedCanvas::Cls() {
    setCurrentX(0);
    setCurrentY(0);
}

void PagedCanvas::beginRun(FailureReport report) {
    // Every page of a run is compressed with fresh buffers that are freed again. Keeping them
    // in the heap, which grows in large steps meanwhile, spares the kernel from mapping the
    // same memory anew for every page (that costs more than the drawing).
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    inRun_ = true;
    failed_ = false;
    report_ = std::move(report);
    forgetFaces();
    runStarted();
}

void PagedCanvas::endRun() {
    inRun_ = false;
    if (jobOpen_) EndDoc();
    failed_ = false;
    report_ = nullptr;
    // Back to the allocator's defaults, and the run's memory back to the system.
    mallopt(M_TOP_PAD, 128 * 1024);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    malloc_trim(0);
}

bool PagedCanvas::beginOutput() {
    if (failed_) return false;
    if (!jobOpen_) {
        QString error;
        if (!startJob(&error)) {
            reportFailure(error);
            return false;
        }
        // The job's opening counts as its first page, so pagesInJob_ starts at 1 without a
        // startPage call.
        jobOpen_ = true;
        pagePending_ = false;
        pagesInJob_ = 1;
        ++jobsStarted_;
        return true;
    }
    if (pagePending_) {
        pagePending_ = false;
        startPage();
        ++pagesInJob_;
    }
    return true;
}

void PagedCanvas::reportFailure(const QString& error) {
    failed_ = true;
    if (report_)
        report_(error);
    else
        dialogs().messageBox(error, MsgButtons::Ok, MsgIcon::None, QStringLiteral("提示信息"));
}

void JobPageCounter::pageFinished(PagedCanvas& printer) {
    // After kMaxPagesPerJob finished pages the document is ended; the next output then opens a
    // fresh job through beginOutput.
    if (++count_ >= kMaxPagesPerJob) {
        printer.EndDoc();
        count_ = 0;
    }
}

}  // namespace platform
