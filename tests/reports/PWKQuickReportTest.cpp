// Covers: reports/PWKQuickReport.cpp, through the report frame; printed with the PDF print service and read back
// with the poppler tools.
#include "reports/PWKQuickReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "tests/reports/ReportFrameTestSupport.h"
#include "tests/support/PopplerTools.h"
#include "tests/support/TempDir.h"

using platform::Currency;
using platform::Date;
using Range = PWKQuickReportRange;
using reportstest::CountingPrintService;

namespace {

// The parsed value is dereferenced without a check, so every literal passed here must be one
// Currency::parse accepts.
Currency money(const char* text) { return *Currency::parse(text); }

// Cash: 100, -10 and -20; Rent: -20.50.
std::vector<PWKQuickReportItem> cashAndRent() {
    // Each item's third value is the sum of the last two (70 = 100 - 30, -20.50 = 0 - 20.50).
    // Summed over both items, these give the printed balance $49.50, deposits $100.00 and
    // withdrawals -$50.50.
    return {{"Cash", 3, money("70"), money("100"), money("-30")},
            {"Rent", 1, money("-20.50"), money("0"), money("-20.50")}};
}

// A from-to range over December, which prints as "Report from Dec 1, 2026 to Dec 31, 2026".
Range december() { return {Date(2026, 12, 1, 0, 0, 0), Date(2026, 12, 31, 0, 0, 0), Range::FromTo}; }

class PrintedQuickReport : public ::testing::Test {
protected:
    // Runs the full print path of the frame: the print dialog through the counting service, the
    // headless dialogs for messages, and the frame's outcome returned.
    PWKReportFrame::Outcome print(std::vector<PWKQuickReportItem> items, std::optional<Range> range) {
        PWKQuickReport report("Checking", std::move(items), range);
        return PWKReportFrame::print(report, dialogs, service);
    }

    // The members are built in declaration order, so dir exists before service is given its path.
    testsupport::TempDir dir;
    CountingPrintService service{dir.path()};
    platform::HeadlessDialogs dialogs;
};

TEST_F(PrintedQuickReport, TitlePeriodFiguresAndRowsOfTheSummary) {
    ASSERT_EQ(print(cashAndRent(), december()), PWKReportFrame::Outcome::Printed);
    ASSERT_EQ(service.writtenFiles().size(), 1u);
    const auto pages = testsupport::pageTexts(service.writtenFiles().back());
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages[0];
    // These texts must appear on the page in this order: title, period, the three figures, the
    // column titles, then the two rows.
    testsupport::expectInOrder(page, {"Quick Report - Checking", "Report from Dec 1, 2026 to Dec 31, 2026",
                                      "Report Balance: $49.50", "Total Deposits: $100.00", "Total Withdrawals: -$50.50",
                                      "Description", "Count", "Amount", "Cash", "Rent"});
    using reportstest::linesWith;
    // Exactly one line holds "Cash", so the row prints on a single line that also holds its count
    // and amount.
    ASSERT_EQ(linesWith(page, "Cash").size(), 1u) << page;
    EXPECT_NE(linesWith(page, "Cash")[0].find("3"), std::string::npos) << page;
    EXPECT_NE(linesWith(page, "Cash")[0].find("$70.00"), std::string::npos) << page;
    ASSERT_EQ(linesWith(page, "Rent").size(), 1u) << page;
    EXPECT_NE(linesWith(page, "Rent")[0].find("-$20.50"), std::string::npos) << page;
    // A successful print shows no message box.
    EXPECT_TRUE(dialogs.shown().empty());
}

// A description prints on one line: its line ends as blanks (not as box glyphs), and one too long for its column
// squeezed no further than the floor and cut with an ellipsis rather than smeared into the column.
TEST_F(PrintedQuickReport, DescriptionsPrintOnOneReadableLine) {
    const std::string longDescription =
        "Builders for the kitchen extension, second instalment of four, paid by bank transfer after the inspection of "
        "the foundations and the drains by the council, with the receipts kept in the blue folder marked 2026";
    auto items = cashAndRent();
    // The "\r\n" inside this description checks that a line end prints as blanks within the row's
    // one line.
    items.push_back({"Groceries\r\nand fuel", 2, money("-80"), money("0"), money("-80")});
    items.push_back({longDescription, 1, money("-109572.36"), money("0"), money("-109572.36")});
    ASSERT_EQ(print(std::move(items), december()), PWKReportFrame::Outcome::Printed);
    const auto pages = testsupport::pageTexts(service.writtenFiles().at(0));
    ASSERT_EQ(pages.size(), 1u);
    using reportstest::linesWith;

    const auto groceries = linesWith(pages[0], "Groceries");
    ASSERT_EQ(groceries.size(), 1u) << pages[0];
    // Only blanks between the two lines' words: nothing printed for the line end itself.
    const size_t after = groceries[0].find("Groceries") + std::string("Groceries").size();
    // find_first_not_of skips the blanks after "Groceries". Comparing the next 8 characters with
    // "and fuel" passes only when nothing but spaces lies between the words.
    EXPECT_EQ(groceries[0].compare(groceries[0].find_first_not_of(' ', after), 8, "and fuel"), 0) << groceries[0];
    EXPECT_NE(groceries[0].find("-$80.00"), std::string::npos) << groceries[0];

    const auto builders = linesWith(pages[0], "Builders for the kitchen extension");
    ASSERT_EQ(builders.size(), 1u) << pages[0];
    // U+2026 is the ellipsis. Together with the missing "marked 2026" tail, it shows that the long
    // description was cut.
    EXPECT_NE(builders[0].find("\u2026"), std::string::npos) << builders[0];
    EXPECT_EQ(builders[0].find("marked 2026"), std::string::npos) << builders[0];
    EXPECT_NE(builders[0].find("1"), std::string::npos) << builders[0];
}

// The range is checked after the print dialog: a refused print shows its message and leaves no file.
TEST_F(PrintedQuickReport, RangeChecksComeAfterTheDialogAndPrintNothing) {
    struct Case {
        const char* name;
        std::optional<Range> range;
        const char* message;
    };
    // A missing range is refused as a whole, and a missing from date is reported before a missing
    // to date. An unknown type such as 7 is checked as from-to.
    const Case cases[] = {
        {"no range", std::nullopt, "Error: Invalid date range for report."},
        {"neither date", Range{std::nullopt, std::nullopt, Range::FromTo}, "Error: Invalid 'from date' for report."},
        {"no from date", Range{std::nullopt, Date(2026, 12, 31, 0, 0, 0), Range::FromTo},
         "Error: Invalid 'from date' for report."},
        {"no to date", Range{Date(2026, 12, 1, 0, 0, 0), std::nullopt, Range::FromTo},
         "Error: Invalid 'to date' for report."},
        {"unknown type reads as from-to", Range{std::nullopt, std::nullopt, 7},
         "Error: Invalid 'from date' for report."},
    };
    // service.dialogs counts the print dialogs shown. Its rise by one in every case shows that the
    // dialog came before the refusal.
    int dialogsSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(print(cashAndRent(), c.range), PWKReportFrame::Outcome::Refused);
        EXPECT_EQ(service.dialogs, ++dialogsSoFar);
        EXPECT_EQ(dialogs.messageBoxTexts().back(), c.message);
    }
    // No refused case leaves a file, either in the service's list or in the temporary directory.
    EXPECT_TRUE(service.writtenFiles().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(PrintedQuickReport, SpecialRangesPrintWithoutPeriodAndNoItemsPrintNothing) {
    // Both special types are accepted with no dates at all and carry no subtitle.
    for (int64_t type : {int64_t(Range::AllDates), int64_t(Range::NoDates)}) {
        PWKQuickReport report("Checking", cashAndRent(), Range{std::nullopt, std::nullopt, type});
        EXPECT_FALSE(report.refusal());
        EXPECT_FALSE(report.subtitle());
    }
    ASSERT_EQ(print(cashAndRent(), Range{std::nullopt, std::nullopt, Range::AllDates}),
              PWKReportFrame::Outcome::Printed);
    const auto pages = testsupport::pageTexts(service.writtenFiles().back());
    ASSERT_EQ(pages.size(), 1u);
    // No period line is printed, yet the title still comes before the figures.
    EXPECT_EQ(pages[0].find("Report from"), std::string::npos) << pages[0];
    EXPECT_LT(pages[0].find("Quick Report - Checking"), pages[0].find("Report Balance: $49.50")) << pages[0];

    // An empty item list stops before the print dialog: one "Nothing to print." box, and the
    // dialog count stays at the one from the earlier print.
    EXPECT_EQ(print({}, december()), PWKReportFrame::Outcome::NothingToPrint);
    EXPECT_EQ(dialogs.messageBoxTexts(), std::vector<std::string>{"Nothing to print."});
    EXPECT_EQ(service.dialogs, 1);
}

// Columns of 5.5, 0.75 and 0.75 inch on a 7-inch content width, every cell left-aligned; rows white, grey.
TEST(QuickReport, CellsWidthsAndShading) {
    PWKQuickReport report("Checking", cashAndRent(), december());
    // layout builds the document for a Letter setup without printing, so its rows and cells can be
    // inspected directly.
    auto document = PWKReportFrame::layout(report, reportstest::letterSetup());
    ASSERT_EQ(document->Page.size(), 1u);
    auto rows = reportstest::dataRows(*document->Page[0]);
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<std::vector<std::string>> expected = {{"Cash", "3", "$70.00"}, {"Rent", "1", "-$20.50"}};
    auto headerRow = std::dynamic_pointer_cast<KRVTableRow>(document->header.back());
    ASSERT_TRUE(headerRow);
    // i runs one past the data rows; the last pass checks the header row's widths and alignment
    // but not its texts.
    for (size_t i = 0; i <= rows.size(); ++i) {
        const KRVTableRow& row = i < rows.size() ? *rows[i] : *headerRow;
        SCOPED_TRACE(i);
        ASSERT_EQ(row.cell.size(), 3u);
        const double widths[] = {5.5, 0.75, 0.75};
        for (size_t c = 0; c < 3; ++c) {
            if (i < rows.size()) {
                EXPECT_EQ(row.cell[c].text, expected[i][c]);
            }
            EXPECT_DOUBLE_EQ(row.cell[c].width, widths[c]);
            EXPECT_EQ(row.cell[c].alignment, 0);
        }
    }
    auto canvas = reportstest::renderPage(*document, 0);
    // Rows alternate from white to grey.
    const uint32_t shading[] = {0xFFFFFF, 0xEEEEEE};
    for (size_t i = 0; i < rows.size(); ++i) {
        // Positions are in inches and are scaled by 72 to canvas points. The sample sits 3 points
        // inside the right edge of the 5.5-inch first column, at the row's vertical middle: a row
        // at x 0.75 is sampled at (0.75 + 5.5) * 72 - 3 = 447.
        const int x = int((rows[i]->position_x + 5.5) * 72) - 3;
        const int y = int((rows[i]->position_y + rows[i]->getHeight() / 2) * 72);
        // Masking drops the top byte so that only the red, green and blue parts are compared.
        EXPECT_EQ(canvas->at(x, y).value() & 0xFFFFFF, shading[i]) << "row " << i;
    }
}

}  // namespace
