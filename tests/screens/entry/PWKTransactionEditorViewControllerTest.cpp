// Covers: screens/entry/PWKTransactionEditorViewController.cpp, screens/entry/PWKEntrySheet.cpp.
#include "screens/entry/PWKTransactionEditorViewController.h"

#include "platform/ui/Keys.h"
#include "tests/screens/EntryTestSupport.h"
#include "viewkit/controls/VL2AutoCompleteTextField.h"
#include "viewkit/controls/VL2DateField.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/views/VL2PushButtonView.h"

namespace registertest {
namespace {

using platform::keysym::kReturn;
using platform::keysym::kTab;
using Editor = PWKTransactionEditorViewController;

class EditorDelegate : public platform::Object, public PWKTransactionEditorViewDelegate, public RegisterStandIn {
public:
    using RegisterStandIn::RegisterStandIn;
    void didCancelTransactionEditor(Editor&) override { cancel(); }
    void didFinishTransactionEditor(Editor& editor) override { finish(editor.transaction()); }
};

class TransactionEditorTest : public EntryTest {
protected:
    TransactionEditorTest() {
        checking = makeAccount("Checking", "100.00");
        delegate = platform::make<EditorDelegate>(screen, context);
    }

    std::shared_ptr<Editor> open(const TransactionPtr& transaction, bool isDeposit) {
        return Editor::presentOn(screen, transaction, isDeposit, delegate);
    }

    AccountPtr checking;
    std::shared_ptr<EditorDelegate> delegate;
};

// The first example a user checks: a withdrawal typed through the window and stored on Return.
TEST_F(TransactionEditorTest, WithdrawalTypedThroughTheWindowIsStoredAndReopens) {
    auto transaction = newTransaction(checking);
    auto editor = open(transaction, /*isDeposit=*/false);
    EXPECT_EQ(editor->editorLabel->Text(), "Withdrawal Information");
    EXPECT_EQ(editor->defaultButton->Text, "Withdrawal");
    EXPECT_EQ(editor->dateField->Text(), "12/14/2026");
    EXPECT_EQ(window->currentFocusView(), editor->dateField->TextField);

    press(kTab);
    type("ATM");
    press(kTab);
    type("Groceries");
    press(kTab);
    type("12.5");
    press(kReturn);

    ASSERT_EQ(delegate->finished, 1);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(transaction->amount(), money("-12.5"));
    EXPECT_EQ(transaction->type(), "ATM");
    EXPECT_EQ(transaction->description(), "Groceries");
    EXPECT_EQ(transaction->eventDate(), today);
    EXPECT_EQ(transaction->confirmDate(), today);
    EXPECT_FALSE(transaction->postedDate());
    EXPECT_EQ(transaction->mode(), 0);
    EXPECT_EQ(controller->accountBalance(checking, PWKStorageController::Current), money("87.50"));
    EXPECT_EQ(screen->modalViewController(), nullptr);

    auto reopened = open(transaction, Storage::IsDeposit(transaction));
    EXPECT_EQ(reopened->amountField->Text(), "12.50");
    EXPECT_EQ(reopened->defaultButton->Text, "Update");
    EXPECT_EQ(reopened->typeField->Text(), "ATM");
    EXPECT_EQ(reopened->descriptionField->Text(), "Groceries");
}

// Tab runs through the five fields and "Posted", in the sheet's order, and wraps.
TEST_F(TransactionEditorTest, TabRingsThroughTheFiveFieldsAndPosted) {
    auto editor = open(newTransaction(checking), /*isDeposit=*/true);
    EXPECT_EQ(editor->editorLabel->Text(), "Deposit Information");
    EXPECT_EQ(editor->defaultButton->Text, "Deposit");
    const std::vector<std::shared_ptr<VL2View>> order{editor->typeField->TextField, editor->descriptionField->TextField,
                                                      editor->amountField,          editor->memoField,
                                                      editor->postedButton,         editor->dateField->TextField};
    for (const auto& expected : order) {
        press(kTab);
        EXPECT_EQ(window->currentFocusView(), expected);
    }
    headless->pressKey(kTab, platform::Modifiers{.shift = true});
    EXPECT_EQ(window->currentFocusView(), editor->postedButton);
}

// What the default button writes, by kind of entry, earlier state and the "Posted" box.
TEST_F(TransactionEditorTest, FinishingWritesSignPostedAndConfirmDates) {
    const Date earlier(2026, 12, 1, 12, 0, 0);
    struct Case {
        const char* name;
        bool stored;  // an existing transaction, else a new one
        bool isDeposit;
        const char* amountText;
        std::optional<Date> postedBefore;
        std::optional<Date> confirmedBefore;
        bool ticked;
        const char* amount;
        std::optional<Date> posted;
        std::optional<Date> confirmed;
    };
    const Case cases[] = {
        {"new withdrawal", false, false, "12.5", {}, {}, false, "-12.5", {}, today},
        {"typed sign kept on a deposit", false, true, "-12.5", {}, {}, false, "-12.5", {}, today},
        {"grouped amount", false, false, "1,234.50", {}, {}, false, "-1234.50", {}, today},
        {"empty amount is zero", false, true, "", {}, {}, false, "0", {}, today},
        {"ticked posts today", false, true, "5", {}, {}, true, "5", today, today},
        {"ticked keeps the posted date", true, true, "5", earlier, earlier, true, "5", earlier, earlier},
        {"unticked clears the posted date", true, true, "5", earlier, earlier, false, "5", {}, earlier},
        {"unconfirmed is confirmed today", true, false, "5", {}, {}, false, "-5", {}, today},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto transaction = newTransaction(checking);
        if (c.stored) {
            transaction->setEventDate(earlier);
            transaction->setPostedDate(c.postedBefore);
            transaction->setConfirmDate(c.confirmedBefore);
            context->save();
        }
        auto editor = open(transaction, c.isDeposit);
        if (c.stored) {
            EXPECT_EQ(editor->defaultButton->Text, c.confirmedBefore ? "Update" : "Confirm");
        }
        EXPECT_EQ(editor->postedButton->Value(), c.postedBefore.has_value());
        editor->amountField->setText(c.amountText);
        editor->postedButton->setValue(c.ticked);
        editor->defaultButton->simulatePush();
        ASSERT_EQ(screen->modalViewController(), nullptr);
        EXPECT_EQ(transaction->amount(), money(c.amount));
        EXPECT_EQ(transaction->postedDate(), c.posted);
        EXPECT_EQ(transaction->confirmDate(), c.confirmed);
    }
}

// A rejected date or amount writes nothing and the sheet stays; Escape then leaves no change behind.
TEST_F(TransactionEditorTest, BadInputWritesNothingAndTheSheetStays) {
    struct Case {
        const char* date;
        const char* amount;
        const char* message;
    };
    const Case cases[] = {
        {"abc", "12.5", Editor::kBadDateMessage},
        {"12/14/2026", "12x", "Amount is not a number."},
        {"12/14/2026", "99999999999999999", "The amount is too large."},
    };
    auto stored = enter(checking, Date(2026, 12, 1, 12), "-7.00", "Coffee");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        desktop.headlessDialogs().clear();
        auto editor = open(stored, /*isDeposit=*/false);
        editor->dateField->setText(c.date);
        editor->amountField->setText(c.amount);
        editor->postedButton->setValue(true);
        editor->defaultButton->simulatePush();
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(screen->modalViewController(), editor);
        EXPECT_FALSE(context->hasChanges());
        EXPECT_EQ(stored->amount(), money("-7.00"));
        EXPECT_FALSE(stored->postedDate());
        press(platform::keysym::kEscape);
        EXPECT_EQ(screen->modalViewController(), nullptr);
    }
    EXPECT_EQ(delegate->finished, 0);
    EXPECT_EQ(delegate->cancelled, int(std::size(cases)));
}

// The date field is wide enough for every date of the locale's short form ("12/15/2026", "15.12.2026").
TEST_F(TransactionEditorTest, EveryShortDateClearsTheCalendarButton) {
    expectEveryShortDateFitsInEachLocale([&] { return open(newTransaction(checking), /*isDeposit=*/false)->dateField; },
                                         123, [&] { press(platform::keysym::kEscape); });
}

TEST_F(TransactionEditorTest, CancellingANewTransactionLeavesNothing) {
    auto editor = open(newTransaction(checking), /*isDeposit=*/true);
    editor->amountField->setText("40");
    editor->cancelButton->simulatePush();
    EXPECT_EQ(delegate->cancelled, 1);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_TRUE(checking->transactions().empty());
}

// "+" and "=" in the type field: the next check number, or the number plus one; the key is never typed.
// The buttons close the sheet at its trailing edge, "Cancel" before the default button, marked for Escape and Return.
TEST_F(TransactionEditorTest, TheButtonsEndTheLastRowCancelFirst) {
    auto editor = open(newTransaction(checking), /*isDeposit=*/false);
    const auto& cancel = *editor->cancelButton;
    const auto& done = *editor->defaultButton;
    EXPECT_EQ(cancel.Text, "Cancel");
    EXPECT_TRUE(cancel.IsCancel);
    EXPECT_FALSE(cancel.IsDefault);
    EXPECT_TRUE(done.IsDefault);
    EXPECT_FALSE(done.IsCancel);
    auto row = std::dynamic_pointer_cast<VL2View>(done.mSurface());
    ASSERT_TRUE(row);
    EXPECT_EQ(cancel.mSurface(), done.mSurface());
    EXPECT_EQ(cancel.Top(), done.Top());
    EXPECT_EQ(cancel.Right() + 10, done.Left());
    EXPECT_EQ(done.Right(), row->Width());
}

TEST_F(TransactionEditorTest, PlusInTheTypeFieldGivesTheNextCheckNumber) {
    enter(checking, Date(2026, 12, 1, 12), "-10", "Check", "999");
    enter(checking, Date(2026, 12, 2, 12), "-10", "Check", "1000");
    struct Case {
        const char* text;
        const char* key;
        const char* expected;
        int64_t selected;
    };
    const Case cases[] = {
        {"", "+", "1001", 4},   {"1041", "+", "1042", 0}, {"1041", "=", "1042", 0},
        {"12.7", "+", "13", 0}, {"ATM", "+", "ATM", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + c.key);
        auto editor = open(newTransaction(checking), /*isDeposit=*/false);
        press(kTab);
        editor->typeField->setText(c.text);
        editor->typeField->TextField->setSelStart(editor->typeField->TextField->textLength());
        type(c.key);
        EXPECT_EQ(editor->typeField->Text(), c.expected);
        EXPECT_EQ(editor->typeField->TextField->selLength(), c.selected);
        editor->cancelButton->simulatePush();
    }
}

// Leaving the description fills an empty amount with the last amount used with it; typed text stays.
TEST_F(TransactionEditorTest, LeavingTheDescriptionFillsAnEmptyAmount) {
    enter(checking, Date(2026, 12, 1, 12), "-25.00", "Rent");
    enter(checking, Date(2026, 12, 2, 12), "0.00", "Nothing");
    struct Case {
        const char* description;
        const char* amountBefore;
        const char* amountAfter;
    };
    const Case cases[] = {
        {"Rent", "", "25.00"}, {"Rent", "0.00", "0.00"}, {"Rent", "3", "3"}, {"Unknown", "", ""}, {"Nothing", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.description) + "/" + c.amountBefore);
        auto editor = open(newTransaction(checking), /*isDeposit=*/false);
        editor->amountField->setText(c.amountBefore);
        press(kTab);
        press(kTab);
        editor->descriptionField->setText(c.description);
        press(kTab);
        EXPECT_EQ(editor->amountField->Text(), c.amountAfter);
        editor->cancelButton->simulatePush();
    }
}

// Withdrawal descriptions (mode 2, as imported ones carry), newest first for the hint, sorted for the menu; a
// type code narrows them to transactions of that type.
TEST_F(TransactionEditorTest, SuggestsTypeCodesAndDescriptionsOfTheAccount) {
    const std::pair<TransactionPtr, int64_t> history[] = {
        {enter(checking, Date(2026, 12, 1, 12), "-10", "Gas station", "POS"), Storage::Transaction::Withdrawal},
        {enter(checking, Date(2026, 12, 3, 12), "-10", "Groceries", "ATM"), Storage::Transaction::Withdrawal},
        {enter(checking, Date(2026, 12, 4, 12), "50", "Gift"), Storage::Transaction::Deposit},
    };
    for (const auto& [transaction, mode] : history) transaction->setMode(mode);
    context->save();
    auto editor = open(newTransaction(checking), /*isDeposit=*/false);
    EXPECT_EQ(editor->comboFieldSuggestionForString(*editor->typeField, "P"), "POS");
    EXPECT_EQ(editor->comboFieldSuggestionListForString(*editor->typeField, ""),
              (std::vector<std::string>{"ATM", "BANK", "FEE", "POS"}));
    EXPECT_EQ(editor->comboFieldSuggestionForString(*editor->descriptionField, "G"), "Groceries");
    EXPECT_EQ(editor->comboFieldSuggestionListForString(*editor->descriptionField, "G"),
              (std::vector<std::string>{"Gas station", "Groceries"}));
    editor->typeField->setText("POS");
    EXPECT_EQ(editor->comboFieldSuggestionForString(*editor->descriptionField, "G"), "Gas station");
    EXPECT_EQ(editor->comboFieldSuggestionListForString(*editor->descriptionField, ""),
              (std::vector<std::string>{"Gas station"}));
    EXPECT_EQ(editor->comboFieldSuggestionForString(*editor->dateField, "1"), "");
    EXPECT_TRUE(editor->comboFieldSuggestionListForString(*editor->dateField, "1").empty());
}

// The sheet asks the store once for a description: the keys that go on along the completion, the Return that
// gives the text the completion's letter case and the closing of the sheet are answered from that look-up, and
// each still shows what the store would say. A save makes the sheet ask again.
TEST_F(TransactionEditorTest, OneLookUpServesTheKeysReturnAndClosingOfADescription) {
    enter(checking, Date(2026, 12, 1, 12), "-10", "GROCERIES old", "ATM");
    enter(checking, Date(2026, 12, 3, 12), "-10", "Groceries", "ATM");
    enter(checking, Date(2026, 12, 4, 12), "-10", "Gas", "ATM");
    auto transaction = newTransaction(checking);
    auto editor = open(transaction, /*isDeposit=*/false);
    press(kTab);
    press(kTab);
    auto& field = *editor->descriptionField->TextField;
    const auto& lookup = editor->descriptionLookup();

    type("g");
    EXPECT_EQ(field.Text(), "gas");  // the typed letters keep their case
    const int64_t afterFirstKey = lookup.statementsRun();
    EXPECT_GT(afterFirstKey, 0);
    type("a");  // goes on along "Gas": answered from the first look-up
    EXPECT_EQ(field.Text(), "gas");
    EXPECT_EQ(lookup.statementsRun(), afterFirstKey);
    press(platform::keysym::kBackSpace);
    press(platform::keysym::kBackSpace);
    type("r");  // "gr" leaves "Gas": the store is asked
    EXPECT_EQ(field.Text(), "groceries");
    const int64_t afterGr = lookup.statementsRun();
    EXPECT_GT(afterGr, afterFirstKey);
    type("OCERIES ");  // on along "Groceries", then past it: "GROCERIES old" is older, so the store is asked
    EXPECT_EQ(field.Text(), "grOCERIES old");
    const int64_t afterSpace = lookup.statementsRun();
    EXPECT_GT(afterSpace, afterGr);
    press(kReturn);  // the letter case of the completion, the save, then the sheet closes
    EXPECT_EQ(lookup.statementsRun(), afterSpace);
    EXPECT_EQ(editor->amountField->Text(), "");
    ASSERT_EQ(delegate->finished, 1);
    EXPECT_EQ(transaction->description(), "GROCERIES old");

    // After the save the same text is looked up again, and finds the new transaction.
    editor = open(newTransaction(checking), /*isDeposit=*/false);
    press(kTab);
    press(kTab);
    type("g");
    EXPECT_EQ(editor->descriptionField->Text(), "gROCERIES old");
    EXPECT_GT(editor->descriptionLookup().statementsRun(), 0);
    editor->cancelButton->simulatePush();
}

// A transfer side opens with its description locked; a stored transaction without a date opens with an empty
// date field.
TEST_F(TransactionEditorTest, OpensTransferSidesAndDatelessTransactions) {
    auto savings = makeAccount("Savings");
    auto out = enter(checking, Date(2026, 12, 1, 12), "-25", "Transfer to Savings");
    auto in = enter(savings, Date(2026, 12, 1, 12), "25", "Transfer from Checking");
    out->setTransferDestination(in);
    context->save();
    auto editor = open(out, /*isDeposit=*/false);
    EXPECT_EQ(editor->editorLabel->Text(), "Transfer Withdrawal Information");
    EXPECT_FALSE(editor->descriptionField->Enabled);
    editor->cancelButton->simulatePush();

    auto dateless = newTransaction(checking);
    context->save();
    editor = open(dateless, /*isDeposit=*/true);
    EXPECT_EQ(editor->dateField->Text(), "");
}

TEST_F(TransactionEditorTest, AnswersItsTwoActionNamesOnly) {
    auto editor = open(newTransaction(checking), /*isDeposit=*/false);
    EXPECT_TRUE(editor->respondsToMethod("incrementCheckNumber"));
    EXPECT_TRUE(editor->respondsToMethod("didChangeDescriptionField"));
    EXPECT_THROW(editor->performMethod("showCurrentTransaction", {}), VL2MethodNotFoundException);
}

}  // namespace
}  // namespace registertest
