/*
 * Checks how one register row shows a transaction of the worked example's account: its six texts,
 * its date and balance colours, where its labels sit at two widths, and what its posted box does
 * when clicked. The fixture builds the row at 900 x 20. show gives the row a transaction and then
 * a reconcile mode, so every case sets both and none inherits the previous case's mode. Colour
 * checks compare against the row view's own colour constants. The German case runs only where that
 * locale is installed.
 */
#include "screens/register/PWKTransactionRowView.h"

#include "platform/LocaleDates.h"
#include "platform/Text.h"
#include "tests/screens/RegisterStoreSupport.h"
#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"

namespace registertest {
namespace {

using platform::Date;
using Storage::Transaction;

// A row 900 x 20 showing transactions of the worked example's account.
class RowTest : public RegisterTest {
protected:
    RowTest() {
        account = store.workedExample();
        row = platform::make<PWKTransactionRowView>(PWKTransactionRowView::ReuseIdentifier);
        row->Resize(900, 20, /*refresh=*/false);
    }
    void show(const std::shared_ptr<Transaction>& transaction, bool reconcileMode) {
        row->setupForObject(transaction);
        row->setReconcileMode(reconcileMode);
    }
    // The six texts in column order; the posted box is checked separately.
    std::vector<std::string> texts() const {
        return {row->dateView->Text(),    row->typeView->Text(),       row->descriptionView->Text(),
                row->depositView->Text(), row->withdrawalView->Text(), row->balanceView->Text()};
    }

    RegisterStore store;
    std::shared_ptr<Storage::Account> account;
    std::shared_ptr<PWKTransactionRowView> row;
};

TEST_F(RowTest, ShowsTextsAndColoursByState) {
    // Entered after the worked example: 129.75 - 200 gives -70.25, the first negative balance.
    auto overdrawn = store.enter(account, Date(2024, 3, 5), "-200", "", "Rent");
    auto voided = store.enter(account, Date(2024, 3, 7), "-1", "", "Void");
    voided->setVoidDate(Date(2024, 3, 7));
    Storage::UpdateTransaction(voided);
    // Entered as posted, then its confirm date is cleared, which the row shows in grey in
    // reconcile mode.
    auto unconfirmed = store.enter(account, Date(2024, 3, 8), "-2", "", "Planned", /*posted=*/true);
    unconfirmed->setConfirmDate(std::nullopt);
    Storage::UpdateTransaction(unconfirmed);
    // Last, since the chain's walks refuse a transaction without a date.
    auto undated = store.enter(account, Date(2024, 3, 9), "0", "", "Zero");
    undated->setEventDate(std::nullopt);
    struct Case {
        std::shared_ptr<Transaction> transaction;
        bool reconcileMode;
        std::vector<std::string> texts;
        uint32_t color;
        uint32_t balanceColor;
    };
    const uint32_t normal = PWKTransactionRowView::NormalColor;
    const uint32_t grey = PWKTransactionRowView::UnconfirmedColor;
    const uint32_t green = PWKTransactionRowView::ReconciledColor;
    const uint32_t red = PWKTransactionRowView::NegativeBalanceColor;
    // Voided, unconfirmed and undated rows all keep -70.25, so none of them moves the running
    // total, and the voided row keeps the normal colour though its balance is negative. The
    // undated zero shows $0.00 in the withdrawal column. In reconcile mode only the posted Grocer
    // turns green. A null transaction empties every text.
    const Case cases[] = {
        {store.cash, false, {"03/01/2024", "ATM", "Cash", "$50.00", "", "$150.00"}, normal, normal},
        {store.grocer, false, {"03/02/2024", "101", "Grocer", "", "-$20.25", "$129.75"}, normal, normal},
        {store.grocer, true, {"03/02/2024", "101", "Grocer", "", "-$20.25", "$129.75"}, green, green},
        {store.cash, true, {"03/01/2024", "ATM", "Cash", "$50.00", "", "$150.00"}, normal, normal},
        {overdrawn, false, {"03/05/2024", "", "Rent", "", "-$200.00", "-$70.25"}, normal, red},
        {undated, false, {"", "", "Zero", "", "$0.00", "-$70.25"}, normal, red},
        {voided, false, {"03/07/2024", "", "Void", "", "-$1.00", "-$70.25"}, normal, normal},
        {unconfirmed, true, {"03/08/2024", "", "Planned", "", "-$2.00", "-$70.25"}, grey, grey},
        {nullptr, false, {"", "", "", "", "", ""}, normal, normal},
    };
    for (const auto& c : cases) {
        show(c.transaction, c.reconcileMode);
        const std::string what = c.transaction ? c.transaction->description() : "none";
        EXPECT_EQ(texts(), c.texts) << what;
        EXPECT_EQ(row->dateView->TextColor.value(), c.color) << what;
        EXPECT_EQ(row->balanceView->TextColor.value(), c.balanceColor) << what;
        // The box is ticked exactly when the transaction is posted, and it can be changed only in
        // reconcile mode.
        EXPECT_EQ(row->postedView->Value(), c.transaction && Storage::isPosted(c.transaction)) << what;
        EXPECT_EQ(row->postedView->Editable, c.reconcileMode) << what;
    }
}

TEST_F(RowTest, LabelsLineUpUnderTheHeaderColumns) {
    show(store.cash, false);
    struct Case {
        int64_t width;
        std::vector<int64_t> lefts;
        int64_t description;
    };
    const int64_t box = row->postedView->Width();
    // At 900 each label sits 5 to the right of the matching header column's left (584 + 5 = 589),
    // and the description takes what remains after 530 and the box. At 500 the description gets no
    // width.
    const Case cases[] = {
        {900, {5, 115, 225, 589, 689, 789}, 900 - 530 - box},
        {500, {5, 115, 225, 235, 335, 435}, 0},
    };
    for (const auto& c : cases) {
        row->Resize(c.width, 20, /*refresh=*/false);
        std::vector<int64_t> lefts;
        for (const auto& view : {row->dateView, row->typeView, row->descriptionView, row->depositView,
                                 row->withdrawalView, row->balanceView}) {
            lefts.push_back(view->Left());
        }
        EXPECT_EQ(lefts, c.lefts) << c.width;
        EXPECT_EQ(row->descriptionView->Width(), c.description) << c.width;
        // The posted box sits 96 to the right of the balance label at both widths.
        EXPECT_EQ(row->postedView->Left(), row->balanceView->Left() + 96) << c.width;
    }
}

// Ticking in reconcile mode posts today and saves at once; clearing unposts; outside reconcile mode nothing.
TEST_F(RowTest, PostedBoxMarksAndSavesOnlyInReconcileMode) {
    // Fixed clock so the posted date can be checked.
    platform::ScopedNow now(Date(2024, 3, 15, 9));
    int saves = 0;
    store.context->addDidSaveObserver([&saves](const auto&) { ++saves; });
    show(store.cash, false);
    row->Attach(window);
    auto box = row->postedView;
    // Clicks go to the centre of the box.
    const int x = int(box->Left() + box->Width() / 2);
    const int y = int(box->Top() + box->Height() / 2);
    // Outside reconcile mode the click neither posts nor saves.
    headless->click(x, y);
    EXPECT_FALSE(Storage::isPosted(store.cash));
    EXPECT_EQ(saves, 0);
    row->setReconcileMode(true);
    headless->click(x, y);
    ASSERT_TRUE(store.cash->postedDate());
    // Posting stores the day at 12:00 rather than the clock's 9:00.
    EXPECT_EQ(store.cash->postedDate()->sqlDateTime(), "2024-03-15 12:00:00");
    EXPECT_EQ(saves, 1);
    // The save happens inside the click and leaves no pending changes.
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(row->dateView->TextColor.value(), PWKTransactionRowView::ReconciledColor);
    headless->click(x, y);
    // A second click clears the posted date and saves again.
    EXPECT_FALSE(Storage::isPosted(store.cash));
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(row->dateView->TextColor.value(), PWKTransactionRowView::NormalColor);
}

}  // namespace
}  // namespace registertest

namespace registertest {
namespace {

// The texts follow the user's locale: German dates and amounts.
TEST_F(RowTest, GermanLocaleDatesAndAmounts) {
    auto german = platform::Locale::named("de_DE.UTF-8");
    if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    platform::ScopedLocale scoped(german);
    show(store.grocer, false);
    // German forms: day.month.year, a comma as decimal mark and the euro sign after the amount.
    // The withdrawal keeps its minus sign.
    EXPECT_EQ(texts(), (std::vector<std::string>{"02.03.2024", "101", "Grocer", "", "-20,25 €", "129,75 €"}));
}

}  // namespace
}  // namespace registertest
