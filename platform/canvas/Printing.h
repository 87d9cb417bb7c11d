#pragma once

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/canvas/Graphics.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// The paper and the part of it a printer can reach, in printer pixels (points at resolution 72). pageLeft and
// pageTop are where the paper's left and top edges lie relative to the printable area, so they are the negated
// unprintable left and top margins; the page graphics has its origin at the printable area's top-left corner.
class PrinterSetup : public Object {
public:
    // The default set-up: the locale's paper (A4, or US Letter where the locale uses it) with margins of a quarter
    // inch on every side.
    PrinterSetup();

    // The set-up reports whole printer pixels, as print layouts expect; the margins below keep the exact values.
    int pageWidth() const { return int(std::lround(paperWidth_)); }
    int pageHeight() const { return int(std::lround(paperHeight_)); }
    // The printable area.
    int width() const { return int(std::floor(paperWidth_ - marginLeft_ - marginRight_)); }
    int height() const { return int(std::floor(paperHeight_ - marginTop_ - marginBottom_)); }
    int pageLeft() const { return -int(std::lround(marginLeft_)); }
    int pageTop() const { return -int(std::lround(marginTop_)); }
    int horizontalResolution() const { return 72; }
    int verticalResolution() const { return 72; }

    double paperWidth() const { return paperWidth_; }
    double paperHeight() const { return paperHeight_; }
    double marginLeft() const { return marginLeft_; }
    double marginTop() const { return marginTop_; }
    double marginRight() const { return marginRight_; }
    double marginBottom() const { return marginBottom_; }

    // Paper size in points; margins (unprintable areas) in points. Backends set these from the chosen printer.
    void setPaperSize(double width, double height);
    void setMargins(double left, double top, double right, double bottom);

    // The locale's default paper in points (LC_PAPER), falling back to A4.
    static std::pair<double, double> localePaperSize();

private:
    double paperWidth_ = 595.2756;
    double paperHeight_ = 841.8898;
    double marginLeft_ = 18;
    double marginTop_ = 18;
    double marginRight_ = 18;
    double marginBottom_ = 18;
};

// Where a print job's pages go: a backend hands a PrinterGraphics one of these.
class PageSink {
public:
    virtual ~PageSink() = default;
    // Ends the current sheet and starts the next one.
    virtual void showPage(cairo_t* cr) = 0;
    // Completes the job: `printed` is false when nothing at all was drawn, in which case nothing is printed.
    virtual void finish(cairo_t* cr, bool printed) = 0;
};

// The page graphics of a print job, in points with its origin at the printable area's top-left corner. Text that
// is condensed is squeezed rather than cut short. The job completes when the graphics is released (or on finish()).
class PrinterGraphics : public Graphics {
public:
    // A page graphics over a cairo surface of paper size that the sink owns; the surface is referenced.
    static std::shared_ptr<PrinterGraphics> create(cairo_surface_t* paper, std::shared_ptr<PrinterSetup> setup,
                                                   std::unique_ptr<PageSink> sink);
    ~PrinterGraphics() override;

    void nextPage();
    // Completes the job now; later drawing goes nowhere. Called again it does nothing.
    void finish();

    int pageNumber() const { return page_; }
    const std::shared_ptr<PrinterSetup>& setup() const { return setup_; }

    PrinterGraphics(cairo_t* cr, std::shared_ptr<PrinterSetup> setup, std::unique_ptr<PageSink> sink);

private:
    std::shared_ptr<PrinterSetup> setup_;
    std::unique_ptr<PageSink> sink_;
    int page_ = 1;
    bool finished_ = false;
};

// The print service: printer set-up and the print dialog. The GTK backend shows the desktop's dialog; the PDF
// backend prints to a file without asking.
class PrintService {
public:
    virtual ~PrintService() = default;

    virtual std::shared_ptr<PrinterSetup> newPrinterSetup() { return make<PrinterSetup>(); }
    // Shows the print dialog for the set-up (which it may update with the chosen paper). Answers the page
    // graphics of the new job, or null when the user cancels.
    virtual std::shared_ptr<PrinterGraphics> showPrintDialog(const std::shared_ptr<PrinterSetup>& setup) = 0;

    // The process's print service; a PdfPrintService writing into the temporary folder until a backend sets one.
    static void setCurrent(std::shared_ptr<PrintService> service);
    static std::shared_ptr<PrintService> current();
};

// Prints to PDF files: each job goes to the path the service names at the time (a numbered file when a folder is
// given). The document is written when the job completes, and only if something was drawn.
class PdfPrintService : public PrintService {
public:
    // output: a file path ending in ".pdf", or a folder that receives "Print 1.pdf", "Print 2.pdf", ...
    explicit PdfPrintService(std::filesystem::path output);

    std::shared_ptr<PrinterGraphics> showPrintDialog(const std::shared_ptr<PrinterSetup>& setup) override;

    // Scripted answer for tests: while set, the dialog is "cancelled" and answers null.
    void setCancelDialog(bool cancel) { cancel_ = cancel; }
    // Files written so far, oldest first.
    const std::vector<std::filesystem::path>& writtenFiles() const { return *written_; }

    // A job straight onto a PDF file, without the service: used by a print dialog's print-to-file.
    static std::shared_ptr<PrinterGraphics> openPdfJob(const std::filesystem::path& file,
                                                       const std::shared_ptr<PrinterSetup>& setup,
                                                       std::function<void(const std::filesystem::path&)> written =
                                                           nullptr);

private:
    std::filesystem::path output_;
    bool cancel_ = false;
    int counter_ = 0;
    std::shared_ptr<std::vector<std::filesystem::path>> written_ =
        std::make_shared<std::vector<std::filesystem::path>>();
};

}  // namespace platform
