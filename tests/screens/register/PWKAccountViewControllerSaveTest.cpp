// Covers: screens/register/PWKAccountViewController.cpp (the update after a save),
// screens/register/PWKAccountInformationViewController.cpp (applySavedChange), domain/SavedChanges.cpp and
// Storage::patchTransactionRows (domain/TransactionRows.cpp), through the registers of two accounts.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "domain/Entry.h"
#include "screens/register/PWKAccountInformationViewController.h"
#include "screens/register/PWKAccountViewController.h"
#include "screens/register/PWKTableHeaderView.h"
#include "screens/register/PWKViewOptionsBar.h"
#include "tests/screens/RegisterStoreSupport.h"
#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/controls/VL2SearchFieldView.h"
#include "viewkit/controls/VL2StaticTextView.h"

namespace registertest {
namespace {

using platform::Date;
using Storage::Account;
using Storage::Transaction;
using TransactionPtr = std::shared_ptr<Transaction>;
using RegisterPtr = std::shared_ptr<PWKAccountViewController>;

// Everything a register shows that a save may change.
struct Shown {
    // Object IDs in the register's cache order; balances runs parallel to it, one formatted
    // balance per row.
    std::vector<int64_t> rows;
    std::vector<std::string> balances;
    // A set, so the order in which rows were selected does not affect the comparison.
    std::set<int64_t> selected;
    std::vector<std::string> labels;

    // The defaulted comparison checks all four members, so one EXPECT_EQ catches any difference in
    // rows, balances, selection or panel text.
    bool operator==(const Shown&) const = default;
};

// Lets gtest print a Shown in failure messages, as each row's id=balance followed by the selected
// ids and the labels.
void PrintTo(const Shown& shown, std::ostream* out) {
    *out << "rows";
    for (size_t i = 0; i < shown.rows.size(); ++i) *out << " " << shown.rows[i] << "=" << shown.balances[i];
    *out << "; selected";
    for (int64_t id : shown.selected) *out << " " << id;
    for (const auto& label : shown.labels) *out << "; " << label;
}

// How the register is set to show its rows before the save.
struct View {
    const char* name;
    std::function<void(PWKAccountViewController&)> apply;
    // Whether rows that move can be patched under it (the register order).
    bool inRegisterOrder = true;
};

// Checking (100.00) with ten transactions in February and March 2024, two on 5 March, some posted, one unconfirmed
// and one void; Savings (500.00) with two. Both registers open on 15 March 2024, with three rows of Checking
// selected.
class RegisterAfterSaveTest : public RegisterTest {
protected:
    RegisterAfterSaveTest() {
        checking = store.makeAccount("Checking", "100");
        // AllDates makes every transaction part of the view regardless of its date; only the March
        // view narrows this.
        checking->setViewScope(Account::AllDates);
        savings = store.makeAccount("Savings", "500");
        savings->setViewScope(Account::AllDates);
        struct Row {
            Date date;
            const char* amount;
            const char* description;
            bool posted;
        };
        const Row rows[] = {
            {Date(2024, 2, 3), "1000", "Salary", true},       {Date(2024, 2, 10), "-45.10", "Groceries", true},
            {Date(2024, 2, 20), "-12", "Cinema", true},       {Date(2024, 3, 1), "-80", "Electricity", false},
            {Date(2024, 3, 5), "-20.25", "Groceries", false}, {Date(2024, 3, 5), "-3.50", "Coffee", false},
            {Date(2024, 3, 8), "250", "Refund", false},       {Date(2024, 3, 12), "-60", "Groceries", false},
        };
        // entries keeps the rows in table order, so entries[4] is the 5 March groceries and
        // entries[5] the 5 March coffee, the two rows that share a day.
        for (const auto& row : rows)
            entries.push_back(store.enter(checking, row.date, row.amount, "", row.description, row.posted));
        unconfirmed = store.enter(checking, Date(2024, 3, 20), "-30", "", "Phone");
        // The confirm date is cleared after entering, and UpdateTransaction stores the row again
        // in its unconfirmed state.
        unconfirmed->setConfirmDate(std::nullopt);
        Storage::UpdateTransaction(unconfirmed);
        voided = store.enter(checking, Date(2024, 3, 9), "-99", "", "Mistake");
        // The void date matches the event date, 9 March.
        voided->setVoidDate(Date(2024, 3, 9));
        Storage::UpdateTransaction(voided);
        store.enter(savings, Date(2024, 1, 15), "100", "", "Interest");
        store.enter(savings, Date(2024, 3, 2), "-50", "", "Fee");
        // A single save before any register opens, so the registers start from the stored setup
        // and this save is not counted as a patch.
        store.context->save();
    }
    ~RegisterAfterSaveTest() override { closeSheets(); }

    // Each register gets a 1024 by 750 frame and is attached to the window so its list lays out
    // real rows.
    RegisterPtr open(const std::shared_ptr<Account>& account) {
        auto controller = platform::make<PWKAccountViewController>(account);
        auto view = controller->view();
        view->setFrame(Rect(0, 0, 1024, 750));
        view->Attach(window);
        return controller;
    }

    static Shown shown(PWKAccountViewController& controller) {
        Shown result;
        // Rows and balances are read from transactionCache, the register's own row list, rather
        // than from the store.
        const auto& rows = controller.transactionCache;
        for (size_t i = 0; i < rows.size(); ++i) {
            result.rows.push_back(rows.objectIDAt(i));
            result.balances.push_back(Storage::FormattedString(rows.at(int64_t(i))->balance()));
        }
        // Selected list rows are mapped back to object IDs through the cache row at each path.
        for (const auto& path : controller.mainList->indexPathsForSelectedRows()) {
            result.selected.insert(rows.objectIDAt(size_t(VL2ListViewIndexPathCategory::row(path))));
        }
        // The seven panel labels are captured in a fixed order, so the panel's text after a save
        // is compared as well as the rows.
        auto panel = controller.informationController;
        for (const auto& label : {panel->viewBar->TitleLabel, panel->todaysBalanceLabel, panel->balanceOnLabel,
                                  panel->visibleItemBalanceLabel, panel->outstandingBalanceLabel,
                                  panel->reconciledBalanceLabel, panel->scheduledBalanceLabel}) {
            result.labels.push_back(label->Text());
        }
        return result;
    }

    // What a refill of the register shows now, with the rows selected before the save that are still shown.
    static Shown refilled(PWKAccountViewController& controller, const std::set<int64_t>& selectedBefore) {
        // A full refresh and a balance reload rebuild everything from the store, giving the
        // reference the patched state is compared with.
        controller.refreshTransactionTable();
        controller.informationController->reloadBalances();
        Shown result = shown(controller);
        // The refresh's own selection is not used; instead the earlier selection, limited to rows
        // that are still shown, is what a patch is expected to keep.
        result.selected.clear();
        for (int64_t id : result.rows) {
            if (selectedBefore.contains(id)) result.selected.insert(id);
        }
        return result;
    }

    void select(PWKAccountViewController& controller, const std::vector<TransactionPtr>& transactions) {
        VL2IndexPathList paths;
        for (const auto& transaction : transactions) {
            // A transaction the current view does not show has no index path and is skipped; if
            // none is shown, nothing is selected.
            if (auto path = controller.indexPathForTransaction(transaction)) paths.push_back(path);
        }
        if (!paths.empty()) controller.mainList->selectRowsAtIndexPaths(paths);
    }

public:
    // Declared first among the data members, so the clock is fixed before the store is built and
    // until the fixture is destroyed.
    platform::ScopedNow now{Date(2024, 3, 15, 9)};
    RegisterStore store;
    std::shared_ptr<Account> checking;
    std::shared_ptr<Account> savings;
    std::vector<TransactionPtr> entries;
    TransactionPtr unconfirmed;
    TransactionPtr voided;
};

// A change made as the editors, the row menu and delete make it, then saved.
struct Change {
    const char* name;
    std::function<void(RegisterAfterSaveTest&)> make;
    // Whether rows of Checking move (and so need the register order to be patched).
    bool moves = true;
};

// An edit as the editor finishes it: the transaction placed again, with its transfer's other side.
void edit(const TransactionPtr& transaction, const std::function<void(Transaction&)>& change) {
    // The change is applied first; UpdateTransactionAndTransfer then places the transaction again,
    // with the other side of its transfer.
    change(*transaction);
    Storage::UpdateTransactionAndTransfer(transaction);
}

// Parameterised over every change crossed with every view.
class RegisterAfterSave : public RegisterAfterSaveTest, public testing::WithParamInterface<std::tuple<Change, View>> {};

TEST_P(RegisterAfterSave, ShowsWhatARefillShows) {
    const auto& [change, view] = GetParam();
    auto checkingRegister = open(checking);
    auto savingsRegister = open(savings);
    // The same view is applied to both registers, so Savings is checked under it too.
    view.apply(*checkingRegister);
    view.apply(*savingsRegister);
    // Rows 1, 4 and 7 of Checking are selected; in a view that hides some of them, fewer end up
    // selected, and selectedBefore records what really was.
    select(*checkingRegister, {entries[1], entries[4], entries[7]});
    const std::set<int64_t> selectedBefore = shown(*checkingRegister).selected;
    // The save observer counts each save the change makes, so a change that saves several times
    // (the edited and deleted transfer saves three times) expects that many patches.
    const int64_t patchesBefore = checkingRegister->patchCount();
    int64_t saves = 0;
    store.context->addDidSaveObserver([&saves](const auto&) { ++saves; });

    change.make(*this);
    store.context->save();

    const Shown patchedChecking = shown(*checkingRegister);
    const Shown patchedSavings = shown(*savingsRegister);
    // The patch count is only required when the view is in register order or nothing moves;
    // otherwise a refill is an allowed outcome.
    if (view.inRegisterOrder || !change.moves) {
        EXPECT_EQ(checkingRegister->patchCount(), patchesBefore + saves) << "a save was not patched";
    }
    // The patched state is captured before refilled runs, because refilled refreshes the
    // controller and would overwrite it.
    EXPECT_EQ(patchedChecking, refilled(*checkingRegister, selectedBefore));
    // Savings had nothing selected, so its refill is compared with an empty selection.
    EXPECT_EQ(patchedSavings, refilled(*savingsRegister, {}));
}

// Each change is made as the app would make it; the transfers touch both accounts, so Savings is
// checked as well as Checking.
const Change kChanges[] = {
    {"InsertAtTheEnd",
     [](RegisterAfterSaveTest& t) { t.store.enter(t.checking, Date(2024, 3, 15), "-12.50", "ATM", "Groceries"); }},
    {"InsertInThePast",
     [](RegisterAfterSaveTest& t) { t.store.enter(t.checking, Date(2024, 2, 15), "-7", "", "Books"); }},
    {"InsertOnADayWithRows",
     [](RegisterAfterSaveTest& t) { t.store.enter(t.checking, Date(2024, 3, 5), "-1", "", "Groceries", true); }},
    {"DateMovedEarlier",
     [](RegisterAfterSaveTest& t) { edit(t.entries[6], [](Transaction& x) { x.setEventDate(Date(2024, 2, 1)); }); }},
    {"DateMovedLater",
     [](RegisterAfterSaveTest& t) { edit(t.entries[1], [](Transaction& x) { x.setEventDate(Date(2024, 3, 14)); }); }},
    {"AmountChanged",
     [](RegisterAfterSaveTest& t) { edit(t.entries[3], [](Transaction& x) { x.setAmount(money("-85.55")); }); }},
    {"DescriptionChanged",
     [](RegisterAfterSaveTest& t) { edit(t.entries[5], [](Transaction& x) { x.setDescription("Groceries"); }); }},
    {"Confirmed",
     [](RegisterAfterSaveTest& t) { edit(t.unconfirmed, [](Transaction& x) { x.setConfirmDate(Date(2024, 3, 15)); }); },
     /*moves=*/false},
    {"Unconfirmed",
     [](RegisterAfterSaveTest& t) { edit(t.entries[2], [](Transaction& x) { x.setConfirmDate(std::nullopt); }); },
     /*moves=*/false},
    {"Voided",
     [](RegisterAfterSaveTest& t) { edit(t.entries[4], [](Transaction& x) { x.setVoidDate(Date(2024, 3, 15)); }); },
     /*moves=*/false},
    {"VoidCleared",
     [](RegisterAfterSaveTest& t) { edit(t.voided, [](Transaction& x) { x.setVoidDate(std::nullopt); }); },
     /*moves=*/false},
    {"Posted",
     [](RegisterAfterSaveTest& t) { edit(t.entries[3], [](Transaction& x) { x.setPostedDate(Date(2024, 3, 15)); }); }},
    {"Deleted", [](RegisterAfterSaveTest& t) { Storage::DeleteTransaction(t.entries[4]); }},
    {"DeletedFirst", [](RegisterAfterSaveTest& t) { Storage::DeleteTransaction(t.entries[0]); }},
    {"TransferIn",
     [](RegisterAfterSaveTest& t) {
         // enterTransfer makes both sides at once: money leaves Savings and arrives in Checking on
         // 6 March.
         Storage::enterTransfer({.from = t.savings,
                                 .to = t.checking,
                                 .amount = money("75"),
                                 .shared = {.eventDate = Date(2024, 3, 6), .confirmDate = Date(2024, 3, 6)}});
     }},
    {"TransferEditedAndDeleted",
     [](RegisterAfterSaveTest& t) {
         // The returned pair holds both sides, outgoing in Checking and incoming in Savings.
         auto pair =
             Storage::enterTransfer({.from = t.checking,
                                     .to = t.savings,
                                     .amount = money("40"),
                                     .shared = {.eventDate = Date(2024, 3, 13), .confirmDate = Date(2024, 3, 13)}});
         // Saved here so that entering, editing and deleting are three separate saves, each one
         // patched on its own.
         t.store.context->save();
         // The incoming side is edited; the edit also places the other side in Checking, so the
         // Checking row moves to 25 February too.
         edit(pair.incoming, [](Transaction& x) {
             x.setAmount(money("42"));
             x.setEventDate(Date(2024, 2, 25));
         });
         t.store.context->save();
         // Deleting the outgoing side is the third change; its save is the one made by the test
         // body.
         Storage::DeleteTransaction(pair.outgoing);
     }},
    {"NothingOfTheAccount",
     [](RegisterAfterSaveTest& t) { t.store.enter(t.savings, Date(2024, 3, 10), "-5", "", "Fee"); }, /*moves=*/false},
};

// Selects the header column, sets its direction on the cell, then refreshes so the table is sorted
// that way before the save.
void sortBy(PWKAccountViewController& controller, int64_t column, bool ascending) {
    auto cell = controller.listHeaderView->columnAtIndex(column);
    controller.listHeaderView->selectCell(cell);
    cell->ascending = ascending;
    controller.refreshTransactionTable();
}

const View kViews[] = {
    {"NewestFirst", [](PWKAccountViewController&) {}},
    {"OldestFirst", [](PWKAccountViewController& c) { sortBy(c, 0, /*ascending=*/true); }},
    {"Search",
     [](PWKAccountViewController& c) {
         // The search text is set and the table refreshed so the filter is in force before the
         // change is saved.
         c.searchField->setText("groc");
         c.refreshTransactionTable();
     }},
    {"OutstandingOnly", [](PWKAccountViewController& c) { c.showOutstandingOnlyItems(); }},
    {"ReconciledOnly", [](PWKAccountViewController& c) { c.showReconciledOnlyItems(); }},
    {"March",
     [](PWKAccountViewController& c) { c.informationController->viewBar->setViewScope(Account::CurrentMonth); }},
    {"ByDescription", [](PWKAccountViewController& c) { sortBy(c, 2, /*ascending=*/true); }, /*inRegisterOrder=*/false},
};

// Test names join the change and the view with an underscore, for example Deleted_Search.
INSTANTIATE_TEST_SUITE_P(ChangesAndViews, RegisterAfterSave,
                         testing::Combine(testing::ValuesIn(kChanges), testing::ValuesIn(kViews)),
                         [](const testing::TestParamInfo<RegisterAfterSave::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// A save whose change is too large to patch refills: many new rows, rows that change places without moving.
TEST_F(RegisterAfterSaveTest, LargeOrUnexpectedChangesRefill) {
    auto controller = open(checking);
    select(*controller, {entries[2]});
    const std::set<int64_t> selectedBefore = shown(*controller).selected;
    int64_t patches = controller->patchCount();
    // An import: more new rows than a patch takes.
    for (size_t i = 0; i <= PWKSavedChanges::kMostMovedRows; ++i) {
        store.enter(checking, Date(2024, 3, 1 + int(i % 14)), "-1", "", "Imported");
    }
    store.context->save();
    // An unchanged patch count shows the save was handled by a refill instead.
    EXPECT_EQ(controller->patchCount(), patches);
    // The cache holds the 8 entries, the unconfirmed and the void row (the 2), and every imported
    // row.
    EXPECT_EQ(controller->transactionCache.size(), entries.size() + 2 + PWKSavedChanges::kMostMovedRows + 1);
    EXPECT_EQ(shown(*controller), refilled(*controller, selectedBefore));

    // Rows that keep their dates but change places (a chain rebuilt into another order).
    patches = controller->patchCount();
    // entries[4] and entries[5] share 5 March; swapping their sort orders changes their places
    // without changing any date.
    const int64_t position = entries[4]->sortOrder();
    entries[4]->setSortOrder(position + 1);
    entries[5]->setSortOrder(position);
    store.context->save();
    // This swap is not patched either, and the refill still keeps the earlier selection.
    EXPECT_EQ(controller->patchCount(), patches);
    EXPECT_EQ(shown(*controller), refilled(*controller, selectedBefore));
    // repairAccountSortOrder rebuilds the orders; after saving, the shown state must still match a
    // refill.
    Storage::repairAccountSortOrder(checking);
    store.context->save();
    EXPECT_EQ(shown(*controller), refilled(*controller, selectedBefore));
}

// The editor's finish saves once and shows the new row selected, patched, without querying the whole account.
TEST_F(RegisterAfterSaveTest, EditorFinishPatchesOnce) {
    auto controller = open(checking);
    const int64_t refills = controller->refillCount();
    const int64_t patches = controller->patchCount();
    // A new 15 March withdrawal in Checking, passed to the editor as it would be for a new entry.
    auto transaction = Storage::newTransaction(checking, {.eventDate = Date(2024, 3, 15),
                                                          .confirmDate = Date(2024, 3, 15),
                                                          .amount = money("-12.50"),
                                                          .description = "Groceries",
                                                          .type = "ATM"});
    PWKTransactionEditorViewController::presentOn(controller, transaction, false, controller);
    auto editor = std::dynamic_pointer_cast<PWKTransactionEditorViewController>(controller->modalViewController());
    ASSERT_TRUE(editor);
    // Called directly, as the editor's finish calls it.
    controller->didFinishTransactionEditor(*editor);
    // The finish must add exactly one refill and one patch.
    EXPECT_EQ(controller->refillCount(), refills + 1);
    EXPECT_EQ(controller->patchCount(), patches + 1);
    // Below the unconfirmed row of 20 March.
    EXPECT_EQ(controller->transactionCache.at(1), transaction);
    const Shown patched = shown(*controller);
    // Only the new row is selected after the finish, and a refill keeping that selection must show
    // the same.
    EXPECT_EQ(patched.selected, std::set<int64_t>{transaction->objectID()});
    EXPECT_EQ(patched, refilled(*controller, patched.selected));
}

}  // namespace
}  // namespace registertest
