/*
 * Implements the shared account row: the columns come from a RowReader, and the lock and the two
 * register settings go through the document controller's meta properties of kind "account". The
 * lock compares the digest read fresh from the document with the digest of the candidate kept in
 * password_, so a change to the stored password can lock a record again without any call on it.
 */
#include "importing/legacy/common/AccountRecord.h"

#include <string.h>

namespace LegacyDocument {

using platform::Variant;

// The kept candidate is overwritten before its memory is released.
AccountRecord::~AccountRecord() { wipePassword(); }

void AccountRecord::initWithDatabaseRecord(RowReader& row) {
    // A cache filled for an earlier row must not answer for this one.
    metaCache_.clear();
    id = row.int64("id");
    label = row.text("label");
    initialBalance = row.currency("init_balance");
    dateCreated = row.date("date_created", stampReading_);
    dateModified = row.date("date_modified", stampReading_);
    syncid = row.text("sync_id");
    sortOrder = row.int64("sort_order");
}

ControllerBase& AccountRecord::requireController() {
    return *platform::require(controller_, "The account record has no document controller.");
}

Variant AccountRecord::objectMetaProperty(std::string_view key, const Variant& defaultValue, const Connection& db) {
    int64_t valueType = 0;
    return requireController().objectMetaProperty(kMetaKind, id, key, defaultValue, valueType, db);
}

// ---- the lock ----

namespace {

// Whether the candidate is the password of the stored digest; no candidate matches an empty digest.
bool matchesDigest(std::string_view candidate, const std::string& digest) {
    return !digest.empty() && ControllerBase::digestsEqual(ControllerBase::passwordAuthValue(candidate), digest);
}

// Locked: a password is set and the kept candidate is not it.
bool lockedBy(const std::string& digest, const std::string& candidate) {
    return !digest.empty() && !matchesDigest(candidate, digest);
}

}  // namespace

std::string AccountRecord::storedDigest() { return objectMetaProperty(kPasswordKey, Variant(std::string())).toText(); }

bool AccountRecord::requiresPassword() { return !storedDigest().empty(); }

bool AccountRecord::validatePassword(std::string_view candidate) { return matchesDigest(candidate, storedDigest()); }

bool AccountRecord::isLocked() { return lockedBy(storedDigest(), password_); }

bool AccountRecord::unlock(std::string_view candidate) {
    // The previous candidate is wiped first, so a failed unlock keeps only the wrong candidate and
    // leaves the record locked.
    wipePassword();
    password_.assign(candidate);
    return !isLocked();
}

void AccountRecord::clearUnlock() { wipePassword(); }

void AccountRecord::wipePassword() {
    // explicit_bzero is not removed as an unused write, so the characters are zeroed before
    // clear() shortens the string, which would otherwise leave them in its buffer.
    if (!password_.empty()) explicit_bzero(password_.data(), password_.size());
    password_.clear();
}

bool AccountRecord::setPassword(std::string_view oldPassword, std::string_view newPassword, bool clear) {
    // -1 is the id of a record not filled from a row, so there is no object to attach a digest to.
    if (id == -1) return false;
    // The digest read once for both checks.
    const std::string digest = storedDigest();
    // A locked record needs the old password; one with no password, or unlocked by the kept
    // candidate, does not.
    if (lockedBy(digest, password_) && !matchesDigest(oldPassword, digest)) return false;
    ControllerBase& controller = requireController();
    // When clear is false or the delete reports failure, the new password's digest is stored
    // instead.
    if (clear && controller.clearObjectMetaProperty(kMetaKind, id, kPasswordKey)) return true;
    return controller.setObjectMetaProperty(kMetaKind, id, kPasswordKey,
                                            Variant(ControllerBase::passwordAuthValue(newPassword)),
                                            ControllerBase::kMetaText);
}

// ---- register settings ----

int64_t AccountRecord::postedMode() {
    if (auto cached = metaCache_.find(std::string(kPostedModeKey)); cached != metaCache_.end())
        return cached->second.toInt64();
    return objectMetaProperty(kPostedModeKey, Variant(int64_t(0))).toInt64();
}

void AccountRecord::setPostedMode(int64_t mode) {
    metaCache_[std::string(kPostedModeKey)] = Variant(mode);
    requireController().setObjectMetaProperty(kMetaKind, id, kPostedModeKey, Variant(mode),
                                              ControllerBase::kMetaInteger);
}

std::string AccountRecord::printLastUsedTitle() {
    if (auto cached = metaCache_.find(std::string(kPrintTitleKey)); cached != metaCache_.end())
        return cached->second.toText();
    return objectMetaProperty(kPrintTitleKey, Variant(std::string())).toText();
}

void AccountRecord::setPrintLastUsedTitle(const std::string& title) {
    metaCache_[std::string(kPrintTitleKey)] = Variant(title);
    requireController().setObjectMetaProperty(kMetaKind, id, kPrintTitleKey, Variant(title),
                                              ControllerBase::kMetaText);
}

}  // namespace LegacyDocument
