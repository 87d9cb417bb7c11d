/*
 * Holds one object context at a time and turns its saves into announcements. Before a save,
 * objectContextWillSave records the inserted, changed and deleted objects as pending changes;
 * after it, objectContextDidSave makes them the announced changes, gives the save a number and
 * posts the transaction and account notifications. When a failed save carries a store code the
 * user can act on, the context is rolled back and a save with no change list is announced. The
 * controller also fetches the accounts by title, posts each account's schedules and reads balances
 * of several kinds.
 */
#include "domain/PWKStorageController.h"

#include <utility>

#include "domain/App.h"
#include "domain/AttributeKeys.h"
#include "domain/Balances.h"
#include "domain/FetchSupport.h"
#include "domain/Register.h"
#include "domain/Scheduling.h"
#include "persistence/StorageException.h"
#include "platform/Exceptions.h"
#include "viewkit/core/VL2NotificationCenter.h"

// Replacing one context with another directly throws, so a caller always detaches with null before
// attaching the next.
void PWKStorageController::setObjectContext(const std::shared_ptr<OskeraStorage::ObjectContext>& context) {
    if (activeObjectContext_ && context) {
        throw platform::OutOfBoundsException(
            "The storage controller has an object context already; assign null first.");
    }
    // The old context's observers and failure handler are removed first, so it can no longer call
    // back into this controller.
    if (activeObjectContext_) {
        activeObjectContext_->removeWillSaveObserver(willSaveObserverToken_);
        activeObjectContext_->removeDidSaveObserver(didSaveObserverToken_);
        activeObjectContext_->setSaveFailureHandler(nullptr);
    }
    activeObjectContext_ = context;
    // Null only detaches; no callbacks are installed.
    if (!context) return;
    // The callbacks hold the controller weakly: the context it owns must not keep it alive.
    std::weak_ptr<PWKStorageController> controller = weakAs<PWKStorageController>();
    willSaveObserverToken_ = context->addWillSaveObserver(
        [controller](const auto& savingContext, const auto& inserted, const auto& changed, const auto& deleted) {
            if (auto self = controller.lock()) self->objectContextWillSave(savingContext, inserted, changed, deleted);
        });
    didSaveObserverToken_ = context->addDidSaveObserver([controller](const auto& savingContext) {
        if (auto self = controller.lock()) self->objectContextDidSave(savingContext);
    });
    context->setSaveFailureHandler([controller](const auto& savingContext, const std::exception_ptr& failure) {
        auto self = controller.lock();
        return self && self->objectContextDidFailToSave(savingContext, failure);
    });
}

namespace {

// The store's refusals that the user can do something about, by SQLite's primary result code.
struct SaveFailure {
    int code;
    const char* reason;
};
// Only these primary codes yield a message; every other code gives none, and the failure is left
// unanswered.
constexpr SaveFailure kSaveFailures[] = {
    {3, "the file may not be written"},            // SQLITE_PERM
    {5, "the file is in use by another program"},  // SQLITE_BUSY
    {6, "the file is in use by another program"},  // SQLITE_LOCKED
    {7, "there is not enough memory"},             // SQLITE_NOMEM
    {8, "the file is read-only"},                  // SQLITE_READONLY
    {10, "the file could not be written"},         // SQLITE_IOERR
    {11, "the file is damaged"},                   // SQLITE_CORRUPT
    {13, "the disk is full"},                      // SQLITE_FULL
    {14, "the file could not be opened"},          // SQLITE_CANTOPEN
    {22, "the file is too large"},                 // SQLITE_NOLFS
    {26, "the file is damaged"},                   // SQLITE_NOTADB
};

}  // namespace

std::optional<std::string> PWKStorageController::saveFailureMessage(int64_t errorCode) {
    for (const SaveFailure& failure : kSaveFailures) {
        // SQLite's extended codes keep the primary code in the low byte: 266 & 0xFF is 10, so it
        // reads "could not be written". Zero and negative codes match nothing.
        if (failure.code == (errorCode & 0xFF) && errorCode > 0) {
            return std::string("The change could not be saved: ") + failure.reason + ".";
        }
    }
    return std::nullopt;
}

bool PWKStorageController::objectContextDidFailToSave(const std::shared_ptr<OskeraStorage::ObjectContext>& context,
                                                      const std::exception_ptr& failure) {
    std::optional<std::string> message;
    // The failure is rethrown only to learn its type. Only a StorageException carries a code, and
    // any other failure leaves the message empty.
    try {
        std::rethrow_exception(failure);
    } catch (const OskeraStorage::StorageException& e) {
        message = saveFailureMessage(e.errorNumber());
    } catch (...) {}
    // With no message or no context, nothing is rolled back, and the answer is false.
    if (!message || !context) return false;
    // The program goes on with what was last saved: the edits go, and the screens show the store again, refilled
    // (the changes the failed save announced never reached the file, so nothing may be patched with them).
    context->rollback();
    // The pending list is cleared before the announcement, so the announced changes are null
    // rather than the failed save's changes.
    pendingChanges_.reset();
    objectContextDidSave(context);
    // The reporter is called after the screens are told to refill, and only if one is set.
    if (saveFailureReporter) saveFailureReporter(*message);
    return true;
}

void PWKStorageController::objectContextWillSave(const std::shared_ptr<OskeraStorage::ObjectContext>& context,
                                                 const OskeraStorage::ObjectContext::ObjectList& inserted,
                                                 const OskeraStorage::ObjectContext::ObjectList& changed,
                                                 const OskeraStorage::ObjectContext::ObjectList& deleted) {
    // An import's rows are no objects: a save that writes them refills the registers.
    const bool rowsInBulk = context && !context->importBatch().empty();
    // Each will-save replaces the pending changes, and the next did-save takes them.
    pendingChanges_ = std::make_shared<const PWKSavedChanges>(inserted, changed, deleted, rowsInBulk);
}

void PWKStorageController::objectContextDidSave(const std::shared_ptr<OskeraStorage::ObjectContext>&) {
    // The number of the save whose posts enclose these is restored afterwards, also when an observer throws.
    struct Announcing {
        // This refers to announcedSave_. Example: with announcedSave_ 3 and savesAnnounced_ 4 on
        // entry, both become 5 while enclosing keeps 3. Meanwhile the pending changes move into
        // announcedChanges_ and the earlier announced changes are kept aside.
        int64_t& current;
        const int64_t enclosing;
        std::shared_ptr<const PWKSavedChanges>& changes;
        std::shared_ptr<const PWKSavedChanges> enclosingChanges;
        // Runs on every exit, a throwing observer included, so a save announced from within an
        // observer restores the enclosing save's number and changes.
        ~Announcing() {
            current = enclosing;
            changes = std::move(enclosingChanges);
        }
    } announcing{announcedSave_, std::exchange(announcedSave_, ++savesAnnounced_), announcedChanges_,
                 std::exchange(announcedChanges_, std::exchange(pendingChanges_, nullptr))};
    auto centre = VL2NotificationCenter::defaultNotificationCenter();
    // The transaction notification is posted before the account notification.
    centre->postNotification(kTransactionUpdateFinished);
    centre->postNotification(kAccountUpdateFinished);
}

std::vector<std::shared_ptr<Storage::Account>> PWKStorageController::accounts() {
    // Throws when no context is attached.
    platform::require(activeObjectContext_, "The storage controller has no object context.");
    auto request = Storage::detail::requestFor(activeObjectContext_, Storage::Account::kEntityName);
    request->sortDescriptors.push_back(
        OskeraStorage::SortDescriptor::sortDescriptorWithName(Storage::keys::kTitle, /*ascending=*/true));
    auto accounts = Storage::detail::objectsOf<Storage::Account>(activeObjectContext_->executeFetchRequest(request));
    auto self = selfAs<PWKStorageController>();
    // Each fetched account is given this controller before it is returned.
    for (const auto& account : accounts) account->setStorageController(self);
    return accounts;
}

std::vector<std::shared_ptr<Storage::ScheduledTransaction>> PWKStorageController::processAllScheduledTransactions() {
    std::vector<std::shared_ptr<Storage::ScheduledTransaction>> disabled;
    // Accounts are processed one after another in title order, and the disabled schedules of all
    // of them are gathered into one list.
    for (const auto& account : accounts()) {
        auto ofAccount = Storage::processScheduledTransactions(account);
        disabled.insert(disabled.end(), ofAccount.begin(), ofAccount.end());
    }
    return disabled;
}

std::shared_ptr<PWKPreferences> PWKStorageController::preferences() {
    // Built on first use and then reused, while syncEntrySettings builds a new object on every
    // call.
    if (!preferences_) preferences_ = platform::make<PWKPreferences>(App().settings());
    return preferences_;
}

std::shared_ptr<PWKSyncEntrySettings> PWKStorageController::syncEntrySettings() {
    return platform::make<PWKSyncEntrySettings>(App().settings());
}

platform::Currency PWKStorageController::accountBalance(const std::shared_ptr<Storage::Account>& account,
                                                        int64_t kind) {
    switch (kind) {
        case Current: {
            // The last row in the chain that affects the balance (confirmed and not void) gives
            // the balance; with no such row, the initial balance is returned.
            auto transaction = Storage::lastInChainWhere(account, Storage::affectsBalance);
            return transaction ? transaction->balance() : account->initialBalance();
        }
        case AsOfToday: {
            std::string today = platform::Date::now().sqlDate();
            // The comparison is between day texts, and >= means a transaction dated today counts.
            auto transaction = Storage::lastInChainWhere(
                account, [&today](const auto& t) { return today >= Storage::eventDayText(t); });
            return transaction ? transaction->balance() : account->initialBalance();
        }
        case Outstanding:
            return Storage::outstandingBalanceWithAccount(account);
        case Reconciled:
            return Storage::reconciledBalanceWithAccount(account);
        case Scheduled:
            return Storage::scheduledBalanceWithAccount(account);
        default:
            // Any kind outside the five handled here throws.
            throw platform::TypeMismatchException("Unknown balance kind " + std::to_string(kind) + ".");
    }
}
