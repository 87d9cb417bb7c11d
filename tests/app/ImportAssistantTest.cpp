// Covers: screens/sidebar/PWKSidebarController.cpp (importFile, its menu item, the session's ends, stopImport),
// screens/importing/ (the steps, their routing and their 500 ms continuations), app/PWKWindowController.cpp (quitting
// stops an import).
//
// The import assistant on the headless pump, in the main window over a real store: File > Import..., the open-file
// dialog, the check and conversion workers run to their ends with join, and the virtual clock moving the
// continuations on.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/MainLoop.h"
#include "platform/Sqlite.h"
#include "platform/ui/Keys.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/importing/FieldMappingViewController.h"
#include "screens/importing/FileCheckViewController.h"
#include "screens/importing/ImportViewController.h"
#include "screens/importing/ProcessViewController.h"
#include "screens/importing/ResultViewController.h"
#include "tests/support/AppTestSupport.h"
#include "tests/importing/ImportFixtures.h"
#include "tests/importing/ImportingTestSupport.h"
#include "tests/support/WriteFailures.h"
#include "viewkit/controls/VL2ListViewCell.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/views/VL2NavigationViewController.h"
#include "viewkit/views/VL2PushButtonView.h"

using namespace apptest;
using namespace ImportSupport;
using importingtest::FakeReader;
using importingtest::ScopedFormat;
using Texts = std::vector<std::string>;

namespace {

class ImportAssistant : public AppTest {
protected:
    // Workers take turns with this thread only while it holds the application lock, as the real main loop does.
    ImportAssistant() { platform::MainLoop::install(); }

    void SetUp() override {
        start();
        sidebar = mainWindow()->windowController->sidebarController;
    }

    std::shared_ptr<VL2NavigationViewController> sheet() {
        return std::dynamic_pointer_cast<VL2NavigationViewController>(sidebar->modalViewController());
    }
    template <class Step>
    std::shared_ptr<Step> step() {
        auto shown = sheet();
        return shown ? std::dynamic_pointer_cast<Step>(shown->topViewController()) : nullptr;
    }
    // File > Import..., as the desktop chooses it: the menus are validated when they open.
    void chooseImport() {
        desktop.validateMenus();
        desktop.chooseMenuItem(item("File", "Import..."), nullptr);
    }
    // File > Import..., then "Choose File..." answered with that file (none: the dialog cancelled).
    void importFile(std::optional<std::filesystem::path> file) {
        chooseImport();
        ASSERT_TRUE(step<ImportViewController>());
        dialogs().answerOpenFile(file ? std::optional<std::string>(file->string()) : std::nullopt);
        step<ImportViewController>()->chooseButton->simulatePush();
    }
    // Lets the check run to its end and the clock reach its continuation.
    void finishCheck() {
        auto check = step<FileCheckViewController>();
        ASSERT_TRUE(check);
        ASSERT_TRUE(check->checker);
        check->checker->join();
        desktop.advance(FileCheckViewController::kContinuationDelayMs);
    }
    void finishProcessing() {
        auto processing = step<ProcessViewController>();
        ASSERT_TRUE(processing);
        processing->processor->join();
        desktop.advance(ProcessViewController::kContinuationDelayMs);
    }
    // The result step's heading and rows.
    Texts result() {
        auto shown = step<ResultViewController>();
        if (!shown) return {"<no result step>"};
        Texts texts{shown->headingLabel->Text()};
        if (!shown->errorTable->Visible()) return texts;
        for (int64_t row = 0; row < shown->listViewNumberOfRowsInSection(*shown->errorTable, 0); ++row) {
            auto cell = std::dynamic_pointer_cast<ResultRow>(
                shown->errorTable->cellForRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, row})));
            texts.push_back(cell ? cell->LabelView->Text() : "<no cell>");
        }
        return texts;
    }
    std::string storeBytes() {
        std::ifstream in(storeFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    Texts listedAccounts() {
        Texts titles;
        for (const auto& account : sidebar->accountCache) titles.push_back(account->title());
        return titles;
    }

    std::shared_ptr<PWKSidebarController> sidebar;
};

// The first step, the check's 500 ms, and the result of a name no kind takes; "Finished" closes the sheet.
TEST_F(ImportAssistant, AnUnsupportedFileEndsOnTheResultStepAlone) {
    const Texts enabled = enabledItems();
    EXPECT_NE(std::find(enabled.begin(), enabled.end(), "Import..."), enabled.end()) << "the menu item is enabled";
    const std::string before = storeBytes();
    chooseImport();
    auto first = step<ImportViewController>();
    ASSERT_TRUE(first);
    EXPECT_EQ(sheet()->view()->Width(), 600);
    EXPECT_EQ(sheet()->view()->Height(), 400);
    EXPECT_EQ(first->cancelButton->Text, "Cancel");
    EXPECT_TRUE(first->cancelButton->IsCancel);
    EXPECT_EQ(first->chooseButton->Text, "Choose File...");
    EXPECT_TRUE(first->chooseButton->IsDefault);
    EXPECT_EQ(PWKPopoverContainerView::shownIn(*mainWindow()), first->view());
    const Texts underTheSheet = enabledItems();
    for (const char* text : {"Import...", "New Account...", "Verify Accounts..."})
        EXPECT_EQ(std::find(underTheSheet.begin(), underTheSheet.end(), text), underTheSheet.end())
            << text << " stays disabled while the assistant is up";
    EXPECT_TRUE(first->session->objectContext) << "the session works on the store's context";

    dialogs().answerOpenFile(userData.path() / "notes.txt");
    first->chooseButton->simulatePush();
    auto check = step<FileCheckViewController>();
    ASSERT_TRUE(check);
    EXPECT_EQ(check->instructionLabel->Text(), "Checking file...");
    EXPECT_EQ(check->session, first->session);
    ASSERT_TRUE(check->checker);
    check->checker->join();
    desktop.advance(FileCheckViewController::kContinuationDelayMs - 1);
    EXPECT_EQ(step<FileCheckViewController>(), check) << "the next step waits 500 ms after the check";
    desktop.advance(1);
    EXPECT_EQ(result(), (Texts{"File import failed.", "Unsupported file type."}));
    EXPECT_EQ(sheet()->viewControllers().size(), 3u) << "every step stays on the sheet";
    // Return (the earlier steps' default buttons are on the sheet too) ends the step as "Finished" does.
    headlessWindow()->pressKey(platform::keysym::kReturn);
    EXPECT_FALSE(sidebar->modalViewController());
    EXPECT_EQ(storeBytes(), before);

    // A second import starts afresh.
    chooseImport();
    ASSERT_TRUE(step<ImportViewController>());
    EXPECT_NE(step<ImportViewController>()->session, first->session);
    EXPECT_TRUE(step<ImportViewController>()->session->errors.empty());
}

TEST_F(ImportAssistant, NoFileLeavesTheFirstStepAndCancelClosesTheSheet) {
    const std::string before = storeBytes();
    importFile(std::nullopt);
    auto first = step<ImportViewController>();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->session->file.empty());
    EXPECT_EQ(sheet()->viewControllers().size(), 1u);
    first->cancelButton->simulatePush();
    EXPECT_FALSE(sidebar->modalViewController());
    desktop.advance(1000);
    EXPECT_EQ(storeBytes(), before);
}

// A file the registered kind opens and converts: the processing step's 500 ms, the save, the warnings listed, the new
// account in the list.
TEST_F(ImportAssistant, AConvertedFileIsSavedAndItsWarningsListed) {
    ScopedFormat qif(FileKind::QIF, importingtest::fakeFormat({"Bank.qif", {"1500.00", "-45.20"}},
                                                              {"2 addresse(s) found that were not imported."}));
    importFile(userData.path() / "Bank.QIF");
    finishCheck();
    auto processing = step<ProcessViewController>();
    ASSERT_TRUE(processing);
    EXPECT_EQ(processing->instructionLabel->Text(), "Processing file...");
    auto context = mainWindow()->windowController->storageController->objectContext();
    processing->processor->join();
    EXPECT_FALSE(context->hasChanges()) << "the worker leaves the context alone";
    desktop.advance(ProcessViewController::kContinuationDelayMs - 1);
    EXPECT_EQ(step<ProcessViewController>(), processing);
    EXPECT_TRUE(listedAccounts().empty());
    desktop.advance(1);
    EXPECT_EQ(result(), (Texts{"File import completed.", "2 addresse(s) found that were not imported."}));
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(listedAccounts(), Texts{"Bank.qif"}) << "the save's notification rebuilt the list";

    headlessWindow()->pressKey(platform::keysym::kEscape);  // as "Finished"
    EXPECT_FALSE(sidebar->modalViewController());
    auto shown = std::dynamic_pointer_cast<PWKAccountViewController>(
        mainWindow()->windowController->contentViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->account->title(), "Bank.qif");
}

// A check or a conversion that raises: the run goes on to the result step, which says why nothing was imported.
TEST_F(ImportAssistant, AnExceptionInACheckOrConversionEndsOnTheResultStep) {
    const std::string before = storeBytes();
    {
        ScopedFormat qif(FileKind::QIF, ImportFormat{[](ImportSession&) {
                                                         throw platform::OutOfBoundsException("The reader broke.");
                                                     },
                                                     nullptr, nullptr});
        importFile(userData.path() / "Bank.qif");
        finishCheck();
        EXPECT_EQ(result(), (Texts{"File import failed.", "Nothing was imported.", "The reader broke."}));
        step<ResultViewController>()->finishedButton->simulatePush();
    }
    {
        ScopedFormat csv(FileKind::CSV, ImportFormats::forReader<FakeReader>(
                                            [](ImportSession& session) {
                                                session.provider = std::make_shared<FakeReader>();
                                                session.errors.emplace_back("A warning of the check.");
                                            },
                                            [](ImportSession&, FakeReader&) { throw std::length_error("Too long."); }));
        importFile(userData.path() / "export.csv");
        finishCheck();
        finishProcessing();
        EXPECT_EQ(result(),
                  (Texts{"File import failed.", "A warning of the check.", "Nothing was imported.", "Too long."}));
    }
    EXPECT_EQ(storeBytes(), before);
}

// Destination choices left by a check lead to the destination step, before a mapping or the processing.
TEST_F(ImportAssistant, DestinationChoicesLeadToTheDestinationStep) {
    ScopedFormat qif(FileKind::QIF, ImportFormats::forReader<FakeReader>(
                                        [](ImportSession& session) {
                                            session.provider = std::make_shared<FakeReader>();
                                            session.destinations.push_back(AccountDestination{});
                                        },
                                        nullptr));
    importFile(userData.path() / "Bank.qif");
    finishCheck();
    EXPECT_TRUE(step<ChooseDestinationViewController>());
}

// checking.csv end to end: the check's mapping leads to the column mapping step; kinds chosen through the menus,
// "Skip first row", Return for "Next"; the rows stored in date order with their balances and the three warnings.
TEST_F(ImportAssistant, ACSVFileGoesThroughTheColumnMappingStep) {
    const std::filesystem::path file = userData.path() / "checking.csv";
    {
        std::ofstream out(file, std::ios::binary);
        out << "Date,Desc,Amount,Check\r\n2014-03-02,Coffee,-3.50,\r\n2014-03-01,Salary,1000.00,\r\n"
               ",Mystery,5,12A\r\n2014-03-03,Fee,,0012\r\n";
    }
    const platform::Date today = platform::Date::now();
    importFile(file);
    finishCheck();
    auto mapping = step<FieldMappingViewController>();
    ASSERT_TRUE(mapping) << "the CSV check's mapping leads to the column mapping step";
    EXPECT_EQ(mapping->session->errors, Texts{});
    auto& popups = desktop.headlessPopupMenus();
    const Texts kinds{"Event Date", "Description", "Amount", "Check Number"};
    for (size_t row = 0; row < kinds.size(); ++row) {
        auto cell = std::dynamic_pointer_cast<FieldMappingRow>(mapping->FieldMappingTable->cellForRowAtIndexPath(
            VL2IndexPath::indexPathWithValues({0, int64_t(row)})));
        ASSERT_TRUE(cell);
        popups.chooseNext(kinds[row]);
        auto box = cell->fieldButton->bounds(VL2Surface::WindowSpace);
        headlessWindow()->click(int(box->Left + 5), int(box->Top + box->Height / 2));
    }
    auto box = mapping->skipFirstRowCheckbox->bounds(VL2Surface::WindowSpace);
    headlessWindow()->click(int(box->Left + 5), int(box->Top + box->Height / 2));
    EXPECT_TRUE(VL2PushButtonView::performDefaultButtonNearView(mapping->FieldMappingTable)) << "Return: Next";
    finishProcessing();
    EXPECT_EQ(result(), (Texts{"File import completed.", "Some dates were missing, used current date",
                               "Some entries did not have amount entered", "Found non-numeric check number entries"}));
    EXPECT_EQ(listedAccounts(), Texts{"checking.csv"});

    auto database = platform::make<platform::Database>(storeFile());
    ASSERT_TRUE(database->connectReadOnly());
    auto records = database->selectSQL(
        "SELECT date(z_eventdate) || ' ' || z_amount || ' ' || z_balance || ' ' || z_mode || ' ' || z_type "
        "FROM z_transaction ORDER BY z_sortorder");
    ASSERT_TRUE(records);
    Texts stored;
    for (; !records->eof(); records->moveNext()) stored.push_back(records->valueAt(1).toText());
    EXPECT_EQ(stored, (Texts{"2014-03-01 1000.0 1000.0 1 ", "2014-03-02 -3.5 996.5 2 ", "2014-03-03 0.0 996.5 2 12",
                             today.sqlDate() + " 5.0 1001.5 1 "}));
}

// Without any text the result step shows the heading and "Finished" alone.
TEST_F(ImportAssistant, WithoutTextsTheListIsHidden) {
    ScopedFormat csv(FileKind::CSV, importingtest::fakeFormat({"export.csv", {"1"}}));
    importFile(userData.path() / "export.csv");
    finishCheck();
    finishProcessing();
    EXPECT_EQ(result(), Texts{"File import completed."});
}

// The store refuses the import's save: the store as it was, the list says why, no message box over the sheet.
TEST_F(ImportAssistant, ARefusedSaveFailsTheImportAndWritesNothing) {
    ScopedFormat qif(FileKind::QIF,
                     importingtest::fakeFormat({"Large", std::vector<std::string>(3000, "2.50")}, {"A warning."}));
    importFile(userData.path() / "Large.qif");
    finishCheck();
    auto processing = step<ProcessViewController>();
    ASSERT_TRUE(processing);
    processing->processor->join();
    const std::string before = storeBytes();
    {
        testsupport::ScopedFileSizeLimit limit(before.size() + 16 * 1024);
        desktop.advance(ProcessViewController::kContinuationDelayMs);
    }
    Texts shown = result();
    ASSERT_EQ(shown.size(), 4u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0], "File import failed.");
    EXPECT_EQ(shown[1], "A warning.");
    EXPECT_EQ(shown[2], "Nothing was imported.");
    EXPECT_EQ(shown[3].rfind("The change could not be saved: ", 0), 0u) << shown[3];
    EXPECT_EQ(storeBytes(), before);
    EXPECT_TRUE(dialogs().messageBoxTexts().empty());
    EXPECT_FALSE(mainWindow()->windowController->storageController->objectContext()->hasChanges());
    EXPECT_TRUE(listedAccounts().empty());
}

// Quitting while the conversion runs: the worker ends at its next yield point and is waited for; nothing is written,
// also when the continuation's time comes.
TEST_F(ImportAssistant, QuittingStopsTheWorkerAndWritesNothing) {
    ScopedFormat qif(FileKind::QIF, ImportFormats::forReader<FakeReader>(
                                        [](ImportSession& session) {
                                            session.provider = std::make_shared<FakeReader>(FakeReader{"Bank", {"1"}});
                                        },
                                        [](ImportSession& session, FakeReader& reader) {
                                            session.setPendingWrite(importingtest::fakeWrite(reader));
                                            for (;;) session.progress();
                                        }));
    importFile(userData.path() / "Bank.qif");
    finishCheck();
    auto processing = step<ProcessViewController>();
    ASSERT_TRUE(processing);
    for (int i = 0; i < 3; ++i) platform::yieldToOthers();
    ASSERT_TRUE(processing->processor->isRunning());
    const std::string before = storeBytes();
    EXPECT_TRUE(desktop.requestQuit());
    EXPECT_EQ(processing->processor->state(), platform::CooperativeThread::State::Finished);
    desktop.advance(ProcessViewController::kContinuationDelayMs);
    EXPECT_EQ(storeBytes(), before);
    EXPECT_TRUE(processing->session->failed());
    if (auto steps = processing->navigationController()) {
        EXPECT_EQ(steps->topViewController(), processing) << "nothing goes on while the program quits";
    }
}

TEST_F(ImportAssistant, QuittingStopsTheCheckAndNothingGoesOn) {
    ScopedFormat qif(FileKind::QIF, ImportFormat{[](ImportSession& session) {
                                                     session.provider = std::make_shared<FakeReader>();
                                                     for (;;) session.progress();
                                                 },
                                                 nullptr, nullptr});
    importFile(userData.path() / "Bank.qif");
    auto check = step<FileCheckViewController>();
    ASSERT_TRUE(check);
    for (int i = 0; i < 3; ++i) platform::yieldToOthers();
    ASSERT_TRUE(check->checker->isRunning());
    EXPECT_TRUE(desktop.requestQuit());
    EXPECT_EQ(check->checker->state(), platform::CooperativeThread::State::Finished);
    EXPECT_FALSE(check->session->provider.has_value());
    desktop.advance(FileCheckViewController::kContinuationDelayMs);
    if (auto steps = check->navigationController()) {
        EXPECT_EQ(steps->topViewController(), check);
    }
}

// The program's own QIF entry through every step: the sample file saved with the reader's messages, then a picture
// and a page of prose named .qif refused with the store left as it was.
TEST_F(ImportAssistant, AQIFFileGoesThroughEveryStepAndPictureOrProseImportsNothing) {
    importFile(importtest::copyFixture(userData, "Bank.qif"));
    finishCheck();
    finishProcessing();
    EXPECT_EQ(result(), (Texts{"File import completed.", "Line 16: A record with no date and no amount was not imported.",
                               "Line 18: Unexpected value \"X\" line type found.",
                               "2 addresse(s) found that were not imported."}));
    EXPECT_EQ(listedAccounts(), Texts{"Bank.qif"});
    step<ResultViewController>()->finishedButton->simulatePush();

    const std::string before = storeBytes();
    importFile(importtest::writeFile(userData, "x.qif", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    finishCheck();
    EXPECT_EQ(result(), (Texts{"File import failed.", "Nothing was imported.", "Unexpected file format.",
                               "The file is not text."}));
    EXPECT_EQ(storeBytes(), before);
    EXPECT_EQ(listedAccounts(), Texts{"Bank.qif"});
    step<ResultViewController>()->finishedButton->simulatePush();

    // A page of prose is text, but holds no record: refused the same way, and no empty account.
    importFile(importtest::writeFile(userData, "Letter.qif",
                                     "Dear reader,\nThank you for your letter.\nPlease find the figures below.\n"));
    finishCheck();
    EXPECT_EQ(result(), (Texts{"File import failed.", "Nothing was imported.", "Unexpected file format.",
                               "No QIF record could be read."}));
    EXPECT_EQ(storeBytes(), before);
    EXPECT_EQ(listedAccounts(), Texts{"Bank.qif"});
}

}  // namespace
