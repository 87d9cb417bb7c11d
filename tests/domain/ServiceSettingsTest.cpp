/*
 * Tests that PWKServiceSettings reads each service setting from a property table when asked. It
 * uses a stored value only when that value has the expected form, and the built-in default
 * otherwise. The fixture binds a fresh table to a SQLite file in a temporary folder and shares
 * that table with the settings, so tests can write keys straight into the table and read them back
 * through the settings. A last test checks the reported secrets: the token in use plus a pin
 * stored through PWKSyncEntrySettings on the same table.
 */
#include "domain/ServiceSettings.h"

#include <gtest/gtest.h>

#include <functional>

#include "domain/Settings.h"
#include "platform/Sqlite.h"
#include "tests/support/TempDir.h"

namespace {

class ServiceSettings : public testing::Test {
protected:
    // Members are built first, so the settings already hold the table when this body binds the
    // table to the database file.
    ServiceSettings() {
        auto database = platform::make<platform::Database>(folder.path() / "Settings.sqlite");
        database->connectOrCreate();
        table->openOrCreateTable(database);
    }

    testsupport::TempDir folder;
    std::shared_ptr<VL2PropertyTable> table = std::make_shared<VL2PropertyTable>();
    PWKServiceSettings settings{table};
};

}  // namespace

TEST_F(ServiceSettings, StoredValuesOfTheRightFormReplaceTheBuiltInOnes) {
    struct Case {
        const char* key;
        std::string stored;
        std::function<std::string(const PWKServiceSettings&)> read;
        std::string expected;
    };
    const auto base = &PWKServiceSettings::syncEntryBasePath;
    const auto token = &PWKServiceSettings::syncEntryToken;
    const auto update = &PWKServiceSettings::updateCheckAddress;
    const auto website = &PWKServiceSettings::syncEntryWebsite;
    const char* kWebsiteKey = PWKServiceSettings::kSyncEntryWebsiteKey;
    const std::string kWebsite = PWKServiceSettings::kDefaultSyncEntryWebsite;
    const char* kBaseKey = PWKServiceSettings::kSyncEntryBasePathKey;
    const char* kTokenKey = PWKServiceSettings::kSyncEntryTokenKey;
    const char* kUpdateKey = PWKServiceSettings::kUpdateCheckAddressKey;
    const std::string kBase = PWKServiceSettings::kDefaultSyncEntryBasePath;
    const std::string kToken = PWKServiceSettings::kDefaultSyncEntryToken;
    const std::string kUpdate = PWKServiceSettings::kDefaultUpdateCheckAddress;
    // Base paths need an http or https scheme in either case, a host and a trailing slash. Tokens
    // need exactly 32 letters or digits, so one that is a character short, has a hyphen or ends in
    // non-ASCII bytes falls back. Addresses that are relative, contain a space, use a javascript:
    // scheme or are empty fall back too.
    const std::vector<Case> cases = {
        // Loopback servers of tests, and what reads as the default instead.
        {kBaseKey, "http://127.0.0.1:8081/api/", base, "http://127.0.0.1:8081/api/"},
        {kBaseKey, "HTTPS://entry.example.org/api/", base, "HTTPS://entry.example.org/api/"},
        {kBaseKey, "http://127.0.0.1:8081/api", base, kBase},
        {kBaseKey, "ftp://127.0.0.1/api/", base, kBase},
        {kBaseKey, "http:///api/", base, kBase},
        {kBaseKey, "", base, kBase},
        {kTokenKey, "0123456789abcdefghijABCDEFGHIJkl", token, "0123456789abcdefghijABCDEFGHIJkl"},
        {kTokenKey, "0123456789abcdefghijABCDEFGHIJk", token, kToken},
        {kTokenKey, "0123456789abcdefghijABCDEFGHIJ-l", token, kToken},
        {kTokenKey, "0123456789abcdefghijABCDEFGHIJk\xC3\xA9", token, kToken},
        {kUpdateKey, "http://localhost:9000/api/version/penwick/desktop", update,
         "http://localhost:9000/api/version/penwick/desktop"},
        {kUpdateKey, "http://localhost:9000/a b", update, kUpdate},
        {kUpdateKey, "javascript:alert(1)", update, kUpdate},
        {kUpdateKey, "/api/version/penwick/desktop", update, kUpdate},
        {kWebsiteKey, "http://127.0.0.1:8081", website, "http://127.0.0.1:8081"},
        {kWebsiteKey, "javascript:alert(1)", website, kWebsite},
        {kWebsiteKey, "", website, kWebsite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        // A key written after the settings were built is seen by the next read, so the settings do
        // not keep earlier values.
        table->setStringValue(c.key, c.stored);
        EXPECT_EQ(c.read(settings), c.expected);
    }
}

TEST_F(ServiceSettings, TheBuiltInValuesHaveTheFormsTheServicesExpect) {
    EXPECT_EQ(settings.syncEntryBasePath(), "https://entry.quenlo.com/api/");
    EXPECT_EQ(settings.updateCheckAddress(), "https://www.quenlo.com/api/version/penwick/desktop");
    EXPECT_EQ(settings.syncEntryToken().size(), 32u);
    EXPECT_TRUE(table->keys().empty()) << "reading writes nothing";

    // An unbound table (the settings file could not be opened) reads the same.
    PWKServiceSettings unbound(std::make_shared<VL2PropertyTable>());
    EXPECT_EQ(unbound.syncEntryToken(), settings.syncEntryToken());
    // Without any table, the read throws NilObjectException rather than giving the default.
    EXPECT_THROW(PWKServiceSettings(nullptr).updateCheckAddress(), platform::NilObjectException);
}

TEST_F(ServiceSettings, TheSecretsAreTheTokenInUseAndTheStoredPin) {
    // With nothing stored, the built-in token is the only secret. A stored token then takes its
    // place, and the stored pin follows it.
    EXPECT_EQ(settings.secrets(), (std::vector<std::string>{PWKServiceSettings::kDefaultSyncEntryToken}));
    table->setStringValue(PWKServiceSettings::kSyncEntryTokenKey, "0123456789abcdefghijABCDEFGHIJkl");
    PWKSyncEntrySettings(table).setSecurityPin("4711");
    EXPECT_EQ(settings.secrets(), (std::vector<std::string>{"0123456789abcdefghijABCDEFGHIJkl", "4711"}));
}
