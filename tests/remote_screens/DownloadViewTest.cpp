// Covers: screens/remote/SyncEntryDownloadViewController.cpp (the download of remotely entered transactions), against
// the tests' loopback server.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "domain/Register.h"
#include "remote/SyncEntryService.h"
#include "remote/answers/SEResponse.h"
#include "screens/remote/SyncEntryDownloadViewController.h"
#include "tests/remote_screens/RemoteScreensTestSupport.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/views/VL2PushButtonView.h"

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
    // Presents the download; its first request is out.
    std::shared_ptr<SyncEntryDownloadViewController> present() {
        auto view = platform::make<SyncEntryDownloadViewController>();
        view->initWithStorageController(store.controller, recorder);
        screen->presentModalViewController(view, /*animated=*/true);
        return view;
    }
    // Presents the download, runs it to its end (the delegate told) and answers its labels as they were shown.
    std::shared_ptr<SyncEntryDownloadViewController> run() {
        auto view = present();
        EXPECT_TRUE(deliverUntil([&] { return !recorder->heard.empty(); }));
        return view;
    }
    // Account Checking (A1) downloads the items, is told `message` and enters nothing; a second download, whose
    // answer is T-1 corrected (a withdrawal of 12.50), enters it and says nothing.
    void toldThenEnteredWhenResent(const std::string& items, const std::string& message) {
        setUpComputer();
        auto checking = savedAccount("Checking", "A1");
        server.answer("/api/penwick/account_transactions", {200, "<xml>" + items + "</xml>"});
        server.answer("/api/penwick/account_transactions",
                      {200, "<xml>" + item("T-1", "A1", "2024-03-10", "Noon") + "</xml>"});
        run();
        EXPECT_TRUE(checking->transactions().empty());
        EXPECT_EQ(messages(), Texts{message});

        recorder->heard.clear();
        closeSheets();
        desktop.headlessDialogs().clear();
        run();
        ASSERT_EQ(checking->transactions().size(), 1u);
        EXPECT_EQ(checking->transactions()[0]->amount(), registertest::money("-12.50"));
        EXPECT_TRUE(messages().empty());
    }
    std::vector<std::string> requestBodies() {
        std::vector<std::string> bodies;
        for (const auto& request : server.requests()) bodies.push_back(request.path + " " + request.body);
        return bodies;
    }
};

}  // namespace

// One valid record, the same again, one without a memo, one of another account and one without a readable date
// give one withdrawal on the day at noon, confirmed and posted, with its remote id; the other account's record is
// not told; the account is saved before the next account is asked; a second download adds nothing.
TEST_F(DownloadView, EachRecordOfTheAccountIsEnteredOnce) {
    setUpComputer();
    auto checking = savedAccount("Checking", "A1");
    server.answer("/api/penwick/account_transactions",
                  {200, "<xml>\n  " + item("T-1", "A1", "2024-03-10", "Noon") + "\n  " +
                            item("T-1", "A1", "2024-03-10", "Noon") + item("T-2", "A1", "2024-03-10", "") +
                            item("T-3", "A9", "2024-03-10", "Other") + item("T-4", "A1", "soon", "Later") + "</xml>"});
    run();
    EXPECT_EQ(recorder->names(), Texts{SyncEntryDownloadViewController::DidFinishMessage});
    const std::string notEntered =
        "2 downloaded transactions for account Checking were not entered: 1 without a date, 1 with missing details.";
    EXPECT_EQ(messages(), Texts{notEntered});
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
    EXPECT_EQ(messages(), (Texts{notEntered, notEntered})) << "records entered before are not reported";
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
    view->cancelButton->simulatePush();
    EXPECT_EQ(recorder->heard.size(), 1u) << "Cancel after the end tells nobody again";

    savedAccount("Checking", "A1");
    savedAccount("Savings", "A2");
    SEConnection::kSEBasePath = "http://entry.example.org/api/";
    recorder->heard.clear();
    closeSheets();
    run();
    EXPECT_EQ(desktop.headlessDialogs().messageBoxTexts(), Texts{"Could not sync account with server: Checking"});
    EXPECT_EQ(recorder->names(), Texts{SyncEntryDownloadViewController::DidFinishMessage});
}

// A record whose amount or type id is no number is not entered and is said so; the service's corrected record is
// entered by the next download. A download that entered everything says nothing.
TEST_F(DownloadView, ARecordWithAValueThatIsNoNumberIsToldAndItsCorrectionEntered) {
    std::string badAmount = item("T-1", "A1", "2024-03-10", "Noon");
    badAmount.replace(badAmount.find("12.50"), 5, "12,50");
    toldThenEnteredWhenResent(badAmount + item("T-2", "A1", "2024-03-11", "Tea", "debit"),
                              "2 downloaded transactions for account Checking were not entered: 2 with an amount or "
                              "type that is not a number.");
}

// A service that sends each account's answer with a record of another account: no message holds the download up,
// and each record is entered once, into its own account, when that account is downloaded.
TEST_F(DownloadView, RecordsOfAnotherAccountWaitForTheirOwnWithoutAWord) {
    setUpComputer();
    auto checking = savedAccount("Checking", "A1");
    auto savings = savedAccount("Savings", "A2");
    const std::string forChecking = item("T-1", "A1", "2024-03-10", "Noon");
    const std::string forSavings = item("T-2", "A2", "2024-03-11", "Rent", "1");
    server.answer("/api/penwick/account_transactions", {200, "<xml>" + forChecking + forSavings + "</xml>"});
    server.answer("/api/penwick/account_transactions", {200, "<xml>" + forChecking + forSavings + "</xml>"});
    run();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(server.requests().size(), 2u);
    ASSERT_EQ(checking->transactions().size(), 1u);
    EXPECT_EQ(checking->transactions()[0]->remoteID(), "T-1");
    ASSERT_EQ(savings->transactions().size(), 1u) << "Savings' record, met first in Checking's answer, is entered";
    EXPECT_EQ(savings->transactions()[0]->remoteID(), "T-2");
    EXPECT_EQ(savings->transactions()[0]->amount(), registertest::money("12.50"));
}

// A record of an unknown kind (type id 3) is not entered and is told; the service's corrected record, sent again with
// the same id, is entered by the next download.
TEST_F(DownloadView, ARecordOfAnUnknownKindIsToldAndItsCorrectionEntered) {
    toldThenEnteredWhenResent(item("T-1", "A1", "2024-03-10", "Noon", "3"),
                              "1 downloaded transaction for account Checking was not entered: 1 of an unknown kind.");
}

// A status-200 answer whose body cannot be read (cut short, empty, another format) is told by account; the accounts
// after it are still asked.
TEST_F(DownloadView, AnAnswerThatCannotBeReadIsTold) {
    setUpComputer();
    auto bank = savedAccount("Bank", "A0");
    savedAccount("Checking", "A1");
    savedAccount("Savings", "A2");
    savedAccount("Travel", "A3");
    const std::string whole = item("T-1", "A0", "2024-03-10", "Noon");
    server.answer("/api/penwick/account_transactions", {200, "<xml>" + whole + whole.substr(0, 40)});
    server.answer("/api/penwick/account_transactions", {200, ""});
    server.answer("/api/penwick/account_transactions", {200, "<html><body>Sign in</body></html>"});
    server.answer("/api/penwick/account_transactions", {200, "<xml/>"});
    run();
    EXPECT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(messages(), (Texts{"Could not read the server's answer for account Bank. Nothing was entered.",
                                 "Could not read the server's answer for account Checking. Nothing was entered.",
                                 "Could not read the server's answer for account Savings. Nothing was entered."}));
    EXPECT_TRUE(bank->transactions().empty()) << "nothing of a cut answer is entered";
}

// Cancel (Escape) while the service does not answer: the request is abandoned, no further account is asked and
// the delegate is told at once.
TEST_F(DownloadView, CancelEndsTheWaitForADeadService) {
    setUpComputer();
    auto checking = savedAccount("Checking", "A1");
    savedAccount("Savings", "A2");
    server.answer("/api/penwick/account_transactions",
                  {.status = 200, .body = "", .contentType = "text/xml", .hangUp = false, .silent = true});
    auto view = present();
    ASSERT_TRUE(deliverUntil([&] { return server.requests().size() == 1; }));
    EXPECT_EQ(view->messageLabel->Text(), "Syncing Checking...");
    EXPECT_TRUE(recorder->heard.empty());
    ASSERT_TRUE(VL2PushButtonView::performCancelButtonNearView(view->messageLabel));
    EXPECT_EQ(recorder->names(), Texts{SyncEntryDownloadViewController::DidFinishMessage});
    EXPECT_TRUE(view->service->connections().empty()) << "the request was abandoned";
    desktop.advance(100);
    EXPECT_EQ(server.requests().size(), 1u) << "no further account is asked";
    EXPECT_EQ(recorder->heard.size(), 1u);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(checking->transactions().empty());
    // A second press while the view goes away tells nobody again.
    view->cancelButton->simulatePush();
    EXPECT_EQ(recorder->heard.size(), 1u);
}

// An answer that arrives after the cancel is never entered: nothing of the abandoned account is half-entered.
TEST_F(DownloadView, AnAnswerArrivingAfterTheCancelIsNotEntered) {
    setUpComputer();
    auto checking = savedAccount("Checking", "A1");
    const std::string answer = "<xml>" + item("T-1", "A1", "2024-03-10", "Noon") + "</xml>";
    server.answer("/api/penwick/account_transactions", {200, answer});
    auto view = present();
    ASSERT_TRUE(deliverUntil([&] { return view->requestToken != nullptr; }));
    // The server answers while the main loop stands still, so the answer waits for delivery when Cancel is pressed.
    for (int i = 0; i < 300 && server.requests().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    view->cancelButton->simulatePush();
    EXPECT_EQ(recorder->names(), Texts{SyncEntryDownloadViewController::DidFinishMessage});
    for (int i = 0; i < 50; ++i) {
        desktop.advance(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Also an answer handed to the view itself after the cancel.
    auto late = platform::make<SEGetTransactionListResponse>();
    late->initWithAnswer(200, 0, answer);
    view->serviceDidFinishRequestTransactionList(late);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(checking->transactions().empty());
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(recorder->heard.size(), 1u);
    EXPECT_TRUE(messages().empty());
}
