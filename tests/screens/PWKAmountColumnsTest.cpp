// Covers: screens/PWKAmountWidth.cpp, the amount columns of screens/register/PWKAccountViewController.cpp and
// screens/schedule/PWKScheduleViewController.cpp.
#include "screens/PWKAmountWidth.h"

#include <gtest/gtest.h>

#include "domain/Scheduling.h"
#include "screens/register/PWKAccountViewController.h"
#include "screens/register/PWKTableHeaderView.h"
#include "screens/register/PWKTransactionRowView.h"
#include "screens/schedule/PWKScheduleViewController.h"
#include "screens/schedule/PWKScheduledTransactionRowView.h"
#include "tests/screens/RegisterStoreSupport.h"
#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/controls/VL2SearchFieldView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace registertest {
namespace {

using platform::Date;

// The font-size preference's largest step: 4 points above the system size.
constexpr int64_t kXLargeOffset = 4;

// The width a label's text takes in the label's own font.
int64_t textWidth(VL2StaticTextView& label) {
    VL2Graphics g;
    label.setupForSize(g);
    return g.StringWidth(label.Text());
}

// "Checking" on 15 March 2024 with a withdrawal of 109,572.36 that takes the balance below zero, and a small
// deposit, shown in the register or the schedule screen filling the 1024 x 750 window.
class AmountColumns : public RegisterTest {
protected:
    AmountColumns() {
        account = store.makeAccount("Checking", "100");
        account->setViewScope(Storage::Account::AllDates);
        store.enter(account, Date(2024, 3, 1), "12.5", "ATM", "Cash");
        store.enter(account, Date(2024, 3, 2), "-109572.36", "101", "Roof");
        store.context->save();
    }
    ~AmountColumns() override {
        if (shown) shown->view()->Detach();
        Vorlen2Theme::CurrentTheme()->OffsetFontSize(0);
    }

    void setFontOffset(int64_t offset) {
        Vorlen2Theme::CurrentTheme()->OffsetFontSize(offset);
        application->RefreshTheme();
    }
    template <class Controller>
    std::shared_ptr<Controller> open() {
        auto controller = platform::make<Controller>(account);
        auto view = controller->view();
        view->setFrame(Rect(0, 0, 1024, 750));
        view->Attach(window);
        controller->viewDidAppear(false);
        shown = controller;
        return controller;
    }
    template <class Row>
    std::shared_ptr<Row> rowView(VL2ListView& list, int64_t row) {
        return std::dynamic_pointer_cast<Row>(list.cellForRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, row})));
    }

    platform::ScopedNow now{Date(2024, 3, 15, 9)};
    RegisterStore store;
    std::shared_ptr<Storage::Account> account;
    std::shared_ptr<VL2ViewController> shown;
};

// Every amount and balance label of the register is as wide as its text at the normal size and at X-Large, the
// header's cells stay over their labels, and the description keeps the rest of the row.
TEST_F(AmountColumns, TheRegistersAmountsFitAtEveryFontSize) {
    for (int64_t offset : {int64_t(0), kXLargeOffset}) {
        SCOPED_TRACE(offset);
        setFontOffset(offset);
        auto controller = open<PWKAccountViewController>();
        auto& list = *controller->mainList;
        auto roof = rowView<PWKTransactionRowView>(list, 0);
        ASSERT_TRUE(roof);
        ASSERT_EQ(roof->withdrawalView->Text(), "-$109,572.36");
        ASSERT_EQ(roof->balanceView->Text(), "-$109,459.86");
        for (int64_t row : {0, 1}) {
            auto view = rowView<PWKTransactionRowView>(list, row);
            for (const auto& label : {view->depositView, view->withdrawalView, view->balanceView}) {
                EXPECT_LE(textWidth(*label), label->Width()) << label->Text();
            }
        }
        auto header = controller->listHeaderView;
        for (int64_t column : {3, 4, 5}) {
            EXPECT_EQ(header->columnAtIndex(column)->Width(), controller->amountColumnWidth());
        }
        for (const auto& label : {roof->depositView, roof->withdrawalView, roof->balanceView}) {
            EXPECT_EQ(label->Width(), controller->amountColumnWidth() - 10);
        }
        EXPECT_EQ(roof->withdrawalView->Left() - roof->depositView->Left(), controller->amountColumnWidth());
    }
}

// The width follows the widest amount held, not a larger fixed width: small amounts keep the narrowest columns,
// and a larger font measures again while the register is open.
TEST_F(AmountColumns, TheWidthFollowsTheWidestAmountAndTheFont) {
    auto controller = open<PWKAccountViewController>();
    auto search = controller->searchField;
    search->setText("Cash");
    controller->searchPhraseDidChange(search);
    EXPECT_EQ(controller->amountColumnWidth(), PWKAccountViewController::AmountColumnWidth);

    search->setText("Roof");
    controller->searchPhraseDidChange(search);
    const int64_t normal = controller->amountColumnWidth();
    EXPECT_GE(normal, PWKAccountViewController::AmountColumnWidth);

    setFontOffset(kXLargeOffset);
    EXPECT_GT(controller->amountColumnWidth(), normal);
    auto roof = rowView<PWKTransactionRowView>(*controller->mainList, 0);
    ASSERT_TRUE(roof);
    EXPECT_LE(textWidth(*roof->withdrawalView), roof->withdrawalView->Width());
    EXPECT_EQ(controller->listHeaderView->columnAtIndex(4)->Width(), roof->withdrawalView->Width() + 10);

    search->setText("Cash");
    controller->searchPhraseDidChange(search);
    EXPECT_LT(controller->amountColumnWidth(), roof->withdrawalView->Width() + 10) << "narrower rows, narrower columns";
}

TEST_F(AmountColumns, TheSchedulesAmountsFitAtXLarge) {
    auto schedule = std::dynamic_pointer_cast<Storage::ScheduledTransaction>(
        store.context->insertNewObjectWithEntityName(Storage::ScheduledTransaction::kEntityName));
    schedule->setAccount(account);
    schedule->setEnabled(true);
    schedule->setEventType(Storage::ScheduledTransaction::Dated);
    schedule->setDescription("Roof");
    schedule->setAmount(money("-109572.36"));
    schedule->setEventDate(Date(2024, 4, 1, 12));
    Storage::UpdateScheduledTransaction(schedule);
    store.context->save();

    setFontOffset(kXLargeOffset);
    auto controller = open<PWKScheduleViewController>();
    auto row = rowView<PWKScheduledTransactionRowView>(*controller->mainList, 0);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->amountView->Text(), "-$109,572.36");
    EXPECT_LE(textWidth(*row->amountView), row->amountView->Width());
    auto amountColumn = controller->listHeaderView->columnAtIndex(2);
    EXPECT_EQ(amountColumn->Width(), row->amountView->Width() + 10);
    EXPECT_EQ(row->amountView->Left() + row->amountView->Width(), amountColumn->Left() + amountColumn->Width() - 10);
}

// The measured form has every digit as wide as the font's widest, so any amount of no more digits fits.
TEST_F(AmountColumns, TheWidestDigitsFormOfTheExtremesIsMeasured) {
    auto font = Vorlen2Theme::CurrentTheme()->ControlFont;
    PWKAmountWidth widths;
    EXPECT_EQ(widths.textWidth(font), 0);
    EXPECT_TRUE(widths.note(money("12.5")));
    EXPECT_FALSE(widths.note(money("12.5")));
    EXPECT_TRUE(widths.note(money("-109572.36")));
    EXPECT_FALSE(widths.note(money("3"))) << "between the extremes";
    const std::string form = PWKAmountWidth::widestDigitsForm(money("-109572.36"), font);
    ASSERT_EQ(form.size(), std::string("-$109,572.36").size());
    EXPECT_EQ(form.find_first_not_of("-$,." + std::string(1, form[2])), std::string::npos) << form;
    VL2Graphics g;
    g.setFont(font);
    EXPECT_EQ(widths.textWidth(font), g.StringWidth(form));
    for (const char* amount : {"-888,888.88", "-111,111.11", "-999,999.99"}) {
        EXPECT_LE(g.StringWidth(std::string("-$") + (amount + 1)), widths.textWidth(font)) << amount;
    }
    widths.reset();
    EXPECT_EQ(widths.textWidth(font), 0);
}

}  // namespace
}  // namespace registertest
