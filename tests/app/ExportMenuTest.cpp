// Covers: app/PenwickWindow.cpp (File > Export), screens/register/PWKRegisterExport.cpp (reached from the menu).

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Files.h"
#include "tests/support/AppTestSupport.h"

using namespace apptest;

namespace {

// Fixture for File > Export: each test starts the application and requires a main window before
// looking up the export item.
class ExportMenu : public AppTest {
protected:
    void SetUp() override {
        start();
        ASSERT_TRUE(mainWindow());
    }

    // File > Export > Export Tab-Separated...
    std::shared_ptr<platform::MenuItem> exportItem() {
        // Returns null when File has no Export submenu or no child's display text matches, so the
        // first test can assert the item exists.
        auto submenu = item("File", "Export");
        if (!submenu) return nullptr;
        for (const auto& child : submenu->children()) {
            if (platform::menuDisplayText(child->text()) == "Export Tab-Separated...") return child;
        }
        return nullptr;
    }
    // The item counts as enabled only if its display text is among the desktop's enabled items.
    bool exportEnabled() {
        auto enabled = enabledItems();
        return std::find(enabled.begin(), enabled.end(), "Export Tab-Separated...") != enabled.end();
    }
};

TEST_F(ExportMenu, TheItemIsEnabledWhileARegisterIsShownAndExportsIt) {
    ASSERT_TRUE(exportItem());
    EXPECT_FALSE(exportEnabled());  // the welcome view

    showNewRegister("Joint/Checking");
    EXPECT_TRUE(exportEnabled());

    const auto file = userData.path() / "export.txt";
    // The save-file answer is queued before the item is chosen, so the dialog the export raises
    // receives this path.
    dialogs().answerSaveFile(file.string());
    desktop.chooseMenuItem(exportItem(), nullptr);
    ASSERT_FALSE(dialogs().shown().empty());
    // The register's "/" turns into "-" in the suggested file name.
    EXPECT_EQ(dialogs().shown().back().file.suggestedName, "Joint-Checking.txt");
    // A new register has no entries, so the file holds only the header row.
    EXPECT_EQ(platform::files::readBytes(file), "Date\tCode\tDescription\tDebit\tCredit\tMarked\tMemo\n");

    // A sheet over the window answers no export: the item is disabled meanwhile.
    mainWindow()->windowController->showPreferences();
    // The virtual clock moves 500 ms so the preferences sheet is over the window before the check.
    desktop.advance(500);
    EXPECT_FALSE(exportEnabled());
}

}  // namespace
