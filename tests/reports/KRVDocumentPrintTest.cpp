// Covers: reports/KRVDocument.cpp, reports/KRVContent.cpp, reports/KRVTable.cpp, printed through the PDF print
// service and read back with the poppler tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/Printing.h"
#include "reports/KRVDocument.h"
#include "tests/reports/ReportsTestSupport.h"
#include "tests/support/PopplerTools.h"
#include "tests/support/TempDir.h"

using platform::Variant;
using reportstest::styleText;

namespace {

std::shared_ptr<KRVTextContent> titleLine(const std::string& text, double size, const char* align) {
    auto block = platform::make<KRVTextContent>();
    block->text = text;
    styleText(*block, size, "bold");
    block->properties->set(Variant("text-align"), align);
    return block;
}

// Prints the document as the reports do: the dialog's set-up, every page with a next page between.
std::vector<std::filesystem::path> print(platform::PdfPrintService& service,
                                         const std::function<void(KRVDocument&)>& fill) {
    auto setup = service.newPrinterSetup();
    auto job = service.showPrintDialog(setup);
    EXPECT_TRUE(job);
    auto document = platform::make<KRVDocument>();
    document->setupForPrinter(setup);
    document->setMargin(0.75);
    fill(*document);
    document->RenderPages(*job);
    job.reset();  // completes the job
    return service.writtenFiles();
}

TEST(KRVDocumentPrint, RunningHeadersAndRowsReachEveryPrintedPage) {
    testsupport::TempDir dir;
    platform::PdfPrintService service(dir / "register.pdf");
    KRVRuler measuringRuler;
    auto files = print(service, [&](KRVDocument& document) {
        auto title = titleLine("Household Checking", 16, "center");
        title->AutoSize(document.availableContentWidth(), 0, *document.ruler);
        document.AppendHeader(title);
        auto columns = platform::make<KRVTableRow>();
        styleText(*columns, 10, "bold");
        columns->BuildCellList({"Description", "Amount"});
        columns->AutoSize(document.availableContentWidth(), 0, *document.ruler);
        document.AppendHeader(columns);

        auto table = platform::make<KRVTable>();
        styleText(*table, 10);
        for (int i = 1; i <= 130; ++i) table->AddRowData({"Payment " + std::to_string(i), "12.50"}, nullptr);
        table->AutoSize(document.availableContentWidth(), 0, *document.ruler);
        table->setColumnAlignment(1, KRVTableCell::AlignRight);
        document.AppendSpannable(table);
        EXPECT_EQ(document.Page.size(), 3u);
    });
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(testsupport::pageCount(files[0]), 3);

    std::vector<std::string> pages = testsupport::pageTexts(files[0]);
    ASSERT_EQ(pages.size(), 3u);
    int next = 1;
    for (const std::string& page : pages) {
        EXPECT_NE(page.find("Household Checking"), std::string::npos) << page;
        EXPECT_NE(page.find("Description"), std::string::npos) << page;
        EXPECT_LT(page.find("Household Checking"), page.find("Description"));
        EXPECT_LT(page.find("Description"), page.find("Payment"));
        // The rows continue from page to page in order.
        auto first = page.find("Payment " + std::to_string(next) + " ");
        EXPECT_NE(first, std::string::npos) << "page starting at row " << next << ":\n" << page;
        while (page.find("Payment " + std::to_string(next) + " ") != std::string::npos) ++next;
    }
    EXPECT_EQ(next, 131);

    // The centred title is indented; a right-aligned amount stands right of its column's left-aligned title.
    const std::string& firstPage = pages[0];
    auto column = [&](const std::string& text) {
        auto at = firstPage.find(text);
        return at - (firstPage.rfind('\n', at) + 1);
    };
    EXPECT_GT(column("Household Checking"), 5u) << firstPage;
    EXPECT_GT(column("12.50"), column("Amount")) << firstPage;
}

TEST(KRVDocumentPrint, ADocumentWithNothingPlacedPrintsNothing) {
    testsupport::TempDir dir;
    platform::PdfPrintService service(dir.path());
    auto files = print(service, [](KRVDocument& document) {
        document.AppendHeader(titleLine("Nothing to show", 16, "center"));
        auto empty = platform::make<KRVTable>();
        empty->SetHeaderData({"Date", "Amount"});
        document.AppendSpannable(empty);
        EXPECT_TRUE(document.Page.empty());
    });
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
