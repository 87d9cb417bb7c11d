#include "domain/PWKStorageController.h"

#include "domain/App.h"
#include "domain/Balances.h"
#include "domain/FetchSupport.h"
#include "domain/Register.h"
#include "domain/Scheduling.h"
#include "platform/Exceptions.h"
#include "viewkit/core/VL2NotificationCenter.h"

void PWKStorageController::setObjectContext(const std::shared_ptr<OskeraStorage::ObjectContext>& context) {
    if (activeObjectContext && context) throw platform::OutOfBoundsException();
    if (activeObjectContext) {
        activeObjectContext->removeWillSaveObserver(willSaveObserverToken);
        activeObjectContext->removeDidSaveObserver(didSaveObserverToken);
    }
    activeObjectContext = context;
    if (!context) return;
    // The callbacks hold the controller weakly: the context it owns must not keep it alive.
    std::weak_ptr<PWKStorageController> controller = weakAs<PWKStorageController>();
    willSaveObserverToken = context->addWillSaveObserver(
        [controller](const auto& savingContext, const auto& inserted, const auto& changed, const auto& deleted) {
            if (auto self = controller.lock()) self->objectContextWillSave(savingContext, inserted, changed, deleted);
        });
    didSaveObserverToken = context->addDidSaveObserver([controller](const auto& savingContext) {
        if (auto self = controller.lock()) self->objectContextDidSave(savingContext);
    });
}

void PWKStorageController::objectContextWillSave(const std::shared_ptr<OskeraStorage::ObjectContext>&,
                                                 const OskeraStorage::ObjectContext::ObjectList&,
                                                 const OskeraStorage::ObjectContext::ObjectList&,
                                                 const OskeraStorage::ObjectContext::ObjectList&) {}

void PWKStorageController::objectContextDidSave(const std::shared_ptr<OskeraStorage::ObjectContext>&) {
    auto centre = VL2NotificationCenter::defaultNotificationCenter();
    centre->postNotification(kTransactionUpdateFinished);
    centre->postNotification(kAccountUpdateFinished);
}

std::vector<std::shared_ptr<Storage::Account>> PWKStorageController::accounts() {
    if (!activeObjectContext) throw platform::NilObjectException("The storage controller has no object context.");
    auto request = Storage::detail::requestFor(activeObjectContext, "Account");
    request->sortDescriptors.push_back(OskeraStorage::SortDescriptor::sortDescriptorWithName("title", true));
    auto accounts = Storage::detail::objectsOf<Storage::Account>(activeObjectContext->executeFetchRequest(request));
    auto self = selfAs<PWKStorageController>();
    for (const auto& account : accounts) account->setStorageController(self);
    return accounts;
}

void PWKStorageController::processAllScheduledTransactions() {
    for (const auto& account : accounts()) Storage::processScheduledTransactions(account);
}

std::shared_ptr<PWKPreferences> PWKStorageController::preferences() {
    if (!_preferences) _preferences = platform::make<PWKPreferences>(App().settings());
    return _preferences;
}

std::shared_ptr<PWKSyncEntrySettings> PWKStorageController::syncEntrySettings() {
    return platform::make<PWKSyncEntrySettings>(App().settings());
}

platform::Currency PWKStorageController::accountBalance(const std::shared_ptr<Storage::Account>& account,
                                                        int64_t kind) {
    switch (kind) {
        case Current: {
            if (!account) throw platform::NilObjectException();
            auto transaction = account->lastTransaction();
            while (transaction && !Storage::affectsBalance(transaction)) {
                transaction = transaction->previousTransaction();
            }
            return transaction ? transaction->balance() : account->initialBalance();
        }
        case AsOfToday: {
            if (!account) throw platform::NilObjectException();
            std::string today = platform::Date::now().sqlDate();
            for (auto transaction = account->lastTransaction(); transaction;
                 transaction = transaction->previousTransaction()) {
                if (today >= Storage::eventDayText(transaction)) return transaction->balance();
            }
            return account->initialBalance();
        }
        case Outstanding:
            return Storage::outstandingBalanceWithAccount(account);
        case Reconciled:
            return Storage::reconciledBalanceWithAccount(account);
        case Scheduled:
            return Storage::scheduledBalanceWithAccount(account);
        default:
            throw platform::TypeMismatchException();
    }
}
