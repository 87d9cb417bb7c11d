// Covers: importing/legacy/v33/StorageController.cpp and Preferences.cpp: a new document's schema and first rows, the
// version check on good, odd and bad files (each left byte for byte as it was, nothing new beside it), and the
// settings objects with the currency format.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "tests/importing/legacy/V33DocumentSupport.h"

using namespace v33test;

namespace {

// Builds the string from all N-1 characters of the literal, dropping only the terminating NUL.
// Embedded zero bytes survive, which a plain const char* constructor would cut off: "a\0b" has N=4
// and gives 3 bytes.
template <size_t N>
std::string bytesOf(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

// The stored CREATE statements must match text for text and in creation order. sqlite_sequence is
// left out because it comes from AUTOINCREMENT and is not part of the schema.
TEST(V33Document, NewDocumentHasTheThirteenTablesAndFirstRows) {
    Document document;
    const std::vector<std::string> expected = {
        "CREATE TABLE account ( id integer primary key autoincrement, date_created timestamp, date_modified "
        "timestamp, sync_id string, sort_order integer, label string, root_category integer, init_balance currency )",
        "CREATE TABLE trans_entry ( id integer primary key autoincrement, account_id integer, date_created "
        "timestamp, date_modified timestamp, sync_id string, import_id integer, import_item_id integer, mode integer, "
        "amount currentcy, category_id integer, confirm_date date, void_date date, transfer_id integer, description "
        "string, event_date date, sort_order integer, scheduled_id integer, memo string, posted_date date, balance "
        "currency, trans_type string, previous_id integer, next_id integer )",
        "CREATE TABLE split ( id integer primary key autoincrement, sync_id string, date_created timestamp, "
        "date_modified timestamp, transaction_id integer, amount currency, category_id integer, description string )",
        "CREATE TABLE category ( id integer primary key autoincrement, sync_id string, date_created timestamp, "
        "date_modified timestamp, label string, parent_id integer, tax_deduct boolean, type integer )",
        "CREATE TABLE schedule ( id integer primary key autoincrement, sync_id string, date_created timestamp, "
        "date_modified timestamp, transfer_account_id integer, mode integer, account_id integer, adv_run integer, "
        "amount currency, confirm boolean, category_id integer, description string, enabled boolean, event_date date, "
        "event_type integer, memo string, nickname string, posted boolean, repeat_count integer, repeat_interval "
        "integer, repeat_type integer, type string )",
        "CREATE TABLE settings ( id integer primary key autoincrement, date_created date, date_modified date, syncid "
        "date, key string, value string )",
    };
    // The five meta tables follow in the order account, trans_entry, schedule, split, category,
    // then import and import_item, which makes thirteen.
    std::vector<std::string> statements = expected;
    for (const std::string kind : {"account", "trans_entry", "schedule", "split", "category"}) {
        statements.push_back("CREATE TABLE " + kind +
                             "_meta ( id integer primary key autoincrement, sync_id string, date_created timestamp, "
                             "date_modified timestamp, key string, object_id integer, value_type integer, value string )");
    }
    statements.push_back(
        "CREATE TABLE import ( id integer primary key autoincrement, sync_id string, date_created timestamp, "
        "date_modified timestamp, title string, description string, format_type string, import_date timestamp )");
    statements.push_back(
        "CREATE TABLE import_item ( id integer primary key autoincrement, sync_id string, date_created timestamp, "
        "date_modified timestamp, raw_text string, trans_type string, ignore boolean, out_text string )");
    EXPECT_EQ(document.column("SELECT sql FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' "
                              "ORDER BY rowid"),
              statements);

    // Only the version row has a text date_created. In all three rows date_created IS
    // date_modified holds, including the two where both are null.
    EXPECT_EQ(document.column("SELECT key || '=' || value || ' ' || typeof(date_created) || ' ' || "
                              "(date_created IS date_modified) FROM settings ORDER BY id"),
              (std::vector<std::string>{"version=3 text 1", "default_root_category=1 null 1",
                                        "last_validate_index=1 null 1"}));
    // Category 1 is Default, with type, parent and tax flag all 0, and no sync id or creation
    // date.
    EXPECT_EQ(document.column("SELECT id || ' ' || label || ' ' || type || ' ' || parent_id || ' ' || tax_deduct || ' ' "
                              "|| typeof(sync_id) || typeof(date_created) FROM category"),
              (std::vector<std::string>{"1 Default 0 0 0 nullnull"}));
    EXPECT_EQ(document.column("SELECT count(*) FROM account")[0], "0");

    // A second creation on the same path refuses and changes nothing.
    const FileState before = FileState::of(document.file);
    // Creating the document a second time on the same path returns false.
    EXPECT_FALSE(document.writer()->createDocument());
    EXPECT_EQ(FileState::of(document.file), before);
}

TEST(V33Document, VersionCheckClassifiesTheStoredVersion) {
    struct Case {
        std::string name;
        std::string change;  // SQL run on a new document
        int64_t version;
        int64_t result;
    };
    // The leading whole number is read from text, so '3.5' and '3.9x' are version 3. Text with no
    // number reads as 0. A missing row or table reads as -1. Anything below 3 counts as older.
    const std::vector<Case> cases = {
        {"stored 3", "", 3, Controller::Current},
        {"stored 2", "UPDATE settings SET value = 2 WHERE key = 'version'", 2, Controller::OlderVersion},
        {"stored 4", "UPDATE settings SET value = 4 WHERE key = 'version'", 4, Controller::NewerVersion},
        {"text 3.5", "UPDATE settings SET value = '3.5' WHERE key = 'version'", 3, Controller::Current},
        {"text 3.9x", "UPDATE settings SET value = '3.9x' WHERE key = 'version'", 3, Controller::Current},
        {"negative", "UPDATE settings SET value = -5 WHERE key = 'version'", -5, Controller::OlderVersion},
        {"no number", "UPDATE settings SET value = 'abc' WHERE key = 'version'", 0, Controller::OlderVersion},
        {"no row", "DELETE FROM settings WHERE key = 'version'", -1, Controller::OlderVersion},
        {"no settings table", "DROP TABLE settings", -1, Controller::OlderVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        // An empty change leaves the new document at its stored version 3.
        if (!c.change.empty()) document.sql(c.change);
        // Reading through a read-only controller must leave the file's bytes and its folder
        // exactly as they were, and record no error.
        const FileState before = FileState::of(document.file);
        auto controller = document.reader();
        EXPECT_EQ(controller->version(), c.version);
        EXPECT_EQ(controller->checkOrUpdateVersion(), c.result);
        EXPECT_TRUE(controller->errors.empty());
        EXPECT_EQ(FileState::of(document.file), before);
    }
}

TEST(V33Document, VersionCheckOfFilesThatAreNoDocumentCreatesAndChangesNothing) {
    // None of these is a document. Each must report OlderVersion and leave its file and folder
    // unchanged.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"text", "version 3\nthis is a text file named like a document\n"},
        {"utf-16 text", bytesOf("\xFF\xFE" "a\0b\0c\0")},
        {"binary", bytesOf("\x00\x01\x02\xFF" "SQLite format 3\x00\x10\x00")},
        {"empty", ""},
        {"header only", bytesOf("SQLite format 3\0") + std::string(84, '\x01')},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        testsupport::TempDir folder;
        const auto file = folder / "x.pwkd";
        platform::files::writeBytes(file, bytes);
        const FileState before = FileState::of(file);
        EXPECT_EQ(controllerFor(file, Access::ReadOnly)->checkOrUpdateVersion(), Controller::OlderVersion);
        EXPECT_EQ(FileState::of(file), before);
    }

    testsupport::TempDir folder;
    const auto missing = folder / "missing.pwkd";
    // Even a read-write controller creates nothing for a missing path. A controller never given a
    // file throws instead of answering.
    EXPECT_EQ(controllerFor(missing, Access::ReadOnly)->checkOrUpdateVersion(), Controller::OlderVersion);
    EXPECT_EQ(controllerFor(missing, Access::ReadWrite)->checkOrUpdateVersion(), Controller::OlderVersion);
    EXPECT_TRUE(platform::files::listFolder(folder.path()).empty());

    EXPECT_THROW(platform::make<Controller>()->checkOrUpdateVersion(), platform::NilObjectException);
}

TEST(V33Document, VersionCheckReadsAWalDocumentFromAPrivateCopy) {
    Document document;
    // In WAL mode with version 4 stored, the helper's closed connection leaves only the document
    // itself in the folder.
    document.sql("PRAGMA journal_mode = WAL; UPDATE settings SET value = 4 WHERE key = 'version'");
    const FileState before = FileState::of(document.file);
    ASSERT_EQ(before.neighbours, std::vector<std::string>{"Accounts.pwkd"});
    // The updated value 4 is seen, and no side file remains afterwards.
    EXPECT_EQ(document.reader()->checkOrUpdateVersion(), Controller::NewerVersion);
    EXPECT_EQ(FileState::of(document.file), before);
}

TEST(V33Document, SettingsObjectsAndTheCurrencyFormat) {
    struct Case {
        std::string symbolCode;  // empty: no row
        std::string order;       // empty: no row
        std::vector<std::pair<double, std::string>> amounts;
    };
    // An order given in capitals still counts as prefix. "none" drops the symbol, and so does
    // symbol code 0. An unknown order such as "behind" falls back to the dollar prefix, ignoring
    // the stored symbol as well.
    const std::vector<Case> cases = {
        {"", "", {{1234.5, "$1,234.50"}, {-3, "-$3.00"}, {0, "$0.00"}}},
        {"8364", "suffix", {{1234.5, "1,234.50\u20AC"}, {-3, "-3.00\u20AC"}}},
        {"163", "PREFIX", {{2.5, "\u00A32.50"}}},
        {"8364", "none", {{-1234.5, "-1,234.50"}}},
        {"163", "behind", {{2.5, "$2.50"}}},
        {"0", "prefix", {{12, "12.00"}, {0, "0.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbolCode + " " + c.order);
        Document document;
        auto writer = document.writer();
        // Each option is written through a writer, and a reader opened afterwards reads it from
        // the file.
        if (!c.symbolCode.empty()) writer->SetOption("currency_symbol", c.symbolCode);
        if (!c.order.empty()) writer->SetOption("currency_symbol_order", c.order);
        auto controller = document.reader();
        for (const auto& [amount, text] : c.amounts) {
            EXPECT_EQ(controller->formattedStringWithCurrency(platform::Currency::fromDouble(amount)), text);
        }
    }

    Document document;
    auto controller = document.writer();
    // The pattern has positive, negative and zero sections separated by semicolons, with the
    // dollar sign escaped.
    EXPECT_EQ(controller->preferences()->currencyFormatString(), "\\$###,##0.00;-\\$###,##0.00;\\$0.00");
    // preferences() hands back the same object on every call, which is why the pattern below stays
    // cached.
    EXPECT_EQ(controller->preferences(), controller->preferences());
    // The pattern is kept until the preferences' own setter changes the order.
    controller->SetOption("currency_symbol_order", "none");
    EXPECT_EQ(controller->formattedStringWithCurrency(platform::Currency::fromInteger(5)), "$5.00");
    controller->preferences()->setCurrencySymbolOrder("suffix");
    EXPECT_EQ(controller->formattedStringWithCurrency(platform::Currency::fromInteger(5)), "5.00$");

    // Each call builds a new settings object, yet the second sees what was set on the first,
    // including a username with a quote in it.
    auto first = controller->remoteSettings();
    auto second = controller->remoteSettings();
    EXPECT_NE(first, second);
    first->setUsername("o'brien");
    first->setEnabled(true);
    EXPECT_EQ(second->username(), "o'brien");
    EXPECT_TRUE(second->enabled());

    // A stored symbol code the format cannot use makes formatting throw OutOfBoundsException
    // rather than fall back.
    document.sql("INSERT INTO settings (key, value) VALUES ('currency_symbol', 99)");
    EXPECT_THROW(document.reader()->formattedStringWithCurrency(platform::Currency()), platform::OutOfBoundsException);
}

}  // namespace
