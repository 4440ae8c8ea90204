// The drawing surfaces the renderers draw on, in millimetres: a picture of a preview window or
// the program's printer. Both keep a print position and a font and behave alike, so a page
// composed on one lands in the same places on the other.
#pragma once

#include "basic/textitemfont.h"
#include "device/canvasfont.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Page orientation with the numbers the printer uses: 1 portrait, 2 landscape.
enum class Orientation { Portrait = 1, Landscape = 2 };

class Canvas {
public:
    Canvas();
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The print position: the top-left corner of the next text, in millimetres from the
    // surface's top-left corner.
    double CurrentX() const { return x_; }
    double CurrentY() const { return y_; }
    void setCurrentX(double x) { x_ = x; }
    void setCurrentY(double y) { y_ = y; }

    // The font of the next text, as one record or field by field. A new surface has the
    // starting font; the font lasts until it is set again (clearing keeps it).
    static TextItemFont startingFont();  // 宋体 9 pt, plain, black
    const TextItemFont& font() const { return font_; }
    void setFont(const TextItemFont& font);
    QString FontName() const { return font_.FontName; }
    double FontSize() const { return font_.FontSize; }
    bool FontBold() const { return font_.FontBold; }
    bool FontItalic() const { return font_.FontItalic; }
    bool FontStrikethru() const { return font_.FontStrikethru; }
    bool FontUnderline() const { return font_.FontUnderline; }
    int32_t ForeColor() const { return font_.ForeColor; }
    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFontBold(bool on);
    void setFontItalic(bool on);
    void setFontStrikethru(bool on) { font_.FontStrikethru = on; }
    void setFontUnderline(bool on) { font_.FontUnderline = on; }
    void setForeColor(int32_t colour) { font_.ForeColor = colour; }

    // Draws a text with its top-left corner at the print position, in the current font and
    // colour. Ending the line (the default) moves the position to X 0 and one line of the
    // font lower; `continued` leaves it after the text on the same line. Underline and
    // strike-through run under blanks too. Every call is output, even of blanks or of an
    // empty text (on the printer it opens the job or the pending page).
    void Print(const QString& text, bool continued = false);

    // The advance width of a text in the current font, trailing blanks included, and the
    // height of one line of it (ascent + descent), in millimetres. The same text in the same
    // font measures the same on every surface.
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text = QString()) const;

    // A straight line in the colour given or, without one, in ForeColor, DrawWidth device
    // pixels wide; the print position moves to its end point.
    void Line(double x1, double y1, double x2, double y2);
    void Line(double x1, double y1, double x2, double y2, int32_t colour);
    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int pixels) { drawWidth_ = pixels < 1 ? 1 : pixels; }

    // Clears the surface and puts the print position at (0, 0); the font stays.
    virtual void Cls();

    // The size of the surface's drawing area in millimetres (the picture, or the printable
    // area of the printer's page); output beyond it is cut off.
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;

    // The measured face of the current font. Each face is resolved once per run: the surface
    // keeps the faces it used (until it is cleared or a print run begins), so a font set again
    // for every label costs no new lookup, however long its name.
    const FontFace& face() const;

protected:
    struct TextOut {
        double x = 0, y = 0;  // top-left corner, mm
        const QString* text = nullptr;
        const TextItemFont* font = nullptr;
        std::shared_ptr<const FontFace> face;
        bool continued = false;
        // Advance width in mm, or a negative value when it was not needed; use textWidth().
        mutable double width = -1;
        double textWidth() const {
            if (width < 0) width = face->width(*text);
            return width;
        }
    };
    struct LineOut {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // mm
        int32_t colour = 0;
        int drawWidth = 1;  // device pixels
    };

    // Device hooks. beginOutput() runs before every text and line; when it returns false the
    // output is dropped (a printer that could not start) and only the position moves.
    virtual bool beginOutput() { return true; }
    virtual void drawText(const TextOut& t) = 0;
    virtual void drawLine(const LineOut& l) = 0;
    virtual void clearSurface() = 0;

    // Forgets the faces kept (a new run resolves them again).
    void forgetFaces() { known_.clear(); }

private:
    double x_ = 0, y_ = 0;
    TextItemFont font_;
    int drawWidth_ = 1;
    mutable std::shared_ptr<const FontFace> face_;
    struct KnownFace {
        TextItemFont font;
        std::shared_ptr<const FontFace> face;
    };
    mutable std::vector<KnownFace> known_;
};

// A surface made of pages in print jobs: the printer, or a recording of it. A page break is
// kept pending until something is drawn after it, so a run never leaves an empty sheet; the
// first output after the end of a job opens the next job.
class PagedCanvas : public Canvas {
public:
    PagedCanvas();
    ~PagedCanvas() override;

    // Asks for a page break and puts the position at (0, 0). The break is made when the next
    // output comes; without an open job it does nothing.
    void NewPage();
    // Ends the print job (the document goes to the printer) and puts the position at (0, 0).
    // Without an open job it does nothing: a job with no output produces nothing. A job the
    // printer refuses is reported as a printer that cannot start is.
    void EndDoc();

    virtual Orientation orientation() const = 0;
    virtual void setOrientation(Orientation o) = 0;
    // The paper's width and height in millimetres (portrait), for the jobs that follow.
    virtual void setPaperSize(double widthMm, double heightMm) = 0;

    // Paper never clears: the position goes to (0, 0).
    void Cls() override;

    // Reports a printer that could not start or did not take a job (the message, title
    // "提示信息" implied).
    using FailureReport = std::function<void(const QString& error)>;
    // A print run brackets a print command. While a run lasts, a printer that could not start
    // reports it once and draws nothing until the run ends; ending the run ends a job that an
    // interrupted run left open. Outside a run the failure lasts until the next EndDoc. A run
    // may give its own report of the printer's failures (until it has ended); without one they
    // are shown in a message box titled "提示信息".
    void beginRun(FailureReport report = {});
    void endRun();
    bool inRun() const { return inRun_; }
    // True after the printer failed to start, until the run ends (see above).
    bool failed() const { return failed_; }

    bool jobOpen() const { return jobOpen_; }
    bool pageBreakPending() const { return pagePending_; }
    int pagesInJob() const { return pagesInJob_; }  // pages begun in the open job
    int jobsStarted() const { return jobsStarted_; }

protected:
    // Opens a job with its first page; false with a message (title "提示信息" is added) when
    // the printer cannot start.
    virtual bool startJob(QString* error) = 0;
    virtual void startPage() = 0;  // a page break inside the open job
    // Ends the open job; false with a message (title "提示信息" is added) when the printer did
    // not take it.
    virtual bool finishJob(QString* error) = 0;
    virtual void runStarted() {}

    bool beginOutput() override;
    void clearSurface() override {}

private:
    void reportFailure(const QString& error);

    bool jobOpen_ = false;
    bool pagePending_ = false;
    bool inRun_ = false;
    bool failed_ = false;
    FailureReport report_;
    int pagesInJob_ = 0;
    int jobsStarted_ = 0;
};

// Print jobs hold at most this many pages.
inline constexpr int kMaxPagesPerJob = 1000;

// The page count of the jobs of one run: after the 1000th page of a job the job is ended, so
// the next output opens a new one.
class JobPageCounter {
public:
    // Counts a finished page; ends the job when it was the job's 1000th.
    void pageFinished(PagedCanvas& printer);
    int count() const { return count_; }
    void reset() { count_ = 0; }

private:
    int count_ = 0;
};

// Brackets a print command on a printer: beginRun() now, endRun() on every way out.
class PrintRun {
public:
    explicit PrintRun(PagedCanvas& printer, PagedCanvas::FailureReport report = {})
        : printer_(printer) {
        printer_.beginRun(std::move(report));
    }
    ~PrintRun() { printer_.endRun(); }
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

private:
    PagedCanvas& printer_;
};

// Keeps a printer's orientation while a run that turns the printer for itself lasts, and puts
// it back when the run ends, on every way out: the orientation one window's run needs never
// governs the next run of another window, and the one chosen in the print setup stays.
class OrientationKept {
public:
    explicit OrientationKept(PagedCanvas& printer)
        : printer_(printer), kept_(printer.orientation()) {}
    ~OrientationKept() { printer_.setOrientation(kept_); }
    OrientationKept(const OrientationKept&) = delete;
    OrientationKept& operator=(const OrientationKept&) = delete;

private:
    PagedCanvas& printer_;
    Orientation kept_;
};

}  // namespace platform
