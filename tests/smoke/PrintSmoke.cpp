// Printing and the theme icons on the GTK backend, without a printer or anyone at a dialog. print_smoke.sh runs it
// with private HOME and XDG folders and only GTK's file print backend.
//
//   smoke_gtk_print print FOLDER     jobs on GTK's "Print to File" printer, written into FOLDER and read back with
//                                    pdfinfo and pdftotext
//   smoke_gtk_print dialog           the print dialog; print_smoke.sh cancels it or prints on "Print to File"
//   smoke_gtk_print paper W H        the default printer set-up has a W x H point paper (the locale's)
//   smoke_gtk_print icons theme      the theme has the alert icons: they differ from the built-in glyphs
//   smoke_gtk_print icons fallback   the theme lacks them: the built-in glyphs are drawn unchanged
//
// Prints PASS and exits with 0, or prints what failed and exits with 1; 77 when no display can be opened.
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/MainLoop.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/Picture.h"
#include "platform/canvas/Printing.h"
#include "platform/gtk/Backend.h"
#include "platform/gtk/Icons.h"
#include "platform/gtk/PrintDialog.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

int failures = 0;

void check(bool condition, const std::string& what) {
    if (condition) return;
    std::printf("FAIL: %s\n", what.c_str());
    std::fflush(stdout);
    ++failures;
}

// Standard output of a program run without a shell; empty when it cannot run or fails.
std::string run(const std::vector<std::string>& command) {
    std::vector<gchar*> argv;
    for (const auto& part : command) argv.push_back(const_cast<gchar*>(part.c_str()));
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gint status = 0;
    std::string result;
    if (g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, nullptr, &status,
                     nullptr) &&
        g_spawn_check_wait_status(status, nullptr)) {
        result = out ? out : "";
    }
    g_free(out);
    return result;
}

std::string fileUri(const fs::path& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string result = uri ? uri : "";
    g_free(uri);
    return result;
}

// The page numbers printed on each sheet ("Page 2" gives 2), in the order pdftotext reads the sheets; several on
// one sheet are sorted ("12").
std::vector<std::string> sheetsOf(const fs::path& pdf) {
    std::string text = run({"pdftotext", pdf.string(), "-"});
    std::vector<std::string> sheets;
    std::stringstream pages(text);
    std::string page;
    while (std::getline(pages, page, '\f')) {
        std::string numbers;
        for (size_t at = page.find("Page "); at != std::string::npos; at = page.find("Page ", at + 1)) {
            for (size_t digit = at + 5; digit < page.size() && std::isdigit(static_cast<unsigned char>(page[digit]));
                 ++digit) {
                numbers += page[digit];
            }
        }
        std::sort(numbers.begin(), numbers.end());
        sheets.push_back(numbers);
    }
    // The text ends with a form feed after the last sheet.
    if (!sheets.empty() && sheets.back().empty()) sheets.pop_back();
    return sheets;
}

// The value of one "Name: value" line of pdfinfo's report.
std::string infoField(const std::string& info, const std::string& name) {
    std::stringstream lines(info);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(name + ":", 0) != 0) continue;
        size_t start = line.find_first_not_of(' ', name.size() + 1);
        return start == std::string::npos ? "" : line.substr(start);
    }
    return "";
}

std::string join(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : " ") + part;
    return "[" + text + "]";
}

struct PrintCase {
    const char* name;
    std::map<std::string, std::string> settings;
    int pages;       // pages drawn; 0 draws nothing at all
    bool landscape;  // a US Letter set-up turned on its side
    std::vector<std::string> sheets;  // expected sheets; none: no file is written
};

void drawPages(PrinterGraphics& g, int pages) {
    for (int page = 1; page <= pages; ++page) {
        g.setDrawingColor(Color(0x000000));
        g.drawRectangle(0, 0, g.width(), g.height());
        g.drawText("Page " + std::to_string(page), 36, 48);
        if (page < pages) g.nextPage();
    }
}

int printJobs(const fs::path& folder) {
    auto service = std::dynamic_pointer_cast<gtk::DesktopPrintService>(PrintService::current());
    check(service != nullptr, "the GTK backend did not register its print service");
    if (!service) return 1;

    const std::string printer = "Print to File";
    const std::vector<PrintCase> cases = {
        {"plain", {}, 3, false, {"1", "2", "3"}},
        {"ranges", {{"print-pages", "ranges"}, {"page-ranges", "1-2"}}, 3, false, {"2", "3"}},
        {"reverse-collated", {{"reverse", "true"}, {"n-copies", "2"}, {"collate", "true"}}, 3, false,
         {"3", "2", "1", "3", "2", "1"}},
        {"uncollated", {{"n-copies", "2"}, {"collate", "false"}}, 2, false, {"1", "1", "2", "2"}},
        {"odd-sheets", {{"page-set", "odd"}}, 3, false, {"1", "3"}},
        {"two-up", {{"number-up", "2"}}, 3, false, {"12", "3"}},
        {"landscape", {}, 2, true, {"1", "2"}},
        {"nothing-drawn", {}, 0, false, {}},
        {"range-past-end", {{"print-pages", "ranges"}, {"page-ranges", "5-6"}}, 2, false, {}},
    };
    for (const auto& c : cases) {
        fs::path pdf = folder / (std::string(c.name) + ".pdf");
        auto settings = c.settings;
        settings["output-uri"] = fileUri(pdf);
        settings["output-file-format"] = "pdf";
        auto setup = service->newPrinterSetup();
        setup->setPaperSize(612, 792);
        if (c.landscape) setup->setPaperSize(792, 612);
        setup->setMargins(18, 18, 18, 18);
        auto graphics = service->startJob(printer, settings, setup);
        drawPages(*graphics, c.pages);
        graphics.reset();

        std::string name = c.name;
        if (c.sheets.empty()) {
            check(!fs::exists(pdf), name + ": a job that prints no page wrote a file");
            continue;
        }
        auto sheets = sheetsOf(pdf);
        check(sheets == c.sheets, name + ": sheets " + join(sheets) + ", expected " + join(c.sheets));
        std::string info = run({"pdfinfo", pdf.string()});
        std::string size = infoField(info, "Page size");
        std::string expectedSize = c.landscape ? "792 x 612 pts (letter)" : "612 x 792 pts (letter)";
        check(size == expectedSize, name + ": page size " + size);
        check(infoField(info, "Pages") == std::to_string(c.sheets.size()),
              name + ": pdfinfo counts " + infoField(info, "Pages") + " pages");
        if (c.landscape) {
            check(setup->pageWidth() == 792 && setup->pageHeight() == 612 && setup->pageLeft() == -18 &&
                      setup->width() == 756 && setup->height() == 576,
                  name + ": the set-up lost its paper or margins");
        }
    }

    // PostScript output turns landscape pages on upright paper, as printers take them.
    fs::path ps = folder / "landscape.ps";
    auto setup = service->newPrinterSetup();
    setup->setPaperSize(792, 612);
    auto graphics =
        service->startJob(printer, {{"output-uri", fileUri(ps)}, {"output-file-format", "ps"}}, setup);
    drawPages(*graphics, 2);
    graphics.reset();
    std::ifstream in(ps, std::ios::binary);
    std::string postscript((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    check(postscript.rfind("%!PS", 0) == 0, "landscape.ps is not PostScript");
    check(postscript.find("%%Pages: 2") != std::string::npos, "landscape.ps does not hold two pages");
    check(postscript.find("%%DocumentMedia: Letter 612 792") != std::string::npos,
          "landscape.ps is not on upright Letter paper");

    bool refused = false;
    try {
        service->startJob("No Such Printer", {}, nullptr);
    } catch (const RuntimeException&) {
        refused = true;
    }
    check(refused, "a job for an unknown printer started");
    return failures == 0 ? 0 : 1;
}

// The print dialog, answered from outside: two pages when it answers a job.
int printFromDialog() {
    auto service = PrintService::current();
    auto graphics = service->showPrintDialog(service->newPrinterSetup());
    std::printf("%s\n", graphics ? "printing" : "cancelled");
    if (graphics) drawPages(*graphics, 2);
    graphics.reset();
    return 0;
}

int defaultPaper(int width, int height) {
    auto setup = PrintService::current()->newPrinterSetup();
    check(setup->pageWidth() == width && setup->pageHeight() == height,
          "default paper " + std::to_string(setup->pageWidth()) + "x" + std::to_string(setup->pageHeight()) +
              ", expected " + std::to_string(width) + "x" + std::to_string(height));
    auto locale = PrinterSetup::localePaperSize();
    check(std::lround(locale.first) == width && std::lround(locale.second) == height,
          "the canvas and GTK disagree on the locale's paper");
    return failures == 0 ? 0 : 1;
}

// Each icon drawn at scale 2 with the current painter.
std::shared_ptr<Picture> iconPicture(StandardIcon icon, double transparency = 0) {
    auto picture = Picture::create(32, 32, 2);
    auto g = picture->graphics();
    g->setTransparency(transparency);
    g->drawIcon(icon, 0, 0);
    return picture;
}

int differingPixels(Picture& a, Picture& b) {
    int count = 0;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) count += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
    }
    return count;
}

int icons(bool themeHasIcons) {
    const std::pair<StandardIcon, const char*> kinds[] = {
        {StandardIcon::Caution, "caution"}, {StandardIcon::Note, "note"}, {StandardIcon::Stop, "stop"}};
    // As the backend left it, then with the built-in glyphs only.
    std::vector<std::shared_ptr<Picture>> installed;
    for (auto [icon, name] : kinds) installed.push_back(iconPicture(icon));
    Graphics::setIconPainter(nullptr);
    std::vector<std::shared_ptr<Picture>> glyphs;
    for (auto [icon, name] : kinds) glyphs.push_back(iconPicture(icon));
    gtk::installThemeIcons();

    for (size_t i = 0; i < std::size(kinds); ++i) {
        std::string name = kinds[i].second;
        auto scratch = Picture::create(32, 32, 2);
        bool painted = gtk::paintThemeIcon(*scratch->graphics(), kinds[i].first, 0, 0);
        int differing = differingPixels(*installed[i], *glyphs[i]);
        if (themeHasIcons) {
            check(painted, name + ": the theme's icon was not found");
            check(differing > 100, name + ": the theme's icon looks like the built-in glyph (" +
                                       std::to_string(differing) + " pixels differ)");
            auto clear = iconPicture(kinds[i].first, 100);
            auto empty = Picture::create(32, 32, 2);
            check(differingPixels(*clear, *empty) == 0, name + ": a fully transparent icon left marks");
        } else {
            check(!painted, name + ": an icon was painted from a theme that lacks it");
            check(differing == 0, name + ": the fallback differs from the built-in glyph in " +
                                      std::to_string(differing) + " pixels");
        }
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto application = gtk::Backend::create(&argc, &argv, &error);
    if (!application) {
        std::printf("SKIP: %s\n", error.c_str());
        return 77;
    }
    MainLoop::setUnhandledExceptionHandler([](std::exception_ptr) { return false; });

    std::string mode = argc > 1 ? argv[1] : "";
    int status = 2;
    if (mode == "print" && argc == 3) status = printJobs(argv[2]);
    else if (mode == "dialog" && argc == 2) status = printFromDialog();
    else if (mode == "paper" && argc == 4) status = defaultPaper(std::atoi(argv[2]), std::atoi(argv[3]));
    else if (mode == "icons" && argc == 3) status = icons(std::string(argv[2]) == "theme");
    else std::fprintf(stderr, "usage: smoke_gtk_print print FOLDER | dialog | paper W H | icons theme|fallback\n");
    if (status == 0) std::printf("PASS\n");
    return status;
}
