// Covers: screens/register/PWKPrintOptionsViewController.cpp, screens/register/PWKRegisterPrint.cpp and the
// register's print actions (screens/register/PWKAccountViewControllerActions.cpp), printed through the PDF print
// service.
#include "screens/register/PWKPrintOptionsViewController.h"

#include "domain/App.h"
#include "platform/canvas/Printing.h"
#include "platform/ui/Keys.h"
#include "screens/PWKActionNames.h"
#include "screens/register/PWKAccountViewController.h"
#include "screens/register/PWKRegisterPrint.h"
#include "tests/screens/RegisterStoreSupport.h"
#include "tests/screens/RegisterTestSupport.h"
#include "tests/support/PopplerTools.h"
#include "tests/support/TempDir.h"
#include "viewkit/controls/VL2DateField.h"
#include "viewkit/controls/VL2SearchFieldView.h"
#include "viewkit/controls/VL2SegmentedView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/desktop/VL2MenuItem.h"

namespace registertest {
namespace {

using platform::Date;
using Sheet = PWKPrintOptionsViewController;

// Answers the two delegate names (or only some of them), counts them and dismisses the sheet, as the register does.
class SheetDelegate : public platform::Object, public VL2NamedActions {
public:
    // Keeps the presenting screen so that both answered actions can dismiss the sheet themselves,
    // as the register does.
    explicit SheetDelegate(std::shared_ptr<VL2ViewController> screen) : screen_(std::move(screen)) {}
    // Each counter goes up once per delegate call that findAction answered; the tests reset
    // `finished` between cases.
    int finished = 0;
    int cancelled = 0;
    // When false, findAction returns an empty action for the finish name, so Print writes the
    // record but nothing dismisses the sheet.
    bool answersFinish = true;
    void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>&) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) override {}

protected:
    // Returns an empty VL2Action for any name it does not answer, including DidFinishAction while
    // answersFinish is false; the lambdas capture `this`, so they are only valid while this
    // delegate lives.
    VL2Action findAction(const std::string& name) override {
        if (name == Sheet::DidFinishAction && answersFinish) {
            return [this](const platform::VariantArray&) {
                ++finished;
                screen_->dismissModalViewController(false);
                return platform::Variant();
            };
        }
        if (name == Sheet::DidCancelAction) {
            return [this](const platform::VariantArray&) {
                ++cancelled;
                screen_->dismissModalViewController(false);
                return platform::Variant();
            };
        }
        return {};
    }

private:
    // The delegate owns the screen, not the sheet; the weak_ptr check in the cancel test relies on
    // the fixture's `delegate` being the only strong reference.
    std::shared_ptr<VL2ViewController> screen_;
};

class PrintOptionsSheetTest : public RegisterTest {
protected:
    // Replaces `record` on every call, so a test always reads the record of the sheet it opened
    // last; the sheet writes into this shared record on Print and the test reads it back from
    // here.
    std::shared_ptr<Sheet> open(PWKPrintOptions options) {
        record = std::make_shared<PWKPrintOptions>(std::move(options));
        auto sheet = platform::make<Sheet>()->initWithPrintOptions(record, delegate);
        screen->presentModalViewController(sheet, /*animated=*/false);
        return sheet;
    }
    // Only message boxes shown since the last clear() are returned, which is why the table test
    // clears before each case.
    std::vector<std::string> messages() { return desktop.headlessDialogs().messageBoxTexts(); }

    // Pins the current time for the whole fixture so any date the sheet derives from "now" is the
    // same on every run.
    platform::ScopedNow now{Date(2026, 12, 14, 9, 30, 0)};
    // Initialised after `now` by declaration order, and built from the RegisterTest screen so its
    // actions dismiss that screen's modal.
    std::shared_ptr<SheetDelegate> delegate = platform::make<SheetDelegate>(screen);
    std::shared_ptr<PWKPrintOptions> record;
};

// A record already in date-range mode with a full December range and a title, used to prove that
// rejected or cancelled input leaves these values untouched.
PWKPrintOptions dateRangeOptions() {
    PWKPrintOptions options;
    options.title = "Old title";
    options.rangeType = PWKPrintOptions::DateRange;
    options.fromDate = Date(2026, 12, 1);
    options.toDate = Date(2026, 12, 31);
    return options;
}

// The record's values in the controls; the selector switches the date fields on and off and keeps their texts.
TEST_F(PrintOptionsSheetTest, ShowsTheRecordAndTheSelectorEnablesTheDates) {
    PWKPrintOptions options;
    options.title = "  Spaced  ";
    options.fromDate = Date(2026, 12, 1);
    options.memoVisible = true;
    options.showBalance = true;
    auto sheet = open(options);
    // The record's range type is left at its default here, and the sheet shows it as the
    // visible-records segment.
    EXPECT_EQ(sheet->printSelectorView->selectedIndex, Sheet::VisibleRecordsSegment);
    // A present date is shown as MM/DD/YYYY, and an absent date as empty text.
    EXPECT_EQ(sheet->fromDateField->Text(), "12/01/2026");
    EXPECT_EQ(sheet->toDateField->Text(), "");
    // Under visible records both date fields start disabled.
    EXPECT_FALSE(sheet->fromDateField->Enabled || sheet->toDateField->Enabled);
    // The title is shown exactly as stored, leading and trailing spaces included.
    EXPECT_EQ(sheet->reportTitleField->Text(), "  Spaced  ");
    EXPECT_TRUE(sheet->showMemoView->Value());
    EXPECT_FALSE(sheet->alternateRowColorView->Value());
    EXPECT_TRUE(sheet->showBalanceOption->Value());
    EXPECT_EQ(window->currentFocusView(), sheet->reportTitleField);

    // Switching to a date range, back, and to a date range again proves the enabling follows each
    // change while the date texts are never cleared.
    for (int64_t segment : {Sheet::DateRangeSegment, Sheet::VisibleRecordsSegment, Sheet::DateRangeSegment}) {
        sheet->printSelectorView->selectedIndex = segment;
        sheet->didChangePrintSelectorView();
        EXPECT_EQ(sheet->fromDateField->Enabled, segment == Sheet::DateRangeSegment);
        EXPECT_EQ(sheet->toDateField->Enabled, segment == Sheet::DateRangeSegment);
        EXPECT_EQ(sheet->fromDateField->Text(), "12/01/2026");
    }
    // Moving the selector alone writes nothing; the record keeps VisibleRecords until Print.
    EXPECT_EQ(record->rangeType, PWKPrintOptions::VisibleRecords);
    // With the dates enabled, Tab goes from the title through the check boxes and the selector to the from date.
    const std::vector<std::shared_ptr<VL2View>> order{sheet->showMemoView, sheet->alternateRowColorView,
                                                      sheet->showBalanceOption, sheet->printSelectorView,
                                                      sheet->fromDateField->TextField};
    // The last stop is the date field's inner TextField, since that inner field is what receives
    // focus.
    for (const auto& expected : order) {
        headless->pressKey(platform::keysym::kTab);
        EXPECT_EQ(window->currentFocusView(), expected);
    }
}

// The date checks on Print, in their order: after a message nothing is written and the sheet stays.
TEST_F(PrintOptionsSheetTest, PrintChecksTheDateRangeFirst) {
    // Rows run in the order the sheet checks them: an empty from date fails before the to date is
    // looked at, and both dates must parse before they are compared.
    const struct {
        const char* name;
        int64_t segment;
        const char* from;
        const char* to;
        const char* message;  // null: printed
    } cases[] = {
        {"both empty", Sheet::DateRangeSegment, "", "", Sheet::BadFromDateMessage},
        {"to empty", Sheet::DateRangeSegment, "12/01/2026", "", Sheet::BadToDateMessage},
        {"garbage from", Sheet::DateRangeSegment, "soon", "12/31/2026", Sheet::BadFromDateMessage},
        {"from after to", Sheet::DateRangeSegment, "12/31/2026", "12/01/2026", Sheet::FromAfterToMessage},
        {"the same day", Sheet::DateRangeSegment, "12/05/2026", "12/05/2026", nullptr},
        {"visible records with garbage", Sheet::VisibleRecordsSegment, "soon", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all rows, so the dialog log and the finish count are reset for
        // each one.
        desktop.headlessDialogs().clear();
        delegate->finished = 0;
        PWKPrintOptions options = dateRangeOptions();
        // The record starts in the opposite mode from the row's segment, e.g. segment DateRange
        // with record VisibleRecords, so a written rangeType can only come from the selector.
        options.rangeType =
            c.segment == Sheet::DateRangeSegment ? PWKPrintOptions::VisibleRecords : PWKPrintOptions::DateRange;
        auto sheet = open(options);
        sheet->printSelectorView->selectedIndex = c.segment;
        sheet->didChangePrintSelectorView();
        sheet->fromDateField->setText(c.from);
        sheet->toDateField->setText(c.to);
        sheet->reportTitleField->setText("New title");
        // Return triggers Print.
        headless->pressKey(platform::keysym::kReturn);
        if (c.message) {
            EXPECT_EQ(messages(), std::vector<std::string>{c.message});
            EXPECT_EQ(delegate->finished, 0);
            EXPECT_EQ(screen->modalViewController(), sheet);
            // After a message the title, the mode and the ISO from date all stay as
            // dateRangeOptions set them.
            EXPECT_EQ(record->title, "Old title");
            EXPECT_EQ(record->rangeType, options.rangeType);
            EXPECT_EQ(record->getFromDateAsString(), "2026-12-01");
            // Dismisses the rejected sheet so the next row presents onto an empty screen.
            closeSheets();
        } else {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(delegate->finished, 1);
            EXPECT_EQ(record->title, "New title");
            // Compares an enum with a segment index, so this check holds only while the two
            // numberings agree.
            EXPECT_EQ(record->rangeType, c.segment);
            // The visible-records row keeps no from date even though the record started with
            // December 1, because "soon" does not parse.
            EXPECT_EQ(record->fromDate.has_value(), c.segment == Sheet::DateRangeSegment);
            EXPECT_FALSE(screen->modalViewController());
        }
    }
}

// Escape cancels without writing anything; a delegate that does not answer the finish leaves the sheet open with the
// record written; the sheet does not keep its delegate alive.
TEST_F(PrintOptionsSheetTest, CancelWritesNothingAndTheDelegateIsNotOwned) {
    auto sheet = open(dateRangeOptions());
    // The selector is moved without didChangePrintSelectorView, and Escape must still discard it.
    sheet->printSelectorView->selectedIndex = Sheet::VisibleRecordsSegment;
    sheet->reportTitleField->setText("Changed");
    sheet->alternateRowColorView->setValue(true);
    headless->pressKey(platform::keysym::kEscape);
    EXPECT_EQ(delegate->cancelled, 1);
    EXPECT_EQ(record->rangeType, PWKPrintOptions::DateRange);
    EXPECT_EQ(record->title, "Old title");
    EXPECT_FALSE(record->alternateRowColor);

    delegate->answersFinish = false;
    sheet = open(dateRangeOptions());
    sheet->showMemoView->setValue(true);
    // Return writes memoVisible into the record, but with no finish answer the sheet stays
    // presented.
    headless->pressKey(platform::keysym::kReturn);
    EXPECT_TRUE(record->memoVisible);
    EXPECT_EQ(screen->modalViewController(), sheet);

    // If the sheet held the delegate strongly, `gone` would stay alive after the reset.
    std::weak_ptr<SheetDelegate> gone = delegate;
    delegate.reset();
    EXPECT_TRUE(gone.expired());
    // A null sender is passed directly; with the delegate gone, the sheet stays presented.
    sheet->cancelAction(nullptr);  // no delegate any more: nothing happens
    EXPECT_EQ(screen->modalViewController(), sheet);
}

// ---- the register's print ----

class RegisterPrintTest : public RegisterTest {
protected:
    // Builds the register for the worked-example account in a 1024x750 window and counts context
    // saves. It also routes printing to a PDF service in a temporary folder, remembering the
    // previous service.
    RegisterPrintTest() {
        account = store.workedExample();
        store.context->addDidSaveObserver([this](const auto&) { ++saves; });
        controller = platform::make<PWKAccountViewController>(account);
        auto view = controller->view();
        view->setFrame(Rect(0, 0, 1024, 750));
        view->Attach(window);
        controller->viewDidAppear(false);
        previous = platform::PrintService::current();
        platform::PrintService::setCurrent(service);
    }
    // Restores the print service and dismisses any sheet a failed assertion left open, so no modal
    // outlives the test.
    ~RegisterPrintTest() override {
        platform::PrintService::setCurrent(previous);
        while (controller->modalViewController()) controller->dismissModalViewController(false);
    }
    // Null both when nothing is presented and when the modal is not a print options sheet.
    std::shared_ptr<Sheet> sheet() { return std::dynamic_pointer_cast<Sheet>(controller->modalViewController()); }
    // Asks the register to validate a Print menu item; the first test shows this returns false
    // while the sheet is open.
    bool printEnabled() {
        auto item = platform::make<VL2MenuItem>();
        item->actionSelector = PWKActionNames::Print;
        return controller->validateMenuItem(item);
    }
    // The "(missing)" fallback tells an absent key from a stored empty string, as with RangeToKey
    // after the first print.
    std::string setting(const char* key) { return App().settings()->stringValue(key, "(missing)"); }

    RegisterStore store;
    std::shared_ptr<Storage::Account> account;
    std::shared_ptr<PWKAccountViewController> controller;
    int saves = 0;
    testsupport::TempDir printed;
    // Declared after `printed`, so the temporary folder exists before the service is given its
    // path.
    std::shared_ptr<platform::PdfPrintService> service = std::make_shared<platform::PdfPrintService>(printed.path());
    std::shared_ptr<platform::PrintService> previous;
};

// The first print offers the defaults; Cancel stores nothing; Print stores the six keys and the title, saves and
// prints the shown rows.
TEST_F(RegisterPrintTest, FirstPrintOffersDefaultsAndPrintStoresAndPrints) {
    EXPECT_TRUE(printEnabled());
    controller->performMethod(PWKActionNames::Print, {});
    ASSERT_TRUE(sheet());
    // The controller keeps the open sheet in printOptionsController, and clears it when the sheet
    // closes either way.
    EXPECT_EQ(controller->printOptionsController, sheet());
    EXPECT_FALSE(printEnabled());
    const PWKPrintOptions& offered = *sheet()->printOptions;
    EXPECT_EQ(offered.title, "Checking Report");
    EXPECT_TRUE(offered.showBalance && offered.alternateRowColor);
    EXPECT_FALSE(offered.memoVisible);
    EXPECT_EQ(offered.rangeType, PWKPrintOptions::VisibleRecords);
    EXPECT_FALSE(offered.fromDate || offered.toDate);

    sheet()->reportTitleField->setText("Changed");
    headless->pressKey(platform::keysym::kEscape);
    EXPECT_FALSE(sheet());
    EXPECT_FALSE(controller->printOptionsController);
    EXPECT_TRUE(printEnabled());
    // Cancel leaves the settings without the range key and the account title empty.
    EXPECT_EQ(setting(PWKRegisterPrint::RangeTypeKey), "(missing)");
    EXPECT_EQ(account->reportTitle(), "");
    EXPECT_TRUE(service->writtenFiles().empty());

    controller->performMethod(PWKActionNames::Print, {});
    ASSERT_TRUE(sheet());
    // The from date field is disabled under visible records, yet this parseable text is still
    // stored and offered again on the next print.
    sheet()->fromDateField->setText("12/01/2026");
    const int savesBefore = saves;
    headless->pressKey(platform::keysym::kReturn);
    EXPECT_FALSE(sheet());
    EXPECT_FALSE(controller->printOptionsController);
    // Visible records is stored as "0", and the unset to date is stored as an empty string.
    EXPECT_EQ(setting(PWKRegisterPrint::RangeTypeKey), "0");
    EXPECT_EQ(setting(PWKRegisterPrint::RangeFromKey), "2026-12-01");
    EXPECT_EQ(setting(PWKRegisterPrint::RangeToKey), "");
    EXPECT_TRUE(App().settings()->booleanValue(PWKRegisterPrint::BalanceColumnKey, false));
    EXPECT_TRUE(App().settings()->booleanValue(PWKRegisterPrint::AlternateRowColorKey, false));
    EXPECT_FALSE(App().settings()->booleanValue(PWKRegisterPrint::MemoKey, true));
    EXPECT_EQ(account->reportTitle(), "Checking Report");
    // Print causes exactly one context save, which the fixture counts through the did-save
    // observer.
    EXPECT_EQ(saves, savesBefore + 1);

    ASSERT_EQ(service->writtenFiles().size(), 1u);
    const auto pages = testsupport::pageTexts(service->writtenFiles()[0]);
    ASSERT_EQ(pages.size(), 1u);
    // The totals follow from the worked example: 100.00 + 50.00 − 20.25 = 129.75.
    for (const char* text : {"Checking Report", "Starting Balance: $100.00", "Total Deposits: $50.00",
                             "Total Withdrawals: -$20.25", "Ending Balance: $129.75", "Cash", "Grocer", "Yes"}) {
        EXPECT_NE(pages[0].find(text), std::string::npos) << text << " on:\n" << pages[0];
    }

    // The next print offers what was stored.
    controller->performMethod(PWKActionNames::Print, {});
    ASSERT_TRUE(sheet());
    // Offered back from the RangeFromKey setting, converted from ISO to MM/DD/YYYY.
    EXPECT_EQ(sheet()->fromDateField->Text(), "12/01/2026");
}

// A stored date range prints every transaction of its days, whatever the register shows, under its subtitle; a
// range without transactions says so and shows no print dialog.
TEST_F(RegisterPrintTest, DateRangePrintsTheDaysWhateverTheRegisterShows) {
    // Even this stored text for the range type leads to the date range segment when the sheet
    // opens.
    App().settings()->setStringValue(PWKRegisterPrint::RangeTypeKey, "1.9");
    App().settings()->setStringValue(PWKRegisterPrint::RangeFromKey, "2024-03-02");
    App().settings()->setStringValue(PWKRegisterPrint::RangeToKey, "2024-03-02");
    // A blank stored title gives way to the default "Checking Report" on the offered record.
    account->setReportTitle("   ");
    // The search filter leaves one visible row; the date-range print below ignores that filter.
    controller->searchField->setText("ATM");
    controller->refreshTransactionTable();
    ASSERT_EQ(controller->transactionCache.size(), 1u);

    controller->performMethod(PWKActionNames::Print, {});
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->printOptions->title, "Checking Report");
    EXPECT_EQ(sheet()->printSelectorView->selectedIndex, Sheet::DateRangeSegment);
    headless->pressKey(platform::keysym::kReturn);
    ASSERT_EQ(service->writtenFiles().size(), 1u);
    const auto pages = testsupport::pageTexts(service->writtenFiles()[0]);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Report from Mar 2, 2024 to Mar 2, 2024"), std::string::npos) << pages[0];
    EXPECT_NE(pages[0].find("Grocer"), std::string::npos) << pages[0];
    // Cash is left out because it does not fall on March 2, 2024, even though the register shows
    // it.
    EXPECT_EQ(pages[0].find("Cash"), std::string::npos) << pages[0];
    // The starting balance is the balance before the first printed day, not the account's opening
    // 100.00.
    EXPECT_NE(pages[0].find("Starting Balance: $150.00"), std::string::npos) << pages[0];

    // A January 2025 range with no transactions gives one message and no new PDF file.
    App().settings()->setStringValue(PWKRegisterPrint::RangeFromKey, "2025-01-01");
    App().settings()->setStringValue(PWKRegisterPrint::RangeToKey, "2025-01-31");
    controller->performMethod(PWKActionNames::Print, {});
    headless->pressKey(platform::keysym::kReturn);
    EXPECT_EQ(desktop.headlessDialogs().messageBoxTexts(), std::vector<std::string>{"Nothing to print."});
    EXPECT_EQ(service->writtenFiles().size(), 1u);
}

}  // namespace
}  // namespace registertest
