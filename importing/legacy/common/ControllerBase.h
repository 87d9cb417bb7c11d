#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importing/legacy/common/DocumentException.h"
#include "importing/legacy/common/Values.h"
#include "platform/Date.h"
#include "platform/Object.h"
#include "platform/Sqlite.h"
#include "platform/Variant.h"

// What the controllers of both older document versions share: the document file and how it is opened, the
// settings options, the per-object meta properties and the account password's stored form.
//
// Opening. A document is opened only when its file exists: openDB never creates one, and a missing or
// unconnectable file answers none. Read-only access (the import, the migration) connects read-only and leaves the
// file byte for byte as it was, with nothing new beside it: a file in WAL mode, or one with a journal beside it
// (a hot journal SQLite would want to roll back), is read from a private copy in a private temporary folder,
// made once per controller and removed with it. Read-write access is for the write side of the older store.
// Only createDocument writes a schema, into a file that does not exist yet.
//
// Connections. An operation whose last argument is a connection works on it when given one; given none it opens
// its own for the call (openDB) and lets it go at the end, and answers its failure value when the document
// cannot be opened. An operation commits only a connection it opened itself.
//
// Statements bind every value (ids, keys, dates, texts); the only names written into statement text are table
// names of the version's own, and a meta kind is one of the version's fixed kinds (metaKinds), never a caller's
// text. No password, digest or settings value reaches an exception text or a log.
//
// Failures: the options and meta reads answer their defaults as the version's rules say; the meta writes raise
// platform::NilObjectException when the database refuses an insert, update or commit, and
// platform::TypeMismatchException for a value type code without a stored form. The record loaders of the
// derived controllers raise DocumentException for a damaged document.
namespace LegacyDocument {

using Connection = std::shared_ptr<platform::Database>;

class ControllerBase;

// The connection of one call: the caller's, or one of the controller's own opened for the call.
class ScopedConnection {
public:
    ScopedConnection(ControllerBase& controller, const Connection& given);

    explicit operator bool() const { return database_ != nullptr; }
    platform::Database* operator->() const { return database_.get(); }
    platform::Database& operator*() const { return *database_; }
    const Connection& get() const { return database_; }
    // True when the connection was opened for this call (the call commits it).
    bool isOwn() const { return own_; }

private:
    Connection database_;
    bool own_ = false;
};

class ControllerBase : public platform::Object {
public:
    enum class Access {
        ReadOnly,   // the import and the migration: the file is never written
        ReadWrite,  // the write side of the older store
    };

    // Value type codes of a meta property.
    static constexpr int64_t kMetaText = 0;
    static constexpr int64_t kMetaInteger = 1;
    static constexpr int64_t kMetaBoolean = 2;
    static constexpr int64_t kMetaDay = 3;
    static constexpr int64_t kMetaCurrency = 4;
    static constexpr int64_t kMetaColour = 5;
    static constexpr int64_t kMetaDateTime = 6;
    static constexpr int64_t kMetaDouble = 7;
    static constexpr int64_t kMetaReserved8 = 8;
    static constexpr int64_t kMetaReserved9 = 9;

    ~ControllerBase() override;

    // Sets the document file. Nothing is opened, tested or created.
    void initWithFile(std::filesystem::path file, Access access = Access::ReadOnly);
    const std::filesystem::path& databaseFile() const { return file_; }
    Access access() const { return access_; }
    // The file's name for messages ("Accounts.pwkd").
    std::string documentName() const;

    // A new connection to the existing document, or none when it is missing or cannot be connected. Raises
    // platform::NilObjectException when no file was set.
    Connection openDB();
    Connection databaseReference() { return openDB(); }
    // openDB, raising DocumentException when the document cannot be opened (the import road).
    Connection openDBOrRaise();
    // Creates the document with the version's schema and first settings rows. False when the file exists or
    // anything fails (a partly written new file is removed again).
    bool createDocument();

    // ---- settings options ----

    // The text of the option's value (NULL reads as ""); the default without a row or on a query error; "" when
    // the controller's own connection cannot be opened.
    std::string GetOption(std::string_view key, std::string_view defaultValue, const Connection& db = nullptr);
    // Inserts the row (date_created = date_modified = now) or changes value and date_modified.
    void SetOption(std::string_view key, std::string_view value, const Connection& db = nullptr);
    // date_created of the option's row, or none.
    std::optional<platform::Date> GetDateOfOption(std::string_view key, const Connection& db = nullptr);

    // ---- meta properties (object kinds from metaKinds) ----

    // Creates "<kind>_meta". False for a kind outside metaKinds or when the table cannot be made.
    bool createMetaPropertyTable(std::string_view kind, const Connection& db = nullptr);
    // The value stored for the object under the key, decoded by its stored type code, which goes into valueType
    // (before decoding); the default when there is none (valueType unchanged); "" when the own connection cannot
    // be opened. Type codes 8, 9 and unknown ones raise platform::TypeMismatchException.
    platform::Variant objectMetaProperty(std::string_view kind, int64_t objectId, std::string_view key,
                                         const platform::Variant& defaultValue, int64_t& valueType,
                                         const Connection& db = nullptr);
    // Inserts or updates the object's row for the key; false when the document cannot be opened or the lookup
    // fails.
    bool setObjectMetaProperty(std::string_view kind, int64_t objectId, std::string_view key,
                               const platform::Variant& value, int64_t valueType, const Connection& db = nullptr);
    // Deletes the object's rows for the key; true when the database reported no error (also for no row).
    bool clearObjectMetaProperty(std::string_view kind, int64_t objectId, std::string_view key,
                                 const Connection& db = nullptr);
    // Deletes every meta row of the object.
    bool clearObjectMetaPropreties(std::string_view kind, int64_t objectId, const Connection& db = nullptr);
    std::vector<std::string> objectMetaPropertyKeys(std::string_view kind, int64_t objectId,
                                                    const Connection& db = nullptr);
    static std::string metaValueToDebugString(const platform::Variant& value, int64_t valueType);
    // The value a debug text gives in the meta type; an amount beyond what a double converts exactly
    // (platform::Currency::fromDoubleChecked) gives Nil.
    static platform::Variant metaValueFromDebugString(std::string_view text, int64_t valueType);

    // ---- passwords ----

    // The stored form of an account password: Base64 of the MD5 digest of its UTF-8 bytes (24 characters).
    static std::string passwordAuthValue(std::string_view password);
    // Compares two digests in time that does not depend on where they differ.
    static bool digestsEqual(std::string_view a, std::string_view b);

    static std::string cleanString(std::string_view text) { return LegacyDocument::cleanString(text); }

    // Messages for the caller (the import copies them into its own list).
    std::vector<std::string> errors;
    // Dates and amounts that were present and unreadable, listed by the loaders.
    ReadProblems& readProblems() { return readProblems_; }

protected:
    ControllerBase(std::vector<std::string> metaKinds, DateReading metaDates);

    // Writes the version's tables and first settings rows on a new, empty connection (inside a transaction
    // that createDocument commits). False when a statement fails.
    virtual bool writeNewDocument(platform::Database& database) = 0;

    bool isMetaKind(std::string_view kind) const;

    // "SELECT <columns> FROM <table> WHERE id=? LIMIT 1": one record's row, selected for reading or editing. The
    // table is one of the version's own.
    static std::string selectByIdStatement(const std::vector<std::string>& columns, std::string_view table);

private:
    // The file a read-only connection opens: the document itself, or its private copy when SQLite would
    // write beside it.
    std::filesystem::path readablePath();

    std::filesystem::path file_;
    Access access_ = Access::ReadOnly;
    std::vector<std::string> metaKinds_;
    DateReading metaDates_;
    ReadProblems readProblems_;
    std::filesystem::path privateFolder_;
    std::filesystem::path privateCopy_;
};

}  // namespace LegacyDocument
