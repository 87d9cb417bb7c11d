#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "domain/StorageEntities.h"
#include "persistence/ObjectContext.h"
#include "platform/Currency.h"

// What one save of the object context did to the accounts' registers, so that a register showing the state
// before the save can patch its rows and balances instead of querying the whole account again. Made from the
// lists of inserted, changed and deleted objects that the context hands its will-save observers (the values the
// store held are still known then); read once the save has written them, when new transactions have their
// object IDs.
//
// Rules: a transaction *moves* in an account's register when the save inserts or deletes it, brings it into or
// takes it out of the account, or changes a value that decides whether a register shows it or where: its date,
// posted date, description, memo, type or amount. A transaction whose other changes are only its position number,
// running balance or links keeps its row; the chain code renumbers and rebalances the rows after a change without
// changing their order. The change of an account is too large to patch when more than kMostMovedRows of its
// transactions move, when the stored figures of a changed transaction are unknown (its row was never read), or
// when the rows that keep their place would not keep their order (a rebuilt chain). Only transactions are looked
// at: an account's own values (filter, scope, initial balance) are the caller's to compare.
//
// Failures: none of its own; reading a transaction after the save raises what the persistence library raises.
class PWKSavedChanges {
public:
    // More moved rows than this, in one account, and the register is queried again: an import, a batch change.
    static constexpr size_t kMostMovedRows = 100;

    // The three balances that the store sums over an account, the initial balance left out.
    struct Sums {
        platform::Currency outstanding;
        platform::Currency reconciled;
        platform::Currency scheduled;

        Sums& operator+=(const Sums& other);
        bool operator==(const Sums&) const = default;
    };

    // What the save did to one account.
    struct AccountChange {
        bool tooLarge = false;
        // The rows to take out, by object ID, each with the amount the store held before the save.
        std::vector<std::pair<int64_t, platform::Currency>> removed;
        // The transactions that take a new place in the account's register (a register shows each only when its
        // request matches it).
        std::vector<std::shared_ptr<Storage::Transaction>> placed;
        // What the save added to the three sums.
        Sums sums;
    };

    // With rowsWrittenInBulk (the save wrote an import batch, whose rows are no objects), every account's change is
    // too large: registers are queried again.
    PWKSavedChanges(const OskeraStorage::ObjectContext::ObjectList& inserted,
                    const OskeraStorage::ObjectContext::ObjectList& changed,
                    const OskeraStorage::ObjectContext::ObjectList& deleted, bool rowsWrittenInBulk = false);

    // The account's part of the save. NilObjectException for a missing account.
    AccountChange forAccount(const std::shared_ptr<Storage::Account>& account) const;

    // What a transaction with these marks and amount adds to the three sums.
    static Sums contribution(platform::Currency amount, bool confirmed, bool posted, bool voided);

private:
    struct Entry {
        std::shared_ptr<Storage::Transaction> transaction;
        bool inserted = false;
        bool deleted = false;
        // Date, posted date, description, memo, type, amount or account changed.
        bool shownValuesChanged = false;
        // Amount, confirm, posted or void date, or account changed.
        bool figuresChanged = false;
        bool sortOrderChanged = false;
        std::optional<Storage::Transaction::StoredFigures> before;
    };

    std::vector<Entry> entries_;
    // A changed transaction whose stored figures are unknown, or rows written in bulk: no account's change can be
    // patched.
    bool unknownFigures_ = false;
};
