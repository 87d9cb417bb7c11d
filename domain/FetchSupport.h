#pragma once

// Internal helpers of the domain's queries: each builds one fetch request on an entity of the model that the
// account's object context uses, with a predicate made of clauses joined by " AND " and their values.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/StorageEntities.h"
#include "persistence/FetchRequest.h"
#include "persistence/ObjectContext.h"
#include "persistence/StoreCoordinator.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "platform/Variant.h"

class PWKTransactionRequest;

namespace Storage::detail {

// The account's context; NilObjectException for a missing account or one that belongs to no context.
inline std::shared_ptr<OskeraStorage::ObjectContext> contextOf(const std::shared_ptr<Account>& account) {
    return platform::require(platform::require(account, "No account given.")->context(),
                             "The account belongs to no object context.");
}

// A new fetch request on the named entity of the context's model.
inline std::shared_ptr<OskeraStorage::FetchRequest> requestFor(
    const std::shared_ptr<OskeraStorage::ObjectContext>& context, const std::string& entityName) {
    const auto& coordinator = platform::require(context->coordinator, "The object context has no store coordinator.");
    const auto& model = platform::require(coordinator->model, "The store coordinator has no storage model.");
    auto request = platform::make<OskeraStorage::FetchRequest>();
    request->entity = model->entityDescriptionWithName(entityName);
    if (!request->entity) throw platform::NilObjectException("The model has no entity " + entityName + ".");
    return request;
}

// The clause and value lists of a predicate, grown together.
class Conditions {
public:
    void add(std::string clause) { clauses_.push_back(std::move(clause)); }
    void add(std::string clause, platform::Variant value) {
        clauses_.push_back(std::move(clause));
        values_.push_back(std::move(value));
    }
    void addValue(platform::Variant value) { values_.push_back(std::move(value)); }
    // The clause "EXPRESSION IN ( ?, ?, ... )" with one placeholder, and one value, for each of the values.
    template <class Iterator>
    void addIn(const std::string& expression, Iterator first, Iterator last) {
        std::string clause = expression + " IN ( ";
        for (Iterator at = first; at != last; ++at) {
            clause += at == first ? "?" : ", ?";
            values_.emplace_back(*at);
        }
        clauses_.push_back(clause + " )");
    }
    // The other's clauses after these, and its values after these.
    void add(const Conditions& other) {
        clauses_.insert(clauses_.end(), other.clauses_.begin(), other.clauses_.end());
        values_.insert(values_.end(), other.values_.begin(), other.values_.end());
    }

    std::shared_ptr<OskeraStorage::Predicate> predicate() const {
        std::string format;
        for (size_t i = 0; i < clauses_.size(); ++i) {
            if (i) format += " AND ";
            format += clauses_[i];
        }
        return std::make_shared<OskeraStorage::Predicate>(std::move(format), values_);
    }

private:
    std::vector<std::string> clauses_;
    platform::VariantArray values_;
};

// ---- transaction conditions ----

// The store's form of affectsBalance (Register.h): confirmed and not void. Each clause takes the empty text as its one
// value: a date stored as the empty text counts as none. A date stored as text that reads as no date passes them.
inline constexpr const char* kConfirmedClause = "( confirmDate IS NOT NULL AND confirmDate <> ? )";
inline constexpr const char* kNotVoidClause = "( voidDate IS NULL OR voidDate = ? )";

// The fetch of the account's transactions that the register request shows, in its order (RegisterQuery.cpp), narrowed
// by the further conditions and, when given, to those object IDs (at most 500); null for the range of no dates, which
// has no rows at all.
std::shared_ptr<OskeraStorage::FetchRequest> fetchForAccountWithRequest(
    const std::shared_ptr<OskeraStorage::ObjectContext>& context, const std::shared_ptr<Account>& account,
    const std::shared_ptr<PWKTransactionRequest>& request, const Conditions& narrowing = {},
    const std::vector<int64_t>* onlyIDs = nullptr);

// ---- text conditions ----

// SQLite refuses a LIKE pattern of more bytes than this ("LIKE or GLOB pattern too complex").
constexpr size_t kLongestLikePattern = 50000;

// Whether LIKE compares the text with stored texts as the bytes it is. LIKE reads both sides as characters: it
// stops at a NUL byte, and it reads every invalid UTF-8 sequence, and the characters U+FFFE and U+FFFF, as
// U+FFFD, so that such a text (or U+FFFD itself) would match other bytes that read the same.
inline bool likeReadsAsWritten(std::string_view text) {
    return platform::text::isValidUTF8(text) && text.find("\xEF\xBF\xBD") == std::string_view::npos &&
           text.find("\xEF\xBF\xBE") == std::string_view::npos && text.find("\xEF\xBF\xBF") == std::string_view::npos;
}

// Conditions on a text column (an attribute name) that take the phrase as one bound value and compare it
// literally, ASCII letter case ignored as LIKE ignores it, whatever its length and bytes: lower() and instr()
// work on every byte, a NUL included, where LIKE and the NOCASE collation stop at the first NUL. The search
// for a part compares blobs, byte by byte: on text, instr() steps over whole characters and would never find a
// phrase that begins with a UTF-8 continuation byte.
inline std::string equalsIgnoringCase(const std::string& column) { return "lower(" + column + ") = lower(?)"; }
inline std::string startsWithIgnoringCase(const std::string& column) {
    return "instr(lower(" + column + "), lower(?)) = 1";
}
inline std::string containsIgnoringCase(const std::string& column) {
    return "instr(CAST(lower(" + column + ") AS BLOB), CAST(lower(?) AS BLOB)) > 0";
}

template <class T>
std::vector<std::shared_ptr<T>> objectsOf(const platform::VariantArray& rows) {
    std::vector<std::shared_ptr<T>> result;
    result.reserve(rows.size());
    for (const auto& row : rows) {
        auto object = row.toObjectOf<T>();
        if (!object) throw platform::IllegalCastException("A fetched object is of another class.");
        result.push_back(std::move(object));
    }
    return result;
}

}  // namespace Storage::detail
