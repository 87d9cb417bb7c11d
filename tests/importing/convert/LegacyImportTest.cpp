// Covers: importing/convert/LegacyImport.cpp (the check and the conversion of version-3 and version-3.3 documents)
// end to end: documents written from SQL text in a temporary folder, the check and conversion threads on the headless
// pump, the commit's save, and the rows the store holds; today is 2014-03-20 throughout.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "domain/Scheduling.h"
#include "importing/assistant/FileCheckThread.h"
#include "importing/assistant/ProcessThread.h"
#include "importing/convert/LegacyImport.h"
#include "importing/legacy/v3/StorageController.h"
#include "importing/legacy/v33/StorageController.h"
#include "platform/Files.h"
#include "tests/importing/ImportFixtures.h"
#include "tests/importing/ImportingTestSupport.h"
#include "tests/importing/convert/LegacyImportDocuments.h"

using namespace ImportSupport;
using namespace importingtest;
using Texts = std::vector<std::string>;

namespace {

namespace fs = std::filesystem;

// The files of a folder, by name.
Texts filesIn(const fs::path& folder) {
    Texts names;
    for (const fs::path& file : platform::files::listFolder(folder)) names.push_back(file.filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class LegacyImport : public ::testing::Test {
protected:
    LegacyImport() { platform::MainLoop::install(); }

    // The whole run on a file: the check's worker, the conversion's worker when the check opened the document, and
    // the commit as the processing step makes it.
    std::shared_ptr<ImportSession> import(const fs::path& file) {
        return importingtest::importWhole(store.context, file);
    }

    // A version-3 document with the rows, in a folder of its own (so that nothing beside it goes unseen).
    fs::path document(const std::string& rows, const std::string& name = "Accounts.pwkd") {
        const fs::path folder = documents.path() / ("d" + std::to_string(++made));
        fs::create_directory(folder);
        writeVersion3Document(folder / name, rows);
        return folder / name;
    }

    // Each stored transaction of the account in register order: day, amount, balance, mode, description, the
    // descriptions of its transfer source and destination, and the title of its schedule.
    Texts transactions(const std::string& account) const {
        return store.rows(
            "SELECT date(t.z_eventdate), t.z_amount, t.z_balance, t.z_mode, t.z_description, "
            "ifnull(s.z_description, '-'), ifnull(d.z_description, '-'), ifnull(k.z_title, '-') FROM z_transaction t "
            "JOIN z_account a ON a.z_account_id = t.z_account_id LEFT JOIN z_transaction s ON s.z_transaction_id = "
            "t.z_transfersource_id LEFT JOIN z_transaction d ON d.z_transaction_id = t.z_transferdestination_id "
            "LEFT JOIN z_scheduledtransaction k ON k.z_scheduledtransaction_id = t.z_scheduledtransaction_id WHERE "
            "a.z_title = '" +
            account + "' ORDER BY t.z_sortorder");
    }

    platform::ScopedNow today{platform::Date(2014, 3, 20, 10, 0, 0)};
    ImportStore store;
    testsupport::TempDir documents;
    int made = 0;
};

// The sample document: both accounts by label, the transfer linked from both sides, the undated row on today, the
// schedule of an odd kind and unit read as the register knows them.
TEST_F(LegacyImport, TheSampleDocumentBecomesItsAccountsWithTransfersLinked) {
    const fs::path file = importtest::copyFixture(documents, "Accounts.pwkd");
    const std::string bytes = platform::files::readBytes(file);
    auto session = import(file);
    EXPECT_FALSE(session->failed());
    EXPECT_EQ(session->errors, Texts{"A missing date was reset to today."});
    // Reading leaves the document as it was, with nothing beside it.
    EXPECT_EQ(platform::files::readBytes(file), bytes);
    EXPECT_EQ(filesIn(documents.path()), Texts{"Accounts.pwkd"});

    EXPECT_EQ(store.rows("SELECT z_title, z_initialbalance, z_viewscope, z_viewfilter, z_datecreated, "
                         "z_datemodified FROM z_account ORDER BY z_account_id"),
              (Texts{"Checking|0.0|4|0|2014-03-20 10:00:00|2014-03-20 10:00:00",
                     "Savings|100.0|4|0|2014-03-20 10:00:00|2014-03-20 10:00:00"}));
    EXPECT_EQ(transactions("Checking"), (Texts{"2014-03-01|-50.0|-50.0|3|Transfer To Savings|-|Transfer From Checking|-",
                                               "2014-03-05|-12.5|-50.0|2|Gym|-|-|Gym"}));
    EXPECT_EQ(transactions("Savings"),
              (Texts{"2014-03-01|50.0|150.0|3|Transfer From Checking|Transfer To Savings|-|-",
                     "2014-03-20|20.0|170.0|1|Interest|-|-|-"}));
    // The row's own texts, dates and stamps as read: a type stored as a number reads as its digits.
    EXPECT_EQ(store.rows("SELECT z_type, z_memo, z_remoteid, ifnull(z_confirmdate, '-'), z_posteddate, "
                         "z_datecreated, z_datemodified FROM z_transaction WHERE z_description = 'Gym'"),
              Texts{"101|March||-|2014-03-06 12:00:00|2014-03-05 08:30:00|2014-03-05 08:31:00"});
    EXPECT_EQ(store.rows("SELECT z_remoteid, z_confirmdate FROM z_transaction WHERE z_amount = -50"),
              Texts{"c-1|2014-03-01 12:00:00"});
    // Kind 10 is "soon", unit 7 months; the schedule is stamped now and not posted.
    EXPECT_EQ(store.rows("SELECT z_title, z_description, z_eventdate, z_eventtype, z_repeattype, z_repeatinterval, "
                         "z_repeatcount, z_advancerun, z_autoconfirm, z_enabled, z_posted, z_mode, z_type, z_memo, "
                         "z_datecreated FROM z_scheduledtransaction"),
              Texts{"Gym|Gym|2014-04-05 12:00:00|1|2|1|-1|3|1|1|0|2|EFT|monthly|2014-03-20 10:00:00"});
}

struct VersionCase {
    const char* name;
    // The settings row's value as SQL, or none for no row.
    const char* stored;
    Texts errors;
    // The kind of the reader the check opened.
    std::optional<FileKind> opened = std::nullopt;
};

// The version-3 tables under a stored version 3 are no version-3.3 document: its controller refuses them.
const Texts kVersion3TablesRefusedAs33 = {
    "Nothing was imported.",
    "The document \"Accounts.pwkd\" is damaged: table \"account\" has no column \"root_category\"."};

// Each stored version as the version-3 check classifies it, a version-3.3 document handed on to the version-3.3
// check; the refused ones list their code and open nothing.
const VersionCase kVersionCases[] = {
    {"version 2", "2", {}, FileKind::Version3},
    {"2.9 is read as 2", "2.9", {}, FileKind::Version3},
    {"version 3 is a version-3.3 document", "3", {}, FileKind::Version33},
    {"3.5 as well", "'3.5'", {}, FileKind::Version33},
    {"newer", "4", {"Cannot verify version: error 1"}},
    {"much newer", "'17'", {"Cannot verify version: error 1"}},
    {"older", "1", {"Cannot verify version: error 2"}},
    {"zero", "0", {"Cannot verify version: error 3"}},
    {"below zero", "-5", {"Cannot verify version: error 3"}},
    {"no number", "'abc'", {"Cannot verify version: error 3"}},
    {"NULL", "NULL", {"Cannot verify version: error 3"}},
    {"no version row", nullptr, {"Cannot verify version: error 3"}},
};

TEST_F(LegacyImport, EachStoredVersionIsAcceptedOrRefusedWithItsCode) {
    int accepted = 0;
    for (const VersionCase& c : kVersionCases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = documents.path() / c.name;
        fs::create_directory(folder);
        const fs::path file = folder / "Accounts.pwkd";
        runSql(file, std::string(kVersion3Tables) + (c.stored ? versionRow(c.stored) : "") +
                         accountRow(1, "Checking") + transactionRow(1, 1, "-5", "'2014-03-01'"));
        const std::string bytes = platform::files::readBytes(file);
        auto session = import(file);
        const bool converted = c.opened == FileKind::Version3;
        EXPECT_EQ(session->errors, c.opened == FileKind::Version33 ? kVersion3TablesRefusedAs33 : c.errors);
        EXPECT_EQ(session->failed(), !converted);
        EXPECT_EQ(platform::files::readBytes(file), bytes);
        EXPECT_EQ(filesIn(folder), Texts{"Accounts.pwkd"});
        // A converted session has given its reader's records to the store.
        if (converted) ++accepted;
        EXPECT_EQ(store.rows("SELECT count(*) FROM z_account").front(), std::to_string(accepted));
    }
    EXPECT_EQ(accepted, 2);
}

// The check alone: the reader it leaves is the controller of the document's version.
TEST_F(LegacyImport, TheCheckLeavesTheControllerOfTheDocumentsVersion) {
    for (const VersionCase& c : kVersionCases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = documents.path() / c.name;
        fs::create_directory(folder);
        const fs::path file = folder / "Accounts.pwkd";
        runSql(file, std::string(kVersion3Tables) + (c.stored ? versionRow(c.stored) : ""));
        auto session = platform::make<ImportSession>();
        session->file = file;
        auto check = platform::make<FileCheckThread>(session);
        check->start();
        check->join();
        EXPECT_EQ(ImportFormats::kindOfProvider(session->provider), c.opened);
        EXPECT_EQ(session->errors, c.errors);
    }
}

// Files that are no readable SQLite document at all: code 3, nothing opened, nothing created or changed.
TEST_F(LegacyImport, AFileThatIsNoDocumentIsRefusedAndLeftAsItWas) {
    struct Bad {
        const char* name;
        std::string bytes;
    };
    const Bad cases[] = {
        {"text", "Date,Amount\n2014-03-01,5\n"},
        {"empty", ""},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"a database's header alone", std::string("SQLite format 3\0", 16)},
    };
    const std::string storeBefore = store.bytes();
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = documents.path() / c.name;
        fs::create_directory(folder);
        const fs::path file = folder / "x.pwkd";
        platform::files::writeBytes(file, c.bytes);
        auto session = import(file);
        EXPECT_EQ(session->errors, Texts{"Cannot verify version: error 3"});
        EXPECT_TRUE(session->failed());
        EXPECT_EQ(platform::files::readBytes(file), c.bytes);
        EXPECT_EQ(filesIn(folder), Texts{"x.pwkd"});
    }
    // A path where no file is stays without one.
    const fs::path missing = documents.path() / "missing.pwkd";
    EXPECT_EQ(import(missing)->errors, Texts{"Cannot verify version: error 3"});
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(store.bytes(), storeBefore);
}

// A document in WAL mode, which SQLite would write beside even when reading it, imports from a private copy: the
// document and its folder stay as they were.
TEST_F(LegacyImport, ADocumentInWalModeIsImportedAndLeftAsItWas) {
    const fs::path file = document(accountRow(1, "Checking") + transactionRow(1, 1, "-5", "'2014-03-01'", 0, "Row"));
    runSql(file, "PRAGMA journal_mode = WAL;");
    ASSERT_EQ(filesIn(file.parent_path()), Texts{"Accounts.pwkd"});
    const std::string bytes = platform::files::readBytes(file);
    auto session = import(file);
    EXPECT_FALSE(session->failed()) << ::testing::PrintToString(session->errors);
    EXPECT_EQ(transactions("Checking"), Texts{"2014-03-01|-5.0|0.0|2|Row|-|-|-"});
    EXPECT_EQ(platform::files::readBytes(file), bytes);
    EXPECT_EQ(filesIn(file.parent_path()), Texts{"Accounts.pwkd"});
}

struct TransferCase {
    const char* name;
    std::string rows;
    // Account 1's transactions as transactions() shows them.
    Texts stored;
};

// How the halves of transfers are paired by the old row ids, after every account was converted.
const TransferCase kTransferCases[] = {
    {"both halves in one account",
     transactionRow(1, 1, "-50", "'2014-03-01'", 2, "Out") + transactionRow(2, 1, "50", "'2014-03-02'", 1, "In"),
     {"2014-03-01|-50.0|0.0|3|Out|-|In|-", "2014-03-02|50.0|0.0|3|In|Out|-|-"}},
    {"the other half missing",
     transactionRow(1, 1, "-50", "'2014-03-01'", 9, "Out"),
     {"2014-03-01|-50.0|0.0|3|Out|-|-|-"}},
    {"the other half no transfer",
     transactionRow(1, 1, "-50", "'2014-03-01'", 2, "Out") + transactionRow(2, 1, "50", "'2014-03-02'", 0, "In"),
     {"2014-03-01|-50.0|0.0|3|Out|-|-|-", "2014-03-02|50.0|0.0|1|In|-|-|-"}},
    {"a half of 0 names its other half as destination",
     transactionRow(1, 1, "0", "'2014-03-01'", 2, "Zero") + transactionRow(2, 1, "0", "'2014-03-02'", 0, "Plain"),
     {"2014-03-01|0.0|0.0|3|Zero|-|-|-", "2014-03-02|0.0|0.0|2|Plain|-|-|-"}},
    {"two withdrawals naming each other",
     transactionRow(1, 1, "-5", "'2014-03-01'", 2, "A") + transactionRow(2, 1, "-6", "'2014-03-02'", 1, "B"),
     // A names B its destination (B's source is A), then B names A its destination (A's source is B).
     {"2014-03-01|-5.0|0.0|3|A|B|B|-", "2014-03-02|-6.0|0.0|3|B|A|A|-"}},
    {"two deposits naming one withdrawal",
     transactionRow(1, 1, "-50", "'2014-03-01'", 2, "Out") + transactionRow(2, 1, "50", "'2014-03-02'", 1, "In") +
         transactionRow(3, 1, "50", "'2014-03-03'", 1, "In again"),
     // The later link replaces the earlier one on both sides: one counterpart each.
     {"2014-03-01|-50.0|0.0|3|Out|-|In again|-", "2014-03-02|50.0|0.0|3|In|-|-|-",
      "2014-03-03|50.0|0.0|3|In again|Out|-|-"}},
    {"a half naming itself",
     transactionRow(1, 1, "-50", "'2014-03-01'", 1, "Self"),
     {"2014-03-01|-50.0|0.0|3|Self|-|-|-"}},
};

TEST_F(LegacyImport, TransferHalvesArePairedByTheirOldIds) {
    for (const TransferCase& c : kTransferCases) {
        SCOPED_TRACE(c.name);
        const std::string title = std::string("Case ") + std::to_string(made + 1);
        auto session = import(document(accountRow(1, title) + c.rows));
        EXPECT_FALSE(session->failed());
        EXPECT_EQ(transactions(title), c.stored);
    }
}

// A half in a later account by label is found; so is one in an earlier account.
TEST_F(LegacyImport, TransfersBetweenAccountsArePairedWhicheverComesFirst) {
    auto session = import(document(accountRow(1, "Zed") + accountRow(2, "Alpha") +
                                   transactionRow(1, 1, "-50", "'2014-03-01'", 2, "Zed out") +
                                   transactionRow(2, 2, "50", "'2014-03-01'", 1, "Alpha in") +
                                   transactionRow(3, 2, "-7", "'2014-03-02'", 4, "Alpha out") +
                                   transactionRow(4, 1, "7", "'2014-03-02'", 3, "Zed in")));
    EXPECT_FALSE(session->failed());
    EXPECT_EQ(transactions("Alpha"), (Texts{"2014-03-01|50.0|0.0|3|Alpha in|Zed out|-|-",
                                            "2014-03-02|-7.0|0.0|3|Alpha out|-|Zed in|-"}));
    EXPECT_EQ(transactions("Zed"), (Texts{"2014-03-01|-50.0|0.0|3|Zed out|-|Alpha in|-",
                                          "2014-03-02|7.0|0.0|3|Zed in|Alpha out|-|-"}));
}

struct ScheduleCase {
    const char* name;
    std::string row;
    // The stored schedule: title, next date or "none", kind, unit, interval, mode.
    const char* stored;
    // The days posted into the register.
    Texts posted;
};

// Kinds 0, 10, 20 and others; units 0 to 3 and others; the mode by the amount's sign; due ones posted up to today.
const ScheduleCase kScheduleCases[] = {
    {"dated, due", scheduleRow(1, 1, "-900", "'2014-01-15'", 0, 1, 2, "Rent"),
     "Rent|2014-04-15 12:00:00|0|2|1|2", {"2014-01-15", "2014-02-15", "2014-03-15"}},
    {"soon", scheduleRow(1, 1, "5", "'2014-01-15'", 10, 1, 0, "Soon"), "Soon|2014-01-15 12:00:00|1|0|1|1", {}},
    {"someday", scheduleRow(1, 1, "5", "'2014-01-15'", 20, 1, 1, "Someday"), "Someday|2014-01-15 12:00:00|2|1|1|1", {}},
    {"an unknown kind is dated", scheduleRow(1, 1, "-1", "'2014-04-01'", 5, 2, 3, "Odd"),
     "Odd|2014-04-01 12:00:00|0|3|2|2", {}},
    {"an unknown unit is months", scheduleRow(1, 1, "-1", "'2014-04-01'", 0, 1, 7, "Seven"),
     "Seven|2014-04-01 12:00:00|0|2|1|2", {}},
    {"a negative unit is months", scheduleRow(1, 1, "-1", "'2014-04-01'", 0, 1, -1, "Minus"),
     "Minus|2014-04-01 12:00:00|0|2|1|2", {}},
    {"no date is never posted", scheduleRow(1, 1, "-1", "NULL", 0, 1, 0, "Undated"), "Undated|none|0|0|1|2", {}},
    // A step that does not move posts once and ends.
    {"no step", scheduleRow(1, 1, "-3", "'2014-03-01'", 0, 0, 2, "Stuck"), "Stuck|none|0|2|0|2", {"2014-03-01"}},
};

TEST_F(LegacyImport, EachScheduleIsStoredAndItsDueOccurrencesPosted) {
    for (const ScheduleCase& c : kScheduleCases) {
        SCOPED_TRACE(c.name);
        const std::string title = std::string("Case ") + std::to_string(made + 1);
        auto session = import(document(accountRow(1, title) + c.row));
        EXPECT_FALSE(session->failed());
        EXPECT_EQ(store.rows("SELECT s.z_title, ifnull(s.z_eventdate, 'none'), s.z_eventtype, s.z_repeattype, "
                             "s.z_repeatinterval, s.z_mode FROM z_scheduledtransaction s JOIN z_account a ON "
                             "a.z_account_id = s.z_account_id WHERE a.z_title = '" +
                             title + "'"),
                  Texts{c.stored});
        EXPECT_EQ(store.rows("SELECT date(t.z_eventdate) FROM z_transaction t JOIN z_account a ON a.z_account_id = "
                             "t.z_account_id WHERE a.z_title = '" +
                             title + "' ORDER BY t.z_sortorder"),
                  c.posted);
    }
}

// A row keeps the link to a schedule of its own account only.
TEST_F(LegacyImport, ARowKeepsItsScheduleOnlyInItsOwnAccount) {
    auto session = import(document(
        accountRow(1, "Checking") + accountRow(2, "Savings") + scheduleRow(1, 1, "-1", "'2099-01-01'", 0, 1, 2, "Own") +
        scheduleRow(2, 2, "-1", "'2099-01-01'", 0, 1, 2, "Other") +
        transactionRow(1, 1, "-1", "'2014-03-01'", 0, "Posted by own", "NULL", 1) +
        transactionRow(2, 1, "-1", "'2014-03-02'", 0, "Posted by other", "NULL", 2) +
        transactionRow(3, 1, "-1", "'2014-03-03'", 0, "Posted by none", "NULL", 9)));
    EXPECT_FALSE(session->failed());
    EXPECT_EQ(transactions("Checking"), (Texts{"2014-03-01|-1.0|0.0|2|Posted by own|-|-|Own",
                                               "2014-03-02|-1.0|0.0|2|Posted by other|-|-|-",
                                               "2014-03-03|-1.0|0.0|2|Posted by none|-|-|-"}));
}

// A date or amount in no readable form is imported empty and listed by table and row; an undated row gets today.
TEST_F(LegacyImport, AValueInNoReadableFormIsImportedEmptyAndListed) {
    auto session = import(document(accountRow(1, "Checking", "100") +
                                   transactionRow(7, 1, "-5", "'soon'", 0, "Unreadable date", "'2014-03-01'") +
                                   transactionRow(8, 1, "'12,50 EUR'", "'2014-03-02'", 0, "Unreadable amount",
                                                  "'2014-03-02'") +
                                   transactionRow(9, 1, "-1", "''", 0, "Empty date", "'2014-03-03'") +
                                   transactionRow(10, 1, "x'00ff'", "'2014-03-04'", 0, "Blob amount", "'2014-03-04'")));
    EXPECT_FALSE(session->failed());
    const Texts listed = session->errors;
    EXPECT_NE(std::find(listed.begin(), listed.end(),
                        "The document \"Accounts.pwkd\": table \"trans_entry\", row 7: Date in unexpected format: soon."),
              listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(),
                        "The document \"Accounts.pwkd\": table \"trans_entry\", row 8: Amount in unexpected format: "
                        "12,50 EUR."),
              listed.end());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "A missing date was reset to today."), 2);
    EXPECT_EQ(listed.size(), 5u) << ::testing::PrintToString(listed);
    EXPECT_EQ(transactions("Checking"), (Texts{"2014-03-02|0.0|100.0|2|Unreadable amount|-|-|-",
                                               "2014-03-04|0.0|100.0|2|Blob amount|-|-|-",
                                               "2014-03-20|-5.0|95.0|2|Unreadable date|-|-|-",
                                               "2014-03-20|-1.0|94.0|2|Empty date|-|-|-"}));
}

// A document the controller cannot read imports nothing: "Nothing was imported." and what failed, the store and the
// document as they were.
TEST_F(LegacyImport, ADamagedDocumentImportsNothing) {
    const std::string rows = accountRow(1, "Checking") + transactionRow(1, 1, "-5", "'2014-03-01'");
    struct Damaged {
        const char* name;
        std::string sql;
        Texts errors;
    };
    const Damaged cases[] = {
        {"no schedule table", std::string(kVersion3Tables) + versionRow("2") + rows + "DROP TABLE schedule;",
         {"Nothing was imported.", "The document \"Accounts.pwkd\" has no table \"schedule\"."}},
        {"no trans_entry table", std::string(kVersion3Tables) + versionRow("2") + "DROP TABLE trans_entry;" +
                                     accountRow(1, "Checking"),
         {"Nothing was imported.", "The document \"Accounts.pwkd\" has no table \"trans_entry\"."}},
        {"no account table", std::string(kVersion3Tables) + versionRow("2") + "DROP TABLE account;",
         {"Nothing was imported.", "The document \"Accounts.pwkd\" has no table \"account\"."}},
    };
    const std::string storeBefore = store.bytes();
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = documents.path() / c.name;
        fs::create_directory(folder);
        const fs::path file = folder / "Accounts.pwkd";
        runSql(file, c.sql);
        const std::string bytes = platform::files::readBytes(file);
        auto session = import(file);
        EXPECT_TRUE(session->failed());
        EXPECT_EQ(session->errors, c.errors);
        EXPECT_EQ(platform::files::readBytes(file), bytes);
        EXPECT_EQ(filesIn(folder), Texts{"Accounts.pwkd"});
    }
    EXPECT_EQ(store.bytes(), storeBefore);
}

// The first-start migration: a session it fills itself, the conversion called on a thread object never started, on
// this thread; the records land in the context unsaved. It does not check the version, so a version-3.3 document is
// read by its shared columns like a version-3 one.
TEST_F(LegacyImport, TheMigrationConvertsOnItsOwnThreadIntoTheContextUnsaved) {
    for (const char* version : {"2", "3"}) {
        SCOPED_TRACE(version);
        const fs::path folder = documents.path() / (std::string("v") + version);
        fs::create_directory(folder);
        const fs::path file = folder / "Penwick Accounts.pwkd";
        runSql(file, std::string(kVersion3Tables) + versionRow(version) + accountRow(1, std::string("V") + version) +
                         transactionRow(1, 1, "-5", "'2014-03-01'", 0, "Row", "'2014-03-01'"));
        auto session = platform::make<ImportSession>();
        session->file = file;
        session->objectContext = store.context;
        auto controller = platform::make<FileFormatV3::StorageController>();
        controller->initWithFile(file);
        session->provider = controller;
        auto thread = platform::make<ProcessThread>(session);
        thread->processFileFormatV3();
        EXPECT_FALSE(session->failed());
        EXPECT_TRUE(store.context->hasChanges());
        store.context->save();
        EXPECT_EQ(transactions(std::string("V") + version), Texts{"2014-03-01|-5.0|-5.0|2|Row|-|-|-"});
    }
}

// ---- The objects' path ----

// The conversion as the objects would make it, step by step: each account inserted and filled, its schedules inserted,
// filled and updated, its transactions inserted and filled, then UpdateAccount, processScheduledTransactions and
// repairAccountSortOrder; after all accounts each transfer half links its counterpart by the old ids.
template <class Controller>
void convertAsObjects(Controller& controller, const std::shared_ptr<OskeraStorage::ObjectContext>& context) {
    auto insert = [&](const char* entity) { return context->insertNewObjectWithEntityName(entity); };
    std::unordered_map<int64_t, std::shared_ptr<Storage::Transaction>> transferIndex;
    std::vector<std::pair<std::shared_ptr<Storage::Transaction>, int64_t>> transferList;
    for (const auto& record : controller.accounts()) {
        auto account = std::dynamic_pointer_cast<Storage::Account>(insert(Storage::Account::kEntityName));
        account->setTitle(record->label);
        account->setInitialBalance(record->initialBalance);
        account->setViewScope(4);
        account->setViewFilter(0);
        std::unordered_map<int64_t, std::shared_ptr<Storage::ScheduledTransaction>> scheduleIndex;
        for (const auto& r : controller.scheduledTransactions(record)) {
            auto s = std::dynamic_pointer_cast<Storage::ScheduledTransaction>(
                insert(Storage::ScheduledTransaction::kEntityName));
            s->setAccount(account);
            s->setAdvanceRun(r->advancedRun);
            s->setAmount(r->amount);
            s->setAutoConfirm(r->autoConfirm);
            s->setDescription(r->description);
            s->setEnabled(r->enabled);
            s->setEventDate(r->eventDate ? std::optional(Storage::atNoon(*r->eventDate)) : std::nullopt);
            s->setEventType(r->eventType == 10 ? 1 : r->eventType == 20 ? 2 : 0);
            s->setMemo(r->memo);
            s->setMode(r->amount > platform::Currency() ? 1 : 2);
            s->setPosted(r->posted);
            s->setRepeatCount(r->repeatCount);
            s->setRepeatInterval(r->repeatInterval);
            s->setRepeatType(r->repeatType >= 0 && r->repeatType <= 3 ? r->repeatType : 2);
            s->setTitle(r->nickname);
            s->setType(r->type);
            scheduleIndex[r->id] = s;
            Storage::UpdateScheduledTransaction(s);
        }
        for (const auto& r : controller.transactions(record)) {
            auto t = std::dynamic_pointer_cast<Storage::Transaction>(insert(Storage::Transaction::kEntityName));
            t->setAccount(account);
            t->setAmount(r->amount);
            t->setEventDate(r->eventDate ? r->eventDate : platform::Date::now());
            t->setConfirmDate(r->confirmDate);
            t->setPostedDate(r->postedDate);
            if (r->voidDate) t->setVoidDate(r->voidDate);
            if (r->dateCreated) t->setDateCreated(r->dateCreated);
            if (r->dateModified) t->setDateModified(r->dateModified);
            t->setDescription(r->description);
            t->setMemo(r->memo);
            t->setType(r->type);
            t->setRemoteID(r->syncid);
            t->setMode(r->isTransfer() ? 3 : r->amount > platform::Currency() ? 1 : 2);
            if (r->isTransfer()) {
                transferIndex[r->id] = t;
                transferList.emplace_back(t, r->transferId());
            }
            auto schedule = scheduleIndex.find(r->scheduleId());
            if (r->scheduleId() != 0 && schedule != scheduleIndex.end()) t->setScheduledTransaction(schedule->second);
        }
        Storage::UpdateAccount(account);
        Storage::processScheduledTransactions(account);
        Storage::repairAccountSortOrder(account);
    }
    for (const auto& [t, otherId] : transferList) {
        auto other = transferIndex.find(otherId);
        if (other == transferIndex.end()) continue;
        if (t->amount() > platform::Currency()) {
            t->setTransferSource(other->second);
        } else {
            t->setTransferDestination(other->second);
        }
    }
}

// The import's rows equal those of the objects' path, column for column: both versions' sample documents, and one
// with due schedules and transfer halves that name one counterpart twice (a half that names itself aside: the import
// leaves it unlinked).
TEST_F(LegacyImport, TheRowsAreThoseOfTheObjectsPath) {
    struct Sample {
        const char* name;
        fs::path file;
        bool version33;
    };
    const Sample samples[] = {
        {"version 3", importtest::copyFixture(documents, "Accounts.pwkd"), false},
        {"version 3.3", importtest::copyFixture(documents, "Household.pwkd"), true},
        {"due schedules and shared counterparts",
         document(accountRow(1, "Checking", "10") + accountRow(2, "Savings") +
                  scheduleRow(1, 1, "-900", "'2014-01-15'", 0, 1, 2, "Rent") +
                  scheduleRow(2, 2, "5", "'2014-03-01'", 0, 0, 0, "Once") +
                  scheduleRow(3, 2, "7", "'2014-03-10'", 0, 1, 1, "Weekly") +
                  transactionRow(1, 1, "-900", "'2013-12-15'", 0, "Rent", "'2013-12-15'", 1) +
                  transactionRow(2, 1, "-50", "'2014-03-01'", 3, "Out", "'2014-03-01'") +
                  transactionRow(3, 2, "50", "'2014-03-01'", 2, "In", "'2014-03-01'") +
                  transactionRow(4, 2, "50", "'2014-03-02'", 2, "In again") +
                  transactionRow(5, 1, "-5", "'2014-03-03'", 6, "A") + transactionRow(6, 1, "-6", "'2014-03-04'", 5, "B")),
         false},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        ImportStore imported;
        ImportStore objects;
        auto session = importingtest::importWhole(imported.context, sample.file);
        ASSERT_FALSE(session->failed()) << ::testing::PrintToString(session->errors);

        if (sample.version33) {
            auto controller = platform::make<FileFormatV33::StorageController>();
            controller->initWithFile(sample.file);
            convertAsObjects(*controller, objects.context);
        } else {
            auto controller = platform::make<FileFormatV3::StorageController>();
            controller->initWithFile(sample.file);
            convertAsObjects(*controller, objects.context);
        }
        objects.context->save();
        for (const char* table : {"z_account", "z_scheduledtransaction", "z_transaction"}) {
            SCOPED_TRACE(table);
            const std::string everything = std::string("SELECT * FROM ") + table + " ORDER BY 1";
            const Texts rows = imported.rows(everything);
            EXPECT_FALSE(rows.empty());
            EXPECT_EQ(rows, objects.rows(everything));
        }
    }
}

// ---- Version-3.3 documents ----

// A version-3.3 document: read by its own controller through the same conversion; categories and splits stay
// behind, a category cycle and a schedule whose step does not move end, an unreadable date is listed.
TEST_F(LegacyImport, AVersion33DocumentImportsItsAccountsWithoutItsCategoriesAndSplits) {
    const fs::path folder = documents.path() / "v33";
    fs::create_directory(folder);
    const fs::path file = folder / "Household.pwkd";
    writeVersion33Document(
        file, categoryRow(2, "Home", 3) + categoryRow(3, "Rent", 4) + categoryRow(4, "Loop", 2) +
                  account33Row(1, "savings", "100") + account33Row(2, "Checking") +
                  transaction33Row(1, 2, "-50", "'2014-03-01'", 2, "To savings", "'2014-03-01'", 0, 3) +
                  transaction33Row(2, 1, "50", "'2014-03-01'", 1, "From Checking", "'2014-03-01'") +
                  transaction33Row(3, 2, "-30", "'2014-03-02'", 0, "Split", "'2014-03-02'", 0, 2) +
                  "INSERT INTO split (transaction_id, amount, category_id, description) VALUES (3, -10, 2, 'a'), "
                  "(3, -25, 3, 'b');" +
                  transaction33Row(7, 2, "-1", "'soon'", 0, "Undated", "NULL") +
                  schedule33Row(1, 2, "-900", "'2014-03-15'", 0, 0, 2, "Rent", 4));
    const std::string bytes = platform::files::readBytes(file);
    auto session = import(file);
    EXPECT_FALSE(session->failed());
    EXPECT_EQ(session->errors,
              (Texts{"The document \"Household.pwkd\": table \"trans_entry\", row 7: Date in unexpected format: soon.",
                     "A missing date was reset to today.",
                     // The controller's own texts come last.
                     "The document \"Household.pwkd\": table \"category\", row 3: Parent categories form a loop; the "
                     "category is read without a parent."}));
    EXPECT_EQ(platform::files::readBytes(file), bytes);
    EXPECT_EQ(filesIn(folder), Texts{"Household.pwkd"});
    EXPECT_EQ(store.rows("SELECT z_title, z_initialbalance FROM z_account ORDER BY z_account_id"),
              (Texts{"Checking|0.0", "savings|100.0"}));
    EXPECT_EQ(transactions("Checking"), (Texts{"2014-03-01|-50.0|-50.0|3|To savings|-|From Checking|-",
                                               "2014-03-02|-30.0|-80.0|2|Split|-|-|-",
                                               "2014-03-15|-900.0|-80.0|2|Schedule 1|-|-|Rent",
                                               "2014-03-20|-1.0|-80.0|2|Undated|-|-|-"}));
    EXPECT_EQ(transactions("savings"), Texts{"2014-03-01|50.0|150.0|3|From Checking|To savings|-|-"});
    EXPECT_EQ(store.rows("SELECT z_title, ifnull(z_eventdate, 'ended') FROM z_scheduledtransaction"),
              Texts{"Rent|ended"});
}

// A version-3.3 document the controller cannot read imports nothing and says what failed. A file cut so short that
// SQLite cannot read its schema has no version to check.
TEST_F(LegacyImport, ADamagedVersion33DocumentImportsNothing) {
    std::string rows = "BEGIN;" + account33Row(1, "Checking");
    for (int id = 1; id <= 300; ++id) {
        rows += transaction33Row(id, 1, "-1", "'2014-03-01'", 0, "Row " + std::to_string(id) + std::string(60, '.'));
    }
    rows += "COMMIT;";
    enum class Harm { None, CutInHalf, Overwritten };
    struct Damaged {
        const char* name;
        std::string extra;
        Harm harm;
        Texts expected;
    };
    const Damaged cases[] = {
        {"no schedule table", "DROP TABLE schedule;", Harm::None,
         {"Nothing was imported.", "The document \"Household.pwkd\" has no table \"schedule\"."}},
        {"the rows' pages overwritten", "", Harm::Overwritten,
         {"Nothing was imported.", "The document \"Household.pwkd\" is damaged: table \"trans_entry\" could not be "
                                   "read (database disk image is malformed)."}},
        {"cut to half its size", "", Harm::CutInHalf, {"Cannot verify version: error 3"}},
    };
    const std::string storeBefore = store.bytes();
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = documents.path() / c.name;
        fs::create_directory(folder);
        const fs::path file = folder / "Household.pwkd";
        writeVersion33Document(file, rows + c.extra);
        const auto size = fs::file_size(file);
        if (c.harm == Harm::CutInHalf) fs::resize_file(file, size / 2);
        if (c.harm == Harm::Overwritten) {
            std::string harmed = platform::files::readBytes(file);
            std::fill(harmed.begin() + std::ptrdiff_t(size / 2), harmed.end(), '\xa5');
            platform::files::writeBytes(file, harmed);
        }
        const std::string bytes = platform::files::readBytes(file);
        auto session = import(file);
        EXPECT_TRUE(session->failed());
        EXPECT_EQ(session->errors, c.expected);
        EXPECT_EQ(platform::files::readBytes(file), bytes);
        EXPECT_EQ(filesIn(folder), Texts{"Household.pwkd"});
    }
    EXPECT_EQ(store.bytes(), storeBefore);
}

}  // namespace
