/*
 * Builds one transaction from a row already split into fields, reading each position into its
 * member and refusing text it cannot read. The first problem found is kept as the reason and Valid
 * is cleared, while later fields are still read. A row must have a readable date, and the default
 * transaction takes the current time instead. Setting a reference number marks the transaction
 * valid again.
 */
#include "importing/version2/Transaction.h"

#include <algorithm>
#include <cmath>

#include "importing/ImportAmounts.h"
#include "platform/Exceptions.h"
#include "platform/NumberFormat.h"
#include "platform/NumberParse.h"

namespace FileFormatV2 {

namespace {

using platform::Currency;
using platform::Date;

// Field positions, from 0.
enum Field : size_t {
    // The order of these names is the order of the row's fields; the constructor's switch matches
    // on them.
    TypeField,
    DateField,
    DescriptionField,
    AmountField,
    PostedField,
    MemoField,
    ConfirmedField,
    CategoryField,
    SplitIDField,
    SplitParentField,
};

// The largest whole number read from a field: beyond it a double no longer converts to a 64-bit integer.
constexpr double kLargestInteger = 9e18;

std::optional<Date> readDate(std::string_view field) {
    // Only exact ten-character text with two hyphens reaches the SQL parser, so a short form such
    // as "YYYY-M-D" is refused.
    if (field.size() != 10 || std::count(field.begin(), field.end(), '-') != 2) return std::nullopt;
    auto date = Date::fromSQL(field);
    if (!date) return std::nullopt;
    return date->startOfDay();
}

std::optional<int64_t> readInteger(std::string_view field) {
    auto number = platform::parseNumberStrict(field);
    // Non-finite values and those past 9e18 are refused before the cast, and a fractional value is
    // cut toward zero.
    if (!number || !std::isfinite(*number) || std::fabs(*number) > kLargestInteger) return std::nullopt;
    return int64_t(std::trunc(*number));
}

// "1" or "0".
std::optional<bool> readMark(std::string_view field) {
    // Only the exact texts mark; "true", " 1" or "" are refused.
    if (field == "1") return true;
    if (field == "0") return false;
    return std::nullopt;
}

// "Amount in unexpected format: 1,5", or "Amount missing" for an empty field.
std::string unexpected(std::string_view what, std::string_view field) {
    if (field.empty()) return std::string(what) + " missing";
    return std::string(what) + " in unexpected format: " + std::string(field);
}

}  // namespace

Transaction::Transaction() : mDate(Date::now()) {}

// Valid starts true and only invalidate clears it; a row with fewer fields leaves the later
// members at their defaults.
Transaction::Transaction(const std::vector<std::string_view>& fields) : Valid(true) {
    for (size_t position = 0; position < fields.size(); ++position) {
        const std::string_view field = fields[position];
        switch (position) {
            case TypeField:
                transID = std::string(field);
                break;
            case DateField:
                // A failed read leaves mDate empty, so the check after the loop also fails but
                // keeps this first reason.
                if ((mDate = readDate(field))) break;
                invalidate(unexpected("Date", field));
                break;
            case DescriptionField:
                description = std::string(field);
                break;
            case AmountField:
                if (auto value = ImportSupport::parseCLocaleAmount(field)) {
                    amount = *value;
                } else {
                    invalidate(unexpected("Amount", field));
                }
                break;
            case PostedField:
                if (auto mark = readMark(field)) {
                    checked = *mark;
                } else {
                    invalidate(unexpected("Posted mark", field));
                }
                break;
            case MemoField:
                memo = std::string(field);
                break;
            case ConfirmedField:
                // The flag is set before the check, so an unreadable mark still leaves confirmed
                // false.
                confirmed = field == "1";
                if (!readMark(field)) invalidate(unexpected("Confirmed mark", field));
                break;
            case CategoryField:
                if (auto value = readInteger(field)) {
                    category = *value;
                } else {
                    invalidate(unexpected("Category", field));
                }
                break;
            case SplitIDField:
                if (auto value = readInteger(field)) {
                    splitID = *value;
                } else {
                    invalidate(unexpected("Split ID", field));
                }
                break;
            case SplitParentField:
                if (auto mark = readMark(field)) {
                    mSplitParent = *mark;
                } else {
                    invalidate(unexpected("Split mark", field));
                }
                break;
            default:
                // A position past the last field stops the loop at once, so the date check after
                // it is skipped.
                invalidate("More than " + std::to_string(kFieldCount) + " fields");
                return;
        }
    }
    // A row too short to reach the date field is reported as "Date missing".
    if (!mDate) invalidate(unexpected("Date", ""));
}

void Transaction::invalidate(std::string reason) {
    // Only the first reason is kept, so a message names the earliest bad field.
    if (problem_.empty()) problem_ = std::move(reason);
    Valid = false;
}

// Goes through platform::require with a message, since mDate is empty for a row whose date did not
// read.
Date Transaction::GetDate() const { return *platform::require(mDate, "The transaction row has no date."); }

void Transaction::SetDate(const Date& date) { mDate = date; }

std::string Transaction::GetRefNumAsText() const { return platform::formatInteger(mRefNum, "#"); }

void Transaction::SetRefNum(int64_t number) {
    mRefNum = number;
    // Valid turns true again here, while any problem reason already recorded stays as it was.
    Valid = true;
}

}  // namespace FileFormatV2
