// Covers: reports/PWKRegisterReport.cpp, through the report frame; printed with the PDF print service and read back
// with the poppler tools.
#include "reports/PWKRegisterReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/headless/Headless.h"
#include "tests/reports/ReportFrameTestSupport.h"
#include "tests/support/PopplerTools.h"
#include "tests/support/TempDir.h"

using platform::Currency;
using platform::Date;
using reportstest::CountingPrintService;

namespace {

Currency money(const char* text) { return *Currency::parse(text); }

// A counted transaction at its place in the chain, with the running balance after it.
PWKRegisterReportItem item(int64_t sortOrder, const char* amount, const char* balance, int day = 14) {
    PWKRegisterReportItem result;
    result.eventDate = Date(2026, 12, day, 12, 0, 0);
    result.type = "POS";
    result.description = "Item " + std::to_string(sortOrder);
    result.amount = money(amount);
    result.balance = money(balance);
    result.sortOrder = sortOrder;
    return result;
}

PWKRegisterReportItem uncounted(PWKRegisterReportItem from) {
    from.counted = false;
    return from;
}

// The first print's options: balance and alternate rows on, memo off, the visible records.
PWKPrintOptions firstPrint() {
    PWKPrintOptions options;
    options.title = "Checking Report";
    options.showBalance = true;
    options.alternateRowColor = true;
    return options;
}

std::vector<PWKRegisterReportItem> deposits(int count) {
    std::vector<PWKRegisterReportItem> items;
    for (int i = 1; i <= count; ++i) {
        items.push_back(item(i, "1", std::to_string(i).c_str()));
        items.back().description = "Deposit " + std::to_string(i);
    }
    return items;
}

std::vector<std::string> texts(const KRVTableRow& row) {
    std::vector<std::string> result;
    for (const auto& cell : row.cell) result.push_back(cell.text);
    return result;
}

class PrintedRegister : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    CountingPrintService service{dir.path()};
    platform::HeadlessDialogs dialogs;
};

// 200 counted deposits of 1.00 from 0 on Letter: every page carries the header lines, every row is printed once.
TEST_F(PrintedRegister, EveryPageHasTheFiguresAndEveryRowIsPrintedOnce) {
    PWKRegisterReport report(firstPrint(), deposits(200));
    ASSERT_EQ(PWKReportFrame::print(report, dialogs, service), PWKReportFrame::Outcome::Printed);
    ASSERT_EQ(service.writtenFiles().size(), 1u);
    const auto pages = testsupport::pageTexts(service.writtenFiles()[0]);

    // k rows fit under the headers of a page: the pages are ceil(200 / k).
    auto document = PWKReportFrame::layout(report, reportstest::letterSetup());
    const size_t perPage = reportstest::dataRows(*document->Page.at(0)).size();
    ASSERT_GT(perPage, 0u);
    EXPECT_EQ(pages.size(), (200 + perPage - 1) / perPage);
    EXPECT_EQ(testsupport::pageCount(service.writtenFiles()[0]), int(pages.size()));

    int next = 1;
    for (const std::string& page : pages) {
        testsupport::expectInOrder(page, {"Checking Report", "Starting Balance: $0.00", "Total Deposits: $200.00",
                                          "Total Withdrawals: $0.00", "Ending Balance: $200.00", "Posted", "$1.00"});
        // The column titles, in their order on one line.
        const auto headerLines = reportstest::linesWith(page, "Posted");
        ASSERT_EQ(headerLines.size(), 1u) << page;
        size_t column = 0;
        for (const char* title : {"Date", "Type", "Description", "Deposit", "Withdrawal", "Balance", "Posted"}) {
            column = headerLines[0].find(title, column);
            EXPECT_NE(column, std::string::npos) << title << " in " << headerLines[0];
        }
        EXPECT_EQ(page.find("Report from"), std::string::npos);
        for (const std::string& line : reportstest::linesWith(page, "Deposit ")) {
            if (line.find("Deposit " + std::to_string(next) + " ") == std::string::npos) continue;
            EXPECT_NE(line.find("No"), std::string::npos) << line;
            ++next;
        }
    }
    EXPECT_EQ(next, 201);
    EXPECT_TRUE(dialogs.shown().empty());
}

// In de_DE the figures and cells take the locale's currency form, grouping and dates; the labels stay as they are.
TEST_F(PrintedRegister, FiguresAndCellsInTheLocalesCurrencyForm) {
    auto german = platform::Locale::named("de_DE.UTF-8");
    if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    platform::ScopedLocale scoped(german);
    PWKRegisterReport report(firstPrint(), {item(1, "1234.5", "1300"), item(2, "-25", "1275"), item(3, "-10", "1265"),
                                            item(4, "200", "1465")});
    ASSERT_EQ(PWKReportFrame::print(report, dialogs, service), PWKReportFrame::Outcome::Printed);
    ASSERT_EQ(service.writtenFiles().size(), 1u);
    const auto pages = testsupport::pageTexts(service.writtenFiles()[0]);
    ASSERT_EQ(pages.size(), 1u);
    testsupport::expectInOrder(pages[0], {"Checking Report", "Starting Balance: 65,50 €",
                                          "Total Deposits: 1.434,50 €", "Total Withdrawals: -35,00 €",
                                          "Ending Balance: 1.465,00 €", "Posted"});
    // Each row on one line: its date in the German form, type, description, amount, balance and "No".
    const char* rows[][4] = {{"Item 1", "1.234,50 €", "1.300,00 €", "No"},
                             {"Item 2", "25,00 €", "1.275,00 €", "No"},
                             {"Item 3", "10,00 €", "1.265,00 €", "No"},
                             {"Item 4", "200,00 €", "1.465,00 €", "No"}};
    for (const auto& row : rows) {
        const auto lines = reportstest::linesWith(pages[0], row[0]);
        ASSERT_EQ(lines.size(), 1u) << row[0] << " on:\n" << pages[0];
        testsupport::expectInOrder(lines[0], {"14.12.2026", "POS", row[0], row[1], row[2], row[3]});
    }
    EXPECT_EQ(pages[0].find('$'), std::string::npos) << pages[0];
}

TEST(RegisterReport, FiguresFromTheCountedTransactions) {
    struct Case {
        const char* name;
        std::vector<PWKRegisterReportItem> items;
        const char* starting;
        const char* deposits;
        const char* withdrawals;
        const char* ending;
    };
    const Case cases[] = {
        {"a deposit of 30 ending at 100", {item(1, "30", "100")}, "70", "30", "0", "100"},
        {"a withdrawal of 30 ending at 100", {item(1, "-30", "100")}, "130", "0", "-30", "100"},
        {"withdrawals add up with their sign", {item(1, "-25", "75"), item(2, "-10", "65")}, "100", "0", "-35", "65"},
        {"zero is a withdrawal", {item(1, "0", "10"), item(2, "5", "15")}, "10", "5", "0", "15"},
        // The ending balance is the closing row's running balance, not the start plus the totals.
        {"ending from the closing row", {item(1, "10", "110"), item(2, "10", "500")}, "100", "20", "0", "500"},
        // A newest-first list of one day: the chain decides, not the list's order.
        {"newest first on one day",
         {item(3, "5", "115"), item(2, "-10", "110"), item(1, "20", "120")},
         "100",
         "25",
         "-10",
         "115"},
        // A list sorted by amount across days.
        {"sorted by another column",
         {item(2, "-40", "60", 15), item(3, "7", "67", 16), item(1, "100", "100", 13)},
         "0",
         "107",
         "-40",
         "67"},
        // Rows that do not count neither open nor close the figures, even at the list's ends.
        {"uncounted ends are passed over",
         {uncounted(item(1, "500", "0", 1)), item(2, "20", "70"), item(3, "-5", "65"),
          uncounted(item(4, "-900", "65", 31))},
         "50",
         "20",
         "-5",
         "65"},
        {"nothing counted", {uncounted(item(1, "500", "0"))}, "0", "0", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PWKRegisterReport report(firstPrint(), c.items);
        const auto figures = report.figures();
        ASSERT_EQ(figures.size(), 4u);
        const char* labels[] = {"Starting Balance: ", "Total Deposits: ", "Total Withdrawals: ", "Ending Balance: "};
        const char* amounts[] = {c.starting, c.deposits, c.withdrawals, c.ending};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(figures[i].label, labels[i]);
            EXPECT_EQ(figures[i].amount, money(amounts[i])) << labels[i];
        }
    }
}

// The cells of a deposit, a withdrawal, a zero, a row without a date and a posted one; memo lines only for a memo,
// in their transaction's colour, without shifting the stripes; uncounted rows get no line.
TEST(RegisterReport, CellsMemoLinesAndStripes) {
    std::vector<PWKRegisterReportItem> items = {item(1, "12.5", "112.5"), item(2, "-25", "87.5"),
                                                uncounted(item(3, "-1000", "87.5")), item(4, "0", "87.5")};
    items[0].memo = "for lunch";
    items[1].memo = "rent";
    items[1].posted = true;
    items[3].eventDate.reset();
    items.push_back(item(5, "3", "90.5"));
    items.push_back(item(6, "4", "94.5"));
    items.back().memo = "last";

    PWKPrintOptions options = firstPrint();
    options.memoVisible = true;
    PWKRegisterReport report(options, items);
    auto document = PWKReportFrame::layout(report, reportstest::letterSetup());
    ASSERT_EQ(document->Page.size(), 1u);
    const auto rows = reportstest::dataRows(*document->Page[0]);

    using Cells = std::vector<std::string>;
    const Cells memo = {"", "", "", "", "", "", ""};
    auto memoRow = [&](const char* text) {
        Cells cells = memo;
        cells[2] = text;
        return cells;
    };
    const uint32_t white = 0xFFFFFF, grey = PWKReportStyles::kShadedRowColor;
    const struct {
        Cells cells;
        double size;
        uint32_t background;
    } expected[] = {
        {{"12/14/2026", "POS", "Item 1", "$12.50", "", "$112.50", "No"}, 10, white},
        {memoRow("for lunch"), 8, white},
        {{"12/14/2026", "POS", "Item 2", "", "$25.00", "$87.50", "Yes"}, 10, grey},
        {memoRow("rent"), 8, grey},
        {{"", "POS", "Item 4", "", "$0.00", "$87.50", "No"}, 10, white},
        {{"12/14/2026", "POS", "Item 5", "$3.00", "", "$90.50", "No"}, 10, grey},
        {{"12/14/2026", "POS", "Item 6", "$4.00", "", "$94.50", "No"}, 10, white},
        {memoRow("last"), 8, white},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts(*rows[i]), expected[i].cells);
        EXPECT_EQ(rows[i]->FindAttribute(KRVStyle::textSize).toDouble(), expected[i].size);
        EXPECT_EQ(rows[i]->FindAttribute(KRVStyle::backgroundColor),
                  KRVStyle::colorValue(platform::Color(expected[i].background)));
    }

    // Alternate rows off: every line white.
    options.alternateRowColor = false;
    PWKRegisterReport plain(options, items);
    for (const auto& row : reportstest::dataRows(*PWKReportFrame::layout(plain, reportstest::letterSetup())->Page[0])) {
        EXPECT_EQ(row->FindAttribute(KRVStyle::backgroundColor), KRVStyle::colorValue(platform::Color(white)));
    }
}

// Column widths and alignments in the table and the header row, with the balance column on and off, and on paper
// too narrow for the fixed columns.
TEST(RegisterReport, ColumnsWithAndWithoutTheBalance) {
    const struct {
        const char* name;
        bool showBalance;
        int paperWidth;  // points
        double description;
        double balance;
        const char* balanceTitle;
    } cases[] = {
        {"balance on", true, 612, 1.30, 1.15, "Balance"},
        {"balance off", false, 612, 2.45, 0, ""},
        // 5.5 inch paper: 4.0 inches of content, less than the 5.70 of the fixed columns.
        {"narrow paper", true, 396, 0, 1.15, "Balance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PWKPrintOptions options = firstPrint();
        options.showBalance = c.showBalance;
        PWKRegisterReport report(options, {item(1, "-7", "93")});
        auto setup = reportstest::letterSetup();
        setup->setPaperSize(c.paperWidth, 792);
        auto document = PWKReportFrame::layout(report, setup);
        auto headerRow = std::dynamic_pointer_cast<KRVTableRow>(document->header.back());
        ASSERT_TRUE(headerRow);
        EXPECT_EQ(texts(*headerRow), (std::vector<std::string>{"Date", "Type", "Description", "Deposit", "Withdrawal",
                                                               c.balanceTitle, "Posted"}));
        auto rows = reportstest::dataRows(*document->Page.at(0));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->cell[5].text, c.showBalance ? "$93.00" : "");
        const double widths[] = {0.75, 0.75, c.description, 1.15, 1.15, c.balance, 0.75};
        const int64_t alignments[] = {0, 0, 0, 2, 2, 2, 1};
        for (const auto& row : {rows[0], headerRow}) {
            for (size_t i = 0; i < 7; ++i) {
                EXPECT_NEAR(row->cell[i].width, widths[i], 1e-9) << "column " << i;
                EXPECT_EQ(row->cell[i].alignment, alignments[i]) << "column " << i;
            }
        }
    }
}

// A date range prints its days under the title; a list whose rows all drop out draws no sheet.
TEST_F(PrintedRegister, DateRangeSubtitleAndNoSheetForUncountedRows) {
    PWKPrintOptions options = firstPrint();
    options.rangeType = PWKPrintOptions::DateRange;
    options.fromDate = Date(2026, 12, 1);
    options.toDate = Date(2026, 12, 31);
    PWKRegisterReport report(options, {item(1, "5", "5")});
    ASSERT_EQ(PWKReportFrame::print(report, dialogs, service), PWKReportFrame::Outcome::Printed);
    ASSERT_EQ(service.writtenFiles().size(), 1u);
    const auto pages = testsupport::pageTexts(service.writtenFiles()[0]);
    ASSERT_EQ(pages.size(), 1u);
    const size_t title = pages[0].find("Checking Report");
    const size_t subtitle = pages[0].find("Report from Dec 1, 2026 to Dec 31, 2026");
    EXPECT_NE(subtitle, std::string::npos) << pages[0];
    EXPECT_LT(title, subtitle);
    EXPECT_LT(subtitle, pages[0].find("Starting Balance: $0.00"));

    PWKRegisterReport nothingCounted(firstPrint(), {uncounted(item(1, "5", "0")), uncounted(item(2, "6", "0"))});
    EXPECT_EQ(PWKReportFrame::print(nothingCounted, dialogs, service), PWKReportFrame::Outcome::Printed);
    EXPECT_EQ(service.dialogs, 2);
    EXPECT_EQ(service.writtenFiles().size(), 1u);
    EXPECT_TRUE(dialogs.shown().empty());

    PWKRegisterReport empty(firstPrint(), {});
    EXPECT_EQ(PWKReportFrame::print(empty, dialogs, service), PWKReportFrame::Outcome::NothingToPrint);
    EXPECT_EQ(dialogs.messageBoxTexts(), std::vector<std::string>{"Nothing to print."});
    EXPECT_EQ(service.dialogs, 2);
}

}  // namespace
