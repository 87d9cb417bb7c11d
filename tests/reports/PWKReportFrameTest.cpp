// Covers: reports/PWKReportFrame.cpp, printed through the PDF print service and read back with the poppler tools.
#include "reports/PWKReportFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "tests/reports/ReportFrameTestSupport.h"
#include "tests/reports/ReportsTestSupport.h"
#include "tests/support/PopplerTools.h"
#include "tests/support/TempDir.h"

using platform::Currency;
using platform::Variant;
using reportstest::CountingPrintService;

namespace {

// A report of numbered payments: 12.50 each, rows alternating plain and shaded, an optional subtitle and rows
// that may be left out (as the register leaves out what does not count).
class PaymentsReport : public PWKPrintedReport {
public:
    explicit PaymentsReport(int items) : items(items) {}

    bool isEmpty() const override { return items == 0; }
    std::string title() override { return titleText; }
    std::optional<std::string> subtitle() override { return subtitleText; }
    std::vector<PWKReportFigure> figures() override {
        return {{"Total Paid: ", Currency::fromRaw(-125000) * items}, {"Count: ", Currency::fromInteger(items)}};
    }
    std::vector<std::string> columnTitles() override { return {"Description", "Date", "Amount"}; }
    void addRows(KRVTable& table, const PWKReportRowStyles& styles) override {
        if (!placesRows) return;
        for (int i = 1; i <= items; ++i) {
            table.AddRowData({"Payment " + std::to_string(i), "12/14/2026", "-12.50"},
                             i % 2 ? styles.plainRowStyle : styles.shadedRowStyle);
        }
    }
    std::vector<PWKReportColumnWidth> fixedColumns() override { return {{2, 1.25}, {1, 1.0}}; }
    int64_t flexibleColumn() override { return 0; }

    int items;
    std::string titleText = "Household Ledger";
    std::optional<std::string> subtitleText = "Printed Monday";
    bool placesRows = true;
};

class ReportFrame : public ::testing::Test {
protected:
    PWKReportFrame::Outcome print(PWKPrintedReport& report) { return PWKReportFrame::print(report, dialogs, service); }

    testsupport::TempDir dir;
    CountingPrintService service{dir.path()};
    platform::HeadlessDialogs dialogs;
};

// Nothing printed, and no sheet left behind, for each way a print ends early.
TEST_F(ReportFrame, EndsWithoutASheetWhenThereIsNothingToPrintOrTheDialogIsCancelled) {
    PaymentsReport empty(0);
    EXPECT_EQ(print(empty), PWKReportFrame::Outcome::NothingToPrint);
    EXPECT_EQ(dialogs.messageBoxTexts(), std::vector<std::string>{"Nothing to print."});
    EXPECT_EQ(service.dialogs, 0);

    dialogs.clear();
    PaymentsReport some(3);
    service.setCancelDialog(true);
    EXPECT_EQ(print(some), PWKReportFrame::Outcome::Cancelled);
    EXPECT_EQ(service.dialogs, 1);
    EXPECT_TRUE(dialogs.shown().empty());

    // A list whose items all drop out of the report lays out no page: the job draws nothing and is dropped.
    service.setCancelDialog(false);
    some.placesRows = false;
    EXPECT_EQ(print(some), PWKReportFrame::Outcome::Printed);
    EXPECT_EQ(service.dialogs, 2);
    EXPECT_TRUE(dialogs.shown().empty());

    EXPECT_TRUE(service.writtenFiles().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(ReportFrame, EveryPageStartsWithTheHeaderLinesAboveItsRows) {
    PaymentsReport report(120);
    ASSERT_EQ(print(report), PWKReportFrame::Outcome::Printed);
    ASSERT_EQ(service.writtenFiles().size(), 1u);
    const auto& file = service.writtenFiles()[0];
    const std::vector<std::string> pages = testsupport::pageTexts(file);
    ASSERT_GE(pages.size(), 2u);
    // One sheet per laid-out page: a next page between pages, none after the last.
    EXPECT_EQ(testsupport::pageCount(file), int(pages.size()));
    EXPECT_EQ(PWKReportFrame::layout(report, service.newPrinterSetup())->Page.size(), pages.size());

    int next = 1;
    for (const std::string& page : pages) {
        testsupport::expectInOrder(page, {"Household Ledger", "Printed Monday", "Total Paid: -$1,500.00",
                                          "Count: $120.00", "Description", "Payment"});
        EXPECT_NE(page.find("Payment " + std::to_string(next) + " "), std::string::npos) << page;
        while (page.find("Payment " + std::to_string(next) + " ") != std::string::npos) ++next;
    }
    EXPECT_EQ(next, 121);
}

// Fixed columns in the report's order, the flexible one takes the rest, in the table and the header row alike;
// a report without a subtitle has no line for it.
TEST_F(ReportFrame, ColumnWidthsAndHeaderLines) {
    PaymentsReport report(2);
    report.subtitleText.reset();
    auto document = PWKReportFrame::layout(report, reportstest::letterSetup());
    EXPECT_DOUBLE_EQ(document->availableContentWidth(), 7.0);
    ASSERT_EQ(document->header.size(), 4u);  // title, two figures, the column header row

    auto headerRow = std::dynamic_pointer_cast<KRVTableRow>(document->header.back());
    ASSERT_TRUE(headerRow);
    auto rows = reportstest::dataRows(*document->Page.at(0));
    ASSERT_EQ(rows.size(), 2u);
    rows.push_back(headerRow);
    for (const auto& row : rows) {
        ASSERT_EQ(row->cell.size(), 3u);
        EXPECT_DOUBLE_EQ(row->cell[0].width, 4.75);
        EXPECT_DOUBLE_EQ(row->cell[1].width, 1.0);
        EXPECT_DOUBLE_EQ(row->cell[2].width, 1.25);
        for (const auto& cell : row->cell) EXPECT_EQ(cell.alignment, KRVTableCell::AlignLeft);
    }

    // The header lines' styles: size, alignment, weight and font of each.
    struct Expected {
        double size;
        const char* align;
        const char* weight;
    };
    const Expected expected[] = {
        {16, "center", "bold"}, {12, "right", nullptr}, {12, "right", nullptr}, {12, nullptr, "bold"}};
    for (size_t i = 0; i < document->header.size(); ++i) {
        const KRVContent& block = *document->header[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(block.FindAttribute(KRVStyle::textSize).toDouble(), expected[i].size);
        EXPECT_EQ(block.FindAttribute(KRVStyle::textFont).toText(), "Helvetica");
        EXPECT_EQ(block.properties->contains(Variant(KRVStyle::textAlign)), expected[i].align != nullptr);
        if (expected[i].align) {
            EXPECT_EQ(block.FindAttribute(KRVStyle::textAlign).toText(), expected[i].align);
        }
        EXPECT_EQ(block.FindAttribute(KRVStyle::textWeight).toText(), expected[i].weight ? "bold" : "");
    }
}

// A title that would wrap past the page is cut to a few lines, so the figures and rows still print under it; its
// line ends print as blanks.
TEST_F(ReportFrame, ATitleTallerThanAPageIsCutSoTheFiguresAndRowsPrint) {
    PaymentsReport report(3);
    report.titleText = "Household\r\nLedger";
    for (int i = 0; i < 400; ++i) report.titleText += " of the family account number " + std::to_string(i);
    auto document = PWKReportFrame::layout(report, reportstest::letterSetup());
    const double line = reportstest::measuring(16, /*bold=*/true).textHeight() / 72;
    EXPECT_LE(document->header.at(0)->getHeight(), PWKReportFrame::kTitleLines * line);
    EXPECT_GT(document->header.at(0)->getHeight(), (PWKReportFrame::kTitleLines - 1) * line);

    ASSERT_EQ(print(report), PWKReportFrame::Outcome::Printed);
    const auto pages = testsupport::pageTexts(service.writtenFiles().at(0));
    ASSERT_EQ(pages.size(), 1u);
    testsupport::expectInOrder(pages[0],
                               {"Household", "Ledger of the family account number 0", "\u2026", "Printed Monday",
                                "Total Paid: -$37.50", "Description", "Payment 1", "Payment 3"});
    EXPECT_EQ(pages[0].find("number 399"), std::string::npos) << pages[0];
}

TEST(ReportRowStyles, PlainAndShadedInTwoSizes) {
    const auto styles = PWKReportRowStyles::make();
    struct Case {
        const char* name;
        std::shared_ptr<platform::Dictionary> style;
        int64_t size;
        uint32_t background;
    };
    const Case cases[] = {{"plain", styles.plainRowStyle, 10, 0xFFFFFF},
                          {"shaded", styles.shadedRowStyle, 10, 0xEEEEEE},
                          {"plain small", styles.plainSmallRowStyle, 8, 0xFFFFFF},
                          {"shaded small", styles.shadedSmallRowStyle, 8, 0xEEEEEE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.style);
        EXPECT_EQ(c.style->size(), 3u);
        EXPECT_EQ(c.style->at(Variant(KRVStyle::textFont)).toText(), "Helvetica");
        EXPECT_EQ(c.style->at(Variant(KRVStyle::textSize)).toInt64(), c.size);
        EXPECT_EQ(KRVStyle::colorFromValue(c.style->at(Variant(KRVStyle::backgroundColor))).value() & 0xFFFFFF,
                  c.background);
    }
    // Each print gets dictionaries of its own.
    EXPECT_NE(PWKReportRowStyles::make().plainRowStyle, styles.plainRowStyle);
}

}  // namespace
