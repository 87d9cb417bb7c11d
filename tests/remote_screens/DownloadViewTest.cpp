// Covers: screens/remote/SyncEntryDownloadViewController.cpp (the download of remotely entered transactions), against
// the tests' loopback server.

#include <gtest/gtest.h>

#include "domain/Register.h"
#include "remote/answers/SEResponse.h"
#include "screens/remote/SyncEntryDownloadViewController.h"
#include "tests/remote_screens/RemoteScreensTestSupport.h"
#include "viewkit/controls/VL2StaticTextView.h"

using namespace remotetest;
using Texts = std::vector<std::string>;

namespace {

// An "item" of a transaction list; blank fields are left out.
std::string item(const std::string& id, const std::string& account, const std::string& date, const std::string& memo,
                 const std::string& typeId = "2", const std::string& posted = "1") {
    std::string text = "<item><transaction_id>" + id + "</transaction_id><account_id>" + account +
                       "</account_id><source_id>S</source_id><type_id>" + typeId +
                       "</type_id><description>Lunch</description>";
    if (!memo.empty()) text += "<memo>" + memo + "</memo>";
    return text + "<date>" + date + "</date><amount>12.50</amount><posted>" + posted +
           "</posted><estimate>0</estimate><type>POS</type><downloaded>0</downloaded></item>";
}

class DownloadView : public RemoteScreenTest {
protected:
    // Presents the download, runs it to its end (the delegate told) and answers its labels as they were shown.
    std::shared_ptr<SyncEntryDownloadViewController> run() {
        auto view = platform::make<SyncEntryDownloadViewController>();
        view->initWithStorageController(store.controller, recorder);
        screen->presentModalViewController(view, /*animated=*/true);
        EXPECT_TRUE(deliverUntil([&] { return !recorder->heard.empty(); }));
        return view;
    }
    std::vector<std::string> requestBodies() {
        std::vector<std::string> bodies;
        for (const auto& request : server.requests()) bodies.push_back(request.path + " " + request.body);
        return bodies;
    }
};

}  // namespace

// One valid record, the same again, one without a memo, one of another account and one without a readable date
// give one withdrawal on the day at noon, confirmed and posted, with its remote id; the account is saved before the
// next account is asked; a second download adds nothing.
TEST_F(DownloadView, EachRecordOfTheAccountIsEnteredOnce) {
    setUpComputer();
    auto checking = savedAccount("Checking", "A1");
    server.answer("/api/penwick/account_transactions",
                  {200, "<xml>\n  " + item("T-1", "A1", "2024-03-10", "Noon") + "\n  " +
                            item("T-1", "A1", "2024-03-10", "Noon") + item("T-2", "A1", "2024-03-10", "") +
                            item("T-3", "A9", "2024-03-10", "Other") + item("T-4", "A1", "soon", "Later") + "</xml>"});
    run();
    EXPECT_EQ(recorder->names(), Texts{SyncEntryDownloadViewController::DidFinishMessage});
    EXPECT_FALSE(store.context->hasChanges()) << "saved before the next account";
    auto transactions = checking->transactions();
    ASSERT_EQ(transactions.size(), 1u);
    auto entered = transactions[0];
    EXPECT_EQ(entered->amount(), registertest::money("-12.50"));
    EXPECT_EQ(entered->eventDate()->sqlDateTime(), "2024-03-10 12:00:00");
    EXPECT_TRUE(Storage::isConfirmed(entered));
    EXPECT_TRUE(Storage::isPosted(entered));
    EXPECT_EQ(entered->remoteID(), "T-1");
    EXPECT_EQ(entered->memo(), "Noon");
    EXPECT_EQ(entered->type(), "POS");

    recorder->heard.clear();
    closeSheets();
    run();
    EXPECT_EQ(checking->transactions().size(), 1u);
}

// The accounts with a remote id are asked in title order with the stored credentials; 204 is nothing to do, any
// other status but 200 says so and goes on with the next account.
TEST_F(DownloadView, EveryRegisteredAccountIsAskedInTurn) {
    setUpComputer();
    savedAccount("Savings", "A2");
    savedAccount("Cash");
    savedAccount("Checking", "A1");
    server.answer("/api/penwick/account_transactions", {500, "broken"});
    server.answer("/api/penwick/account_transactions", {204, ""});
    auto view = run();
    EXPECT_EQ(desktop.headlessDialogs().messageBoxTexts(), Texts{"Error syncing account Checking"});
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].body.find("account_id=A1&"), std::string::npos);
    EXPECT_NE(requests[1].body.find("account_id=A2&"), std::string::npos);
    EXPECT_EQ(requests[0].body.find("user_name=alice&"), 0u);
    EXPECT_NE(requests[0].body.find("&downloaded=0&download=1"), std::string::npos);
    EXPECT_EQ(requests[0].body.find("1234"), std::string::npos) << "the PIN itself never leaves";
    EXPECT_EQ(view->messageLabel->Text(), "Syncing Savings...");
}

// No registered account ends at once; a request that does not start says so and ends the run.
TEST_F(DownloadView, ItEndsWhenNothingCanBeAsked) {
    setUpComputer();
    savedAccount("Cash");
    auto view = run();
    EXPECT_EQ(view->messageLabel->Text(), SyncEntryDownloadViewController::kSyncingText);
    EXPECT_TRUE(server.requests().empty());

    savedAccount("Checking", "A1");
    savedAccount("Savings", "A2");
    SEConnection::kSEBasePath = "http://entry.example.org/api/";
    recorder->heard.clear();
    closeSheets();
    run();
    EXPECT_EQ(desktop.headlessDialogs().messageBoxTexts(), Texts{"Could not sync account with server: Checking"});
    EXPECT_EQ(recorder->names(), Texts{SyncEntryDownloadViewController::DidFinishMessage});
}
