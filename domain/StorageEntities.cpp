#include "domain/StorageEntities.h"

#include "domain/Register.h"
#include "platform/Exceptions.h"
#include "platform/Variant.h"

namespace Storage {

using platform::Variant;

namespace {

// The keys, made once: every accessor call passes one to the persistence library.
const std::string kAccount = "account";
const std::string kAdvanceRun = "advanceRun";
const std::string kAmount = "amount";
const std::string kAutoConfirm = "autoConfirm";
const std::string kBalance = "balance";
const std::string kConfirmDate = "confirmDate";
const std::string kDateCreated = "dateCreated";
const std::string kDateModified = "dateModified";
const std::string kDescription = "description";
const std::string kEnabled = "enabled";
const std::string kEventDate = "eventDate";
const std::string kEventType = "eventType";
const std::string kFirstInAccount = "firstInAccount";
const std::string kFirstTransaction = "firstTransaction";
const std::string kInitialBalance = "initialBalance";
const std::string kLastInAccount = "lastInAccount";
const std::string kLastTransaction = "lastTransaction";
const std::string kLocalID = "localID";
const std::string kMemo = "memo";
const std::string kMode = "mode";
const std::string kNextTransaction = "nextTransaction";
const std::string kPosted = "posted";
const std::string kPostedDate = "postedDate";
const std::string kPreviousTransaction = "previousTransaction";
const std::string kRemoteID = "remoteID";
const std::string kRepeatCount = "repeatCount";
const std::string kRepeatInterval = "repeatInterval";
const std::string kRepeatType = "repeatType";
const std::string kReportTitle = "reportTitle";
const std::string kScheduledTransaction = "scheduledTransaction";
const std::string kScheduledTransactions = "scheduledTransactions";
const std::string kScheduledTransfers = "scheduledTransfers";
const std::string kSortOrder = "sortOrder";
const std::string kTitle = "title";
const std::string kTransactions = "transactions";
const std::string kTransferAccount = "transferAccount";
const std::string kTransferDestination = "transferDestination";
const std::string kTransferSource = "transferSource";
const std::string kType = "type";
const std::string kViewFilter = "viewFilter";
const std::string kViewScope = "viewScope";
const std::string kVoidDate = "voidDate";

std::string textValue(OskeraStorage::StorageObject& object, const std::string& key) {
    Variant value = object.valueForKey(key);
    return value.isNil() ? std::string() : value.toText();
}

int64_t integerValue(OskeraStorage::StorageObject& object, const std::string& key) {
    Variant value = object.valueForKey(key);
    return value.isNil() ? 0 : value.toInt64();
}

platform::Currency currencyValue(OskeraStorage::StorageObject& object, const std::string& key) {
    Variant value = object.valueForKey(key);
    return value.isNil() ? platform::Currency() : value.toCurrency();
}

bool booleanValue(OskeraStorage::StorageObject& object, const std::string& key) {
    Variant value = object.valueForKey(key);
    return !value.isNil() && value.toBool();
}

std::optional<platform::Date> dateValue(OskeraStorage::StorageObject& object, const std::string& key) {
    Variant value = object.valueForKey(key);
    if (value.isNil()) return std::nullopt;
    if (!value.isDate()) throw platform::IllegalCastException("The value of " + key + " is not a date.");
    return value.toDate();
}

template <class T>
std::shared_ptr<T> castObject(const Variant& value, const std::string& key) {
    auto object = value.toObjectOf<T>();
    if (!object) throw platform::IllegalCastException("The value of " + key + " is of another class.");
    return object;
}

template <class T>
std::shared_ptr<T> relatedObject(OskeraStorage::StorageObject& object, const std::string& key) {
    Variant value = object.valueForKey(key);
    if (value.isNil()) return nullptr;
    return castObject<T>(value, key);
}

template <class T>
std::vector<std::shared_ptr<T>> relatedObjects(OskeraStorage::StorageObject& object, const std::string& key) {
    std::vector<std::shared_ptr<T>> result;
    Variant value = object.valueForKey(key);
    if (auto members = value.toArray()) {
        result.reserve(members->size());
        for (const Variant& member : *members) result.push_back(castObject<T>(member, key));
    }
    return result;
}

}  // namespace

// ----- Account -----

std::shared_ptr<OskeraStorage::StorageObject> Account::allocate() { return platform::make<Account>(); }

std::string Account::title() { return textValue(*this, kTitle); }
void Account::setTitle(const std::string& value) { setValueForKey(Variant(value), kTitle); }

std::string Account::reportTitle() { return textValue(*this, kReportTitle); }
void Account::setReportTitle(const std::string& value) { setValueForKey(Variant(value), kReportTitle); }

std::string Account::localID() { return textValue(*this, kLocalID); }
void Account::setLocalID(const std::string& value) { setValueForKey(Variant(value), kLocalID); }

std::string Account::remoteID() { return textValue(*this, kRemoteID); }
void Account::setRemoteID(const std::string& value) { setValueForKey(Variant(value), kRemoteID); }

platform::Currency Account::initialBalance() { return currencyValue(*this, kInitialBalance); }
void Account::setInitialBalance(platform::Currency value) { setValueForKey(Variant(value), kInitialBalance); }

int64_t Account::viewScope() { return integerValue(*this, kViewScope); }
void Account::setViewScope(int64_t value) { setValueForKey(Variant(value), kViewScope); }

int64_t Account::viewFilter() { return integerValue(*this, kViewFilter); }
void Account::setViewFilter(int64_t value) { setValueForKey(Variant(value), kViewFilter); }

std::optional<platform::Date> Account::dateCreated() { return dateValue(*this, kDateCreated); }
void Account::setDateCreated(const std::optional<platform::Date>& value) {
    setValueForKey(value ? Variant(*value) : Variant(), kDateCreated);
}

std::optional<platform::Date> Account::dateModified() { return dateValue(*this, kDateModified); }
void Account::setDateModified(const std::optional<platform::Date>& value) {
    setValueForKey(value ? Variant(*value) : Variant(), kDateModified);
}

std::shared_ptr<Transaction> Account::firstTransaction() {
    return relatedObject<Transaction>(*this, kFirstTransaction);
}
void Account::setFirstTransaction(const std::shared_ptr<Transaction>& value) {
    setValueForKey(value ? Variant(value) : Variant(), kFirstTransaction);
}

std::shared_ptr<Transaction> Account::lastTransaction() { return relatedObject<Transaction>(*this, kLastTransaction); }
void Account::setLastTransaction(const std::shared_ptr<Transaction>& value) {
    setValueForKey(value ? Variant(value) : Variant(), kLastTransaction);
}

std::vector<std::shared_ptr<ScheduledTransaction>> Account::scheduledTransactions() {
    return relatedObjects<ScheduledTransaction>(*this, kScheduledTransactions);
}
std::vector<std::shared_ptr<ScheduledTransaction>> Account::scheduledTransfers() {
    return relatedObjects<ScheduledTransaction>(*this, kScheduledTransfers);
}
std::vector<std::shared_ptr<Transaction>> Account::transactions() {
    return relatedObjects<Transaction>(*this, kTransactions);
}

// ----- Transaction -----

std::shared_ptr<OskeraStorage::StorageObject> Transaction::allocate() { return platform::make<Transaction>(); }

std::string Transaction::description() { return textValue(*this, kDescription); }
void Transaction::setDescription(const std::string& value) { setValueForKey(Variant(value), kDescription); }

std::string Transaction::memo() { return textValue(*this, kMemo); }
void Transaction::setMemo(const std::string& value) { setValueForKey(Variant(value), kMemo); }

std::string Transaction::type() { return textValue(*this, kType); }
void Transaction::setType(const std::string& value) { setValueForKey(Variant(value), kType); }

std::string Transaction::localID() { return textValue(*this, kLocalID); }
void Transaction::setLocalID(const std::string& value) { setValueForKey(Variant(value), kLocalID); }

std::string Transaction::remoteID() { return textValue(*this, kRemoteID); }
void Transaction::setRemoteID(const std::string& value) { setValueForKey(Variant(value), kRemoteID); }

platform::Currency Transaction::amount() { return currencyValue(*this, kAmount); }
void Transaction::setAmount(platform::Currency value) { setValueForKey(Variant(value), kAmount); }

platform::Currency Transaction::balance() { return currencyValue(*this, kBalance); }
void Transaction::setBalance(platform::Currency value) { setValueForKey(Variant(value), kBalance); }

int64_t Transaction::mode() { return integerValue(*this, kMode); }
void Transaction::setMode(int64_t value) { setValueForKey(Variant(value), kMode); }

int64_t Transaction::sortOrder() { return integerValue(*this, kSortOrder); }
void Transaction::setSortOrder(int64_t value) { setValueForKey(Variant(value), kSortOrder); }

std::optional<platform::Date> Transaction::dateCreated() { return dateValue(*this, kDateCreated); }
void Transaction::setDateCreated(const std::optional<platform::Date>& value) {
    setValueForKey(value ? Variant(*value) : Variant(), kDateCreated);
}

std::optional<platform::Date> Transaction::dateModified() { return dateValue(*this, kDateModified); }
void Transaction::setDateModified(const std::optional<platform::Date>& value) {
    setValueForKey(value ? Variant(*value) : Variant(), kDateModified);
}

std::optional<platform::Date> Transaction::eventDate() { return dateValue(*this, kEventDate); }
void Transaction::setEventDate(const std::optional<platform::Date>& value) {
    setValueForKey(value ? Variant(atNoon(*value)) : Variant(), kEventDate);
}

std::optional<platform::Date> Transaction::postedDate() { return dateValue(*this, kPostedDate); }
void Transaction::setPostedDate(const std::optional<platform::Date>& value) {
    setValueForKey(value ? Variant(atNoon(*value)) : Variant(), kPostedDate);
}

std::optional<platform::Date> Transaction::confirmDate() { return dateValue(*this, kConfirmDate); }
void Transaction::setConfirmDate(const std::optional<platform::Date>& value) {
    setValueForKey(value ? Variant(atNoon(*value)) : Variant(), kConfirmDate);
}

std::optional<platform::Date> Transaction::voidDate() { return dateValue(*this, kVoidDate); }
void Transaction::setVoidDate(const std::optional<platform::Date>& value) {
    setValueForKey(value ? Variant(atNoon(*value)) : Variant(), kVoidDate);
}

std::shared_ptr<Account> Transaction::account() { return relatedObject<Account>(*this, kAccount); }
void Transaction::setAccount(const std::shared_ptr<Account>& value) {
    setValueForKey(value ? Variant(value) : Variant(), kAccount);
}

std::shared_ptr<Transaction> Transaction::nextTransaction() {
    return relatedObject<Transaction>(*this, kNextTransaction);
}
void Transaction::setNextTransaction(const std::shared_ptr<Transaction>& value) {
    setValueForKey(value ? Variant(value) : Variant(), kNextTransaction);
}

std::shared_ptr<Transaction> Transaction::previousTransaction() {
    return relatedObject<Transaction>(*this, kPreviousTransaction);
}
void Transaction::setPreviousTransaction(const std::shared_ptr<Transaction>& value) {
    setValueForKey(value ? Variant(value) : Variant(), kPreviousTransaction);
}

std::shared_ptr<Transaction> Transaction::transferSource() {
    return relatedObject<Transaction>(*this, kTransferSource);
}
void Transaction::setTransferSource(const std::shared_ptr<Transaction>& value) {
    setValueForKey(value ? Variant(value) : Variant(), kTransferSource);
}

std::shared_ptr<Transaction> Transaction::transferDestination() {
    return relatedObject<Transaction>(*this, kTransferDestination);
}
void Transaction::setTransferDestination(const std::shared_ptr<Transaction>& value) {
    setValueForKey(value ? Variant(value) : Variant(), kTransferDestination);
}

std::shared_ptr<ScheduledTransaction> Transaction::scheduledTransaction() {
    return relatedObject<ScheduledTransaction>(*this, kScheduledTransaction);
}
void Transaction::setScheduledTransaction(const std::shared_ptr<ScheduledTransaction>& value) {
    setValueForKey(value ? Variant(value) : Variant(), kScheduledTransaction);
}

std::shared_ptr<Account> Transaction::firstInAccount() { return relatedObject<Account>(*this, kFirstInAccount); }
void Transaction::setFirstInAccount(const std::shared_ptr<Account>& value) {
    setValueForKey(value ? Variant(value) : Variant(), kFirstInAccount);
}

std::shared_ptr<Account> Transaction::lastInAccount() { return relatedObject<Account>(*this, kLastInAccount); }
void Transaction::setLastInAccount(const std::shared_ptr<Account>& value) {
    setValueForKey(value ? Variant(value) : Variant(), kLastInAccount);
}

// ----- ScheduledTransaction -----

std::shared_ptr<OskeraStorage::StorageObject> ScheduledTransaction::allocate() {
    return platform::make<ScheduledTransaction>();
}

std::string ScheduledTransaction::title() { return textValue(*this, kTitle); }
void ScheduledTransaction::setTitle(const std::string& value) { setValueForKey(Variant(value), kTitle); }

std::string ScheduledTransaction::description() { return textValue(*this, kDescription); }
void ScheduledTransaction::setDescription(const std::string& value) { setValueForKey(Variant(value), kDescription); }

std::string ScheduledTransaction::memo() { return textValue(*this, kMemo); }
void ScheduledTransaction::setMemo(const std::string& value) { setValueForKey(Variant(value), kMemo); }

std::string ScheduledTransaction::type() { return textValue(*this, kType); }
void ScheduledTransaction::setType(const std::string& value) { setValueForKey(Variant(value), kType); }

std::string ScheduledTransaction::localID() { return textValue(*this, kLocalID); }
void ScheduledTransaction::setLocalID(const std::string& value) { setValueForKey(Variant(value), kLocalID); }

std::string ScheduledTransaction::remoteID() { return textValue(*this, kRemoteID); }
void ScheduledTransaction::setRemoteID(const std::string& value) { setValueForKey(Variant(value), kRemoteID); }

platform::Currency ScheduledTransaction::amount() { return currencyValue(*this, kAmount); }
void ScheduledTransaction::setAmount(platform::Currency value) { setValueForKey(Variant(value), kAmount); }

int64_t ScheduledTransaction::advanceRun() { return integerValue(*this, kAdvanceRun); }
void ScheduledTransaction::setAdvanceRun(int64_t value) { setValueForKey(Variant(value), kAdvanceRun); }

int64_t ScheduledTransaction::repeatCount() { return integerValue(*this, kRepeatCount); }
void ScheduledTransaction::setRepeatCount(int64_t value) { setValueForKey(Variant(value), kRepeatCount); }

int64_t ScheduledTransaction::repeatInterval() { return integerValue(*this, kRepeatInterval); }
void ScheduledTransaction::setRepeatInterval(int64_t value) { setValueForKey(Variant(value), kRepeatInterval); }

int64_t ScheduledTransaction::eventType() { return integerValue(*this, kEventType); }
void ScheduledTransaction::setEventType(int64_t value) { setValueForKey(Variant(value), kEventType); }

int64_t ScheduledTransaction::repeatType() { return integerValue(*this, kRepeatType); }
void ScheduledTransaction::setRepeatType(int64_t value) { setValueForKey(Variant(value), kRepeatType); }

int64_t ScheduledTransaction::mode() { return integerValue(*this, kMode); }
void ScheduledTransaction::setMode(int64_t value) { setValueForKey(Variant(value), kMode); }

bool ScheduledTransaction::autoConfirm() { return booleanValue(*this, kAutoConfirm); }
void ScheduledTransaction::setAutoConfirm(bool value) { setValueForKey(Variant(value), kAutoConfirm); }

bool ScheduledTransaction::enabled() { return booleanValue(*this, kEnabled); }
void ScheduledTransaction::setEnabled(bool value) { setValueForKey(Variant(value), kEnabled); }

bool ScheduledTransaction::posted() { return booleanValue(*this, kPosted); }
void ScheduledTransaction::setPosted(bool value) { setValueForKey(Variant(value), kPosted); }

std::optional<platform::Date> ScheduledTransaction::dateCreated() { return dateValue(*this, kDateCreated); }
void ScheduledTransaction::setDateCreated(const std::optional<platform::Date>& value) {
    setValueForKey(value ? Variant(*value) : Variant(), kDateCreated);
}

std::optional<platform::Date> ScheduledTransaction::dateModified() { return dateValue(*this, kDateModified); }
void ScheduledTransaction::setDateModified(const std::optional<platform::Date>& value) {
    setValueForKey(value ? Variant(*value) : Variant(), kDateModified);
}

std::optional<platform::Date> ScheduledTransaction::eventDate() { return dateValue(*this, kEventDate); }
void ScheduledTransaction::setEventDate(const std::optional<platform::Date>& value) {
    setValueForKey(value ? Variant(atNoon(*value)) : Variant(), kEventDate);
}

std::shared_ptr<Account> ScheduledTransaction::account() { return relatedObject<Account>(*this, kAccount); }
void ScheduledTransaction::setAccount(const std::shared_ptr<Account>& value) {
    setValueForKey(value ? Variant(value) : Variant(), kAccount);
}

std::shared_ptr<Account> ScheduledTransaction::transferAccount() {
    return relatedObject<Account>(*this, kTransferAccount);
}
void ScheduledTransaction::setTransferAccount(const std::shared_ptr<Account>& value) {
    setValueForKey(value ? Variant(value) : Variant(), kTransferAccount);
}

std::vector<std::shared_ptr<Transaction>> ScheduledTransaction::transactions() {
    return relatedObjects<Transaction>(*this, kTransactions);
}

}  // namespace Storage
