#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Printing.h"
#include "reports/KRVDocument.h"
#include "tests/platform/canvas/CanvasTestSupport.h"

// Helpers of the printed reports' tests: a print service that counts its dialogs, US Letter set-ups and the
// page rendered onto an image.
namespace reportstest {

// Prints to PDF files in a folder and counts the print dialogs it was asked for.
class CountingPrintService : public platform::PdfPrintService {
public:
    using PdfPrintService::PdfPrintService;

    std::shared_ptr<platform::PrinterGraphics> showPrintDialog(
        const std::shared_ptr<platform::PrinterSetup>& setup) override {
        ++dialogs;
        return PdfPrintService::showPrintDialog(setup);
    }

    int dialogs = 0;
};

// US Letter with the default unprintable margins: a content width of 7 inches within margins of 0.75 inch.
inline std::shared_ptr<platform::PrinterSetup> letterSetup() {
    auto setup = platform::make<platform::PrinterSetup>();
    setup->setPaperSize(612, 792);
    return setup;
}

// One page drawn onto a white picture of the paper's size (72 pixels to the inch, paper's top-left at the origin).
inline std::unique_ptr<canvastest::Canvas> renderPage(const KRVDocument& document, size_t page) {
    auto canvas = std::make_unique<canvastest::Canvas>(int(document.defaults->MaxWidth * 72),
                                                       int(document.defaults->MaxHeight * 72));
    canvas->g->setDrawingColor(platform::Color::rgb(255, 255, 255));
    canvas->g->fillRectangle(0, 0, canvas->picture->pixelWidth(), canvas->picture->pixelHeight());
    document.Page.at(page)->Render(*canvas->g, 0, 0, *document.ruler);
    return canvas;
}

// The data rows a page holds, in their order (the page's content less the mirrored header row).
inline std::vector<std::shared_ptr<KRVTableRow>> dataRows(const KRVPage& page) {
    std::vector<std::shared_ptr<KRVTableRow>> rows;
    for (const auto& block : page.content) {
        if (auto row = std::dynamic_pointer_cast<KRVTableRow>(block)) rows.push_back(row);
    }
    return rows;
}

// The lines of a page's text that contain the text.
inline std::vector<std::string> linesWith(const std::string& pageText, const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < pageText.size()) {
        size_t end = pageText.find('\n', start);
        if (end == std::string::npos) end = pageText.size();
        std::string line = pageText.substr(start, end - start);
        if (line.find(text) != std::string::npos) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace reportstest
