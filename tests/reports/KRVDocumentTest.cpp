/*
 * Checks how KRVDocument lays out blocks in inches on US Letter paper with margins of 0.75 inch.
 * It covers taking the paper size, margins and resolution from a printer setup, and stacking
 * running headers and footers that every page mirrors. It also covers flowing inline blocks into
 * lines, breaking pages at the bottom limit, placing blocks taller than a page, growing the page
 * when dynamicHeight is set, paginating spannable tables, and rendering a KRVPage to printer
 * pixels. Every document comes from reportDocument, so setupForPrinter always runs before
 * setMargin.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/canvas/Printing.h"
#include "reports/KRVDocument.h"
#include "tests/reports/ReportsTestSupport.h"

using platform::Color;
using platform::Variant;
using reportstest::Canvas;
using reportstest::styleText;

namespace {

// US Letter with the printable area the worked example gives: 576 x 734 from offsets of -18.
std::shared_ptr<platform::PrinterSetup> letterSetup() {
    // 612 x 792 points at 72 to the inch is 8.5 x 11 inches, and the margins come out as 0.25 inch
    // on three sides and 40/72 inch at the bottom.
    auto setup = platform::make<platform::PrinterSetup>();
    setup->setPaperSize(612, 792);
    setup->setMargins(18, 18, 18, 40);
    return setup;
}

// An 8.5 x 11 inch document with margins of 0.75 inch, as the reports set it up.
std::shared_ptr<KRVDocument> reportDocument() {
    // setMargin runs after setupForPrinter and replaces the printer's margins, giving an area of
    // 8.5 - 1.5 = 7 by 11 - 1.5 = 9.5 inches.
    auto document = platform::make<KRVDocument>();
    document->setupForPrinter(letterSetup());
    document->setMargin(0.75);
    return document;
}

// SetWidth and SetHeight pin the size, so the effective size is exactly what was asked; isInline
// decides whether the block may share a line.
std::shared_ptr<KRVContent> box(double width, double height, bool isInline = false) {
    auto block = platform::make<KRVContent>();
    block->SetWidth(width);
    block->SetHeight(height);
    block->Inline = isInline;
    return block;
}

// A table of one-line rows at 10 points: 12 pixels, a sixth of an inch, so 57 fill a 9.5-inch area exactly.
std::shared_ptr<KRVTable> oneLineTable(int rows, double width = 7) {
    // Sized with a default 72-dpi ruler, the same resolution the Letter setup gives the document,
    // so row heights match its pagination.
    auto table = platform::make<KRVTable>();
    styleText(*table, 10);
    for (int i = 0; i < rows; ++i) table->AddRowData({"Row " + std::to_string(i + 1), "12.50"}, nullptr);
    KRVRuler ruler;
    table->AutoSize(width, 0, ruler);
    return table;
}

// Before setupForPrinter the defaults are empty (width 0, no pages); afterwards they carry the
// paper size and per-side margins.
TEST(KRVDocument, TakesPaperMarginsAndResolutionsFromThePrinterSetup) {
    auto document = platform::make<KRVDocument>();
    EXPECT_EQ(document->defaults->getWidth(), 0);
    EXPECT_TRUE(document->Page.empty());
    document->setupForPrinter(letterSetup());

    EXPECT_EQ(document->defaults->getWidth(), 8.5);
    EXPECT_EQ(document->defaults->getHeight(), 11);
    EXPECT_EQ(document->defaults->MaxHeight, 11);
    EXPECT_EQ(document->defaults->FindAttribute("margin-left"), Variant(0.25));
    EXPECT_EQ(document->defaults->FindAttribute("margin-right"), Variant(0.25));
    EXPECT_EQ(document->defaults->FindAttribute("margin-top"), Variant(0.25));
    // 40/72 inch is not exact in binary, hence the approximate comparison.
    EXPECT_DOUBLE_EQ(document->defaults->FindAttribute("margin-bottom").toDouble(), 40.0 / 72);
    EXPECT_EQ(document->ruler->horizontalResolution, 72);
    EXPECT_EQ(document->ruler->verticalResolution, 72);

    document->setMargin(0.75);
    double width = 0, height = 0;
    // With 0.75-inch margins on every side the area is 8.5 - 1.5 = 7 by 11 - 1.5 = 9.5.
    document->availableArea(width, height);
    EXPECT_EQ(document->availableContentWidth(), 7);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 9.5);
    auto first = box(1, 1);
    document->AppendContent(first);
    // With no headers, the first block sits at the top-left margin corner.
    EXPECT_EQ(first->position_x, 0.75);
    EXPECT_EQ(first->position_y, 0.75);

    // A null printer setup or block throws NilObjectException and leaves the document unchanged,
    // with no properties, pages or headers.
    auto untouched = platform::make<KRVDocument>();
    EXPECT_THROW(untouched->setupForPrinter(nullptr), platform::NilObjectException);
    EXPECT_TRUE(untouched->defaults->properties->empty());
    EXPECT_THROW(untouched->AppendContent(nullptr), platform::NilObjectException);
    EXPECT_TRUE(untouched->Page.empty());
    EXPECT_THROW(untouched->AppendSpannable(nullptr), platform::NilObjectException);
    EXPECT_THROW(untouched->AppendHeader(nullptr), platform::NilObjectException);
    EXPECT_TRUE(untouched->header.empty());
}

// Headers stack down from the top margin: the title at 0.75 and the subtitle at 0.75 + 0.3 = 1.05.
TEST(KRVDocument, RunningBlocksStackFromTheMarginsAndRepeatOnEveryPage) {
    auto document = reportDocument();
    auto title = box(2, 0.3);
    auto subtitle = box(2, 0.2);
    document->AppendHeader(title);
    document->AppendHeader(subtitle);
    EXPECT_EQ(title->getWidth(), 7) << "running blocks span from margin to margin";
    EXPECT_EQ(title->position_x, 0.75);
    EXPECT_DOUBLE_EQ(title->position_y, 0.75);
    EXPECT_DOUBLE_EQ(subtitle->position_y, 1.05);

    auto pageNumber = box(1, 0.2);
    auto printedOn = box(1, 0.3);
    document->AppendFooter(pageNumber);
    document->AppendFooter(printedOn);
    // Footers stack up from the bottom limit 10.25, the first appended lowest: 10.25 - 0.2 =
    // 10.05, then 10.05 - 0.3 = 9.75.
    EXPECT_DOUBLE_EQ(pageNumber->position_y, 10.05);
    EXPECT_DOUBLE_EQ(printedOn->position_y, 9.75);
    double width = 0, height = 0;
    document->availableArea(width, height);
    // Content runs from below the headers (1.25) to the top of the footers (9.75).
    EXPECT_DOUBLE_EQ(height, 9.75 - 1.25);

    // Two pages' worth of blocks: every page starts its content below the headers and mirrors all four blocks.
    for (int i = 0; i < 12; ++i) document->AppendContent(box(7, 1));
    // 8.5 inches of room holds 8 one-inch blocks, so 12 blocks take two pages.
    ASSERT_EQ(document->Page.size(), 2u);
    for (const auto& page : document->Page) {
        ASSERT_EQ(page->header.size(), 2u);
        ASSERT_EQ(page->footer.size(), 2u);
        // A page's headers are KRVMirrorContent blocks that refer to the document's own blocks
        // rather than holding copies.
        EXPECT_EQ(std::dynamic_pointer_cast<KRVMirrorContent>(page->header[1])->reference, subtitle);
        EXPECT_DOUBLE_EQ(page->header[1]->position_y, 1.05);
        EXPECT_DOUBLE_EQ(page->footer[1]->position_y, 9.75);
        EXPECT_DOUBLE_EQ(page->content.front()->position_y, 1.25);
        EXPECT_EQ(page->getHeight(), 11) << "a page takes the paper size";
        EXPECT_EQ(page->ruler, document->ruler);
    }
    EXPECT_EQ(document->Page[0]->content.size(), 8u);  // 8 one-inch blocks in 8.5 inches
}

// The first line runs to 0.75 + 7 = 7.75. b ends exactly there, at 3.75 + 4, so it stays. c starts
// a new line at 0.75 + 1.0 (b's height) = 1.75. d is not inline, so it takes the line at 2.0, and
// e follows it at x 2.75. f would end at 4.75 + 5.01 = 9.76, past 7.75, so it wraps to 2.25.
TEST(KRVDocument, BlocksFlowInLinesThatAreAsHighAsTheirTallestBlock) {
    auto document = reportDocument();  // lines run from 0.75 to 7.75
    auto a = box(3, 0.5, true);
    auto b = box(4, 1.0, true);     // exactly the rest of the line: stays on it
    auto c = box(0.5, 0.25, true);  // no room left: a new line below the tallest block
    auto d = box(2, 0.25, false);   // not inline: a line of its own
    auto e = box(2, 0.25, true);
    auto f = box(5.01, 0.25, true);  // wider than the rest of the line
    for (const auto& block : {a, b, c, d, e, f}) document->AppendContent(block);
    struct Expected {
        std::shared_ptr<KRVContent> block;
        double x, y;
    };
    const Expected expected[] = {
        {a, 0.75, 0.75}, {b, 3.75, 0.75}, {c, 0.75, 1.75}, {d, 0.75, 2.0}, {e, 2.75, 2.0}, {f, 0.75, 2.25},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_DOUBLE_EQ(expected[i].block->position_x, expected[i].x) << "block " << i;
        EXPECT_DOUBLE_EQ(expected[i].block->position_y, expected[i].y) << "block " << i;
    }

    // With a left margin of 0, a block at the start of a line stays there whatever its width.
    auto bare = reportDocument();
    // Sets margin-left on the defaults directly, leaving the other margins at 0.75.
    bare->defaults->properties->set(Variant("margin-left"), 0.0);
    bare->AppendContent(box(1, 0.5, true));
    auto wide = box(20, 0.5, true);
    auto next = box(0, 0.5, false);  // a new line that leaves the flow at x 0
    bare->AppendContent(next);
    // wide stays on next's line at x 0 even though it is 20 inches wide.
    bare->AppendContent(wide);
    EXPECT_EQ(wide->position_x, 0);
    EXPECT_EQ(wide->position_y, next->position_y);
}

// 0.75 + 9 + 0.5 = 10.25, which equals the bottom limit 11 - 0.75, so the block fits on page one.
TEST(KRVDocument, ABlockEndingOnTheBottomLimitFitsAndAnyMoreStartsAPage) {
    auto document = reportDocument();
    document->AppendContent(box(7, 9));
    auto exact = box(7, 0.5);
    document->AppendContent(exact);
    EXPECT_EQ(document->Page.size(), 1u);
    EXPECT_EQ(exact->position_y, 9.75);

    // Under a 0.25-inch header the content starts at 1.0. After the 9-inch block the flow is at
    // 10.0, and 0.26 more would end at 10.26, past 10.25, so that block opens page two.
    auto over = reportDocument();
    over->AppendHeader(box(7, 0.25));
    over->AppendContent(box(7, 9));
    auto beyond = box(7, 0.26);
    over->AppendContent(beyond);
    ASSERT_EQ(over->Page.size(), 2u);
    EXPECT_EQ(over->Page[1]->content.front(), beyond);
    EXPECT_EQ(beyond->position_y, 1.0) << "at the content top, right below the running header";
    EXPECT_EQ(beyond->position_x, 0.75);
}

// A 12-inch block is taller than the 9.5-inch area. It goes on the current page at the content top
// instead of forcing an empty page before it.
TEST(KRVDocument, ABlockTallerThanAPageStandsAloneAtTheContentTopWithoutABlankPage) {
    auto document = reportDocument();
    auto giant = box(7, 12);
    document->AppendContent(giant);
    ASSERT_EQ(document->Page.size(), 1u) << "the first page is not left blank";
    EXPECT_EQ(giant->position_y, 0.75);
    auto after = box(7, 0.5);
    document->AppendContent(after);
    ASSERT_EQ(document->Page.size(), 2u);
    // Anything after the giant block starts a fresh page, since the giant block already runs past
    // the bottom limit.
    EXPECT_EQ(after->position_y, 0.75);

    // After other content it opens a page of its own.
    auto second = box(7, 10);
    document->AppendContent(second);
    ASSERT_EQ(document->Page.size(), 3u);
    EXPECT_EQ(document->Page[2]->content, std::vector<std::shared_ptr<KRVContent>>{second});
}

// Instead of breaking the page, the overshoot grows it. crossing ends at 10.15, 0.4 past the
// bottom limit 9.75, so the height becomes 11 + 0.4 = 11.4. The footers are then laid out below
// the content in append order: 10.15 and 10.15 + 0.2 = 10.35.
TEST(KRVDocument, WithDynamicHeightThePageGrowsAndTheFootersMoveBelowTheContent) {
    auto document = reportDocument();
    document->dynamicHeight = true;
    auto first = box(1, 0.2);
    auto second = box(1, 0.3);
    document->AppendFooter(first);
    document->AppendFooter(second);  // bottom limit 11 - 0.75 - 0.5 = 9.75
    document->AppendContent(box(7, 9));
    auto crossing = box(7, 0.4);  // from 9.75 to 10.15
    document->AppendContent(crossing);
    ASSERT_EQ(document->Page.size(), 1u);
    const auto& page = document->Page[0];
    // The growth is written to the document's defaults as well as to the current page.
    EXPECT_DOUBLE_EQ(document->defaults->getHeight(), 11.4);
    EXPECT_DOUBLE_EQ(page->getHeight(), 11.4);
    EXPECT_DOUBLE_EQ(first->position_y, 10.15);
    EXPECT_DOUBLE_EQ(second->position_y, 10.35);
    EXPECT_DOUBLE_EQ(page->footer[0]->position_y, 10.15);
    EXPECT_DOUBLE_EQ(page->footer[1]->position_y, 10.35);
    EXPECT_DOUBLE_EQ(second->position_y + second->getHeight(), 11.4 - 0.75) << "ends at the bottom margin";

    // Pages opened after growth take the grown height and footer positions from the defaults.
    document->AppendPage();
    EXPECT_DOUBLE_EQ(document->Page[1]->getHeight(), 11.4) << "later pages take the grown height";
    EXPECT_DOUBLE_EQ(document->Page[1]->footer[0]->position_y, 10.15);
}

TEST(KRVDocument, ATableOfOneLineRowsTakesAsManyPagesAsItsRowsNeed) {
    double width = 0, height = 0;
    reportDocument()->availableArea(width, height);
    // 9.5 inches * 72 / 12 pixels per row = 57 rows per page. The 1e-9 keeps floor from dropping
    // to 56 if the product falls just under 57.
    const auto perPage = int(std::floor(height * 72 / 12 + 1e-9));
    ASSERT_EQ(perPage, 57);
    // Row counts sit on both sides of the 57- and 114-row page edges; for example, 115 rows take
    // ceil(115/57) = 3 pages holding 57, 57 and 1.
    for (int rows : {1, 56, 57, 58, 114, 115, 300}) {
        auto document = reportDocument();
        auto table = oneLineTable(rows);
        document->AppendSpannable(table);
        size_t pages = size_t((rows + perPage - 1) / perPage);
        ASSERT_EQ(document->Page.size(), pages) << rows << " rows";
        for (size_t p = 0; p < pages; ++p) {
            const auto& content = document->Page[p]->content;
            size_t expected = p + 1 < pages ? size_t(perPage) : size_t(rows - perPage * int(p));
            ASSERT_EQ(content.size(), expected) << rows << " rows, page " << p + 1;
            // Each page starts with the next unplaced row, row p * 57, at the top margin.
            EXPECT_EQ(content.front(), table->row[p * size_t(perPage)]);
            EXPECT_EQ(content.front()->position_y, 0.75);
        }
        EXPECT_TRUE(table->atEOF());
        // A table spans once.
        document->AppendSpannable(table);
        EXPECT_EQ(document->Page.size(), pages);
    }
}

// The document's running header stands on every page and pushes content down by its height. The
// table's own header row is handed out only once, as the first content of page one.
TEST(KRVDocument, ATablesOwnHeaderRowOpensItButRunningHeadersStandOnEveryPage) {
    auto document = reportDocument();
    auto columns = platform::make<KRVTableRow>();
    styleText(*columns, 10, "bold");
    columns->BuildCellList({"Description", "Amount"});
    KRVRuler ruler;
    columns->AutoSize(7, 0, ruler);
    document->AppendHeader(columns);

    auto table = oneLineTable(120);
    table->SetHeaderData({"Row", "Amount"});
    table->AutoSize(7, 0, ruler);
    document->AppendSpannable(table);
    ASSERT_EQ(document->Page.size(), 3u);
    int tableHeaders = 0;
    for (const auto& page : document->Page) {
        EXPECT_EQ(page->header.size(), 1u);
        for (const auto& block : page->content) {
            auto mirror = std::dynamic_pointer_cast<KRVMirrorContent>(block);
            // Counts mirrors of the table's header row across all pages, expecting exactly one.
            if (mirror && mirror->reference == table->header) ++tableHeaders;
        }
        EXPECT_DOUBLE_EQ(page->content.front()->position_y, 0.75 + columns->getHeight());
    }
    EXPECT_EQ(tableHeaders, 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<KRVMirrorContent>(document->Page[0]->content.front()));
}

// A spannable that never hands anything out, however much room it is offered.
class RefusingSpannable : public KRVSpannable {
public:
    bool atEOF() override { return false; }
    double NextRowHeight() override { return 1; }
    std::shared_ptr<KRVContent> NextContent(double, bool) override {
        ++calls;
        return nullptr;
    }
    int calls = 0;
};

TEST(KRVDocument, PaginationEndsWhatTheFlowCannotPlace) {
    // A row taller than a whole content area goes on a page of its own at the content top.
    auto document = reportDocument();
    auto table = oneLineTable(3);
    // At 12 inches, row 1 is taller than the 9.5-inch area, so it takes page two alone at the
    // content top and row 2 moves on to page three.
    table->row[1]->SetHeight(12);
    document->AppendSpannable(table);
    ASSERT_TRUE(table->atEOF());
    ASSERT_EQ(document->Page.size(), 3u);
    EXPECT_EQ(document->Page[1]->content, std::vector<std::shared_ptr<KRVContent>>{table->row[1]});
    EXPECT_EQ(table->row[1]->position_y, 0.75);
    EXPECT_EQ(document->Page[2]->content.front(), table->row[2]);

    // The same as the table's first row, after the table's header row; the header row stays on a page of its own
    // rather than pushing the row off page after page.
    auto tall = reportDocument();
    auto tallTable = oneLineTable(2);
    tallTable->SetHeaderData({"Title"});
    tallTable->AutoSize(7, 0, KRVRuler());
    // A 10-inch row 0 cannot follow the header row, so the header stays alone on page one, row 0
    // takes page two and row 1 page three.
    tallTable->row[0]->SetHeight(10);
    tall->AppendSpannable(tallTable);
    EXPECT_TRUE(tallTable->atEOF());
    ASSERT_EQ(tall->Page.size(), 3u);
    EXPECT_EQ(tall->Page[1]->content, std::vector<std::shared_ptr<KRVContent>>{tallTable->row[0]});

    // A header row taller than a page is left out.
    auto headed = reportDocument();
    auto headedTable = oneLineTable(2);
    headedTable->SetHeaderData({"Title"});
    // A 10-inch header row exceeds even an empty page's 9.5 inches, so it is never handed out and
    // both rows go on page one.
    headedTable->header->SetHeight(10);
    headed->AppendSpannable(headedTable);
    ASSERT_EQ(headed->Page.size(), 1u);
    EXPECT_EQ(headed->Page[0]->content,
              (std::vector<std::shared_ptr<KRVContent>>{headedTable->row[0], headedTable->row[1]}));

    // A spannable that places nothing even on an empty page ends without pages.
    auto refused = reportDocument();
    auto refusing = std::make_shared<RefusingSpannable>();
    // With nothing placed, not even on a fresh page, the document stops after at most two attempts
    // and opens no page.
    refused->AppendSpannable(refusing);
    EXPECT_TRUE(refused->Page.empty());
    EXPECT_LE(refusing->calls, 2);

    // A table whose rows fit only without its footer places footer and row alternately, and ends.
    auto footed = reportDocument();
    auto footedTable = oneLineTable(3);
    // A row fits by itself (9.25 <= 9.5) but never with the footer (9.25 + 0.5 = 9.75). The table
    // must still reach EOF instead of handing out footers forever.
    for (const auto& r : footedTable->row) r->SetHeight(9.25);
    footedTable->footer = platform::make<KRVTableRow>();
    footedTable->footer->SetHeight(0.5);
    footed->AppendSpannable(footedTable);
    EXPECT_TRUE(footedTable->atEOF());
}

// Headers, footers or a table without rows never open a page; only placed content does.
TEST(KRVDocument, NothingAppendedMeansNoPages) {
    auto empty = reportDocument();
    EXPECT_TRUE(empty->Page.empty());
    auto headersOnly = reportDocument();
    headersOnly->AppendHeader(box(7, 0.5));
    headersOnly->AppendFooter(box(7, 0.5));
    EXPECT_TRUE(headersOnly->Page.empty());
    auto emptyTable = reportDocument();
    auto table = platform::make<KRVTable>();
    table->SetHeaderData({"Date", "Amount"});
    emptyTable->AppendSpannable(table);
    EXPECT_TRUE(emptyTable->Page.empty()) << "not even the header row";
}

// A block that shows as a solid rectangle of a colour.
std::shared_ptr<KRVTextContent> swatch(double x, double y, double width, double height, Color color) {
    // A background colour makes the block paint as a filled rectangle. The position is set
    // directly, bypassing the document's flow.
    auto block = platform::make<KRVTextContent>();
    block->properties->set(Variant("background-color"), KRVStyle::colorValue(color));
    block->SetWidth(width);
    block->SetHeight(height);
    block->position_x = x;
    block->position_y = y;
    return block;
}

// The page's offsets of -18 shift every pixel by the printable area's start. Red at 0.75 inch is
// 54 - 18 = 36 across, and at 1.0 inch it is 72 - 18 = 54 down. Its 0.5-inch side is 36 pixels, 36
// to 71. Blue, 36 pixels wide from -10, ends at 25, and at 2.0 inches it lies 144 - 18 = 126 down.
TEST(KRVPage, RenderPlacesBlocksInPrinterPixelsFromThePageOffsets) {
    const Color red = Color::rgb(255, 0, 0);
    const Color blue = Color::rgb(0, 0, 255);
    auto document = reportDocument();
    auto page = document->AppendPage();
    page->content.push_back(swatch(0.75, 1.0, 0.5, 0.5, red));
    page->content.push_back(swatch(0.1, 2.0, 0.5, 0.25, blue));  // 7.2 - 18 = -10.8: pixel -10
    Canvas canvas(612 - 36, 792 - 58);
    KRVRuler ignored;
    // A 300-dpi ruler here would move the blocks if the page used it, so unchanged positions show
    // that the page converts with its own ruler.
    ignored.horizontalResolution = 300;  // the page converts with its own ruler
    EXPECT_TRUE(page->Render(*canvas.g, -18, -18, ignored));
    EXPECT_EQ(canvas.at(36, 54), red);
    EXPECT_TRUE(canvas.clear(35, 54));
    EXPECT_TRUE(canvas.clear(36, 53));
    EXPECT_EQ(canvas.at(36 + 35, 54 + 35), red);
    EXPECT_TRUE(canvas.clear(36 + 36, 54));
    EXPECT_EQ(canvas.at(25, 126), blue);
    EXPECT_TRUE(canvas.clear(26, 126));
}

// All three swatches overlap at (10, 10) and the footer and content overlap at (60, 10); blue at
// both points shows the content is drawn last.
TEST(KRVPage, RenderDrawsHeadersThenFootersThenContentOnTop) {
    const Color red = Color::rgb(255, 0, 0);
    const Color green = Color::rgb(0, 255, 0);
    const Color blue = Color::rgb(0, 0, 255);
    auto page = platform::make<KRVPage>();
    page->ruler = std::make_shared<KRVRuler>();
    page->SetHeight(11);
    page->SetWidth(8.5);
    page->content.push_back(swatch(0, 0, 1, 1, blue));
    page->footer.push_back(swatch(0, 0, 1, 0.5, green));
    page->header.push_back(swatch(0, 0, 0.5, 1, red));
    Canvas canvas(100, 100);
    page->Render(*canvas.g, 0, 0, *page->ruler);
    EXPECT_EQ(canvas.at(10, 10), blue);
    EXPECT_EQ(canvas.at(60, 10), blue);

    auto noRuler = platform::make<KRVPage>();
    // A page without a ruler of its own throws, whatever ruler the caller passes.
    EXPECT_THROW(noRuler->Render(*canvas.g, 0, 0, KRVRuler()), platform::NilObjectException);
}

// The 0.25-inch footer sets the bottom limit at 11 - 0.75 - 0.25 = 10 inches, or 720 pixels. Red
// fills from 54 down to 719, green starts at 720, and 740 lies past the footer's end at 738.
TEST(KRVPage, ABlockTallerThanThePageIsCutOffAtTheBottomLimit) {
    const Color red = Color::rgb(255, 0, 0);
    const Color green = Color::rgb(0, 255, 0);
    auto document = reportDocument();
    document->AppendFooter(swatch(0, 0, 7, 0.25, green));  // bottom limit 10
    auto giant = swatch(0, 0, 7, 12, red);
    document->AppendContent(giant);
    ASSERT_EQ(document->Page.size(), 1u);
    Canvas canvas(612, 792);
    document->Page[0]->Render(*canvas.g, 0, 0, *document->ruler);
    EXPECT_EQ(canvas.at(300, 54), red);
    EXPECT_EQ(canvas.at(300, 719), red);
    EXPECT_EQ(canvas.at(300, 720), green) << "the footer is not painted over";
    EXPECT_TRUE(canvas.clear(300, 740)) << "nor the bottom margin";
}

}  // namespace
