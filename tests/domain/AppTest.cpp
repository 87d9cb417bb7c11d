#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "domain/App.h"
#include "persistence/StorageException.h"
#include "tests/support/TempDir.h"

TEST(ApplicationSettings, OpenedInTheDataFolderOwnerOnly) {
    testsupport::TempDir folder;
    App().openSettingsInFolder(folder.path());
    App().settings()->setStringValue("syncentry_securitypin", "4711");
    auto file = folder / "Settings.sqlite";
    ASSERT_TRUE(std::filesystem::exists(file));
    auto permissions = std::filesystem::status(file).permissions();
    EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    // A later start reads what the earlier one wrote.
    App().openSettingsInFolder(folder.path());
    EXPECT_EQ(App().settings()->stringValue("syncentry_securitypin", ""), "4711");

    // A folder that cannot hold the file leaves the table unbound: defaults read, writes dropped.
    App().openSettingsInFolder(folder / "missing");
    EXPECT_FALSE(App().settings()->isBound());
    App().settings()->setIntegerValue("fontSizeAdjustment", 2);
    EXPECT_EQ(App().settings()->integerValue("fontSizeAdjustment", 0), 0);
    App().setSettings(nullptr);
}

TEST(ApplicationStore, OpenedInAPrivateDataFolderByOneCopyOfTheProgramAtATime) {
    testsupport::TempDir folder;
    auto dataFolder = folder / "share" / "Penwick";
    auto context = App().openStoreInFolder(dataFolder);
    ASSERT_TRUE(context);
    auto mode = [](const std::filesystem::path& path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode(dataFolder), 0700u);
    EXPECT_EQ(mode(dataFolder / "Accounts.sqlite"), 0600u);

    // A second copy is told the store is in use; the first keeps it.
    EXPECT_THROW(App().openStoreInFolder(dataFolder), OskeraStorage::StoreInUseException);
    context->insertNewObjectWithEntityName("Account");
    context->save();

    // Once the first has ended, the next start opens the store.
    context.reset();
    EXPECT_TRUE(App().openStoreInFolder(dataFolder));
}
