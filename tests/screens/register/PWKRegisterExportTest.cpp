// Covers: screens/register/PWKRegisterExport.cpp, screens/register/PWKAccountViewController.cpp (the export's action).

#include "screens/register/PWKRegisterExport.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "screens/register/PWKAccountViewController.h"
#include "screens/register/PWKTableHeaderView.h"
#include "tests/screens/RegisterStoreSupport.h"
#include "tests/screens/RegisterTestSupport.h"
#include "tests/support/WriteFailures.h"
#include "viewkit/controls/VL2SearchFieldView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/core/VL2EventHandlerTable.h"

namespace registertest {
namespace {

using platform::Date;
using platform::Variant;
namespace files = platform::files;

// Every export starts with this header of seven tab-separated column names. It is 47 bytes long,
// and an export with no rows is exactly this string.
constexpr const char* kHeader = "Date\tCode\tDescription\tDebit\tCredit\tMarked\tMemo\n";

// The register of the worked example (scope All, newest first) on 15 March 2024, and a folder to export into.
class RegisterExportTest : public RegisterTest {
protected:
    // Members are built before this body runs, so the fixed clock is already in effect when the
    // worked example is entered. The controller's view is given a frame and attached to the test
    // window before any test drives it.
    RegisterExportTest() {
        account = store.workedExample();
        controller = platform::make<PWKAccountViewController>(account);
        controller->view()->setFrame(Rect(0, 0, 1024, 750));
        controller->view()->Attach(window);
    }

    // The headless desktop's dialogs: save-file answers are queued here, and the dialogs and
    // message boxes shown are recorded for the checks.
    platform::HeadlessDialogs& dialogs() { return desktop.headlessDialogs(); }
    // Chooses the export with the save dialog answering `path` (nothing: cancelled); the file's bytes, or none.
    std::optional<std::string> exportTo(const std::optional<std::filesystem::path>& path) {
        // The answer is queued before the action runs because the action shows the save dialog
        // during the call. No path makes the dialog report a cancel.
        dialogs().answerSaveFile(path ? std::optional<std::string>(path->string()) : std::nullopt);
        // The action takes one sender argument, given here as an empty Variant.
        controller->performMethod("exportTabSeparated", {Variant()});
        // A cancel and a failure that leaves no file both give nullopt; the tests tell them apart
        // by the message box texts.
        if (!path || !files::exists(*path)) return std::nullopt;
        return files::readBytes(*path);
    }
    // One fixed path, named like the proposed name, so each export in a test writes over the
    // previous file.
    std::filesystem::path exportFile() const { return exports.path() / "Checking.txt"; }

    // Declared first so the clock is fixed before the store and the constructor body use it.
    platform::ScopedNow now{Date(2024, 3, 15, 9)};
    RegisterStore store;
    testsupport::TempDir exports;
    std::shared_ptr<Storage::Account> account;
    std::shared_ptr<PWKAccountViewController> controller;
};

TEST_F(RegisterExportTest, TheShownRowsAreWrittenInTheLocalesFormsWithoutBOMAndWithAFinalLineEnd) {
    struct Case {
        const char* locale;
        std::string lines;
    };
    // Grocer is posted, so it puts -20.25 in Debit, leaves Credit empty and has Marked 1. Cash is
    // not posted, so it leaves Debit empty, puts 50.00 in Credit and has Marked 0. The German form
    // changes only the date order and the decimal mark.
    const Case cases[] = {
        {"", "03/02/2024\t101\tGrocer\t-20.25\t\t1\t\n03/01/2024\tATM\tCash\t\t50.00\t0\t\n"},
        {"de_DE.UTF-8", "02.03.2024\t101\tGrocer\t-20,25\t\t1\t\n01.03.2024\tATM\tCash\t\t50,00\t0\t\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.locale ? c.locale : "en_US");
        // The empty locale name keeps the current locale, which the expected lines take to give
        // month/day/year dates and a point as decimal mark.
        std::shared_ptr<const platform::Locale> locale = platform::Locale::current();
        if (*c.locale) locale = platform::Locale::named(c.locale);
        // A named locale that is not installed comes back null. The skip then ends the whole test,
        // including any case after it.
        if (!locale) GTEST_SKIP() << c.locale << " is not installed";
        // Restores the previous locale when the iteration ends.
        platform::ScopedLocale scoped(locale);
        // Cleared for each case so shown() holds only this export's dialogs.
        dialogs().clear();
        EXPECT_EQ(exportTo(exportFile()), kHeader + c.lines);  // an existing file is replaced
        ASSERT_EQ(dialogs().shown().size(), 1u);               // the save dialog, and no message after it
        EXPECT_EQ(dialogs().shown()[0].kind, platform::HeadlessDialogs::Kind::SaveFile);
        EXPECT_EQ(dialogs().shown()[0].file.suggestedName, "Checking.txt");
    }
}

// Each row's fields, straight from the transaction; the row is made for the case and never saved.
TEST_F(RegisterExportTest, EachLineHasSevenFieldsWhateverTheTextsHold) {
    struct Case {
        const char* name;
        std::optional<Date> date;
        const char* amount;
        bool posted;
        std::string type, description, memo;
        std::string line;
    };
    // Negative amounts go to Debit, and zero and positive ones to Credit, both with two decimals
    // and no grouping (-1234.505 gives -1234.51). Tab, CR and LF each become one blank, so "line
    // one\nline two\r\n" ends in two blanks.
    const Case cases[] = {
        {"posted withdrawal", Date(2024, 3, 5), "-12.50", true, "102", "Rent", "May",
         "03/05/2024\t102\tRent\t-12.50\t\t1\tMay"},
        {"open deposit", Date(2024, 3, 6), "100", false, "DEP", "Pay", "", "03/06/2024\tDEP\tPay\t\t100.00\t0\t"},
        {"zero is a credit", Date(2024, 3, 7), "0", false, "", "", "", "03/07/2024\t\t\t\t0.00\t0\t"},
        {"no grouping, rounded", Date(2024, 3, 8), "-1234.505", false, "", "Big", "",
         "03/08/2024\t\tBig\t-1234.51\t\t0\t"},
        {"no date", std::nullopt, "1", false, "", "Undated", "", "\t\tUndated\t\t1.00\t0\t"},
        {"tabs and line breaks become blanks", Date(2024, 3, 9), "2", false, "A\tB", "line one\nline two\r\n",
         "memo\twith\rbreaks", "03/09/2024\tA B\tline one line two  \t\t2.00\t0\tmemo with breaks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh transaction in the store's context, cast to Storage::Transaction to reach its
        // setters.
        auto transaction = std::dynamic_pointer_cast<Storage::Transaction>(
            store.context->insertNewObjectWithEntityName(Storage::Transaction::kEntityName));
        transaction->setAccount(account);
        transaction->setEventDate(c.date);
        transaction->setAmount(money(c.amount));
        transaction->setType(c.type);
        transaction->setDescription(c.description);
        transaction->setMemo(c.memo);
        // The posted date is what sets Marked to 1.
        if (c.posted) transaction->setPostedDate(c.date);
        // transactionLine gives one line without its line end.
        EXPECT_EQ(PWKRegisterExport::transactionLine(transaction), c.line);
        // Discards the unsaved transaction, so each case is the only one added and the store is
        // left as it was.
        store.context->rollback();
    }
}

TEST_F(RegisterExportTest, TheFileHoldsExactlyTheRowsShownInTheirOrder) {
    // Sets the field's text and then raises its ChangedEvent, as typing would, so the shown rows
    // follow the phrase.
    auto search = [&](const std::string& phrase) {
        controller->searchField->setText(phrase);
        controller->searchField->eventHandlerTable()->triggerEventHandler(VL2TextField::ChangedEvent,
                                                                          controller->searchField);
    };
    const std::string grocer = "03/02/2024\t101\tGrocer\t-20.25\t\t1\t\n";
    const std::string cash = "03/01/2024\tATM\tCash\t\t50.00\t0\t\n";

    // Only Grocer matches "gro".
    search("gro");
    EXPECT_EQ(exportTo(exportFile()), kHeader + grocer);
    search("nothing like it");
    EXPECT_EQ(exportTo(exportFile()), std::string(kHeader));  // the header alone
    search("");
    // With the search cleared, outstanding-only drops the posted Grocer and leaves Cash.
    controller->performMethod("showOutstandingOnlyItems", {Variant()});
    EXPECT_EQ(exportTo(exportFile()), kHeader + cash);
    controller->performMethod("showReconciledAndOutstandingItems", {Variant()});
    controller->didChangeDateSortOrder(controller->listHeaderView->selectedCell());  // oldest first
    // Oldest first puts Cash (1 March) before Grocer (2 March).
    EXPECT_EQ(exportTo(exportFile()), kHeader + cash + grocer);
    EXPECT_TRUE(dialogs().messageBoxTexts().empty());
    // Exporting changes nothing in the store.
    EXPECT_FALSE(store.context->hasChanges());
}

TEST_F(RegisterExportTest, ProposedNamesCannotChooseAFolder) {
    struct Case {
        const char* title;
        const char* name;
    };
    const Case cases[] = {
        {"Checking", "Checking.txt"},
        {"", ".txt"},
        {"Savings 2024/25", "Savings 2024-25.txt"},
        {"../../etc/x", "..-..-etc-x.txt"},
    };
    // Each slash becomes a hyphen and .txt is appended, so the name holds no folder separator. An
    // empty title gives just .txt.
    for (const Case& c : cases) EXPECT_EQ(PWKRegisterExport::proposedFileName(c.title), c.name) << c.title;
}

// A cancelled dialog does nothing; a file that cannot be created or written says so and leaves no file behind.
TEST_F(RegisterExportTest, FailuresSayCouldNotCreateFileAndLeaveNoPartialFile) {
    EXPECT_EQ(exportTo(std::nullopt), std::nullopt);
    EXPECT_TRUE(dialogs().messageBoxTexts().empty());
    EXPECT_TRUE(files::listFolder(exports.path()).empty());

    {
        // The header fits below the limit, the rows do not: the write fails half-way.
        testsupport::ScopedFileSizeLimit limit(60);
        // The header's 47 bytes fit under the 60-byte limit, and the first row crosses it.
        EXPECT_EQ(exportTo(exportFile()), std::nullopt);
    }
    EXPECT_EQ(dialogs().messageBoxTexts(), std::vector<std::string>{"Couldn't create file."});
    // The half-written file was removed.
    EXPECT_TRUE(files::listFolder(exports.path()).empty());

    const auto locked = exports.path() / "locked";
    // A folder inside the export folder, made read-only so that creating the file in it fails.
    files::createFolder(locked);
    testsupport::ScopedReadOnlyFolder readOnly(locked);
    // Where the read-only flag does not stop writing, the case cannot be shown and the test ends.
    if (readOnly.writable()) GTEST_SKIP() << "the folder cannot be made read-only here";
    EXPECT_EQ(exportTo(locked / "Checking.txt"), std::nullopt);
    // Message texts build up over the test, so the second failure adds a second message.
    EXPECT_EQ(dialogs().messageBoxTexts(),
              (std::vector<std::string>{"Couldn't create file.", "Couldn't create file."}));
}

}  // namespace
}  // namespace registertest
