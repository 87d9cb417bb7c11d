// Covers: importing/assistant/ProcessThread.cpp (the conversion chosen by the reader's class on a cooperative worker,
// the worker never touching the context, and the direct call the first-start migration makes).

#include <gtest/gtest.h>

#include "importing/assistant/ProcessThread.h"
#include "tests/importing/ImportingTestSupport.h"

using namespace ImportSupport;
using importingtest::FakeReader;
using importingtest::ScopedFormat;
using Texts = std::vector<std::string>;

namespace {

class Conversion : public ::testing::Test {
protected:
    Conversion() { platform::MainLoop::install(); }

    std::shared_ptr<ImportSession> sessionOver(std::any provider) {
        auto session = platform::make<ImportSession>();
        session->objectContext = store.context;
        session->file = store.folder.path() / "Bank.qif";
        session->provider = std::move(provider);
        return session;
    }
    // Runs the thread's body on a worker to its end; answers how often finished was raised.
    int runToEnd(const std::shared_ptr<ImportSession>& session) {
        int finished = 0;
        auto thread = platform::make<ProcessThread>(session);
        thread->setFinishedHandler([&](ProcessThread&) { ++finished; });
        thread->start();
        thread->join();
        return finished;
    }

    importingtest::ImportStore store;
    ScopedFormat qif{FileKind::QIF, importingtest::fakeFormat({}, {"1 line was not read."})};
};

// The conversion leaves its write for the main thread: after the worker the context is untouched, the commit saves.
TEST_F(Conversion, TheReaderClassChoosesTheConversionWhichLeavesItsWriteForTheMainThread) {
    auto session = sessionOver(std::make_shared<FakeReader>(FakeReader{"Bank.qif", {"1500", "-45.20"}}));
    EXPECT_EQ(runToEnd(session), 1);
    EXPECT_EQ(session->errors, Texts{"1 line was not read."});
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_TRUE(session->hasPendingWrite());
    session->commit();
    EXPECT_EQ(store.registers(), (Texts{"Bank.qif|Row 1|1500.0", "Bank.qif|Row 2|1454.8"}));
}

TEST_F(Conversion, AReaderOfNoKindCannotBeProcessed) {
    for (std::any provider : {std::any(), std::any(std::make_shared<int>(3)), std::any(FakeReader{})}) {
        auto session = sessionOver(provider);
        EXPECT_EQ(runToEnd(session), 1);
        EXPECT_EQ(session->errors, Texts{"Cannot process unknown format type."});
        EXPECT_FALSE(session->hasPendingWrite());
        EXPECT_FALSE(store.context->hasChanges());
    }
}

TEST_F(Conversion, AConversionThatRaisesFailsTheRunAndStillFinishes) {
    ScopedFormat raising(FileKind::QIF, ImportFormats::forReader<FakeReader>(
                                            nullptr, [](ImportSession& session, FakeReader&) {
                                                session.setPendingWrite(importingtest::fakeWrite({"Half", {"1"}}));
                                                throw std::bad_alloc();
                                            }));
    auto session = sessionOver(std::make_shared<FakeReader>());
    EXPECT_EQ(runToEnd(session), 1);
    EXPECT_EQ(session->errors, (Texts{"Nothing was imported.", "std::bad_alloc"}));
    EXPECT_FALSE(session->hasPendingWrite());
    const std::string before = store.bytes();
    session->commit();
    EXPECT_EQ(store.bytes(), before);
}

// The migration's way: a conversion called on a thread never started writes into the context at once, unsaved.
TEST_F(Conversion, ADirectCallWritesIntoTheContextAndSavesNothing) {
    const std::string before = store.bytes();
    auto session = sessionOver(std::make_shared<FakeReader>(FakeReader{"Old", {"7"}}));
    auto thread = platform::make<ProcessThread>(session);
    thread->processFileFormatQIF();
    EXPECT_EQ(thread->state(), platform::CooperativeThread::State::NotStarted);
    EXPECT_EQ(session->errors, Texts{"1 line was not read."});
    EXPECT_TRUE(store.context->hasChanges());
    EXPECT_EQ(store.bytes(), before);
    store.context->save();
    EXPECT_EQ(store.registers(), Texts{"Old|Row 1|7.0"});

    // A conversion of another kind's reader converts nothing.
    auto other = sessionOver(std::make_shared<FakeReader>(FakeReader{"Other", {"1"}}));
    platform::make<ProcessThread>(other)->processFileFormatCSV();
    EXPECT_EQ(other->errors, Texts{"Cannot process unknown format type."});
    EXPECT_FALSE(store.context->hasChanges());
}

}  // namespace
