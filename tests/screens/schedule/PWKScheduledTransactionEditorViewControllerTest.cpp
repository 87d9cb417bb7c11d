// Covers: screens/schedule/PWKScheduledTransactionEditorViewController.cpp,
// screens/schedule/PWKScheduledTransactionEditorView.cpp.
#include "screens/schedule/PWKScheduledTransactionEditorViewController.h"

#include "platform/ui/Keys.h"
#include "screens/schedule/PWKScheduledRuleView.h"
#include "tests/screens/EntryTestSupport.h"
#include "viewkit/controls/VL2AutoCompleteTextField.h"
#include "viewkit/controls/VL2DateField.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2SegmentedView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/views/VL2PushButtonView.h"

namespace registertest {
namespace {

using Editor = PWKScheduledTransactionEditorViewController;
using Schedule = Storage::ScheduledTransaction;
using SchedulePtr = std::shared_ptr<Schedule>;
using Storage::Transaction;

// Stands in for the schedule screen: stamps and saves on finish, rolls back on cancel, dismisses either way.
class ScheduleDelegate : public platform::Object, public PWKScheduledTransactionEditorViewDelegate {
public:
    // Holds the screen that presents the editor and the shared object context.
    ScheduleDelegate(std::shared_ptr<VL2ViewController> screen, std::shared_ptr<OskeraStorage::ObjectContext> context)
        : screen_(std::move(screen)), context_(std::move(context)) {}
    void didCancelTransactionEditor(Editor&) override {
        screen_->dismissModalViewController(/*animated=*/true);
        // Dismisses first, then rolls back only when the context holds changes, so a sheet that
        // changed nothing leaves the context alone.
        if (context_->hasChanges()) context_->rollback();
    }
    void didFinishTransactionEditor(Editor& editor) override {
        ++finished;
        // Runs UpdateScheduledTransaction before save, so whatever it changes goes into the same
        // save.
        Storage::UpdateScheduledTransaction(editor.transaction());
        context_->save();
        screen_->dismissModalViewController(/*animated=*/true);
    }
    int finished = 0;

private:
    std::shared_ptr<VL2ViewController> screen_;
    std::shared_ptr<OskeraStorage::ObjectContext> context_;
};

class ScheduleEditorTest : public EntryTest {
protected:
    // Checking starts with a 100.00 balance, and Savings exists so that transfers have another
    // account. The delegate shares the fixture's screen and context.
    ScheduleEditorTest() {
        checking = makeAccount("Checking", "100.00");
        savings = makeAccount("Savings");
        delegate = platform::make<ScheduleDelegate>(screen, context);
    }

    // A new schedule, as the schedule screen inserts one for the editor.
    SchedulePtr newSchedule() {
        // The new schedule has an account, is enabled, and uses Months, but it has no date or
        // amount and is not saved.
        auto schedule = insert<Schedule>();
        schedule->setAccount(checking);
        schedule->setEnabled(true);
        schedule->setRepeatType(Schedule::Months);
        return schedule;
    }

    // A saved schedule with the repeat count and the rest of its rule.
    SchedulePtr savedSchedule(int64_t repeatCount, int64_t repeatType = Schedule::Weeks, int64_t interval = 2,
                              int64_t advanceRun = 0) {
        // The update runs and the context is saved, so the schedule starts with no pending
        // changes. BadInputWritesNothing relies on this when it checks that a rejected push wrote
        // nothing.
        auto schedule = newSchedule();
        schedule->setEventDate(Date(2026, 12, 20, 12));
        schedule->setAmount(money("-40"));
        schedule->setDescription("Phone");
        schedule->setMode(Transaction::Withdrawal);
        schedule->setRepeatCount(repeatCount);
        schedule->setRepeatType(repeatType);
        schedule->setRepeatInterval(interval);
        schedule->setAdvanceRun(advanceRun);
        Storage::UpdateScheduledTransaction(schedule);
        context->save();
        return schedule;
    }

    std::shared_ptr<Editor> open(const SchedulePtr& schedule, int64_t mode = Transaction::Withdrawal) {
        // The mode picks the layout; Transfer replaces the type and description fields with a
        // direction selector and an account menu.
        return Editor::presentOn(screen, schedule, mode, delegate);
    }

    // The user clicks the rule's check box once the sheet has faded in.
    void click(const std::shared_ptr<PWKScheduledRuleView>& rule) {
        // Advancing the clock by 500 lets the fade finish before the click. The separate mouseDown
        // and mouseUp make a full click.
        desktop.advance(500);
        auto box = rule->optionView->bounds(VL2Surface::WindowSpace);
        const int x = static_cast<int>(box->Left + 5);
        const int y = static_cast<int>(box->Top + box->Height / 2);
        headless->mouseDown(x, y);
        headless->mouseUp(x, y);
    }

    AccountPtr checking;
    AccountPtr savings;
    std::shared_ptr<ScheduleDelegate> delegate;
};

// A new deposit schedule opens with all three rules off. The stop rule is hidden and disabled
// while repeat is off, and there is no transfer menu. Tab from the date walks the ring below in
// order.
TEST_F(ScheduleEditorTest, NewDepositScheduleOpensWithItsDefaults) {
    auto editor = open(newSchedule(), Transaction::Deposit);
    EXPECT_EQ(editor->editorLabel->Text(), "Scheduled Deposit Information");
    EXPECT_EQ(editor->defaultButton->Text, "Update");
    EXPECT_EQ(editor->dateField->Text(), "12/14/2026");
    EXPECT_EQ(editor->repeatRuleView->value(), 1);
    EXPECT_EQ(editor->stopRuleView->value(), 0);
    EXPECT_EQ(editor->autoRunRuleView->value(), 0);
    EXPECT_EQ(editor->repeatRuleView->selectedUnit, Schedule::Months);
    for (const auto& rule : {editor->repeatRuleView, editor->stopRuleView, editor->autoRunRuleView}) {
        EXPECT_FALSE(rule->optionValue());
    }
    EXPECT_FALSE(editor->stopRuleView->Visible());
    EXPECT_FALSE(editor->stopRuleView->Enabled);
    EXPECT_FALSE(editor->transferAccountMenu);
    // For the combo fields, focus goes to their inner TextField.
    const std::vector<std::shared_ptr<VL2View>> ring{editor->typeField->TextField, editor->descriptionField->TextField,
                                                     editor->amountField, editor->memoField, editor->postedButton};
    editor->dateField->ChangeFocus(VL2Surface::TakeFocus);
    for (const auto& expected : ring) {
        press(platform::keysym::kTab);
        EXPECT_EQ(window->currentFocusView(), expected);
    }
}

// What the rules store, then how the stored schedule shows again.
// The date field is wide enough for every date of the locale's short form ("12/15/2026", "15.12.2026").
TEST_F(ScheduleEditorTest, EveryShortDateClearsTheCalendarButton) {
    expectEveryShortDateFitsInEachLocale([&] { return open(newSchedule())->dateField; }, 123,
                                         [&] { press(platform::keysym::kEscape); });
}

TEST_F(ScheduleEditorTest, RulesRoundTrip) {
    struct Case {
        const char* name;
        bool repeat;
        bool stop;
        int64_t stopValue;
        bool autoRun;
        int64_t autoRunValue;
        int64_t repeatCount;
        int64_t advanceRun;
    };
    // Repeat off stores repeatCount 0, and repeat on with stop off stores -1. Stop on stores the
    // stop value. advanceRun gets the auto-run value only when auto-run is on, otherwise 0.
    const Case cases[] = {
        {"repeat off", false, false, 0, false, 0, 0, 0},
        {"repeat on, stop off", true, false, 0, false, 0, -1, 0},
        {"stop after 5", true, true, 5, false, 0, 5, 0},
        {"enter 10 days before", true, false, 0, true, 10, -1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto schedule = newSchedule();
        auto editor = open(schedule);
        // In withdrawal mode "12.5" is stored as -12.5. The interval 3 and the Weeks unit are
        // stored even with repeat off, because the checks below expect them in every case.
        editor->amountField->setText("12.5");
        editor->repeatRuleView->setValue(3);
        editor->repeatRuleView->selectedUnit = Schedule::Weeks;
        editor->repeatRuleView->setOptionValue(c.repeat);
        editor->stopRuleView->setValue(c.stopValue);
        editor->stopRuleView->setOptionValue(c.stop);
        editor->autoRunRuleView->setValue(c.autoRunValue);
        editor->autoRunRuleView->setOptionValue(c.autoRun);
        editor->defaultButton->simulatePush();
        // This is an ASSERT, so a sheet left open by a rejected push ends the case before another
        // sheet is opened over it.
        ASSERT_EQ(screen->modalViewController(), nullptr);
        EXPECT_EQ(schedule->amount(), money("-12.5"));
        EXPECT_EQ(schedule->mode(), Transaction::Withdrawal);
        EXPECT_EQ(schedule->repeatCount(), c.repeatCount);
        EXPECT_EQ(schedule->repeatType(), Schedule::Weeks);
        EXPECT_EQ(schedule->repeatInterval(), 3);
        EXPECT_EQ(schedule->advanceRun(), c.advanceRun);

        // The reopened sheet shows the amount with two decimals, "12.50". The stop rule is shown
        // and enabled only when repeat is on, and its value is the stored repeatCount, for example
        // -1 in "repeat on, stop off".
        auto reopened = open(schedule);
        EXPECT_EQ(reopened->amountField->Text(), "12.50");
        EXPECT_EQ(reopened->repeatRuleView->optionValue(), c.repeat);
        EXPECT_EQ(reopened->repeatRuleView->value(), 3);
        EXPECT_EQ(reopened->repeatRuleView->selectedUnit, Schedule::Weeks);
        EXPECT_EQ(reopened->stopRuleView->optionValue(), c.stop);
        EXPECT_EQ(reopened->stopRuleView->Visible(), c.repeat);
        EXPECT_EQ(reopened->stopRuleView->Enabled, c.repeat);
        EXPECT_EQ(reopened->stopRuleView->value(), c.repeatCount);
        EXPECT_EQ(reopened->autoRunRuleView->optionValue(), c.autoRun);
        // Cancel closes the reopened sheet before the next case opens another.
        reopened->cancelButton->simulatePush();
    }
}

// Clicking a rule's check box keeps the others consistent.
TEST_F(ScheduleEditorTest, TogglingRulesKeepsThemConsistent) {
    struct Case {
        const char* name;
        int64_t repeatCount;  // of the stored schedule
        int64_t autoRun;
        const char* clicked;  // "repeat", "stop" or "auto"
        bool stopOn;
        bool stopShown;
        int64_t stopValue;
        int64_t autoRunValue;
    };
    // Ticking stop from -1 sets its value to 1, and unticking stop sets -1. Unticking repeat hides
    // the stop rule but keeps 5. Ticking repeat on a count-0 schedule turns stop on with the
    // preset 3. Auto-run ticked from 0 becomes 1, and unticked keeps 4.
    const Case cases[] = {
        {"stop ticked from -1", -1, 0, "stop", true, true, 1, 0},
        {"stop unticked", 5, 0, "stop", false, true, -1, 0},
        {"repeat unticked", 5, 0, "repeat", false, false, 5, 0},
        {"repeat ticked with stop 3", 0, 0, "repeat", true, true, 3, 0},
        {"auto-run ticked from 0", -1, 0, "auto", false, true, -1, 1},
        {"auto-run unticked keeps its value", -1, 4, "auto", false, true, -1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto schedule = savedSchedule(c.repeatCount, Schedule::Weeks, 2, c.autoRun);
        auto editor = open(schedule);
        // Only the count-0 case presets the stop value, so that ticking repeat has a value to
        // show.
        if (c.repeatCount == 0) editor->stopRuleView->setValue(3);
        const std::string clicked = c.clicked;
        click(clicked == "repeat" ? editor->repeatRuleView
              : clicked == "stop" ? editor->stopRuleView
                                  : editor->autoRunRuleView);
        EXPECT_EQ(editor->stopRuleView->optionValue(), c.stopOn);
        EXPECT_EQ(editor->stopRuleView->Visible(), c.stopShown);
        EXPECT_EQ(editor->stopRuleView->value(), c.stopValue);
        EXPECT_EQ(editor->autoRunRuleView->value(), c.autoRunValue);
        editor->defaultButton->simulatePush();
        // After auto-run is unticked, the push stores advanceRun 0, even though the rule still
        // shows 4.
        if (clicked == "auto" && c.autoRun) {
            EXPECT_EQ(schedule->advanceRun(), 0);
        }
    }
}

// The transfer layout: direction and the other account instead of type and description.
TEST_F(ScheduleEditorTest, TransferStoresItsSideAndOtherAccount) {
    struct Case {
        int64_t direction;
        const char* amount;
        const char* description;
    };
    // The direction sets the sign and the description: To stores a negative amount and "Transfer
    // To Savings", while From stores a positive amount and "Transfer From Savings".
    const Case cases[] = {
        {Editor::ToSegment, "-100", "Transfer To Savings"},
        {Editor::FromSegment, "100", "Transfer From Savings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        auto schedule = newSchedule();
        auto editor = open(schedule, Transaction::Transfer);
        EXPECT_EQ(editor->editorLabel->Text(), "Scheduled Transfer Information");
        EXPECT_FALSE(editor->typeField);
        // The menu starts on "Savings", the only account the fixture makes other than Checking.
        EXPECT_EQ(editor->transferAccountMenu->text(), "Savings");
        editor->transferDirectionSelector->selectedIndex = c.direction;
        editor->amountField->setText("100");
        editor->defaultButton->simulatePush();
        EXPECT_EQ(schedule->amount(), money(c.amount));
        EXPECT_EQ(schedule->description(), c.description);
        EXPECT_EQ(schedule->type(), "Transfer");
        EXPECT_EQ(schedule->transferAccount(), savings);
        EXPECT_EQ(schedule->mode(), Transaction::Transfer);

        auto reopened = open(schedule, Transaction::Transfer);
        EXPECT_EQ(reopened->transferDirectionSelector->selectedIndex, c.direction);
        EXPECT_EQ(reopened->transferAccountMenu->selectedTag(), platform::Variant(savings));
        reopened->dateField->ChangeFocus(VL2Surface::TakeFocus);
        // In the transfer layout, Tab from the date goes to the direction, then the account menu,
        // then the amount.
        for (const std::shared_ptr<VL2View>& expected : std::vector<std::shared_ptr<VL2View>>{
                 reopened->transferDirectionSelector, reopened->transferAccountMenu, reopened->amountField}) {
            press(platform::keysym::kTab);
            EXPECT_EQ(window->currentFocusView(), expected);
        }
        reopened->cancelButton->simulatePush();
    }
}

// Rejected input writes nothing and keeps the sheet; an empty date is no error and stores no date.
TEST_F(ScheduleEditorTest, BadInputWritesNothing) {
    struct Case {
        int64_t mode;
        const char* date;
        const char* amount;
        const char* message;
    };
    // Each case is refused with exactly one message: an unreadable date, a non-number, an amount
    // that is too large, or a transfer with no account selected.
    const Case cases[] = {
        {Transaction::Withdrawal, "abc", "5", Editor::kBadDateMessage},
        {Transaction::Withdrawal, "12/20/2026", "5x", "Amount is not a number."},
        {Transaction::Withdrawal, "12/20/2026", "99999999999999999", "The amount is too large."},
        {Transaction::Transfer, "12/20/2026", "5", Editor::kNoOtherAccountMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Clearing the dialogs means messages() holds only this case's output.
        desktop.headlessDialogs().clear();
        auto schedule = savedSchedule(-1);
        auto editor = open(schedule, c.mode);
        editor->dateField->setText(c.date);
        editor->amountField->setText(c.amount);
        // Selecting the row with the empty tag leaves the transfer with no account.
        if (editor->transferAccountMenu) editor->transferAccountMenu->selectRowWithTag(platform::Variant());
        editor->defaultButton->simulatePush();
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(screen->modalViewController(), editor);
        // The refused push left nothing pending, not even unsaved edits in the context.
        EXPECT_FALSE(context->hasChanges());
        EXPECT_EQ(schedule->amount(), money("-40"));
        // Escape cancels the sheet, and the delegate dismisses it.
        press(platform::keysym::kEscape);
        EXPECT_EQ(screen->modalViewController(), nullptr);
    }

    // A Someday schedule whose date is cleared: the test allows zero or one message, then expects
    // no stored date and the event type set to Dated.
    auto schedule = savedSchedule(-1);
    schedule->setEventType(Schedule::Someday);
    context->save();
    auto editor = open(schedule);
    editor->dateField->setText("");
    editor->defaultButton->simulatePush();
    EXPECT_TRUE(messages().empty() || messages().size() == 1);
    EXPECT_FALSE(schedule->eventDate());
    EXPECT_EQ(schedule->eventType(), Schedule::Dated);
}

TEST_F(ScheduleEditorTest, UnknownRepeatUnitIsKept) {
    // Repeat type 7 matches no unit, so selectedUnit is -1 and the popup is empty. The push keeps
    // 7 instead of overwriting it.
    auto schedule = savedSchedule(-1, /*repeatType=*/7);
    auto editor = open(schedule);
    EXPECT_EQ(editor->repeatRuleView->selectedUnit, -1);
    EXPECT_EQ(editor->repeatRuleView->unitMenuView->text(), "");
    editor->defaultButton->simulatePush();
    EXPECT_EQ(schedule->repeatType(), 7);
}

TEST_F(ScheduleEditorTest, AnswersItsActionNamesAndRefusesStrangeRules) {
    auto editor = open(newSchedule());
    EXPECT_TRUE(editor->respondsToMethod("repeatRuleDidToggle"));
    EXPECT_TRUE(editor->respondsToMethod("didChangeDescriptionField"));
    EXPECT_THROW(editor->performMethod("showCurrentTransaction", {}), VL2MethodNotFoundException);
    // A rule view that is none of the editor's three makes repeatRuleDidToggle throw
    // OutOfBoundsException.
    auto stranger = platform::make<PWKScheduledRuleView>();
    EXPECT_THROW(editor->performMethod("repeatRuleDidToggle", {Vorlen2Engine::VL2ObjectVariant(stranger)}),
                 platform::OutOfBoundsException);
    // The type field's right accessory view is expected to have no action.
    EXPECT_FALSE(editor->comboFieldActionForRightAccessoryView(*editor->typeField, nullptr));
}

}  // namespace
}  // namespace registertest
