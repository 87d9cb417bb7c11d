#pragma once

// What the version-3.3 document tests share: a new document written by the controller in a temporary folder, plain
// SQL on a connection of the test's own to fill or damage it, and the bytes and neighbours of a file to show that a
// read left it alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "importing/legacy/v33/StorageController.h"
#include "platform/Files.h"
#include "platform/Sqlite.h"
#include "tests/support/TempDir.h"

namespace v33test {

using Controller = FileFormatV33::StorageController;
using Access = LegacyDocument::ControllerBase::Access;

inline std::shared_ptr<Controller> controllerFor(const std::filesystem::path& file, Access access) {
    auto controller = platform::make<Controller>();
    controller->initWithFile(file, access);
    return controller;
}

// A document the controller created (its schema, the "Default" category 1 and the three settings rows).
class Document {
public:
    explicit Document(const std::string& name = "Accounts.pwkd") : file(folder / name) {
        auto writer = controllerFor(file, Access::ReadWrite);
        EXPECT_TRUE(writer->createDocument());
    }

    // Runs statements on a connection of the test's own and closes it; fails the test on an error.
    void sql(const std::string& statements) const {
        auto database = platform::make<platform::Database>(file);
        ASSERT_TRUE(database->connect());
        ASSERT_TRUE(database->executeSQL(statements)) << database->errorMessage() << "\n" << statements;
        database->close();
    }
    // The first column of every row of a query, as text.
    std::vector<std::string> column(const std::string& query) const {
        auto database = platform::make<platform::Database>(file);
        EXPECT_TRUE(database->connect());
        std::vector<std::string> values;
        auto rows = database->selectSQL(query);
        EXPECT_TRUE(rows) << database->errorMessage();
        for (; rows && !rows->eof(); rows->moveNext()) values.push_back(rows->valueAt(1).toText());
        return values;
    }

    std::shared_ptr<Controller> reader() const { return controllerFor(file, Access::ReadOnly); }
    std::shared_ptr<Controller> writer() const { return controllerFor(file, Access::ReadWrite); }

    testsupport::TempDir folder;
    std::filesystem::path file;
};

// The bytes of a file and the names in its folder, to compare before and after a read.
struct FileState {
    std::string bytes;
    std::vector<std::string> neighbours;

    static FileState of(const std::filesystem::path& file) {
        FileState state;
        if (platform::files::exists(file)) state.bytes = platform::files::readBytes(file);
        for (const auto& entry : platform::files::listFolder(file.parent_path())) {
            state.neighbours.push_back(entry.filename().string());
        }
        std::sort(state.neighbours.begin(), state.neighbours.end());
        return state;
    }
    bool operator==(const FileState&) const = default;
};

}  // namespace v33test
