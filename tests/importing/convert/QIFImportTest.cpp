// Covers: importing/convert/QIFImport.cpp (the QIF check and conversion as the registry holds them, on the two
// workers, committed on the main thread into a real store).

#include <gtest/gtest.h>

#include "importing/convert/QIFImport.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tests/importing/ImportFixtures.h"
#include "tests/importing/ImportingTestSupport.h"

using namespace ImportSupport;
using Texts = std::vector<std::string>;

namespace {

constexpr const char* kAddresses = "2 addresse(s) found that were not imported.";
constexpr const char* kUnexpectedX = "Line 18: Unexpected value \"X\" line type found.";
constexpr const char* kAddressRecord = "Line 16: A record with no date and no amount was not imported.";

// A whole import of one file on the headless pump: the check's worker, the conversion's worker, then the commit on
// this thread, as the assistant's steps run them.
class QIFImportRun : public ::testing::Test {
protected:
    // Workers take turns with this thread only while it holds the application lock, as the real main loop does.
    QIFImportRun() { platform::MainLoop::install(); }

    std::shared_ptr<ImportSession> import(const std::filesystem::path& file, bool stopBeforeConversion = false) {
        return importingtest::importWhole(store.context, file, stopBeforeConversion);
    }

    // Every stored transaction in register order: account, day, amount, description, memo, type, mode, confirmed
    // and posted days, running balance.
    Texts stored() const {
        return store.rows(
            "SELECT a.z_title, date(t.z_eventdate), t.z_amount, t.z_description, t.z_memo, t.z_type, t.z_mode, "
            "date(t.z_confirmdate), ifnull(date(t.z_posteddate), '-'), t.z_balance FROM z_account a JOIN z_transaction "
            "t ON t.z_account_id = a.z_account_id ORDER BY a.z_account_id, t.z_sortorder");
    }
    Texts accounts() const { return store.rows("SELECT z_title, z_viewscope, z_viewfilter FROM z_account"); }

    std::filesystem::path bankWithUnreadableDate() {
        std::string text = platform::files::readText(importtest::copyFixture(folder, "Bank.qif"));
        text.insert(text.find("A1 Main St"), "Dxx/yy\nT10\n^\n");
        return importtest::writeFile(folder, "Bank.qif", text);
    }

    testsupport::TempDir folder;
    importingtest::ImportStore store;
};

TEST_F(QIFImportRun, BankFileIsStoredInDayOrderWithTheReadersMessagesOnce) {
    auto session = import(importtest::copyFixture(folder, "Bank.qif"));
    EXPECT_FALSE(session->failed());
    EXPECT_EQ(session->errors, (Texts{kAddressRecord, kUnexpectedX, kAddresses}));
    EXPECT_EQ(accounts(), Texts{"Bank.qif|4|0"});
    EXPECT_EQ(stored(), (Texts{
                            "Bank.qif|1998-03-15|0.0|Zero|||2|1998-03-15|-|0.0",
                            "Bank.qif|1999-12-31|1500.0|Paycheck|||1|1999-12-31|-|1500.0",
                            "Bank.qif|2005-01-05|-45.2|Grocery Store||101|2|2005-01-05|2005-01-05|1454.8",
                        }));
    // Dates at noon; every row stamped with the one moment the conversion started.
    EXPECT_EQ(store.rows("SELECT DISTINCT time(z_eventdate), time(z_confirmdate) FROM z_transaction"),
              Texts{"12:00:00|12:00:00"});
    EXPECT_EQ(store.rows("SELECT COUNT(DISTINCT z_datecreated), COUNT(DISTINCT z_datemodified), "
                         "SUM(z_datecreated = z_datemodified) FROM z_transaction"),
              Texts{"1|1|3"});
}

TEST_F(QIFImportRun, AnUnreadableDateDropsThatRecordAloneAndListsItsLine) {
    auto session = import(bankWithUnreadableDate());
    EXPECT_FALSE(session->failed());
    EXPECT_EQ(session->errors, (Texts{"Line 16: A record with an unreadable date was not imported.",
                                      "Line 16: Date in unexpected format: xx/yy",
                                      "Line 19: A record with no date and no amount was not imported.",
                                      "Line 21: Unexpected value \"X\" line type found.", kAddresses}));
    EXPECT_EQ(store.rows("SELECT z_description, z_balance FROM z_transaction ORDER BY z_sortorder"),
              (Texts{"Zero|0.0", "Paycheck|1500.0", "Grocery Store|1454.8"}));
}

// A file the reader cannot read imports nothing, leaves the store as it was and says why.
TEST_F(QIFImportRun, AFileThatCannotBeReadImportsNothing) {
    struct Case {
        const char* name;
        std::string bytes;  // none written when empty
        const char* reason;
    } cases[] = {
        {"Missing.qif", "", "The file could not be read."},
        {"x.qif", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "The file is not text."},
        {"Open.qif", "!Type:Bank\nD1/1/2020\nT5\nPOpen\n^\nD1/2/2020\nT6\n", "The file ends inside a record."},
        {"Prose.qif", "Hello,\nyou there.\n", "No QIF record could be read."},
        {"Letter.qif", "Dear reader,\nThank you for your letter.\nPlease find the figures below.\nMany thanks.\n",
         "No QIF record could be read."},
    };
    const std::string before = store.bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path file = folder.path() / c.name;
        if (!c.bytes.empty()) importtest::writeFile(folder, c.name, c.bytes);
        auto session = import(file);
        EXPECT_TRUE(session->failed());
        EXPECT_FALSE(session->provider.has_value());
        EXPECT_EQ(session->errors, (Texts{"Nothing was imported.", "Unexpected file format.", c.reason}));
        EXPECT_EQ(store.bytes(), before);
        if (c.bytes.empty()) {
            EXPECT_FALSE(std::filesystem::exists(file)) << "reading creates no file";
        } else {
            EXPECT_EQ(platform::files::readBytes(file), c.bytes) << "reading changes no file";
        }
    }
    // A folder is no file either.
    std::filesystem::create_directory(folder.path() / "Folder.qif");
    auto session = import(folder.path() / "Folder.qif");
    EXPECT_EQ(session->errors, (Texts{"Nothing was imported.", "Unexpected file format.", "The file could not be read."}));
    EXPECT_EQ(store.bytes(), before);
}

// A file whose records could not be taken imports nothing and says why; a second import of the same file makes a
// second account; several account sections make one account.
TEST_F(QIFImportRun, OneAccountPerImportUnlessNoRecordCouldBeTaken) {
    const std::string before = store.bytes();
    const struct {
        const char* name;
        const char* text;
        Texts errors;
    } refused[] = {
        {"Undated.qif",
         "!Type:Bank\nT-5\nPNo date\n^\nD1/1/2020\nPNo amount\n^\n",
         {"Nothing was imported.", "The file holds no transaction that could be imported.",
          "Line 2: A record with no date was not imported.", "Line 5: A record with no amount was not imported."}},
        {"Shares.qif",
         "!Type:Invst\nD1/2/2020\nNBuy\nYACME\nQ5\nT50.00\n^\n",
         {"Nothing was imported.", "The file holds no transaction that could be imported.",
          "Line 1: 1 investment record (!Type:Invst) was not imported."}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        auto session = import(importtest::writeFile(folder, c.name, c.text));
        EXPECT_TRUE(session->failed());
        EXPECT_EQ(session->errors, c.errors);
        EXPECT_EQ(store.bytes(), before) << "no empty account";
    }
    const std::filesystem::path sections = importtest::writeFile(folder, "Two.qif",
                                                                 "!Account\nNChecking\n^\n!Type:Bank\nD2/1/2020\n"
                                                                 "T-10\nPRent\n^\n!Account\nNSavings\n^\n"
                                                                 "!Type:Bank\nD1/1/2020\nT100\nPSalary\n^\n");
    import(sections);
    auto again = import(sections);
    EXPECT_EQ(again->errors, (Texts{"The file holds the registers of 2 accounts (Checking, Savings); their "
                                    "transactions were imported into this one account.",
                                    "Dates were read with the month first (12/31/2024), the order of this computer's "
                                    "settings."}));
    EXPECT_EQ(accounts(), (Texts{"Two.qif|4|0", "Two.qif|4|0"}));
    EXPECT_EQ(store.rows("SELECT a.z_account_id, t.z_description, t.z_balance FROM z_account a JOIN z_transaction t "
                         "ON t.z_account_id = a.z_account_id ORDER BY a.z_account_id, t.z_sortorder"),
              (Texts{"1|Salary|100.0", "1|Rent|90.0", "2|Salary|100.0", "2|Rent|90.0"}));
}

// A whole export: the registers of two accounts, each after its header block, go into one account, said once; the
// categories and the investment account's records are listed; the account list at the top is no register.
TEST_F(QIFImportRun, TheRegistersOfSeveralAccountsGoIntoOneSaidOnce) {
    auto session = import(importtest::copyFixture(folder, "Registers.qif"));
    EXPECT_FALSE(session->failed());
    EXPECT_EQ(session->errors, (Texts{"Line 10: 2 categories (!Type:Cat) were not imported.",
                                      "Line 45: 1 investment record (!Type:Invst) was not imported.",
                                      "The file holds the registers of 2 accounts (Home, Checking); their "
                                      "transactions were imported into this one account."}));
    EXPECT_EQ(store.rows("SELECT a.z_title, date(t.z_eventdate), t.z_amount, t.z_description, t.z_balance FROM "
                         "z_account a JOIN z_transaction t ON t.z_account_id = a.z_account_id ORDER BY t.z_sortorder"),
              (Texts{"Registers.qif|2024-01-02|2000.0|Salary|2000.0",
                     "Registers.qif|2024-01-15|500.0|Mortgage Payment|2500.0",
                     "Registers.qif|2024-01-15|-500.0|Transfer To Home|2000.0"}));
}

// A running balance beyond the range of amounts imports nothing and names the record that took it there.
TEST_F(QIFImportRun, ABalanceBeyondTheRangeNamesTheLineOfItsRecord) {
    // 850,000,000,000.00 a record: the 1,086th (its first line 2 + 4 * 1085) passes 922,337,203,685,477.58.
    std::string text = "!Type:Bank\n";
    for (int i = 0; i < 1100; ++i) text += "D1/1/2020\nT850,000,000,000.00\nPr\n^\n";
    const std::string before = store.bytes();
    auto session = import(importtest::writeFile(folder, "Huge.qif", text));
    EXPECT_TRUE(session->failed());
    EXPECT_EQ(session->errors, (Texts{"Nothing was imported.",
                                      "Line 4342: The running balance after this record is beyond the range of "
                                      "amounts."}));
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(store.bytes(), before);
}

// A file written where amounts take a decimal comma and dates the day first is read that way whatever the locale:
// "1.500,00" is 1500, "03.02.2024" the third of February.
TEST_F(QIFImportRun, AGermanFileKeepsItsAmountsAndDates) {
    for (const char* name : {"de_DE.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(name);
        auto locale = platform::Locale::named(name);
        if (!locale) GTEST_SKIP() << name << " is not installed";
        platform::ScopedLocale scoped(locale);
        auto session = import(importtest::writeFile(folder, std::string("Konto-") + name + ".qif",
                                                    "!Type:Bank\nD15.01.2024\nT1.500,00\nPGehalt\n^\n"
                                                    "D03.02.2024\nT-1.234,56\nPMiete\n^\nD04.02.2024\nT-12,50\n"
                                                    "PB\xC3\xA4"
                                                    "cker\n^\nD05.02.2024\nT1.000\nPBonus\n^\n"));
        EXPECT_FALSE(session->failed());
        EXPECT_TRUE(session->errors.empty());
    }
    const std::string rows =
        "|2024-01-15|1500.0|Gehalt|2024-02-03|-1234.56|Miete|2024-02-04|-12.5|B\xC3\xA4"
        "cker"
        "|2024-02-05|1000.0|Bonus|1252.94";
    EXPECT_EQ(store.rows("SELECT a.z_title, group_concat(date(t.z_eventdate) || '|' || t.z_amount || '|' || "
                         "t.z_description, '|'), (SELECT z_balance FROM z_transaction WHERE z_account_id = "
                         "a.z_account_id ORDER BY z_sortorder DESC LIMIT 1) FROM z_account a JOIN (SELECT * FROM "
                         "z_transaction ORDER BY z_sortorder) t ON t.z_account_id = a.z_account_id GROUP BY "
                         "a.z_account_id ORDER BY a.z_account_id"),
              (Texts{"Konto-de_DE.UTF-8.qif" + rows, "Konto-en_US.UTF-8.qif" + rows}));
}

// Quitting between the check and the conversion: the conversion stops at its first yield and nothing is written.
TEST_F(QIFImportRun, AStoppedConversionWritesNothing) {
    const std::string before = store.bytes();
    auto session = import(importtest::copyFixture(folder, "Bank.qif"), /*stopBeforeConversion=*/true);
    EXPECT_TRUE(session->failed());
    EXPECT_FALSE(session->hasPendingWrite());
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(store.bytes(), before);
}

// The records a document gives, field by field: the sign chooses the mode, a "C" line alone posts, file order kept.
TEST(QIFImportRecords, EachAcceptedRecordBecomesOneTransaction) {
    testsupport::TempDir dir;
    FileFormatQIF::Document document(importtest::writeFile(dir, "Mixed.qif",
                                                           "!Type:Bank\n"
                                                           "D3/2/2020\nT-0.01\nPsmall fee\nMcard\nN12\nCX\n^\n"
                                                           "D3/1/2020\nT$1,234.50\nMSalary only\n^\n"
                                                           "D3/1/2020\nT7\nPsame day\nNfirst\nNDEP\n^\n"));
    ASSERT_TRUE(document.parse());
    const platform::Date now(2024, 3, 20, 9, 15, 0);
    int yields = 0;
    ImportedAccount account = QIFImport::recordsOf(document, "Mixed.qif", now, [&] { ++yields; });
    EXPECT_EQ(yields, 3);
    EXPECT_EQ(account.title, "Mixed.qif");
    EXPECT_EQ(account.viewScope, 4);
    EXPECT_EQ(account.viewFilter, 0);
    EXPECT_FALSE(account.initialBalance);
    EXPECT_FALSE(account.stampDates);
    EXPECT_FALSE(account.postDueSchedules);
    EXPECT_TRUE(account.schedules.empty());
    Texts rows;
    for (const ImportedTransaction& t : account.transactions) {
        EXPECT_EQ(t.dateCreated, now);
        EXPECT_EQ(t.dateModified, now);
        EXPECT_FALSE(t.voidDate);
        EXPECT_FALSE(t.remoteID);
        rows.push_back(importtest::show(t.eventDate) + " " + t.amount.value().toString() + " mode " +
                       std::to_string(t.mode.value()) + " \"" + t.description.value() + "\" \"" + t.memo.value() +
                       "\" \"" + t.type.value() + "\" confirmed " + importtest::show(t.confirmDate) + " posted " +
                       importtest::show(t.postedDate));
    }
    EXPECT_EQ(rows, (Texts{
                        "2020-03-02 00:00:00 -0.01 mode 2 \"Small Fee\" \"card\" \"12\" confirmed 2020-03-02 00:00:00 "
                        "posted 2020-03-02 00:00:00",
                        "2020-03-01 00:00:00 1234.5 mode 1 \"Salary only\" \"\" \"\" confirmed "
                        "2020-03-01 00:00:00 posted none",
                        "2020-03-01 00:00:00 7 mode 1 \"Same Day\" \"\" \"DEP\" confirmed 2020-03-01 00:00:00 "
                        "posted none",
                    }));
}

}  // namespace
