// Covers: screens/schedule/PWKScheduleViewController.cpp, screens/PWKScreenParts.cpp.
#include "screens/schedule/PWKScheduleViewController.h"

#include <limits>

#include "domain/Scheduling.h"
#include "platform/LocaleDates.h"
#include "platform/canvas/Printing.h"
#include "platform/ui/Keys.h"
#include "screens/PWKScreenParts.h"
#include "screens/register/PWKTableHeaderView.h"
#include "screens/schedule/PWKScheduledRuleView.h"
#include "screens/schedule/PWKScheduledTransactionRowView.h"
#include "tests/screens/RegisterStoreSupport.h"
#include "tests/screens/RegisterTestSupport.h"
#include "tests/support/PopplerTools.h"
#include "tests/support/TempDir.h"
#include "viewkit/controls/VL2DateField.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/controls/VL2ToolbarButtonCell.h"
#include "viewkit/controls/VL2ToolbarView.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/views/VL2PushButtonView.h"

namespace registertest {
namespace {

using platform::Date;
using platform::DialogResult;
using platform::Variant;
using Schedule = Storage::ScheduledTransaction;
using SchedulePtr = std::shared_ptr<Schedule>;
using Storage::Transaction;
using Editor = PWKScheduledTransactionEditorViewController;

// The schedule screen of "Checking" (100.00) filling the 1024 x 750 window, on Monday 14 December 2026 at 9:30,
// over a real store file. Saves of the context are counted.
class ScheduleScreenTest : public RegisterTest {
protected:
    // The account is created and saved before the observer is added, so that save is not counted
    // and `saves` starts at 0 for every test; tests compare against a value they capture after
    // their own setup saves.
    ScheduleScreenTest() {
        checking = store.makeAccount("Checking", "100");
        store.context->save();
        store.context->addDidSaveObserver([this](const auto&) { ++saves; });
    }
    // Runs leave() before the members and the base fixture are destroyed, so a test that ends with
    // a screen or an editor open does not leave it attached to the window.
    ~ScheduleScreenTest() override { leave(); }

    // Shows a new schedule screen of the account, as the account list does for each visit.
    std::shared_ptr<PWKScheduleViewController> open(const std::shared_ptr<Storage::Account>& account) {
        // Only one screen is attached at a time. Every call builds a fresh controller from the
        // store, which is how tests see what a new visit to the account shows.
        leave();
        shown = platform::make<PWKScheduleViewController>(account);
        auto view = shown->view();
        // The frame is set before attaching; the header and list widths checked later (1024 wide,
        // bottom at 750) follow from this frame.
        view->setFrame(Rect(0, 0, 1024, 750));
        view->Attach(window);
        return shown;
    }
    // Takes the screen away without the window controller's hook (closing the window does not run it).
    void leave() {
        // Returns at once when nothing is shown, so open() and the destructor can call it
        // unconditionally.
        if (!shown) return;
        while (shown->modalViewController()) shown->dismissModalViewController(/*animated=*/false);
        // The loop above dismisses modals one level at a time, without animation, until none is
        // left, so no editor is still presented when the view is detached.
        shown->view()->Detach();
        // Clearing the pointer makes a second leave() a no-op.
        shown = nullptr;
    }

    // A saved schedule of the account.
    SchedulePtr makeSchedule(const std::string& description, const char* amount, std::optional<Date> due,
                             int64_t mode = Transaction::Withdrawal) {
        // The context inserts a generic object by entity name; it is cast to the schedule type so
        // the setters below can be called on it.
        auto schedule =
            std::dynamic_pointer_cast<Schedule>(store.context->insertNewObjectWithEntityName(Schedule::kEntityName));
        schedule->setAccount(checking);
        schedule->setEnabled(true);
        schedule->setEventType(Schedule::Dated);
        schedule->setDescription(description);
        schedule->setAmount(money(amount));
        schedule->setEventDate(due);
        schedule->setMode(mode);
        Storage::UpdateScheduledTransaction(schedule);
        // Each call saves once. This is why tests that count saves read `before` only after their
        // schedules are made.
        store.context->save();
        return schedule;
    }

    // Reads the controller's own cache, so the result is the order the screen lists the schedules
    // in, not the store's order.
    std::vector<std::string> rows() {
        std::vector<std::string> result;
        for (const auto& schedule : shown->transactionCache) result.push_back(schedule->description());
        return result;
    }
    // Section 0 holds every row; the cell is cast to the schedule row view so its date and amount
    // labels can be read.
    std::shared_ptr<PWKScheduledTransactionRowView> rowView(int64_t row) {
        return std::dynamic_pointer_cast<PWKScheduledTransactionRowView>(
            shown->mainList->cellForRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, row})));
    }
    void select(int64_t row) { shown->mainList->selectRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, row})); }
    // Returns null both when nothing is presented and when the presented controller is not a
    // schedule editor.
    std::shared_ptr<Editor> editor() { return std::dynamic_pointer_cast<Editor>(shown->modalViewController()); }
    // The item carries only an action and no tag. The delete test relies on the difference between
    // such a plain item and a tagged one.
    static std::shared_ptr<VL2MenuItem> menuItem(const std::string& action) {
        auto item = platform::make<VL2MenuItem>();
        item->actionSelector = action;
        return item;
    }
    // Asks the screen through the same validateMenuItem call the menu bar makes, with the item
    // wrapped in a Variant.
    bool menuEnabled(const std::string& action) {
        return shown->performMethod("validateMenuItem", {Variant(menuItem(action))}).toBool();
    }
    // Texts of every message box the headless dialogs have shown so far; a test can clear them
    // between cases.
    std::vector<std::string> messages() { return desktop.headlessDialogs().messageBoxTexts(); }
    // Reads the account's schedules straight from the store, independent of what the screen has
    // cached.
    std::vector<SchedulePtr> stored() { return Storage::sortedScheduledTransactions(checking); }
    // Goes to whichever view has focus, so it reaches an open editor before the screen.
    void press(uint32_t keysym) { headless->pressKey(keysym); }

    // Pins the clock to 9:30. The printed timestamp in the print test comes from this value.
    platform::ScopedNow now{Date(2026, 12, 14, 9, 30, 0)};
    // Noon of the pinned day. An editor date left untouched is stored at noon, not 9:30, and
    // expected dates are built from this with addingDays.
    const Date today = Date(2026, 12, 14, 12, 0, 0);
    RegisterStore store;
    std::shared_ptr<Storage::Account> checking;
    std::shared_ptr<PWKScheduleViewController> shown;
    int saves = 0;
};

TEST_F(ScheduleScreenTest, ShowsTheToolbarHeaderAndSortedRows) {
    makeSchedule("Rent", "-900", Date(2026, 12, 20, 12));
    makeSchedule("Gym", "-30", Date(2026, 12, 16, 12));
    auto sometime = makeSchedule("Bonus", "500", std::nullopt, Transaction::Deposit);
    // Switched to Someday after creation and saved again; with no date it sorts after every dated
    // row and shows "Someday".
    sometime->setEventType(Schedule::Someday);
    store.context->save();
    open(checking);

    // Dated rows sort by due date (Gym on the 16th before Rent on the 20th), with the Someday
    // schedule last.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Gym", "Rent", "Bonus"}));
    EXPECT_EQ(rowView(0)->dateView->Text(), "12/16/2026");
    EXPECT_EQ(rowView(0)->amountView->Text(), "-$30.00");
    EXPECT_EQ(rowView(2)->dateView->Text(), "Someday");
    EXPECT_FALSE(shown->mainList->indexPathForSelectedRow());

    std::vector<std::string> items;
    for (const auto& cell : {shown->depositButton, shown->withdrawalButton, shown->transferButton}) {
        items.push_back(cell->Caption);
        EXPECT_TRUE(cell->Enabled) << cell->Caption;
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Deposit", "Withdrawal", "Transfer"}));
    // "Description" takes what the two fixed columns leave, and its right edge lines up with the rows' date label.
    auto header = shown->listHeaderView;
    EXPECT_EQ(header->Width(), 1024);
    // 1024 less the two fixed 110-wide columns leaves 804 for the first column.
    EXPECT_EQ(header->columnAtIndex(0)->Width(), 1024 - 220);
    EXPECT_EQ(header->columnAtIndex(1)->Width(), 110);
    EXPECT_EQ(header->columnAtIndex(2)->Width(), 110);
    // Column 1 is marked selected, yet no header cell lets the user select any column.
    EXPECT_TRUE(header->columnAtIndex(1)->selected);
    for (const auto& cell : header->cells()) EXPECT_FALSE(cell->allowSelection);
    // The amount label ends 10 in from the right edge: 1024 - 10 = 1014.
    EXPECT_EQ(rowView(0)->amountView->Left() + rowView(0)->amountView->Width(), 1024 - 10);
    // The list runs to the bottom of the 750-high frame.
    EXPECT_EQ(shown->mainList->Bottom(), 750);
}

TEST_F(ScheduleScreenTest, AlternateRowPreferenceIsReadWhenBuilt) {
    // A theme stripe colour is set so that, with the preference on, the list has a stripe colour
    // other than NoStripes to use and the two checks below can tell the states apart.
    Vorlen2Theme::CurrentTheme()->TableRowAlternateColor = platform::Color(0xF0F0F0);
    store.controller->preferences()->setAlternateRowColorInLists(false);
    // The screen is reopened after each change of the preference, since it is read when the list
    // is built.
    open(checking);
    EXPECT_EQ(shown->mainList->AlternateRowColor, PWKScreenParts::NoStripes);
    store.controller->preferences()->setAlternateRowColorInLists(true);
    open(checking);
    EXPECT_NE(shown->mainList->AlternateRowColor, PWKScreenParts::NoStripes);
}

// A new deposit schedule typed into the editor: saved at once, listed, and every control enabled again.
TEST_F(ScheduleScreenTest, NewScheduleIsSavedAndListed) {
    makeSchedule("Rent", "-900", Date(2026, 12, 20, 12));
    open(checking);
    // A row is selected first so the test can show that saving clears the selection.
    select(0);
    const int before = saves;
    shown->performMethod("newDeposit", {});
    auto sheet = editor();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->transactionMode, Transaction::Deposit);
    auto schedule = sheet->transaction();
    // The editor works on an inserted, not yet saved schedule that already belongs to Checking, is
    // enabled and repeats monthly.
    EXPECT_TRUE(schedule->hasTemporaryID());
    EXPECT_EQ(schedule->account(), checking);
    EXPECT_TRUE(schedule->enabled());
    EXPECT_EQ(schedule->repeatType(), Schedule::Months);
    EXPECT_EQ(window->currentFocusView(), sheet->dateField->TextField);

    // Two tabs from the date field reach the field that takes the description and one more reaches
    // the amount; Return then commits through the default button.
    press(platform::keysym::kTab);
    press(platform::keysym::kTab);
    headless->typeText("Paycheck");
    press(platform::keysym::kTab);
    headless->typeText("100");
    press(platform::keysym::kReturn);

    EXPECT_FALSE(shown->modalViewController());
    EXPECT_FALSE(shown->transactionEditorController);
    // The commit is exactly one save, after which the schedule has a permanent ID and nothing is
    // pending.
    EXPECT_EQ(saves, before + 1);
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_FALSE(schedule->hasTemporaryID());
    EXPECT_EQ(schedule->amount(), money("100"));
    // The date field was never typed into, so the date is today at noon.
    EXPECT_EQ(schedule->eventDate(), today);
    // Paycheck is due on the 14th and so sorts before Rent on the 20th.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Paycheck", "Rent"}));
    EXPECT_FALSE(shown->mainList->indexPathForSelectedRow());
    EXPECT_TRUE(shown->mainList->Enabled);
    EXPECT_TRUE(shown->depositButton->Enabled);
    EXPECT_TRUE(menuEnabled("newTransfer"));
}

// While an editor is open: the new-entry controls, "Delete" and the list are disabled, a second editor is refused;
// cancelling rolls the inserted schedule back and leaves the rows as they were.
TEST_F(ScheduleScreenTest, OpenEditorDisablesTheScreenAndCancelRollsBack) {
    makeSchedule("Rent", "-900", Date(2026, 12, 20, 12));
    // A second account is made so "newTransfer" opens an editor instead of the one-account
    // refusal.
    auto savings = store.makeAccount("Savings", "0");
    store.context->save();
    open(checking);
    select(0);
    EXPECT_TRUE(menuEnabled("delete"));
    const int before = saves;

    struct Case {
        const char* action;
        int64_t mode;
    };
    const Case cases[] = {
        {"newDeposit", Transaction::Deposit},
        {"newWithdrawal", Transaction::Withdrawal},
        {"newTransfer", Transaction::Transfer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Dialogs are cleared for each case so messages() shows only this case's refusal.
        desktop.headlessDialogs().clear();
        shown->performMethod(c.action, {});
        auto sheet = editor();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->transactionMode, c.mode);
        for (const auto& cell : {shown->depositButton, shown->withdrawalButton, shown->transferButton}) {
            EXPECT_FALSE(cell->Enabled) << cell->Caption;
        }
        for (const char* action : {"newDeposit", "newWithdrawal", "newTransfer", "delete"}) {
            EXPECT_FALSE(menuEnabled(action)) << action;
        }
        EXPECT_FALSE(shown->mainList->Enabled);
        // The list is disabled, but the selection made before the editor opened is kept.
        EXPECT_TRUE(shown->mainList->indexPathForSelectedRow());

        // A second editor is refused; the first stays with its unsaved schedule.
        shown->performMethod("newWithdrawal", {});
        EXPECT_EQ(messages(), std::vector<std::string>{PWKScheduleViewController::kExistingEditorMessage});
        EXPECT_EQ(editor(), sheet);
        // "Delete" does nothing under the editor even when sent.
        shown->performMethod("delete", {Variant(menuItem("delete"))});
        // The only dialog shown is the refusal above; no delete confirmation was raised.
        EXPECT_TRUE(desktop.headlessDialogs().shown().size() == 1);

        // The amount is changed so that Escape has an edit to throw away.
        sheet->amountField->setText("12");
        press(platform::keysym::kEscape);
        EXPECT_FALSE(shown->modalViewController());
        // After Escape nothing is pending, so the inserted schedule was rolled back, not saved;
        // the store still holds only Rent.
        EXPECT_FALSE(store.context->hasChanges());
        EXPECT_EQ(stored().size(), 1u);
        EXPECT_EQ(rows(), std::vector<std::string>{"Rent"});
        EXPECT_TRUE(shown->mainList->Enabled);
        EXPECT_TRUE(shown->transferButton->Enabled);
        EXPECT_TRUE(menuEnabled("newDeposit"));
    }
    // None of the three editors caused a save.
    EXPECT_EQ(saves, before);
}

TEST_F(ScheduleScreenTest, DoubleClickOpensTheScheduleInItsOwnMode) {
    // Pay is due on the 15th, before Rent, so it is row 0.
    auto pay = makeSchedule("Pay", "250", Date(2026, 12, 15, 12), Transaction::Deposit);
    makeSchedule("Rent", "-900", Date(2026, 12, 20, 12));
    open(checking);
    shown->mainList->notifyDoubleClickForRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, 0}));
    auto sheet = editor();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->transaction(), pay);
    EXPECT_EQ(sheet->transactionMode, Transaction::Deposit);
    // The editor shows the amount unsigned with two decimals, while the row shows it in currency
    // format, as "$275.00" below.
    EXPECT_EQ(sheet->amountField->Text(), "250.00");
    sheet->amountField->setText("275");
    // The default button commits and saves, which is why no changes are pending afterwards.
    sheet->defaultButton->simulatePush();
    EXPECT_EQ(pay->amount(), money("275"));
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(rowView(0)->amountView->Text(), "$275.00");
}

TEST_F(ScheduleScreenTest, TransferNeedsAnotherAccount) {
    open(checking);
    shown->performMethod("newTransfer", {});
    // With only one account the action shows this message, presents nothing and inserts nothing.
    EXPECT_EQ(messages(), std::vector<std::string>{"You must have more than one account to create a transfer."});
    EXPECT_FALSE(shown->modalViewController());
    EXPECT_FALSE(store.context->hasChanges());

    // The screen is not reopened, so the account count is read when the action runs.
    store.makeAccount("Savings", "0");
    store.context->save();
    shown->performMethod("newTransfer", {});
    ASSERT_TRUE(editor());
    // The editor's transfer menu starts on the other account.
    EXPECT_EQ(editor()->transferAccountMenu->text(), "Savings");
}

TEST_F(ScheduleScreenTest, DeleteAsksThenRemovesAndSavesOnce) {
    // Rent is due on the 10th, before the pinned day, so processing enters one transaction for it.
    auto rent = makeSchedule("Rent", "-900", Date(2026, 12, 10, 12));
    makeSchedule("Gym", "-30", Date(2026, 12, 20, 12));
    // Rent has entered one transaction already.
    Storage::processScheduledTransactions(checking);
    store.context->save();
    ASSERT_EQ(rent->transactions().size(), 1u);
    open(checking);
    ASSERT_EQ(rows(), (std::vector<std::string>{"Rent", "Gym"}));  // a finished schedule comes first
    const int before = saves;
    auto& dialogs = desktop.headlessDialogs();

    // Nothing happens without a selection, for a sender other than a tag-less menu item, or on "Cancel".
    shown->performMethod("delete", {Variant(menuItem("delete"))});
    select(0);
    auto tagged = menuItem("delete");
    tagged->setTag(Variant(int64_t(1)));
    // A tagged menu item and an empty sender are both ignored even with a row selected.
    shown->performMethod("delete", {Variant(tagged)});
    shown->performMethod("delete", {Variant()});
    EXPECT_TRUE(dialogs.shown().empty());
    // The answer is queued before the call that raises the dialog; Cancel deletes nothing and does
    // not save.
    dialogs.answerMessageDialog(DialogResult::Cancel);
    shown->performMethod("delete", {Variant(menuItem("delete"))});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& asked = dialogs.shown()[0].message;
    EXPECT_EQ(asked.title, "Delete Scheduled Transactions");
    EXPECT_EQ(asked.message, "Are you sure you want to delete 1 scheduled transactions? This cannot be undone.");
    EXPECT_EQ(asked.action.caption, "Delete");
    EXPECT_TRUE(asked.action.isDefault);
    EXPECT_TRUE(asked.cancel.visible && asked.cancel.isCancel);
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(saves, before);

    // With "Delete" answered, the selected schedule is removed in one save and the selection is
    // cleared, which disables "Delete" again.
    dialogs.answerMessageDialog(DialogResult::Action);
    shown->performMethod("delete", {Variant(menuItem("delete"))});
    EXPECT_EQ(saves, before + 1);
    EXPECT_EQ(rows(), std::vector<std::string>{"Gym"});
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_FALSE(shown->mainList->indexPathForSelectedRow());
    EXPECT_FALSE(menuEnabled("delete"));
    // The transaction Rent had already entered stays in the account, but it no longer links to a
    // schedule.
    auto entered = checking->transactions();
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0]->amount(), money("-900"));
    EXPECT_FALSE(entered[0]->scheduledTransaction());
}

// The schedule's backlog is entered when the screen is left; the next visit shows what is left of it.
TEST_F(ScheduleScreenTest, LeavingTheScreenEntersWhatIsDue) {
    struct Case {
        const char* name;
        int64_t mode;
        const char* amount;
        Date due;
        bool repeat;
        int64_t advanceRun;
        std::vector<int> postedDays;     // relative to today
        std::vector<int> confirmedDays;  // relative to today
        const char* postedAmount;
        const char* nextDue;
        bool repeatOnReopen;
    };
    // First case: due 20 days ago, every 2 weeks, stopping after 3, entered 10 days early.
    // Occurrences fall on days -20, -6 and +8, the last within the 10-day reach, and each is
    // confirmed 10 days before its date (-30, -16, -2). With all three entered, no date or repeat
    // remains. Without advance only -20 and -6 are entered and the next is 14 + 8 = 22 December.
    const Case cases[] = {
        {"enter 10 days before due",
         Transaction::Withdrawal,
         "500",
         today.addingDays(-20),
         true,
         10,
         {-20, -6, 8},
         {-30, -16, -2},
         "-500",
         "Not Set",
         false},
        {"no advance",
         Transaction::Withdrawal,
         "500",
         today.addingDays(-20),
         true,
         0,
         {-20, -6},
         {-20, -6},
         "-500",
         "12/22/2026",
         true},
        {"once, due today", Transaction::Deposit, "100", today, false, 0, {0}, {0}, "100", "Not Set", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh account for each case; the schedules of the cases before are no longer due.
        checking = store.makeAccount(c.name, "0");
        store.context->save();
        open(checking);
        shown->performMethod(c.mode == Transaction::Deposit ? "newDeposit" : "newWithdrawal", {});
        auto sheet = editor();
        ASSERT_TRUE(sheet);
        // The date is typed in the locale's short format, as a user would type it.
        sheet->dateField->setText(platform::shortDateText(c.due));
        sheet->amountField->setText(c.amount);
        sheet->repeatRuleView->setOptionValue(c.repeat);
        // Repeat every 2 weeks; the stop rule's value of 3 caps the number of occurrences.
        sheet->repeatRuleView->setValue(2);
        sheet->repeatRuleView->selectedUnit = Schedule::Weeks;
        sheet->stopRuleView->setOptionValue(c.repeat);
        sheet->stopRuleView->setValue(3);
        sheet->autoRunRuleView->setOptionValue(c.advanceRun != 0);
        sheet->autoRunRuleView->setValue(c.advanceRun);
        sheet->confirmButton->setValue(true);
        sheet->defaultButton->simulatePush();
        // Nothing is entered while the screen is shown.
        EXPECT_TRUE(checking->transactions().empty());

        const int before = saves;
        // Called directly because leave() does not run this hook. Entering the backlog costs
        // exactly one save.
        shown->viewWillDisappear(false);
        EXPECT_EQ(saves, before + 1);
        std::vector<Date> posted;
        std::vector<Date> confirmed;
        for (const auto& transaction : checking->transactions()) {
            posted.push_back(*transaction->eventDate());
            confirmed.push_back(*transaction->confirmDate());
            EXPECT_EQ(transaction->amount(), money(c.postedAmount));
        }
        std::vector<Date> expectedPosted;
        for (int day : c.postedDays) expectedPosted.push_back(today.addingDays(day));
        std::vector<Date> expectedConfirmed;
        for (int day : c.confirmedDays) expectedConfirmed.push_back(today.addingDays(day));
        EXPECT_EQ(posted, expectedPosted);
        EXPECT_EQ(confirmed, expectedConfirmed);

        // A fresh visit shows the next due date, or "Not Set" once nothing remains.
        open(checking);
        EXPECT_EQ(rowView(0)->dateView->Text(), c.nextDue);
        // The fresh account has only this schedule, so row 0 is it; cancelling leaves the store
        // unchanged before the next case.
        shown->listViewDidDoubleClickRowAtIndexPath(*shown->mainList, VL2IndexPath::indexPathWithValues({0, 0}));
        ASSERT_TRUE(editor());
        EXPECT_EQ(editor()->repeatRuleView->optionValue(), c.repeatOnReopen);
        editor()->cancelButton->simulatePush();
    }
}

// An amount that no balance can hold beside Checking's 100.00: leaving the screen enters nothing of it, disables the
// schedule, saves, and says which schedule it was; the next visit shows it without a date.
TEST_F(ScheduleScreenTest, AScheduleThatCannotBeEnteredOnLeavingIsDisabledAndToldOf) {
    auto absurd = makeSchedule("Absurd", "0", today);
    // The largest raw value the currency holds, paired with auto-confirm so leaving the screen
    // tries to enter it.
    absurd->setAmount(platform::Currency::fromRaw(std::numeric_limits<int64_t>::max()));
    absurd->setAutoConfirm(true);
    store.context->save();
    open(checking);
    const int before = saves;
    shown->viewWillDisappear(false);

    EXPECT_EQ(saves, before + 1);
    // The message is compared with the text Storage builds for this schedule, not with a fixed
    // string.
    EXPECT_EQ(messages(), std::vector<std::string>{Storage::disabledScheduleMessage(absurd)});
    EXPECT_TRUE(checking->transactions().empty());
    EXPECT_FALSE(absurd->enabled());
    // The disabling is saved in that one save, leaving nothing pending.
    EXPECT_FALSE(store.context->hasChanges());
    open(checking);
    // A disabled schedule is listed without a date.
    EXPECT_EQ(rowView(0)->dateView->Text(), "Not Set");
}

// Shown as the window controller shows it (focus to its view), the screen receives the menu bar's actions, and again
// once an editor has come and gone.
TEST_F(ScheduleScreenTest, MenuActionsReachTheShownScreen) {
    // Taking focus places the screen in the responder chain, as the window controller does.
    open(checking)->view()->ChangeFocus(VL2Surface::TakeFocus);
    // The lookup runs on each call, so every check reflects the focus at that moment.
    auto receiver = [] { return Vorlen2Engine::VL2MessageFindResponder(Variant(), "newDeposit", Variant()); };
    EXPECT_EQ(receiver(), shown);
    shown->performMethod("newDeposit", {});
    // While an editor is presented it is found first; after Escape dismisses it, the screen is
    // found again.
    EXPECT_NE(receiver(), shown);
    press(platform::keysym::kEscape);
    EXPECT_EQ(receiver(), shown);
}

TEST_F(ScheduleScreenTest, AnswersItsSevenActions) {
    open(checking);
    for (const char* name :
         {"newDeposit", "newWithdrawal", "newTransfer", "delete", "print", "validateMenuItem", "validateToolbarItem"}) {
        EXPECT_TRUE(shown->respondsToMethod(name)) << name;
    }
    // Register-screen actions are not answered here, and performing one throws rather than being
    // ignored.
    for (const char* name : {"find", "selectAll", "beginTransactionEditor", "refreshTransactionTable"}) {
        EXPECT_FALSE(shown->respondsToMethod(name)) << name;
    }
    EXPECT_THROW(shown->performMethod("find", {}), VL2MethodNotFoundException);
    EXPECT_TRUE(menuEnabled("print"));
    EXPECT_TRUE(menuEnabled("newDeposit"));
    // A fresh screen has no selection, so "Delete" is disabled while "Print" and the new-entry
    // items are enabled.
    EXPECT_FALSE(menuEnabled("delete"));
}

// File > Print... prints the rows the screen lists, in its order, through the print dialog of the process's print
// service; with no rows it says so instead, and the item stays enabled even while an editor is open.
TEST_F(ScheduleScreenTest, PrintPrintsTheListedSchedules) {
    testsupport::TempDir printed;
    // Printing goes to PDF files in a temporary directory; the scoped service is the process's
    // print service only for this test.
    auto service = std::make_shared<platform::PdfPrintService>(printed.path());
    testsupport::ScopedPrintService current{service};

    // With no rows the screen shows a message and writes no file.
    open(checking)->performMethod("print", {Variant(menuItem("print"))});
    EXPECT_EQ(messages(), std::vector<std::string>{"Nothing to print."});
    EXPECT_TRUE(service->writtenFiles().empty());

    makeSchedule("Power", "-40", Date(2026, 12, 20, 12));
    makeSchedule("Pay", "100", Date(2027, 1, 1, 12), Transaction::Deposit);
    auto gym = makeSchedule("Gym", "-10", Date(2026, 12, 18, 12));
    // Gym is disabled but still listed first, due on the 18th.
    gym->setEnabled(false);
    store.context->save();
    open(checking);
    // "Print" stays enabled under an editor; Escape closes the editor before the real print.
    shown->performMethod("newDeposit", {});
    EXPECT_TRUE(menuEnabled("print"));
    press(platform::keysym::kEscape);
    ASSERT_EQ(rows(), (std::vector<std::string>{"Gym", "Power", "Pay"}));

    shown->performMethod("print", {Variant(menuItem("print"))});
    ASSERT_EQ(service->writtenFiles().size(), 1u);
    const auto pages = testsupport::pageTexts(service->writtenFiles()[0]);
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages[0];
    // The withdrawal total counts the disabled Gym: -40 + -10 = -50. The timestamp is the pinned
    // 9:30 clock.
    testsupport::expectInOrder(page, {"Schedule for Checking", "Monday, December 14, 2026 9:30 AM",
                                      "Total Deposits: $100.00", "Total Withdrawals: -$50.00", "Gym", "Power", "Pay"});
    EXPECT_NE(page.find("12/20/2026"), std::string::npos) << page;
    // The disabled schedule's row is printed, but its date is not.
    EXPECT_EQ(page.find("12/18/2026"), std::string::npos) << "the disabled schedule's date:\n" << page;
    // A successful print adds no message; only the earlier "Nothing to print." is there.
    EXPECT_EQ(messages(), std::vector<std::string>{"Nothing to print."});
}

}  // namespace
}  // namespace registertest
