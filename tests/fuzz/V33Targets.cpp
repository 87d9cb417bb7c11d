#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "importing/legacy/common/DocumentException.h"
#include "importing/legacy/v3/StorageController.h"
#include "importing/legacy/v33/StorageController.h"
#include "tests/fuzz/LegacyFuzzSupport.h"

namespace fuzztargets {

namespace {

namespace fs = std::filesystem;

// The version-3.3 import road on a document: the controller's check and, for a document it accepts, the records
// into the import batch's rows. Only DocumentException may leave the reading.
void importVersion33(const fs::path& file) {
    auto controller = platform::make<FileFormatV33::StorageController>();
    controller->initWithFile(file);
    const int64_t code = controller->checkOrUpdateVersion();
    PENWICK_FUZZ_CHECK(code == 0 || code == 1 || code == 2);
    if (code != FileFormatV33::StorageController::Current) return;
    try {
        legacy::convertAndCheck(ImportSupport::LegacyImport::recordsOf(*controller, legacy::importDay()));
    } catch (const LegacyDocument::DocumentException& e) {
        PENWICK_FUZZ_CHECK(!e.message().empty());
    }
}

// ---- rows from the input ----

// The bytes of the input, read from the front; 0 once they are used up.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
    bool done() const { return at_ >= bytes_.size(); }
    uint8_t byte() { return done() ? 0 : uint8_t(bytes_[at_++]); }
    std::string bytes(size_t count) {
        const std::string_view taken = bytes_.substr(std::min(at_, bytes_.size()), count);
        at_ += taken.size();
        return std::string(taken);
    }
    uint64_t word() {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value = value << 8 | byte();
        return value;
    }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

// Texts that mean something to the readers: dates in and out of form, Booleans, amounts, numbers as text, bytes
// that are no UTF-8. Dates stay within a few years of the import's day, so that posting stays short.
const char* const kTexts[] = {
    "",           "soon",       "2014-03-01", "2014-03-19 23:59:59", "2014-02-30", "2013-12-25", "2099-12-31",
    "true",       "false",      "YES",        "NO",                  "12.50",      "-0.005",     "1e308",
    "abc",        "101",        "3",          "\xff\xfe",            "9223372036854775807",    "-9223372036854775808",
};

// The tables the input fills and their columns, as a new document has them.
struct Table {
    std::string name;
    std::vector<std::string> columns;
};

// A new version-3.3 document's bytes and its tables, made once.
struct Template {
    std::string bytes;
    std::vector<Table> tables;
};

const Template& documentTemplate() {
    static const Template made = [] {
        Template result;
        const fs::path folder = platform::files::makeTemporaryFolder("penwick-fuzz");
        const fs::path file = folder / "Template.pwkd";
        {
            auto writer = platform::make<FileFormatV33::StorageController>();
            writer->initWithFile(file, LegacyDocument::ControllerBase::Access::ReadWrite);
            if (!writer->createDocument()) invariantBroken("a new document is created", __FILE__, __LINE__);
        }
        result.bytes = platform::files::readBytes(file);
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        for (const char* name : {"account", "trans_entry", "schedule", "category", "split"}) {
            Table table{name, {}};
            sqlite3_stmt* info = nullptr;
            sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table.name + ")").c_str(), -1, &info, nullptr);
            while (sqlite3_step(info) == SQLITE_ROW) {
                table.columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
            }
            sqlite3_finalize(info);
            result.tables.push_back(std::move(table));
        }
        sqlite3_close(db);
        platform::files::removeAll(folder);
        return result;
    }();
    return made;
}

// Binds one value the input chooses: any storage class, ids and small numbers mostly from -1 to 7 so that rows refer
// to each other, to themselves and to rows that are not there.
void bindChosen(sqlite3_stmt* statement, int position, const std::string& column, Cursor& input) {
    if (column == "id") {
        sqlite3_bind_int64(statement, position, 1 + input.byte() % 8);
        return;
    }
    const uint8_t choice = input.byte();
    switch (choice % 8) {
        case 0: sqlite3_bind_null(statement, position); break;
        case 1:
        case 2: sqlite3_bind_int64(statement, position, int64_t(choice / 8 % 9) - 1); break;
        case 3: sqlite3_bind_int64(statement, position, int64_t(input.word())); break;
        case 4: {
            const uint64_t bits = input.word();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            sqlite3_bind_double(statement, position, value);
            break;
        }
        case 5: {
            const char* text = kTexts[input.byte() % (sizeof kTexts / sizeof kTexts[0])];
            sqlite3_bind_text(statement, position, text, -1, SQLITE_TRANSIENT);
            break;
        }
        case 6: {
            const std::string text = input.bytes(input.byte() % 16);
            sqlite3_bind_text(statement, position, text.data(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const std::string blob = input.bytes(input.byte() % 8);
            sqlite3_bind_blob(statement, position, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

// Fills the document's tables with rows the input gives: a table, then a value for each of its columns.
constexpr int kMostRows = 32;

void fillRows(const fs::path& file, std::string_view bytes) {
    const Template& shape = documentTemplate();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        invariantBroken("the template opens", __FILE__, __LINE__);
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    Cursor input(bytes);
    for (int row = 0; row < kMostRows && !input.done(); ++row) {
        const Table& table = shape.tables[input.byte() % shape.tables.size()];
        std::string sql = "INSERT OR REPLACE INTO " + table.name + " VALUES (";
        for (size_t i = 0; i < table.columns.size(); ++i) sql += i ? ", ?" : "?";
        sql += ")";
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr);
        for (size_t i = 0; i < table.columns.size(); ++i) bindChosen(insert, int(i + 1), table.columns[i], input);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace

// The input as the document: the version-3 check, which hands a version-3.3 document on, then the version-3.3
// check and import road. The document stays as it was, alone in its folder.
void fuzzV33File(std::string_view bytes) {
    const legacy::DocumentFile document(bytes, "Fuzz.pwkd");
    {
        auto first = platform::make<FileFormatV3::StorageController>();
        first->initWithFile(document.file());
        const int64_t code = first->checkOrUpdateVersion();
        PENWICK_FUZZ_CHECK(code == 0 || code == 1 || code == 2 || code == 3 || code == 11);
    }
    importVersion33(document.file());
    PENWICK_FUZZ_CHECK(platform::files::readBytes(document.file()) == bytes);
    PENWICK_FUZZ_CHECK(document.alone());
}

// A new version-3.3 document filled with rows the input gives, then the import road on it. The filled document stays
// as it was, alone in its folder.
void fuzzV33Rows(std::string_view bytes) {
    const legacy::DocumentFile document(documentTemplate().bytes, "Rows.pwkd");
    fillRows(document.file(), bytes);
    const std::string filled = platform::files::readBytes(document.file());
    importVersion33(document.file());
    PENWICK_FUZZ_CHECK(platform::files::readBytes(document.file()) == filled);
    PENWICK_FUZZ_CHECK(document.alone());
}

}  // namespace fuzztargets
