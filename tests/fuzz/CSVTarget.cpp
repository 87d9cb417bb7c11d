#include "importing/csv/CSVDocument.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzztargets {

namespace {

using Kind = ImportSupport::FieldMappingSetup::FieldNameID;

// A mapping chosen by the input itself, so the fuzzer explores kinds and options along with the text: every
// kind (and one the mapping step never offers) on some column, both options on and off.
uint32_t choiceOf(std::string_view bytes) {
    uint32_t h = 2166136261u;
    for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

}  // namespace

void fuzzCSV(std::string_view bytes) {
    const platform::Date runTime(2024, 3, 20, 9, 15, 0);
    platform::ScopedNow now(runTime);
    FileFormatCSV::Account account = FileFormatCSV::Account::fromBytes(std::string(bytes));
    std::shared_ptr<ImportSupport::FieldMappingSetup> setup = account.createMapping();
    PENWICK_FUZZ_CHECK(setup != nullptr);
    PENWICK_FUZZ_CHECK(account.errors.empty() && account.transactions.empty());
    const bool readable = account.failure().empty();
    if (!readable) PENWICK_FUZZ_CHECK(setup->fieldCount() == 0);
    for (const auto& [column, samples] : setup->samples) {
        for (const std::string& sample : samples) PENWICK_FUZZ_CHECK(!sample.empty());
    }

    uint32_t choice = choiceOf(bytes);
    setup->skipFirstLine = choice & 1;
    setup->invertedAmount = choice & 2;
    bool dateMapped = false;
    for (int64_t i = 0; i < setup->fieldCount(); ++i) {
        int64_t column = setup->fieldIndexAtIndex(i);
        Kind kind = static_cast<Kind>((column + (choice >> 2)) % 8);
        setup->setSelectedFieldName(column, kind);
        dateMapped |= kind == Kind::EventDate;
    }

    bool parsed = account.parse(*setup);
    const bool nothingTaken = account.failure() == ImportSupport::kNoTransactions;
    // The same bytes read the same way twice; rows that were all left out say why.
    PENWICK_FUZZ_CHECK(parsed == readable || (readable && nothingTaken));
    if (!parsed) {
        PENWICK_FUZZ_CHECK(account.transactions.empty());
        PENWICK_FUZZ_CHECK(account.errors.empty() != nothingTaken);
        return;
    }
    int64_t lastRow = 0;
    for (const FileFormatCSV::Transaction& t : account.transactions) {
        PENWICK_FUZZ_CHECK(t.eventDate.has_value());
        PENWICK_FUZZ_CHECK(dateMapped || t.eventDate == runTime);
        PENWICK_FUZZ_CHECK(t.row > lastRow);
        lastRow = t.row;
    }
}

}  // namespace fuzztargets
