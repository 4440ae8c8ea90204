// A surface for tests: it draws nothing and records every text (with its position, font and
// colour), every line, clearing, page break and job, measuring text exactly as the preview and
// the printer do. It serves as a preview picture and as a printer alike.
#pragma once

#include "device/canvas.h"

#include <QStringList>

#include <vector>

namespace platform {

class RecordingCanvas : public PagedCanvas {
public:
    enum class Kind { Text, Line, Cls, JobStart, PageBreak, JobEnd };

    struct Item {
        Kind kind = Kind::Text;
        double x = 0, y = 0;  // text: top-left corner before printing; line: start point
        QString text;
        TextItemFont font;       // text: the full font, colour included
        bool continued = false;  // text: the line was kept
        double width = 0;        // text: advance width, mm
        double height = 0;       // text: line height of its font, mm
        double x2 = 0, y2 = 0;   // line: end point
        int32_t colour = 0;      // line
        int drawWidth = 1;       // line
        int job = 0;             // the job the item belongs to (1-based; 0 before any job)
        int page = 0;            // its page within that job (1-based)
        // JobStart, PageBreak: the orientation of the page begun.
        Orientation orientation = Orientation::Portrait;
    };

    // A picture or sheet of the given size in millimetres (A4 portrait by default).
    explicit RecordingCanvas(double widthMm = 210, double heightMm = 297);

    std::vector<Item> items;

    // The texts (or lines) only, in the order drawn.
    std::vector<Item> texts() const;
    std::vector<Item> lines() const;
    QStringList textStrings() const;
    // The texts of one page of one job.
    std::vector<Item> textsOnPage(int job, int page) const;
    int count(Kind kind) const;
    // The orientation of every page begun, in order.
    std::vector<Orientation> pageOrientations() const;
    // Pages of every job ended or open, in order (a job's page count is its breaks + 1).
    std::vector<int> pagesPerJob() const;
    void clearRecording() { items.clear(); }

    // Makes the next job fail to start with this message, as a printer that cannot start.
    void failNextStart(const QString& message) { failMessage_ = message; }

    void setSize(double widthMm, double heightMm);
    double ScaleWidth() const override;
    double ScaleHeight() const override;

    Orientation orientation() const override { return orientation_; }
    void setOrientation(Orientation o) override { orientation_ = o; }
    void setPaperSize(double widthMm, double heightMm) override { setSize(widthMm, heightMm); }

    void Cls() override;

protected:
    void drawText(const TextOut& t) override;
    void drawLine(const LineOut& l) override;
    bool startJob(QString* error) override;
    void startPage() override;
    bool finishJob(QString* error) override;

private:
    // A job start or page break, on the job and page it begins, in the orientation in force.
    void recordMark(Kind kind);

    double width_, height_;
    Orientation orientation_ = Orientation::Portrait;
    QString failMessage_;
    int job_ = 0, page_ = 0;
};

}  // namespace platform
