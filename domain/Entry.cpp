/*
 * Creates and edits checkbook transactions, keeping the register chain and the two sides of a
 * transfer in step. New transactions are inserted into the account's object context with only the
 * values given, then placed in the chain by UpdateTransaction. A transfer makes a negative
 * outgoing and a positive incoming transaction, links them and places both in the chosen order.
 * Edits, marks and batch changes set fields, copy the selected fields to the transfer's other
 * side, and then call UpdateTransaction again on what they changed.
 */
#include "domain/Entry.h"

#include <string_view>

#include "domain/Register.h"
#include "persistence/ObjectContext.h"
#include "platform/Exceptions.h"

namespace Storage {

using platform::Date;

namespace {

// The account's object context; NilObjectException with the first message for a missing account, with the
// second for an account in no context.
std::shared_ptr<OskeraStorage::ObjectContext> contextOf(const std::shared_ptr<Account>& account,
                                                        std::string_view noAccount, std::string_view noContext) {
    // The inner require checks the account and the outer one its context; each throws
    // NilObjectException with its own message.
    return platform::require(platform::require(account, noAccount)->context(), noContext);
}

// A new transaction in the context with the account and the given values, not yet in the chain.
std::shared_ptr<Transaction> makeTransaction(const std::shared_ptr<OskeraStorage::ObjectContext>& context,
                                             const std::shared_ptr<Account>& account, const TransactionValues& values) {
    // The cast returns null if the model makes some other class for this entity; that raises
    // IllegalCastException instead of returning null.
    auto transaction =
        std::dynamic_pointer_cast<Transaction>(context->insertNewObjectWithEntityName(Transaction::kEntityName));
    if (!transaction) throw platform::IllegalCastException("The model does not make Storage::Transaction objects.");
    transaction->setAccount(account);
    // Only values that are present get set; an empty TransactionValues leaves a transaction with
    // just its account.
    if (values.scheduledTransaction) transaction->setScheduledTransaction(values.scheduledTransaction);
    if (values.amount) transaction->setAmount(*values.amount);
    if (values.confirmDate) transaction->setConfirmDate(values.confirmDate);
    if (values.description) transaction->setDescription(*values.description);
    if (values.eventDate) transaction->setEventDate(values.eventDate);
    if (values.memo) transaction->setMemo(*values.memo);
    if (values.postedDate) transaction->setPostedDate(values.postedDate);
    if (values.type) transaction->setType(*values.type);
    if (values.remoteID) transaction->setRemoteID(*values.remoteID);
    if (values.voidDate) transaction->setVoidDate(values.voidDate);
    if (values.mode) transaction->setMode(*values.mode);
    return transaction;
}

}  // namespace

// newTransaction does not place the transaction in the chain; enterTransaction below does so
// through UpdateTransaction.
std::shared_ptr<Transaction> newTransaction(const std::shared_ptr<Account>& account, const TransactionValues& values) {
    return makeTransaction(contextOf(account, "No account given.", "The account belongs to no object context."),
                           account, values);
}

std::shared_ptr<Transaction> enterTransaction(const std::shared_ptr<Account>& account,
                                              const TransactionValues& values) {
    auto transaction = newTransaction(account, values);
    UpdateTransaction(transaction);
    return transaction;
}

// ---- transfers ----

std::string transferDescription(TransferWording wording, bool outgoing, const std::string& otherAccountTitle) {
    const bool title = wording == TransferWording::Title;
    // The wording changes only the capital letter: outgoing to "Savings" gives "Transfer To
    // Savings" or "Transfer to Savings".
    if (outgoing) return (title ? "Transfer To " : "Transfer to ") + otherAccountTitle;
    return (title ? "Transfer From " : "Transfer from ") + otherAccountTitle;
}

TransferPair enterTransfer(const TransferEntry& entry) {
    // Both accounts and contexts are checked before anything is inserted, so a missing one throws
    // with no object made.
    auto fromContext = contextOf(entry.from, "The transfer has no account the money comes from.",
                                 "The account the transfer comes from belongs to no object context.");
    auto toContext = contextOf(entry.to, "The transfer has no account the money goes to.",
                               "The account the transfer goes to belongs to no object context.");

    TransactionValues outgoing = entry.shared;
    // With an amount of 50, the from account gets -50 and the to account +50; each description
    // names the other account.
    outgoing.amount = -entry.amount;
    outgoing.description = transferDescription(entry.wording, /*outgoing=*/true, entry.to->title());
    TransactionValues incoming = entry.shared;
    incoming.amount = entry.amount;
    incoming.description = transferDescription(entry.wording, /*outgoing=*/false, entry.from->title());

    TransferPair pair;
    // incomingFirst sets the order of creation and, below, the order of UpdateTransaction.
    if (entry.incomingFirst) {
        pair.incoming = makeTransaction(toContext, entry.to, incoming);
        pair.outgoing = makeTransaction(fromContext, entry.from, outgoing);
    } else {
        pair.outgoing = makeTransaction(fromContext, entry.from, outgoing);
        pair.incoming = makeTransaction(toContext, entry.to, incoming);
    }
    // The inverse end, the incoming side's transferSource, follows.
    pair.outgoing->setTransferDestination(pair.incoming);
    UpdateTransaction(entry.incomingFirst ? pair.incoming : pair.outgoing);
    UpdateTransaction(entry.incomingFirst ? pair.outgoing : pair.incoming);
    return pair;
}

// ---- edits ----

void UpdateTransactionAndTransfer(const std::shared_ptr<Transaction>& transaction, const MirroredFields& fields) {
    UpdateTransaction(transaction);
    // With no mirrored field, the partner is not even looked up; only this transaction is updated.
    if (!fields.any()) return;
    auto other = transferredTransaction(transaction);
    if (!other) return;
    if (fields.eventDate) other->setEventDate(transaction->eventDate());
    // The amount is mirrored negated: -50 here becomes 50 on the other side.
    if (fields.amount) other->setAmount(-transaction->amount());
    if (fields.type) other->setType(transaction->type());
    if (fields.confirmDate) other->setConfirmDate(transaction->confirmDate());
    UpdateTransaction(other);
}

// ---- marks ----

bool setPosted(const std::shared_ptr<Transaction>& transaction, bool posted, const Date& today) {
    // An unchanged mark returns false without writing; posting stores today, unposting clears the
    // date.
    if (isPosted(transaction) == posted) return false;
    transaction->setPostedDate(posted ? std::optional<Date>(today) : std::nullopt);
    return true;
}

bool setConfirmed(const std::shared_ptr<Transaction>& transaction, bool confirmed, OtherSide otherSide,
                  const Date& today) {
    const bool changed = isConfirmed(transaction) != confirmed;
    if (changed) transaction->setConfirmDate(confirmed ? std::optional<Date>(today) : std::nullopt);
    // The partner gets this side's confirmDate even when this side did not change, so a partner
    // that is out of step is brought back into line.
    if (otherSide == OtherSide::Follows) {
        if (auto other = transferredTransaction(transaction)) other->setConfirmDate(transaction->confirmDate());
    }
    return changed;
}

bool markPosted(const std::shared_ptr<Transaction>& transaction, bool posted, const Date& today) {
    if (!setPosted(transaction, posted, today)) return false;
    UpdateTransaction(transaction);
    return true;
}

bool markConfirmed(const std::shared_ptr<Transaction>& transaction, bool confirmed, OtherSide otherSide,
                   const Date& today) {
    // The partner's date is read before setConfirmed can overwrite it, so the check below can tell
    // whether it changed and needs its own update.
    auto other = otherSide == OtherSide::Follows ? transferredTransaction(transaction) : nullptr;
    const auto otherBefore = other ? other->confirmDate() : std::nullopt;
    const bool changed = setConfirmed(transaction, confirmed, otherSide, today);
    if (changed) UpdateTransaction(transaction);
    if (other && other->confirmDate() != otherBefore) UpdateTransaction(other);
    return changed;
}

// ---- modes ----

int64_t modeForAmount(const platform::Currency& amount) {
    // Zero counts as a withdrawal; only a strictly positive amount is a deposit.
    return amount > platform::Currency() ? Transaction::Deposit : Transaction::Withdrawal;
}

// ---- batch changes ----

void applyBatchChange(const std::vector<std::shared_ptr<Transaction>>& transactions, const BatchChange& change) {
    // One date for the whole batch, so every transaction posted by it gets the same posted date.
    const Date today = Date::now();
    MirroredFields mirrored;
    mirrored.eventDate = change.eventDate.has_value();
    mirrored.amount = change.amount.has_value();
    mirrored.type = change.type.has_value();
    // A batch never mirrors the confirm date; the other three fields are mirrored only when the
    // batch sets them.
    mirrored.confirmDate = false;
    for (const auto& transaction : transactions) {
        // A null entry throws partway through; transactions earlier in the list are already
        // changed and updated.
        platform::require(transaction, "A transaction of the batch change is missing.");
        if (change.amount) transaction->setAmount(*change.amount);
        if (change.eventDate) transaction->setEventDate(atNoon(*change.eventDate));
        if (change.description) transaction->setDescription(*change.description);
        if (change.memo) transaction->setMemo(*change.memo);
        // setPosted does not update the chain; the call below updates each transaction once, after
        // all of its fields are set.
        if (change.posted) setPosted(transaction, *change.posted, today);
        if (change.type) transaction->setType(*change.type);
        UpdateTransactionAndTransfer(transaction, mirrored);
    }
}

}  // namespace Storage
