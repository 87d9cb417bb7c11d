/*
 * Checks that the file-type registry is empty before initialization and that initializing it twice
 * still leaves exactly one type, with fixed field values. It then reads the MIME XML and desktop
 * entry from the app data folder. Both must declare the same desktop MIME type, the type's
 * extension glob and display name, and an Exec line that takes file arguments.
 */
#include "app/PenwickFileTypes.h"

#include <gtest/gtest.h>

#include "platform/Files.h"

TEST(PenwickFileTypes, TheOneTypeIsRegisteredOnceAndTheDesktopFilesDeclareIt) {
    // This runs before any _Initialize call, so it needs no earlier test in the process to have
    // initialized the shared registry.
    EXPECT_FALSE(PenwickFileTypes::PenwickDatabase());
    PenwickFileTypes::_Initialize();
    // The second call must add nothing; the size check below fails if it registers a duplicate.
    PenwickFileTypes::_Initialize();
    auto type = PenwickFileTypes::PenwickDatabase();
    ASSERT_TRUE(type);
    ASSERT_EQ(PenwickFileTypes::pAllFileTypes().size(), 1u);
    EXPECT_EQ(PenwickFileTypes::pAllFileTypes()[0], type);
    EXPECT_EQ(type->displayName, "Penwick Database");
    EXPECT_EQ(type->extensions, "pwkd");
    EXPECT_EQ(type->macType, "PWKD");
    EXPECT_EQ(type->macCreator, "pNwk");
    EXPECT_EQ(type->mimeType, "");
    EXPECT_TRUE(type->imported);
    EXPECT_EQ(type->conformsTo, ", public.data");

    std::string mime = platform::files::readText(std::string(PENWICK_APP_DATA_DIR) + "/penwick-mime.xml");
    EXPECT_NE(mime.find("<mime-type type=\"" + std::string(PenwickFileTypes::kDesktopMimeType) + "\">"),
              std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*." + type->extensions + "\"/>"), std::string::npos);
    EXPECT_NE(mime.find("<comment>" + type->displayName + "</comment>"), std::string::npos);
    // The desktop entry is compared line by line, so each expected line must match a whole line
    // exactly.
    auto entry =
        platform::files::splitLines(platform::files::readText(std::string(PENWICK_APP_DATA_DIR) + "/penwick.desktop"));
    EXPECT_NE(
        std::find(entry.begin(), entry.end(), "MimeType=" + std::string(PenwickFileTypes::kDesktopMimeType) + ";"),
        entry.end());
    EXPECT_NE(std::find(entry.begin(), entry.end(), "Exec=penwick %F"), entry.end());
}
