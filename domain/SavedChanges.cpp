/*
 * Sorts one save's transactions into entries once, in the constructor, and answers each account
 * from them in forAccount. Each entry records whether the save inserted or deleted the
 * transaction, which groups of its values changed, and the figures the store held before. Missing
 * figures, like a bulk write, set unknownFigures_, which makes every account's answer too large.
 * forAccount splits the entries that touch the account into rows to remove and place, position
 * shifts that orderKept checks, and changes to the three sums.
 */
#include "domain/SavedChanges.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_set>

#include "domain/AttributeKeys.h"
#include "platform/Exceptions.h"

using platform::Currency;
using Storage::Transaction;

namespace {

using namespace Storage::keys;

// An object with no changed values counts as unchanged for every key.
bool changedAny(const OskeraStorage::StorageObject& object, std::initializer_list<const std::string*> keys) {
    if (!object.changedValues) return false;
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::string* key) { return object.changedValues->contains(*key); });
}

// 0 stands for a transaction with no account.
int64_t accountIDOf(const std::shared_ptr<Transaction>& transaction) {
    auto account = transaction->account();
    return account ? account->objectID() : 0;
}

// Whether the rows that keep their place keep their order: sorted by their position before the save, their
// positions after it rise, and no row that kept its position lies between a row's two positions (every position
// in between belongs after the save to a row that changed or moved).
struct Shift {
    int64_t before;
    int64_t after;
};
// Example: rows moving 2→3 and 3→2 fail, because once they are sorted by old position the new ones
// fall (3, then 2). A row moving 2→5 passes only if 3 and 4 are in newPositions.
bool orderKept(std::vector<Shift>& shifts, const std::unordered_set<int64_t>& newPositions) {
    std::sort(shifts.begin(), shifts.end(), [](const Shift& a, const Shift& b) { return a.before < b.before; });
    for (size_t i = 0; i < shifts.size(); ++i) {
        if (i > 0 && shifts[i].after <= shifts[i - 1].after) return false;
        const int64_t low = std::min(shifts[i].before, shifts[i].after);
        const int64_t high = std::max(shifts[i].before, shifts[i].after);
        // A gap wider than the whole set cannot be covered, so this returns before walking it, and
        // a far-off stored position never makes the loop long.
        if (high - low - 1 > int64_t(newPositions.size())) return false;
        for (int64_t position = low + 1; position < high; ++position) {
            if (!newPositions.contains(position)) return false;
        }
    }
    return true;
}

}  // namespace

PWKSavedChanges::Sums& PWKSavedChanges::Sums::operator+=(const Sums& other) {
    outstanding += other.outstanding;
    reconciled += other.reconciled;
    scheduled += other.scheduled;
    return *this;
}

// Voided adds nothing, and an unconfirmed transaction counts as scheduled even when posted.
// Example: 25, confirmed and unposted, adds 25 to outstanding only.
PWKSavedChanges::Sums PWKSavedChanges::contribution(Currency amount, bool confirmed, bool posted, bool voided) {
    Sums sums;
    if (voided) return sums;
    if (!confirmed) {
        sums.scheduled = amount;
    } else if (posted) {
        sums.reconciled = amount;
    } else {
        sums.outstanding = amount;
    }
    return sums;
}

PWKSavedChanges::PWKSavedChanges(const OskeraStorage::ObjectContext::ObjectList& inserted,
                                 const OskeraStorage::ObjectContext::ObjectList& changed,
                                 const OskeraStorage::ObjectContext::ObjectList& deleted, bool rowsWrittenInBulk)
    : unknownFigures_(rowsWrittenInBulk) {
    // Each transaction is taken from the first list it is met in. Because changed is read last, a
    // transaction that is also inserted or deleted never gets a second entry.
    std::unordered_set<const OskeraStorage::StorageObject*> seen;
    auto transactionOf = [&seen](const std::shared_ptr<OskeraStorage::StorageObject>& object) {
        auto transaction = std::dynamic_pointer_cast<Transaction>(object);
        return transaction && seen.insert(transaction.get()).second ? transaction : nullptr;
    };
    // An object may be in more than one list: the deleted list counts first, then the inserted one.
    for (const auto& object : deleted) {
        auto transaction = transactionOf(object);
        if (!transaction || transaction->hasTemporaryID()) continue;
        Entry entry;
        entry.transaction = transaction;
        entry.deleted = true;
        entry.before = transaction->storedFigures();
        // Without the stored figures, neither the old account nor the old sums are known.
        if (!entry.before) unknownFigures_ = true;
        entries_.push_back(std::move(entry));
    }
    for (const auto& object : inserted) {
        if (auto transaction = transactionOf(object); transaction && !transaction->isDeleted()) {
            Entry entry;
            entry.transaction = transaction;
            entry.inserted = true;
            entries_.push_back(std::move(entry));
        }
    }
    for (const auto& object : changed) {
        auto transaction = transactionOf(object);
        if (!transaction || transaction->isDeleted()) continue;
        Entry entry;
        entry.transaction = transaction;
        entry.shownValuesChanged =
            changedAny(*transaction, {&kEventDate, &kPostedDate, &kDescription, &kMemo, &kType, &kAmount, &kAccount});
        entry.figuresChanged = changedAny(*transaction, {&kAmount, &kConfirmDate, &kPostedDate, &kVoidDate, &kAccount});
        entry.sortOrderChanged = changedAny(*transaction, {&kSortOrder});
        // A transaction whose only changes are other values, such as its running balance, gets no
        // entry.
        if (!entry.shownValuesChanged && !entry.figuresChanged && !entry.sortOrderChanged) continue;
        entry.before = transaction->storedFigures();
        if (!entry.before) unknownFigures_ = true;
        entries_.push_back(std::move(entry));
    }
}

PWKSavedChanges::AccountChange PWKSavedChanges::forAccount(const std::shared_ptr<Storage::Account>& account) const {
    // The account is required before unknownFigures_ is read, so a null account raises even when
    // every answer would be too large.
    const int64_t id = platform::require(account, "No account given.")->objectID();
    AccountChange change;
    if (unknownFigures_) {
        change.tooLarge = true;
        return change;
    }
    size_t moved = 0;
    std::vector<Shift> shifts;
    std::unordered_set<int64_t> newPositions;
    for (const Entry& entry : entries_) {
        // Inserted transactions have no stored figures, so they are never here before the save;
        // deleted ones are never here after it.
        const bool wasHere = entry.before && entry.before->accountID == id;
        const bool isHere = !entry.deleted && accountIDOf(entry.transaction) == id;
        if (!wasHere && !isHere) continue;
        const auto& transaction = entry.transaction;
        if (entry.inserted || entry.deleted || entry.shownValuesChanged || wasHere != isHere) {
            // The 101st moved row ends the answer at once, and the removed and placed lists
            // returned with it are incomplete.
            if (++moved > kMostMovedRows) {
                change.tooLarge = true;
                return change;
            }
            if (wasHere) change.removed.emplace_back(transaction->objectID(), entry.before->amount);
            if (isHere) {
                change.placed.push_back(transaction);
                newPositions.insert(transaction->sortOrder());
            }
        } else if (entry.sortOrderChanged) {
            shifts.push_back({entry.before->sortOrder, transaction->sortOrder()});
            newPositions.insert(shifts.back().after);
        }
        if (entry.inserted || entry.deleted || entry.figuresChanged) {
            if (wasHere) {
                const auto& before = *entry.before;
                // The old contribution is taken out and the new one added. Example: an outstanding
                // 10 changed to 15 adds 5 to outstanding; if it moves to another account, this
                // account gets −10 only.
                Sums taken = contribution(-before.amount, before.confirmed, before.posted, before.voided);
                change.sums += taken;
            }
            if (isHere) {
                change.sums += contribution(transaction->amount(), transaction->confirmDate().has_value(),
                                            transaction->postedDate().has_value(), transaction->voidDate().has_value());
            }
        }
    }
    if (!orderKept(shifts, newPositions)) change.tooLarge = true;
    return change;
}
