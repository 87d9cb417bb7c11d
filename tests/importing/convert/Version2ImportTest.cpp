// Covers: importing/convert/Version2Import.cpp (the version-2 document's check and conversion) end to end: a file in
// a temporary folder, the check and conversion threads on the headless pump, the commit's save, and the rows the store
// holds; today is 2024-03-20 throughout.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "importing/assistant/FileCheckThread.h"
#include "importing/assistant/ProcessThread.h"
#include "importing/convert/Version2Import.h"
#include "platform/Files.h"
#include "tests/importing/ImportFixtures.h"
#include "tests/importing/ImportingTestSupport.h"

using namespace ImportSupport;
using Texts = std::vector<std::string>;

namespace {

// A version-2 document: the marker, a nickname, the signature, then the given lines, each ended by CR.
std::string document(const Texts& lines, const std::string& nickname = "Household") {
    std::string bytes = "versiononepasswordblocker\r";
    if (!nickname.empty()) bytes += "\x01KEYVnickname=" + nickname + "\r";
    bytes += "\x01SIGNpenwickData\r";
    for (const std::string& line : lines) bytes += line + "\r";
    return bytes;
}

std::string schedule(const std::string& attributes) { return "\x01SCHD<SHLD " + attributes + ">"; }

class Version2Import : public ::testing::Test {
protected:
    Version2Import() { platform::MainLoop::install(); }

    // The whole run on a file: the check's worker, the conversion's worker when the check opened the document, and
    // the commit as the processing step makes it.
    std::shared_ptr<ImportSession> import(const std::filesystem::path& file) {
        return importingtest::importWhole(store.context, file);
    }
    std::shared_ptr<ImportSession> importBytes(const std::string& bytes, const std::string& name = "Budget.pwk") {
        return import(importtest::writeFile(store.folder, name, bytes));
    }

    // Each stored transaction in register order: day, amount, balance, confirmed (c) or not (-), posted day or -,
    // type, description, and the title of the schedule it was posted from.
    std::vector<std::string> transactions() const {
        return store.rows(
            "SELECT date(t.z_eventdate), t.z_amount, t.z_balance, ifnull(substr(t.z_confirmdate, 12), '-'), "
            "ifnull(date(t.z_posteddate), '-'), t.z_mode, t.z_type, t.z_description, ifnull(s.z_title, '') "
            "FROM z_transaction t LEFT JOIN z_scheduledtransaction s ON "
            "s.z_scheduledtransaction_id = t.z_scheduledtransaction_id ORDER BY t.z_sortorder");
    }
    // Each stored schedule in row order: title, description, next due day or "ended", count, interval, unit,
    // posted, enabled, mode, type.
    std::vector<std::string> schedules() const {
        return store.rows(
            "SELECT z_title, z_description, ifnull(z_eventdate, 'ended'), z_repeatcount, z_repeatinterval, "
            "z_repeattype, z_posted, z_enabled, z_mode, z_eventtype, z_type FROM z_scheduledtransaction ORDER BY 1");
    }

    platform::ScopedNow today{platform::Date(2024, 3, 20, 10, 0, 0)};
    importingtest::ImportStore store;
};

// The sample document: one account of its rows (split parts left out), its schedules posted up to today, the
// register built over both.
TEST_F(Version2Import, TheSampleDocumentBecomesOneAccountWithItsDueSchedulesPosted) {
    const auto file = importtest::copyFixture(store.folder, "Budget.pwk");
    const std::string document = platform::files::readBytes(file);
    auto session = import(file);
    // Reading leaves the document as it was.
    EXPECT_EQ(platform::files::readBytes(file), document);
    EXPECT_FALSE(session->failed());
    EXPECT_EQ(session->errors, Texts{});
    EXPECT_EQ(store.rows("SELECT z_title, z_viewscope, z_viewfilter, z_datecreated, z_datemodified, "
                         "z_initialbalance FROM z_account"),
              Texts{"Budget|4|0|2024-03-20 10:00:00|2024-03-20 10:00:00|0.0"});
    EXPECT_EQ(transactions(), (Texts{
                                  "2009-07-14|-45.2|-45.2|12:00:00|2009-07-14|2|101|Grocery Store|",
                                  "2009-07-15|1500.0|1454.8|12:00:00|-|1|DEP|Paycheck|",
                                  "2009-07-16|-60.0|1454.8|-|-|2|ATM|Cash|",
                                  "2009-07-20|-120.0|1334.8|12:00:00|-|2|EFT|Utilities|",
                                  "2009-07-21|0.0|1334.8|12:00:00|-|2||Zero|",
                                  "2024-01-15|-850.0|484.8|12:00:00|-|2|EFT|Rent for the flat|Rent",
                                  "2024-02-01|-30.0|484.8|-|-|2||Gym|Gym",
                                  "2024-02-15|-850.0|-365.2|12:00:00|-|2|EFT|Rent for the flat|Rent",
                                  "2024-02-15|-30.0|-365.2|-|-|2||Gym|Gym",
                                  "2024-02-29|-30.0|-365.2|-|-|2||Gym|Gym",
                                  "2024-03-15|-850.0|-1215.2|12:00:00|-|2|EFT|Rent for the flat|Rent",
                              }));
    // Rent moves on to 04-15; Gym's three runs are spent; the record without a next run date is never posted.
    EXPECT_EQ(schedules(), (Texts{
                               "Gym|Gym|ended|0|2|1|0|1|2|0|",
                               "Old loan|Old loan|ended|0|1|2|0|1|2|0|",
                               "Rent|Rent for the flat|2024-04-15 12:00:00|-1|1|2|0|1|2|0|EFT",
                           }));
    // One moment stamps every row and schedule of the run.
    EXPECT_EQ(store.rows("SELECT DISTINCT z_datecreated || ' ' || z_datemodified FROM z_scheduledtransaction"),
              Texts{"2024-03-20 10:00:00 2024-03-20 10:00:00"});
    EXPECT_EQ(store.rows("SELECT DISTINCT ifnull(z_datecreated, 'none') || ' ' || ifnull(z_datemodified, 'none') "
                         "FROM z_transaction WHERE ifnull(z_scheduledtransaction_id, 0) = 0"),
              Texts{"2024-03-20 10:00:00 2024-03-20 10:00:00"});
    EXPECT_EQ(store.rows("SELECT z_memo FROM z_transaction WHERE z_description = 'Cash'"),
              Texts{"machine at the station"});
}

struct ScheduleCase {
    const char* attributes;
    // The stored schedule: title, next due day or "ended", count, interval, unit, posted, enabled, mode.
    const char* stored;
    // The days of the occurrences posted into the register.
    Texts posted;
};

// Each schedule record as the store keeps it after the import, with what it posted up to today (2024-03-20).
const ScheduleCase kScheduleCases[] = {
    {R"(desc="Rent" amt="-850" next="2024-01-15" unit="2" schint="1" runsleft="-1")",
     "Rent|2024-04-15 12:00:00|-1|1|2|0|1|2",
     {"2024-01-15", "2024-02-15", "2024-03-15"}},
    // A step that does not move the date posts once and ends, rather than posting the same day for ever.
    {R"(desc="Rent" amt="-850" next="2024-01-15" unit="2" runsleft="-1")", "Rent|ended|-1|0|2|0|1|2", {"2024-01-15"}},
    {R"(desc="Rent" amt="-850" next="2024-01-15" unit="1" schint="-2" runsleft="-1")",
     "Rent|ended|-1|-2|1|0|1|2",
     {"2024-01-15"}},
    // A unit that is none of the four repeats monthly; none at all reads as days.
    {R"(desc="Odd" amt="5" next="2024-04-01" unit="5" schint="1")", "Odd|2024-04-01 12:00:00|0|1|2|0|1|1", {}},
    {R"(desc="Daily" amt="5" next="2024-03-19" schint="1" runsleft="-1")",
     "Daily|2024-03-21 12:00:00|-1|1|0|0|1|1",
     {"2024-03-19", "2024-03-20"}},
    // The advance days bring the next run forward for posting; the stored date is the run date itself.
    {R"(desc="Soon" amt="-1" next="2024-03-22" unit="3" schint="1" runsleft="2" advnc="2")",
     "Soon|2025-03-22 12:00:00|1|1|3|0|1|2",
     {"2024-03-22"}},
    // Without a next run date a schedule is never posted; "post" is never carried over; "nick" names it.
    {R"(desc="Loan" amt="-100" next="" unit="2" schint="1" post="1")", "Loan|ended|0|1|2|0|1|2", {}},
    {R"(nick="Power bill" desc="Electric" amt="-40" next="2024-04-02" unit="2" schint="1" runsleft="-1")",
     "Power bill|2024-04-02 12:00:00|-1|1|2|0|1|2",
     {}},
    // A disabled schedule is kept and never posted.
    {R"(desc="Off" amt="-9" next="2024-01-01" unit="2" schint="1" enabled="0")",
     "Off|2024-01-01 12:00:00|0|1|2|0|0|2",
     {}},
};

TEST_F(Version2Import, EachScheduleRecordIsStoredAndItsDueOccurrencesPosted) {
    int n = 0;
    for (const ScheduleCase& c : kScheduleCases) {
        SCOPED_TRACE(c.attributes);
        const std::string title = "Case " + std::to_string(++n);
        auto session = importBytes(document({schedule(c.attributes)}, title), title + ".pwk");
        EXPECT_FALSE(session->failed());
        const std::string accountIs =
            " FROM z_scheduledtransaction s JOIN z_account a ON "
            "a.z_account_id = s.z_account_id WHERE a.z_title = '" +
            title + "'";
        EXPECT_EQ(store.rows("SELECT s.z_title, ifnull(s.z_eventdate, 'ended'), s.z_repeatcount, s.z_repeatinterval, "
                             "s.z_repeattype, s.z_posted, s.z_enabled, s.z_mode" +
                             accountIs),
                  Texts{c.stored});
        EXPECT_EQ(store.rows("SELECT date(t.z_eventdate) FROM z_transaction t JOIN z_account a ON "
                             "a.z_account_id = t.z_account_id WHERE a.z_title = '" +
                             title + "' ORDER BY t.z_sortorder"),
                  c.posted);
    }
}

// A document the reader refuses imports nothing: the list says so, then the reason, and the store is untouched.
TEST_F(Version2Import, ADocumentThatCannotBeReadImportsNothing) {
    struct Refused {
        const char* name;
        std::string bytes;
        Texts errors;
    };
    const Refused cases[] = {
        {"empty.pwk", "", {"Nothing was imported.", "Unexpected file format.", "No data rows"}},
        {"unsigned.pwk",
         "versiononepasswordblocker\r\x01KEYVnickname=A\r",
         {"Nothing was imported.", "Unexpected file format.", "Missing signature"}},
        {"other.pwk", "Bank statement\r", {"Nothing was imported.", "Unexpected file format.", "Unsupported version"}},
        {"binary.pwk",
         std::string("versiononepasswordblocker\r\0\0\xff", 29),
         {"Nothing was imported.", "Unexpected file format.", "The file is not text."}},
    };
    const std::string before = store.bytes();
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = importBytes(c.bytes, c.name);
        EXPECT_EQ(session->errors, c.errors);
        EXPECT_TRUE(session->failed());
    }
    // A missing file and a folder of a document's name cannot be read at all.
    std::filesystem::create_directory(store.folder / "Folder.pwk");
    for (const char* name : {"missing.pwk", "Folder.pwk"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(import(store.folder / name)->errors,
                  (Texts{"Nothing was imported.", "Unexpected file format.", "The file could not be read."}));
    }
    EXPECT_EQ(store.bytes(), before);
    EXPECT_FALSE(store.context->hasChanges());
}

// What the reader left out is listed once, by line, never with the document's password; the rest is imported.
TEST_F(Version2Import, LeftOutRowsAreListedOnceAndThePasswordNever) {
    auto session = importBytes(
        document({"\x01PASSs3cret", "A\t2024-01-02\tKept\t10.00", "B\t2024-01-03\tBad\ts3cret",
                  schedule(R"(desc="Weekly" amt="1,2,3" next="2024-01-01")"), "C\t2024-02-30\tNo such day\t1"}));
    EXPECT_EQ(session->errors, (Texts{"Line 6: Amount in unexpected format",
                                      "Line 7: Schedule amount in unexpected "
                                      "format: 1,2,3",
                                      "Line 8: Date in unexpected format: 2024-02-30"}));
    for (const std::string& text : session->errors) EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_EQ(transactions(), Texts{"2024-01-02|10.0|10.0|12:00:00|-|1|A|Kept|"});
    EXPECT_EQ(store.rows("SELECT count(*) FROM z_scheduledtransaction"), Texts{"0"});
}

// Amounts the reader keeps but whose running balance no currency holds: the save is refused for the whole account,
// not half written.
TEST_F(Version2Import, ABalanceBeyondTheCurrencyImportsNothing) {
    const std::string before = store.bytes();
    auto session =
        importBytes(document({"A\t2024-01-02\tBig\t900000000000000", "A\t2024-01-03\tBigger\t900000000000000"}));
    EXPECT_TRUE(session->failed());
    ASSERT_FALSE(session->errors.empty());
    EXPECT_EQ(session->errors.front(), "Nothing was imported.");
    EXPECT_EQ(store.bytes(), before);
    EXPECT_FALSE(store.context->hasChanges());
}

// A name without "." is a version-2 document only below 5,000,000 bytes; at that size it is of no kind at all.
TEST_F(Version2Import, ANamelessDocumentIsReadBelowTheSizeLimitOnly) {
    const std::string head = document({"A\t2024-01-02\tKept\t10.00"}, "Large");
    const std::string padding = "\x01XTRApad=";
    const size_t limit = ImportFormats::kLargestNamelessDocument;
    const std::string below = head + padding + std::string(limit - 1 - head.size() - padding.size(), 'x');
    ASSERT_EQ(below.size(), limit - 1);
    auto read = importBytes(below, "Household");
    EXPECT_EQ(read->errors, Texts{});
    EXPECT_EQ(store.rows("SELECT z_title FROM z_account"), Texts{"Large"});

    const std::string before = store.bytes();
    auto refused = importBytes(below + "x", "Household");
    EXPECT_EQ(refused->errors, Texts{"Unsupported file type."});
    EXPECT_FALSE(refused->provider.has_value());
    EXPECT_EQ(store.bytes(), before);
}

// The program quits while the check or the conversion runs through the rows: each ends at its next row, lists
// nothing, and nothing reaches the store.
TEST_F(Version2Import, AStopDuringTheCheckOrTheConversionWritesNothing) {
    // The workers give others a turn at most once a millisecond: enough rows that neither is done by its first turn,
    // however fast the machine.
    Texts rows;
    for (int i = 0; i < 5000; ++i) rows.push_back("A\t2024-01-02\tRow\t1.00");
    const auto file = importtest::writeFile(store.folder, "Long.pwk", document(rows));
    const std::string before = store.bytes();
    for (bool duringCheck : {true, false}) {
        SCOPED_TRACE(duringCheck ? "check" : "conversion");
        auto session = platform::make<ImportSession>();
        session->objectContext = store.context;
        session->file = file;
        std::shared_ptr<platform::CooperativeThread> worker;
        if (duringCheck) {
            worker = platform::make<FileCheckThread>(session);
        } else {
            auto check = platform::make<FileCheckThread>(session);
            check->start();
            check->join();
            ASSERT_TRUE(session->provider.has_value());
            worker = platform::make<ProcessThread>(session);
        }
        worker->start();
        platform::yieldToOthers();
        ASSERT_TRUE(worker->isRunning());
        session->stop();
        EXPECT_EQ(worker->state(), platform::CooperativeThread::State::Finished);
        EXPECT_TRUE(session->failed());
        EXPECT_EQ(session->errors, Texts{});
        EXPECT_FALSE(session->hasPendingWrite());
        session->commit();
        EXPECT_FALSE(store.context->hasChanges());
        EXPECT_EQ(store.bytes(), before);
    }
}

// The first-start migration's way: the conversion called on a thread never started writes into the context, unsaved;
// each call makes another account.
TEST_F(Version2Import, ADirectConversionWritesIntoTheContextAndSavesNothing) {
    const std::string before = store.bytes();
    auto reader = std::make_shared<FileFormatV2::Account>();
    ASSERT_TRUE(reader->OpenBytes(document({"A\t2024-01-02\tKept\t10.00"}, "")));
    for (int i = 0; i < 2; ++i) {
        auto session = platform::make<ImportSession>();
        session->objectContext = store.context;
        session->provider = reader;
        platform::make<ProcessThread>(session)->processFileFormatV2();
        EXPECT_EQ(session->errors, Texts{});
    }
    EXPECT_TRUE(store.context->hasChanges());
    EXPECT_EQ(store.bytes(), before);
    store.context->save();
    EXPECT_EQ(store.rows("SELECT z_title, count(*) FROM z_account a JOIN z_transaction t ON "
                         "t.z_account_id = a.z_account_id GROUP BY a.z_account_id"),
              (Texts{"Untitled Account|1", "Untitled Account|1"}));
}

}  // namespace
