/*
 * Fills the storage controller's object context with one made-up account and its entries.
 * NewAccount inserts the account and sets EntryDate to now. Deposit and Withdrawal pass a signed
 * amount to Transaction, which dates the entry with EntryDate. AdvanceEntryDate moves that date
 * between entries, and Commit repairs the account's sort order and then saves. Account must be set
 * before any entry or Commit, or platform::require raises with kNoAccount.
 */
#include "app/ScreenshotAccountHelper.h"

#include "domain/Entry.h"
#include "domain/Register.h"
#include "platform/Exceptions.h"

namespace {

// The message platform::require raises with when Transaction or Commit is called before NewAccount
// has set Account.
constexpr const char* kNoAccount = "The sample-account builder has no account yet: NewAccount comes first.";
// Used by AdvanceEntryDate: 3 days become 259200 seconds.
constexpr int64_t kSecondsPerDay = 86400;

}  // namespace

ScreenshotAccountHelper::ScreenshotAccountHelper(std::shared_ptr<PWKStorageController> storageController)
    : StorageController(std::move(storageController)) {}

// Pre-increment: with CheckNumber set to 1000, the first call returns 1001 and leaves 1001 behind.
int64_t ScreenshotAccountHelper::NextCheck() { return ++CheckNumber; }

void ScreenshotAccountHelper::NewAccount(const std::string& title, platform::Currency initialBalance) {
    auto context = platform::require(platform::require(StorageController,
                                                       "The sample-account builder has no "
                                                       "storage controller.")
                                         ->objectContext(),
                                     "The storage controller has no object context.");
    // dynamic_pointer_cast yields null for an object that is not a Storage::Account, so this
    // require also stops a wrong entity type.
    Account = platform::require(std::dynamic_pointer_cast<Storage::Account>(
                                    context->insertNewObjectWithEntityName(Storage::Account::kEntityName)),
                                "The store made no account.");
    Account->setStorageController(StorageController);
    Account->setViewScope(Storage::Account::CurrentMonth);
    Account->setViewFilter(Storage::Account::ReconciledAndOutstanding);
    Account->setTitle(title);
    Account->setInitialBalance(initialBalance);
    // Each NewAccount resets the date, so the entries of a new account count from now.
    EntryDate = platform::Date::now();
}

void ScreenshotAccountHelper::Deposit(const std::string& type, const std::string& description,
                                      platform::Currency amount, const std::string& memo, bool posted, bool confirmed) {
    // The flags swap places here: Deposit takes posted then confirmed, and Transaction takes
    // confirmed then posted.
    Transaction(type, description, amount, memo, confirmed, posted);
}

void ScreenshotAccountHelper::Withdrawal(const std::string& type, const std::string& description,
                                         platform::Currency amount, const std::string& memo, bool posted,
                                         bool confirmed) {
    // Withdrawal stores the negated amount: 25.00 is stored as -25.00.
    Transaction(type, description, -amount, memo, confirmed, posted);
}

void ScreenshotAccountHelper::Transaction(const std::string& type, const std::string& description,
                                          platform::Currency amount, const std::string& memo, bool confirmed,
                                          bool posted) {
    // The confirm and posted dates are each either EntryDate or empty. Entries share one date
    // until AdvanceEntryDate moves it.
    Storage::newTransaction(platform::require(Account, kNoAccount),
                            {.eventDate = EntryDate,
                             .confirmDate = confirmed ? std::optional<platform::Date>(EntryDate) : std::nullopt,
                             .postedDate = posted ? std::optional<platform::Date>(EntryDate) : std::nullopt,
                             .amount = amount,
                             .description = description,
                             .memo = memo,
                             .type = type});
}

void ScreenshotAccountHelper::AdvanceEntryDate(int64_t days) {
    // The shift comes first and the snap to noon second: from 18:30 on a given day, 1 gives
    // 12:00:00 of the next day.
    EntryDate = Storage::atNoon(EntryDate.addingSeconds(days * kSecondsPerDay));
}

void ScreenshotAccountHelper::Commit() {
    // The repair runs before the save, so the saved entries carry their order and balances.
    Storage::repairAccountSortOrder(platform::require(Account, kNoAccount));
    platform::require(StorageController->objectContext(), "The storage controller has no object context.")->save();
}
