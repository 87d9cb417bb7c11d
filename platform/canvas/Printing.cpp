/*
 * Describes a print job's paper and carries its drawing to a sink. PrinterSetup keeps paper and
 * margins in points, starting from the locale's paper. PrinterGraphics draws through a cairo
 * context shifted by the top-left margins, passes page breaks to its PageSink, and completes the
 * job once, through finish() or its destructor. The PDF sink gathers cairo's output in memory and
 * writes the file at completion. PrintService::current() makes a process-wide PDF service on first
 * use, under a mutex.
 */
#include "platform/canvas/Printing.h"

#include <langinfo.h>

#include <cmath>
#include <cstdint>
#include <mutex>

#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/Files.h"
#include "platform/MainLoop.h"

namespace platform {

// ---- PrinterSetup ----

PrinterSetup::PrinterSetup() {
    auto [w, h] = localePaperSize();
    paperWidth_ = w;
    paperHeight_ = h;
}

// Converts millimetres at 72 points per inch, so 250 mm gives 708.66. Letter's rounded 216 x 279
// mm maps to exactly 612 x 792 rather than the formula's 612.28 x 790.87. A size of 210 x 297, or
// any size not above zero, maps to the A4 default.
std::pair<double, double> PrinterSetup::localePaperSize() {
    // glibc answers LC_PAPER's size in millimetres through nl_langinfo's pointer-sized result.
    auto widthMm = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    auto heightMm = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    if (widthMm == 216 && heightMm == 279) return {612, 792};
    if ((widthMm == 210 && heightMm == 297) || widthMm <= 0 || heightMm <= 0) return {595.2756, 841.8898};
    return {widthMm * 72 / 25.4, heightMm * 72 / 25.4};
}

void PrinterSetup::setPaperSize(double width, double height) {
    paperWidth_ = std::max(width, 1.0);
    paperHeight_ = std::max(height, 1.0);
}

void PrinterSetup::setMargins(double left, double top, double right, double bottom) {
    marginLeft_ = std::max(left, 0.0);
    marginTop_ = std::max(top, 0.0);
    marginRight_ = std::max(right, 0.0);
    marginBottom_ = std::max(bottom, 0.0);
}

// ---- PrinterGraphics ----

std::shared_ptr<PrinterGraphics> PrinterGraphics::create(cairo_surface_t* paper, std::shared_ptr<PrinterSetup> setup,
                                                         std::unique_ptr<PageSink> sink) {
    if (!paper || !setup || !sink) throw NilObjectException("PrinterGraphics: missing surface, set-up or sink");
    cairo_t* cr = cairo_create(paper);
    // Callers then draw in printable-area coordinates while the surface itself stays paper-sized.
    cairo_translate(cr, setup->marginLeft(), setup->marginTop());
    auto graphics = make<PrinterGraphics>(cr, std::move(setup), std::move(sink));
    return graphics;
}

PrinterGraphics::PrinterGraphics(cairo_t* cr, std::shared_ptr<PrinterSetup> setup, std::unique_ptr<PageSink> sink)
    : Graphics(cr, setup->paperWidth() - setup->marginLeft() - setup->marginRight(),
               setup->paperHeight() - setup->marginTop() - setup->marginBottom(), 1, 1, std::make_shared<Target>()),
      setup_(std::move(setup)),
      sink_(std::move(sink)) {
    // On paper a condensed line keeps every character, squeezed to fit.
    setCondenseMode(CondenseMode::Squeeze);
}

// A sink failure, such as a PDF that could not be made, goes to the main loop, because an
// exception must not leave a destructor.
PrinterGraphics::~PrinterGraphics() {
    try {
        finish();
    } catch (...) {
        MainLoop::reportException(std::current_exception());
    }
}

void PrinterGraphics::nextPage() {
    if (finished_) return;
    sink_->showPage(cairo());
    ++page_;
}

void PrinterGraphics::finish() {
    if (finished_) return;
    // The flag is set before the sink runs, so a sink that throws is not called a second time from
    // the destructor.
    finished_ = true;
    sink_->finish(cairo(), hasDrawn());
}

// ---- PDF backend ----

namespace {

class PdfSink : public PageSink {
public:
    PdfSink(std::filesystem::path file, std::function<void(const std::filesystem::path&)> written)
        : file_(std::move(file)), written_(std::move(written)) {}

    ~PdfSink() override {
        if (surface_) cairo_surface_destroy(surface_);
    }

    // cairo writes into bytes_ through collect. The destructor body destroys the surface before
    // the members, bytes_ among them, are destroyed.
    cairo_surface_t* open(double width, double height) {
        surface_ = cairo_pdf_surface_create_for_stream(collect, &bytes_, width, height);
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Penwick");
        return surface_;
    }

    void showPage(cairo_t* cr) override { cairo_show_page(cr); }

    void finish(cairo_t*, bool printed) override {
        // Finishing flushes the remaining output through collect, so bytes_ holds the whole
        // document only after this call.
        cairo_surface_finish(surface_);
        cairo_status_t status = cairo_surface_status(surface_);
        if (status != CAIRO_STATUS_SUCCESS) {
            throw RuntimeException(std::string("Printing: the PDF could not be made (") +
                                   cairo_status_to_string(status) + ")");
        }
        // A job that drew nothing prints nothing.
        if (!printed) return;
        files::replaceFile(file_, std::string_view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size()));
        if (written_) written_(file_);
    }

private:
    static cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
        bytes->insert(bytes->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    }

    std::filesystem::path file_;
    std::function<void(const std::filesystem::path&)> written_;
    std::vector<uint8_t> bytes_;
    cairo_surface_t* surface_ = nullptr;
};

std::mutex& serviceMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<PrintService>& serviceStorage() {
    static std::shared_ptr<PrintService> service;
    return service;
}

}  // namespace

std::shared_ptr<PrinterGraphics> PdfPrintService::openPdfJob(
    const std::filesystem::path& file, const std::shared_ptr<PrinterSetup>& setup,
    std::function<void(const std::filesystem::path&)> written) {
    auto theSetup = setup ? setup : make<PrinterSetup>();
    auto sink = std::make_unique<PdfSink>(file, std::move(written));
    cairo_surface_t* paper = sink->open(theSetup->paperWidth(), theSetup->paperHeight());
    return PrinterGraphics::create(paper, theSetup, std::move(sink));
}

PdfPrintService::PdfPrintService(std::filesystem::path output) : output_(std::move(output)) {}

std::shared_ptr<PrinterGraphics> PdfPrintService::showPrintDialog(const std::shared_ptr<PrinterSetup>& setup) {
    if (cancel_) return nullptr;
    std::filesystem::path file = output_;
    // A path ending in .pdf is reused for every job. Anything else is taken as a folder, created
    // if needed, that holds numbered files; the first is Print 1.pdf.
    if (output_.extension() != ".pdf") {
        files::createFolders(output_);
        file = output_ / ("Print " + std::to_string(++counter_) + ".pdf");
    }
    // A weak reference lets a job outlive the service. If the list is gone when the job completes,
    // the file is still written but not recorded.
    std::weak_ptr<std::vector<std::filesystem::path>> written = written_;
    return openPdfJob(file, setup, [written](const std::filesystem::path& path) {
        if (auto list = written.lock()) list->push_back(path);
    });
}

void PrintService::setCurrent(std::shared_ptr<PrintService> service) {
    std::lock_guard<std::mutex> guard(serviceMutex());
    serviceStorage() = std::move(service);
}

std::shared_ptr<PrintService> PrintService::current() {
    std::lock_guard<std::mutex> guard(serviceMutex());
    auto& service = serviceStorage();
    // The first call with no service set makes a PDF service that writes into a folder within the
    // temporary folder. Later calls return the same service.
    if (!service) service = std::make_shared<PdfPrintService>(files::temporaryFolder() / "Penwick Printouts");
    return service;
}

}  // namespace platform
