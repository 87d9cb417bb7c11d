/*
 * Opens an older SQLite document and keeps its settings and per-object meta properties. Every
 * database operation builds a ScopedConnection, which uses the caller's connection or opens one
 * through openDB and then owns it; only an owned connection is committed by the operation, so work
 * on a caller's connection is left for the caller to commit. Read-only opens go through
 * readablePath, which may point at a private copy kept in a temporary folder removed with the
 * controller. Meta properties live in one "<kind>_meta" table per kind named at construction, and
 * a value_type column decides how each value is written and read back.
 */
#include "importing/legacy/common/ControllerBase.h"

#include <fstream>

#include "platform/Codec.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/NumberParse.h"
#include "platform/Text.h"

namespace LegacyDocument {

using platform::Database;
using platform::Date;
using platform::SqlValue;
using platform::Variant;
namespace files = platform::files;
namespace fs = std::filesystem;

namespace {

// The byte of a database header that says WAL mode (2) to the readers and writers of the file.
constexpr size_t kHeaderReadVersionOffset = 19;
constexpr char kWalModeVersion = 2;

// A file shorter than the 20 bytes read, or whose header does not start with the SQLite format
// text, is not taken for a WAL document.
bool isWalDocument(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[kHeaderReadVersionOffset + 1] = {};
    if (!in.read(header, sizeof header)) return false;
    return std::string_view(header, 15) == "SQLite format 3" && header[kHeaderReadVersionOffset] == kWalModeVersion;
}

// The suffix is appended to the whole name, so "doc.db" gives "doc.db-wal", the naming SQLite uses
// for its side files.
fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

// The kind "account" gives the table "account_meta".
std::string metaTable(std::string_view kind) { return std::string(kind) + "_meta"; }

// Types outside this range are refused before anything is written.
bool isStoredMetaType(int64_t valueType) {
    return valueType >= ControllerBase::kMetaText && valueType <= ControllerBase::kMetaDouble;
}

[[noreturn]] void refuseMetaType(int64_t valueType) {
    throw platform::TypeMismatchException("A meta property of value type " + std::to_string(valueType) +
                                          " has no stored form.");
}

// The date a meta value of type 3 or 6 stands for; none for nil. Raises when a value is given that is no date.
std::optional<Date> metaDate(const Variant& value) {
    if (value.isNil()) return std::nullopt;
    if (value.isDate()) return value.toDate();
    if (value.isText()) {
        // Text that does not parse as an SQL date falls through to the exception.
        if (std::optional<Date> date = Date::fromSQL(value.textView())) return date;
    }
    throw platform::NilObjectException("A date meta property was given a value that is no date.");
}

SqlValue storedMetaValue(const Variant& value, int64_t valueType) {
    switch (valueType) {
        case ControllerBase::kMetaText:
        case ControllerBase::kMetaColour:
            // Colour values are kept as text, like plain text.
            return storedText(value.toText());
        case ControllerBase::kMetaInteger:
            return SqlValue::integer(value.toInt64());
        case ControllerBase::kMetaBoolean:
            return SqlValue::integer(value.toBool() ? 1 : 0);
        case ControllerBase::kMetaDay:
        case ControllerBase::kMetaDateTime: {
            std::optional<Date> date = metaDate(value);
            if (!date) return SqlValue::null();
            // A day keeps only the date part; a date-time keeps the time as well.
            return SqlValue::text(valueType == ControllerBase::kMetaDay ? date->sqlDate() : date->sqlDateTime());
        }
        case ControllerBase::kMetaCurrency:
            // Currency is stored as a real through its double value.
            return SqlValue::real(value.toCurrency().toDouble());
        case ControllerBase::kMetaDouble:
            return SqlValue::real(value.toDouble());
        default:
            refuseMetaType(valueType);
    }
}

}  // namespace

// ---- connections ----

ScopedConnection::ScopedConnection(ControllerBase& controller, const Connection& given) {
    // A caller's connection is used as is and not owned; without one the controller opens its own,
    // which is still null when the file cannot be opened.
    if (given) {
        database_ = given;
    } else {
        database_ = controller.openDB();
        own_ = true;
    }
}

ControllerBase::ControllerBase(std::vector<std::string> metaKinds, DateReading metaDates)
    : metaKinds_(std::move(metaKinds)), metaDates_(metaDates) {}

ControllerBase::~ControllerBase() {
    // Only a folder made by readablePath is removed; removal errors must not escape the
    // destructor.
    if (!privateFolder_.empty()) {
        try {
            files::removeAll(privateFolder_);
        } catch (const std::exception&) {
            // A temporary folder that cannot be removed is left to the system's cleaning.
        }
    }
}

void ControllerBase::initWithFile(fs::path file, Access access) {
    file_ = std::move(file);
    access_ = access;
    // A copy made of the previous file must not be read for the new one; the temporary folder
    // itself is kept for reuse.
    privateCopy_.clear();
    readProblems_.setDocumentName(documentName());
}

std::string ControllerBase::documentName() const { return files::displayName(file_); }

// With columns id and label on table account this gives "SELECT id, label FROM account WHERE id=?
// LIMIT 1".
std::string ControllerBase::selectByIdStatement(const std::vector<std::string>& columns, std::string_view table) {
    return "SELECT " + platform::text::join(columns, ", ") + " FROM " + std::string(table) + " WHERE id=? LIMIT 1";
}

fs::path ControllerBase::readablePath() {
    // A copy made earlier is reused while it exists, so later changes to the original are not seen
    // until initWithFile runs again.
    if (!privateCopy_.empty() && files::exists(privateCopy_)) return privateCopy_;
    const fs::path wal = withSuffix(file_, "-wal");
    const fs::path journal = withSuffix(file_, "-journal");
    // With no side file and no WAL mode, the original is opened directly, read-only, by openDB.
    if (!files::exists(wal) && !files::exists(journal) && !isWalDocument(file_)) return file_;
    if (privateFolder_.empty()) privateFolder_ = files::makeTemporaryFolder("penwick-document");
    const fs::path copy = privateFolder_ / "document.pwkd";
    // Leftover files from an earlier copy are removed first, including -shm, so the new copy is
    // not paired with stale side files.
    for (const fs::path& stale : {copy, withSuffix(copy, "-wal"), withSuffix(copy, "-journal"),
                                  withSuffix(copy, "-shm")}) {
        files::remove(stale);
    }
    // The main file is copied with its -wal and -journal files, so the copy carries the changes
    // those files still hold.
    files::copyFile(file_, copy);
    if (files::exists(wal)) files::copyFile(wal, withSuffix(copy, "-wal"));
    if (files::exists(journal)) files::copyFile(journal, withSuffix(copy, "-journal"));
    privateCopy_ = copy;
    return privateCopy_;
}

Connection ControllerBase::openDB() {
    // An empty file_ means initWithFile has not run and is raised, while a missing file only gives
    // null.
    if (file_.empty()) throw platform::NilObjectException("The document controller has no file.");
    if (!files::isFile(file_)) return nullptr;
    auto database = platform::make<Database>();
    bool connected = false;
    if (access_ == Access::ReadWrite) {
        database->setDatabaseFile(file_);
        connected = database->connect();
    } else {
        fs::path path;
        try {
            path = readablePath();
        } catch (const platform::IOException&) {
            return nullptr;
        }
        database->setDatabaseFile(path);
        // The private copy is ours: SQLite may recover its journal there.
        connected = path == file_ ? database->connectReadOnly() : database->connect();
    }
    // Null covers every failure here: a missing file, a failed copy and a failed connect.
    return connected ? database : nullptr;
}

Connection ControllerBase::openDBOrRaise() {
    if (Connection database = openDB()) return database;
    // The reason is "no such file" only when the file is missing; any other failure passes an
    // empty reason.
    throw DocumentException::notOpened(documentName(), files::exists(file_) ? "" : "no such file");
}

bool ControllerBase::createDocument() {
    if (file_.empty()) throw platform::NilObjectException("The document controller has no file.");
    // An existing file is never overwritten.
    if (files::exists(file_)) return false;
    auto database = platform::make<Database>(file_);
    if (!database->createDatabaseFile()) return false;
    // The && chain stops at the first step that fails, so a failed begin skips the write and the
    // commit.
    bool written = database->beginTransaction() && writeNewDocument(*database) && database->commitTransaction();
    if (!written) {
        database->rollbackTransaction();
        database->close();
        // The file and its journal are deleted so a failed creation leaves no partial document
        // behind.
        files::remove(file_);
        files::remove(withSuffix(file_, "-journal"));
    }
    return written;
}

// ---- settings options ----

std::string ControllerBase::GetOption(std::string_view key, std::string_view defaultValue, const Connection& db) {
    ScopedConnection database(*this, db);
    // Without a connection the result is an empty text, not defaultValue; a failed query or a
    // missing key gives defaultValue.
    if (!database) return {};
    auto rows = database->selectSQL("SELECT value FROM settings WHERE key = ? LIMIT 1", {Variant(key)});
    if (!rows || database->error() || rows->eof()) return std::string(defaultValue);
    // valueAt counts result columns from 1.
    return readText(rows->valueAt(1));
}

void ControllerBase::SetOption(std::string_view key, std::string_view value, const Connection& db) {
    ScopedConnection database(*this, db);
    if (!database) return;
    auto rows = database->selectSQL("SELECT id, value, date_modified FROM settings WHERE key = ? LIMIT 1",
                                    {Variant(key)});
    if (!rows || database->error()) return;
    const Date now = Date::now();
    // A missing key is inserted with equal created and modified stamps; an existing one keeps its
    // date_created.
    if (rows->eof()) {
        platform::DatabaseRecord record;
        record.setText("key", std::string(key));
        record.setStored("value", storedText(std::string(value)));
        record.setDate("date_created", now);
        record.setDate("date_modified", now);
        if (!database->insertRecord("settings", record)) return;
    } else {
        const int64_t id = rows->valueAt(1).toInt64();
        // The select's result is released before the update is prepared on the same connection.
        rows.reset();
        auto update = database->prepare("UPDATE settings SET value = ?, date_modified = ? WHERE id = ?");
        if (!update) return;
        const SqlValue stored = storedText(std::string(value));
        // The stored form may be a blob, and it is bound as one so the value keeps the storage
        // class storedText chose.
        if (stored.type() == platform::StorageType::Blob) {
            update->bind(0, Variant(stored.bytes()), platform::BindType::Blob);
        } else {
            update->bind(0, Variant(stored.bytes()), platform::BindType::Text);
        }
        // Update parameters are bound from index 0, while result columns are read from 1.
        update->bind(1, Variant(now.sqlDateTime()), platform::BindType::Text);
        update->bind(2, Variant(id), platform::BindType::Int64);
        if (!update->execute()) return;
    }
    // The failures above return without a report; only an owned connection is committed here.
    if (database.isOwn()) database->commitTransaction();
}

std::optional<Date> ControllerBase::GetDateOfOption(std::string_view key, const Connection& db) {
    ScopedConnection database(*this, db);
    if (!database) return std::nullopt;
    auto rows = database->selectSQL("SELECT date_created FROM settings WHERE key = ? LIMIT 1", {Variant(key)});
    if (!rows || database->error() || rows->eof()) return std::nullopt;
    // This reads when the option was first created, not when it last changed.
    return SafeDateValue(rows->valueAt(1));
}

// ---- meta properties ----

bool ControllerBase::isMetaKind(std::string_view kind) const {
    for (const std::string& known : metaKinds_) {
        if (known == kind) return true;
    }
    return false;
}

bool ControllerBase::createMetaPropertyTable(std::string_view kind, const Connection& db) {
    // Only kinds named at construction get a table.
    if (!isMetaKind(kind)) return false;
    ScopedConnection database(*this, db);
    if (!database) return false;
    const std::string statement = "CREATE TABLE " + metaTable(kind) +
                                  " ( id integer primary key autoincrement, sync_id string, date_created timestamp, "
                                  "date_modified timestamp, key string, object_id integer, value_type integer, "
                                  "value string )";
    if (!database->executeSQL(statement)) return false;
    // On a caller's connection the new table is left uncommitted for the caller.
    if (!database.isOwn()) return true;
    if (!database->commitTransaction())
        throw platform::NilObjectException("The new meta table could not be committed.");
    return true;
}

Variant ControllerBase::objectMetaProperty(std::string_view kind, int64_t objectId, std::string_view key,
                                           const Variant& defaultValue, int64_t& valueType, const Connection& db) {
    ScopedConnection database(*this, db);
    // Without a connection this gives an empty text rather than defaultValue.
    if (!database) return Variant(std::string());
    if (!isMetaKind(kind)) return defaultValue;
    auto rows = database->selectSQL("SELECT value,value_type FROM " + metaTable(kind) +
                                        " WHERE object_id=? AND key = ? LIMIT 1",
                                    {Variant(objectId), Variant(key)});
    // valueType is written only when a row is found; otherwise the caller's value is left as it
    // was.
    if (!rows || database->error() || rows->eof()) return defaultValue;
    valueType = rows->valueAt(2).toInt64();
    const SqlValue& value = rows->valueAt(1);
    switch (valueType) {
        case kMetaText:
        case kMetaColour:
            return Variant(readText(value));
        case kMetaInteger:
            return Variant(readInt64(value));
        case kMetaBoolean:
            return Variant(readBoolean(value));
        case kMetaDay:
        case kMetaDateTime: {
            std::optional<Date> date =
                metaDates_ == DateReading::Safe ? SafeDateValue(value) : PlainDateValue(value);
            return date ? Variant(*date) : Variant();
        }
        case kMetaCurrency:
            // A value that is no currency reads as a default Currency.
            return Variant(readCurrency(value).value_or(platform::Currency()));
        case kMetaDouble:
            return Variant(value.toDouble());
        default:
            // A stored type outside the known ones raises TypeMismatchException.
            refuseMetaType(valueType);
    }
}

bool ControllerBase::setObjectMetaProperty(std::string_view kind, int64_t objectId, std::string_view key,
                                           const Variant& value, int64_t valueType, const Connection& db) {
    ScopedConnection database(*this, db);
    if (!database) return false;
    if (!isMetaKind(kind)) return false;
    const std::string table = metaTable(kind);
    auto rows = database->selectSQL("SELECT id FROM " + table + " WHERE object_id=? AND key = ? LIMIT 1",
                                    {Variant(objectId), Variant(key)});
    if (!rows || database->error()) return false;
    // The type is checked and the value converted before any write, so a bad type or a non-date
    // for a date type raises with the table unchanged.
    if (!isStoredMetaType(valueType)) refuseMetaType(valueType);
    const SqlValue stored = storedMetaValue(value, valueType);
    const Date now = Date::now();
    if (rows->eof()) {
        platform::DatabaseRecord record;
        record.setDate("date_created", now);
        record.setDate("date_modified", now);
        record.setInt64("object_id", objectId);
        record.setText("key", std::string(key));
        record.setInt64("value_type", valueType);
        record.setStored("value", stored);
        // Past the lookup, failures raise instead of returning false.
        if (!database->insertRecord(table, record))
            throw platform::NilObjectException("The meta property could not be inserted.");
    } else {
        const int64_t rowId = rows->valueAt(1).toInt64();
        rows.reset();
        auto update = database->prepare("UPDATE " + table + " SET date_modified = ?, value_type = ?, value = ? "
                                        "WHERE id = ?");
        if (!update) throw platform::NilObjectException("The meta property could not be updated.");
        update->bind(0, Variant(now.sqlDateTime()), platform::BindType::Text);
        update->bind(1, Variant(valueType), platform::BindType::Int64);
        // The bind type follows the storage class storedMetaValue chose, so an update stores the
        // value in the same form an insert would.
        switch (stored.type()) {
            case platform::StorageType::Integer:
                update->bind(2, Variant(stored.toInt64()), platform::BindType::Int64);
                break;
            case platform::StorageType::Real:
                update->bind(2, Variant(stored.toDouble()), platform::BindType::Double);
                break;
            case platform::StorageType::Text:
                update->bind(2, Variant(stored.bytes()), platform::BindType::Text);
                break;
            case platform::StorageType::Blob:
                update->bind(2, Variant(stored.bytes()), platform::BindType::Blob);
                break;
            case platform::StorageType::Null:
                update->bind(2, Variant(), platform::BindType::Null);
                break;
        }
        update->bind(3, Variant(rowId), platform::BindType::Int64);
        if (!update->execute()) throw platform::NilObjectException("The meta property could not be updated.");
    }
    if (database.isOwn() && !database->commitTransaction())
        throw platform::NilObjectException("The meta property could not be committed.");
    return true;
}

bool ControllerBase::clearObjectMetaProperty(std::string_view kind, int64_t objectId, std::string_view key,
                                             const Connection& db) {
    ScopedConnection database(*this, db);
    if (!database || !isMetaKind(kind)) return false;
    // Deletes the one key for the object; clearObjectMetaPropreties below deletes every key of it.
    return database->executeSQL("DELETE  FROM " + metaTable(kind) + " WHERE object_id=? AND key = ?",
                                {Variant(objectId), Variant(key)});
}

bool ControllerBase::clearObjectMetaPropreties(std::string_view kind, int64_t objectId, const Connection& db) {
    ScopedConnection database(*this, db);
    if (!database || !isMetaKind(kind)) return false;
    return database->executeSQL("DELETE  FROM " + metaTable(kind) + " WHERE object_id=?", {Variant(objectId)});
}

std::vector<std::string> ControllerBase::objectMetaPropertyKeys(std::string_view kind, int64_t objectId,
                                                                const Connection& db) {
    std::vector<std::string> keys;
    ScopedConnection database(*this, db);
    if (!database || !isMetaKind(kind)) return keys;
    auto rows = database->selectSQL("SELECT key FROM " + metaTable(kind) + " WHERE object_id=?", {Variant(objectId)});
    if (!rows || database->error()) return keys;
    // Keys come in the order the query returns them.
    for (; !rows->eof(); rows->moveNext()) keys.push_back(readText(rows->valueAt(1)));
    return keys;
}

std::string ControllerBase::metaValueToDebugString(const Variant& value, int64_t valueType) {
    switch (valueType) {
        case kMetaText:
        case kMetaInteger:
        case kMetaCurrency:
        case kMetaColour:
        case kMetaDouble:
            return value.toText();
        case kMetaBoolean:
            // Booleans show as yes or no, which metaValueFromDebugString reads back as true and
            // false.
            return value.toBool() ? "yes" : "no";
        case kMetaDay:
            // A day or date-time value that is not a Date shows as an empty text.
            return value.isDate() ? value.toDate().sqlDate() : std::string();
        case kMetaDateTime:
            return value.isDate() ? value.toDate().sqlDateTime() : std::string();
        case kMetaReserved8:
        case kMetaReserved9:
            // refuseMetaType never returns, so the two reserved types raise while other unknown
            // types give an empty text.
            refuseMetaType(valueType);
        default:
            return {};
    }
}

Variant ControllerBase::metaValueFromDebugString(std::string_view text, int64_t valueType) {
    switch (valueType) {
        case kMetaText:
        case kMetaColour:
            return Variant(text);
        case kMetaInteger:
            return Variant(leadingInteger(text));
        case kMetaBoolean:
            // The match is exact: "True" or "YES" read as false.
            return Variant(text == "true" || text == "1" || text == "yes");
        case kMetaDay: {
            Date date;
            date.setSQLDate(text);
            return Variant(date);
        }
        case kMetaCurrency:
            // An amount that fromDoubleChecked refuses gives nil.
            if (auto amount = platform::Currency::fromDoubleChecked(platform::parseLeadingNumber(text))) {
                return Variant(*amount);
            }
            return Variant();
        case kMetaDateTime: {
            Date date;
            date.setSQLDateTime(text);
            return Variant(date);
        }
        case kMetaDouble:
            return Variant(platform::parseLeadingNumber(text));
        case kMetaReserved8:
        case kMetaReserved9:
            refuseMetaType(valueType);
        default:
            return {};
    }
}

// ---- passwords ----

std::string ControllerBase::passwordAuthValue(std::string_view password) {
    // The MD5 digest of the password, base64-encoded with kBase64LineWidth line wrapping.
    return platform::codec::base64Encode(platform::codec::md5Digest(password), platform::codec::kBase64LineWidth);
}

bool ControllerBase::digestsEqual(std::string_view a, std::string_view b) {
    // A length mismatch returns at once; equal lengths are compared byte by byte to the end.
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    // Every byte is visited and differences are ORed together, so the time does not depend on
    // where the first difference is; "ab" against "ac" leaves 0x01 and fails.
    for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace LegacyDocument
