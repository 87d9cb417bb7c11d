// The balances of an account of a version-3.3 document: two read from the running balances of its chain, three
// summed by one statement each.
#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"

namespace FileFormatV33 {

using platform::Currency;

namespace {

// The conditions of the three summed balances; each is followed by the account's.
constexpr std::string_view kNotPosted = "(posted_date IS NULL OR posted_date='')";
constexpr std::string_view kPosted = "(posted_date IS NOT NULL AND posted_date<>'')";
constexpr std::string_view kNotVoid = "(void_date IS NULL OR void_date='')";
constexpr std::string_view kConfirmed = "(confirm_date IS NOT NULL AND confirm_date<>'')";
constexpr std::string_view kUnconfirmed = "(confirm_date IS NULL OR confirm_date='')";

}  // namespace

Currency StorageController::accountBalance(const std::shared_ptr<Account>& account, int64_t type) {
    platform::require(account, "No account to balance.");
    switch (type) {
        case CurrentBalance:
        case BalanceAsOfToday: {
            const std::string today = platform::Date::now().sqlDate();
            // One connection for the whole walk, which stops at a transaction it has met or after as many steps as
            // the account has rows, so that a damaged chain that loops or leaves the account ends.
            LegacyDocument::ScopedConnection db(*this, nullptr);
            if (!db) return account->initialBalance;
            LegacyDocument::ChainWalk walk(
                [&] { return LegacyDocument::TransactionChain::accountRowCount(account->id, *db.get()); });
            for (auto transaction = lastTransactionInAccount(account, db.get()); transaction && walk.enter(transaction->id);
                 transaction = transaction->previousTransaction(db.get())) {
                if (type == CurrentBalance) {
                    if (transaction->affectsBalance()) return transaction->balance;
                } else {
                    const auto& day = platform::require(transaction->eventDate, "A transaction has no date.");
                    if (today >= day->sqlDate()) return transaction->balance;
                }
            }
            return account->initialBalance;
        }
        case OutstandingBalance:
            return outstandingBalanceWithAccount(account);
        case ReconciledBalance:
            return reconciledBalanceWithAccount(account);
        case ScheduledBalance:
            return scheduledBalanceWithAccount(account);
        default:
            throw platform::TypeMismatchException("There is no balance of kind " + std::to_string(type) + ".");
    }
}

Currency StorageController::summedAmount(const std::shared_ptr<Account>& account,
                                         std::initializer_list<std::string_view> conditions, const Connection& given) {
    platform::require(account, "No account to balance.");
    LegacyDocument::ScopedConnection db(*this, given);
    if (!db) return {};
    std::string sql = "SELECT SUM(amount) FROM trans_entry WHERE ";
    for (std::string_view condition : conditions) (sql += condition) += " AND ";
    sql += "account_id=?";
    auto rows = db->selectSQL(sql, {account->id});
    if (!rows || db->error()) {
        throw platform::NilObjectException("The balance of account " + account->id_to_s() + " could not be read (" +
                                           db->errorMessage() + ").");
    }
    if (rows->eof()) return {};
    // NULL when no row counts; SQLite sums REAL amounts in binary, so the sum is rounded like an amount. A sum no
    // amount holds is no balance of 0.
    if (std::optional<Currency> sum = LegacyDocument::readCurrency(rows->valueAt(1))) return *sum;
    throw platform::OutOfBoundsException("The balance of account " + account->id_to_s() +
                                         " is beyond the range of amounts.");
}

Currency StorageController::outstandingBalanceWithAccount(const std::shared_ptr<Account>& account,
                                                          const Connection& db) {
    return summedAmount(account, {kNotPosted, kNotVoid, kConfirmed}, db);
}

Currency StorageController::reconciledBalanceWithAccount(const std::shared_ptr<Account>& account,
                                                         const Connection& db) {
    return summedAmount(account, {kPosted, kNotVoid, kConfirmed}, db);
}

Currency StorageController::scheduledBalanceWithAccount(const std::shared_ptr<Account>& account,
                                                        const Connection& db) {
    return summedAmount(account, {kNotVoid, kUnconfirmed}, db);
}

}  // namespace FileFormatV33
