// What a version-3 document answers about its registers: balances, the register query, the suggestion lists, the
// next check number and the last amount of a description. Every value is bound; the only texts joined into a
// statement are the fixed conditions below and sort columns taken from the transaction record's own columns.

#include <algorithm>
#include <cmath>
#include <limits>

#include "importing/legacy/common/RegisterQuery.h"
#include "importing/legacy/v3/StorageController.h"
#include "platform/Exceptions.h"
#include "platform/NumberParse.h"
#include "platform/Text.h"
#include "platform/Threads.h"

namespace FileFormatV3 {

using LegacyDocument::Connection;
using LegacyDocument::ScopedConnection;
using platform::Currency;
using platform::Date;
using platform::Variant;
using platform::VariantArray;

namespace {

// Number of days back that transactionDescriptions looks for register descriptions.
constexpr int64_t kDescriptionDays = 360;
// Offered by transactionTypes in every case, including when the query fails.
const std::vector<std::string> kBuiltInTypes = {"ATM", "BANK", "FEE", "POS"};

// Keeps the first occurrence and its position; each call searches the list from the start.
void appendOnce(std::vector<std::string>& list, std::string text) {
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

}  // namespace

// ---- balances ----

platform::Currency StorageController::accountBalance(const std::shared_ptr<Account>& account, int64_t kind) {
    const auto& owner = platform::require(account, "A balance was asked for no account.");
    // Three kinds are answered by sums over the rows; Current and Today are answered by walking
    // the chain back from its end, and any other kind throws.
    switch (kind) {
        case PWKBalanceType::Outstanding:
            return outstandingBalanceWithAccount(owner);
        case PWKBalanceType::Reconciled:
            return reconciledBalanceWithAccount(owner);
        case PWKBalanceType::Scheduled:
            return scheduledBalanceWithAccount(owner);
        case PWKBalanceType::Current:
        case PWKBalanceType::Today:
            break;
        default:
            throw platform::TypeMismatchException("The balance kind " + std::to_string(kind) + " is unknown.");
    }
    ScopedConnection database(*this, nullptr);
    // Without a connection, the initial balance is the answer.
    if (!database) return owner->initialBalance;
    const std::string today = Date::now().sqlDate();
    // Back from the end of the chain; a chain that leads back into itself answers the initial balance.
    LegacyDocument::ChainWalk walk(
        [&] { return LegacyDocument::TransactionChain::accountRowCount(owner->id, *database); });
    for (auto transaction = lastTransactionInAccount(owner, database.get()); transaction;
         transaction = transaction->previousTransaction(database.get())) {
        if (!walk.enter(transaction->id)) break;
        // Current answers the balance of the last row that affects the balance. Today answers the
        // balance of the last dated row whose date text is not after today's, so rows dated later
        // are passed over.
        if (kind == PWKBalanceType::Current && transaction->affectsBalance()) return transaction->balance;
        // An undated row cannot be placed against today and is passed over.
        if (kind == PWKBalanceType::Today && transaction->eventDate && today >= transaction->eventDate->sqlDate())
            return transaction->balance;
        platform::yieldToOthers();
    }
    // Reached when no row matches, when the chain is empty, or when the walk breaks off.
    return owner->initialBalance;
}

namespace {

Currency sumOfAmounts(LegacyDocument::ControllerBase& controller, const Account& account,
                      const std::vector<std::string>& conditions, const Connection& db) {
    ScopedConnection database(controller, db);
    if (!database) return {};
    // The fixed conditions are joined with AND, and the account id is the only bound value.
    const std::string statement =
        "SELECT SUM(amount) FROM trans_entry WHERE " + platform::text::join(conditions, " AND ") + " AND account_id=?";
    auto rows = database->selectSQL(statement, {Variant(account.id)});
    if (!rows || database->error()) throw platform::NilObjectException("The document refused a balance's sum.");
    // No row at all answers a default Currency.
    if (rows->eof()) return {};
    // A sum no amount holds is no balance of 0.
    if (std::optional<Currency> sum = LegacyDocument::readCurrency(rows->valueAt(1))) return *sum;
    throw platform::OutOfBoundsException("The balance of account " + account.id_to_s() +
                                         " is beyond the range of amounts.");
}

}  // namespace

// Sums rows that are confirmed, not posted and not voided. Each date column counts as empty
// whether it is NULL or ''.
Currency StorageController::outstandingBalanceWithAccount(const std::shared_ptr<Account>& account,
                                                          const Connection& db) {
    return sumOfAmounts(*this, *platform::require(account, "A balance was asked for no account."),
                        {"(posted_date IS NULL OR posted_date='')", "(void_date IS NULL OR void_date='')",
                         "(confirm_date IS NOT NULL AND confirm_date<>'')"},
                        db);
}

// Sums rows that are confirmed, posted and not voided.
Currency StorageController::reconciledBalanceWithAccount(const std::shared_ptr<Account>& account,
                                                         const Connection& db) {
    return sumOfAmounts(*this, *platform::require(account, "A balance was asked for no account."),
                        {"(posted_date IS NOT NULL AND posted_date<>'')", "(void_date IS NULL OR void_date='')",
                         "(confirm_date IS NOT NULL AND confirm_date<>'')"},
                        db);
}

// Sums rows that are neither voided nor confirmed, whether or not they are posted.
Currency StorageController::scheduledBalanceWithAccount(const std::shared_ptr<Account>& account, const Connection& db) {
    return sumOfAmounts(*this, *platform::require(account, "A balance was asked for no account."),
                        {"(void_date IS NULL OR void_date='')", "(confirm_date IS NULL OR confirm_date='')"}, db);
}

// ---- the register query ----

std::vector<std::shared_ptr<Transaction>> StorageController::transactionsForAccountWithRequest(
    const std::shared_ptr<Account>& account, const std::shared_ptr<LegacyDocument::TransactionRequest>& request) {
    const auto& owner = platform::require(account, "The register query was asked for no account.");
    const auto& question = platform::require(request, "The register query was given no request.");
    std::vector<std::shared_ptr<Transaction>> result;
    // The statement is the one both versions share; a sort entry that names no column of trans_entry, or a range
    // of no dates, selects nothing.
    auto query = LegacyDocument::registerQuery(owner->id, *question, Transaction::db_fields());
    // An empty query answers an empty list without opening a connection.
    if (!query) return result;
    ScopedConnection database(*this, nullptr);
    if (!database) return result;
    auto rows = database->selectSQL(query->sql, query->values);
    // Any failure along the way answers an empty list, never an exception.
    if (!rows || database->error()) return result;
    // The statement selects every column: a transaction not held yet is made from its own row, on this one
    // connection.
    LegacyDocument::RowReader reader(*rows, std::string(Transaction::kTable), readProblems());
    for (; !rows->eof(); rows->moveNext()) {
        result.push_back(transactionFromRow(reader, database.get()));
        platform::yieldToOthers();
    }
    return result;
}

// ---- suggestions ----

std::optional<std::vector<std::string>> StorageController::descriptionsWithRequest(
    const std::shared_ptr<DescriptionRequest>& request, bool widenIfEmpty, const Connection& db) {
    const auto& question = platform::require(request, "The description list was given no request.");
    ScopedConnection database(*this, db);
    if (!database) return std::nullopt;

    // conditions and values grow in step, so each "?" lines up with the value pushed next to it.
    std::vector<std::string> conditions;
    VariantArray values;
    if (!question->accounts.empty()) {
        std::vector<std::string> terms;
        for (const auto& account : question->accounts) {
            terms.push_back("account_id=?");
            values.push_back(Variant(platform::require(account, "The description list was asked for no account.")->id));
        }
        conditions.push_back("(" + platform::text::join(terms, " OR ") + ")");
    }
    // Exactly one of this line and the transfer_id>0 line below always applies, so conditions is
    // never empty and the WHERE clause always has a term.
    if (!question->transferFlag) conditions.push_back("transfer_id=0");
    // The amount is restricted only when exactly one of deposit and withdrawal is asked for; both
    // or neither leave it open.
    if (question->depositFlag && !question->withdrawalFlag) conditions.push_back("amount>0");
    if (!question->depositFlag && question->withdrawalFlag) conditions.push_back("amount<0");
    if (question->scheduledFlag) conditions.push_back("scheduled_id>0");
    if (question->transferFlag) conditions.push_back("transfer_id>0");
    if (!question->typeCodes.empty()) {
        std::vector<std::string> terms;
        for (const auto& code : question->typeCodes) {
            terms.push_back("trans_type LIKE ?");
            values.push_back(Variant(code));
        }
        conditions.push_back("(" + platform::text::join(terms, " OR ") + ")");
    }
    if (question->recentDays > 0) {
        conditions.push_back("event_date >= ?");
        values.push_back(Variant(Date::now().addingDays(-question->recentDays).sqlDate()));
    }
    // Keeps only rows whose type casts to a nonzero integer.
    if (question->checkNumberFlag) conditions.push_back("CAST(trans_type AS Integer)<>0");
    // A prefix of only blanks adds no condition; otherwise the prefix is matched at the start with
    // "%" appended.
    if (!platform::text::trim(question->prefix).empty()) {
        conditions.push_back("description LIKE ?");
        values.push_back(Variant(question->prefix + "%"));
    }
    std::string statement = "SELECT DISTINCT description FROM trans_entry WHERE " +
                            platform::text::join(conditions, " AND ") + " ORDER BY event_date DESC, sort_order DESC";
    if (question->limit > 0) {
        statement += " LIMIT ?";
        values.push_back(Variant(question->limit));
    }
    std::vector<std::string> result;
    auto rows = database->selectSQL(statement, values);
    // A failed statement answers an empty list, which is still a value; std::nullopt comes only
    // from a missing connection.
    if (!rows || database->error()) return result;
    for (; !rows->eof(); rows->moveNext()) appendOnce(result, LegacyDocument::readText(rows->valueAt(1)));
    rows.reset();
    // The search is widened only when it found nothing and the caller allows it.
    if (!result.empty() || !widenIfEmpty) return result;

    // Drops one restriction per retry in this order: recent days, type codes, check numbers, then
    // all four flags together. For example, {recentDays 30, typeCodes ATM} first retries without
    // the day limit and then without the types. Accounts, prefix and limit are never dropped, and
    // the retries stop once nothing is left to drop.
    auto wider = question->copy();
    if (wider->recentDays > 0) {
        wider->recentDays = 0;
    } else if (!wider->typeCodes.empty()) {
        wider->typeCodes.clear();
    } else if (wider->checkNumberFlag) {
        wider->checkNumberFlag = false;
    } else if (wider->withdrawalFlag || wider->depositFlag || wider->scheduledFlag || wider->transferFlag) {
        wider->withdrawalFlag = wider->depositFlag = wider->scheduledFlag = wider->transferFlag = false;
    } else {
        return result;
    }
    return descriptionsWithRequest(wider, widenIfEmpty, database.get());
}

std::vector<std::string> StorageController::transactionDescriptions(const std::shared_ptr<Account>& account) {
    const auto& owner = platform::require(account, "The descriptions were asked for no account.");
    std::vector<std::string> result;
    ScopedConnection database(*this, nullptr);
    if (!database) return result;
    // For example, on any day the cut-off is the date 360 days before it; register rows dated
    // before that, and transfer rows, are left out.
    const std::string cutOff = Date::now().addingDays(-kDescriptionDays).sqlDate();
    auto rows = database->selectSQL(
        "SELECT DISTINCT description FROM trans_entry WHERE account_id=? AND transfer_id=0 AND event_date >= ? "
        "ORDER BY description ASC",
        {Variant(owner->id), Variant(cutOff)});
    if (!rows || database->error()) return result;
    for (; !rows->eof(); rows->moveNext()) result.push_back(LegacyDocument::readText(rows->valueAt(1)));
    // Schedule descriptions are not limited by date. If this query fails, the register's list is
    // returned as it is, already in ascending order from the first statement.
    rows = database->selectSQL("SELECT DISTINCT description FROM schedule WHERE account_id=? ORDER BY description ASC",
                               {Variant(owner->id)});
    if (!rows || database->error()) return result;
    for (; !rows->eof(); rows->moveNext()) appendOnce(result, LegacyDocument::readText(rows->valueAt(1)));
    // After the merge the whole list is sorted again, since the schedule descriptions were
    // appended after the register's.
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<std::string> StorageController::transactionTypes(const std::shared_ptr<Account>& account) {
    const auto& owner = platform::require(account, "The types were asked for no account.");
    // Starts from the built-in types, so they are always present and may be mixed with the
    // document's own types after sorting.
    std::vector<std::string> result = kBuiltInTypes;
    ScopedConnection database(*this, nullptr);
    if (!database) return result;
    auto rows = database->selectSQL("SELECT DISTINCT trans_type FROM trans_entry WHERE account_id=? AND transfer_id=0",
                                    {Variant(owner->id)});
    if (!rows || database->error()) return kBuiltInTypes;
    for (; !rows->eof(); rows->moveNext()) {
        std::string type = LegacyDocument::readText(rows->valueAt(1));
        // Check numbers are no types to suggest.
        if (platform::text::trim(type).empty() || platform::parseNumberStrict(type)) continue;
        appendOnce(result, std::move(type));
    }
    std::sort(result.begin(), result.end());
    return result;
}

// ---- check numbers and the last amount ----

int64_t StorageController::nextCheckNumberForAccount(const std::shared_ptr<Account>& account) {
    const auto& owner = platform::require(account, "The next check number was asked for no account.");
    ScopedConnection database(*this, nullptr);
    // Without a connection the answer is 0, not 1.
    if (!database) return 0;
    auto rows = database->selectSQL(
        "SELECT DISTINCT trans_type FROM trans_entry WHERE account_id=? AND transfer_id=0 ORDER BY trans_type ASC",
        {Variant(owner->id)});
    if (!rows || database->error()) return 0;
    // 2^63: the first double beyond the 64-bit range.
    constexpr double kBeyondRange = 9223372036854775808.0;
    int64_t highest = 0;
    for (; !rows->eof(); rows->moveNext()) {
        const std::string type = LegacyDocument::readText(rows->valueAt(1));
        if (platform::text::trim(type).empty()) continue;
        // Only types that parse strictly as numbers count; for example, "104.7" is truncated to
        // 104, giving 105 as the next number.
        if (auto value = platform::parseNumberStrict(type)) {
            // For example, "9223372036854775808" sets highest to the maximum minus one, so the
            // result is the 64-bit maximum rather than overflowing.
            if (*value >= kBeyondRange) {
                // A number beyond the 64-bit range counts as the largest one that still has a next.
                highest = std::numeric_limits<int64_t>::max() - 1;
            } else if (*value > static_cast<double>(highest)) {
                highest = static_cast<int64_t>(std::trunc(*value));
            }
        }
        platform::yieldToOthers();
    }
    // With no numeric types, the answer is 1; negative numbers never raise highest above 0.
    return highest + 1;
}

Currency StorageController::lastAmountUsingDescription(const std::shared_ptr<Account>& account,
                                                       std::string_view description, const Connection& db) {
    const auto& owner = platform::require(account, "The last amount was asked for no account.");
    ScopedConnection database(*this, db);
    if (!database) return {};
    // The description matches as a whole, ASCII letter case aside; "%" and "_" in it are plain characters.
    const std::string statement = "SELECT id FROM trans_entry WHERE description LIKE ?" +
                                  std::string(LegacyDocument::kLikeEscape) +
                                  " AND account_id=? ORDER BY event_date DESC,sort_order ASC  LIMIT 1";
    auto rows = database->selectSQL(statement, {Variant(LegacyDocument::likeLiteral(description)), Variant(owner->id)});
    // A refused query throws, whereas a missing connection or no matching row answers a default
    // Currency.
    if (!rows || database->error()) throw platform::NilObjectException("The document refused the last amount's query.");
    if (rows->eof()) return {};
    const int64_t id = rows->valueAt(1).toInt64();
    // The record set is released before the transaction is loaded on the same connection.
    rows.reset();
    auto transaction = transactionWithTransactionID(id, database.get());
    return transaction ? transaction->amount : Currency();
}

}  // namespace FileFormatV3
