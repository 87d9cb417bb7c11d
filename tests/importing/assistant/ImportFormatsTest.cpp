// Covers: importing/assistant/ImportFormats.cpp, importing/convert/ImportFormatTable.cpp.
//
// Which kind a file's name selects, which conversion a reader's class selects, and the registry's replacement.

#include <gtest/gtest.h>

#include <fstream>

#include "importing/assistant/ImportFormats.h"
#include "tests/importing/ImportingTestSupport.h"
#include "tests/support/TempDir.h"

using namespace ImportSupport;

namespace {

constexpr std::uintmax_t kLimit = ImportFormats::kLargestNamelessDocument;

struct NameCase {
    const char* name;
    std::optional<std::uintmax_t> size;
    std::optional<FileKind> kind;
};

// Only the end of the name decides, lower-cased; a name without "." is a version-2 document below the limit.
const NameCase kNameCases[] = {
    {"Budget.PWK", 100, FileKind::Version2},
    {"Accounts.pwkd", 100, FileKind::Version3},
    {"ACCOUNTS.PwKd", kLimit * 2, FileKind::Version3},
    {"Bank.QIF", 100, FileKind::QIF},
    {"export.Csv", 100, FileKind::CSV},
    {"x.qif", kLimit * 2, FileKind::QIF},
    {".pwk", 0, FileKind::Version2},
    {"Household", kLimit - 1, FileKind::Version2},
    {"Household", kLimit, std::nullopt},
    {"Household", 0, FileKind::Version2},
    // A size that cannot be read (a folder, a file gone): the version-2 check says why it cannot be read.
    {"Household", std::nullopt, FileKind::Version2},
    {"notes.txt", 100, std::nullopt},
    {"Backup 1.2", 100, std::nullopt},
    {"Bank.qif.txt", 100, std::nullopt},
    {"Bankqif", 100, FileKind::Version2},
    {"data.pw", 100, std::nullopt},
    {"", 0, FileKind::Version2},
};

TEST(ImportFormats, TheEndOfTheNameSelectsTheKind) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(std::string(c.name) + " of " + (c.size ? std::to_string(*c.size) : "unknown size"));
        EXPECT_EQ(ImportFormats::kindOfName(c.name, c.size), c.kind);
    }
}

// The real file's size decides for a name without "."; a dot in a folder's name plays no part.
TEST(ImportFormats, ANamelessFileIsMeasured) {
    testsupport::TempDir folder;
    auto inFolder = folder.path() / "v1.2";
    std::filesystem::create_directory(inFolder);
    auto file = inFolder / "Household";
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(kLimit - 1, 'x');
    }
    EXPECT_EQ(ImportFormats::kindOfFile(file), FileKind::Version2);
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << 'x';
    }
    EXPECT_EQ(ImportFormats::kindOfFile(file), std::nullopt);
    EXPECT_EQ(ImportFormats::kindOfFile(inFolder / "Missing"), FileKind::Version2);
    EXPECT_EQ(ImportFormats::kindOfFile(inFolder / "Missing.csv"), FileKind::CSV);
}

// The conversion is chosen by the reader's class, in the order version 2, 3, 3.3, QIF, CSV.
TEST(ImportFormats, TheReaderClassSelectsTheConversion) {
    importingtest::ScopedFormat qif(FileKind::QIF, ImportFormats::forReader<importingtest::FakeReader>(
                                                       nullptr, [](ImportSession&, importingtest::FakeReader&) {}));
    importingtest::ScopedFormat csv(FileKind::CSV,
                                    ImportFormats::forReader<std::string>(nullptr, [](ImportSession&, std::string&) {}));
    EXPECT_EQ(ImportFormats::kindOfProvider(std::any()), std::nullopt);
    EXPECT_EQ(ImportFormats::kindOfProvider(std::make_shared<importingtest::FakeReader>()), FileKind::QIF);
    EXPECT_EQ(ImportFormats::kindOfProvider(std::make_shared<std::string>("x")), FileKind::CSV);
    EXPECT_EQ(ImportFormats::kindOfProvider(std::shared_ptr<importingtest::FakeReader>()), std::nullopt)
        << "an empty pointer is no reader";
    EXPECT_EQ(ImportFormats::kindOfProvider(std::make_shared<int>(1)), std::nullopt);
    EXPECT_EQ(ImportFormats::kindOfProvider(importingtest::FakeReader()), std::nullopt)
        << "readers are kept as shared pointers";
}

// The program's entries on a session without a file, run as the check's worker runs them: every kind's check refuses,
// leaving its texts and no reader (the older documents' controller raises, which fails the run), and the registry
// gives back what a replacement replaced.
TEST(ImportFormats, TheStandardChecksRefuseAndReplacementsComeBack) {
    struct Case {
        FileKind kind;
        const char* text;
        // The reason that follows the text, for a kind whose reader refuses a session without a file.
        const char* reason = nullptr;
        // Whether the run failed as a whole ("Nothing was imported." first), as a reader's refusal does.
        bool nothingImported = false;
    };
    const Case cases[] = {
        {FileKind::Version2, "Unexpected file format.", "File reference nil", true},
        {FileKind::Version3, "The document controller has no file.", nullptr, true},
        {FileKind::Version33, "The document controller has no file.", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto session = platform::make<ImportSession>();
        session->runWork([&] { ImportFormats::format(c.kind).check(*session); });
        std::vector<std::string> expected;
        if (c.nothingImported) expected.emplace_back("Nothing was imported.");
        expected.emplace_back(c.text);
        if (c.reason) expected.emplace_back(c.reason);
        EXPECT_EQ(session->errors, expected);
        EXPECT_FALSE(session->provider.has_value());
        EXPECT_TRUE(session->failed());
    }
    {
        importingtest::ScopedFormat replaced(FileKind::QIF, ImportFormat{});
        EXPECT_FALSE(ImportFormats::format(FileKind::QIF).check);
    }
    EXPECT_TRUE(ImportFormats::format(FileKind::QIF).check);
}

}  // namespace
