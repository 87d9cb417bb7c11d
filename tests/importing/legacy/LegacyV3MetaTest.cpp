/*
 * Tests the per-object key/value store of a version-3 document (account_meta rows), the text forms
 * of those values, and an account's password lock and register settings built on that store.
 * MetaDocument gives each test a writable document holding account 7, a read helper for its keys,
 * and a row counter. Values are written by setObjectMetaProperty with a type code and read by
 * objectMetaProperty, which reports the stored code through its out parameter. The lock tests walk
 * one account through its password states and check the digest row written for each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "importing/legacy/v3/StorageController.h"
#include "tests/importing/legacy/LegacyDocuments.h"

using namespace legacytest;
using FileFormatV3::Account;
using FileFormatV3::StorageController;
using LegacyDocument::ControllerBase;
using platform::Date;
using platform::Variant;
using Texts = std::vector<std::string>;

namespace {

// dir is declared before controller, so the directory exists when the controller's initializer
// builds the document there.
struct MetaDocument {
    testsupport::TempDir dir;
    std::shared_ptr<StorageController> controller =
        reader(v3Document(dir, "INSERT INTO account (id, label) VALUES (7, 'Savings');"),
               ControllerBase::Access::ReadWrite);

    // Always reads account 7. The distinct fallback text lets a test tell a missing key from a
    // stored value.
    Variant read(std::string_view key, int64_t& type, const Variant& fallback = Variant("fallback")) {
        return controller->objectMetaProperty("account", 7, key, fallback, type);
    }
    // Counts rows for a key straight from account_meta, across all objects.
    int64_t rowsFor(std::string_view key) {
        auto database = controller->openDB();
        return database->selectSQL("SELECT count(*) FROM account_meta WHERE key = ?", {Variant(key)})
            ->valueAt(1)
            .toInt64();
    }
};

}  // namespace

// Writes one value under each type code 0–7 and checks both the code and the text that come back.
TEST(LegacyV3Meta, EveryValueTypeReadsBackWhatItWrote) {
    struct Case {
        int64_t type;
        Variant value;
        const char* readBack;  // the debug text of what is read back
    } cases[] = {
        {0, Variant("o'b 007"), "o'b 007"},
        {1, Variant(int64_t(-42)), "-42"},
        {2, Variant(true), "yes"},
        {3, Variant(Date(2014, 3, 20, 15, 30, 0)), "2014-03-20"},
        {3, Variant(), ""},
        {4, Variant(platform::Currency::fromRaw(123456)), "12.3456"},
        {5, Variant("#ff8800"), "#ff8800"},
        {6, Variant(Date(2014, 3, 20, 15, 30, 0)), "2014-03-20 15:30:00"},
        {7, Variant(0.25), "0.25"},
    };
    MetaDocument document;
    for (const Case& c : cases) {
        // The two type-3 cases share a key, so the second overwrites the first; each case is
        // checked right after its own write.
        const std::string key = "key " + std::to_string(c.type);
        ASSERT_TRUE(document.controller->setObjectMetaProperty("account", 7, key, c.value, c.type));
        int64_t type = -1;
        const Variant value = document.read(key, type);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(ControllerBase::metaValueToDebugString(value, type), c.readBack) << key;
    }
}

TEST(LegacyV3Meta, RowsPerObjectAndKey) {
    MetaDocument document;
    auto& controller = *document.controller;
    int64_t type = 99;
    // A missing key returns the fallback and leaves type at 99.
    EXPECT_EQ(document.read("never", type).toText(), "fallback");
    EXPECT_EQ(type, 99);

    {
        platform::ScopedNow now(Date(2014, 1, 1));
        // Two writes under fixed clocks check that date_created keeps the first time and
        // date_modified takes the second. The key holds a quote, hence 'o''b' in the raw SQL
        // below.
        ASSERT_TRUE(controller.setObjectMetaProperty("account", 7, "o'b", Variant("first"), 0));
    }
    {
        platform::ScopedNow now(Date(2014, 2, 1));
        ASSERT_TRUE(controller.setObjectMetaProperty("account", 7, "o'b", Variant(int64_t(5)), 1));
    }
    // Writing the key again updates its single row, even though the type changes from 0 to 1.
    EXPECT_EQ(document.rowsFor("o'b"), 1);
    EXPECT_EQ(document.read("o'b", type).toInt64(), 5);
    EXPECT_EQ(type, 1);
    {
        auto database = controller.openDB();
        auto row = database->selectSQL("SELECT date_created, date_modified FROM account_meta WHERE key = 'o''b'");
        EXPECT_EQ(row->valueAt(1).toText(), "2014-01-01 00:00:00");
        EXPECT_EQ(row->valueAt(2).toText(), "2014-02-01 00:00:00");
    }

    ASSERT_TRUE(controller.setObjectMetaProperty("account", 7, "second", Variant("x"), 0));
    EXPECT_EQ(controller.objectMetaPropertyKeys("account", 7), (Texts{"o'b", "second"}));
    EXPECT_TRUE(controller.clearObjectMetaProperty("account", 7, "o'b"));
    EXPECT_EQ(controller.objectMetaPropertyKeys("account", 7), (Texts{"second"}));
    EXPECT_TRUE(controller.clearObjectMetaPropreties("account", 7));
    EXPECT_TRUE(controller.objectMetaPropertyKeys("account", 7).empty());
    // Clearing when no keys are left still succeeds.
    EXPECT_TRUE(controller.clearObjectMetaPropreties("account", 7));

    // Only the version's kinds name a table.
    EXPECT_FALSE(controller.setObjectMetaProperty("account_meta; DROP TABLE account; --", 7, "k", Variant("x"), 0));
    // "settings" is not an accepted kind, so the fallback comes back.
    EXPECT_EQ(controller.objectMetaProperty("settings", 7, "k", Variant("d"), type).toText(), "d");
    // "split" is refused, so clearing it reports failure.
    EXPECT_FALSE(controller.clearObjectMetaPropreties("split", 7));
}

TEST(LegacyV3Meta, TypesWithoutAStoredForm) {
    MetaDocument document;
    auto& controller = *document.controller;
    // Codes 8–10 have no stored form. They throw, and no row is written for the key.
    for (int64_t code : {8, 9, 10}) {
        EXPECT_THROW(controller.setObjectMetaProperty("account", 7, "k", Variant("x"), code),
                     platform::TypeMismatchException);
        EXPECT_EQ(document.rowsFor("k"), 0);
    }
    ASSERT_TRUE(controller.setObjectMetaProperty("account", 7, "k", Variant("x"), 0));
    // The same holds for a key that already has a row.
    EXPECT_THROW(controller.setObjectMetaProperty("account", 7, "k", Variant("x"), 8), platform::TypeMismatchException);
    auto database = controller.openDB();
    // A row whose stored type is 9 cannot be read. Reading throws, but only after setting type to
    // 9.
    ASSERT_TRUE(database->executeSQL("UPDATE account_meta SET value_type = 9"));
    int64_t type = 0;
    EXPECT_THROW(document.read("k", type), platform::TypeMismatchException);
    EXPECT_EQ(type, 9);
    // A value that is not a date, stored as type 3, raises NilObjectException.
    EXPECT_THROW(controller.setObjectMetaProperty("account", 7, "d", Variant("not a date"), 3),
                 platform::NilObjectException);
}

TEST(LegacyV3Meta, DebugTexts) {
    struct Case {
        const char* text;
        int64_t type;
        const char* value;  // the value read back as text
    } cases[] = {{"1", 2, "True"},    {"no", 2, "False"},     {"", 2, "False"},          {"-7.9", 1, "-7"},
                 {"12.5", 4, "12.5"}, {"2014-03-20", 3, "2014-03-20 00:00:00"},
                 {"0.5", 7, "0.5"},   {"text", 0, "text"},
                 // A number as far as it goes, decimal only: no hexadecimal, no infinity.
                 {" 2.5kg", 7, "2.5"}, {"0x10", 7, "0"},      {"inf", 7, "0"},           {"0x10", 4, "0"},
                 {"-inf", 4, "0"},     {"3,5", 4, "3"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ControllerBase::metaValueFromDebugString(c.text, c.type).toText(), c.value) << c.text;
    }
    // An unknown type code gives nil.
    EXPECT_TRUE(ControllerBase::metaValueFromDebugString("x", 11).isNil());
    // An amount past what a double gives exactly is none, never held at the limit.
    EXPECT_EQ(ControllerBase::metaValueFromDebugString("9.007199254740991e11", 4).toText(), "900719925474.0991");
    EXPECT_TRUE(ControllerBase::metaValueFromDebugString("9.007199254740992e11", 4).isNil());
    EXPECT_EQ(ControllerBase::metaValueToDebugString(Variant(false), 2), "no");
    // A date held as text is not a date, so type 3 gives "". Unknown code 11 also gives "", but
    // code 8 throws.
    EXPECT_EQ(ControllerBase::metaValueToDebugString(Variant("2014-03-20"), 3), "");
    EXPECT_EQ(ControllerBase::metaValueToDebugString(Variant("x"), 11), "");
    EXPECT_THROW(ControllerBase::metaValueToDebugString(Variant("x"), 8), platform::TypeMismatchException);
}

TEST(LegacyV3Meta, ADocumentThatCannotBeOpened) {
    testsupport::TempDir dir;
    auto controller = reader(dir / "missing.pwkd");
    int64_t type = 4;
    // Without a readable document the read gives an empty value, not the fallback. The writes and
    // clears report failure, and the key list is empty.
    EXPECT_EQ(controller->objectMetaProperty("account", 1, "k", Variant("default"), type).toText(), "");
    EXPECT_FALSE(controller->setObjectMetaProperty("account", 1, "k", Variant("x"), 0));
    EXPECT_FALSE(controller->clearObjectMetaProperty("account", 1, "k"));
    EXPECT_TRUE(controller->objectMetaPropertyKeys("account", 1).empty());
}

// ---- the account's lock and register settings ----

TEST(LegacyV3AccountLock, PasswordDigests) {
    // The empty password has a fixed digest. Every digest here is 24 characters ending in "==",
    // whatever the password's length.
    EXPECT_EQ(ControllerBase::passwordAuthValue(""), "1B0C2L2PlpHlcYnY0EgItt==");
    for (const char* password : {"a", "secret", "a much longer password than the digest is"}) {
        const std::string digest = ControllerBase::passwordAuthValue(password);
        EXPECT_EQ(digest.size(), 24u);
        EXPECT_TRUE(digest.ends_with("=="));
    }
    EXPECT_TRUE(ControllerBase::digestsEqual("abc", "abc"));
    EXPECT_FALSE(ControllerBase::digestsEqual("abc", "abd"));
    // Digests of different lengths are never equal.
    EXPECT_FALSE(ControllerBase::digestsEqual("abc", "ab"));
}

// One account through the lock's states; after each step the lock answers as its state says.
TEST(LegacyV3AccountLock, NoPasswordLockedOpen) {
    MetaDocument document;
    auto account = document.controller->accountWithAccountID(7);
    ASSERT_NE(account, nullptr);

    // No password.
    EXPECT_FALSE(account->requiresPassword());
    EXPECT_FALSE(account->isLocked());
    // With no password set, validatePassword("") fails, yet unlock succeeds with any text.
    EXPECT_FALSE(account->validatePassword(""));
    EXPECT_TRUE(account->unlock("anything"));
    account->clearUnlock();

    // Setting one on an unprotected account ignores the old password; the account is then locked.
    EXPECT_TRUE(account->setPassword("ignored", "secret", false));
    EXPECT_TRUE(account->requiresPassword());
    EXPECT_TRUE(account->isLocked());
    EXPECT_FALSE(account->unlock("wrong"));
    EXPECT_TRUE(account->isLocked());
    // Once a password is set, a wrong old password is refused.
    EXPECT_FALSE(account->setPassword("wrong", "other", false));
    EXPECT_TRUE(account->validatePassword("secret"));

    // Open.
    EXPECT_TRUE(account->unlock("secret"));
    EXPECT_FALSE(account->isLocked());
    account->clearUnlock();
    // clearUnlock locks the account again.
    EXPECT_TRUE(account->isLocked());

    // Clearing from the open state removes the digest.
    EXPECT_TRUE(account->unlock("secret"));
    // With the third argument true, the password is cleared and its service_hash row is deleted.
    EXPECT_TRUE(account->setPassword("", "", true));
    EXPECT_FALSE(account->requiresPassword());
    EXPECT_EQ(document.rowsFor("service_hash"), 0);

    // A stored digest of the empty password is open without unlock.
    EXPECT_TRUE(account->setPassword("", "", false));
    account->clearUnlock();
    EXPECT_TRUE(account->requiresPassword());
    EXPECT_FALSE(account->isLocked());

    // A record never stored cannot have a password.
    auto fresh = platform::make<Account>();
    fresh->setStorageController(document.controller);
    // This account has a controller but was never stored, so setting a password fails.
    EXPECT_FALSE(fresh->setPassword("", "x", false));
    auto detached = platform::make<Account>();
    // An account with no storage controller raises NilObjectException when asked whether it is
    // locked.
    EXPECT_THROW(detached->isLocked(), platform::NilObjectException);
}

TEST(LegacyV3AccountLock, RegisterSettings) {
    MetaDocument document;
    auto account = document.controller->accountWithAccountID(7);
    // An account with no stored settings reads 0 and "".
    EXPECT_EQ(account->postedMode(), 0);
    EXPECT_EQ(account->printLastUsedTitle(), "");
    account->setPostedMode(2);
    account->setPrintLastUsedTitle("2014");
    // Cached by this record: a change by other means is not seen until the record is filled again.
    ASSERT_TRUE(document.controller->setObjectMetaProperty("account", 7, "register_view_posted_state",
                                                           Variant(int64_t(5)), 1));
    EXPECT_EQ(account->postedMode(), 2);
    EXPECT_EQ(account->printLastUsedTitle(), "2014");
    auto database = document.controller->openDB();
    auto row = database->selectSQL("SELECT id, date_created, date_modified, sync_id, sort_order, label, "
                                   "init_balance FROM account WHERE id = 7");
    LegacyDocument::RowReader reader(*row, "account", document.controller->readProblems());
    // Filling the record again from its row reads the meta values anew, so the value written
    // straight to the store (5) now shows.
    account->initWithDatabaseRecord(reader);
    EXPECT_EQ(account->postedMode(), 5);
}

TEST(LegacyV3AccountLock, AFailedWriteNamesNoSecret) {
    testsupport::TempDir dir;
    // Opened without ReadWrite, so writing the password must fail.
    auto controller = reader(v3Document(dir, "INSERT INTO account (id, label) VALUES (7, 'Savings');"));
    auto account = controller->accountWithAccountID(7);
    const std::string digest = ControllerBase::passwordAuthValue("hunter2");
    try {
        account->setPassword("", "hunter2", false);
        FAIL() << "a read-only document took the password";
    } catch (const platform::RuntimeException& e) {
        const std::string message = e.what();
        // The error message is not empty and contains neither the password nor its digest.
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
        EXPECT_EQ(message.find(digest), std::string::npos) << message;
    }
    // After the failed write, the account still has no password.
    EXPECT_FALSE(account->requiresPassword());
}
