// Where the remote-entry PIN is kept: the keyring while one answers, else the settings file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "domain/App.h"
#include "domain/ServiceSettings.h"
#include "domain/Settings.h"
#include "platform/Files.h"
#include "platform/SecretStore.h"
#include "platform/Sqlite.h"
#include "tests/support/TempDir.h"

namespace {

class SyncEntryPin : public testing::Test {
protected:
    SyncEntryPin() {
        // The settings as the program opens them.
        App().openSettingsInFolder(folder.path());
        table = App().settings();
        settings = platform::make<PWKSyncEntrySettings>(table);
        platform::SecretStore::setShared(keyring);
        settings->setUsername("alice");
        settings->setDeviceId("D-77");
    }
    ~SyncEntryPin() override {
        platform::SecretStore::setShared(std::make_shared<platform::MemorySecretStore>(/*available=*/false));
    }

    std::string inFile() { return table->stringValue(PWKSyncEntrySettings::kSecurityPin, "<none>"); }
    std::optional<std::string> inKeyring(const std::string& user = "alice", const std::string& device = "D-77") {
        return keyring->lookup(PWKSyncEntrySettings::kPinSchema, {{"user_name", user}, {"device_id", device}});
    }

    testsupport::TempDir folder;
    std::shared_ptr<VL2PropertyTable> table;
    std::shared_ptr<platform::MemorySecretStore> keyring = std::make_shared<platform::MemorySecretStore>();
    std::shared_ptr<PWKSyncEntrySettings> settings;
};

TEST_F(SyncEntryPin, ThePinLivesInTheKeyringWhileOneAnswersElseInTheFile) {
    struct Case {
        std::string name;
        bool available;
        bool failStores;
        std::string keyringAfter;  // empty: none
        std::string fileAfter;
    };
    const std::vector<Case> cases = {
        {"keyring answers", true, false, "1234", ""},
        {"no keyring", false, false, "", "1234"},
        {"keyring fails", true, true, "", "1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyring->items.clear();
        keyring->available = true;
        // An older PIN already in the keyring must not hide the new one.
        keyring->store(PWKSyncEntrySettings::kPinSchema, {{"user_name", "alice"}, {"device_id", "D-77"}}, "", "9");
        keyring->available = c.available;
        keyring->failStores = c.failStores;
        settings->setSecurityPin("1234");
        EXPECT_EQ(settings->securityPin(), "1234");
        EXPECT_EQ(inFile(), c.fileAfter);
        keyring->available = true;
        if (c.available) {
            EXPECT_EQ(inKeyring().value_or(""), c.keyringAfter);
        }
        EXPECT_EQ(PWKServiceSettings(table).secrets().back(), "1234") << "the crash log hides it wherever it is";
    }
}

TEST_F(SyncEntryPin, APinInTheFileMovesIntoTheKeyringWhenOneAnswers) {
    table->setStringValue(PWKSyncEntrySettings::kSecurityPin, "73915");
    keyring->available = false;
    EXPECT_EQ(settings->securityPin(), "73915");
    EXPECT_EQ(inFile(), "73915");
    keyring->available = true;
    EXPECT_EQ(settings->securityPin(), "73915");
    EXPECT_EQ(inFile(), "");
    EXPECT_EQ(inKeyring(), "73915");
    // The old bytes are gone from the file, not only from the table.
    EXPECT_EQ(platform::files::readBytes(folder.path() / "Settings.sqlite").find("73915"), std::string::npos);
}

// The start-up's move: a PIN in the file goes into the keyring; without one no keyring is asked (a D-Bus round trip
// at every start of a program that never used remote entry).
TEST_F(SyncEntryPin, TheStartUpMovesAStoredPinAndAsksNoKeyringWithoutOne) {
    struct CountingKeyring : platform::MemorySecretStore {
        int asked = 0;
        bool isAvailable() override {
            ++asked;
            return MemorySecretStore::isAvailable();
        }
        std::optional<std::string> lookup(const std::string& schema, const platform::SecretAttributes& attributes) override {
            ++asked;
            return MemorySecretStore::lookup(schema, attributes);
        }
    };
    auto counting = std::make_shared<CountingKeyring>();
    keyring = counting;
    platform::SecretStore::setShared(counting);

    settings->moveStoredPinIntoKeyring();
    EXPECT_EQ(counting->asked, 0);
    EXPECT_TRUE(counting->items.empty());

    table->setStringValue(PWKSyncEntrySettings::kSecurityPin, "73915");
    settings->moveStoredPinIntoKeyring();
    EXPECT_EQ(inFile(), "");
    EXPECT_EQ(inKeyring(), "73915");
}

TEST_F(SyncEntryPin, ThePinFollowsTheUserAndDeviceAndUnlinkingRemovesIt) {
    settings->setSecurityPin("1234");
    settings->setUsername("bob");
    settings->setDeviceId("D-8");
    EXPECT_FALSE(inKeyring());
    EXPECT_EQ(inKeyring("bob", "D-8"), "1234");
    EXPECT_EQ(settings->securityPin(), "1234");

    settings->setEnabled(true);
    settings->clearSettings();
    EXPECT_TRUE(keyring->items.empty());
    for (const char* key : {PWKSyncEntrySettings::kDeviceID, PWKSyncEntrySettings::kDeviceName,
                            PWKSyncEntrySettings::kUsername, PWKSyncEntrySettings::kSecurityPin}) {
        EXPECT_EQ(table->stringValue(key, "<none>"), "") << key;
    }
    EXPECT_FALSE(settings->enabled());
    EXPECT_EQ(settings->securityPin(), "");

    // An empty PIN removes the keyring's.
    settings->setSecurityPin("55");
    settings->setSecurityPin("");
    EXPECT_TRUE(keyring->items.empty());
    EXPECT_EQ(inFile(), "");
}

// A keyring that refuses the PIN under the new user name: the PIN goes into the file and leaves the keyring, so that
// unlinking, which clears the current filing only, leaves no PIN behind.
TEST_F(SyncEntryPin, APinTheKeyringRefusesToRefileMovesIntoTheFile) {
    settings->setSecurityPin("1234");
    keyring->failStores = true;
    settings->setUsername("bob");
    EXPECT_EQ(inFile(), "1234");
    EXPECT_FALSE(inKeyring());
    EXPECT_EQ(settings->securityPin(), "1234");
    settings->clearSettings();
    EXPECT_TRUE(keyring->items.empty());
    EXPECT_EQ(inFile(), "");
}

}  // namespace
