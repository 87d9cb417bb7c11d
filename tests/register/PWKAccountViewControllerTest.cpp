/*
 * Drives an account register controller headlessly against a stored worked example and checks both
 * what a user sees and what gets stored. The fixture fixes the clock, builds the store and opens
 * the controller in a 1024 x 750 window, counting every save the context makes. Tests then act
 * through the paths a user would take: clicking header cells through the window, raising the
 * search field's change event, performing actions by name and posting notifications. They read the
 * results back from the controller's transaction cache, its row views and the information panel.
 * Some tests reopen the controller to see which settings a new register reads back.
 */
#include "register/PWKAccountViewController.h"

#include "domain/Settings.h"
#include "register/PWKAccountInformationViewController.h"
#include "register/PWKTableHeaderView.h"
#include "register/PWKTransactionRowView.h"
#include "register/PWKViewOptionsBar.h"
#include "tests/register/RegisterStoreSupport.h"
#include "tests/register/RegisterTestSupport.h"
#include "viewkit/controls/VL2SearchFieldView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/controls/VL2ToolbarButtonCell.h"
#include "viewkit/controls/VL2ToolbarView.h"
#include "viewkit/core/VL2EventHandlerTable.h"
#include "viewkit/core/VL2NotificationCenter.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/theme/VL2Theme.h"

namespace registertest {
namespace {

using platform::Date;
using platform::Variant;
using Storage::Account;

// The register of the worked example's account (scope All) on 15 March 2024, filling the 1024 x 750 window.
class AccountRegisterTest : public RegisterTest {
protected:
    // The save counter is registered before open(), so saves made while the register opens or by
    // any later action are all counted. The lambda captures this, which outlives the context's use
    // of it within each test.
    AccountRegisterTest() {
        account = store.workedExample();
        store.context->addDidSaveObserver([this](const auto&) { ++saves; });
        open();
    }
    // Builds a fresh controller for the current account and shows it. Tests call it again after
    // controller.reset() to see what a newly opened register reads back from storage and settings.
    // The frame is set before attaching, and viewDidAppear runs last.
    void open() {
        controller = platform::make<PWKAccountViewController>(account);
        auto view = controller->view();
        view->setFrame(Rect(0, 0, 1024, 750));
        view->Attach(window);
        controller->viewDidAppear(false);
    }
    // The descriptions of the rows, in display order.
    std::vector<std::string> rows() {
        std::vector<std::string> result;
        // Reads the controller's cache rather than the row views, so the result covers every row
        // the register holds, not only those with a view.
        for (size_t i = 0; i < controller->transactionCache.size(); ++i) {
            result.push_back(controller->transactionCache.at(int64_t(i))->description());
        }
        return result;
    }
    // Text of the panel's visible-items line, e.g. "Balance of visible items: $29.75" for the
    // worked example, which is Cash's $50.00 plus Grocer's -$20.25.
    std::string visibleBalance() { return controller->informationController->visibleItemBalanceLabel->Text(); }
    std::shared_ptr<PWKTableHeaderCell> column(int64_t index) {
        return controller->listHeaderView->columnAtIndex(index);
    }
    // A click in the middle of a header column, through the window.
    void clickColumn(int64_t index) {
        auto cell = column(index);
        auto header = controller->listHeaderView;
        // Clicks in window coordinates at the cell's centre, so the header's own hit-testing
        // chooses the cell.
        headless->click(int(cell->Left() + cell->Width() / 2), int(header->Top() + header->Height() / 2));
    }
    std::shared_ptr<PWKTransactionRowView> rowView(int64_t row) {
        // The cast gives null when the cell is not a PWKTransactionRowView, so callers assert
        // before using the result.
        return std::dynamic_pointer_cast<PWKTransactionRowView>(
            controller->mainList->cellForRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, row})));
    }
    // What typing into the search field does: the text changes and the field raises its change event.
    void type(const std::string& phrase) {
        auto field = controller->searchField;
        field->setText(phrase);
        // The controller filters in response to this event, which is triggered with the field as
        // sender.
        field->eventHandlerTable()->triggerEventHandler(VL2TextField::ChangedEvent, field);
    }
    // Invokes an action by name, passing a single empty Variant as the sender argument.
    void perform(const std::string& action) { controller->performMethod(action, {Variant()}); }

    // Declared before store, so the clock already reads 15 March 2024 when the store is built.
    platform::ScopedNow now{Date(2024, 3, 15, 9)};
    RegisterStore store;
    std::shared_ptr<Account> account;
    std::shared_ptr<PWKAccountViewController> controller;
    // Incremented by the did-save observer; tests compare it before and after an action to count
    // saves.
    int saves = 0;
};

TEST_F(AccountRegisterTest, WorkedExampleRowsBalancesAndPanel) {
    // Grocer is listed above Cash, and a later test shows that ascending date order puts Cash
    // first, so the register opens newest first.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Grocer", "Cash"}));
    auto top = rowView(0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->dateView->Text(), "03/02/2024");
    EXPECT_EQ(top->withdrawalView->Text(), "-$20.25");
    EXPECT_EQ(top->depositView->Text(), "");
    // Each balance is a running total up to and including its row: Cash brings the account to
    // $150.00, and Grocer's -$20.25 leaves $129.75, the figure in the panel title.
    EXPECT_EQ(top->balanceView->Text(), "$129.75");
    EXPECT_EQ(rowView(1)->balanceView->Text(), "$150.00");
    // Only visible rows count here, $50.00 - $20.25 = $29.75, whereas the running balance also
    // includes the $100.00 the account held before Cash.
    EXPECT_EQ(visibleBalance(), "Balance of visible items: $29.75");
    auto panel = controller->informationController;
    EXPECT_EQ(panel->viewBar->TitleLabel->Text(), "Balance: $129.75");
    // Outstanding is the unposted Cash's $50.00, and reconciled is $100.00 less Grocer's $20.25;
    // together they make the $129.75 balance.
    EXPECT_EQ(panel->outstandingBalanceLabel->Text(), "Outstanding: $50.00");
    EXPECT_EQ(panel->reconciledBalanceLabel->Text(), "Reconciled: $79.75");
    // The layout: the header's columns line up with the rows' labels across the full width.
    EXPECT_EQ(controller->listHeaderView->Width(), 1024);
    // The last header column starts 16 units before the right edge of the 1024-wide header.
    EXPECT_EQ(column(6)->Left(), 1008);
    // Row labels sit 5 units inside their header column, so changing either inset breaks this
    // alignment.
    EXPECT_EQ(top->balanceView->Left(), column(5)->Left() + 5);
    EXPECT_GT(controller->mainList->Top(), controller->listHeaderView->Top());
    EXPECT_EQ(controller->mainList->Bottom(), 750);
}

TEST_F(AccountRegisterTest, FiltersAreSavedAtOnceAndSearchFindsTextAndAmounts) {
    struct Case {
        const char* action;
        int64_t filter;
        std::vector<std::string> rows;
        std::string balance;
    };
    const Case cases[] = {
        {"showOutstandingOnlyItems", Account::OutstandingOnly, {"Cash"}, "$50.00"},
        {"showReconciledOnlyItems", Account::ReconciledOnly, {"Grocer"}, "-$20.25"},
        {"showReconciledAndOutstandingItems", Account::ReconciledAndOutstanding, {"Grocer", "Cash"}, "$29.75"},
    };
    for (const auto& c : cases) {
        // Each filter action must save exactly once and leave the context with no pending changes,
        // which shows the filter is written at once rather than with the next edit.
        const int before = saves;
        perform(c.action);
        EXPECT_EQ(rows(), c.rows) << c.action;
        EXPECT_EQ(visibleBalance(), std::string("Balance of visible items: ") + c.balance) << c.action;
        EXPECT_EQ(account->viewFilter(), c.filter) << c.action;
        EXPECT_EQ(saves, before + 1) << c.action;
        EXPECT_FALSE(store.context->hasChanges()) << c.action;
        auto item = platform::make<VL2MenuItem>();
        item->actionSelector = c.action;
        // validateMenuItem answers true for each filter item and checks the one matching the
        // filter just applied.
        EXPECT_EQ(controller->performMethod("validateMenuItem", {Variant(item)}), Variant(true));
        EXPECT_TRUE(item->isChecked()) << c.action;
    }
    struct Search {
        const char* phrase;
        std::vector<std::string> rows;
    };
    const Search searches[] = {
        {"20.25", {"Grocer"}}, {"gro", {"Grocer"}}, {"ATM", {"Cash"}}, {"tea", {}}, {"", {"Grocer", "Cash"}}};
    // These run after the last filter case has brought both rows back. "20.25" matches Grocer by
    // its amount, and "gro" matches despite the difference in case. "ATM" finds Cash although its
    // description lacks those letters, "tea" matches nothing, and the empty phrase shows every
    // row.
    for (const auto& s : searches) {
        type(s.phrase);
        EXPECT_EQ(rows(), s.rows) << s.phrase;
    }
}

// Header clicks: a new column keeps its own direction and writes nothing; the selected column flips and stores
// its direction. Withdrawal queries the amounts in the reverse of the direction it shows.
TEST_F(AccountRegisterTest, HeaderClicksSortAndRememberDirection) {
    auto settings = App().settings();
    struct Case {
        int64_t column;
        bool ascending;
        std::vector<std::string> rows;
        std::optional<bool> stored;
    };
    // Traced: the first click on Date flips it to ascending and stores true, and the second flips
    // it back and stores false. Column 4 is new, so it shows descending and leaves false stored;
    // clicking it again flips it to ascending and stores true. Columns 3, 2 and 5 are new, keep
    // descending, and leave true stored.
    const Case cases[] = {
        {0, true, {"Cash", "Grocer"}, true},   {0, false, {"Grocer", "Cash"}, false},
        {4, false, {"Grocer", "Cash"}, false}, {4, true, {"Cash", "Grocer"}, true},
        {3, false, {"Cash", "Grocer"}, true},  {2, false, {"Grocer", "Cash"}, true},
        {5, false, {"Grocer", "Cash"}, true},
    };
    // Stored as descending before the first click, so each case shows whether that click wrote the
    // setting.
    settings->setBooleanValue(PWKAccountViewController::DefaultSortAscendingKey, false);
    for (const auto& c : cases) {
        clickColumn(c.column);
        const std::string what = column(c.column)->text;
        // Columns that don't allow selection are not checked for becoming the header's selected
        // cell.
        if (column(c.column)->allowSelection) EXPECT_EQ(controller->listHeaderView->selectedCell(), column(c.column));
        EXPECT_EQ(column(c.column)->ascending, c.ascending) << what;
        EXPECT_EQ(rows(), c.rows) << what;
        // Every case sets stored, so dereferencing the optional is defined.
        EXPECT_EQ(settings->booleanValue(PWKAccountViewController::DefaultSortAscendingKey, false), *c.stored) << what;
    }
    // Only Date reads the stored direction back; an ascending register opens at its end.
    controller.reset();
    open();
    EXPECT_TRUE(column(0)->ascending);
    EXPECT_FALSE(column(4)->ascending);
    // Cash comes first because Date reopens ascending, from the true that column 4's second click
    // left stored.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Cash", "Grocer"}));
}

TEST_F(AccountRegisterTest, SelectionSurvivesRefillsByIdentity) {
    // Grocer is row 0 in the opening order.
    controller->mainList->selectRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, 0}));
    ASSERT_EQ(controller->mainList->selectedRowCount(), 1);
    // Sorting Date ascending moves Grocer to row 1, and the selection follows the transaction
    // rather than the row number.
    clickColumn(0);
    ASSERT_EQ(controller->mainList->selectedRowCount(), 1);
    EXPECT_EQ(controller->transactionWithIndexPath(controller->mainList->indexPathForSelectedRow()), store.grocer);
    EXPECT_EQ(VL2ListViewIndexPathCategory::row(controller->indexPathForTransaction(store.grocer)), 1);
    // A search that hides Grocer drops the selection instead of moving it, and lookups for the
    // hidden transaction give null.
    type("Cash");
    EXPECT_EQ(controller->mainList->selectedRowCount(), 0);
    EXPECT_EQ(controller->indexPathForTransaction(store.grocer), nullptr);
    // Rows and sections out of range give null rather than failing; after the search, only row 0
    // of section 0 exists.
    EXPECT_EQ(controller->transactionWithIndexPath(VL2IndexPath::indexPathWithValues({0, 1})), nullptr);
    EXPECT_EQ(controller->transactionWithIndexPath(VL2IndexPath::indexPathWithValues({1, 0})), nullptr);
}

// A new scope in the "Showing:" bar is stored at once; the month of April 2024 shows nothing.
TEST_F(AccountRegisterTest, ShowingBarScopeIsSavedAndRequeries) {
    auto bar = controller->informationController->viewBar;
    // With the clock at 15 March, the current month is March, and the scope is stored without an
    // explicit change event.
    bar->setViewScope(Account::CurrentMonth);
    EXPECT_EQ(bar->showingLabel->Text(), "March, 2024");
    EXPECT_EQ(account->viewScope(), Account::CurrentMonth);
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(rows().size(), 2u);
    // After moveNext, the change event is raised by hand; the requery for April finds none of the
    // March transactions, and the visible balance falls to $0.00.
    bar->moveNext();
    bar->eventHandlerTable()->triggerEventHandler(PWKViewOptionsBar::ChangedEvent, bar);
    EXPECT_EQ(rows().size(), 0u);
    EXPECT_EQ(visibleBalance(), "Balance of visible items: $0.00");
}

// Saves refill the register; a notification about another account does not, one without an account does.
TEST_F(AccountRegisterTest, UpdateNotificationsRefill) {
    // Gives a notification naming a different account.
    auto other = store.makeAccount("Savings", "0");
    store.enter(account, Date(2024, 3, 3), "5", "", "Coffee refund");
    // Saving alone refills, so the Coffee refund row shows without any notification.
    store.context->save();
    EXPECT_EQ(rows().size(), 3u);
    // A filter set behind the register's back shows only at its next refill.
    account->setViewFilter(Account::ReconciledOnly);
    auto center = VL2NotificationCenter::defaultNotificationCenter();
    // Still three rows: a notice about another account leaves the reconciled-only filter
    // unapplied.
    center->postNotification(PWKStorageController::kAccountUpdateFinished, Variant(other));
    EXPECT_EQ(rows().size(), 3u);
    // This account's notice refills with the new filter, leaving only the reconciled Grocer.
    center->postNotification(PWKStorageController::kAccountUpdateFinished, Variant(account));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Grocer"}));
    account->setViewFilter(Account::ReconciledAndOutstanding);
    // A notice with no account object refills too, applying the restored filter and showing all
    // three rows.
    center->postNotification(PWKStorageController::kAccountUpdateFinished);
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(AccountRegisterTest, PreferenceFocusAndToolbarValidation) {
    auto preferences = store.controller->preferences();
    preferences->setAlternateRowColorInLists(false);
    // With the preference off, the list gets a fixed colour value instead of the theme's alternate
    // row colour.
    EXPECT_EQ(controller->mainList->AlternateRowColor.value(), 0xFF000000u);
    preferences->setAlternateRowColorInLists(true);
    EXPECT_EQ(controller->mainList->AlternateRowColor, Vorlen2Theme::CurrentTheme()->TableRowAlternateColor);
    // The list holds focus when the register opens, and the find action moves focus into the
    // search field's text field.
    EXPECT_TRUE(controller->mainList->hasFocus());
    perform("find");
    EXPECT_TRUE(controller->searchField->TextField->hasFocus());
    // The editors are not answered yet, so their buttons validate as disabled; the search field is enabled.
    EXPECT_EQ(controller->performMethod("validateToolbarItem", {Variant(controller->depositButton)}), Variant(false));
    EXPECT_EQ(controller->performMethod("validateToolbarItem", {Variant(controller->searchField)}), Variant(true));
    // respondsToMethod reports false for these actions while reconcile mode is answered.
    EXPECT_FALSE(controller->respondsToMethod("newDeposit"));
    EXPECT_FALSE(controller->respondsToMethod("selectAll"));
    EXPECT_TRUE(controller->respondsToMethod("toggleReconcileMode"));
}

// Reconcile mode recolours the visible posted rows without a query; a tick posts and saves.
TEST_F(AccountRegisterTest, ReconcileModeTickPostsAndEmptiesBalanceLines) {
    perform("toggleReconcileMode");
    // Grocer is already posted, so reconcile mode colours it as reconciled straight away.
    EXPECT_EQ(rowView(0)->dateView->TextColor.value(), PWKTransactionRowView::ReconciledColor);
    auto cash = rowView(1);
    // The checkbox value is set first and the row's action is then sent by hand; the row passes
    // the change on, so the transaction becomes posted.
    cash->postedView->setValue(true);
    cash->performMethod(PWKTransactionRowView::DidChangePostedButtonAction, {Variant(cash->postedView)});
    EXPECT_TRUE(Storage::isPosted(store.cash));
    EXPECT_EQ(rowView(1)->dateView->TextColor.value(), PWKTransactionRowView::ReconciledColor);
    // After the tick in reconcile mode, both balance lines are expected to be empty.
    EXPECT_EQ(controller->informationController->outstandingBalanceLabel->Text(), "");
    EXPECT_EQ(controller->informationController->reconciledBalanceLabel->Text(), "");
    perform("toggleReconcileMode");
    // Leaving reconcile mode returns the now-posted Cash row to the normal colour.
    EXPECT_EQ(rowView(1)->dateView->TextColor.value(), PWKTransactionRowView::NormalColor);
}

}  // namespace
}  // namespace registertest

namespace registertest {
namespace {

// A register of many transactions, opened on a fresh start, builds objects only for the rows it shows; the
// balance of the visible rows still counts every row.
TEST_F(AccountRegisterTest, OpeningFaultsInOnlyTheVisibleRows) {
    // 400 one-dollar entries cycle through the 28 days from 1 February (i % 28), giving 402 rows
    // and a visible balance of $29.75 + $400 = $429.75.
    for (int i = 0; i < 400; ++i) store.enter(account, Date(2024, 2, 1).addingDays(i % 28), "1", "", "Fill");
    store.context->save();
    // Every strong reference to stored objects is dropped, and the controller leaves the context,
    // before the context is released, so reopening the folder starts with nothing registered.
    controller.reset();
    account.reset();
    store.cash.reset();
    store.grocer.reset();
    store.controller->setObjectContext(nullptr);
    store.context.reset();
    store.context = App().openStoreInFolder(store.folder.path());
    store.controller->setObjectContext(store.context);
    account = store.controller->accounts().at(0);
    open();
    EXPECT_EQ(controller->transactionCache.size(), 402u);
    EXPECT_EQ(visibleBalance(), "Balance of visible items: $429.75");
    // The cache knows all 402 rows, yet fewer than 100 objects are registered, so only the rows
    // shown were loaded.
    EXPECT_LT(store.context->registeredObjects().count(), 100);
}

}  // namespace
}  // namespace registertest
