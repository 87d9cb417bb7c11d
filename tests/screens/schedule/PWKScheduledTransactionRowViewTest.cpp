/*
 * Tests the schedule list row. setupForObject fills the description, date and amount labels from a
 * ScheduledTransaction, and Resize lays the three labels out across the row's width. The fixture
 * inserts unsaved schedules into a RegisterStore context for one Checking account. The first test
 * reuses one row for every case, so any state left over from an earlier case would show.
 */
#include "screens/schedule/PWKScheduledTransactionRowView.h"

#include "tests/screens/RegisterStoreSupport.h"
#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/controls/VL2StaticTextView.h"

namespace registertest {
namespace {

using platform::Date;
using Schedule = Storage::ScheduledTransaction;

class ScheduleRowTest : public RegisterTest {
protected:
    ScheduleRowTest() { account = store.makeAccount("Checking", "0"); }

    std::shared_ptr<Schedule> schedule(int64_t eventType, bool enabled, std::optional<Date> due, const char* amount) {
        // Inserts the schedule by entity name and casts it; nothing is saved.
        auto made =
            std::dynamic_pointer_cast<Schedule>(store.context->insertNewObjectWithEntityName(Schedule::kEntityName));
        made->setAccount(account);
        made->setDescription("Rent");
        made->setEventType(eventType);
        made->setEnabled(enabled);
        made->setEventDate(due);
        made->setAmount(money(amount));
        return made;
    }

    RegisterStore store;
    std::shared_ptr<Storage::Account> account;
};

TEST_F(ScheduleRowTest, ShowsTheDueDateOrAWordInItsPlace) {
    struct Case {
        const char* name;
        int64_t eventType;
        bool enabled;
        std::optional<Date> due;
        const char* amount;
        const char* date;
        const char* amountText;
    };
    const Date due(2026, 12, 20, 12);
    // Soon and Someday show their word whatever the enabled flag or date. Dated shows the date
    // only when the schedule is enabled and has one. Disabled, dateless or unknown event types
    // show "Not Set". Negative amounts put the minus before the currency sign, as in "-$40.00".
    const Case cases[] = {
        {"soon, whatever else", Schedule::Soon, false, std::nullopt, "25", "Soon", "$25.00"},
        {"someday, whatever else", Schedule::Someday, true, due, "25", "Someday", "$25.00"},
        {"dated and enabled", Schedule::Dated, true, due, "-40", "12/20/2026", "-$40.00"},
        {"disabled", Schedule::Dated, false, due, "-40", "Not Set", "-$40.00"},
        {"run out", Schedule::Dated, true, std::nullopt, "0", "Not Set", "$0.00"},
        {"unknown event type", 7, true, due, "1", "Not Set", "$1.00"},
    };
    // One row shows every case in turn, as a reused row does.
    auto row = platform::make<PWKScheduledTransactionRowView>(PWKScheduledTransactionRowView::ReuseIdentifier);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        row->setupForObject(schedule(c.eventType, c.enabled, c.due, c.amount));
        EXPECT_EQ(row->descriptionView->Text(), "Rent");
        EXPECT_EQ(row->dateView->Text(), c.date);
        EXPECT_EQ(row->amountView->Text(), c.amountText);
    }
    // A null schedule throws NilObjectException rather than blanking the labels.
    EXPECT_THROW(row->setupForObject(nullptr), platform::NilObjectException);
}

TEST_F(ScheduleRowTest, LabelsFollowTheRowWidth) {
    struct Case {
        int64_t width;
        int64_t description[2];
        int64_t date[2];
        int64_t amount[2];
    };
    // Margins are 10 on each side, the amount is 100 wide, the date 110, and a gap of 10 sits
    // before the date. The description takes the rest: at width 500 the amount spans 390 to 490,
    // the date 280 to 390, and the description 10 to 270.
    const Case cases[] = {
        {500, {10, 270}, {280, 390}, {390, 490}},
        {1024, {10, 794}, {804, 914}, {914, 1014}},
        // Narrower than the fixed columns: the description gets no room, the others follow its edge.
        {200, {10, 10}, {20, 130}, {130, 230}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto row = platform::make<PWKScheduledTransactionRowView>(PWKScheduledTransactionRowView::ReuseIdentifier);
        row->Resize(c.width, 20, /*refresh=*/false);
        const std::pair<std::shared_ptr<VL2StaticTextView>, const int64_t*> labels[] = {
            {row->descriptionView, c.description}, {row->dateView, c.date}, {row->amountView, c.amount}};
        for (const auto& [label, span] : labels) {
            EXPECT_EQ(label->Left(), span[0]);
            EXPECT_EQ(label->Left() + label->Width(), span[1]);
            EXPECT_EQ(label->Top(), 0);
            EXPECT_EQ(label->Height(), 20);
        }
    }
    // The amount is right-aligned and the date left-aligned.
    auto row = platform::make<PWKScheduledTransactionRowView>(PWKScheduledTransactionRowView::ReuseIdentifier);
    EXPECT_EQ(row->amountView->Alignment, Vorlen2Engine::AlignRight);
    EXPECT_EQ(row->dateView->Alignment, Vorlen2Engine::AlignLeft);
}

}  // namespace
}  // namespace registertest
