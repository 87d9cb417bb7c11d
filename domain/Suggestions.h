#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/StorageEntities.h"
#include "platform/Currency.h"
#include "platform/Object.h"

// What a description field asks for: restrictions on the transactions whose descriptions are suggested.
class PWKDescriptionRequest : public platform::Object {
public:
    // Only checks: transactions whose type reads as a non-zero integer.
    bool checkNumberFlag = false;
    // With withdrawalFlag and transferFlag: deposit alone selects mode 1, withdrawal alone mode 2, otherwise
    // transferFlag selects mode 3; any other combination does not restrict the mode.
    bool depositFlag = false;
    // Most descriptions returned; 0 or less for no limit.
    int64_t limit = 0;
    // Only descriptions that begin with it, every byte literally (ASCII letter case ignored); blank means no
    // restriction.
    std::string prefix;
    // Only transactions dated within this many days before now; 0 or less for no date restriction.
    int64_t recentDays = 90;
    // Only transactions entered by a scheduled transaction.
    bool scheduledFlag = false;
    bool transferFlag = false;
    // Only transactions whose type equals one of these (ASCII letter case ignored).
    std::vector<std::string> typeCodes;
    bool withdrawalFlag = false;

    // A new request with the same values and a list of type codes of its own.
    virtual std::shared_ptr<PWKDescriptionRequest> copy() const;
};

// Suggestions from an account's saved history for the entry screens. They read the saved store (unsaved changes
// take no part); nothing is changed. Only PWKDescriptionLookup remembers an answer, until the next save.
namespace Storage {

// The distinct descriptions of the account's transactions that match the request, each placed by its newest
// matching transaction (date, then register position), newest first. When none match, the request is widened
// one step at a time (the date window doubles up to 2000 days, then goes; then the type codes go; then the
// check-number restriction; then the mode and schedule restrictions) until a step finds some or nothing is left
// to widen. The caller's request is never changed.
// The look-up takes a few statements whatever the book's size: the newest match of each step's restrictions
// at any date tells which window the widening stops at, without asking each window; a prefix is found through
// the index on the lower-cased description when few rows begin with it, newest first otherwise.
std::vector<std::string> descriptionsWithRequest(const std::shared_ptr<Account>& account,
                                                 const std::shared_ptr<PWKDescriptionRequest>& request);
// descriptionsWithRequest with a default request: the descriptions of the last 90 days, or of the first
// wider window that has any.
std::vector<std::string> transactionDescriptions(const std::shared_ptr<Account>& account);
// The signed amount of the newest transaction whose description equals the text (ASCII letter case ignored;
// "%" and "_" are ordinary characters here); of several on that day, the earliest in the register. 0 when
// none matches.
platform::Currency lastAmountUsingDescription(const std::shared_ptr<Account>& account, const std::string& description);
// The greatest check number used in the account plus one (999 and 1000 give 1001); 0 without checks.
int64_t nextCheckNumberForAccount(const std::shared_ptr<Account>& account);
// The type codes for the type field: every type the account used outside transfers that is not a check
// number, and the built-in "ATM", "BANK", "FEE" and "POS", once each, sorted ascending.
std::vector<std::string> transactionTypes(const std::shared_ptr<Account>& account);

}  // namespace Storage

// The description look-ups of one entry sheet, which asks again for what it asked a moment ago: the completion of
// a typed key, then the completed text at Return and once more when the sheet closes, and each further key of a
// description the account has never used. The answer of a request for the first description (limit 1) is kept
// until the next save of the account's store, and answers a request that differs from it only by a prefix that
// goes on from the kept one (ASCII letter case ignored) and that the kept description still begins with, or by
// any prefix that goes on from one that found nothing: the store would answer the same. Every other request is
// Storage::descriptionsWithRequest.
class PWKDescriptionLookup : public platform::Object {
public:
    ~PWKDescriptionLookup() override;

    std::vector<std::string> descriptionsWithRequest(const std::shared_ptr<Storage::Account>& account,
                                                     const std::shared_ptr<PWKDescriptionRequest>& request);
    // The statements run so far, for tests.
    int64_t statementsRun() const { return statements_; }

private:
    void forget();
    void watchSaves(const std::shared_ptr<Storage::Account>& account);

    std::weak_ptr<Storage::Account> account_;
    std::weak_ptr<OskeraStorage::ObjectContext> context_;
    int64_t saveObserver_ = -1;
    // The kept request (its prefix lower-cased) and its answer.
    std::shared_ptr<PWKDescriptionRequest> kept_;
    std::vector<std::string> answer_;
    int64_t statements_ = 0;
};
