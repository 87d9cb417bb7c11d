/*
 * Tests for the transfer entry sheet, opened from Checking with a delegate that only counts
 * cancels and finishes. Each test presents the sheet, drives it by keys or by setting controls
 * directly, then checks the focus, the two linked transactions it writes, the balances or the
 * messages shown. The Savings account is created on the first call to open(), so a test that calls
 * presentOn directly sees Checking as the only account. Messages are read from the headless
 * dialogs, which the looped tests clear on each pass so that each case sees only its own message.
 */
#include "screens/entry/PWKTransferEntryViewController.h"

#include <algorithm>

#include "platform/ui/Keys.h"
#include "tests/screens/EntryTestSupport.h"
#include "viewkit/controls/VL2AutoCompleteTextField.h"
#include "viewkit/controls/VL2DateField.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2SegmentedView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/views/VL2PushButtonView.h"

namespace registertest {
namespace {

using Editor = PWKTransferEntryViewController;

// A delegate that only counts: a finish passes no transaction, because the tests read both sides
// from the editor's outgoingTransaction and incomingTransaction instead.
class TransferDelegate : public platform::Object, public PWKTransferEntryViewDelegate, public RegisterStandIn {
public:
    using RegisterStandIn::RegisterStandIn;
    void transferEntryViewDidCancel(Editor&) override { cancel(); }
    void transferEntryViewDidFinish(Editor&) override { finish(nullptr); }
};

class TransferEditorTest : public EntryTest {
protected:
    TransferEditorTest() {
        checking = makeAccount("Checking", "100.00");
        delegate = platform::make<TransferDelegate>(screen, context);
    }

    // Creating Savings here, and not in the constructor, keeps OneAccountIsRefused down to one
    // account. A test may add more accounts, such as "Brokerage", before calling this, and they
    // then appear in the account popup.
    std::shared_ptr<Editor> open() {
        if (!savings) savings = makeAccount("Savings");
        return Editor::presentOn(screen, checking, delegate);
    }

    AccountPtr checking;
    AccountPtr savings;
    std::shared_ptr<TransferDelegate> delegate;
};

// With Brokerage and Savings besides Checking, the popup lists the other accounts by name, and the
// first one, Brokerage, is chosen.
TEST_F(TransferEditorTest, OpensOnTheFirstOtherAccountWithTheFocusInTheAmount) {
    makeAccount("Brokerage");
    auto editor = open();
    EXPECT_EQ(editor->dateField->Text(), "12/14/2026");
    EXPECT_EQ(editor->typeField->Text(), "Transfer");
    EXPECT_EQ(editor->toFromSelector->selectedIndex, Editor::ToSegment);
    EXPECT_EQ(editor->toAccountMenu->mItem, (std::vector<std::string>{"Brokerage", "Savings"}));
    EXPECT_EQ(editor->toAccountMenu->text(), "Brokerage");
    EXPECT_EQ(window->currentFocusView(), editor->amountField);
    // Starting from the amount field, seven Tabs pass through every other control and the last one
    // lands back on the amount, so this checks that the focus ring wraps.
    const std::vector<std::shared_ptr<VL2View>> ring{
        editor->memoField,      editor->postedView,    editor->dateField->TextField, editor->typeField,
        editor->toFromSelector, editor->toAccountMenu, editor->amountField};
    for (const auto& expected : ring) {
        headless->pressKey(platform::keysym::kTab);
        EXPECT_EQ(window->currentFocusView(), expected);
    }
}

// The two sides by direction, "Posted" and date; Return in the amount field performs the transfer.
TEST_F(TransferEditorTest, ReturnMakesTwoLinkedSides) {
    const Date tenth(2026, 12, 10, 12, 0, 0);
    struct Case {
        const char* name;
        int64_t direction;
        bool posted;
        const char* date;
        Date eventDate;
    };
    // A null date keeps the field's default, today. "another day" types a date, and its event date
    // becomes the tenth, while the confirm date is still today.
    const Case cases[] = {
        {"to", Editor::ToSegment, false, nullptr, today},
        {"from, posted", Editor::FromSegment, true, nullptr, today},
        {"another day", Editor::ToSegment, false, "12/10/2026", tenth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = open();
        editor->toFromSelector->selectedIndex = c.direction;
        editor->postedView->setValue(c.posted);
        if (c.date) editor->dateField->setText(c.date);
        type("25");
        // Return is pressed while the focus is in the amount field, where the typed "25" went.
        press(platform::keysym::kReturn);
        ASSERT_EQ(screen->modalViewController(), nullptr);
        EXPECT_FALSE(context->hasChanges());

        // For "To", money leaves Checking for Savings. For "From", Savings is the outgoing side
        // and Checking the incoming one.
        const bool to = c.direction == Editor::ToSegment;
        auto out = editor->outgoingTransaction;
        auto in = editor->incomingTransaction;
        ASSERT_TRUE(out && in);
        EXPECT_EQ(out->account(), to ? checking : savings);
        EXPECT_EQ(in->account(), to ? savings : checking);
        EXPECT_EQ(out->amount(), money("-25.00"));
        EXPECT_EQ(in->amount(), money("25.00"));
        EXPECT_EQ(out->description(), to ? "Transfer to Savings" : "Transfer to Checking");
        EXPECT_EQ(in->description(), to ? "Transfer from Checking" : "Transfer from Savings");
        // Both sides share the type, the dates and the transfer flag. Only the posted date depends
        // on the box, and it is today when the box is ticked.
        for (const auto& side : {out, in}) {
            EXPECT_EQ(side->type(), "Transfer");
            EXPECT_EQ(side->eventDate(), c.eventDate);
            EXPECT_EQ(side->confirmDate(), today);
            EXPECT_EQ(side->postedDate(), c.posted ? std::optional<Date>(today) : std::nullopt);
            EXPECT_TRUE(Storage::isTransfer(side));
        }
        // The link goes both ways: transferredTransaction(in) also finds the outgoing side.
        EXPECT_EQ(out->transferDestination(), in);
        EXPECT_EQ(in->transferSource(), out);
        EXPECT_EQ(Storage::transferredTransaction(in), out);
    }
    // One finish for each of the three cases.
    EXPECT_EQ(delegate->finished, 3);
    // Each "To" took 25 from Checking, the "From" brought 25 back.
    EXPECT_EQ(controller->accountBalance(checking, PWKStorageController::Current), money("75.00"));
    EXPECT_EQ(controller->accountBalance(savings, PWKStorageController::Current), money("25.00"));
}

// By keys alone: Shift-Tab from the amount reaches the account popup, Down chooses the next account, Shift-Tab the
// switch, Space turns it to "From", and Return there performs the transfer.
TEST_F(TransferEditorTest, KeysAloneChooseTheDirectionAndTheOtherAccount) {
    // With Brokerage listed first, Down in the popup moves the choice to Savings.
    makeAccount("Brokerage");
    auto editor = open();
    type("25");
    const platform::Modifiers shift{.shift = true};
    headless->pressKey(platform::keysym::kTab, shift);
    ASSERT_EQ(window->currentFocusView(), editor->toAccountMenu);
    press(platform::keysym::kDown);
    EXPECT_EQ(editor->toAccountMenu->text(), "Savings");
    headless->pressKey(platform::keysym::kTab, shift);
    ASSERT_EQ(window->currentFocusView(), editor->toFromSelector);
    // Space on the focused switch turns it from "To" to "From". It is typed as text because Space
    // is a character, not a named key.
    headless->typeText(" ");
    EXPECT_EQ(editor->toFromSelector->selectedIndex, Editor::FromSegment);
    press(platform::keysym::kReturn);

    ASSERT_EQ(screen->modalViewController(), nullptr);
    ASSERT_TRUE(editor->outgoingTransaction && editor->incomingTransaction);
    // With "From" chosen, Savings gives the money and Checking takes it, so the incoming
    // description names Savings.
    EXPECT_EQ(editor->outgoingTransaction->account(), savings);
    EXPECT_EQ(editor->outgoingTransaction->amount(), money("-25.00"));
    EXPECT_EQ(editor->incomingTransaction->account(), checking);
    EXPECT_EQ(editor->incomingTransaction->description(), "Transfer from Savings");
}

// Escape cancels from the switch and the popup as from a field, and Space on the popup opens its menu.
TEST_F(TransferEditorTest, EscapeCancelsFromTheSwitchAndThePopup) {
    for (bool onPopup : {false, true}) {
        SCOPED_TRACE(onPopup ? "popup" : "switch");
        auto editor = open();
        const auto control = onPopup ? std::static_pointer_cast<VL2View>(editor->toAccountMenu)
                                     : std::static_pointer_cast<VL2View>(editor->toFromSelector);
        // The focus is moved straight onto the control, so Escape is tested from the switch and
        // from the popup, not from a text field.
        control->ChangeFocus(VL2Surface::TakeFocus);
        if (onPopup) {
            // The next popup menu is set to be dismissed, so the Space that opens it returns and
            // Escape then reaches the sheet.
            desktop.headlessPopupMenus().dismissNext();
            headless->typeText(" ");
            EXPECT_EQ(desktop.headlessPopupMenus().shown().size(), 1u);
        }
        press(platform::keysym::kEscape);
        EXPECT_EQ(screen->modalViewController(), nullptr);
    }
    EXPECT_EQ(delegate->cancelled, 2);
    EXPECT_TRUE(checking->transactions().empty());
}

// The captions of the fields' row stand on one line, each over the left edge of its control, and the controls start
// on one line below them, at the normal font size and at the largest.
TEST_F(TransferEditorTest, CaptionsStandOnOneLineOverTheirControls) {
    // Offset 0 is the normal font size and 4 the largest. The offset is reset after the loop.
    for (int64_t offset : {0, 4}) {
        SCOPED_TRACE(offset);
        Vorlen2Theme::CurrentTheme()->OffsetFontSize(offset);
        auto editor = open();
        const std::vector<std::shared_ptr<VL2View>> controls{
            editor->dateField, editor->typeField, editor->toFromSelector, editor->toAccountMenu, editor->amountField};
        std::vector<double> captionTops;
        std::vector<double> controlTops;
        for (const auto& control : controls) {
            // Each control sits in its own column surface, and the caption is the first view in
            // that column's list.
            auto column = std::dynamic_pointer_cast<VL2Surface>(control->mSurface());
            ASSERT_TRUE(column);
            const auto caption = column->VL2Surface_getViewList().front();
            ASSERT_NE(caption, control);
            const auto captionFrame = caption->bounds(VL2View::WindowSpace);
            const auto controlFrame = control->bounds(VL2View::WindowSpace);
            EXPECT_EQ(captionFrame->Left, controlFrame->Left);
            // The caption's bottom must lie above the control's top, so the caption stands over
            // the control and never overlaps it.
            EXPECT_LT(captionFrame->Bottom(), controlFrame->Top);
            captionTops.push_back(captionFrame->Top);
            controlTops.push_back(controlFrame->Top);
        }
        // All five captions share one top and all five controls share another, so each count must
        // equal the number of controls.
        EXPECT_EQ(std::count(captionTops.begin(), captionTops.end(), captionTops.front()), 5);
        EXPECT_EQ(std::count(controlTops.begin(), controlTops.end(), controlTops.front()), 5);
        press(platform::keysym::kEscape);
    }
    // The font offset is theme-wide state, so it goes back to 0 here and later tests are not laid
    // out at the larger size.
    Vorlen2Theme::CurrentTheme()->OffsetFontSize(0);
}

// Rejected input creates nothing and keeps the sheet; Escape then finds no change in the context.
TEST_F(TransferEditorTest, BadInputCreatesNothing) {
    struct Case {
        const char* date;
        const char* amount;
        bool withAccount;
        const char* message;
    };
    const Case cases[] = {
        {"abc", "25", true, Editor::kBadDateMessage},
        {"12/14/2026", "twenty", true, "Amount is not a number."},
        {"12/14/2026", "$1,000,000,000,000,000", true, "The amount is too large."},
        {"12/14/2026", "25", false, Editor::kNoOtherAccountMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared on each pass, so messages() holds only this case's message.
        desktop.headlessDialogs().clear();
        auto editor = open();
        editor->dateField->setText(c.date);
        editor->amountField->setText(c.amount);
        // Selecting the row tagged with an empty Variant leaves no other account chosen, and the
        // sheet rejects that with kNoOtherAccountMessage.
        if (!c.withAccount) editor->toAccountMenu->selectRowWithTag(platform::Variant());
        editor->defaultButton->simulatePush();
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(screen->modalViewController(), editor);
        // A rejected entry leaves the context unchanged and the sheet still modal, so Escape can
        // cancel it cleanly.
        EXPECT_FALSE(context->hasChanges());
        press(platform::keysym::kEscape);
        EXPECT_EQ(screen->modalViewController(), nullptr);
    }
    EXPECT_EQ(delegate->cancelled, int(std::size(cases)));
    EXPECT_TRUE(checking->transactions().empty());
}

// The date field is wide enough for every date of the locale's short form ("12/15/2026", "15.12.2026").
TEST_F(TransferEditorTest, EveryShortDateClearsTheCalendarButton) {
    // The factory opens a fresh sheet for each check, and the closer presses Escape so the sheets
    // don't pile up.
    expectEveryShortDateFitsInEachLocale([&] { return open()->dateField; }, 100,
                                         [&] { press(platform::keysym::kEscape); });
}

TEST_F(TransferEditorTest, OneAccountIsRefused) {
    // With Checking as the only account, presentOn returns null, shows kOneAccountMessage and
    // presents nothing.
    EXPECT_EQ(Editor::presentOn(screen, checking, delegate), nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{Editor::kOneAccountMessage});
    EXPECT_EQ(screen->modalViewController(), nullptr);
}

TEST_F(TransferEditorTest, AnswersItsTwoActionNamesOnly) {
    auto editor = open();
    EXPECT_TRUE(editor->respondsToMethod("cancelEntry"));
    EXPECT_TRUE(editor->respondsToMethod("performEntry"));
    EXPECT_THROW(editor->performMethod("transfer", {}), VL2MethodNotFoundException);
    // cancelEntry takes one argument. Performing it by name reaches the delegate the same way
    // Escape does.
    editor->performMethod("cancelEntry", {platform::Variant()});
    EXPECT_EQ(delegate->cancelled, 1);
}

}  // namespace
}  // namespace registertest
