// Covers: reports/PWKScheduleReport.cpp, through the report frame; printed with the PDF print service and read back
// with the poppler tools, the rows' shading on an image of the page.
#include "reports/PWKScheduleReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "tests/reports/ReportFrameTestSupport.h"
#include "tests/support/PopplerTools.h"
#include "tests/support/TempDir.h"

using platform::Currency;
using platform::Date;
using reportstest::CountingPrintService;

namespace {

// Dereferences the parsed optional without a check, so each text passed here must be a valid
// amount.
Currency money(const char* text) { return *Currency::parse(text); }

// Rent 100 due on the 1st, Power -40 due on the 20th, a disabled Gym -10 that still has a date.
std::vector<PWKScheduleReportItem> threeSchedules() {
    // Rent falls due after Power yet comes first, so a report that sorted by date would fail the
    // order checks. The disabled Gym keeps a date so the tests can show that its date is dropped
    // while its amount still counts.
    return {{"Rent", true, Date(2027, 1, 1, 12, 0, 0), money("100")},
            {"Power", true, Date(2026, 12, 20, 12, 0, 0), money("-40")},
            {"Gym", false, Date(2026, 12, 18, 12, 0, 0), money("-10")}};
}

// The schedule printed on Monday 14 December 2026 at 9:30.
class PrintedSchedule : public ::testing::Test {
protected:
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function; when
    // no file was written it returns no pages, so the caller's page-count ASSERT fails instead of
    // reading past the end.
    std::vector<std::string> printPages(std::vector<PWKScheduleReportItem> items) {
        PWKScheduleReport report("Checking", std::move(items));
        EXPECT_EQ(PWKReportFrame::print(report, dialogs, service), PWKReportFrame::Outcome::Printed);
        EXPECT_EQ(service.writtenFiles().size(), 1u);
        if (service.writtenFiles().empty()) return {};
        return testsupport::pageTexts(service.writtenFiles().back());
    }

    // Pins the clock so the report's printed line reads Monday, December 14, 2026 9:30 AM.
    platform::ScopedNow now{Date(2026, 12, 14, 9, 30, 0)};
    testsupport::TempDir dir;
    CountingPrintService service{dir.path()};
    platform::HeadlessDialogs dialogs;
};

TEST_F(PrintedSchedule, TitleDateTotalsAndRowsOfTheList) {
    auto pages = printPages(threeSchedules());
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages[0];
    // Withdrawals of -$50.00 are Power's -40 plus the disabled Gym's -10, so a schedule's state
    // does not keep it out of the totals.
    testsupport::expectInOrder(
        page, {"Schedule for Checking", "Monday, December 14, 2026 9:30 AM", "Total Deposits: $100.00",
               "Total Withdrawals: -$50.00", "Description", "Next Due", "Amount", "Rent", "Power", "Gym"});

    // The list's order is kept; the disabled schedule has no next due date but its amount.
    using reportstest::linesWith;
    EXPECT_NE(linesWith(page, "Rent").at(0).find("01/01/2027"), std::string::npos) << page;
    EXPECT_NE(linesWith(page, "Rent").at(0).find("$100.00"), std::string::npos) << page;
    EXPECT_NE(linesWith(page, "Power").at(0).find("12/20/2026"), std::string::npos) << page;
    const std::string gym = linesWith(page, "Gym").at(0);
    EXPECT_NE(gym.find("-$10.00"), std::string::npos) << page;
    // Short dates here contain slashes, so a Gym line without '/' shows that no Next Due date was
    // printed.
    EXPECT_EQ(gym.find('/'), std::string::npos) << gym;
    EXPECT_TRUE(dialogs.shown().empty());
}

// An empty list stops before the print dialog: no dialog is counted and the folder stays empty.
TEST_F(PrintedSchedule, AnEmptyListPrintsNothing) {
    PWKScheduleReport report("Checking", {});
    EXPECT_EQ(PWKReportFrame::print(report, dialogs, service), PWKReportFrame::Outcome::NothingToPrint);
    EXPECT_EQ(dialogs.messageBoxTexts(), std::vector<std::string>{"Nothing to print."});
    EXPECT_EQ(service.dialogs, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ScheduleReport, TotalsSplitBySignWhateverTheScheduleState) {
    struct Case {
        const char* name;
        std::vector<PWKScheduleReportItem> items;
        const char* deposits;
        const char* withdrawals;
    };
    // Both figures appear even when one is zero. In the last case the zero amount goes into
    // deposits, so deposits stay 0 and withdrawals are -2.
    const Case cases[] = {
        {"deposits and withdrawals", threeSchedules(), "100", "-50"},
        {"only deposits", {{"Pay", true, std::nullopt, money("1200.5")}}, "1200.5", "0"},
        {"only withdrawals", {{"Rent", false, std::nullopt, money("-800")}}, "0", "-800"},
        {"zero counts as a deposit",
         {{"Nil", true, std::nullopt, money("0")}, {"Fee", true, std::nullopt, money("-2")}},
         "0",
         "-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PWKScheduleReport report("Checking", c.items);
        auto figures = report.figures();
        ASSERT_EQ(figures.size(), 2u);
        EXPECT_EQ(figures[0].label, "Total Deposits: ");
        EXPECT_EQ(figures[0].amount, money(c.deposits));
        EXPECT_EQ(figures[1].label, "Total Withdrawals: ");
        EXPECT_EQ(figures[1].amount, money(c.withdrawals));
    }
}

// Next Due only for an enabled schedule with a date; columns of 5.5, 0.75 and 0.75 inch on a 7-inch content width;
// rows white, grey, white, grey, white.
TEST(ScheduleReport, RowsCellsWidthsAndShading) {
    // Finished loan is enabled but has no date, so its Next Due stays blank. Refund is enabled and
    // has a date, so its date shows.
    auto items = threeSchedules();
    items.push_back({"Finished loan", true, std::nullopt, money("-25")});
    items.push_back({"Refund", true, Date(2027, 2, 3, 12, 0, 0), money("7.25")});
    PWKScheduleReport report("Checking", items);
    auto document = PWKReportFrame::layout(report, reportstest::letterSetup());
    ASSERT_EQ(document->Page.size(), 1u);
    auto rows = reportstest::dataRows(*document->Page[0]);
    ASSERT_EQ(rows.size(), 5u);

    const std::vector<std::vector<std::string>> expected = {{"Rent", "01/01/2027", "$100.00"},
                                                            {"Power", "12/20/2026", "-$40.00"},
                                                            {"Gym", "", "-$10.00"},
                                                            {"Finished loan", "", "-$25.00"},
                                                            {"Refund", "02/03/2027", "$7.25"}};
    auto headerRow = std::dynamic_pointer_cast<KRVTableRow>(document->header.back());
    ASSERT_TRUE(headerRow);
    // Runs one step past the data rows; when i equals rows.size() it checks the mirrored header
    // row, which must have the same widths but no expected cell texts.
    for (size_t i = 0; i <= rows.size(); ++i) {
        const KRVTableRow& row = i < rows.size() ? *rows[i] : *headerRow;
        SCOPED_TRACE(i);
        ASSERT_EQ(row.cell.size(), 3u);
        if (i < rows.size()) {
            for (size_t c = 0; c < 3; ++c) EXPECT_EQ(row.cell[c].text, expected[i][c]);
        }
        // The two fixed columns of 0.75 inch leave the flexible Description 7.0 - 0.75 - 0.75 =
        // 5.5 inches.
        EXPECT_DOUBLE_EQ(row.cell[0].width, 5.5);
        EXPECT_DOUBLE_EQ(row.cell[1].width, 0.75);
        EXPECT_DOUBLE_EQ(row.cell[2].width, 0.75);
    }
    std::vector<std::string> titles;
    for (const auto& cell : headerRow->cell) titles.push_back(cell.text);
    EXPECT_EQ(titles, (std::vector<std::string>{"Description", "Next Due", "Amount"}));

    // The page as printed: each row's background just left of its Next Due column, clear of any text.
    auto canvas = reportstest::renderPage(*document, 0);
    const uint32_t white = 0xFFFFFF, grey = 0xEEEEEE;
    const uint32_t shading[] = {white, grey, white, grey, white};
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row's left edge plus 5.5 inches is where Next Due begins; converted to pixels and
        // stepped back 3, it lands in Description's right end. For example, a row at 0.75 inch
        // gives (0.75 + 5.5) * 72 - 3 = 447. The y value is the row's vertical middle.
        const int x = int((rows[i]->position_x + 5.5) * 72) - 3;
        const int y = int((rows[i]->position_y + rows[i]->getHeight() / 2) * 72);
        // Only the low 24 bits are compared, so any other bits of the pixel value are ignored.
        // Rows alternate white and grey, starting with white.
        EXPECT_EQ(canvas->at(x, y).value() & 0xFFFFFF, shading[i]) << "row " << i;
    }
}

}  // namespace
