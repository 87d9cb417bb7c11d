/*
 * Exercises the version 2 account reader, through Open on temporary files and OpenBytes on
 * in-memory documents built by a helper that turns a leading "^" into the tag character. Each test
 * checks what a read leaves behind: header values, string lists, extra data, kept transactions and
 * schedules, and an errors list whose messages name the document line of each left-out row.
 * Further tests cover refusal of non-documents, repeated opens, encodings, the progress hook and
 * version stamps. They also check that reading never alters the file and that the password text
 * reaches no message or extra data.
 */
#include "importing/version2/Account.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"

using FileFormatV2::Account;
using platform::Currency;
namespace files = platform::files;
using Texts = std::vector<std::string>;

namespace {

// A document from its lines: "^" at the start of a line stands for the tag character 1, "\t" is a tab.
std::string document(const Texts& lines, std::string_view lineEnd = "\n") {
    std::string out;
    for (const std::string& line : lines) {
        // Only the first character is swapped, so a "^" later in a line stays literal; lineEnd
        // follows every line including the last, which is why the mixed-ending case below builds
        // its bytes by hand.
        out += line.starts_with('^') ? "\x01" + line.substr(1) : line;
        out += lineEnd;
    }
    return out;
}

// A complete signed document. The "color" value keeps every "=" after the first, and the empty
// item between Gas and Groceries is dropped. The CLST line yields no list, the XTRA line is kept
// as extra data, and the three rows after it get reference numbers 1 to 3. The second schedule has
// an empty next date.
const Texts kBudget = {
    "versiononepasswordblocker",
    "^VERS17104898",
    "^KEYVnickname=Budget",
    "^KEYVcolor=blue=ish",
    "^SIGNpenwickData",
    "^PASSsecret-word",
    "^DLSTRent\tGas\t\tGroceries",
    "^TLSTEFT\tATM",
    "^SCHD<SHLD nick=\"Rent\" desc=\"Rent for flat\" amt=\"-500.00\" next=\"2024-01-15\" unit=\"2\" schint=\"1\" "
    "runsleft=\"-1\">",
    "^SCHD<SHLD desc=\"Gym\" amt=\"-30\" next=\"\" unit=\"5\">",
    "^CLSTignored",
    "^XTRAkept as it is",
    "101\t2009-07-14\tGrocery\t-12.00\t1\tweekly\t1\t0\t0\t0",
    "EFT\t2009-07-15\tPaycheck\t1500\t0\t\t0\t0\t0\t0",
    "\t2009-07-16\tZero\t0",
};

// Collects the description of each kept transaction in order, so a test can compare which rows
// survived with a single vector equality.
std::vector<std::string> descriptionsOf(const Account& account) {
    Texts out;
    for (const auto& row : account.transactions()) out.push_back(row.description);
    return out;
}

}  // namespace

TEST(V2Account, ReadsADocument) {
    testsupport::TempDir dir;
    const auto file = dir / "Budget.PWK";
    files::writeBytes(file, document(kBudget));
    Account account;
    // Open reads from a path on disk; the file name's extension plays no part in whether it is
    // accepted.
    ASSERT_TRUE(account.Open(file));
    EXPECT_TRUE(account.isValid());
    EXPECT_EQ(account.errors, Texts{});
    EXPECT_EQ(account.getAccountNickname(), "Budget");
    // The key was written as "color", so lookups ignore letter case, and only the first "=" of the
    // line splits key from value.
    EXPECT_EQ(account.GetValue("COLOR"), "blue=ish");
    EXPECT_FALSE(account.keyValuePairsChanged());
    EXPECT_EQ(account.versionCode(), "0152");
    EXPECT_EQ(account.GetVersionString(), "1.5.2");
    EXPECT_EQ(account.GetPassword(), "secret-word");
    EXPECT_EQ(account.GetStringList("dlst")->items(), (Texts{"Rent", "Gas", "Groceries"}));
    EXPECT_EQ(account.GetStringList("TLST")->items(), (Texts{"EFT", "ATM"}));
    // A CLST line is present, yet GetStringList gives nullptr for it, while DLST is found under
    // the lowercase name "dlst".
    EXPECT_EQ(account.GetStringList("CLST"), nullptr);
    // An unrecognised tagged line is kept whole in extraData, tag character included.
    EXPECT_EQ(account.extraData(), Texts{"\x01XTRAkept as it is"});

    ASSERT_EQ(account.transactions().size(), 3u);
    const auto& grocery = account.transactions()[0];
    EXPECT_EQ(grocery.transID, "101");
    EXPECT_EQ(grocery.GetDate().sqlDate(), "2009-07-14");
    EXPECT_EQ(grocery.amount, Currency::fromInteger(-12));
    EXPECT_TRUE(grocery.checked);
    EXPECT_TRUE(grocery.confirmed);
    // Reference numbers start at 1 and follow document order.
    EXPECT_EQ(grocery.GetRefNum(), 1);
    EXPECT_FALSE(account.transactions()[1].confirmed);
    // The third row has only four fields and still counts, so it is numbered 3.
    EXPECT_EQ(account.transactions()[2].GetRefNum(), 3);

    ASSERT_EQ(account.scheduledTransactions().size(), 2u);
    const auto& rent = *account.scheduledTransactions()[0];
    EXPECT_EQ(rent.nickname(), "Rent");
    EXPECT_EQ(rent.amount(), Currency::fromInteger(-500));
    EXPECT_EQ(rent.nextRunDate(false)->sqlDate(), "2024-01-15");
    const auto& gym = *account.scheduledTransactions()[1];
    EXPECT_EQ(gym.nickname(), "Gym");
    // An empty next date leaves the schedule reported as done, while its unit still reads back as
    // 5.
    EXPECT_TRUE(gym.isDone());
    EXPECT_EQ(gym.scheduleUnit(), 5);
}

TEST(V2Account, LineEndsOfEveryKindReadTheSame) {
    // LF, CRLF and a bare CR each give the same three rows and two schedules.
    for (std::string_view lineEnd : {"\n", "\r\n", "\r"}) {
        Account account;
        ASSERT_TRUE(account.OpenBytes(document(kBudget, lineEnd)));
        EXPECT_EQ(account.transactions().size(), 3u);
        EXPECT_EQ(account.scheduledTransactions().size(), 2u);
    }
    // Mixed, and without a line end after the last line.
    std::string mixed = "versiononepasswordblocker\r\n\x01SIGNpenwickData\r1\t2004-03-15\n2\t2004-03-16";
    Account account;
    // The bare CR still ends the signature line, and the last row is read though no line end
    // follows it.
    ASSERT_TRUE(account.OpenBytes(mixed));
    EXPECT_EQ(account.transactions().size(), 2u);
}

TEST(V2Account, RefusesWhatIsNoDocument) {
    testsupport::TempDir dir;
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty.pwk", "", "No data rows"},
        {"bom only", "\xEF\xBB\xBF", "No data rows"},
        {"other.pwk", document({"something else", "^SIGNpenwickData"}), "Unsupported version"},
        {"tagged marker.pwk", document({"^versiononepasswordblocker", "^SIGNpenwickData"}), "Unsupported version"},
        {"unsigned.pwk", document({"versiononepasswordblocker", "^KEYVnickname=X", "1\t2004-03-15"}),
         "Missing signature"},
        {"wrong signature.pwk", document({"versiononepasswordblocker", "^SIGNotherData"}), "Missing signature"},
        {"nul.pwk", document({"versiononepasswordblocker", "^SIGNpenwickData"}) + std::string(1, '\0'),
         "The file is not text."},
        {"utf16.pwk", std::string("\xFF\xFEv\0e\0r\0", 8), "The file is not text."},
        {"png.pwk", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "The file is not text."},
    };
    // Each refused file gives exactly one message and no rows. A byte-order mark alone counts as
    // empty, and the marker carrying the tag character is not the marker. Any NUL byte, as in the
    // UTF-16 and PNG cases, makes the file count as not text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files::writeBytes(dir / c.name, c.bytes);
        Account account;
        EXPECT_FALSE(account.Open(dir / c.name));
        EXPECT_EQ(account.errors, Texts{c.message});
        EXPECT_TRUE(account.transactions().empty());
    }

    Account noFile;
    // An empty path is reported with its own message, apart from the unreadable cases below.
    EXPECT_FALSE(noFile.Open({}));
    EXPECT_EQ(noFile.errors, Texts{"File reference nil"});
    // A path that does not exist and a folder both give the same read error.
    for (const auto& unreadable : {dir / "missing.pwk", dir.path()}) {
        Account account;
        EXPECT_FALSE(account.Open(unreadable));
        EXPECT_EQ(account.errors, Texts{"The file could not be read."});
    }
    // Trying to open the missing path does not create it.
    EXPECT_FALSE(files::exists(dir / "missing.pwk"));
}

TEST(V2Account, AnUnsignedDocumentKeepsItsHeaderButNoRows) {
    Account account;
    // The last line does not match the signature, so Open fails and no rows are kept. The header
    // lines, including the schedule, still take effect.
    EXPECT_FALSE(account.OpenBytes(document({"versiononepasswordblocker", "^KEYVnickname=Old", "^SCHD<SHLD desc=\"x\">",
                                             "1\t2004-03-15", "^SIGNpenwickdata-not"})));
    EXPECT_FALSE(account.isValid());
    EXPECT_EQ(account.getAccountNickname(), "Old");
    EXPECT_EQ(account.scheduledTransactions().size(), 1u);
    EXPECT_TRUE(account.transactions().empty());
}

TEST(V2Account, HeaderLinesTakeEffectWhereverTheyStand) {
    Account account;
    // The marker may repeat, with or without the tag character. The signature and KEYV lines work
    // without it too. The row before the signature is still kept, so signing applies to the whole
    // document rather than only the rows after it.
    ASSERT_TRUE(account.OpenBytes(document({
        "versiononepasswordblocker",
        "1\t2004-03-15\tfirst",
        "^KEYVnickname=Early",
        "",  // an empty line is kept as extra data
        "versiononepasswordblocker",
        "^versiononepasswordblocker",
        "SIGNpenwickData",  // a plain line without the tag character still signs
        "KEYVnickname=Late",
        "^KEYVa=b=c",
        "^KEYV=empty key",
        "^KEYVno value",
        "^VERS17104896",
        "^ABC",
        "2\t2004-03-16\tsecond",
    })));
    // "Late", from the untagged KEYV line, replaces the earlier "Early".
    EXPECT_EQ(account.getAccountNickname(), "Late");
    EXPECT_EQ(account.GetValue("a"), "b=c");
    EXPECT_EQ(account.GetValue(""), "empty key");
    // A KEYV line without "=" stores its whole text as a key with an empty value, so the lookup
    // finds it and the default is not used.
    EXPECT_EQ(account.GetValue("no value", "default"), "");
    // The later stamp replaces none here; it alone decides the version, traced as 1.5.
    EXPECT_EQ(account.GetVersionString(), "1.5");
    // Two entries are kept: one that is the tag character alone, and the unknown tagged line "ABC"
    // whole.
    EXPECT_EQ(account.extraData(), (Texts{"\x01",
                                          "\x01"
                                          "ABC"}));
    EXPECT_EQ(descriptionsOf(account), (Texts{"first", "second"}));
}

TEST(V2Account, TheNicknameFallsBackToTheFileNameThenUntitled) {
    testsupport::TempDir dir;
    const auto file = dir / "Household";
    files::writeBytes(file, document({"versiononepasswordblocker", "^SIGNpenwickData", "^KEYVnickname="}));
    Account named;
    ASSERT_TRUE(named.Open(file));
    // An empty nickname value falls back to the file name, here one without an extension.
    EXPECT_EQ(named.getAccountNickname(), "Household");
    Account unnamed;
    ASSERT_TRUE(unnamed.OpenBytes(document({"versiononepasswordblocker", "^SIGNpenwickData"})));
    // OpenBytes has no file name to fall back on, so the nickname becomes "Untitled Account".
    EXPECT_EQ(unnamed.getAccountNickname(), "Untitled Account");
    unnamed.setAccountNickname("Set");
    // Setting the nickname marks the key-value pairs changed, unlike reading them from a document.
    EXPECT_TRUE(unnamed.keyValuePairsChanged());
    EXPECT_EQ(unnamed.getAccountNickname(), "Set");
}

TEST(V2Account, ListsWhatItLeavesOutByLineButNotSplitParts) {
    Account account;
    ASSERT_TRUE(account.OpenBytes(document({
        "versiononepasswordblocker",                                 // 1
        "^SIGNpenwickData",                                          // 2
        "ok\t2004-03-15\tkept\t5",                                   // 3
        "bad\t2004/03/15\tbad date\t5",                              // 4
        "parent\t2004-03-16\tsplit parent\t-30\t0\t\t1\t0\t7\t1",    // 5
        "part\t2004-03-16\tsplit part\t-10\t0\t\t1\t0\t7\t0",        // 6
        "part\t2004-03-16\tsplit part\t-20\t0\t\t1\t0\t7\t0",        // 7
        "^SCHD<SHLD desc=\"Bad\" amt=\"ten\">",                      // 8
        "bad\t2004-03-17\tbad amount\t1.2.3",                        // 9
        "^SCHD<SHLD desc=\"Good\" amt=\"10\" next=\"2024-01-15\">",  // 10
        "^SCHD<SHLD desc=\"Bad date\" next=\"2024-02-30\">",         // 11
        "last\t2004-03-18\tkept too\t1",                             // 12
    })));
    EXPECT_EQ(account.errors, (Texts{
                                  "Line 4: Date in unexpected format: 2004/03/15",
                                  "Line 8: Schedule amount in unexpected format: ten",
                                  "Line 9: Amount in unexpected format: 1.2.3",
                                  "Line 11: Schedule date in unexpected format: 2024-02-30",
                              }));
    EXPECT_EQ(descriptionsOf(account), (Texts{"kept", "split parent", "kept too"}));
    // Reference numbers count only the kept rows.
    EXPECT_EQ(account.transactions()[2].GetRefNum(), 3);
    // The parent is found by 7, the ninth field of its row; no kept row carries 8.
    EXPECT_EQ(account.findTransactionForSplit(7)->description, "split parent");
    EXPECT_EQ(account.findTransactionForSplit(8), nullptr);
    ASSERT_EQ(account.scheduledTransactions().size(), 1u);
    EXPECT_EQ(account.scheduledTransactions()[0]->nickname(), "Good");
}

TEST(V2Account, ADocumentWithOnlyBadRowsOpensEmpty) {
    Account account;
    ASSERT_TRUE(account.OpenBytes(document({"versiononepasswordblocker", "^SIGNpenwickData", "x\tnot a date"})));
    EXPECT_TRUE(account.transactions().empty());
    EXPECT_EQ(account.errors, Texts{"Line 3: Date in unexpected format: not a date"});
}

TEST(V2Account, ASecondOpenAddsAndNumbersOn) {
    const std::string doc =
        document({"versiononepasswordblocker", "^SIGNpenwickData", "1\t2004-03-15", "2\t2004-03-16"});
    Account account;
    ASSERT_TRUE(account.OpenBytes(doc));
    // A second OpenBytes on the same account appends instead of replacing, so its rows continue
    // the numbering at 3 and 4.
    ASSERT_TRUE(account.OpenBytes(doc));
    ASSERT_EQ(account.transactions().size(), 4u);
    EXPECT_EQ(account.transactions()[3].GetRefNum(), 4);
    const std::vector<std::string_view> fields = {"3", "2004-03-17"};
    // GetNewTransactionWithData reads fields as a row and takes the next number, 5. A bad date
    // gives nullptr and uses up no number, so GetNextRefNum is 6.
    EXPECT_EQ(account.GetNewTransactionWithData(fields)->GetRefNum(), 5);
    EXPECT_EQ(account.GetNewTransactionWithData({"4", "bad"}), nullptr);
    EXPECT_EQ(account.GetNextRefNum(), 6);
}

TEST(V2Account, ReadsOtherEncodingsAsText) {
    // Windows-1252 bytes (not UTF-8) and a UTF-8 byte-order mark.
    Account latin;
    ASSERT_TRUE(latin.OpenBytes(document(
        {"versiononepasswordblocker", "^SIGNpenwickData", "^KEYVnickname=Caf\xE9", "1\t2004-03-15\tCr\xE8me"})));
    // Bytes that are not valid UTF-8 are read as Windows-1252 and come out as UTF-8 text.
    EXPECT_EQ(latin.getAccountNickname(), "Caf\u00E9");
    EXPECT_EQ(latin.transactions()[0].description, "Cr\u00E8me");
    Account bom;
    // A leading UTF-8 byte-order mark is skipped, so the marker line is still recognised.
    ASSERT_TRUE(bom.OpenBytes("\xEF\xBB\xBF" + document({"versiononepasswordblocker", "^SIGNpenwickData"})));
}

TEST(V2Account, ReadingLeavesTheFileAsItWas) {
    testsupport::TempDir dir;
    const auto file = dir / "Budget.pwk";
    const std::string bytes = document(kBudget);
    files::writeBytes(file, bytes);
    // The file is made read-only, so any attempt to write it would fail. The stat calls before and
    // after confirm that reading changes neither its time nor its mode.
    ASSERT_EQ(::chmod(file.c_str(), 0400), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    Account account;
    ASSERT_TRUE(account.Open(file));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(files::readBytes(file), bytes);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // No temporary or backup file is left beside the document.
    EXPECT_EQ(files::listFolder(dir.path()).size(), 1u);
}

TEST(V2Account, ThePasswordReachesNoMessage) {
    // A document that fails after its password was read, and ones whose left-out lines would quote it: a value
    // that holds it, and a password line that lost its tag character (and so reads as a row).
    for (const Texts& lines : {Texts{"versiononepasswordblocker", "^PASSsecret-word", "^SIGNwrong"},
                               Texts{"versiononepasswordblocker", "^PASSsecret-word", "^SIGNpenwickData",
                                     "x\tsecret-word", "^SCHD<SHLD amt=\"secret-word\">"},
                               Texts{"versiononepasswordblocker", "^SIGNpenwickData", "PASSsecret\tsecret-word"}}) {
        Account account;
        // The return value is ignored here; only the messages and extra data are checked.
        account.OpenBytes(document(lines));
        EXPECT_FALSE(account.errors.empty());
        for (const std::string& message : account.errors) EXPECT_EQ(message.find("secret-word"), std::string::npos);
        for (const std::string& extra : account.extraData()) EXPECT_EQ(extra.find("secret-word"), std::string::npos);
    }
    Account account;
    account.OpenBytes(document(
        {"versiononepasswordblocker", "^PASSsecret-word", "^SIGNpenwickData", "x\tsecret-word", "y\tnot a date"}));
    EXPECT_EQ(account.GetPassword(), "secret-word");
    EXPECT_EQ(account.errors,
              (Texts{"Line 4: Date in unexpected format", "Line 5: Date in unexpected format: not a date"}));
}

TEST(V2Account, CallsTheProgressHookBetweenRowsAndStopsWhenItRaises) {
    Texts lines = {"versiononepasswordblocker", "^SIGNpenwickData"};
    for (int i = 0; i < 50; ++i) lines.push_back("r\t2004-03-15\trow " + std::to_string(i));
    int calls = 0;
    Account account;
    ASSERT_TRUE(account.OpenBytes(document(lines), [&] { ++calls; }));
    // The hook runs at least once for each of the fifty rows.
    EXPECT_GE(calls, 50);

    Account stopped;
    int left = 10;
    EXPECT_THROW(stopped.OpenBytes(document(lines),
                                   [&] {
                                       // An ImportStopped thrown by the hook is not swallowed by
                                       // OpenBytes; it reaches the caller.
                                       if (--left == 0) throw ImportSupport::ImportStopped();
                                   }),
                 ImportSupport::ImportStopped);
}

TEST(V2Account, VersionStringsOfTheStamps) {
    const struct {
        const char* stamp;
        const char* code;
        const char* version;
    } cases[] = {
        {"17104896", "0150", "1.5"},   {"17104897", "0152", "1.5.2"}, {"17104898", "0152", "1.5.2"},
        {"17105408", "0152", "1.5.2"}, {"17106176", "0155", "1.5.5"}, {"17301504", "0155", "1.5.5"},
        {"2034", "2034", "20.3.4"},    {"abc", "abc", "0.0"},
    };
    // Each stamp maps to the listed code and version. Traced: code 2034 reads as 20.3.4 and 0150
    // as 1.5, the trailing zero dropped. A non-numeric stamp is kept as the code but gives 0.0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        Account account;
        ASSERT_TRUE(account.OpenBytes(
            document({"versiononepasswordblocker", "^SIGNpenwickData", std::string("^VERS") + c.stamp})));
        EXPECT_EQ(account.versionCode(), c.code);
        EXPECT_EQ(account.GetVersionString(), c.version);
    }
    Account none;
    // An account that was never opened reports 0.0.
    EXPECT_EQ(none.GetVersionString(), "0.0");
}

TEST(V2Account, KeysCompareWithoutLetterCaseHoweverManyThereAre) {
    Texts lines = {"versiononepasswordblocker", "^SIGNpenwickData"};
    // Fifty thousand keys check that case-insensitive lookup still finds every key among many.
    const int count = 50000;
    for (int i = 0; i < count; ++i) lines.push_back("^KEYVkey" + std::to_string(i) + "=" + std::to_string(i));
    lines.push_back("^KEYVKEY7=seven");
    // Letter case is ignored for accented letters as well as ASCII ones.
    lines.push_back("^KEYV\u00C9t\u00E9=summer");
    Account account;
    ASSERT_TRUE(account.OpenBytes(document(lines)));
    EXPECT_EQ(account.GetValue("Key49999"), "49999");
    EXPECT_EQ(account.GetValue("key7"), "seven");
    EXPECT_EQ(account.GetValue("\u00E9T\u00C9"), "summer");
    // A key one past the last written gives the default.
    EXPECT_EQ(account.GetValue("key50000", "none"), "none");
}

TEST(V2Account, ReadsTheSampleDocument) {
    testsupport::TempDir dir;
    const auto file = dir / "Budget.pwk";
    // The fixture is copied into the temporary folder, so the read touches only the copy.
    files::copyFile(std::filesystem::path(PENWICK_IMPORT_FIXTURES) / "Budget.pwk", file);
    Account account;
    ASSERT_TRUE(account.Open(file));
    EXPECT_EQ(account.errors, Texts{});
    EXPECT_EQ(account.getAccountNickname(), "Budget");
    EXPECT_EQ(account.GetVersionString(), "1.5.5");
    // The split's parent carries its parts' sum; the parts are left out.
    EXPECT_EQ(descriptionsOf(account), (Texts{"Grocery Store", "Paycheck", "Cash", "Utilities", "Zero"}));
    ASSERT_EQ(account.scheduledTransactions().size(), 3u);
    // The memo reads back with its angle brackets.
    EXPECT_EQ(account.scheduledTransactions()[1]->memo(), "Club <north>");
    EXPECT_TRUE(account.scheduledTransactions()[2]->isDone());
}
