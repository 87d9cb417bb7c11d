#include "screens/entry/PWKTransferEntryViewController.h"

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

    std::shared_ptr<Editor> open() {
        if (!savings) savings = makeAccount("Savings");
        return Editor::presentOn(screen, checking, delegate);
    }

    AccountPtr checking;
    AccountPtr savings;
    std::shared_ptr<TransferDelegate> delegate;
};

TEST_F(TransferEditorTest, OpensOnTheFirstOtherAccountWithTheFocusInTheAmount) {
    makeAccount("Brokerage");
    auto editor = open();
    EXPECT_EQ(editor->dateField->Text(), "12/14/2026");
    EXPECT_EQ(editor->typeField->Text(), "Transfer");
    EXPECT_EQ(editor->toFromSelector->selectedIndex, Editor::ToSegment);
    EXPECT_EQ(editor->toAccountMenu->mItem, (std::vector<std::string>{"Brokerage", "Savings"}));
    EXPECT_EQ(editor->toAccountMenu->text(), "Brokerage");
    EXPECT_EQ(window->currentFocusView(), editor->amountField);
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
        press(platform::keysym::kReturn);
        ASSERT_EQ(screen->modalViewController(), nullptr);
        EXPECT_FALSE(context->hasChanges());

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
        for (const auto& side : {out, in}) {
            EXPECT_EQ(side->type(), "Transfer");
            EXPECT_EQ(side->eventDate(), c.eventDate);
            EXPECT_EQ(side->confirmDate(), today);
            EXPECT_EQ(side->postedDate(), c.posted ? std::optional<Date>(today) : std::nullopt);
            EXPECT_TRUE(Storage::isTransfer(side));
        }
        EXPECT_EQ(out->transferDestination(), in);
        EXPECT_EQ(in->transferSource(), out);
        EXPECT_EQ(Storage::transferredTransaction(in), out);
    }
    EXPECT_EQ(delegate->finished, 3);
    // Each "To" took 25 from Checking, the "From" brought 25 back.
    EXPECT_EQ(controller->accountBalance(checking, PWKStorageController::Current), money("75.00"));
    EXPECT_EQ(controller->accountBalance(savings, PWKStorageController::Current), money("25.00"));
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
        desktop.headlessDialogs().clear();
        auto editor = open();
        editor->dateField->setText(c.date);
        editor->amountField->setText(c.amount);
        if (!c.withAccount) editor->toAccountMenu->selectRowWithTag(platform::Variant());
        editor->defaultButton->simulatePush();
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(screen->modalViewController(), editor);
        EXPECT_FALSE(context->hasChanges());
        press(platform::keysym::kEscape);
        EXPECT_EQ(screen->modalViewController(), nullptr);
    }
    EXPECT_EQ(delegate->cancelled, int(std::size(cases)));
    EXPECT_TRUE(checking->transactions().empty());
}

// The date field is wide enough for every date of the locale's short form ("12/15/2026", "15.12.2026").
TEST_F(TransferEditorTest, EveryShortDateClearsTheCalendarButton) {
    expectEveryShortDateFitsInEachLocale([&] { return open()->dateField; }, 100,
                                         [&] { press(platform::keysym::kEscape); });
}

TEST_F(TransferEditorTest, OneAccountIsRefused) {
    EXPECT_EQ(Editor::presentOn(screen, checking, delegate), nullptr);
    EXPECT_EQ(messages(), std::vector<std::string>{Editor::kOneAccountMessage});
    EXPECT_EQ(screen->modalViewController(), nullptr);
}

TEST_F(TransferEditorTest, AnswersItsTwoActionNamesOnly) {
    auto editor = open();
    EXPECT_TRUE(editor->respondsToMethod("cancelEntry"));
    EXPECT_TRUE(editor->respondsToMethod("performEntry"));
    EXPECT_THROW(editor->performMethod("transfer", {}), VL2MethodNotFoundException);
    editor->performMethod("cancelEntry", {platform::Variant()});
    EXPECT_EQ(delegate->cancelled, 1);
}

}  // namespace
}  // namespace registertest
