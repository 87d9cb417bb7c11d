#pragma once

// Older documents for the tests: a version-3 document made by the controller's own creation and filled from SQL
// text, and a look at a folder (each file's bytes), so a test can show that reading left a document and its
// folder as they were.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "importing/legacy/v3/StorageController.h"
#include "platform/Files.h"
#include "platform/Object.h"
#include "platform/Sqlite.h"
#include "tests/support/TempDir.h"

namespace legacytest {

// Runs SQL text (several statements) on the file, creating it when missing.
inline void runSQL(const std::filesystem::path& file, const std::string& sql) {
    auto database = platform::make<platform::Database>(file);
    ASSERT_TRUE(database->createDatabaseFile()) << database->errorMessage();
    ASSERT_TRUE(database->executeSQL(sql)) << database->errorMessage() << "\n" << sql;
    database->close();
}

// A new version-3 document with its schema and first settings, then the SQL text's rows.
inline std::filesystem::path v3Document(const testsupport::TempDir& dir, const std::string& rows = {},
                                        const std::string& name = "Accounts.pwkd") {
    const std::filesystem::path file = dir / name;
    auto creator = platform::make<FileFormatV3::StorageController>();
    creator->initWithFile(file, LegacyDocument::ControllerBase::Access::ReadWrite);
    EXPECT_TRUE(creator->createDocument());
    if (!rows.empty()) runSQL(file, rows);
    return file;
}

// A controller reading the document as the import does.
inline std::shared_ptr<FileFormatV3::StorageController> reader(
    const std::filesystem::path& file,
    LegacyDocument::ControllerBase::Access access = LegacyDocument::ControllerBase::Access::ReadOnly) {
    auto controller = platform::make<FileFormatV3::StorageController>();
    controller->initWithFile(file, access);
    return controller;
}

// Every file of the folder with its bytes.
inline std::map<std::string, std::string> folderBytes(const std::filesystem::path& folder) {
    std::map<std::string, std::string> bytes;
    for (const auto& path : platform::files::listFolder(folder)) {
        bytes[platform::files::name(path)] = platform::files::readBytes(path);
    }
    return bytes;
}

// "2024-05-01 10:30:00", or "none".
inline std::string show(const std::optional<platform::Date>& date) { return date ? date->sqlDateTime() : "none"; }

}  // namespace legacytest
