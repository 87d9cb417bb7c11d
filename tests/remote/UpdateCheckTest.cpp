// The update check without a delegate: it reports in its own dialogs.
#include "remote/CheckForUpdate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "domain/App.h"
#include "domain/ServiceSettings.h"
#include "platform/Sqlite.h"
#include "platform/headless/Headless.h"
#include "remote/WebServices.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

using platform::DialogResult;
using platform::HeadlessDialogs;

// The service path the loopback server is scripted on; the fixture points the update-check address
// at the server's base URL plus this path.
const std::string kPath = "/api/version/penwick/desktop";

// A version answer naming that version and page.
std::string versionAnswer(const std::string& version, const std::string& info) {
    return R"({"version":")" + version + R"(","date":"2024-01-02","info":")" + info + R"("})";
}

// A headless desktop, the running version 4.0.1.0 and the version service on a loopback server.
class UpdateCheckDialogs : public testing::Test {
protected:
    // All members are built before this body runs, so the folder and server are ready. The
    // app-wide settings and running version are saved first so the destructor can put them back.
    // The settings are then replaced by a table in a fresh SQLite file whose update-check address
    // leads to the loopback server.
    UpdateCheckDialogs() {
        savedSettings = App().settings();
        savedVersion = App().runningVersion();
        auto database = platform::make<platform::Database>(folder.path() / "Settings.sqlite");
        database->connectOrCreate();
        auto table = std::make_shared<VL2PropertyTable>();
        table->openOrCreateTable(database);
        table->setStringValue(PWKServiceSettings::kUpdateCheckAddressKey, server.baseUrl() + kPath);
        App().setSettings(table);
        App().setRunningVersion(Version(4, 0, 1, 0));
    }
    // Restores both app-wide values, so tests run after this one see the settings and version as
    // they were.
    ~UpdateCheckDialogs() override {
        App().setSettings(savedSettings);
        App().setRunningVersion(savedVersion);
    }

    // Lets the answer arrive: it comes from the HTTP client's worker as a deferred call, which runs as the
    // desktop's (virtual) time moves on. The wait is a safety net only.
    void deliver() {
        // Runs up to 3000 rounds of one virtual tick plus 10 ms of real sleep, about 30 seconds,
        // and stops as soon as the session has nothing pending. The closing expectation flags a
        // request that never finished.
        auto session = WebServices::Session::application();
        for (int i = 0; i < 3000 && session->pendingCount() > 0; ++i) {
            desktop.advance(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(session->pendingCount(), 0u);
    }

    HeadlessDialogs& dialogs() { return desktop.headlessDialogs(); }

    platform::HeadlessApplication desktop;
    testsupport::TempDir folder;
    testsupport::LoopbackHttpServer server;
    std::shared_ptr<VL2PropertyTable> savedSettings;
    Version savedVersion;
};

// Each case queues one answer and scripts at most one dialog choice. It then runs a check with no
// delegate and compares the message boxes, the dialogs and the web pages opened during that case
// alone.
TEST_F(UpdateCheckDialogs, ANewerVersionIsOfferedAndOnlyAWebPageOpens) {
    struct Case {
        std::string name;
        std::string answer;
        bool silent;
        std::optional<DialogResult> choice;  // none: no dialog expected
        std::vector<std::string> messageBoxes;
        std::vector<std::string> opened;
    };
    const std::string kPage = "https://example.test/n";
    const std::vector<Case> cases = {
        {"more info", versionAnswer("4.0.1.1", kPage), false, DialogResult::Action, {}, {kPage}},
        {"cancel", versionAnswer("4.0.1.1", kPage), false, DialogResult::Cancel, {}, {}},
        // A silent check still offers an update.
        {"silent, more info", versionAnswer("5.0.0.0", kPage), true, DialogResult::Action, {}, {kPage}},
        {"a page that is no web address", versionAnswer("4.0.1.1", "javascript:alert(1)"), false,
         DialogResult::Action, {}, {}},
        {"a file the desktop could open", versionAnswer("4.0.1.1", "file:///etc/passwd"), false,
         DialogResult::Action, {}, {}},
        {"the running version", versionAnswer("4.0.1.0", kPage), false, std::nullopt, {CheckForUpdate::kNoUpdateMessage},
         {}},
        {"silent, the running version", versionAnswer("4.0.1.0", kPage), true, std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().clear();
        // Opened pages pile up across cases, so only those added after this count are compared at
        // the end of the case.
        size_t openedBefore = desktop.headlessServices().openedUrls().size();
        // Queues the answer for this case's single request; the final count expects exactly one
        // request per case.
        server.answer(kPath, {200, c.answer, "application/json"});
        // A choice is scripted only where a dialog is expected; one left unused would fail the
        // pending-answers check below.
        if (c.choice) dialogs().answerMessageDialog(*c.choice);
        CheckForUpdate::DoCheckForUpdate(c.silent, nullptr);
        // The test expects a check with a null delegate not to count as running, even right after
        // it starts.
        EXPECT_FALSE(CheckForUpdate::isChecking()) << "a check without a delegate never counts as running";
        deliver();

        EXPECT_EQ(dialogs().messageBoxTexts(), c.messageBoxes);
        EXPECT_EQ(dialogs().pendingAnswers(), 0u) << "the scripted choice was used";
        size_t messageDialogs = 0;
        // Every message dialog must be the update offer: "More Info" as the default action and a
        // visible, non-default Cancel.
        for (const auto& shown : dialogs().shown()) {
            if (shown.kind != HeadlessDialogs::Kind::MessageDialog) continue;
            ++messageDialogs;
            EXPECT_EQ(shown.message.message, CheckForUpdate::kUpdateAvailableMessage);
            EXPECT_EQ(shown.message.explanation, "");
            EXPECT_EQ(shown.message.action.caption, "More Info");
            EXPECT_TRUE(shown.message.action.isDefault);
            EXPECT_EQ(shown.message.cancel.caption, "Cancel");
            EXPECT_TRUE(shown.message.cancel.visible);
            EXPECT_FALSE(shown.message.cancel.isDefault);
        }
        // Exactly one offer is shown wherever a choice was scripted, including the two refused
        // pages, which are offered but never opened.
        EXPECT_EQ(messageDialogs, c.choice ? 1u : 0u);
        const auto& opened = desktop.headlessServices().openedUrls();
        EXPECT_EQ(std::vector<std::string>(opened.begin() + static_cast<std::ptrdiff_t>(openedBefore), opened.end()),
                  c.opened);
    }
    // Seven cases give seven requests, so each silent check and each refused page still asked the
    // server once.
    EXPECT_EQ(server.requests().size(), cases.size());
}

// A delegate that is gone by the time the answer comes: the dialogs report instead, and the next check may start.
TEST_F(UpdateCheckDialogs, ACheckWhoseDelegateWentAwayReportsInTheDialogs) {
    // Counts the reports it hears; the second delegate's count proves a dropped check never
    // reports.
    struct Delegate : CheckForUpdate::CheckForUpdateDelegate {
        int heard = 0;
        void checkForUpdateDidFinish(const CheckForUpdate::UpdateValues&) override { ++heard; }
    };
    // A 500 with an empty body; the test expects the non-silent no-update message box for it.
    server.answer(kPath, {500, ""});
    auto delegate = std::make_shared<Delegate>();
    CheckForUpdate::DoCheckForUpdate(false, delegate);
    EXPECT_TRUE(CheckForUpdate::isChecking());
    // A second check while the first one runs is dropped: no request, no report.
    auto second = std::make_shared<Delegate>();
    CheckForUpdate::DoCheckForUpdate(true, second);
    // Drops the only strong reference to the first delegate; the test expects the check to stop
    // counting as running at once, before any answer arrives.
    delegate.reset();
    EXPECT_FALSE(CheckForUpdate::isChecking());
    deliver();
    EXPECT_EQ(second->heard, 0);
    EXPECT_EQ(dialogs().messageBoxTexts(), std::vector<std::string>{CheckForUpdate::kNoUpdateMessage})
        << "the first check's flag (not silent) holds";
    // Only the first check reached the server.
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
