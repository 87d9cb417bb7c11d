// Covers: screens/register/PWKAccountViewController.cpp, screens/register/PWKAccountViewControllerActions.cpp.
#include "screens/register/PWKAccountViewController.h"

#include <fstream>

#include "domain/PhraseList.h"
#include "domain/Settings.h"
#include "platform/ui/Keys.h"
#include "platform/ui/WindowInput.h"
#include "screens/register/PWKAccountInformationViewController.h"
#include "screens/register/PWKTableHeaderView.h"
#include "screens/register/PWKTransactionRowView.h"
#include "screens/register/PWKViewOptionsBar.h"
#include "screens/entry/BatchTransactionChangeWindow.h"
#include "tests/screens/RegisterStoreSupport.h"
#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/controls/VL2ComboField.h"
#include "viewkit/controls/VL2DateField.h"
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
    // The save observer counts every save of the store's context, so each test can check that an
    // action saved exactly once or not at all.
    AccountRegisterTest() {
        account = store.workedExample();
        store.context->addDidSaveObserver([this](const auto&) { ++saves; });
        open();
    }
    // A sheet left open holds the register (the transfer editor strongly): closed before the store goes.
    ~AccountRegisterTest() override {
        while (controller && controller->modalViewController()) controller->dismissModalViewController(false);
    }
    // Builds a new controller for the account, gives its view the full 1024 x 750 frame, attaches
    // it to the test window and calls viewDidAppear so the rows are filled. Tests call it again
    // after resetting the controller to see what a newly opened register reads back from the
    // settings.
    void open() {
        controller = platform::make<PWKAccountViewController>(account);
        auto view = controller->view();
        view->setFrame(Rect(0, 0, 1024, 750));
        view->Attach(window);
        controller->viewDidAppear(false);
    }
    // The descriptions of the rows, in display order.
    std::vector<std::string> rows() {
        // Reads the controller's transactionCache, not the row views, so it lists every row of the
        // current query, including rows scrolled out of view.
        std::vector<std::string> result;
        for (size_t i = 0; i < controller->transactionCache.size(); ++i) {
            result.push_back(controller->transactionCache.at(int64_t(i))->description());
        }
        return result;
    }
    // The label in the information panel that sums only the amounts of the rows the register
    // currently lists.
    std::string visibleBalance() { return controller->informationController->visibleItemBalanceLabel->Text(); }
    std::shared_ptr<PWKTableHeaderCell> column(int64_t index) {
        return controller->listHeaderView->columnAtIndex(index);
    }
    // A click in the middle of a header column, through the window.
    void clickColumn(int64_t index) {
        auto cell = column(index);
        auto header = controller->listHeaderView;
        headless->click(int(cell->Left() + cell->Width() / 2), int(header->Top() + header->Height() / 2));
    }
    std::shared_ptr<PWKTransactionRowView> rowView(int64_t row) {
        return std::dynamic_pointer_cast<PWKTransactionRowView>(
            controller->mainList->cellForRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, row})));
    }
    // What typing into the search field does: the text changes and the field raises its change event.
    void type(const std::string& phrase) {
        // Setting the text alone does not requery; the change event is triggered by hand because
        // the register reacts to that event.
        auto field = controller->searchField;
        field->setText(phrase);
        field->eventHandlerTable()->triggerEventHandler(VL2TextField::ChangedEvent, field);
    }
    // Actions are invoked with a single null Variant as sender, which the filter, reconcile, find,
    // print and new-entry actions accept.
    void perform(const std::string& action) { controller->performMethod(action, {Variant()}); }

    // Declared before the store, so the store and every controller are built with the clock fixed
    // at 9:00 on 15 March 2024; new entries default to that day and the month scope resolves to
    // March 2024.
    platform::ScopedNow now{Date(2024, 3, 15, 9)};
    RegisterStore store;
    std::shared_ptr<Account> account;
    std::shared_ptr<PWKAccountViewController> controller;
    int saves = 0;
};

// Worked numbers: Cash deposits 50 on an opening 100, giving 150; Grocer withdraws 20.25, giving
// 129.75. The visible balance sums the listed amounts, 50 - 20.25 = 29.75, and 129.75 minus the
// outstanding 50 gives the reconciled 79.75.
TEST_F(AccountRegisterTest, WorkedExampleRowsBalancesAndPanel) {
    EXPECT_EQ(rows(), (std::vector<std::string>{"Grocer", "Cash"}));
    auto top = rowView(0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->dateView->Text(), "03/02/2024");
    EXPECT_EQ(top->withdrawalView->Text(), "-$20.25");
    EXPECT_EQ(top->depositView->Text(), "");
    EXPECT_EQ(top->balanceView->Text(), "$129.75");
    EXPECT_EQ(rowView(1)->balanceView->Text(), "$150.00");
    EXPECT_EQ(visibleBalance(), "Balance of visible items: $29.75");
    auto panel = controller->informationController;
    EXPECT_EQ(panel->viewBar->TitleLabel->Text(), "Balance: $129.75");
    EXPECT_EQ(panel->outstandingBalanceLabel->Text(), "Outstanding: $50.00");
    EXPECT_EQ(panel->reconciledBalanceLabel->Text(), "Reconciled: $79.75");
    // The layout: the header's columns line up with the rows' labels across the full width.
    EXPECT_EQ(controller->listHeaderView->Width(), 1024);
    // Column 6 starts 16 points short of the right edge of the 1024-wide header.
    EXPECT_EQ(column(6)->Left(), 1008);
    // Each row's balance label sits 5 points inside the header's column 5, so the rows and the
    // header share one layout.
    EXPECT_EQ(top->balanceView->Left(), column(5)->Left() + 5);
    EXPECT_GT(controller->mainList->Top(), controller->listHeaderView->Top());
    // The list fills the window down to its bottom edge at 750.
    EXPECT_EQ(controller->mainList->Bottom(), 750);
}

TEST_F(AccountRegisterTest, FiltersAreSavedAtOnceAndSearchFindsTextAndAmounts) {
    struct Case {
        const char* action;
        int64_t filter;
        std::vector<std::string> rows;
        std::string balance;
    };
    // Each filter shows only the rows it admits. OutstandingOnly keeps Cash (50.00),
    // ReconciledOnly keeps Grocer (-20.25), and both together sum to 29.75, as in the worked
    // example.
    const Case cases[] = {
        {"showOutstandingOnlyItems", Account::OutstandingOnly, {"Cash"}, "$50.00"},
        {"showReconciledOnlyItems", Account::ReconciledOnly, {"Grocer"}, "-$20.25"},
        {"showReconciledAndOutstandingItems", Account::ReconciledAndOutstanding, {"Grocer", "Cash"}, "$29.75"},
    };
    for (const auto& c : cases) {
        // Taken per case, so every filter change must add exactly one save of its own.
        const int before = saves;
        perform(c.action);
        EXPECT_EQ(rows(), c.rows) << c.action;
        EXPECT_EQ(visibleBalance(), std::string("Balance of visible items: ") + c.balance) << c.action;
        EXPECT_EQ(account->viewFilter(), c.filter) << c.action;
        EXPECT_EQ(saves, before + 1) << c.action;
        // The filter is written and saved at once, leaving no pending change in the context.
        EXPECT_FALSE(store.context->hasChanges()) << c.action;
        // A fresh menu item carrying only the action name: validateMenuItem must enable it and
        // tick it for the filter just chosen.
        auto item = platform::make<VL2MenuItem>();
        item->actionSelector = c.action;
        EXPECT_EQ(controller->performMethod("validateMenuItem", {Variant(item)}), Variant(true));
        EXPECT_TRUE(item->isChecked()) << c.action;
    }
    struct Search {
        const char* phrase;
        std::vector<std::string> rows;
    };
    // The search matches the amount text 20.25 and a case-insensitive part of a description. It
    // also matches ATM, which the Cash row's description does not contain. An empty phrase shows
    // every row again.
    const Search searches[] = {
        {"20.25", {"Grocer"}}, {"gro", {"Grocer"}}, {"ATM", {"Cash"}}, {"tea", {}}, {"", {"Grocer", "Cash"}}};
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
    // Trace with the stored direction starting false. Date is the selected column and flips on
    // each click, storing true and then false. Column 4 keeps its own false on its first click and
    // flips to true, storing it, on its second. Columns 3, 2 and 5 are each clicked once, keep
    // false, and leave the stored true alone.
    const Case cases[] = {
        {0, true, {"Cash", "Grocer"}, true},   {0, false, {"Grocer", "Cash"}, false},
        {4, false, {"Grocer", "Cash"}, false}, {4, true, {"Cash", "Grocer"}, true},
        {3, false, {"Cash", "Grocer"}, true},  {2, false, {"Grocer", "Cash"}, true},
        {5, false, {"Grocer", "Cash"}, true},
    };
    // Set before any click so the first stored value in the trace is known.
    settings->setBooleanValue(PWKAccountViewController::DefaultSortAscendingKey, false);
    for (const auto& c : cases) {
        clickColumn(c.column);
        // The column's header text labels any failure message.
        const std::string what = column(c.column)->text;
        // Only columns that allow selection become the header's selected cell; the others are
        // checked for direction and rows alone.
        if (column(c.column)->allowSelection) {
            EXPECT_EQ(controller->listHeaderView->selectedCell(), column(c.column));
        }
        EXPECT_EQ(column(c.column)->ascending, c.ascending) << what;
        EXPECT_EQ(rows(), c.rows) << what;
        // Every case sets stored, so dereferencing the optional is always defined here.
        EXPECT_EQ(settings->booleanValue(PWKAccountViewController::DefaultSortAscendingKey, false), *c.stored) << what;
    }
    // Only Date reads the stored direction back; an ascending register opens at its end.
    controller.reset();
    // The reopened Date column is ascending from the stored true, while column 4 is back at false:
    // its flip was not read back.
    open();
    EXPECT_TRUE(column(0)->ascending);
    EXPECT_FALSE(column(4)->ascending);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Cash", "Grocer"}));
}

TEST_F(AccountRegisterTest, SelectionSurvivesRefillsByIdentity) {
    // Row 0 is Grocer while Date sorts descending.
    controller->mainList->selectRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, 0}));
    ASSERT_EQ(controller->mainList->selectedRowCount(), 1);
    // Sorting Date ascending moves Grocer to row 1; the selection follows the transaction, not the
    // row number.
    clickColumn(0);
    ASSERT_EQ(controller->mainList->selectedRowCount(), 1);
    EXPECT_EQ(controller->transactionWithIndexPath(controller->mainList->indexPathForSelectedRow()), store.grocer);
    EXPECT_EQ(VL2ListViewIndexPathCategory::row(controller->indexPathForTransaction(store.grocer)), 1);
    // The search hides Grocer, so the selection is dropped and Grocer has no index path.
    type("Cash");
    EXPECT_EQ(controller->mainList->selectedRowCount(), 0);
    EXPECT_EQ(controller->indexPathForTransaction(store.grocer), nullptr);
    // Row 1 past the single Cash row and section 1, which the list does not have, both give null
    // instead of failing.
    EXPECT_EQ(controller->transactionWithIndexPath(VL2IndexPath::indexPathWithValues({0, 1})), nullptr);
    EXPECT_EQ(controller->transactionWithIndexPath(VL2IndexPath::indexPathWithValues({1, 0})), nullptr);
}

// A new scope in the "Showing:" bar is stored at once; the month of April 2024 shows nothing.
TEST_F(AccountRegisterTest, ShowingBarScopeIsSavedAndRequeries) {
    // The bar belongs to the information panel; the register requeries when the bar raises its
    // change event.
    auto bar = controller->informationController->viewBar;
    bar->setViewScope(Account::CurrentMonth);
    // The month is taken from the fixed clock, 15 March 2024.
    EXPECT_EQ(bar->showingLabel->Text(), "March, 2024");
    EXPECT_EQ(account->viewScope(), Account::CurrentMonth);
    // The new scope is written and saved at once, leaving no pending change.
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(rows().size(), 2u);
    // moveNext alone does not requery; the change event is raised by hand, and April holds none of
    // the March rows, so the visible sum is $0.00.
    bar->moveNext();
    bar->eventHandlerTable()->triggerEventHandler(PWKViewOptionsBar::ChangedEvent, bar);
    EXPECT_EQ(rows().size(), 0u);
    EXPECT_EQ(visibleBalance(), "Balance of visible items: $0.00");
}

// Saves refill the register; a notification about another account does not, one without an account does.
TEST_F(AccountRegisterTest, UpdateNotificationsRefill) {
    // A second account, so a notification can name an account other than this register's.
    auto other = store.makeAccount("Savings", "0");
    // A 5.00 deposit on 3 March; the save refills the register to three rows.
    store.enter(account, Date(2024, 3, 3), "5", "", "Coffee refund");
    store.context->save();
    EXPECT_EQ(rows().size(), 3u);
    // A filter set behind the register's back shows only at its next refill.
    account->setViewFilter(Account::ReconciledOnly);
    auto center = VL2NotificationCenter::defaultNotificationCenter();
    // A notification naming the other account leaves the rows as they were, so the new filter does
    // not show yet.
    center->postNotification(PWKStorageController::kAccountUpdateFinished, Variant(other));
    EXPECT_EQ(rows().size(), 3u);
    // A notification naming this account refills the rows, and ReconciledOnly then keeps only
    // Grocer.
    center->postNotification(PWKStorageController::kAccountUpdateFinished, Variant(account));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Grocer"}));
    account->setViewFilter(Account::ReconciledAndOutstanding);
    // A notification with no account is taken as concerning every register and refills it.
    center->postNotification(PWKStorageController::kAccountUpdateFinished);
    EXPECT_EQ(rows().size(), 3u);
}

// A save posts two notifications but refills the rows once, also when only the account changed; either
// notification posted outside a save still refills.
TEST_F(AccountRegisterTest, OneSaveRefillsOnce) {
    // refillCount is read as a baseline because opening the register has already filled it.
    const int64_t start = controller->refillCount();
    store.enter(account, Date(2024, 3, 3), "5", "", "Coffee refund");
    store.context->save();
    // The save posts two notifications, yet the refill count rises by one.
    EXPECT_EQ(controller->refillCount(), start + 1);
    EXPECT_EQ(rows().size(), 3u);
    account->setViewFilter(Account::ReconciledOnly);
    // A save that changes only the account's filter still refills once.
    store.context->save();
    EXPECT_EQ(controller->refillCount(), start + 2);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Grocer"}));
    auto center = VL2NotificationCenter::defaultNotificationCenter();
    // Outside a save each notification refills on its own, so two posts add two refills, four in
    // all from the baseline. The last refill picks up the filter set between them.
    center->postNotification(PWKStorageController::kTransactionUpdateFinished);
    account->setViewFilter(Account::ReconciledAndOutstanding);
    center->postNotification(PWKStorageController::kAccountUpdateFinished);
    EXPECT_EQ(controller->refillCount(), start + 4);
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(AccountRegisterTest, PreferenceFocusAndToolbarValidation) {
    // The list follows the alternate-row preference at once, with no reopening.
    auto preferences = store.controller->preferences();
    preferences->setAlternateRowColorInLists(false);
    // With the preference off, the list's alternate colour is set to a fixed value rather than the
    // theme's colour.
    EXPECT_EQ(controller->mainList->AlternateRowColor.value(), 0xFF000000u);
    preferences->setAlternateRowColorInLists(true);
    EXPECT_EQ(controller->mainList->AlternateRowColor, Vorlen2Theme::CurrentTheme()->TableRowAlternateColor);
    // The list holds focus once the register has appeared; find moves focus to the text field
    // inside the search field.
    EXPECT_TRUE(controller->mainList->hasFocus());
    perform("find");
    EXPECT_TRUE(controller->searchField->TextField->hasFocus());
    // Toolbar validation never disables the three buttons or the search field.
    for (const auto& item :
         std::vector<std::shared_ptr<VL2View>>{controller->depositButton, controller->withdrawalButton,
                                               controller->transferButton, controller->searchField}) {
        EXPECT_EQ(controller->performMethod("validateToolbarItem", {Variant(item)}), Variant(true));
    }
    // The controller answers for its register actions but not for selectAll.
    EXPECT_TRUE(controller->respondsToMethod("newDeposit"));
    EXPECT_TRUE(controller->respondsToMethod("batchChange"));
    EXPECT_FALSE(controller->respondsToMethod("selectAll"));
    EXPECT_TRUE(controller->respondsToMethod("toggleReconcileMode"));
}

// Reconcile mode recolours the visible posted rows without a query; a tick posts and saves.
TEST_F(AccountRegisterTest, ReconcileModeTickPostsAndEmptiesBalanceLines) {
    // Entering reconcile mode recolours the rows already shown; Grocer in row 0 is posted and
    // takes ReconciledColor.
    perform("toggleReconcileMode");
    EXPECT_EQ(rowView(0)->dateView->TextColor.value(), PWKTransactionRowView::ReconciledColor);
    auto cash = rowView(1);
    // The button's value is set first, then the row's action is run as the button would run it,
    // with the button as sender.
    cash->postedView->setValue(true);
    cash->performMethod(PWKTransactionRowView::DidChangePostedButtonAction, {Variant(cash->postedView)});
    // The tick posts Cash and the rows are recoloured; while reconcile mode is on, the panel's
    // outstanding and reconciled lines are empty.
    EXPECT_TRUE(Storage::isPosted(store.cash));
    EXPECT_EQ(rowView(1)->dateView->TextColor.value(), PWKTransactionRowView::ReconciledColor);
    EXPECT_EQ(controller->informationController->outstandingBalanceLabel->Text(), "");
    EXPECT_EQ(controller->informationController->reconciledBalanceLabel->Text(), "");
    perform("toggleReconcileMode");
    // Leaving reconcile mode gives the posted Cash row the normal colour again.
    EXPECT_EQ(rowView(1)->dateView->TextColor.value(), PWKTransactionRowView::NormalColor);
}

}  // namespace
}  // namespace registertest

namespace registertest {
namespace {

// A register of many transactions, opened on a fresh start, builds objects only for the rows it shows; the
// balance of the visible rows still counts every row.
TEST_F(AccountRegisterTest, OpeningFaultsInOnlyTheVisibleRows) {
    // 400 deposits of 1.00 spread over 1 to 28 February (i % 28 runs 0 to 27), all older than the
    // worked example's March rows.
    for (int i = 0; i < 400; ++i) store.enter(account, Date(2024, 2, 1).addingDays(i % 28), "1", "", "Fill");
    store.context->save();
    // The controller and every held stored object are dropped first; then the storage controller
    // lets go of the context before the context itself is released.
    controller.reset();
    account.reset();
    store.cash.reset();
    store.grocer.reset();
    store.controller->setObjectContext(nullptr);
    store.context.reset();
    // The store is reopened from its folder, so the new context starts with no objects registered.
    store.context = App().openStoreInFolder(store.folder.path());
    store.controller->setObjectContext(store.context);
    account = store.controller->accounts().at(0);
    open();
    // 400 fills plus Grocer and Cash make 402 rows, and the visible sum is 29.75 + 400 = 429.75.
    EXPECT_EQ(controller->transactionCache.size(), 402u);
    EXPECT_EQ(visibleBalance(), "Balance of visible items: $429.75");
    // The cache still counts all 402 rows, yet fewer than 100 objects were built, which is the
    // point of the test.
    EXPECT_LT(store.context->registeredObjects().count(), 100);
}

}  // namespace
}  // namespace registertest

// ---- actions on transactions: editors, delete, batch change, marks, descriptions ----

namespace registertest {
namespace {

using platform::DialogResult;
using platform::keysym::kEscape;
using platform::keysym::kReturn;
using TransactionPtr = std::shared_ptr<Storage::Transaction>;

// Counts the posts of the transaction update notification.
class PostCounter : public platform::Object, public VL2NamedActions {
public:
    // Raised once for each post the notification center delivers to the "count" action.
    int posts = 0;
    // Required by the base classes; the counter has no key paths or messages to handle.
    void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>&) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) override {}

protected:
    // The notification center reaches the observer by action name; only "count" resolves, and any
    // other name gets an empty action.
    VL2Action findAction(const std::string& name) override {
        if (name != "count") return {};
        return [this](const platform::VariantArray&) {
            ++posts;
            return Variant();
        };
    }
};

// A batch change window that answers what the test scripts, after letting the script change the rows.
class ScriptedBatchWindow : public BatchTransactionChangeWindow {
public:
    // Records the transactions and the account it was given, then lets the script edit the
    // transactions in place. The scripted answer stands for the window's result: false acts as a
    // cancelled window.
    bool DoBatchChange(std::vector<TransactionPtr>& transactions,
                       const std::shared_ptr<Storage::Account>& account) override {
        ++calls;
        given = transactions;
        givenAccount = account;
        if (change) change(transactions);
        return answer;
    }
    // False by default, so an unscripted window acts as cancelled.
    bool answer = false;
    std::function<void(std::vector<TransactionPtr>&)> change;
    int calls = 0;
    std::vector<TransactionPtr> given;
    std::shared_ptr<Storage::Account> givenAccount;
};

class RegisterActionsTest : public AccountRegisterTest {
protected:
    // The controller makes its batch window through batchChangeWindowMaker; replacing it hands the
    // controller the scripted window instead of a real one.
    RegisterActionsTest() {
        batchWindow = std::make_shared<ScriptedBatchWindow>();
        controller->batchChangeWindowMaker = [this] { return batchWindow; };
        postCounter = platform::make<PostCounter>();
        // Registered on the default center, so posts from both the register and the storage
        // controller are counted.
        VL2NotificationCenter::defaultNotificationCenter()->addObserver(
            postCounter, "count", PWKStorageController::kTransactionUpdateFinished);
    }

    platform::HeadlessDialogs& dialogs() { return desktop.headlessDialogs(); }
    // The Edit menu's items carry no tag.
    static Variant menuItem(Variant tag = Variant()) {
        // With the default null tag the item acts as an Edit menu item; a tag makes the register
        // treat it as another sender.
        auto item = platform::make<VL2MenuItem>();
        item->setTag(std::move(tag));
        return Variant(item);
    }
    void select(std::initializer_list<int64_t> rows) {
        // Every path is in section 0, the register's only section.
        VL2IndexPathList paths;
        for (int64_t row : rows) paths.push_back(VL2IndexPath::indexPathWithValues({0, row}));
        controller->mainList->selectRowsAtIndexPaths(paths);
    }
    // The centre of a view or of a row of the list, in window coordinates.
    platform::Point centreOf(const std::shared_ptr<VL2View>& view) {
        // Window coordinates are needed because the headless window takes its clicks there.
        auto frame = view->bounds(VL2View::WindowSpace);
        return {frame->Left + frame->Width / 2, frame->Top + frame->Height / 2};
    }
    platform::Point centreOfRow(int64_t row) { return centreOf(rowView(row)); }
    std::shared_ptr<PWKTransactionEditorViewController> editor() {
        // Null when no sheet is open or when the sheet is another kind, such as the transfer
        // sheet.
        return std::dynamic_pointer_cast<PWKTransactionEditorViewController>(controller->modalViewController());
    }
    // Fills the open editor and presses Return in the window.
    void finishEditor(std::optional<Date> date, const std::string& description, const std::string& amount) {
        auto sheet = editor();
        ASSERT_TRUE(sheet);
        // A missing date or an empty description leaves the sheet's own value; the amount is
        // always replaced.
        if (date) sheet->dateField->setDateValue(*date);
        if (!description.empty()) sheet->descriptionField->setText(description);
        sheet->amountField->setText(amount);
        // Return in the window accepts the sheet, which saves the transaction.
        headless->pressKey(kReturn);
    }
    std::vector<std::string> menuTexts(const std::shared_ptr<VL2MenuItem>& menu) {
        std::vector<std::string> texts;
        for (const auto& item : menu->children()) texts.push_back(item->text());
        return texts;
    }

    std::shared_ptr<ScriptedBatchWindow> batchWindow;
    std::shared_ptr<PostCounter> postCounter;
};

// Every way into the editor opens the right sheet; Escape leaves no unsaved change and the rows as they were.
TEST_F(RegisterActionsTest, EditorsOpenFromToolbarMenusAndRowsAndCancelLeavesNothing) {
    struct Case {
        const char* how;
        std::function<void()> open;
        const char* title;
        TransactionPtr transaction;  // null: a new one
    };
    // The new-entry cases expect a transaction with a temporary ID, inserted in the context before
    // any save and dated with the fixed today; the Get Info and double-click cases expect the
    // stored Grocer and Cash.
    const Case cases[] = {
        {"Deposit button",
         [&] {
             auto at = centreOf(controller->depositButton);
             headless->click(int(at.X), int(at.Y));
         },
         "Deposit Information", nullptr},
        {"Withdrawal button",
         [&] {
             auto at = centreOf(controller->withdrawalButton);
             headless->click(int(at.X), int(at.Y));
         },
         "Withdrawal Information", nullptr},
        {"newDeposit", [&] { perform("newDeposit"); }, "Deposit Information", nullptr},
        {"Get Info",
         [&] {
             select({0});
             controller->performMethod("showItemInfo", {menuItem()});
         },
         "Withdrawal Information", store.grocer},
        {"double click",
         [&] {
             // Starts with no selection so that the two clicks alone select Cash and open it.
             controller->mainList->deselectAllRows();
             // Two clicks at the same spot make a double click on Cash's row.
             auto at = centreOfRow(1);
             headless->click(int(at.X), int(at.Y));
             headless->click(int(at.X), int(at.Y));
         },
         "Deposit Information", store.cash},
    };
    for (const auto& c : cases) {
        c.open();
        auto sheet = editor();
        ASSERT_TRUE(sheet) << c.how;
        EXPECT_EQ(sheet->editorLabel->Text(), c.title) << c.how;
        if (c.transaction) {
            EXPECT_EQ(sheet->transaction(), c.transaction) << c.how;
        } else {
            EXPECT_TRUE(sheet->transaction()->hasTemporaryID()) << c.how;
            EXPECT_EQ(sheet->transaction()->account(), account) << c.how;
            EXPECT_EQ(sheet->dateField->Text(), "03/15/2024") << c.how;
            EXPECT_TRUE(store.context->hasChanges()) << c.how;
        }
        // Escape cancels the sheet: a new transaction is discarded and an edit is undone, so no
        // change is left pending.
        headless->pressKey(kEscape);
        EXPECT_EQ(controller->modalViewController(), nullptr) << c.how;
        EXPECT_FALSE(store.context->hasChanges()) << c.how;
        EXPECT_EQ(rows(), (std::vector<std::string>{"Grocer", "Cash"})) << c.how;
    }
    // No case saved anything.
    EXPECT_EQ(saves, 0);
    // A double click with several rows selected opens nothing; Get Info with none beeps.
    select({0, 1});
    // The double click is called directly while two rows are selected, and no sheet opens.
    controller->listViewDidDoubleClickRowAtIndexPath(*controller->mainList, VL2IndexPath::indexPathWithValues({0, 0}));
    EXPECT_EQ(controller->modalViewController(), nullptr);
    controller->mainList->deselectAllRows();
    // With no row selected, Get Info only beeps and opens nothing.
    const int beeps = services().beepCount();
    controller->performMethod("showItemInfo", {menuItem()});
    EXPECT_EQ(services().beepCount(), beeps + 1);
    EXPECT_EQ(controller->modalViewController(), nullptr);
}

// A finished new deposit is saved, selected, and gives the next new entry its day; an edit of a stored row moves
// the selection with it and leaves that day alone; a row the search hides is saved but not selected.
TEST_F(RegisterActionsTest, FinishedEditorsSaveSelectAndRememberTheDay) {
    perform("newDeposit");
    // A 12.50 deposit on 3 March sorts above Grocer on 2 March; its balance is 129.75 + 12.50 =
    // 142.25.
    finishEditor(Date(2024, 3, 3), "Refund", "12.5");
    EXPECT_EQ(controller->modalViewController(), nullptr);
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Refund", "Grocer", "Cash"}));
    EXPECT_EQ(rowView(0)->balanceView->Text(), "$142.25");
    ASSERT_EQ(controller->mainList->selectedRowCount(), 1);
    EXPECT_EQ(VL2ListViewIndexPathCategory::row(controller->mainList->indexPathForSelectedRow()), 0);
    // The editor stores the chosen day at 12:00, and that value is kept as the day for the next
    // new entry.
    EXPECT_EQ(controller->lastNewTransactionDate, Date(2024, 3, 3, 12));

    perform("newWithdrawal");
    ASSERT_TRUE(editor());
    // The next new withdrawal starts on the remembered day rather than on today.
    EXPECT_EQ(editor()->transaction()->eventDate(), Date(2024, 3, 3, 12));
    EXPECT_EQ(editor()->dateField->Text(), "03/03/2024");
    // Escape throws the empty withdrawal away.
    headless->pressKey(kEscape);

    // Cash (row 2) moves to 4 March, above everything.
    select({2});
    controller->performMethod("showItemInfo", {menuItem()});
    // The description is left as it is and the amount set to 50 again; only the date moves.
    finishEditor(Date(2024, 3, 4), "", "50");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Cash", "Refund", "Grocer"}));
    EXPECT_EQ(controller->transactionWithIndexPath(controller->mainList->indexPathForSelectedRow()), store.cash);
    // Editing a stored row does not change the remembered day.
    EXPECT_EQ(controller->lastNewTransactionDate, Date(2024, 3, 3, 12));

    // The search shows only Grocer, so the new Rent row is saved while hidden and cannot be
    // selected.
    type("Grocer");
    controller->mainList->deselectAllRows();
    perform("newWithdrawal");
    finishEditor(std::nullopt, "Rent", "500");
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Grocer"}));
    EXPECT_EQ(controller->mainList->selectedRowCount(), 0);
    // The saved Rent row is found once the search names it.
    type("Rent");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Rent"}));
}

// New Transfer needs a second account; the transfer sheet saves both sides or rolls back; editing one side gives
// the other its date, negated amount, type and confirm date, placed in its own chain; deleting one side unlinks the
// other.
TEST_F(RegisterActionsTest, TransfersOpenSaveAndMirrorEdits) {
    // With only one account no sheet opens; the register shows a message box instead.
    perform("newTransfer");
    EXPECT_EQ(controller->modalViewController(), nullptr);
    EXPECT_EQ(dialogs().messageBoxTexts(),
              std::vector<std::string>{"You must have more than one account to create a transfer."});

    // Savings opens with 10.00 and is saved before the sheet is asked for.
    auto savings = store.makeAccount("Savings", "10");
    store.context->save();
    perform("newTransfer");
    auto transfer = std::dynamic_pointer_cast<PWKTransferEntryViewController>(controller->modalViewController());
    ASSERT_TRUE(transfer);
    // Escape on the transfer sheet rolls back both sides, leaving the register at two rows.
    headless->pressKey(kEscape);
    EXPECT_EQ(controller->modalViewController(), nullptr);
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(rows().size(), 2u);

    perform("newTransfer");
    transfer = std::dynamic_pointer_cast<PWKTransferEntryViewController>(controller->modalViewController());
    ASSERT_TRUE(transfer);
    // Only the amount is set; accepting saves both sides and adds the outgoing side to this
    // register.
    transfer->amountField->setText("25");
    headless->pressKey(kReturn);
    EXPECT_EQ(controller->modalViewController(), nullptr);
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Transfer to Savings", "Grocer", "Cash"}));
    auto outgoing = transfer->outgoingTransaction;
    auto incoming = transfer->incomingTransaction;
    // The sheet is released; the test keeps only the two sides of the transfer.
    transfer.reset();

    // Get Info on the Checking side: 30 on 5 March.
    select({0});
    controller->performMethod("showItemInfo", {menuItem()});
    ASSERT_TRUE(editor());
    // The outgoing side of a transfer opens in the ordinary editor under its own title, with its
    // amount of 25 shown as positive.
    EXPECT_EQ(editor()->editorLabel->Text(), "Transfer Withdrawal Information");
    EXPECT_EQ(editor()->amountField->Text(), "25.00");
    finishEditor(Date(2024, 3, 5), "", "30");
    EXPECT_FALSE(store.context->hasChanges());
    // The edit is mirrored: the incoming side takes +30, the 5 March date, the type and the
    // confirm date.
    EXPECT_EQ(outgoing->amount(), money("-30"));
    EXPECT_EQ(incoming->amount(), money("30"));
    EXPECT_EQ(incoming->eventDate(), Date(2024, 3, 5, 12));
    EXPECT_EQ(incoming->type(), outgoing->type());
    EXPECT_EQ(incoming->confirmDate(), outgoing->confirmDate());
    EXPECT_EQ(incoming->description(), "Transfer from Checking");
    // Savings: 10 + 30 = 40. Checking: 129.75 - 30 = 99.75.
    EXPECT_EQ(incoming->balance(), money("40"));
    EXPECT_EQ(store.controller->accountBalance(savings, PWKStorageController::Current), money("40"));
    EXPECT_EQ(store.controller->accountBalance(account, PWKStorageController::Current), money("99.75"));

    select({0});
    // The answer is queued before delete runs, so the confirmation is accepted.
    dialogs().answerMessageDialog(DialogResult::Action);
    controller->performMethod("delete", {menuItem()});
    EXPECT_EQ(rows(), (std::vector<std::string>{"Grocer", "Cash"}));
    // Deleting the Checking side leaves the Savings side as a plain transaction that still counts,
    // so Savings stays at 40.
    EXPECT_FALSE(Storage::isTransfer(incoming));
    EXPECT_EQ(store.controller->accountBalance(savings, PWKStorageController::Current), money("40"));
}

// Delete asks first, naming the count in the plural even for one row; Cancel changes nothing.
TEST_F(RegisterActionsTest, DeleteAsksThenRemovesTheSelectedRows) {
    struct Case {
        DialogResult answer;
        std::vector<std::string> rows;
        int saves;
        int posts;
    };
    // Cancel changes nothing. Delete saves once, and the transaction update notification is posted
    // twice.
    const Case cases[] = {
        {DialogResult::Cancel, {"Grocer", "Cash"}, 0, 0},
        {DialogResult::Action, {"Cash"}, 1, 2},
    };
    for (const auto& c : cases) {
        // Row 0 is Grocer in both rounds, since only the last case deletes.
        select({0});
        saves = 0;
        postCounter->posts = 0;
        // Dialogs are cleared and the answer queued before each round, so exactly one dialog is
        // seen per round.
        dialogs().clear();
        dialogs().answerMessageDialog(c.answer);
        controller->performMethod("delete", {menuItem()});
        ASSERT_EQ(dialogs().shown().size(), 1u);
        const auto& options = dialogs().shown()[0].message;
        EXPECT_EQ(options.title, "Delete Transactions");
        EXPECT_EQ(options.message, "Are you sure you want to delete 1 transactions? This cannot be undone.");
        EXPECT_EQ(options.action.caption, "Delete");
        EXPECT_TRUE(options.action.isDefault);
        EXPECT_EQ(options.cancel.caption, "Cancel");
        EXPECT_TRUE(options.cancel.visible && options.cancel.isCancel && !options.cancel.isDefault);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(postCounter->posts, c.posts);
        EXPECT_FALSE(store.context->hasChanges());
    }
    // With Grocer gone, Cash is the only row: 100 + 50 = 150.00, and the visible sum is 50.00.
    EXPECT_EQ(rowView(0)->balanceView->Text(), "$150.00");
    EXPECT_EQ(visibleBalance(), "Balance of visible items: $50.00");
}

// Delete and batch change act only for a menu item without a tag; anything else is ignored without a dialog.
TEST_F(RegisterActionsTest, DeleteAndBatchChangeCheckTheirSender) {
    struct Case {
        const char* what;
        Variant sender;
        bool acts;
    };
    // Only the last sender is taken as an Edit menu item; the others, including a text naming the
    // action, are ignored.
    const Case cases[] = {
        {"nothing", Variant(), false},
        {"a toolbar cell", Variant(controller->depositButton), false},
        {"a menu item with a tag", menuItem(Variant(int64_t(1))), false},
        {"a text", Variant("delete"), false},
        {"an Edit menu item", menuItem(), true},
    };
    // With two rows selected, showItemInfo takes the batch-change path, so it also asks before
    // acting.
    select({0, 1});
    for (const char* action : {"delete", "batchChange", "showItemInfo"}) {
        for (const auto& c : cases) {
            dialogs().clear();
            // An acting sender shows its confirmation; the queued Cancel keeps the rows, the batch
            // window and the store untouched.
            if (c.acts) dialogs().answerMessageDialog(DialogResult::Cancel);
            controller->performMethod(action, {c.sender});
            EXPECT_EQ(dialogs().shown().size(), c.acts ? 1u : 0u) << action << " from " << c.what;
            EXPECT_EQ(rows().size(), 2u) << action << " from " << c.what;
        }
    }
    EXPECT_EQ(batchWindow->calls, 0);
    EXPECT_EQ(saves, 0);
}

// Batch change: confirmed and applied saves, posts and refreshes; a cancelled window rolls back; nothing ticked
// saves nothing but still posts; a cancelled confirmation never opens the window.
TEST_F(RegisterActionsTest, BatchChangeSavesOrRollsBack) {
    struct Case {
        const char* what;
        DialogResult confirm;
        bool answer;
        bool writesMemo;
        int calls;
        int saves;
        int posts;
        const char* memo;
    };
    // Confirmation cancelled: the window never opens. Window cancelled: its memo edit is rolled
    // back. Nothing ticked: no save, but one post. Applied memo: one save and two posts.
    const Case cases[] = {
        {"confirmation cancelled", DialogResult::Cancel, true, true, 0, 0, 0, ""},
        {"window cancelled", DialogResult::Action, false, true, 1, 0, 0, ""},
        {"nothing ticked", DialogResult::Action, true, false, 1, 0, 1, ""},
        {"memo changed", DialogResult::Action, true, true, 1, 1, 2, "Checked"},
    };
    for (const auto& c : cases) {
        // Cash in row 1 and Grocer in row 0 are both selected, so showItemInfo leads to the batch
        // change.
        select({1, 0});
        saves = 0;
        postCounter->posts = 0;
        batchWindow->calls = 0;
        batchWindow->answer = c.answer;
        // The script writes the memo on every given transaction; the rollback cases must leave
        // Cash's memo empty.
        batchWindow->change = [&c](std::vector<TransactionPtr>& transactions) {
            if (!c.writesMemo) return;
            for (const auto& transaction : transactions) transaction->setMemo("Checked");
        };
        dialogs().clear();
        dialogs().answerMessageDialog(c.confirm);
        controller->performMethod("showItemInfo", {menuItem()});
        ASSERT_EQ(dialogs().shown().size(), 1u) << c.what;
        const auto& options = dialogs().shown()[0].message;
        EXPECT_EQ(options.title, "Change Selected Transactions");
        EXPECT_EQ(options.message,
                  "Are you sure you want to change 2 transactions? Fields that you modify will be updated on all "
                  "selected items.  This cannot be undone.");
        EXPECT_EQ(options.action.caption, "Change");
        EXPECT_EQ(batchWindow->calls, c.calls) << c.what;
        if (c.calls) {
            // The window is handed Cash before Grocer, together with the register's account.
            EXPECT_EQ(batchWindow->given, (std::vector<TransactionPtr>{store.cash, store.grocer})) << c.what;
            EXPECT_EQ(batchWindow->givenAccount, account) << c.what;
        }
        EXPECT_EQ(saves, c.saves) << c.what;
        EXPECT_EQ(postCounter->posts, c.posts) << c.what;
        EXPECT_FALSE(store.context->hasChanges()) << c.what;
        EXPECT_EQ(store.cash->memo(), c.memo) << c.what;
        // Both rows stay selected after every outcome, including after the refresh that follows a
        // save.
        EXPECT_EQ(controller->mainList->selectedRowCount(), 2) << c.what;
    }
}

// Menu validation by the selection; "Print..." is open whatever the selection, and closed while its sheet is.
TEST_F(RegisterActionsTest, ValidationFollowsTheSelection) {
    struct Case {
        std::initializer_list<int64_t> selected;
        bool deleteAndInfo;
        bool batch;
    };
    // No row disables delete, Get Info and batch change; one row enables delete and Get Info; two
    // rows also enable batch change.
    const Case cases[] = {{{}, false, false}, {{1}, true, false}, {{0, 1}, true, true}};
    auto enabled = [&](const char* action) {
        auto item = platform::make<VL2MenuItem>();
        item->actionSelector = action;
        return controller->performMethod("validateMenuItem", {Variant(item)}) == Variant(true);
    };
    for (const auto& c : cases) {
        controller->mainList->deselectAllRows();
        select(c.selected);
        const std::string what = std::to_string(c.selected.size()) + " selected";
        EXPECT_EQ(enabled("delete"), c.deleteAndInfo) << what;
        EXPECT_EQ(enabled("showItemInfo"), c.deleteAndInfo) << what;
        EXPECT_EQ(enabled("batchChange"), c.batch) << what;
        EXPECT_TRUE(enabled("print")) << what;
        // These actions are enabled whatever the selection.
        for (const char* always : {"newDeposit", "newWithdrawal", "newTransfer", "find", "markItemsPosted"}) {
            EXPECT_TRUE(enabled(always)) << always;
        }
    }
    // Print opens its options sheet and keeps it in printOptionsController, and while it is open
    // Print is disabled.
    perform("print");
    EXPECT_TRUE(controller->printOptionsController);
    EXPECT_FALSE(enabled("print"));
}

// The row menu offers the marks that apply to the rows it was opened on: the clicked row alone when it is not
// selected, else the whole selection.
TEST_F(RegisterActionsTest, RowMenuOffersTheMarksThatApply) {
    const std::vector<std::string> descriptionEntries{"-", "Don't show in description list",
                                                      "Allow in description list"};
    // Every row menu ends with a separator and the two description-list entries after the marks.
    auto with = [&](std::vector<std::string> marks) {
        marks.insert(marks.end(), descriptionEntries.begin(), descriptionEntries.end());
        return marks;
    };
    struct Case {
        std::initializer_list<int64_t> selected;
        int64_t clicked;
        std::vector<std::string> items;
    };
    // Grocer (row 0) is posted and confirmed, and Cash (row 1) is confirmed but not posted.
    // Clicking Cash outside the selection offers only Cash's marks; clicking inside a two-row
    // selection offers both posted marks.
    const Case cases[] = {
        {{}, 0, with({"Mark as Not Posted", "Mark as Not Confirmed"})},
        {{}, 1, with({"Mark as Posted", "Mark as Not Confirmed"})},
        {{0}, 1, with({"Mark as Posted", "Mark as Not Confirmed"})},
        {{0, 1}, 1, with({"Mark as Posted", "Mark as Not Posted", "Mark as Not Confirmed"})},
    };
    auto& popups = desktop.headlessPopupMenus();
    for (const auto& c : cases) {
        controller->mainList->deselectAllRows();
        select(c.selected);
        auto at = centreOfRow(c.clicked);
        // The next popup is dismissed without a choice, so opening the menu changes nothing.
        popups.dismissNext();
        headless->click(int(at.X), int(at.Y), platform::WindowInput::kSecondaryButton);
        ASSERT_FALSE(popups.shown().empty());
        EXPECT_EQ(popups.shown().back().items, c.items) << "clicked row " << c.clicked;
    }
    // With Cash's confirm date cleared, the menu for Cash alone offers Mark as Confirmed instead.
    store.cash->setConfirmDate(std::nullopt);
    auto menu =
        controller->listViewMenuForRowsAtIndexPaths(*controller->mainList, {VL2IndexPath::indexPathWithValues({0, 1})});
    EXPECT_EQ(menuTexts(menu), with({"Mark as Posted", "Mark as Confirmed"}));
    // Each item carries the rows it acts on in its tag, here an array holding the one path.
    for (const auto& item : menu->children()) {
        ASSERT_TRUE(item->tag().isArray());
        EXPECT_EQ(item->tag().toArray()->size(), 1u);
    }
}

// The marks change only the rows that need it, save once, and leave the other mark alone.
TEST_F(RegisterActionsTest, MarksChangeWhatTheyNameAndSave) {
    const Date today(2024, 3, 15, 12);
    struct Case {
        const char* entry;
        std::optional<Date> cashPosted, grocerPosted, cashConfirmed, grocerConfirmed;
        const char* balance;  // Checking's current balance afterwards
    };
    // Trace over both rows. Posted dates only Cash, today. Not Confirmed clears both confirm
    // dates, so the current balance falls to the opening 100.00. Confirmed dates both today, back
    // to 129.75. Not Posted clears both posted dates and keeps the confirm dates.
    const Case cases[] = {
        {"Mark as Posted", today, Date(2024, 3, 2, 12), Date(2024, 3, 1, 12), Date(2024, 3, 2, 12), "$129.75"},
        {"Mark as Not Confirmed", today, Date(2024, 3, 2, 12), std::nullopt, std::nullopt, "$100.00"},
        {"Mark as Confirmed", today, Date(2024, 3, 2, 12), today, today, "$129.75"},
        {"Mark as Not Posted", std::nullopt, std::nullopt, today, today, "$129.75"},
    };
    auto& popups = desktop.headlessPopupMenus();
    for (const auto& c : cases) {
        // Both rows are selected and the menu is opened on row 0, inside the selection, so each
        // mark applies to both rows.
        select({0, 1});
        saves = 0;
        // The popup picks the named entry as soon as it opens.
        popups.chooseNext(c.entry);
        auto at = centreOfRow(0);
        headless->click(int(at.X), int(at.Y), platform::WindowInput::kSecondaryButton);
        EXPECT_EQ(saves, 1) << c.entry;
        EXPECT_FALSE(store.context->hasChanges()) << c.entry;
        EXPECT_EQ(store.cash->postedDate(), c.cashPosted) << c.entry;
        EXPECT_EQ(store.grocer->postedDate(), c.grocerPosted) << c.entry;
        EXPECT_EQ(store.cash->confirmDate(), c.cashConfirmed) << c.entry;
        EXPECT_EQ(store.grocer->confirmDate(), c.grocerConfirmed) << c.entry;
        EXPECT_EQ(controller->informationController->viewBar->TitleLabel->Text(), std::string("Balance: ") + c.balance)
            << c.entry;
    }
    // Another sender does nothing; a path that names no row any more is skipped.
    saves = 0;
    // A null sender is ignored without a save.
    controller->performMethod("markItemsPosted", {Variant()});
    EXPECT_EQ(saves, 0);
    // A menu item whose tag names row 7, which does not exist, skips that path. It still saves
    // once and leaves Cash unposted, as the last case left it.
    controller->performMethod("markItemsPosted",
                              {menuItem(Variant::array({Variant(VL2IndexPath::indexPathWithValues({0, 7}))}))});
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(Storage::isPosted(store.cash));
}

// Hiding keeps the rows' descriptions out of the editor's suggestions (the exclude list's file is rewritten at
// once); allowing lets them back; the rows keep their descriptions.
TEST_F(RegisterActionsTest, HiddenDescriptionsLeaveTheSuggestions) {
    // A second Grocer row makes three rows, two of them with one description.
    store.enter(account, Date(2024, 3, 3), "-5", "", "Grocer");
    store.context->save();
    // The storage controller's description filter is backed by files in the store's folder; the
    // exclude list is read back from the DescriptionExclude file.
    store.controller->DescriptionFilter = platform::make<PhraseCollection>("Description", store.folder.path());
    const auto file = store.folder.path() / "DescriptionExclude";
    auto fileLines = [&] {
        std::vector<std::string> lines;
        // A missing file gives no lines, the same as an empty list.
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    };
    auto suggestions = [&] {
        // Suggestions come from a new withdrawal sheet asked about the empty string; Escape then
        // throws the new transaction away.
        perform("newWithdrawal");
        auto sheet = editor();
        auto found = sheet->comboFieldSuggestionListForString(*sheet->descriptionField, "");
        headless->pressKey(kEscape);
        return found;
    };
    // The suggestions list each description once, although Grocer appears on two rows.
    const std::vector<std::string> all{"Cash", "Grocer"};
    ASSERT_EQ(suggestions(), all);
    struct Case {
        const char* entry;
        std::vector<std::string> excluded;
        std::vector<std::string> suggested;
    };
    // Each entry runs twice: hiding again adds no duplicate lines, each description is written
    // once in row order, and allowing empties the file.
    const Case cases[] = {
        {"Don't show in description list", {"Grocer", "Cash"}, {}},
        {"Don't show in description list", {"Grocer", "Cash"}, {}},
        {"Allow in description list", {}, all},
        {"Allow in description list", {}, all},
    };
    auto& popups = desktop.headlessPopupMenus();
    for (const auto& c : cases) {
        // All three rows are selected and the menu opened inside the selection, so every
        // description is affected.
        select({0, 1, 2});
        popups.chooseNext(c.entry);
        auto at = centreOfRow(0);
        headless->click(int(at.X), int(at.Y), platform::WindowInput::kSecondaryButton);
        EXPECT_EQ(fileLines(), c.excluded) << c.entry;
        EXPECT_EQ(suggestions(), c.suggested) << c.entry;
        EXPECT_EQ(rows(), (std::vector<std::string>{"Grocer", "Grocer", "Cash"})) << c.entry;
    }
    // Hiding and allowing touch only the filter's file, never the stored transactions.
    EXPECT_FALSE(store.context->hasChanges());
}

}  // namespace
}  // namespace registertest
