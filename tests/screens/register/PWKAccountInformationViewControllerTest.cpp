/*
 * Checks the account information panel of the worked example's account with the clock fixed at
 * 9:00 on 15 March 2024: the options bar built from the account's view scope, the balance lines
 * that reloadBalances fills from the store, their colours, and the refusal to work without a
 * storage controller. The fixture loads the panel's view up front, and lines() reloads before it
 * reads the title and five balance labels, so each check sees the store as last saved.
 */
#include "screens/register/PWKAccountInformationViewController.h"

#include "screens/register/PWKViewOptionsBar.h"
#include "tests/screens/RegisterStoreSupport.h"
#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/controls/VL2StaticTextView.h"

namespace registertest {
namespace {

using platform::Date;

// The panel of the worked example's account, on 15 March 2024.
class PanelTest : public RegisterTest {
protected:
    // The account is assigned before view() is called so the view loads with it in place; a panel
    // without an account throws from view(), as the last test shows.
    PanelTest() {
        account = store.workedExample();
        panel = platform::make<PWKAccountInformationViewController>();
        panel->account = account;
        panel->view();
    }
    // The labels are read in a fixed order (title, today, on-date, scheduled, reconciled,
    // outstanding), which each case's expected list follows; an empty string is a line with
    // nothing to show.
    std::vector<std::string> lines() {
        panel->reloadBalances();
        return {panel->viewBar->TitleLabel->Text(),    panel->todaysBalanceLabel->Text(),
                panel->balanceOnLabel->Text(),         panel->scheduledBalanceLabel->Text(),
                panel->reconciledBalanceLabel->Text(), panel->outstandingBalanceLabel->Text()};
    }

    // Declared first among the members, so the fixed clock is in place before the store and the
    // panel are built and stays in place for the fixture's whole life.
    platform::ScopedNow now{Date(2024, 3, 15, 9)};
    RegisterStore store;
    std::shared_ptr<Storage::Account> account;
    std::shared_ptr<PWKAccountInformationViewController> panel;
};

TEST_F(PanelTest, BuildsBarFromAccountScopeWithPlaceholders) {
    EXPECT_EQ(panel->viewBar->viewScope(), Storage::Account::AllDates);
    EXPECT_EQ(panel->viewBar->TitleLabel->HelpMessage, "Sum of all confirmed items");
    // This is the placeholder text before any reload: the visible-items line starts at $0.00.
    EXPECT_EQ(panel->visibleItemBalanceLabel->Text(), "Balance of visible items: $0.00");
    EXPECT_EQ(panel->reconciledBalanceLabel->HelpMessage, "Sum of posted items");
}

TEST_F(PanelTest, BalanceLinesFollowTheStore) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> lines;
    };
    // The cases run in order on one store and are never undone, so each starts from the one
    // before; for example the third adds 10 to 129.75 for a balance of 139.75, and the fourth's
    // unconfirmed -5 leaves the balance at 139.75 and shows only as Scheduled.
    const Case cases[] = {
        {"worked example", [] {}, {"Balance: $129.75", "", "", "", "Reconciled: $79.75", "Outstanding: $50.00"}},
        {"all posted: reconciled equals current",
         [&] {
             // Once this entry is posted, the reconciled balance equals the current one, and the
             // Reconciled and Outstanding lines go empty.
             store.cash->setPostedDate(Date(2024, 3, 3));
             Storage::UpdateTransaction(store.cash);
         },
         {"Balance: $129.75", "", "", "", "", ""}},
        {"a counted deposit after today",
         [&] { store.enter(account, Date(2024, 3, 20), "10", "", "Later", /*posted=*/true); },
         {"Balance: $139.75", "Today: $129.75", "On 03/20/2024: $139.75", "", "", ""}},
        {"an unconfirmed withdrawal",
         [&] {
             auto planned = store.enter(account, Date(2024, 3, 25), "-5", "", "Planned");
             // With the confirm date cleared, the withdrawal counts only toward Scheduled.
             planned->setConfirmDate(std::nullopt);
             Storage::UpdateTransaction(planned);
         },
         {"Balance: $139.75", "Today: $129.75", "On 03/20/2024: $139.75", "Scheduled: -$5.00", "", ""}},
    };
    for (const auto& c : cases) {
        c.change();
        // Each change is saved before the panel is read, so the reload sees the stored state.
        store.context->save();
        EXPECT_EQ(lines(), c.lines) << c.what;
    }
    // After the last case the scheduled line holds -$5.00 and is drawn in the negative colour,
    // while today's positive 129.75 keeps the normal colour.
    EXPECT_EQ(panel->scheduledBalanceLabel->TextColor.value(), PWKAccountInformationViewController::NegativeColor);
    EXPECT_EQ(panel->todaysBalanceLabel->TextColor.value(), PWKAccountInformationViewController::NormalColor);
}

TEST_F(PanelTest, NegativeBalanceOfTodayIsRedAndTurnsBack) {
    // Today's balance is 129.75 - 500 = -370.25; the salary dated 20 March falls after today and
    // does not count toward it.
    auto big = store.enter(account, Date(2024, 3, 10), "-500", "", "Rent");
    store.enter(account, Date(2024, 3, 20), "1000", "", "Salary");
    store.context->save();
    lines();
    EXPECT_EQ(panel->todaysBalanceLabel->Text(), "Today: -$370.25");
    EXPECT_EQ(panel->todaysBalanceLabel->TextColor.value(), PWKAccountInformationViewController::NegativeColor);
    // At -100, today's balance becomes 129.75 - 100 = 29.75, positive again, so the colour returns
    // to normal on the next reload.
    big->setAmount(money("-100"));
    Storage::UpdateTransaction(big);
    store.context->save();
    lines();
    EXPECT_EQ(panel->todaysBalanceLabel->TextColor.value(), PWKAccountInformationViewController::NormalColor);
}

// Both failures throw NilObjectException: loading a panel that has no account, and reloading after
// the account's storage controller is cleared.
TEST_F(PanelTest, RefusesAnAccountWithoutStorageController) {
    auto lonely = platform::make<PWKAccountInformationViewController>();
    EXPECT_THROW(lonely->view(), platform::NilObjectException);
    account->setStorageController(nullptr);
    EXPECT_THROW(panel->reloadBalances(), platform::NilObjectException);
}

}  // namespace
}  // namespace registertest
