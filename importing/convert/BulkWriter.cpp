/*
 * Turns imported accounts, with their schedules, transactions and transfers, into one ImportBatch
 * of rows and links, and adds that batch to an object context. rowsFor takes the accounts in order
 * through AccountRows, which writes the account row, its schedule rows and its transaction rows,
 * then the due schedule occurrences it posts as extra transactions. It then sets the chain's sort
 * order, running balances and previous, first and last links. The row positions kept for each
 * account's imported transactions let transfers link by (account, transaction) index afterwards.
 * write builds the batch against the context's store model at the current time, and
 * writeNamingRecords turns a balance overflow in the first account into a message that names the
 * record by the caller's numbering.
 */
#include "importing/convert/BulkWriter.h"

#include <optional>
#include <string>
#include <utility>

#include "domain/AttributeKeys.h"
#include "domain/Entry.h"
#include "domain/Register.h"
#include "domain/Scheduling.h"
#include "domain/StorageEntities.h"
#include "persistence/StoreCoordinator.h"
#include "platform/Exceptions.h"

namespace ImportSupport {

using OskeraStorage::ImportBatch;
using platform::Currency;
using platform::Date;
using platform::Variant;
using namespace Storage::keys;

// account is the account's index in the list given to rowsFor. layOutChain sets either transaction
// (an index into the account's transactions) or schedule, never both.
BalanceBeyondRange::BalanceBeyondRange(size_t account, const std::string& title, std::optional<size_t> transaction,
                                       std::optional<size_t> schedule)
    : OutOfBoundsException("The balance of the imported account \"" + title + "\" goes beyond the range of amounts."),
      account(account),
      transaction(transaction),
      schedule(schedule) {}

namespace {

// The rows of one account, added to the batch.
class AccountRows {
public:
    // Holds the batch, account and date by reference, so all three must outlive the object.
    // rowsFor makes one for each account and calls add once.
    AccountRows(ImportBatch& batch, const ImportedAccount& account, size_t place, const Date& now)
        : batch_(batch), account_(account), place_(place), now_(now) {}

    // The rows of the account's own transactions, in the order given (the posted occurrences not among them).
    const std::vector<ImportBatch::Position>& transactionRows() const { return transactionRows_; }

    void add() {
        const ImportBatch::Position accountRow = batch_.addRow(Storage::Account::kEntityName);
        text(accountRow, kTitle, account_.title);
        if (account_.initialBalance) batch_.setValue(accountRow, kInitialBalance, Variant(*account_.initialBalance));
        batch_.setValue(accountRow, kViewScope, Variant(account_.viewScope));
        batch_.setValue(accountRow, kViewFilter, Variant(account_.viewFilter));
        if (account_.stampDates) {
            batch_.setValue(accountRow, kDateCreated, Variant(now_));
            batch_.setValue(accountRow, kDateModified, Variant(now_));
        }

        // The schedules' terms, moved on by the posting before their rows are written.
        std::vector<Storage::ScheduleTerms> terms;
        terms.reserve(account_.schedules.size());
        for (const ImportedSchedule& schedule : account_.schedules) terms.push_back(termsOf(schedule));
        std::vector<Storage::PostedOccurrence> occurrences;
        // Without postDueSchedules no occurrence is posted, and the schedules are written exactly
        // as imported.
        if (account_.postDueSchedules) occurrences = Storage::postDueOccurrences(terms, now_.sqlDate());

        // A posting stamps its schedule as Storage::UpdateScheduledTransaction does.
        std::vector<bool> stamped(terms.size(), account_.stampDates);
        // Example: stampDates false, two schedules, one occurrence posted for schedule 1 gives
        // {false, true}. Schedule 1 is stamped with now, and schedule 0 keeps its imported dates.
        for (const Storage::PostedOccurrence& occurrence : occurrences) stamped[occurrence.schedule] = true;
        std::vector<ImportBatch::Position> scheduleRows;
        scheduleRows.reserve(terms.size());
        for (size_t i = 0; i < terms.size(); ++i) {
            scheduleRows.push_back(addSchedule(accountRow, account_.schedules[i], terms[i], stamped[i]));
        }

        // The chain is laid out over the imported transactions and then the posted ones, the order in which the
        // account holds them.
        const size_t count = account_.transactions.size() + occurrences.size();
        std::vector<Storage::ChainRow> chain;
        chain.reserve(count);
        std::vector<ImportBatch::Position> rows;
        rows.reserve(count);
        for (const ImportedTransaction& transaction : account_.transactions) {
            const ImportBatch::Position row = batch_.addRow(Storage::Transaction::kEntityName);
            batch_.setLink(row, kAccount, accountRow);
            writeValues(row, transaction);
            // An undated transaction gets the day of the import, as the register's repair gives it.
            const Date eventDate = Storage::atNoon(transaction.eventDate.value_or(now_));
            if (!transaction.eventDate) batch_.setValue(row, kEventDate, Variant(eventDate));
            if (transaction.dateCreated) batch_.setValue(row, kDateCreated, Variant(*transaction.dateCreated));
            if (transaction.dateModified) batch_.setValue(row, kDateModified, Variant(*transaction.dateModified));
            if (transaction.schedule) {
                // The schedule index is local to this account. An index past its schedules raises
                // before any link is made.
                if (*transaction.schedule >= scheduleRows.size()) {
                    throw platform::OutOfBoundsException("The imported account \"" + account_.title +
                                                         "\" has no schedule " + std::to_string(*transaction.schedule) +
                                                         " for its transaction.");
                }
                batch_.setLink(row, kScheduledTransaction, scheduleRows[*transaction.schedule]);
            }
            chain.push_back(chainRow(eventDate, transaction));
            rows.push_back(row);
        }
        // Copied before the posted occurrences are added, so transfers can reach only imported
        // transactions, by their index in account_.transactions.
        transactionRows_ = rows;
        for (const Storage::PostedOccurrence& occurrence : occurrences) {
            const ImportBatch::Position row = batch_.addRow(Storage::Transaction::kEntityName);
            batch_.setLink(row, kAccount, accountRow);
            batch_.setLink(row, kScheduledTransaction, scheduleRows[occurrence.schedule]);
            writeValues(row, occurrence.values);
            // The posted rows follow the imported ones in chain and rows, so chain index i at or
            // beyond transactions.size() is occurrences[i - transactions.size()]. layOutChain's
            // error mapping relies on this.
            chain.push_back(chainRow(*occurrence.values.eventDate, occurrence.values));
            rows.push_back(row);
        }

        const Storage::ChainLayout layout = layOutChain(chain, occurrences);
        // layout.order[position] is an index into rows and chain. Example: with order {1, 0},
        // rows[1] gets sort order 0, and rows[0] gets sort order 1 and rows[1] as its previous
        // transaction.
        for (size_t position = 0; position < layout.order.size(); ++position) {
            const ImportBatch::Position row = rows[layout.order[position]];
            batch_.setValue(row, kSortOrder, Variant(int64_t(position)));
            batch_.setValue(row, kBalance, Variant(layout.balances[position]));
            if (position > 0) batch_.setLink(row, kPreviousTransaction, rows[layout.order[position - 1]]);
        }
        // An account with no transactions and no postings gets no first or last link.
        if (!rows.empty()) {
            batch_.setLink(accountRow, kFirstTransaction, rows[layout.order.front()]);
            batch_.setLink(accountRow, kLastTransaction, rows[layout.order.back()]);
        }
    }

private:
    // The domain's layout; a balance out of range names the imported transaction or the posting's schedule.
    Storage::ChainLayout layOutChain(const std::vector<Storage::ChainRow>& chain,
                                     const std::vector<Storage::PostedOccurrence>& occurrences) const {
        try {
            // An account without an initial balance starts the chain from a default Currency.
            return Storage::layOutChain(chain, account_.initialBalance.value_or(Currency()));
        } catch (const Storage::BalanceOutOfRange& beyond) {
            const size_t imported = account_.transactions.size();
            // Example: 3 imported transactions and 2 occurrences. Row 1 names transaction 1, while
            // row 4 names the schedule of occurrences.at(1).
            if (beyond.row < imported) throw BalanceBeyondRange(place_, account_.title, beyond.row, std::nullopt);
            throw BalanceBeyondRange(place_, account_.title, std::nullopt,
                                     occurrences.at(beyond.row - imported).schedule);
        }
    }

    // Copies the imported schedule into the domain's terms unchanged, except for eventDate, which
    // is moved to noon.
    static Storage::ScheduleTerms termsOf(const ImportedSchedule& schedule) {
        Storage::ScheduleTerms terms;
        terms.enabled = schedule.enabled;
        terms.eventType = schedule.eventType;
        if (schedule.eventDate) terms.eventDate = Storage::atNoon(*schedule.eventDate);
        terms.advanceRun = schedule.advanceRun;
        terms.repeatCount = schedule.repeatCount;
        terms.repeatInterval = schedule.repeatInterval;
        terms.repeatType = schedule.repeatType;
        terms.mode = schedule.mode;
        terms.autoConfirm = schedule.autoConfirm;
        terms.posted = schedule.posted;
        terms.amount = schedule.amount;
        terms.description = schedule.description;
        terms.memo = schedule.memo;
        terms.type = schedule.type;
        return terms;
    }

    ImportBatch::Position addSchedule(ImportBatch::Position accountRow, const ImportedSchedule& schedule,
                                      const Storage::ScheduleTerms& terms, bool stamped) {
        const ImportBatch::Position row = batch_.addRow(Storage::ScheduledTransaction::kEntityName);
        batch_.setLink(row, kAccount, accountRow);
        batch_.setValue(row, kAdvanceRun, Variant(schedule.advanceRun));
        batch_.setValue(row, kAmount, Variant(schedule.amount));
        batch_.setValue(row, kAutoConfirm, Variant(schedule.autoConfirm));
        text(row, kDescription, schedule.description);
        batch_.setValue(row, kEnabled, Variant(schedule.enabled));
        // Where the posting left them: the next due date (none once ended) and the postings still allowed.
        dayDate(row, kEventDate, terms.eventDate);
        batch_.setValue(row, kEventType, Variant(schedule.eventType));
        text(row, kMemo, schedule.memo);
        batch_.setValue(row, kMode, Variant(schedule.mode));
        batch_.setValue(row, kPosted, Variant(schedule.posted));
        batch_.setValue(row, kRepeatCount, Variant(terms.repeatCount));
        batch_.setValue(row, kRepeatInterval, Variant(schedule.repeatInterval));
        batch_.setValue(row, kRepeatType, Variant(schedule.repeatType));
        text(row, kTitle, schedule.title);
        text(row, kType, schedule.type);
        // A stamped schedule takes now for both dates, overriding any imported ones. An unstamped
        // one writes only the dates the import gave.
        if (stamped) {
            batch_.setValue(row, kDateCreated, Variant(now_));
            batch_.setValue(row, kDateModified, Variant(now_));
        } else {
            if (schedule.dateCreated) batch_.setValue(row, kDateCreated, Variant(*schedule.dateCreated));
            if (schedule.dateModified) batch_.setValue(row, kDateModified, Variant(*schedule.dateModified));
        }
        return row;
    }

    // A transaction's values, each under its attribute as the objects' path stores them.
    void writeValues(ImportBatch::Position row, const Storage::TransactionValues& values) {
        Storage::forEachGivenValue(
            values, [&](const std::string& key, Variant value) { batch_.setValue(row, key, std::move(value)); });
    }
    // What the chain takes of a transaction dated eventDate: an amount not given counts as 0.
    static Storage::ChainRow chainRow(const Date& eventDate, const Storage::TransactionValues& values) {
        // The third value is true only for a transaction with a confirm date and no void date.
        return {Storage::dayNumber(eventDate), values.amount.value_or(Currency()),
                values.confirmDate.has_value() && !values.voidDate};
    }

    void text(ImportBatch::Position row, const std::string& key, const std::string& value) {
        batch_.setValue(row, key, Variant(value));
    }
    // A date of which only the day counts, as the entities store it: at noon, none as none.
    void dayDate(ImportBatch::Position row, const std::string& key, const std::optional<Date>& value) {
        // An empty date writes nothing, so the attribute stays unset.
        if (value) batch_.setValue(row, key, Variant(Storage::atNoon(*value)));
    }

    ImportBatch& batch_;
    const ImportedAccount& account_;
    const size_t place_;
    const Date& now_;
    // Filled by add; before add it is empty.
    std::vector<ImportBatch::Position> transactionRows_;
};

}  // namespace

// The account's place is transactionRows.size() before the push, which is its index in accounts,
// as BalanceBeyondRange reports it.
ImportBatch BulkWriter::rowsFor(const std::shared_ptr<OskeraStorage::StorageModel>& model,
                                const std::vector<ImportedAccount>& accounts, const Date& now,
                                const std::vector<ImportedTransfer>& transfers) {
    ImportBatch batch(platform::require(model, "No storage model was given to import into."));
    // Each account's transaction rows, for the transfers' links.
    std::vector<std::vector<ImportBatch::Position>> transactionRows;
    transactionRows.reserve(accounts.size());
    for (const ImportedAccount& account : accounts) {
        AccountRows rows(batch, account, transactionRows.size(), now);
        rows.add();
        transactionRows.push_back(rows.transactionRows());
    }
    auto rowOf = [&](const ImportedTransactionPlace& place) {
        // Example: with two accounts, place {account 2, transaction 0} raises, and so does a
        // transaction index that reaches only a posted occurrence's row.
        if (place.account >= transactionRows.size() || place.transaction >= transactionRows[place.account].size()) {
            throw platform::OutOfBoundsException("No imported transaction " + std::to_string(place.transaction) +
                                                 " in account " + std::to_string(place.account) +
                                                 " for a transfer.");
        }
        return transactionRows[place.account][place.transaction];
    };
    // The inverse, transferDestination, follows (ImportBatch::setLink).
    for (const ImportedTransfer& transfer : transfers) {
        // The row of transfer.to gets a transfer-source link to the row of transfer.from.
        batch.setLink(rowOf(transfer.to), kTransferSource, rowOf(transfer.from));
    }
    return batch;
}

void BulkWriter::write(const std::shared_ptr<OskeraStorage::ObjectContext>& context,
                       const std::vector<ImportedAccount>& accounts, const std::vector<ImportedTransfer>& transfers) {
    auto store =
        platform::require(platform::require(context, "No object context was given to import into.")->coordinator,
                          "The object context has no store coordinator.");
    // Date::now is read once, so every stamp and undated transaction in one write carries the same
    // instant.
    context->addToImportBatch(rowsFor(store->model, accounts, Date::now(), transfers));
}

void BulkWriter::writeNamingRecords(const std::shared_ptr<OskeraStorage::ObjectContext>& context,
                                    const std::vector<ImportedAccount>& accounts, std::string_view word,
                                    const std::vector<int64_t>& places) {
    try {
        write(context, accounts);
    } catch (const BalanceBeyondRange& beyond) {
        // Only an overflow in the first account's imported transaction is reworded, and only when
        // places has an entry for it. Any other overflow is rethrown unchanged.
        if (beyond.account != 0 || !beyond.transaction || *beyond.transaction >= places.size()) throw;
        // Example: places {12, 15, 20} with transaction 1 gives the word, then "15: The running
        // balance after this record is beyond the range of amounts.".
        throw platform::OutOfBoundsException(std::string(word) + " " + std::to_string(places[*beyond.transaction]) +
                                             ": The running balance after this record is beyond the range of "
                                             "amounts.");
    }
}

}  // namespace ImportSupport
