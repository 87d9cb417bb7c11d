#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/StorageEntities.h"
#include "platform/Currency.h"
#include "platform/Date.h"

// Entering transactions into registers and editing them there: the one door through which the editors, the
// batch change and the posting of schedules make and change transactions, and importing and remote entry will.
//
// Rules:
// - a new transaction is made in its account's object context with the account and the values given (a value
//   not given is not written at all, so it stays empty in the store) and placed in the account's chain with
//   UpdateTransaction;
// - a transfer is two new transactions, one in each account: the outgoing side holds the negated amount and the
//   incoming side the amount; the outgoing side's transferDestination is the incoming side (so the incoming
//   side's transferSource is the outgoing one); each is described after the other side's account, in the
//   sentence form of the transfer editor ("Transfer to X", "Transfer from X") or the title form of schedules
//   ("Transfer To X", "Transfer From X");
// - after an edit, the other side of a transfer follows the edited one: the event date, the negated amount, the
//   type and the confirm date (or only the fields chosen), and goes through UpdateTransaction too;
// - every side changed goes through UpdateTransaction, so the chains and balances of every account touched stay
//   right, the edited or first side before the other. Nothing here saves: the caller saves the context or rolls
//   it back;
// - the posted mark (reconciled with the bank) and the confirmed mark (counted in balances) are set to today
//   unless the transaction already carries them, so an earlier date stays, and cleared when taken off; each is
//   independent of the other. A transfer's posted mark is each side's own. Whether its other side follows the
//   confirmed mark is the caller's to say (see OtherSide);
// - an imported transaction's mode follows the sign of its amount (modeForAmount).
//
// Failures: a missing account, or an account in no object context, raises platform::NilObjectException naming
// what is missing, before anything is made (so does a missing transaction given to a mark); a model that does not
// make Storage::Transaction objects raises platform::IllegalCastException. Failures of UpdateTransaction propagate
// (a transaction without a date cannot be placed: see Register.h).
namespace Storage {

// The values a new transaction is entered with; only those given are written.
struct TransactionValues {
    // Stored at noon of their day.
    std::optional<platform::Date> eventDate{};
    std::optional<platform::Date> confirmDate{};
    std::optional<platform::Date> postedDate{};
    std::optional<platform::Date> voidDate{};
    std::optional<platform::Currency> amount{};
    std::optional<std::string> description{};
    std::optional<std::string> memo{};
    std::optional<std::string> type{};
    // The remote-entry service's identifier of a downloaded transaction.
    std::optional<std::string> remoteID{};
    // A Transaction::Mode.
    std::optional<int64_t> mode{};
    std::shared_ptr<ScheduledTransaction> scheduledTransaction{};
};

// A new transaction of the account with the values, not yet in the chain: for an editor that places it when it
// finishes (UpdateTransactionAndTransfer) or rolls the context back.
std::shared_ptr<Transaction> newTransaction(const std::shared_ptr<Account>& account, const TransactionValues& values);
// A new transaction of the account with the values, placed in the account's chain.
std::shared_ptr<Transaction> enterTransaction(const std::shared_ptr<Account>& account, const TransactionValues& values);

// How the two sides of a transfer are described.
enum class TransferWording {
    Sentence,  // "Transfer to X" / "Transfer from X": the transfer editor's
    Title,     // "Transfer To X" / "Transfer From X": schedules'
};

// The description of a transfer's side: to (outgoing) or from (incoming) the other side's account.
std::string transferDescription(TransferWording wording, bool outgoing, const std::string& otherAccountTitle);

// A transfer of money out of one account into another.
struct TransferEntry {
    std::shared_ptr<Account> from{};
    std::shared_ptr<Account> to{};
    // The amount the incoming side holds; the outgoing side holds it negated.
    platform::Currency amount{};
    // What both sides get, each value only when given; the amount and description given here are replaced by
    // each side's own.
    TransactionValues shared{};
    TransferWording wording = TransferWording::Sentence;
    // Whether the incoming side is made and placed before the outgoing one (a schedule posts its own account's
    // side first).
    bool incomingFirst = false;
};

// The two sides of a transfer.
struct TransferPair {
    std::shared_ptr<Transaction> outgoing;
    std::shared_ptr<Transaction> incoming;
};

// Makes both sides of the transfer, links them and places each in its account's chain.
TransferPair enterTransfer(const TransferEntry& entry);

// The fields of an edited transfer side that its other side takes over.
struct MirroredFields {
    bool eventDate = true;
    // Negated.
    bool amount = true;
    bool type = true;
    bool confirmDate = true;

    bool any() const { return eventDate || amount || type || confirmDate; }
};

// Places an edited (or newly edited) transaction in its chain and, when it is one side of a transfer and any
// field is to be mirrored, gives the other side those fields and places it in its own chain.
void UpdateTransactionAndTransfer(const std::shared_ptr<Transaction>& transaction, const MirroredFields& fields = {});

// ---- marks ----

// Whether the other side of a transfer takes over the confirmed mark of the side being marked. The answer
// differs by path, so every caller states it: finishing the transaction editor on one side of a transfer
// confirms the pair (the other side gets the edited side's confirm date, as it gets its date, amount and type),
// while the register's "Mark as Confirmed" and "Mark as Not Confirmed" change the chosen rows alone, since the
// user may choose one side without the other.
enum class OtherSide {
    Stays,
    Follows,
};

// Writes the posted mark: today (stored at noon) when posted and not yet posted, none when not posted; a
// transaction already in the state asked for is left alone. Never touches the confirmed mark or the other side
// of a transfer. Answers whether the mark changed. Places nothing: the caller runs UpdateTransaction (the posted
// mark moves no balance of the chain) or uses markPosted.
bool setPosted(const std::shared_ptr<Transaction>& transaction, bool posted, const platform::Date& today);
// Writes the confirmed mark by the same rule. With OtherSide::Follows the other side of a transfer then takes
// this side's confirm date, changed or not; placing it is the caller's (UpdateTransactionAndTransfer places
// both). Answers whether this side's mark changed.
bool setConfirmed(const std::shared_ptr<Transaction>& transaction, bool confirmed, OtherSide otherSide,
                  const platform::Date& today);

// Writes the posted mark and, when it changed, places the transaction with UpdateTransaction. Answers whether
// the mark changed.
bool markPosted(const std::shared_ptr<Transaction>& transaction, bool posted,
                const platform::Date& today = platform::Date::now());
// Writes the confirmed mark and places every side whose confirm date changed, this side first. Answers whether
// this side's mark changed.
bool markConfirmed(const std::shared_ptr<Transaction>& transaction, bool confirmed, OtherSide otherSide,
                   const platform::Date& today = platform::Date::now());

// ---- modes ----

// The mode an imported transaction or schedule gets from its signed amount: Transaction::Deposit above zero,
// Transaction::Withdrawal otherwise, zero included (the register too shows a zero amount as a withdrawal,
// IsDeposit). A transfer's sides are given Transaction::Transfer by the caller, whatever their sign.
int64_t modeForAmount(const platform::Currency& amount);

// The change of several transactions at once: each field given is written to every transaction.
struct BatchChange {
    // Stored at noon of its day.
    std::optional<platform::Date> eventDate{};
    std::optional<std::string> type{};
    std::optional<std::string> description{};
    // Stored as given, never signed by the transaction's mode.
    std::optional<platform::Currency> amount{};
    // True marks each transaction not yet posted as posted today, keeping earlier posted dates; false clears
    // every posted date.
    std::optional<bool> posted{};
    std::optional<std::string> memo{};
};

// Writes the change to each transaction in order and updates it, the other side of a transfer taking over the
// changed date, amount (negated) and type. Every transaction goes through UpdateTransaction, changed or not.
void applyBatchChange(const std::vector<std::shared_ptr<Transaction>>& transactions, const BatchChange& change);

}  // namespace Storage
