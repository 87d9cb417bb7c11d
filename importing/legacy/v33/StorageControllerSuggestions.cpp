// The entry suggestions of a version-3.3 document: recent descriptions, transaction types, the last amount used
// with a description, and the next check number.
#include <algorithm>
#include <cmath>
#include <limits>

#include "importing/legacy/common/Requests.h"
#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"
#include "platform/NumberParse.h"
#include "platform/Text.h"

namespace FileFormatV33 {

namespace {

// How far back descriptions are suggested from.
constexpr int64_t kRecentDays = 360;
// The types every type list offers.
const std::vector<std::string>& fixedTypes() {
    static const std::vector<std::string> types{"ATM", "BANK", "FEE", "POS"};
    return types;
}

// The lists' one text comparison: letter case ignored, for the lookup and the sort alike.
bool holds(const std::vector<std::string>& list, std::string_view text) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& entry) { return platform::text::equalsIgnoringCase(entry, text); });
}
void sortList(std::vector<std::string>& list) {
    std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        return platform::text::compareIgnoringCase(a, b) < 0;
    });
}

}  // namespace

std::vector<std::string> StorageController::transactionDescriptions(const std::shared_ptr<Account>& account) {
    platform::require(account, "No account to suggest for.");
    std::vector<std::string> list;
    LegacyDocument::ScopedConnection db(*this, nullptr);
    if (!db) return list;
    const std::string cutOff = platform::Date::now().addingDays(-kRecentDays).sqlDate();
    auto rows = db->selectSQL(
        "SELECT DISTINCT description FROM trans_entry WHERE account_id=? AND transfer_id=0 AND event_date >= ? "
        "ORDER BY description ASC",
        {account->id, cutOff});
    if (!rows || db->error()) return list;
    for (; !rows->eof(); rows->moveNext()) list.push_back(LegacyDocument::readText(rows->valueAt(1)));
    rows = db->selectSQL("SELECT DISTINCT description FROM schedule WHERE account_id=? ORDER BY description ASC",
                         {account->id});
    if (!rows || db->error()) return list;
    for (; !rows->eof(); rows->moveNext()) {
        std::string description = LegacyDocument::readText(rows->valueAt(1));
        if (!holds(list, description)) list.push_back(std::move(description));
    }
    sortList(list);
    return list;
}

std::vector<std::string> StorageController::transactionTypes(const std::shared_ptr<Account>& account) {
    platform::require(account, "No account to suggest for.");
    std::vector<std::string> list = fixedTypes();
    LegacyDocument::ScopedConnection db(*this, nullptr);
    if (!db) return list;
    auto rows = db->selectSQL("SELECT DISTINCT trans_type FROM trans_entry WHERE account_id=? AND transfer_id=0",
                              {account->id});
    if (!rows || db->error()) return fixedTypes();
    for (; !rows->eof(); rows->moveNext()) {
        std::string type = LegacyDocument::readText(rows->valueAt(1));
        // Check numbers are no types; the next one is nextCheckNumberForAccount's.
        if (platform::text::trim(type).empty() || platform::parseNumberStrict(type) || holds(list, type)) continue;
        list.push_back(std::move(type));
    }
    sortList(list);
    return list;
}

platform::Currency StorageController::lastAmountUsingDescription(const std::shared_ptr<Account>& account,
                                                                 std::string_view description,
                                                                 const Connection& given) {
    platform::require(account, "No account to suggest for.");
    LegacyDocument::ScopedConnection db(*this, given);
    if (!db) return {};
    // The description itself, ASCII letter case ignored: "%" and "_" in it are plain characters, as in the
    // program's own suggestions.
    auto rows = db->selectSQL(
        "SELECT id FROM trans_entry WHERE description LIKE ? ESCAPE '\\' AND account_id=? "
        "ORDER BY event_date DESC,sort_order ASC LIMIT 1",
        {LegacyDocument::likeLiteral(description), account->id});
    if (!rows || db->error()) {
        throw platform::NilObjectException("The last amount of a description could not be read (" +
                                           db->errorMessage() + ").");
    }
    if (rows->eof()) return {};
    auto transaction = transactionWithTransactionID(rows->valueAt(1).toInt64(), db.get());
    return transaction ? transaction->amount : platform::Currency();
}

int64_t StorageController::nextCheckNumberForAccount(const std::shared_ptr<Account>& account) {
    platform::require(account, "No account to number checks for.");
    LegacyDocument::ScopedConnection db(*this, nullptr);
    if (!db) return 0;
    auto rows = db->selectSQL(
        "SELECT DISTINCT trans_type FROM trans_entry WHERE account_id=? AND transfer_id=0 ORDER BY trans_type ASC",
        {account->id});
    if (!rows || db->error()) return 0;
    // The highest number stays below the largest 64-bit integer, so the next one fits too.
    constexpr double kHighest = 9.0e18;
    int64_t highest = 0;
    for (; !rows->eof(); rows->moveNext()) {
        const std::string type = LegacyDocument::readText(rows->valueAt(1));
        if (platform::text::trim(type).empty()) continue;
        const std::optional<double> number = platform::parseNumberStrict(type);
        if (!number || !std::isfinite(*number)) continue;
        highest = int64_t(std::trunc(std::clamp(std::max(*number, double(highest)), 0.0, kHighest)));
    }
    return highest + 1;
}

}  // namespace FileFormatV33
