#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/StorageEntities.h"
#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Object.h"

// A range of days for the register query, or one of two special ranges.
class PWKDateRange : public platform::Object {
public:
    enum SpecialType : int64_t {
        FromTo = 0,
        NoDates = 1,
        AllDates = 2,
    };

    // First and last day of a from-to range; the time of day never matters.
    std::optional<platform::Date> fromDate;
    // FromTo, NoDates or AllDates; any other value reads as FromTo.
    int64_t specialType = FromTo;
    std::optional<platform::Date> toDate;

    // A from-to range of the two dates as given; nothing is checked (either may be missing, from after to).
    static std::shared_ptr<PWKDateRange> dateRangeFromTo(const std::optional<platform::Date>& fromDate,
                                                         const std::optional<platform::Date>& toDate);
    static std::shared_ptr<PWKDateRange> dateRangeWithSpecialType(int64_t specialType);
};

// What the register shows: date range, posted filter, search phrase and sort keys.
class PWKTransactionRequest : public platform::Object {
public:
    // The direction of every sort key.
    bool ascending = false;
    // None: no date condition.
    std::shared_ptr<PWKDateRange> dateRange;
    // Matched as a LIKE pattern "%phrase%" against description, memo and type, and, when the phrase is a
    // number, against the amount printed with two decimals and the amount itself. Always bound as a value. A
    // phrase that LIKE would not compare as its bytes (one with a NUL byte, invalid UTF-8, or the characters
    // U+FFFD, U+FFFE or U+FFFF, which LIKE equates with every invalid sequence), or one whose pattern is beyond
    // SQLite's LIKE limit (50,000 bytes), is found as it is, every byte and "%" and "_" literally, ASCII letter
    // case ignored.
    std::string searchPhrase;
    // Attribute names of Storage::Transaction; empty means the register order (sortOrder).
    std::vector<std::string> sortBy;
    // A Storage::Account::FilterMode: 1 posted only, 2 unposted only, anything else both.
    int64_t viewFilter = 0;

    // Whether the other request asks for the same rows in the same order: the same days (the time of day never
    // counts), filter, phrase, sort keys and direction.
    bool asksSameAs(const PWKTransactionRequest& other) const;
};

namespace Storage {

// Which of the texts are the remoteID of a saved transaction of the account (empty texts are never asked). For
// the duplicate check of downloads: it reads only the matching rows, however long the register.
std::set<std::string> savedRemoteIDs(const std::shared_ptr<Account>& account, const std::set<std::string>& remoteIDs);

// The account's saved transactions that match the request, in the order the store returns them. A range of
// no dates answers an empty list without asking the store.
std::vector<std::shared_ptr<Transaction>> transactionsForAccountWithRequest(
    const std::shared_ptr<Account>& account, const std::shared_ptr<PWKTransactionRequest>& request);
// The same rows as their object IDs only, in the same order, for screens that fault rows in as they show them
// (ObjectContext::objectWithObjectID).
std::vector<int64_t> transactionIDsForAccountWithRequest(const std::shared_ptr<Account>& account,
                                                         const std::shared_ptr<PWKTransactionRequest>& request);
// The same for only those of the account's transactions whose object IDs are given (at most 500), in the same
// order: which of some transactions the request shows.
std::vector<int64_t> transactionIDsForAccountWithRequest(const std::shared_ptr<Account>& account,
                                                         const std::shared_ptr<PWKTransactionRequest>& request,
                                                         const std::vector<int64_t>& onlyIDs);
// The sum of the amounts of the same rows, added up by the store; zero for none.
platform::Currency amountSumForAccountWithRequest(const std::shared_ptr<Account>& account,
                                                  const std::shared_ptr<PWKTransactionRequest>& request);

}  // namespace Storage
