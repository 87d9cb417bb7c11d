// Covers: app/CrashLog.cpp, app/PenwickApplication.cpp (the handler of unhandled exceptions).

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/CrashLog.h"
#include "domain/ServiceSettings.h"
#include "domain/Settings.h"
#include "persistence/StorageException.h"
#include "platform/Files.h"
#include "tests/support/AppTestSupport.h"
#include "tests/support/FileModes.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

const platform::Date kCrashTime(2024, 3, 7, 9, 15, 2);

class CrashLog : public AppTest {
protected:
    // Hands the exception to the application as the main loop does, at kCrashTime.
    bool crash(std::exception_ptr exception) {
        platform::ScopedNow now(kCrashTime);
        return application->Event_UnhandledException(std::move(exception));
    }

    std::vector<std::string> logLines() {
        return platform::files::splitLines(platform::files::readText(crashFolder() / "2024-03-07-091502.text"));
    }
};

}  // namespace

TEST_F(CrashLog, ARecordOfNineLinesIsWrittenAndASecondInTheSameSecondAppended) {
    dialogs().answerMessageDialog(platform::DialogResult::Cancel);
    dialogs().answerMessageDialog(platform::DialogResult::Cancel);
    EXPECT_TRUE(crash(std::make_exception_ptr(OskeraStorage::StorageException("x"))));
    EXPECT_TRUE(crash(std::make_exception_ptr(std::runtime_error(""))));

    EXPECT_EQ(crashLogs(), (std::vector<std::string>{"2024-03-07-091502.text"}));
    std::vector<std::string> lines = logLines();
    ASSERT_GT(lines.size(), 18u);
    const std::vector<std::string> head = {
        "> =======================================", "Penwick 4.0.1", "Version: 4.0.1.0", "Date: 2024-03-07 09:15:02",
        "Exception: OskeraStorage.StorageException", "Message: x",    "Code: 0"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), head);
    auto end = std::find(lines.begin(), lines.end(), "======================================= <");
    ASSERT_NE(end, lines.end());
    EXPECT_GT(end - lines.begin(), 7) << "the stack of a framework exception is written";
    const std::vector<std::string> second = {"> =======================================",
                                             "Penwick 4.0.1",
                                             "Version: 4.0.1.0",
                                             "Date: 2024-03-07 09:15:02",
                                             "Exception: std.runtime_error",
                                             "Message: ",
                                             "Code: 0",
                                             "",
                                             "======================================= <"};
    EXPECT_EQ(std::vector<std::string>(end + 1, lines.end()), second);
}

namespace {

// A choice in the crash dialog and its outcome: handled (the program ends with status 1), and whether the
// crash-log folder and the support page were opened first.
struct DialogCase {
    platform::DialogResult answer;
    bool handled;
    bool opensFolderAndSupportPage;
};

class CrashDialog : public CrashLog, public testing::WithParamInterface<DialogCase> {};

}  // namespace

TEST_P(CrashDialog, NamesTheLogAndEitherButtonEndsWithStatusOne) {
    const DialogCase& c = GetParam();
    dialogs().answerMessageDialog(c.answer);
    EXPECT_EQ(crash(std::make_exception_ptr(OskeraStorage::StorageException("x", 19))), c.handled);

    EXPECT_EQ(desktop.isQuitting(), c.handled);
    if (c.handled) {
        EXPECT_EQ(desktop.exitCode(), 1);
    }
    std::vector<std::string> opened;
    if (c.opensFolderAndSupportPage) {
        opened = {*platform::fileUrlForPath(crashFolder().string()), "https://www.quenlo.com/support"};
    }
    EXPECT_EQ(services().openedUrls(), opened);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    const auto& shown = dialogs().shown()[0].message;
    EXPECT_EQ(shown.icon, platform::DialogIcon::Stop);
    EXPECT_EQ(shown.title, "");
    EXPECT_EQ(shown.message, "An OskeraStorage.StorageException error occurred that was not properly handled.");
    EXPECT_EQ(shown.explanation,
              "A crash log has been created called:\n\n2024-03-07-091502.text\n\nPlease report this error and "
              "provide the log file to support for further investigation.");
    EXPECT_EQ(shown.action.caption, "Contact Support");
    EXPECT_EQ(shown.cancel.caption, "Quit");
    EXPECT_TRUE(shown.cancel.visible);
    EXPECT_EQ(logLines()[6], "Code: 19");
}

INSTANTIATE_TEST_SUITE_P(Choices, CrashDialog,
                         testing::Values(DialogCase{platform::DialogResult::Action, true, true},
                                         DialogCase{platform::DialogResult::Cancel, true, false},
                                         DialogCase{platform::DialogResult::None, false, false}));

TEST_F(CrashLog, AFailureInsideTheHandlerWritesTheRecordToStandardErrorAndEndsWithStatusOne) {
    struct Case {
        std::string what;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"the dialog cannot be shown", [this] { dialogs().answerMessageDialog(platform::DialogResult::Alternate); }},
        {"the log cannot be written",
         [this] {
             fs::remove_all(dataFolder());
             platform::files::writeText(dataFolder(), "a file where the data folder should be");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(crash(std::make_exception_ptr(OskeraStorage::StorageException("x"))));
        std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(desktop.exitCode(), 1);
        EXPECT_NE(said.find("the crash log cannot be written"), std::string::npos);
        EXPECT_NE(said.find("Exception: OskeraStorage.StorageException\nMessage: x\nCode: 0\n"), std::string::npos);
    }
}

// A log file that cannot be written (a full disk; here a folder where the file should be) takes the log but not
// the dialog: the user still hears of the failure and may contact support.
TEST_F(CrashLog, ALogThatCannotBeWrittenStillShowsTheDialog) {
    platform::files::createFolders(crashFolder() / "2024-03-07-091502.text");
    for (platform::DialogResult answer : {platform::DialogResult::Action, platform::DialogResult::Cancel}) {
        dialogs().answerMessageDialog(answer);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(crash(std::make_exception_ptr(OskeraStorage::StorageException("x"))));
        std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(desktop.exitCode(), 1);
        EXPECT_NE(said.find("the crash log cannot be written"), std::string::npos);
        EXPECT_NE(said.find("Exception: OskeraStorage.StorageException\nMessage: x\nCode: 0\n"), std::string::npos);
        ASSERT_FALSE(dialogs().shown().empty());
        const auto& shown = dialogs().shown().back().message;
        EXPECT_EQ(shown.message, "An OskeraStorage.StorageException error occurred that was not properly handled.");
        EXPECT_EQ(shown.explanation.rfind("No crash log could be written (", 0), 0u) << shown.explanation;
        EXPECT_EQ(shown.action.caption, "Contact Support");
    }
    EXPECT_EQ(dialogs().shown().size(), 2u);
    // Contact Support opens the support page only: there is no log to show.
    EXPECT_EQ(services().openedUrls(), std::vector<std::string>{"https://www.quenlo.com/support"});
}

// A log tells of paths and exception texts: it is the owner's alone whatever the umask, also a log of the same
// second that an older version left readable by others.
TEST(CrashLogFile, ALogIsReadableByItsOwnerOnly) {
    testsupport::TempDir folder;
    testsupport::ScopedUmask scoped(000);
    const platform::Date first(2024, 3, 7, 9, 15, 2);
    const platform::Date second(2024, 3, 7, 9, 15, 3);
    platform::files::writeText(folder / PWKCrashLog::fileNameFor(second), "an older record\n");
    ASSERT_EQ(::chmod((folder / PWKCrashLog::fileNameFor(second)).c_str(), 0644), 0);

    for (const platform::Date& when : {first, second}) {
        fs::path file = PWKCrashLog::writeRecord(folder.path(), {"line"}, when);
        EXPECT_EQ(testsupport::modeOf(file), 0600u) << file;
    }
    EXPECT_EQ(platform::files::readText(folder / PWKCrashLog::fileNameFor(second)), "an older record\nline\n");
}

TEST(CrashLogFile, NamesCarryLeadingZeros) {
    EXPECT_EQ(PWKCrashLog::fileNameFor(platform::Date(2025, 1, 5, 8, 9, 7)), "2025-01-05-080907.text");
    EXPECT_EQ(PWKCrashLog::fileNameFor(platform::Date(2024, 12, 31, 23, 59, 59)), "2024-12-31-235959.text");
}

TEST_F(CrashLog, TheServiceTokenAndPinNeverReachTheRecordNorStandardError) {
    struct Case {
        std::string where;
        platform::DialogResult answer;
    };
    const std::string token = "0123456789abcdefghijABCDEFGHIJkl";
    const std::string failure = "GET https://entry.example.org/api/list?auth=" + token + "&pin=4711 failed (built-in " +
                                PWKServiceSettings::kDefaultSyncEntryToken + ")";
    const std::string shown =
        "Message: GET https://entry.example.org/api/list?auth=(hidden)&pin=(hidden) failed "
        "(built-in (hidden))";
    fs::create_directories(dataFolder());
    App().openSettingsInFolder(dataFolder());
    App().settings()->setStringValue(PWKServiceSettings::kSyncEntryTokenKey, token);
    PWKSyncEntrySettings(App().settings()).setSecurityPin("4711");
    // The dialog answers with a button it does not show: the handler fails and writes the record to standard error.
    for (const Case& c : {Case{"the crash log", platform::DialogResult::Cancel},
                          Case{"standard error", platform::DialogResult::Alternate}}) {
        SCOPED_TRACE(c.where);
        fs::remove_all(crashFolder());
        dialogs().answerMessageDialog(c.answer);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(crash(std::make_exception_ptr(OskeraStorage::StorageException(failure))));
        std::string said = testing::internal::GetCapturedStderr();
        std::string written = crashLogs().empty() ? "" : platform::files::readText(crashFolder() / crashLogs()[0]);
        const std::string& record = c.answer == platform::DialogResult::Cancel ? written : said;
        EXPECT_NE(record.find(shown + "\n"), std::string::npos) << record;
        for (const std::string& secret : {token, std::string(PWKServiceSettings::kDefaultSyncEntryToken)}) {
            EXPECT_EQ(written.find(secret), std::string::npos) << secret;
            EXPECT_EQ(said.find(secret), std::string::npos) << secret;
        }
        // The PIN's digits may turn up in the stack's addresses by chance; the message holds it nowhere.
        for (const std::string& text : {written, said}) {
            for (const std::string& line : platform::files::splitLines(text)) {
                if (line.rfind("Message: ", 0) == 0) {
                    EXPECT_EQ(line.find("4711"), std::string::npos) << line;
                }
            }
        }
    }
}

TEST(CrashLogReport, SecretsAreHiddenAsWholeWordsInTheMessageAndStackLinesAreLeftWhole) {
    struct Case {
        std::vector<std::string> secrets;
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {{"abc", "abcdef"}, "xabcdefy abc abcdef", "xabcdefy (hidden) (hidden)"},
        // Text put in for one secret is not searched for another.
        {{"4711", "den"}, "4711 den", "(hidden) (hidden)"},
        {{"", "zz"}, "plain text", "plain text"},
        {{"aa"}, "aaa", "aaa"},
        // Only whole words: a one-digit secret leaves the digits of numbers, addresses and words alone.
        {{"7"}, "row 17, 0x7f, v7, 7_a, \u00e97, 2024-07-01", "row 17, 0x7f, v7, 7_a, \u00e97, 2024-07-01"},
        {{"7"}, "pin=7&x=(7)", "pin=(hidden)&x=((hidden))"},
        // A secret that ends in a separator needs no word boundary there.
        {{"dG9rZW4="}, "auth=dG9rZW4=abc, xdG9rZW4=", "auth=(hidden)abc, xdG9rZW4="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PWKCrashLog::ExceptionReport report{"OskeraStorage.StorageException", c.text, 7, {"frame", c.text}};
        auto hidden = report.withoutSecrets(c.secrets);
        EXPECT_EQ(hidden.message, c.shown);
        EXPECT_EQ(hidden.stack, report.stack) << "frames name code, never data";
        EXPECT_EQ(hidden.className, report.className);
        EXPECT_EQ(hidden.errorNumber, 7);
    }
}

// A one-digit PIN shows nowhere in the record, neither hidden nor shown: a message and a real stack full of that
// digit ("libc.so.6" among the frames) are written as the exception gives them, and no "(hidden)" tells the reader
// which digit it is.
TEST_F(CrashLog, AOneDigitPinLeavesTheRecordAsTheExceptionGivesIt) {
    fs::create_directories(dataFolder());
    App().openSettingsInFolder(dataFolder());
    PWKSyncEntrySettings(App().settings()).setSecurityPin("6");
    const std::string message = "Row 16 of account 6B failed at 0x6f6 in v6.";
    auto exception = std::make_exception_ptr(OskeraStorage::StorageException(message, 66));
    const PWKCrashLog::ExceptionReport described = PWKCrashLog::ExceptionReport::describe(exception);
    ASSERT_FALSE(described.stack.empty());
    dialogs().answerMessageDialog(platform::DialogResult::Cancel);
    EXPECT_TRUE(crash(exception));

    std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 8 + described.stack.size());
    EXPECT_EQ(lines[5], "Message: " + message);
    EXPECT_EQ(lines[6], "Code: 66");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.begin() + 7 + described.stack.size()), described.stack);
    const std::string written = platform::files::readText(crashFolder() / crashLogs()[0]);
    EXPECT_EQ(written.find(PWKCrashLog::kHiddenText), std::string::npos) << written;
}
