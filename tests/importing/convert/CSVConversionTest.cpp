// Covers: importing/convert/CSVConversion.cpp (the CSV kind's check and conversion, through the registry, into a real
// store).

#include <gtest/gtest.h>

#include "importing/assistant/ImportFormats.h"
#include "importing/convert/CSVConversion.h"
#include "platform/Exceptions.h"
#include "tests/importing/ImportFixtures.h"
#include "tests/importing/ImportingTestSupport.h"

using namespace ImportSupport;
using Kind = FieldMappingSetup::FieldNameID;
using Texts = std::vector<std::string>;

namespace {

const platform::Date kRunTime(2024, 3, 20, 9, 15, 0);

class CSVImport : public ::testing::Test {
protected:
    // A session on the file, checked by the registry's CSV entry.
    std::shared_ptr<ImportSession> checked(const std::filesystem::path& file) {
        auto session = platform::make<ImportSession>();
        session->objectContext = store.context;
        session->file = file;
        session->runWork([&] { ImportFormats::format(FileKind::CSV).check(*session); });
        return session;
    }
    // The conversion the registry picks for the session's reader, then the commit.
    void convertAndCommit(ImportSession& session) {
        if (ImportFormats::kindOfProvider(session.provider) == FileKind::CSV)
            session.runWork([&] { ImportFormats::format(FileKind::CSV).convert(session); });
        session.commit();
    }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        return importtest::writeFile(dir, name, bytes);
    }
    // A bank's export, bank.csv, checked and mapped: Date, Description, Withdrawal, Deposit, the header row skipped.
    std::shared_ptr<ImportSession> bankFile(const std::string& bytes) {
        auto session = checked(write("bank.csv", bytes));
        FieldMappingSetup& mapping = *platform::require(session->fieldMapping, "The check made no column mapping.");
        mapping.setSelectedFieldName(1, Kind::EventDate);
        mapping.setSelectedFieldName(2, Kind::Description);
        mapping.setSelectedFieldName(3, Kind::WithdrawalAmount);
        mapping.setSelectedFieldName(4, Kind::DepositAmount);
        mapping.skipFirstLine = true;
        return session;
    }

    platform::ScopedNow now{kRunTime};
    testsupport::TempDir dir;
    importingtest::ImportStore store;
};

// checking.csv with CR LF: mapped Event Date, Description, Amount, Check Number, first row skipped.
TEST_F(CSVImport, TheCheckingExampleIsStoredInDateOrder) {
    auto session = checked(write("checking.csv",
                                 "Date,Desc,Amount,Check\r\n2014-03-02,Coffee,-3.50,\r\n2014-03-01,Salary,1000.00,\r\n"
                                 ",Mystery,5,12A\r\n2014-03-03,Fee,,0012\r\n"));
    ASSERT_EQ(ImportFormats::kindOfProvider(session->provider), FileKind::CSV);
    ASSERT_TRUE(session->fieldMapping);
    EXPECT_TRUE(session->errors.empty()) << "a check that opened the file says nothing";
    FieldMappingSetup& mapping = *session->fieldMapping;
    EXPECT_EQ(mapping.fieldCount(), 4);
    EXPECT_EQ(mapping.fieldSamples(1), (Texts{"Date", "2014-03-02", "2014-03-01", "2014-03-03"}));
    mapping.setSelectedFieldName(1, Kind::EventDate);
    mapping.setSelectedFieldName(2, Kind::Description);
    mapping.setSelectedFieldName(3, Kind::Amount);
    mapping.setSelectedFieldName(4, Kind::CheckNumber);
    mapping.skipFirstLine = true;

    convertAndCommit(*session);
    EXPECT_EQ(session->errors,
              (Texts{"Some dates were missing, used current date", "Some entries did not have amount entered",
                     "Found non-numeric check number entries"}));
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(store.rows("SELECT z_title, z_viewscope, z_viewfilter, z_initialbalance FROM z_account"),
              Texts{"checking.csv|4|0|0.0"});
    EXPECT_EQ(store.rows("SELECT z_eventdate, z_amount, z_balance, z_mode, z_type, z_confirmdate, "
                         "ifnull(z_posteddate, '-'), z_memo, z_description, z_datecreated, z_datemodified "
                         "FROM z_transaction ORDER BY z_sortorder"),
              (Texts{"2014-03-01 12:00:00|1000.0|1000.0|1||2014-03-01 12:00:00|-||Salary|2024-03-20 09:15:00|"
                     "2024-03-20 09:15:00",
                     "2014-03-02 12:00:00|-3.5|996.5|2||2014-03-02 12:00:00|-||Coffee|2024-03-20 09:15:00|"
                     "2024-03-20 09:15:00",
                     "2014-03-03 12:00:00|0.0|996.5|2|12|2014-03-03 12:00:00|-||Fee|2024-03-20 09:15:00|"
                     "2024-03-20 09:15:00",
                     "2024-03-20 12:00:00|5.0|1001.5|1||2024-03-20 12:00:00|-||Mystery|2024-03-20 09:15:00|"
                     "2024-03-20 09:15:00"}));
}

// Whatever stops the file being read as CSV, at the check or (the file changed meanwhile) at the conversion: nothing
// is written, the run says so and why.
TEST_F(CSVImport, AnUnreadableFileImportsNothingAndSaysWhy) {
    const std::string before = store.bytes();
    struct Case {
        const char* name;
        std::string atCheck;
        std::optional<std::string> atConversion;  // the file's bytes when it is converted, none: as checked
        Texts listed;
    };
    const Case cases[] = {
        {"quote.csv",
         "a,\"b\r\nc,d\r\n",
         std::nullopt,
         {"Nothing was imported.", "Unexpected file format.", "A quoted field is not closed."}},
        {"binary.csv",
         std::string("a,b\0c\r\n", 7),
         std::nullopt,
         {"Nothing was imported.", "Unexpected file format.", "The file is not text."}},
        {"changed.csv",
         "a,1\r\n",
         std::string("a,\"1\r\n"),
         {"Nothing was imported.", "Unexpected file format.", "A quoted field is not closed."}},
        {"gone.csv",
         "a,1\r\n",
         std::string(),
         {"Nothing was imported.", "Unexpected file format.", "The file could not be read."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = write(c.name, c.atCheck);
        auto session = checked(file);
        if (c.atConversion) {
            ASSERT_TRUE(session->fieldMapping) << "the check read the file";
            session->fieldMapping->setSelectedFieldName(2, Kind::Amount);
            if (c.atConversion->empty())
                std::filesystem::remove(file);
            else
                write(c.name, *c.atConversion);
        }
        convertAndCommit(*session);
        EXPECT_EQ(session->errors, c.listed);
        EXPECT_TRUE(session->failed());
        EXPECT_FALSE(session->fieldMapping);
        EXPECT_EQ(store.bytes(), before) << "the store file changed";
        EXPECT_FALSE(store.context->hasChanges());
    }
}

// A running balance beyond the range of amounts imports nothing and names the row that took it there, numbered as the
// row listings are: the skipped first row and a dropped row counted.
TEST_F(CSVImport, ABalanceBeyondTheRangeNamesItsRow) {
    // 850,000,000,000.00 a row: the 1,086th of them (row 3 + 1085) passes 922,337,203,685,477.58.
    std::string text = "Date,Amount\r\n2024-01-01,1.2.3\r\n";
    for (int i = 0; i < 1100; ++i) text += "2024-01-01,850000000000.00\r\n";
    const std::string before = store.bytes();
    auto session = checked(write("huge.csv", text));
    session->fieldMapping->setSelectedFieldName(1, Kind::EventDate);
    session->fieldMapping->setSelectedFieldName(2, Kind::Amount);
    session->fieldMapping->skipFirstLine = true;
    convertAndCommit(*session);
    EXPECT_TRUE(session->failed());
    EXPECT_EQ(session->errors,
              (Texts{"Row 2: Amount in unexpected format: 1.2.3", "Nothing was imported.",
                     "Row 1088: The running balance after this record is beyond the range of amounts."}));
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(store.bytes(), before);
}

// An empty file, one of blank rows, or a header row alone that is skipped makes an empty account titled after the
// file and no message; importing a file twice makes two accounts of one title.
TEST_F(CSVImport, AFileWithoutRowsGivesAnEmptyAccount) {
    for (const char* bytes : {"", " , \r\n\r\n,\t\r\n", "Date,Amount\r\n"}) {
        SCOPED_TRACE(bytes);
        auto session = checked(write("Empty.Csv", bytes));
        ASSERT_TRUE(session->fieldMapping);
        session->fieldMapping->setSelectedFieldName(1, Kind::EventDate);
        session->fieldMapping->setSelectedFieldName(2, Kind::Amount);
        session->fieldMapping->skipFirstLine = true;
        convertAndCommit(*session);
        EXPECT_TRUE(session->errors.empty());
        EXPECT_FALSE(session->failed());
    }
    EXPECT_EQ(store.rows("SELECT z_title FROM z_account"), (Texts{"Empty.Csv", "Empty.Csv", "Empty.Csv"}));
    EXPECT_EQ(store.rows("SELECT count(*) FROM z_transaction"), Texts{"0"});
}

// A file whose rows were all left out imports nothing: no empty account, and the rows listed with the reason.
TEST_F(CSVImport, AFileFromWhichNoRowCouldBeTakenImportsNothing) {
    const std::string before = store.bytes();
    auto session = bankFile("Date,Description,Withdrawal,Deposit\r\n1/15/2024,Rent,500.00,20.00\r\n"
                            "soon,Salary,0.00,1000.00\r\n1/17/2024,Fee,x,0.00\r\n");
    convertAndCommit(*session);
    EXPECT_TRUE(session->failed());
    EXPECT_EQ(session->errors, (Texts{"Nothing was imported.", "The file holds no transaction that could be imported.",
                                      "Row 2: Amounts in more than one column: 500.00 and 20.00",
                                      "Row 3: Date in unexpected format: soon", "Row 4: Amount in unexpected format: x",
                                      "Bad date formats found"}));
    EXPECT_EQ(store.bytes(), before) << "no empty account";
    EXPECT_FALSE(store.context->hasChanges());
}

// A bank's withdrawal and deposit columns, each row with 0.00 in the unused one: every row keeps its amount.
TEST_F(CSVImport, WithdrawalAndDepositColumnsWithZeroInTheUnusedOne) {
    auto session = bankFile("Date,Description,Withdrawal,Deposit\r\n1/15/2024,Rent,500.00,0.00\r\n"
                            "1/16/2024,Salary,0.00,1000.00\r\n1/17/2024,Odd,5.00,7.00\r\n");
    convertAndCommit(*session);
    EXPECT_FALSE(session->failed());
    EXPECT_EQ(session->errors, Texts{"Row 4: Amounts in more than one column: 5.00 and 7.00"});
    EXPECT_EQ(store.rows("SELECT z_description, z_amount, z_mode, z_balance FROM z_transaction ORDER BY z_sortorder"),
              (Texts{"Rent|-500.0|2|-500.0", "Salary|1000.0|1|500.0"}));
}

// Mode by sign, the type only for a check number that is not 0, and a conversion that lists a dropped row after the
// texts before it.
TEST_F(CSVImport, RecordsBecomeTransactionsFieldByField) {
    std::vector<FileFormatCSV::Transaction> records(4);
    records[0].amount = *platform::Currency::parse("12.50");
    records[0].checkNumber = 105;
    records[1].amount = *platform::Currency::parse("-40");
    records[2].amount = {};
    records[2].checkNumber = -3;
    records[3].eventDate = platform::Date(2020, 1, 2, 23, 30, 0);
    records[3].amount = *platform::Currency::parse("0.01");
    int progressed = 0;
    const ImportedAccount account = CSVConversion::accountFor("x.csv", records, kRunTime, [&] { ++progressed; });
    EXPECT_EQ(progressed, 4) << "a yield after every row";
    ASSERT_EQ(account.transactions.size(), 4u);
    Texts shown;
    for (const ImportedTransaction& t : account.transactions)
        shown.push_back(t.amount.value().toString() + " " + std::to_string(t.mode.value()) + " '" + t.type.value() +
                        "' " + importtest::show(t.confirmDate) + " " + (t.postedDate ? "posted" : "-"));
    EXPECT_EQ(shown,
              (Texts{"12.5 1 '105' none -", "-40 2 '' none -", "0 2 '-3' none -", "0.01 1 '' 2020-01-02 23:30:00 -"}));
    EXPECT_FALSE(account.stampDates);
    EXPECT_FALSE(account.postDueSchedules);

    auto session = checked(write("rows.csv", "2024-01-05,1.2.3\r\n2024-01-06,7\r\n"));
    session->errors.push_back("before");
    session->fieldMapping->setSelectedFieldName(1, Kind::EventDate);
    session->fieldMapping->setSelectedFieldName(2, Kind::Amount);
    convertAndCommit(*session);
    EXPECT_EQ(session->errors, (Texts{"before", "Row 1: Amount in unexpected format: 1.2.3"}));
    EXPECT_EQ(store.rows("SELECT z_eventdate, z_amount FROM z_transaction"), Texts{"2024-01-06 12:00:00|7.0"});
}

}  // namespace
