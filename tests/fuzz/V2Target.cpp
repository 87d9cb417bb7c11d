#include "importing/version2/Account.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzztargets {

void fuzzV2(std::string_view bytes) {
    FileFormatV2::Account account;
    long steps = 0;
    const bool read = account.OpenBytes(bytes, [&] { ++steps; });
    if (!read) {
        // A document that cannot be read says why, once, and keeps no row.
        PENWICK_FUZZ_CHECK(account.errors.size() == 1);
        PENWICK_FUZZ_CHECK(!account.errors.front().empty());
        PENWICK_FUZZ_CHECK(account.transactions().empty());
        return;
    }
    PENWICK_FUZZ_CHECK(account.isValid());
    PENWICK_FUZZ_CHECK(steps > 0);
    PENWICK_FUZZ_CHECK(!account.getAccountNickname().empty());
    // Kept rows are well-formed, dated, no split parts, numbered 1, 2, 3 ...
    int64_t number = 1;
    for (const FileFormatV2::Transaction& row : account.transactions()) {
        PENWICK_FUZZ_CHECK(row.Valid);
        PENWICK_FUZZ_CHECK(row.hasDate());
        PENWICK_FUZZ_CHECK(row.GetDate().year() >= 0 && row.GetDate().year() <= 9999);
        PENWICK_FUZZ_CHECK(!row.isSplitPart());
        PENWICK_FUZZ_CHECK(row.GetRefNum() == number++);
    }
    // Kept schedules read; stepping one moves its date forward or ends it.
    for (const auto& schedule : account.scheduledTransactions()) {
        PENWICK_FUZZ_CHECK(!schedule->unreadableValue());
        (void)schedule->amount();
        (void)schedule->nickname();
        (void)schedule->nextRunDate(true);
        for (int run = 0; run < 3; ++run) {
            const auto before = schedule->nextRunDate(false);
            schedule->DoNextRun();
            const auto after = schedule->nextRunDate(false);
            if (before && schedule->enabled()) PENWICK_FUZZ_CHECK(!after || *after > *before);
            if (after) PENWICK_FUZZ_CHECK(after->year() <= 9999);
        }
    }
    // Every message names its line; one whose text after the line holds the password quotes no value.
    const std::string password = account.GetPassword();
    for (const std::string& message : account.errors) {
        PENWICK_FUZZ_CHECK(message.starts_with("Line "));
        const size_t prefix = message.find(": ");
        PENWICK_FUZZ_CHECK(prefix != std::string::npos);
        const std::string_view problem = std::string_view(message).substr(prefix + 2);
        if (!password.empty() && problem.find(password) != std::string_view::npos) {
            PENWICK_FUZZ_CHECK(problem.find(": ") == std::string_view::npos);
        }
    }
}

}  // namespace fuzztargets
