#pragma once

// What the import's tests share: a whole import of a file as the assistant runs it, a kind's registry entry replaced
// for a test's life, a reader that stands for a
// kind's reader with its check and conversion, and a real store in a temporary folder behind a storage controller,
// as the program opens it (so a refused save meets the controller's own failure handling).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "domain/App.h"
#include "domain/PWKStorageController.h"
#include "domain/Register.h"
#include "domain/StorageEntities.h"
#include "importing/assistant/FileCheckThread.h"
#include "importing/assistant/ImportFormats.h"
#include "importing/assistant/ImportSession.h"
#include "importing/assistant/ProcessThread.h"
#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/MainLoop.h"
#include "platform/Sqlite.h"
#include "tests/support/TempDir.h"

namespace importingtest {

// Puts a kind's entry in the registry for the test's life, then the one it replaced back.
class ScopedFormat {
public:
    ScopedFormat(ImportSupport::FileKind kind, ImportSupport::ImportFormat format)
        : kind_(kind), previous_(ImportSupport::ImportFormats::replace(kind, std::move(format))) {}
    ~ScopedFormat() { ImportSupport::ImportFormats::replace(kind_, std::move(previous_)); }
    ScopedFormat(const ScopedFormat&) = delete;
    ScopedFormat& operator=(const ScopedFormat&) = delete;

private:
    ImportSupport::FileKind kind_;
    ImportSupport::ImportFormat previous_;
};

// A reader that stands for a kind's reader: the account's title and one amount per row.
struct FakeReader {
    std::string title;
    std::vector<std::string> amounts;
};

// What a conversion of a FakeReader leaves to be written: one account ("viewScope" 4, "viewFilter" 0) with one
// confirmed transaction a day from 2024-03-01 per amount, its register built once at the end. `failAfter` rows
// (when not negative) the write raises, half done.
inline ImportSupport::ImportSession::ContextWrite fakeWrite(FakeReader reader, int failAfter = -1) {
    return [reader = std::move(reader), failAfter](const std::shared_ptr<OskeraStorage::ObjectContext>& context) {
        auto account = std::dynamic_pointer_cast<Storage::Account>(
            context->insertNewObjectWithEntityName(Storage::Account::kEntityName));
        account->setTitle(reader.title);
        account->setViewScope(4);
        account->setViewFilter(0);
        Storage::UpdateAccount(account);
        for (size_t i = 0; i < reader.amounts.size(); ++i) {
            if (failAfter >= 0 && int(i) == failAfter) throw platform::RuntimeException("The row could not be made.");
            auto t = std::dynamic_pointer_cast<Storage::Transaction>(
                context->insertNewObjectWithEntityName(Storage::Transaction::kEntityName));
            const platform::Date day = platform::Date(2024, 3, 1).addingDays(int64_t(i));
            t->setAccount(account);
            t->setEventDate(day);
            t->setConfirmDate(day);
            t->setAmount(*platform::Currency::parse(reader.amounts[i]));
            t->setDescription("Row " + std::to_string(i + 1));
        }
        Storage::repairAccountSortOrder(account);
    };
}

// The FakeReader kind: its check opens the reader the test gives (yielding between its rows); its conversion
// yields between rows too and leaves fakeWrite with the reader's warnings.
inline ImportSupport::ImportFormat fakeFormat(FakeReader reader, std::vector<std::string> warnings = {}) {
    return ImportSupport::ImportFormats::forReader<FakeReader>(
        [reader](ImportSupport::ImportSession& session) {
            for (size_t i = 0; i < reader.amounts.size(); ++i) session.progress();
            session.provider = std::make_shared<FakeReader>(reader);
        },
        [warnings](ImportSupport::ImportSession& session, FakeReader& opened) {
            for (size_t i = 0; i < opened.amounts.size(); ++i) session.progress();
            session.appendErrors(&warnings);
            session.setPendingWrite(fakeWrite(opened));
        });
}

// A store file in a temporary folder, opened as the program opens it, behind a storage controller whose
// saveFailureReporter collects what it would tell the user.
class ImportStore {
public:
    ImportStore() {
        context = App().contextOverStore(file());
        controller = platform::make<PWKStorageController>();
        controller->setObjectContext(context);
        controller->saveFailureReporter = [this](const std::string& message) { reported.push_back(message); };
    }
    ~ImportStore() { controller->setObjectContext(nullptr); }

    std::filesystem::path file() const { return folder.path() / "Accounts.sqlite"; }
    // The store file's bytes.
    std::string bytes() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The rows of a query on the store, read through a connection of its own; columns joined by "|".
    std::vector<std::string> rows(const std::string& sql) const {
        auto database = platform::make<platform::Database>(file());
        std::vector<std::string> result;
        if (!database->connectReadOnly()) return {"<the store cannot be opened>"};
        auto records = database->selectSQL(sql);
        if (!records) return {"<" + database->errorMessage() + ">"};
        for (; !records->eof(); records->moveNext()) {
            std::string row;
            for (int i = 1; i <= records->columnCount(); ++i) row += (i > 1 ? "|" : "") + records->valueAt(i).toText();
            result.push_back(row);
        }
        return result;
    }
    // Each stored account's title with its transactions' descriptions and running balances in register order.
    std::vector<std::string> registers() const {
        return rows(
            "SELECT a.z_title, t.z_description, t.z_balance FROM z_account a JOIN z_transaction t ON "
            "t.z_account_id = a.z_account_id ORDER BY a.z_title, t.z_sortorder");
    }

    testsupport::TempDir folder;
    std::shared_ptr<OskeraStorage::ObjectContext> context;
    std::shared_ptr<PWKStorageController> controller;
    std::vector<std::string> reported;
};

// A whole import of the file into the context, as the assistant's steps run it: the check's worker, the conversion's
// worker when the check opened the file (asked to stop first when `stopBeforeConversion`), then the commit on this
// thread. The test thread holds the application lock (platform::MainLoop::install()), as the real main loop does.
inline std::shared_ptr<ImportSupport::ImportSession> importWhole(
    const std::shared_ptr<OskeraStorage::ObjectContext>& context, const std::filesystem::path& file,
    bool stopBeforeConversion = false) {
    auto session = platform::make<ImportSupport::ImportSession>();
    session->objectContext = context;
    session->file = file;
    auto check = platform::make<ImportSupport::FileCheckThread>(session);
    check->start();
    check->join();
    if (session->provider.has_value()) {
        if (stopBeforeConversion) session->stop();
        auto conversion = platform::make<ImportSupport::ProcessThread>(session);
        conversion->start();
        conversion->join();
    }
    session->commit();
    return session;
}

}  // namespace importingtest
