// Covers: screens/reports/PWKQuickReportViewController.cpp, screens/reports/PWKQuickSummaryExport.cpp,
// screens/reports/PWKAmountTextView.cpp.
#include "screens/reports/PWKQuickReportViewController.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/canvas/Printing.h"
#include "screens/register/PWKViewOptionsBar.h"
#include "screens/reports/PWKAmountTextView.h"
#include "screens/reports/PWKQuickSummaryExport.h"
#include "tests/screens/RegisterStoreSupport.h"
#include "tests/screens/RegisterTestSupport.h"
#include "tests/support/PopplerTools.h"
#include "tests/support/TempDir.h"
#include "viewkit/controls/VL2PictureButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/theme/VL2Graphics.h"

namespace registertest {
namespace {

using platform::Date;
using platform::Variant;

// The quick report of "Checking" in December 2026 (today is 14 December), over a real store file: "Cash" +100
// (newest), "cash" -10, "CASH" -20, "Rent" -20.50, an unconfirmed "Rent" -5 and a November "Rent" -99.
class QuickReportScreenTest : public RegisterTest {
protected:
    // Worked totals for December: cash -10, CASH -20 and Cash +100 make one Cash item of 70. Rent
    // is only -20.50, because the unconfirmed -5 is left out and the -99 lies in November.
    // Deposits are 100, withdrawals -50.50 and the balance 49.50.
    QuickReportScreenTest() {
        checking = store.makeAccount("Checking", "0");
        store.enter(checking, Date(2026, 12, 2, 12), "-10", "", "cash");
        store.enter(checking, Date(2026, 12, 3, 12), "-20", "", "CASH");
        store.enter(checking, Date(2026, 12, 4, 12), "-20.50", "", "Rent");
        // Clearing the confirm date makes this Rent unconfirmed, which keeps it out of the
        // summary.
        store.enter(checking, Date(2026, 12, 5, 12), "-5", "", "Rent")->setConfirmDate(std::nullopt);
        store.enter(checking, Date(2026, 11, 20, 12), "-99", "", "Rent");
        store.enter(checking, Date(2026, 12, 10, 12), "100", "", "Cash");
        // Saved so the report reads the entries from the store.
        store.context->save();
    }
    ~QuickReportScreenTest() override {
        // Detaches the opened view from the test window before the fixture's members and base go
        // away.
        if (shown) shown->view()->Detach();
    }

    // Keeps the controller in shown so that rows, totals and the destructor can reach it.
    std::shared_ptr<PWKQuickReportViewController> open() {
        shown = platform::make<PWKQuickReportViewController>(checking);
        auto view = shown->view();
        view->setFrame(Rect(0, 0, 1024, 750));
        view->Attach(window);
        return shown;
    }
    // Each row as the list shows it: description and amount.
    std::vector<std::string> rows() {
        std::vector<std::string> result;
        // Asks the controller, as the list's data source, for the row count and builds each cell
        // as the list would. Cells of another type are skipped.
        for (int64_t row = 0; row < shown->listViewNumberOfRowsInSection(*shown->mainList, 0); ++row) {
            auto cell = std::dynamic_pointer_cast<PWKQuickSummaryRowView>(
                shown->mainList->cellForRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, row})));
            if (cell) result.push_back(cell->LabelView->Text() + " " + cell->DetailView->Text());
        }
        return result;
    }
    std::vector<std::string> totals() {
        return {shown->totalDepositsLabel->Text(), shown->totalWithdrawalsLabel->Text(),
                shown->visibleItemBalanceLabel->Text()};
    }
    platform::HeadlessDialogs& dialogs() { return desktop.headlessDialogs(); }

    // Declared before the store so the clock is fixed when the constructor dates the transactions,
    // and the month scope lands on December 2026.
    platform::ScopedNow now{Date(2026, 12, 14, 9, 30, 0)};
    RegisterStore store;
    std::shared_ptr<Storage::Account> checking;
    std::shared_ptr<PWKQuickReportViewController> shown;
    testsupport::TempDir dir;
};

TEST_F(QuickReportScreenTest, ShowsTheMonthsSummaryAndFollowsTheBar) {
    open();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Cash $70.00", "Rent -$20.50"}));
    EXPECT_EQ(totals(), (std::vector<std::string>{"Total Deposits: $100.00", "Total Withdrawals: -$50.50",
                                                  "Total Balance: $49.50"}));
    // The list does not select rows.
    EXPECT_EQ(shown->mainList->selectionStyle, VL2ListView::NoSelection);

    // A click on the previous button: November.
    shown->viewBar->previousButton->eventHandlerTable()->triggerEventHandler(VL2ButtonView::ActionEvent,
                                                                             shown->viewBar->previousButton);
    // November holds only the -99 Rent.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Rent -$99.00"}));
    shown->viewBar->setViewScope(Storage::Account::NoDates);
    EXPECT_TRUE(rows().empty());
    // With no items every total is $0.00, withdrawals included, with no minus sign.
    EXPECT_EQ(totals(),
              (std::vector<std::string>{"Total Deposits: $0.00", "Total Withdrawals: $0.00", "Total Balance: $0.00"}));
    for (const char* action : {"viewBarDidChange", "print", "exportTabSeparated"}) {
        // The controller answers the bar's change action and both menu actions by name.
        EXPECT_TRUE(shown->respondsToMethod(action)) << action;
    }
}

// The rows of the list as cells, in order.
std::vector<std::shared_ptr<PWKQuickSummaryRowView>> cells(PWKQuickReportViewController& shown) {
    std::vector<std::shared_ptr<PWKQuickSummaryRowView>> result;
    // The same walk as rows, but it keeps the cells so their frames can be read.
    for (int64_t row = 0; row < shown.listViewNumberOfRowsInSection(*shown.mainList, 0); ++row) {
        auto cell = std::dynamic_pointer_cast<PWKQuickSummaryRowView>(
            shown.mainList->cellForRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, row})));
        if (cell) result.push_back(cell);
    }
    return result;
}

// The width of a text as the view draws it now.
int64_t drawnWidth(VL2StaticTextView& view, const std::string& text) {
    VL2Graphics g;
    // setupForSize puts the view's current font into the graphics, so the width matches the font
    // size in force.
    view.setupForSize(g);
    return g.StringWidth(text);
}

// Whether a painted pixel carries ink (text), not a row's light background.
bool inked(uint32_t pixel) {
    // Treats a pixel as ink when its red, green or blue channel is below 0xC0. The row backgrounds
    // are taken to be lighter in all three.
    return ((pixel >> 16) & 0xFF) < 0xC0 || ((pixel >> 8) & 0xFF) < 0xC0 || (pixel & 0xFF) < 0xC0;
}

// At every font size each row shows its description on one line, cut with an ellipsis before the amount column,
// and its amount whole in a column as wide as the widest amount.
TEST_F(QuickReportScreenTest, LongDescriptionsEndBeforeAWholeAmountAtEveryFontSize) {
    // Grown past 400 characters by whole phrases, so it fits the label at no font size.
    std::string longDescription = "Builders for the kitchen extension";
    while (longDescription.size() < 400) longDescription += ", second instalment paid after the inspection";
    // The largest amount, so it sets the amount column's width.
    store.enter(checking, Date(2026, 12, 6, 12), "-109572.36", "", longDescription);
    // The CR LF pair shows as two blanks, as the expected rows show.
    store.enter(checking, Date(2026, 12, 7, 12), "-80", "", "Groceries\r\nand fuel");
    store.context->save();
    open();
    EXPECT_EQ(rows(), (std::vector<std::string>{longDescription + " -$109,572.36", "Cash $70.00",
                                                "Groceries  and fuel -$80.00", "Rent -$20.50"}));

    const auto theme = application->Theme;
    // The theme outlives the test: its fonts go back to the system size however the test ends.
    std::shared_ptr<void> normalSize(nullptr, [theme](void*) { theme->OffsetFontSize(0); });
    for (int64_t offset : {0, 2, 4}) {  // Normal, Large, X-Large
        SCOPED_TRACE(offset);
        // Offsets 0, 2 and 4. Changing the theme makes the views take the new fonts before they
        // are measured.
        theme->OffsetFontSize(offset);
        Vorlen2Theme::VL2Theme_ChangeTheme(theme);
        const auto shownCells = cells(*shown);
        ASSERT_EQ(shownCells.size(), 4u);
        int64_t widest = 0;
        for (const auto& cell : shownCells) {
            // The widest amount as drawn at this size.
            widest = std::max(widest, drawnWidth(*cell->AmountView, cell->AmountView->Text()));
        }
        // Measured by the widest-digit form of the largest and smallest amount: never narrower than any drawn.
        EXPECT_GE(shown->amountColumnWidth, widest);
        for (const auto& cell : shownCells) {
            const platform::Rect label = cell->LabelView->Frame();
            const platform::Rect amount = cell->AmountView->Frame();
            EXPECT_EQ(cell->DetailView, cell->AmountView);
            EXPECT_EQ(amount.Width, shown->amountColumnWidth) << cell->AmountView->Text();
            EXPECT_LE(label.Right(), amount.Left) << cell->LabelView->Text();
            EXPECT_LE(amount.Right(), cell->Width()) << cell->AmountView->Text();
        }

        // Painted: the long description's ink stops short of the amount column, which holds the whole amount.
        const auto& builders = shownCells[0];
        // Makes sure the description really overflows its label, so the cut is exercised.
        ASSERT_GT(drawnWidth(*builders->LabelView, builders->LabelView->Text()), builders->LabelView->Width());
        headless->paint();
        // Bounds in window space, to match the headless window's pixels.
        const auto label = builders->LabelView->bounds(VL2Surface::WindowSpace);
        const auto amount = builders->AmountView->bounds(VL2Surface::WindowSpace);
        // Lists, left to right, each pixel column in [from, to) that has ink anywhere in the
        // label's rows.
        auto inkIn = [&](double from, double to) {
            std::vector<int> columns;
            for (int x = int(from); x < int(to); ++x) {
                for (int y = int(label->Top); y < int(label->Bottom()); ++y) {
                    if (inked(headless->pixel(x, y))) {
                        columns.push_back(x);
                        break;
                    }
                }
            }
            return columns;
        };
        const auto labelInk = inkIn(label->Left, amount->Left);
        // Up to the window's right edge at 1024.
        const auto amountInk = inkIn(amount->Left, 1024);
        ASSERT_FALSE(labelInk.empty());
        ASSERT_FALSE(amountInk.empty());
        EXPECT_LT(labelInk.back(), label->Right()) << "the description ends before the amount column";
        EXPECT_GT(labelInk.back(), label->Right() - 20) << "and fills the room it has";
        // The amount, drawn whole against the right edge, inks about its whole width (less the glyphs' side
        // bearings and the faint edges of the grey).
        const int64_t amountWidth = drawnWidth(*builders->AmountView, "-$109,572.36");
        EXPECT_LE(amountInk.back(), amount->Right());
        // The first ink lies no further left than a right-aligned amount of full width could
        // start, allowing one pixel.
        EXPECT_GE(amountInk.front(), amount->Right() - amountWidth - 1);
        EXPECT_GE(amountInk.back() - amountInk.front() + 1, amountWidth - 6);
    }
}

// The file holds exactly the listed items; a second export replaces the first.
TEST_F(QuickReportScreenTest, ExportWritesTheListedItems) {
    open();
    const auto path = dir.path() / "out.txt";
    for (int pass = 0; pass < 2; ++pass) {
        dialogs().answerSaveFile(path.string());
        shown->performMethod("exportTabSeparated", {Variant()});
    }
    // Only the second export's bytes remain. Amounts are written as plain numbers, 70.00 and
    // -20.5, not as the list's currency texts.
    EXPECT_EQ(platform::files::readBytes(path), "Description\tAmount\nCash\t70.00\nRent\t-20.5\n");
    ASSERT_FALSE(dialogs().shown().empty());
    // The suggested name is the account name plus " Summary.txt".
    EXPECT_EQ(dialogs().shown()[0].file.suggestedName, "Checking Summary.txt");
    EXPECT_TRUE(dialogs().messageBoxTexts().empty());

    // No items: the header alone. A folder that does not exist: the message and no file.
    shown->viewBar->setViewScope(Storage::Account::NoDates);
    // The same path again, so the header-only export replaces the earlier file.
    dialogs().answerSaveFile(path.string());
    shown->performMethod("exportTabSeparated", {Variant()});
    EXPECT_EQ(platform::files::readBytes(path), "Description\tAmount\n");
    const auto nowhere = dir.path() / "missing" / "out.txt";
    dialogs().answerSaveFile(nowhere.string());
    shown->performMethod("exportTabSeparated", {Variant()});
    // The missing folder is not created, and the export reports the failure once.
    EXPECT_EQ(dialogs().messageBoxTexts(), std::vector<std::string>{"Couldn't create file."});
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(QuickReportScreenTest, ExportAmountsAndDescriptionsAsOneField) {
    struct Case {
        const char* amount;
        const char* description;
        const char* line;
    };
    // Forms shown here: positive and zero amounts get two decimals (1234.5 gives 1234.50).
    // Negatives drop trailing zeros and the leading zero (-12.30 gives -12.3, -0.25 gives -.25,
    // -12 stays -12). -0.004 rounds to 0.00 with no sign. Tabs and line breaks in descriptions
    // become blanks.
    const Case cases[] = {
        {"1234.5", "a", "a\t1234.50"},
        {"0", "b", "b\t0.00"},
        {"-0.25", "c", "c\t-.25"},
        {"-12", "d", "d\t-12"},
        {"-0.004", "e", "e\t0.00"},
        {"-12.30", "f", "f\t-12.3"},
        {"1", "tab\there", "tab here\t1.00"},
        {"2", "two\r\nlines", "two  lines\t2.00"},
    };
    // A slash in the account name, for the proposed file name checked below.
    auto other = store.makeAccount("Other/Joint", "0");
    std::string expected = "Description\tAmount\n";
    // Each case has its own description, so each makes one item and one line, all dated 1
    // December.
    for (const Case& c : cases) {
        store.enter(other, Date(2026, 12, 1, 12), c.amount, "", c.description);
        expected += std::string(c.line) + "\n";
    }
    store.context->save();
    // The items are read straight from the store for 1 to 31 December, without the controller.
    const auto items =
        Storage::quickSummaryItems(other, PWKDateRange::dateRangeFromTo(Date(2026, 12, 1, 0), Date(2026, 12, 31, 0)));
    EXPECT_EQ(PWKQuickSummaryExport::tabSeparatedText(items), expected);
    EXPECT_EQ(PWKQuickSummaryExport::proposedFileName("Other/Joint"), "Other-Joint Summary.txt");
}

TEST_F(QuickReportScreenTest, PrintPrintsTheListedItems) {
    testsupport::TempDir printed;
    // Prints to PDF files in a temp folder. ScopedPrintService makes it the service in use for
    // this test only.
    auto service = std::make_shared<platform::PdfPrintService>(printed.path());
    testsupport::ScopedPrintService current{service};

    open()->performMethod("print", {Variant()});
    ASSERT_EQ(service->writtenFiles().size(), 1u);
    // The text of each page of the one PDF written.
    const auto pages = testsupport::pageTexts(service->writtenFiles()[0]);
    ASSERT_EQ(pages.size(), 1u);
    for (const char* text : {"Quick Report - Checking", "Report from Dec 1, 2026 to Dec 31, 2026",
                             "Report Balance: $49.50", "Cash", "3", "$70.00", "Rent", "-$20.50"}) {
        EXPECT_NE(pages[0].find(text), std::string::npos) << text << " on:\n" << pages[0];
    }
    shown->viewBar->setViewScope(Storage::Account::NoDates);
    shown->performMethod("print", {Variant()});
    // With nothing listed, print only shows a message and writes no second file.
    EXPECT_EQ(dialogs().messageBoxTexts(), std::vector<std::string>{"Nothing to print."});
    EXPECT_EQ(service->writtenFiles().size(), 1u);
}

}  // namespace
}  // namespace registertest
