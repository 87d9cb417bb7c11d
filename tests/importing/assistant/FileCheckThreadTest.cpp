// Covers: importing/assistant/FileCheckThread.cpp (the body on a cooperative worker: the kind its name selects, the
// finished event raised whatever happens, and a stop at a yield point).

#include <gtest/gtest.h>

#include <atomic>

#include "importing/assistant/FileCheckThread.h"
#include "platform/Files.h"
#include "tests/importing/ImportingTestSupport.h"

using namespace ImportSupport;
using importingtest::ScopedFormat;
using Texts = std::vector<std::string>;

namespace {

class FileCheck : public ::testing::Test {
protected:
    // Workers take turns with this thread only while it holds the application lock, as the real main loop does.
    FileCheck() { platform::MainLoop::install(); }

    // Starts the check of a file of that name (not created), counting the finished events and where they came.
    std::shared_ptr<FileCheckThread> started(const std::string& name) {
        session = platform::make<ImportSession>();
        session->file = folder.path() / name;
        auto thread = platform::make<FileCheckThread>(session);
        thread->setFinishedHandler([this](FileCheckThread&) {
            ++finished;
            if (platform::MainLoop::isMainThread()) finishedOnMainThread = true;
        });
        thread->start();
        return thread;
    }

    testsupport::TempDir folder;
    std::shared_ptr<ImportSession> session;
    int finished = 0;
    bool finishedOnMainThread = false;
};

// Each kind's check, as the registry holds it, leaves the kind's name; a name of no kind gets the one text.
TEST_F(FileCheck, TheNameChoosesTheCheckAndFinishedFollowsOnTheWorker) {
    auto recording = [](const char* name) {
        return ImportFormat{[name](ImportSession& session) { session.errors.emplace_back(name); }, nullptr, nullptr};
    };
    ScopedFormat v2(FileKind::Version2, recording("version 2"));
    ScopedFormat v3(FileKind::Version3, recording("version 3"));
    ScopedFormat qif(FileKind::QIF, recording("QIF"));
    ScopedFormat csv(FileKind::CSV, recording("CSV"));
    const std::pair<const char*, const char*> cases[] = {
        {"Budget.PWK", "version 2"}, {"Accounts.pwkd", "version 3"}, {"Bank.QIF", "QIF"},
        {"export.Csv", "CSV"},       {"Household", "version 2"},     {"notes.txt", "Unsupported file type."},
        {"Backup 1.2", "Unsupported file type."},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        finished = 0;
        auto thread = started(name);
        thread->join();
        EXPECT_EQ(session->errors, Texts{expected});
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(finishedOnMainThread);
        EXPECT_EQ(thread->priority(), FileCheckThread::kCheckPriority);
    }
}

// A check that raises after opening its reader: the reader goes, the run says why, finished is raised.
TEST_F(FileCheck, ACheckThatRaisesFailsTheRunAndStillFinishes) {
    ScopedFormat qif(FileKind::QIF, ImportFormat{[](ImportSession& session) {
                                                     session.provider = std::make_shared<int>(1);
                                                     session.progress();
                                                     throw platform::IOException("The disk went away.");
                                                 },
                                                 nullptr, nullptr});
    auto thread = started("Bank.qif");
    thread->join();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(session->errors, (Texts{"Nothing was imported.", "The disk went away."}));
    EXPECT_FALSE(session->provider.has_value());
    EXPECT_TRUE(session->failed());
}

// The program quits while a check runs: stop waits for the worker, which ends at its next yield point.
TEST_F(FileCheck, AStopEndsTheCheckAtItsNextYieldAndWaitsForIt) {
    std::atomic<int> rows{0};
    ScopedFormat qif(FileKind::QIF, ImportFormat{[&rows](ImportSession& session) {
                                                     for (;;) {
                                                         ++rows;
                                                         session.progress();
                                                     }
                                                 },
                                                 nullptr, nullptr});
    auto thread = started("Bank.qif");
    for (int i = 0; i < 5; ++i) platform::yieldToOthers();
    EXPECT_GE(rows.load(), 4);
    EXPECT_TRUE(thread->isRunning());
    session->stop();
    EXPECT_EQ(thread->state(), platform::CooperativeThread::State::Finished);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(session->failed());
    EXPECT_TRUE(session->errors.empty()) << "the program is quitting: nothing to list";
    const int seen = rows.load();
    platform::yieldToOthers();
    EXPECT_EQ(rows.load(), seen);
}

}  // namespace
