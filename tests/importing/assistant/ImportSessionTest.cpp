// Covers: importing/assistant/ImportSession.cpp (its list, its events, and the all-or-nothing end of a run on a real
// store: the pending write, the save, and every way a run fails).

#include <gtest/gtest.h>

#include "importing/assistant/ImportSession.h"
#include "tests/importing/ImportingTestSupport.h"
#include "tests/support/WriteFailures.h"

using namespace ImportSupport;
using importingtest::FakeReader;
using importingtest::fakeWrite;
using Texts = std::vector<std::string>;

namespace {

TEST(ImportSession, AppendErrorsKeepsOrderAndTakesNothingFromNone) {
    auto session = platform::make<ImportSession>();
    session->errors = {"first"};
    session->appendErrors(nullptr);
    EXPECT_EQ(session->errors, Texts{"first"});
    const Texts three = {"a", "b", "c"};
    session->appendErrors(&three);
    EXPECT_EQ(session->errors, (Texts{"first", "a", "b", "c"}));
    // A reader may hand over the very list it is appended to.
    session->appendErrors(&session->errors);
    EXPECT_EQ(session->errors, (Texts{"first", "a", "b", "c", "first", "a", "b", "c"}));
}

TEST(ImportSession, EventsReachTheirOneHandlerAndNothingWithoutOne) {
    auto session = platform::make<ImportSession>();
    session->cancel();
    session->finish();
    std::vector<std::string> heard;
    session->setCancelledHandler([&](ImportSession& s) { heard.push_back(&s == session.get() ? "cancelled" : "?"); });
    session->setFinishedHandler([&](ImportSession& s) { heard.push_back(&s == session.get() ? "finished" : "?"); });
    session->cancel();
    session->finish();
    EXPECT_EQ(heard, (Texts{"cancelled", "finished"}));
}

// A failure lists "Nothing was imported." once, before the reasons, after what was listed before; it drops the reader,
// the mapping and the pending write.
TEST(ImportSession, AFailureDropsEverythingAndSaysSoOnce) {
    auto session = platform::make<ImportSession>();
    session->errors = {"A warning of the check"};
    session->provider = std::make_shared<FakeReader>();
    session->setPendingWrite([](const std::shared_ptr<OskeraStorage::ObjectContext>&) {});
    EXPECT_FALSE(session->failed()) << "texts beside a reader are warnings";
    session->fail("The first reason.");
    session->failWith(std::make_exception_ptr(platform::RuntimeException("The second reason.")));
    session->failWith(std::make_exception_ptr(std::runtime_error("")));
    EXPECT_EQ(session->errors, (Texts{"A warning of the check", "Nothing was imported.", "The first reason.",
                                      "The second reason.", "An unexpected error occurred."}));
    EXPECT_TRUE(session->failed());
    EXPECT_FALSE(session->provider.has_value());
    EXPECT_FALSE(session->hasPendingWrite());
}

// Work that raises, or that is stopped, never leaves runWork; a stop lists nothing.
TEST(ImportSession, RunWorkKeepsEveryExceptionInTheRun) {
    auto session = platform::make<ImportSession>();
    session->runWork([] { throw 42; });
    EXPECT_EQ(session->errors, (Texts{"Nothing was imported.", "An unexpected error occurred."}));

    auto stopped = platform::make<ImportSession>();
    stopped->provider = std::make_shared<FakeReader>();
    stopped->stop();
    stopped->runWork([&] { stopped->progress(); });
    EXPECT_TRUE(stopped->failed());
    EXPECT_TRUE(stopped->errors.empty());
    EXPECT_FALSE(stopped->provider.has_value());
}

class ImportCommit : public ::testing::Test {
protected:
    std::shared_ptr<ImportSession> sessionWith(ImportSession::ContextWrite write) {
        auto session = platform::make<ImportSession>();
        session->objectContext = store.context;
        session->provider = std::make_shared<FakeReader>();
        session->setPendingWrite(std::move(write));
        return session;
    }
    // The run wrote nothing: the store file as it was, the context without changes, the controller's handler back
    // and nobody told through it.
    void expectNothingWritten(const std::string& before) {
        EXPECT_EQ(store.bytes(), before) << "the store file changed";
        EXPECT_FALSE(store.context->hasChanges());
        EXPECT_TRUE(store.context->saveFailureHandler()) << "the controller's failure handler is back";
        EXPECT_TRUE(store.reported.empty()) << "the result list says it, no message box";
    }

    importingtest::ImportStore store;
};

TEST_F(ImportCommit, APendingWriteIsWrittenAndSavedOnCommit) {
    auto session = sessionWith(fakeWrite({"Bank.qif", {"1500.00", "-45.20"}}));
    EXPECT_FALSE(store.context->hasChanges()) << "nothing touches the context before the commit";
    session->commit();
    EXPECT_FALSE(session->failed());
    EXPECT_TRUE(session->errors.empty());
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(store.registers(), (Texts{"Bank.qif|Row 1|1500.0", "Bank.qif|Row 2|1454.8"}));
    EXPECT_EQ(store.rows("SELECT z_viewscope, z_viewfilter FROM z_account"), Texts{"4|0"});
    EXPECT_TRUE(store.context->saveFailureHandler()) << "the controller's failure handler is back";
}

// A write that raises half-way leaves nothing in the context; the run says why.
TEST_F(ImportCommit, AWriteThatFailsHalfWayLeavesNothing) {
    const std::string before = store.bytes();
    auto session = sessionWith(fakeWrite({"Bank.qif", {"1", "2", "3"}}, /*failAfter=*/2));
    session->commit();
    EXPECT_EQ(session->errors, (Texts{"Nothing was imported.", "The row could not be made."}));
    EXPECT_TRUE(session->failed());
    expectNothingWritten(before);
    EXPECT_EQ(store.context->insertedObjects().count(), 0);
}

// The store refuses the save part-way through a large batch (the file may not grow): it is rolled back byte for byte,
// the context drops the batch, the run lists the refusal; a later import saves.
TEST_F(ImportCommit, ASaveRefusedMidBatchLeavesTheStoreByteIdentical) {
    // An account saved before, so the store has rows to keep.
    sessionWith(fakeWrite({"Kept", {"10"}}))->commit();
    const std::string before = store.bytes();
    FakeReader large{"Large", std::vector<std::string>(3000, "1.25")};
    auto session = sessionWith(fakeWrite(large));
    {
        testsupport::ScopedFileSizeLimit limit(before.size() + 16 * 1024);
        session->commit();
    }
    ASSERT_EQ(session->errors.size(), 2u) << ::testing::PrintToString(session->errors);
    EXPECT_EQ(session->errors[0], "Nothing was imported.");
    EXPECT_EQ(session->errors[1].rfind("The change could not be saved: ", 0), 0u) << session->errors[1];
    EXPECT_TRUE(session->failed());
    expectNothingWritten(before);
    EXPECT_EQ(store.registers(), Texts{"Kept|Row 1|10.0"});

    sessionWith(fakeWrite({"Later", {"5"}}))->commit();
    EXPECT_EQ(store.registers(), (Texts{"Kept|Row 1|10.0", "Later|Row 1|5.0"}));
}

// A run that failed, or was stopped, before its commit writes nothing and drops what the context held.
TEST_F(ImportCommit, AFailedOrStoppedRunRollsBack) {
    const std::string before = store.bytes();
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "failed");
        auto session = sessionWith(fakeWrite({"Bank.qif", {"1"}}));
        // Something left in the context by the run, as an older converter would.
        fakeWrite({"Stray", {"2"}})(store.context);
        if (stop) {
            session->stop();
        } else {
            session->fail("The reader gave up.");
        }
        session->commit();
        expectNothingWritten(before);
    }
}

// A run with no reader: no write, no save, the context as it was.
TEST_F(ImportCommit, ARunWithoutAWriteSavesNothing) {
    const std::string before = store.bytes();
    auto session = platform::make<ImportSession>();
    session->objectContext = store.context;
    session->errors = {"Cannot process unknown format type."};
    session->commit();
    EXPECT_EQ(session->errors, Texts{"Cannot process unknown format type."});
    expectNothingWritten(before);
}

}  // namespace
