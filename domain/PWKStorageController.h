#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/PhraseList.h"
#include "domain/SavedChanges.h"
#include "domain/Settings.h"
#include "domain/StorageEntities.h"
#include "persistence/ObjectContext.h"
#include "platform/Currency.h"
#include "platform/Object.h"
#include "viewkit/core/VL2Object.h"

// The one document controller of an installation. It owns the object context and announces every save of it to the
// screens: after each commit, also of a save that wrote nothing, it posts kTransactionUpdateFinished and then
// kAccountUpdateFinished on the default notification centre, synchronously, with no sender and no user information.
// While the two are posted, announcedSave() numbers the save, so that an observer of both can tell that the second
// belongs to the save whose first it has handled already, and announcedChanges() tells what the save did to the
// transactions (taken from the lists the context hands its will-save observers), so that a screen can patch what it
// shows instead of querying it again. Saves are numbered in the order they were committed. It lists the accounts, posts due schedules, computes balances
// and hands out the settings wrappers. Answers no action name. Create with platform::make, then assign objectContext
// once and DescriptionFilter.
//
// A save that the store refuses (a full disk, a file that cannot be written, a locked or damaged file: see
// saveFailureMessage) is an expected failure, answered here for every screen: the context's edits are thrown away,
// the two notifications are posted as after a save, so that the screens show what the store holds, and
// saveFailureReporter hears the message; the save then returns normally. Any other failure of a save is raised.
class PWKStorageController : public platform::Object, public VL2NamedActions {
public:
    static constexpr const char* kTransactionUpdateFinished = "com.quenlo.penwick.transaction.update.finish";
    static constexpr const char* kAccountUpdateFinished = "com.quenlo.penwick.account.update.finish";

    // The kinds of accountBalance.
    enum PWKBalanceType : int64_t {
        // After the last transaction of the chain that counts in balances.
        Current = 0,
        // After the last transaction dated today or earlier.
        AsOfToday = 1,
        // Confirmed, not void, not posted; without the initial balance.
        Outstanding = 2,
        // The initial balance plus the confirmed, not void, posted transactions.
        Reconciled = 3,
        // Not confirmed, not void; without the initial balance.
        Scheduled = 4,
    };

    // The description phrase collection ("Description" in the data folder), assigned at start-up.
    std::shared_ptr<PhraseCollection> DescriptionFilter;
    // Tells the user why a save failed (the shell shows a message box); unset, the message goes nowhere.
    std::function<void(const std::string& message)> saveFailureReporter;

    // What the user is told when the store refuses a save with the SQLite result code (extended codes are read by
    // their primary code), or nullopt for a code that is no expected failure of the store.
    static std::optional<std::string> saveFailureMessage(int64_t errorCode);

    // The balance of the kind; a kind outside 0 to 4 raises platform::TypeMismatchException.
    virtual platform::Currency accountBalance(const std::shared_ptr<Storage::Account>& account, int64_t kind);
    // Every saved account in ascending title order, each pointing back at this controller. Fetched anew on
    // every call.
    virtual std::vector<std::shared_ptr<Storage::Account>> accounts();
    // Storage::processScheduledTransactions for every account of accounts(), in that order. Saves nothing.
    // Answers the schedules disabled because their posting could not be computed, in that order.
    virtual std::vector<std::shared_ptr<Storage::ScheduledTransaction>> processAllScheduledTransactions();
    // One object for the program's life, created on first use over App().settings(), so that its observers
    // hear of every change made through it.
    virtual std::shared_ptr<PWKPreferences> preferences();
    // A new wrapper over App().settings() on every call; they all agree, the values being in the table.
    virtual std::shared_ptr<PWKSyncEntrySettings> syncEntrySettings();

    std::shared_ptr<OskeraStorage::ObjectContext> objectContext() const { return activeObjectContext_; }
    // Assigning a context while one is set raises platform::OutOfBoundsException and changes nothing; assign
    // null first to move the save observers to another context.
    void setObjectContext(const std::shared_ptr<OskeraStorage::ObjectContext>& context);

    void objectContextWillSave(const std::shared_ptr<OskeraStorage::ObjectContext>& context,
                               const OskeraStorage::ObjectContext::ObjectList& inserted,
                               const OskeraStorage::ObjectContext::ObjectList& changed,
                               const OskeraStorage::ObjectContext::ObjectList& deleted);
    void objectContextDidSave(const std::shared_ptr<OskeraStorage::ObjectContext>& context);
    // The context's save failure handler: true (handled, see above) for a storage failure with a message.
    bool objectContextDidFailToSave(const std::shared_ptr<OskeraStorage::ObjectContext>& context,
                                    const std::exception_ptr& failure);
    // The save whose notifications are being posted: a number no other save of this controller had, or 0
    // outside the posts. A save made by an observer during the posts has its own number until its posts end.
    int64_t announcedSave() const { return announcedSave_; }
    // The number of the last save whose posts began; 0 before the first. What a screen that queried the store just
    // now has seen.
    int64_t lastSave() const { return savesAnnounced_; }
    // What the save being announced did to the transactions; null outside the posts.
    std::shared_ptr<const PWKSavedChanges> announcedChanges() const { return announcedChanges_; }

    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override {}

private:
    std::shared_ptr<OskeraStorage::ObjectContext> activeObjectContext_;
    int64_t willSaveObserverToken_ = 0;
    int64_t didSaveObserverToken_ = 0;
    int64_t announcedSave_ = 0;
    int64_t savesAnnounced_ = 0;
    // Taken by the will-save observer for the save under way; handed to announcedChanges_ by its did-save.
    std::shared_ptr<const PWKSavedChanges> pendingChanges_;
    std::shared_ptr<const PWKSavedChanges> announcedChanges_;
    std::shared_ptr<PWKPreferences> preferences_;
};
