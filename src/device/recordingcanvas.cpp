/*
 * Records each text, line, clearing, job start, page break and job end as an Item in `items`,
 * drawing nothing, and answers queries by filtering that list in the order recorded. Each item is
 * stamped with the job and page counters in force: startJob raises the job and resets the page to
 * 1, and startPage raises the page. Job starts and page breaks also carry the orientation in
 * force. A message set by failNextStart makes the next startJob fail once.
 */
#include "device/recordingcanvas.h"

namespace platform {

RecordingCanvas::RecordingCanvas(double widthMm, double heightMm)
    : width_(widthMm), height_(heightMm) {}

void RecordingCanvas::setSize(double widthMm, double heightMm) {
    width_ = widthMm;
    height_ = heightMm;
}

// In landscape the sides swap, so a 210 × 297 canvas turned landscape reports 297 wide and 210
// high.
double RecordingCanvas::ScaleWidth() const {
    return orientation_ == Orientation::Landscape ? height_ : width_;
}

double RecordingCanvas::ScaleHeight() const {
    return orientation_ == Orientation::Landscape ? width_ : height_;
}

void RecordingCanvas::Cls() {
    Item it;
    it.kind = Kind::Cls;
    it.job = job_;
    it.page = page_;
    items.push_back(it);
    PagedCanvas::Cls();
}

void RecordingCanvas::drawText(const TextOut& t) {
    Item it;
    it.kind = Kind::Text;
    it.x = t.x;
    it.y = t.y;
    // The text, font and face pointers of the text out are dereferenced, so a text out must carry
    // all three.
    it.text = *t.text;
    it.font = *t.font;
    it.continued = t.continued;
    it.width = t.textWidth();
    it.height = t.face->height();
    it.job = job_;
    it.page = page_;
    items.push_back(std::move(it));
}

void RecordingCanvas::drawLine(const LineOut& l) {
    Item it;
    it.kind = Kind::Line;
    it.x = l.x1;
    it.y = l.y1;
    it.x2 = l.x2;
    it.y2 = l.y2;
    it.colour = l.colour;
    it.drawWidth = l.drawWidth;
    it.job = job_;
    it.page = page_;
    items.push_back(it);
}

bool RecordingCanvas::startJob(QString* error) {
    // The pending failure is consumed, so only the next start fails. On failure the job and page
    // counters stay as they were and no JobStart is recorded.
    if (!failMessage_.isEmpty()) {
        *error = failMessage_;
        failMessage_.clear();
        return false;
    }
    ++job_;
    // The page restarts at 1 because a job's start begins its first page; each startPage then
    // gives 2, 3 and so on.
    page_ = 1;
    recordMark(Kind::JobStart);
    return true;
}

void RecordingCanvas::startPage() {
    ++page_;
    recordMark(Kind::PageBreak);
}

void RecordingCanvas::recordMark(Kind kind) {
    Item it;
    it.kind = kind;
    it.job = job_;
    it.page = page_;
    it.orientation = orientation_;
    items.push_back(it);
}

// Finishing never fails; the JobEnd carries the job's last page number.
bool RecordingCanvas::finishJob(QString*) {
    Item it;
    it.kind = Kind::JobEnd;
    it.job = job_;
    it.page = page_;
    items.push_back(it);
    return true;
}

std::vector<RecordingCanvas::Item> RecordingCanvas::texts() const {
    std::vector<Item> out;
    for (const Item& it : items)
        if (it.kind == Kind::Text) out.push_back(it);
    return out;
}

std::vector<RecordingCanvas::Item> RecordingCanvas::lines() const {
    std::vector<Item> out;
    for (const Item& it : items)
        if (it.kind == Kind::Line) out.push_back(it);
    return out;
}

QStringList RecordingCanvas::textStrings() const {
    QStringList out;
    for (const Item& it : items)
        if (it.kind == Kind::Text) out << it.text;
    return out;
}

std::vector<RecordingCanvas::Item> RecordingCanvas::textsOnPage(int job, int page) const {
    std::vector<Item> out;
    for (const Item& it : items)
        if (it.kind == Kind::Text && it.job == job && it.page == page) out.push_back(it);
    return out;
}

int RecordingCanvas::count(Kind kind) const {
    int n = 0;
    for (const Item& it : items)
        if (it.kind == kind) ++n;
    return n;
}

// There is one entry per JobStart and PageBreak, so the first page of each job is included.
std::vector<Orientation> RecordingCanvas::pageOrientations() const {
    std::vector<Orientation> out;
    for (const Item& it : items)
        if (it.kind == Kind::JobStart || it.kind == Kind::PageBreak) out.push_back(it.orientation);
    return out;
}

// Each JobStart opens a count of 1 and each later PageBreak adds one to the latest count; breaks
// before any job are skipped. For example, JobStart, PageBreak, PageBreak, JobStart gives {3, 1}.
std::vector<int> RecordingCanvas::pagesPerJob() const {
    std::vector<int> out;
    for (const Item& it : items) {
        if (it.kind == Kind::JobStart) out.push_back(1);
        if (it.kind == Kind::PageBreak && !out.empty()) ++out.back();
    }
    return out;
}

}  // namespace platform
