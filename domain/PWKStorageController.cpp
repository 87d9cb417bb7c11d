#include "domain/PWKStorageController.h"

#include <utility>

#include "domain/App.h"
#include "domain/AttributeKeys.h"
#include "domain/Balances.h"
#include "domain/FetchSupport.h"
#include "domain/Register.h"
#include "domain/Scheduling.h"
#include "platform/Exceptions.h"
#include "viewkit/core/VL2NotificationCenter.h"

void PWKStorageController::setObjectContext(const std::shared_ptr<OskeraStorage::ObjectContext>& context) {
    if (activeObjectContext_ && context) {
        throw platform::OutOfBoundsException(
            "The storage controller has an object context already; assign null first.");
    }
    if (activeObjectContext_) {
        activeObjectContext_->removeWillSaveObserver(willSaveObserverToken_);
        activeObjectContext_->removeDidSaveObserver(didSaveObserverToken_);
    }
    activeObjectContext_ = context;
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
}

void PWKStorageController::objectContextWillSave(const std::shared_ptr<OskeraStorage::ObjectContext>&,
                                                 const OskeraStorage::ObjectContext::ObjectList& inserted,
                                                 const OskeraStorage::ObjectContext::ObjectList& changed,
                                                 const OskeraStorage::ObjectContext::ObjectList& deleted) {
    pendingChanges_ = std::make_shared<const PWKSavedChanges>(inserted, changed, deleted);
}

void PWKStorageController::objectContextDidSave(const std::shared_ptr<OskeraStorage::ObjectContext>&) {
    // The number of the save whose posts enclose these is restored afterwards, also when an observer throws.
    struct Announcing {
        int64_t& current;
        const int64_t enclosing;
        std::shared_ptr<const PWKSavedChanges>& changes;
        std::shared_ptr<const PWKSavedChanges> enclosingChanges;
        ~Announcing() {
            current = enclosing;
            changes = std::move(enclosingChanges);
        }
    } announcing{announcedSave_, std::exchange(announcedSave_, ++savesAnnounced_), announcedChanges_,
                 std::exchange(announcedChanges_, std::exchange(pendingChanges_, nullptr))};
    auto centre = VL2NotificationCenter::defaultNotificationCenter();
    centre->postNotification(kTransactionUpdateFinished);
    centre->postNotification(kAccountUpdateFinished);
}

std::vector<std::shared_ptr<Storage::Account>> PWKStorageController::accounts() {
    platform::require(activeObjectContext_, "The storage controller has no object context.");
    auto request = Storage::detail::requestFor(activeObjectContext_, Storage::Account::kEntityName);
    request->sortDescriptors.push_back(
        OskeraStorage::SortDescriptor::sortDescriptorWithName(Storage::keys::kTitle, /*ascending=*/true));
    auto accounts = Storage::detail::objectsOf<Storage::Account>(activeObjectContext_->executeFetchRequest(request));
    auto self = selfAs<PWKStorageController>();
    for (const auto& account : accounts) account->setStorageController(self);
    return accounts;
}

void PWKStorageController::processAllScheduledTransactions() {
    for (const auto& account : accounts()) Storage::processScheduledTransactions(account);
}

std::shared_ptr<PWKPreferences> PWKStorageController::preferences() {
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
            auto transaction = Storage::lastInChainWhere(account, Storage::affectsBalance);
            return transaction ? transaction->balance() : account->initialBalance();
        }
        case AsOfToday: {
            std::string today = platform::Date::now().sqlDate();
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
            throw platform::TypeMismatchException("Unknown balance kind " + std::to_string(kind) + ".");
    }
}
