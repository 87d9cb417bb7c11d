#include "platform/gtk/PrintDialog.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/MainLoop.h"
#include "platform/gtk/DesktopWindow.h"
#include "platform/ui/PlatformApplication.h"

namespace platform::gtk {

namespace {

constexpr const char* kJobTitle = "Penwick";

// What the dialog may offer even where the printer cannot do it itself: the sheet plan below does these whenever
// the job leaves them to the application.
constexpr auto kHandledHere = static_cast<GtkPrintCapabilities>(
    GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
    GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_SCALE | GTK_PRINT_CAPABILITY_NUMBER_UP |
    GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT | GTK_PRINT_CAPABILITY_GENERATE_PDF | GTK_PRINT_CAPABILITY_GENERATE_PS);

struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object) g_object_unref(object);
    }
};
template <class T>
using GRef = std::unique_ptr<T, GObjectUnref>;

GtkWindow* parentWindow() {
    if (!PlatformApplication::hasCurrent()) return nullptr;
    auto desktop = std::dynamic_pointer_cast<DesktopWindow>(PlatformApplication::current().frontWindow());
    return desktop ? desktop->gtkWindow() : nullptr;
}

// A modal dialog's grab takes the release of any press in progress; the press ends with the dialog.
void endPresses() {
    if (!PlatformApplication::hasCurrent()) return;
    for (const auto& window : PlatformApplication::current().windows()) window->input().cancelPress();
}

// ---- Set-ups ----

// The paper of this size (points, portrait), preferring the locale's default and then GTK's named sizes.
GtkPaperSize* paperOfSize(double width, double height) {
    auto fits = [width, height](GtkPaperSize* paper) {
        return std::abs(gtk_paper_size_get_width(paper, GTK_UNIT_POINTS) - width) < 1 &&
               std::abs(gtk_paper_size_get_height(paper, GTK_UNIT_POINTS) - height) < 1;
    };
    GtkPaperSize* found = gtk_paper_size_new(nullptr);
    if (fits(found)) return found;
    gtk_paper_size_free(found);
    found = nullptr;
    GList* papers = gtk_paper_size_get_paper_sizes(FALSE);
    for (GList* item = papers; item; item = item->next) {
        auto* paper = static_cast<GtkPaperSize*>(item->data);
        if (!found && fits(paper)) found = gtk_paper_size_copy(paper);
        gtk_paper_size_free(paper);
    }
    g_list_free(papers);
    if (found) return found;
    std::string name = "custom-" + std::to_string(std::lround(width)) + "x" + std::to_string(std::lround(height));
    return gtk_paper_size_new_custom(name.c_str(), name.c_str(), width, height, GTK_UNIT_POINTS);
}

// A set-up wider than high is the landscape orientation of the paper turned upright.
GtkPageSetup* pageSetupFor(const PrinterSetup& setup) {
    bool landscape = setup.paperWidth() > setup.paperHeight();
    GtkPaperSize* paper = paperOfSize(std::min(setup.paperWidth(), setup.paperHeight()),
                                      std::max(setup.paperWidth(), setup.paperHeight()));
    GtkPageSetup* pageSetup = gtk_page_setup_new();
    gtk_page_setup_set_paper_size(pageSetup, paper);
    gtk_paper_size_free(paper);
    gtk_page_setup_set_orientation(pageSetup,
                                   landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_left_margin(pageSetup, setup.marginLeft(), GTK_UNIT_POINTS);
    gtk_page_setup_set_top_margin(pageSetup, setup.marginTop(), GTK_UNIT_POINTS);
    gtk_page_setup_set_right_margin(pageSetup, setup.marginRight(), GTK_UNIT_POINTS);
    gtk_page_setup_set_bottom_margin(pageSetup, setup.marginBottom(), GTK_UNIT_POINTS);
    return pageSetup;
}

// GTK's paper and margin getters already follow the orientation: they describe the page as it is drawn. GTK keeps
// millimetres, so points come back a hair off (18.000000000000004); rounded to a thousandth of a point, a
// quarter-inch margin stays 18 and whole-pixel sizes of the set-up come out right.
void takePageSetup(PrinterSetup& setup, GtkPageSetup* pageSetup) {
    auto points = [](double value) { return std::round(value * 1000) / 1000; };
    setup.setPaperSize(points(gtk_page_setup_get_paper_width(pageSetup, GTK_UNIT_POINTS)),
                       points(gtk_page_setup_get_paper_height(pageSetup, GTK_UNIT_POINTS)));
    setup.setMargins(points(gtk_page_setup_get_left_margin(pageSetup, GTK_UNIT_POINTS)),
                     points(gtk_page_setup_get_top_margin(pageSetup, GTK_UNIT_POINTS)),
                     points(gtk_page_setup_get_right_margin(pageSetup, GTK_UNIT_POINTS)),
                     points(gtk_page_setup_get_bottom_margin(pageSetup, GTK_UNIT_POINTS)));
}

// ---- Sheets ----

// What the printing system left to the application: which pages, in what order and how many to a sheet.
struct SheetRequest {
    std::vector<std::pair<int, int>> ranges;  // from 0, inclusive; a negative end runs to the last page
    GtkPageSet sheetSet = GTK_PAGE_SET_ALL;
    int copies = 1;
    bool collate = false;
    bool reverse = false;
    int pagesPerSheet = 1;
};

SheetRequest requestOf(GtkPrintJob* job) {
    SheetRequest request;
    if (gtk_print_job_get_pages(job) == GTK_PRINT_PAGES_RANGES) {
        int count = 0;
        GtkPageRange* ranges = gtk_print_job_get_page_ranges(job, &count);
        for (int i = 0; i < count; ++i) request.ranges.emplace_back(ranges[i].start, ranges[i].end);
    }
    request.sheetSet = gtk_print_job_get_page_set(job);
    request.copies = std::max(1, gtk_print_job_get_num_copies(job));
    request.collate = gtk_print_job_get_collate(job);
    request.reverse = gtk_print_job_get_reverse(job);
    request.pagesPerSheet = std::max(1, static_cast<int>(gtk_print_job_get_n_up(job)));
    return request;
}

// The sheets to print, each the list of page indexes on it, in printing order. Odd and even count printed sheets
// from the first (1); reversing turns the order of the sheets, not of the pages on them.
std::vector<std::vector<int>> planSheets(int pageCount, const SheetRequest& request) {
    std::vector<int> pages;
    if (request.ranges.empty()) {
        for (int page = 0; page < pageCount; ++page) pages.push_back(page);
    }
    for (auto [first, last] : request.ranges) {
        if (last < 0 || last >= pageCount) last = pageCount - 1;
        for (int page = std::max(first, 0); page <= last; ++page) pages.push_back(page);
    }

    std::vector<std::vector<int>> sheets;
    auto perSheet = static_cast<size_t>(request.pagesPerSheet);
    for (size_t i = 0; i < pages.size(); i += perSheet) {
        bool odd = (i / perSheet) % 2 == 0;
        if ((request.sheetSet == GTK_PAGE_SET_EVEN && odd) || (request.sheetSet == GTK_PAGE_SET_ODD && !odd)) continue;
        sheets.emplace_back(pages.begin() + static_cast<std::ptrdiff_t>(i),
                            pages.begin() + static_cast<std::ptrdiff_t>(std::min(i + perSheet, pages.size())));
    }
    if (request.reverse) std::reverse(sheets.begin(), sheets.end());

    std::vector<std::vector<int>> printed;
    if (request.collate) {
        for (int copy = 0; copy < request.copies; ++copy) printed.insert(printed.end(), sheets.begin(), sheets.end());
    } else {
        for (const auto& sheet : sheets) printed.insert(printed.end(), static_cast<size_t>(request.copies), sheet);
    }
    return printed;
}

// How several pages share a sheet: a grid over the sheet as it stands, or over the sheet turned a quarter (pages
// then lie on their side, read with the sheet turned clockwise), whichever prints the pages larger.
struct SheetGrid {
    bool turned = false;
    int columns = 1;
    int rows = 1;
    double scale = 1;
    double frameWidth = 0;
    double frameHeight = 0;
};

SheetGrid gridFor(int pagesPerSheet, double width, double height) {
    SheetGrid best{false, 1, 1, 1, width, height};
    if (pagesPerSheet <= 1) return best;
    best.scale = 0;
    for (bool turned : {false, true}) {
        double frameWidth = turned ? height : width;
        double frameHeight = turned ? width : height;
        for (int columns = 1; columns <= pagesPerSheet; ++columns) {
            if (pagesPerSheet % columns != 0) continue;
            int rows = pagesPerSheet / columns;
            double scale = std::min(frameWidth / (columns * width), frameHeight / (rows * height));
            if (scale > best.scale + 1e-9) best = {turned, columns, rows, scale, frameWidth, frameHeight};
        }
    }
    return best;
}

// The cell of the n-th page on a sheet, in the order the layout names (which way first, then which way next).
std::pair<int, int> cellOf(int slot, const SheetGrid& grid, GtkNumberUpLayout layout) {
    bool acrossFirst = layout == GTK_NUMBER_UP_LAYOUT_LEFT_TO_RIGHT_TOP_TO_BOTTOM ||
                       layout == GTK_NUMBER_UP_LAYOUT_LEFT_TO_RIGHT_BOTTOM_TO_TOP ||
                       layout == GTK_NUMBER_UP_LAYOUT_RIGHT_TO_LEFT_TOP_TO_BOTTOM ||
                       layout == GTK_NUMBER_UP_LAYOUT_RIGHT_TO_LEFT_BOTTOM_TO_TOP;
    bool rightToLeft = layout == GTK_NUMBER_UP_LAYOUT_RIGHT_TO_LEFT_TOP_TO_BOTTOM ||
                       layout == GTK_NUMBER_UP_LAYOUT_RIGHT_TO_LEFT_BOTTOM_TO_TOP ||
                       layout == GTK_NUMBER_UP_LAYOUT_TOP_TO_BOTTOM_RIGHT_TO_LEFT ||
                       layout == GTK_NUMBER_UP_LAYOUT_BOTTOM_TO_TOP_RIGHT_TO_LEFT;
    bool bottomToTop = layout == GTK_NUMBER_UP_LAYOUT_LEFT_TO_RIGHT_BOTTOM_TO_TOP ||
                       layout == GTK_NUMBER_UP_LAYOUT_RIGHT_TO_LEFT_BOTTOM_TO_TOP ||
                       layout == GTK_NUMBER_UP_LAYOUT_BOTTOM_TO_TOP_LEFT_TO_RIGHT ||
                       layout == GTK_NUMBER_UP_LAYOUT_BOTTOM_TO_TOP_RIGHT_TO_LEFT;
    int column = acrossFirst ? slot % grid.columns : slot / grid.rows;
    int row = acrossFirst ? slot / grid.columns : slot % grid.rows;
    if (rightToLeft) column = grid.columns - 1 - column;
    if (bottomToTop) row = grid.rows - 1 - row;
    return {column, row};
}

// The pages of a GtkPrintJob. The page graphics draws into a recording of the page as oriented, one group per
// page; finish() lays the recorded pages onto the job's sheets, sends the job and waits for the printing system.
class JobSink : public PageSink {
public:
    // Takes over the reference to the job, whose surface already exists.
    JobSink(GtkPrintJob* job, GtkPageSetup* pageSetup)
        : job_(job),
          orientation_(gtk_page_setup_get_orientation(pageSetup)),
          paperWidth_(gtk_paper_size_get_width(gtk_page_setup_get_paper_size(pageSetup), GTK_UNIT_POINTS)),
          paperHeight_(gtk_paper_size_get_height(gtk_page_setup_get_paper_size(pageSetup), GTK_UNIT_POINTS)),
          sheetWidth_(gtk_page_setup_get_paper_width(pageSetup, GTK_UNIT_POINTS)),
          sheetHeight_(gtk_page_setup_get_paper_height(pageSetup, GTK_UNIT_POINTS)) {
        cairo_rectangle_t page{0, 0, sheetWidth_, sheetHeight_};
        recording_ = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &page);
    }

    ~JobSink() override {
        for (cairo_pattern_t* page : pages_) cairo_pattern_destroy(page);
        cairo_surface_destroy(recording_);
        g_object_unref(job_);
    }

    JobSink(const JobSink&) = delete;
    JobSink& operator=(const JobSink&) = delete;

    cairo_surface_t* drawingSurface() const { return recording_; }

    void showPage(cairo_t* cr) override {
        pages_.push_back(cairo_pop_group(cr));
        cairo_push_group(cr);
    }

    void finish(cairo_t* cr, bool printed) override {
        pages_.push_back(cairo_pop_group(cr));
        // Nothing drawn, or nothing selected: the job is dropped unsent and prints nothing.
        if (!printed) return;
        auto sheets = planSheets(static_cast<int>(pages_.size()), requestOf(job_));
        if (sheets.empty()) return;
        render(sheets);
        send();
    }

private:
    bool isReversed() const {
        return orientation_ == GTK_PAGE_ORIENTATION_REVERSE_PORTRAIT ||
               orientation_ == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
    }

    // From the page as drawn to the paper as the printer takes it. A job that wants no rotation gets sheets of the
    // oriented size where the surface can change its page size (PDF, PostScript); otherwise the drawing turns on
    // the upright paper.
    cairo_matrix_t sheetToPaper(cairo_surface_t* paper) const {
        cairo_matrix_t matrix;
        cairo_surface_type_t type = cairo_surface_get_type(paper);
        if (!gtk_print_job_get_rotate(job_) && (type == CAIRO_SURFACE_TYPE_PDF || type == CAIRO_SURFACE_TYPE_PS)) {
            if (type == CAIRO_SURFACE_TYPE_PDF) cairo_pdf_surface_set_size(paper, sheetWidth_, sheetHeight_);
            else cairo_ps_surface_set_size(paper, sheetWidth_, sheetHeight_);
            if (isReversed()) cairo_matrix_init(&matrix, -1, 0, 0, -1, sheetWidth_, sheetHeight_);
            else cairo_matrix_init_identity(&matrix);
            return matrix;
        }
        switch (orientation_) {
        case GTK_PAGE_ORIENTATION_LANDSCAPE:
            // The top of the page along the paper's left edge.
            cairo_matrix_init(&matrix, 0, -1, 1, 0, 0, paperHeight_);
            break;
        case GTK_PAGE_ORIENTATION_REVERSE_PORTRAIT:
            cairo_matrix_init(&matrix, -1, 0, 0, -1, paperWidth_, paperHeight_);
            break;
        case GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE:
            cairo_matrix_init(&matrix, 0, 1, -1, 0, paperWidth_, 0);
            break;
        case GTK_PAGE_ORIENTATION_PORTRAIT:
        default:
            cairo_matrix_init_identity(&matrix);
            break;
        }
        return matrix;
    }

    void render(const std::vector<std::vector<int>>& sheets) {
        cairo_surface_t* paper = gtk_print_job_get_surface(job_, nullptr);
        if (!paper) throw RuntimeException("Printing: the print job has no page surface");
        cairo_matrix_t toPaper = sheetToPaper(paper);
        double scale = gtk_print_job_get_scale(job_);
        if (!(scale > 0)) scale = 1;
        SheetGrid grid = gridFor(std::max(1, static_cast<int>(gtk_print_job_get_n_up(job_))), sheetWidth_,
                                 sheetHeight_);
        GtkNumberUpLayout layout = gtk_print_job_get_n_up_layout(job_);
        cairo_matrix_t turned;
        cairo_matrix_init(&turned, 0, -1, 1, 0, 0, sheetHeight_);
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        double cellWidth = grid.frameWidth / grid.columns;
        double cellHeight = grid.frameHeight / grid.rows;

        cairo_t* out = cairo_create(paper);
        for (const auto& sheet : sheets) {
            for (size_t slot = 0; slot < sheet.size(); ++slot) {
                auto [column, row] = cellOf(static_cast<int>(slot), grid, layout);
                cairo_save(out);
                cairo_transform(out, &toPaper);
                if (grid.turned) cairo_transform(out, &turned);
                cairo_translate(out, column * cellWidth + (cellWidth - grid.scale * sheetWidth_) / 2,
                                row * cellHeight + (cellHeight - grid.scale * sheetHeight_) / 2);
                cairo_scale(out, grid.scale, grid.scale);
                // A page scaled up is cut at its own edges rather than spill onto its neighbours.
                cairo_rectangle(out, 0, 0, sheetWidth_, sheetHeight_);
                cairo_clip(out);
                cairo_scale(out, scale, scale);
                cairo_pattern_t* page = pages_[static_cast<size_t>(sheet[slot])];
                cairo_pattern_set_matrix(page, &identity);
                cairo_set_source(out, page);
                cairo_paint(out);
                cairo_restore(out);
            }
            cairo_show_page(out);
        }
        cairo_status_t status = cairo_status(out);
        cairo_destroy(out);
        cairo_surface_finish(paper);
        if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(paper);
        if (status != CAIRO_STATUS_SUCCESS) {
            throw RuntimeException(std::string("Printing: the pages could not be made (") +
                                   cairo_status_to_string(status) + ")");
        }
    }

    struct Delivery {
        bool done = false;
        std::string error;
    };

    // Hands the job to the printing system and waits, running the main loop, until it has taken all of it.
    void send() {
        auto delivery = std::make_shared<Delivery>();
        gtk_print_job_send(
            job_,
            [](GtkPrintJob*, gpointer data, const GError* error) {
                MainLoop::guard([&] {
                    Delivery& delivery = **static_cast<std::shared_ptr<Delivery>*>(data);
                    if (error) delivery.error = error->message ? error->message : "unknown error";
                    delivery.done = true;
                });
            },
            new std::shared_ptr<Delivery>(delivery),
            [](gpointer data) { delete static_cast<std::shared_ptr<Delivery>*>(data); });
        MainLoop::runUntil([&delivery] { return delivery->done; });
        if (!delivery->error.empty()) {
            throw RuntimeException("Printing: the job could not be sent to the printer (" + delivery->error + ")");
        }
    }

    GtkPrintJob* job_;
    GtkPageOrientation orientation_;
    double paperWidth_;
    double paperHeight_;
    double sheetWidth_;
    double sheetHeight_;
    cairo_surface_t* recording_ = nullptr;
    std::vector<cairo_pattern_t*> pages_;
};

// The job for a printer, settings and page set-up: the set-up takes the page set-up's paper and margins, and
// the page graphics draws the first page.
std::shared_ptr<PrinterGraphics> beginJob(GtkPrinter* printer, GtkPrintSettings* settings, GtkPageSetup* pageSetup,
                                          const std::shared_ptr<PrinterSetup>& setup) {
    takePageSetup(*setup, pageSetup);
    GtkPrintJob* job = gtk_print_job_new(kJobTitle, printer, settings, pageSetup);
    GError* error = nullptr;
    if (!gtk_print_job_get_surface(job, &error)) {
        std::string reason = error && error->message ? error->message : "no page surface";
        g_clear_error(&error);
        g_object_unref(job);
        throw RuntimeException("Printing: the print job could not be started (" + reason + ")");
    }
    auto sink = std::make_unique<JobSink>(job, pageSetup);
    cairo_surface_t* drawing = sink->drawingSurface();
    auto graphics = PrinterGraphics::create(drawing, setup, std::move(sink));
    cairo_push_group(graphics->cairo());
    return graphics;
}

GtkPrinter* findPrinter(const std::string& name) {
    struct Search {
        const std::string& name;
        GtkPrinter* found = nullptr;
    } search{name};
    gtk_enumerate_printers(
        [](GtkPrinter* printer, gpointer data) -> gboolean {
            auto* search = static_cast<Search*>(data);
            if (search->found || search->name != gtk_printer_get_name(printer)) return FALSE;
            search->found = GTK_PRINTER(g_object_ref(printer));
            return TRUE;
        },
        &search, nullptr, TRUE);
    return search.found;
}

}  // namespace

std::shared_ptr<PrinterSetup> DesktopPrintService::newPrinterSetup() {
    GRef<GtkPageSetup> defaults(gtk_page_setup_new());
    auto setup = make<PrinterSetup>();
    takePageSetup(*setup, defaults.get());
    return setup;
}

std::shared_ptr<PrinterGraphics> DesktopPrintService::showPrintDialog(const std::shared_ptr<PrinterSetup>& setup) {
    auto theSetup = setup ? setup : newPrinterSetup();
    GRef<GtkPageSetup> initial(pageSetupFor(*theSetup));

    GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, parentWindow());
    auto* printDialog = GTK_PRINT_UNIX_DIALOG(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_print_unix_dialog_set_manual_capabilities(printDialog, kHandledHere);
    gtk_print_unix_dialog_set_embed_page_setup(printDialog, TRUE);
    gtk_print_unix_dialog_set_page_setup(printDialog, initial.get());

    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    GRef<GtkPrinter> printer;
    GRef<GtkPrintSettings> settings;
    GRef<GtkPageSetup> chosen;
    if (response == GTK_RESPONSE_OK) {
        if (GtkPrinter* selected = gtk_print_unix_dialog_get_selected_printer(printDialog)) {
            printer.reset(GTK_PRINTER(g_object_ref(selected)));
        }
        settings.reset(gtk_print_unix_dialog_get_settings(printDialog));
        chosen.reset(GTK_PAGE_SETUP(g_object_ref(gtk_print_unix_dialog_get_page_setup(printDialog))));
    }
    gtk_widget_destroy(dialog);
    endPresses();
    if (!printer) return nullptr;
    return beginJob(printer.get(), settings.get(), chosen.get(), theSetup);
}

void DesktopPrintService::showPageSetupDialog(const std::shared_ptr<PrinterSetup>& setup) {
    require(setup, "DesktopPrintService::showPageSetupDialog: no printer set-up");
    GRef<GtkPageSetup> initial(pageSetupFor(*setup));
    GRef<GtkPrintSettings> settings(gtk_print_settings_new());
    GRef<GtkPageSetup> chosen(gtk_print_run_page_setup_dialog(parentWindow(), initial.get(), settings.get()));
    endPresses();
    if (chosen) takePageSetup(*setup, chosen.get());
}

std::shared_ptr<PrinterGraphics> DesktopPrintService::startJob(const std::string& printerName,
                                                               const std::map<std::string, std::string>& settings,
                                                               const std::shared_ptr<PrinterSetup>& setup) {
    auto theSetup = setup ? setup : newPrinterSetup();
    GRef<GtkPrinter> printer(findPrinter(printerName));
    if (!printer) throw RuntimeException("Printing: there is no printer named \"" + printerName + "\"");
    GRef<GtkPrintSettings> printSettings(gtk_print_settings_new());
    gtk_print_settings_set_printer(printSettings.get(), printerName.c_str());
    for (const auto& [key, value] : settings) gtk_print_settings_set(printSettings.get(), key.c_str(), value.c_str());
    GRef<GtkPageSetup> pageSetup(pageSetupFor(*theSetup));
    return beginJob(printer.get(), printSettings.get(), pageSetup.get(), theSetup);
}

}  // namespace platform::gtk
