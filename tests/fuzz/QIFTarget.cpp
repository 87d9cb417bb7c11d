#include "importing/qif/QIFDocument.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzztargets {

void fuzzQIF(std::string_view bytes) {
    FileFormatQIF::Document document = FileFormatQIF::Document::fromBytes(std::string(bytes));
    long lines = 0;
    bool read = document.parse([&] { ++lines; });
    if (!read) {
        // Nothing half-done: a file that cannot be imported leaves nothing to convert and says why.
        PENWICK_FUZZ_CHECK(!document.failure().empty());
        PENWICK_FUZZ_CHECK(document.transactions.empty());
        // Only a file whose records were all left out keeps its listing, which says why.
        PENWICK_FUZZ_CHECK(document.errors.empty() || document.failure() == FileFormatQIF::kNoTransactions);
        PENWICK_FUZZ_CHECK(!document.account.has_value());
        return;
    }
    PENWICK_FUZZ_CHECK(document.failure().empty());
    PENWICK_FUZZ_CHECK(document.account.has_value());
    PENWICK_FUZZ_CHECK(document.transactions.empty() || lines > 0);
    for (const FileFormatQIF::Transaction& t : document.transactions) {
        PENWICK_FUZZ_CHECK(t.eventDate.has_value());
        PENWICK_FUZZ_CHECK(t.confirmDate == t.eventDate);
        PENWICK_FUZZ_CHECK(!t.postedDate || t.postedDate == t.eventDate);
    }
    for (const std::string& message : document.errors) PENWICK_FUZZ_CHECK(!message.empty());
}

}  // namespace fuzztargets
