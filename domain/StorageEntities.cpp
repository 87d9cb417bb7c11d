/*
 * Implements the stored accessors of Account, Transaction and ScheduledTransaction over each
 * storage object's key-value store. STORED_VALUE generates every getter and setter pair from a
 * kind. The kind says how a raw Variant reads and what the setter stores. To-many relationships
 * read as arrays, and each member is cast to its class. storedFigures reads the committed values
 * rather than the current ones. A stored value of the wrong class or type raises
 * IllegalCastException naming its key, and nothing partial is returned.
 */
#include "domain/StorageEntities.h"

#include "domain/AttributeKeys.h"
#include "domain/Register.h"
#include "platform/Exceptions.h"
#include "platform/Variant.h"

namespace Storage {

using platform::Variant;

namespace {

using namespace keys;

// Raises instead of returning null when toObjectOf cannot give the value as a T. The message names
// the key that held it.
template <class T>
std::shared_ptr<T> castObject(const Variant& value, const std::string& key) {
    auto object = value.toObjectOf<T>();
    if (!object) throw platform::IllegalCastException("The value of " + key + " is of another class.");
    return object;
}

// ---- kinds of stored values ----
//
// A kind gives an accessor's type, its setter's parameter type, how a stored value reads (a missing one as
// empty text, 0, false, no date or no object) and what the setter stores (empty text as empty text, no date
// and no object as no value).

// A value stored as given; a missing one reads as the type's empty value (empty text, 0, false).
template <class T, class P, T (Variant::*convert)() const>
struct PlainKind {
    using Type = T;
    using Parameter = P;
    // A nil value reads as T(): empty text, 0, false, or a default Currency. Any other value goes
    // through the Variant conversion, which does its own converting and does not check the type
    // here.
    static Type read(const Variant& value, const std::string&) { return value.isNil() ? T() : (value.*convert)(); }
    // Stores the value as given, even empty text, 0 or false, so the key then holds a value rather
    // than reading as missing.
    static Variant stored(Parameter value) { return Variant(value); }
};

using TextKind = PlainKind<std::string, const std::string&, &Variant::toText>;
using IntegerKind = PlainKind<int64_t, int64_t, &Variant::toInt64>;
using CurrencyKind = PlainKind<platform::Currency, platform::Currency, &Variant::toCurrency>;
using BooleanKind = PlainKind<bool, bool, &Variant::toBool>;

// A date and time, stored as given.
struct DateKind {
    using Type = std::optional<platform::Date>;
    using Parameter = const std::optional<platform::Date>&;
    // Unlike PlainKind, a non-nil value that is not a date raises rather than being converted.
    static Type read(const Variant& value, const std::string& key) {
        if (value.isNil()) return std::nullopt;
        if (!value.isDate()) throw platform::IllegalCastException("The value of " + key + " is not a date.");
        return value.toDate();
    }
    // No date stores a nil Variant, so the key reads back as missing.
    static Variant stored(Parameter value) { return value ? Variant(*value) : Variant(); }
};

// A date of which only the day counts: stored at 12:00:00 of the given day, the caller's date left alone.
struct DayDateKind : DateKind {
    // Only storing is changed; reading is DateKind::read, so a value stored at another time of day
    // reads back unchanged.
    static Variant stored(Parameter value) { return value ? Variant(atNoon(*value)) : Variant(); }
};

// A to-one relationship to an object of class T.
template <class T>
struct ToOneKind {
    using Type = std::shared_ptr<T>;
    using Parameter = const std::shared_ptr<T>&;
    // Nil reads as null; an object of another class raises through castObject.
    static Type read(const Variant& value, const std::string& key) {
        return value.isNil() ? nullptr : castObject<T>(value, key);
    }
    static Variant stored(Parameter value) { return value ? Variant(value) : Variant(); }
};

// A value that toArray does not give as an array, such as a missing one, yields an empty vector. A
// single member of the wrong class raises, and no partial result is returned.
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

// Defines the getter Class::getter() and the setter Class::setter(value) of the value stored under key, read
// and stored as Kind says.
#define STORED_VALUE(Class, Kind, getter, setter, key)                       \
    Kind::Type Class::getter() { return Kind::read(valueForKey(key), key); } \
    void Class::setter(Kind::Parameter value) { setValueForKey(Kind::stored(value), key); }

// ---- Account ----

std::shared_ptr<OskeraStorage::StorageObject> Account::allocate() { return platform::make<Account>(); }

// Every line below expands to one getter and one setter. The key is passed to the reader so that a
// raised error names it.
STORED_VALUE(Account, TextKind, title, setTitle, kTitle)
STORED_VALUE(Account, TextKind, reportTitle, setReportTitle, kReportTitle)
STORED_VALUE(Account, TextKind, localID, setLocalID, kLocalID)
STORED_VALUE(Account, TextKind, remoteID, setRemoteID, kRemoteID)
STORED_VALUE(Account, CurrencyKind, initialBalance, setInitialBalance, kInitialBalance)
STORED_VALUE(Account, IntegerKind, viewScope, setViewScope, kViewScope)
STORED_VALUE(Account, IntegerKind, viewFilter, setViewFilter, kViewFilter)
STORED_VALUE(Account, DateKind, dateCreated, setDateCreated, kDateCreated)
STORED_VALUE(Account, DateKind, dateModified, setDateModified, kDateModified)
STORED_VALUE(Account, ToOneKind<Transaction>, firstTransaction, setFirstTransaction, kFirstTransaction)
STORED_VALUE(Account, ToOneKind<Transaction>, lastTransaction, setLastTransaction, kLastTransaction)

std::vector<std::shared_ptr<ScheduledTransaction>> Account::scheduledTransactions() {
    // Transfers are kept under their own key, so the two lists are read separately and neither
    // includes the other.
    return relatedObjects<ScheduledTransaction>(*this, kScheduledTransactions);
}
std::vector<std::shared_ptr<ScheduledTransaction>> Account::scheduledTransfers() {
    return relatedObjects<ScheduledTransaction>(*this, kScheduledTransfers);
}
std::vector<std::shared_ptr<Transaction>> Account::transactions() {
    return relatedObjects<Transaction>(*this, kTransactions);
}

// ---- Transaction ----

std::shared_ptr<OskeraStorage::StorageObject> Transaction::allocate() { return platform::make<Transaction>(); }

// The four event dates use DayDateKind and are stored at noon, while dateCreated and dateModified
// keep the time they are given.
STORED_VALUE(Transaction, TextKind, description, setDescription, kDescription)
STORED_VALUE(Transaction, TextKind, memo, setMemo, kMemo)
STORED_VALUE(Transaction, TextKind, type, setType, kType)
STORED_VALUE(Transaction, TextKind, localID, setLocalID, kLocalID)
STORED_VALUE(Transaction, TextKind, remoteID, setRemoteID, kRemoteID)
STORED_VALUE(Transaction, CurrencyKind, amount, setAmount, kAmount)
STORED_VALUE(Transaction, CurrencyKind, balance, setBalance, kBalance)
STORED_VALUE(Transaction, IntegerKind, mode, setMode, kMode)
STORED_VALUE(Transaction, IntegerKind, sortOrder, setSortOrder, kSortOrder)
STORED_VALUE(Transaction, DateKind, dateCreated, setDateCreated, kDateCreated)
STORED_VALUE(Transaction, DateKind, dateModified, setDateModified, kDateModified)
STORED_VALUE(Transaction, DayDateKind, eventDate, setEventDate, kEventDate)
STORED_VALUE(Transaction, DayDateKind, postedDate, setPostedDate, kPostedDate)
STORED_VALUE(Transaction, DayDateKind, confirmDate, setConfirmDate, kConfirmDate)
STORED_VALUE(Transaction, DayDateKind, voidDate, setVoidDate, kVoidDate)
STORED_VALUE(Transaction, ToOneKind<Account>, account, setAccount, kAccount)
STORED_VALUE(Transaction, ToOneKind<Transaction>, nextTransaction, setNextTransaction, kNextTransaction)
STORED_VALUE(Transaction, ToOneKind<Transaction>, previousTransaction, setPreviousTransaction, kPreviousTransaction)
STORED_VALUE(Transaction, ToOneKind<Transaction>, transferSource, setTransferSource, kTransferSource)
STORED_VALUE(Transaction, ToOneKind<Transaction>, transferDestination, setTransferDestination, kTransferDestination)
STORED_VALUE(Transaction, ToOneKind<ScheduledTransaction>, scheduledTransaction, setScheduledTransaction,
             kScheduledTransaction)
STORED_VALUE(Transaction, ToOneKind<Account>, firstInAccount, setFirstInAccount, kFirstInAccount)
STORED_VALUE(Transaction, ToOneKind<Account>, lastInAccount, setLastInAccount, kLastInAccount)

std::optional<Transaction::StoredFigures> Transaction::storedFigures() const {
    // A fault's committed values hold its object ID alone; a new transaction has none.
    if (!committedValues || committedValues->size() <= 1) return std::nullopt;
    // Reads the values as last committed, so changes not yet saved in the object do not show in
    // the figures.
    const OskeraStorage::ValueMap& stored = *committedValues;
    auto value = [&stored](const std::string& key) { return stored.value(key); };
    StoredFigures figures;
    // A to-one relationship is stored as the object ID of its destination.
    figures.accountID = IntegerKind::read(value(kAccount), kAccount);
    figures.amount = CurrencyKind::read(value(kAmount), kAmount);
    figures.sortOrder = IntegerKind::read(value(kSortOrder), kSortOrder);
    // Each flag is true when any date is stored under its key. A stored value that is not a date
    // raises through DateKind::read.
    figures.confirmed = DayDateKind::read(value(kConfirmDate), kConfirmDate).has_value();
    figures.posted = DayDateKind::read(value(kPostedDate), kPostedDate).has_value();
    figures.voided = DayDateKind::read(value(kVoidDate), kVoidDate).has_value();
    return figures;
}

// ---- ScheduledTransaction ----

std::shared_ptr<OskeraStorage::StorageObject> ScheduledTransaction::allocate() {
    return platform::make<ScheduledTransaction>();
}

// Same macro for the schedule. posted here is a stored boolean, unlike the dates behind a
// Transaction's flags, and only eventDate is a day-only date.
STORED_VALUE(ScheduledTransaction, TextKind, title, setTitle, kTitle)
STORED_VALUE(ScheduledTransaction, TextKind, description, setDescription, kDescription)
STORED_VALUE(ScheduledTransaction, TextKind, memo, setMemo, kMemo)
STORED_VALUE(ScheduledTransaction, TextKind, type, setType, kType)
STORED_VALUE(ScheduledTransaction, TextKind, localID, setLocalID, kLocalID)
STORED_VALUE(ScheduledTransaction, TextKind, remoteID, setRemoteID, kRemoteID)
STORED_VALUE(ScheduledTransaction, CurrencyKind, amount, setAmount, kAmount)
STORED_VALUE(ScheduledTransaction, IntegerKind, advanceRun, setAdvanceRun, kAdvanceRun)
STORED_VALUE(ScheduledTransaction, IntegerKind, repeatCount, setRepeatCount, kRepeatCount)
STORED_VALUE(ScheduledTransaction, IntegerKind, repeatInterval, setRepeatInterval, kRepeatInterval)
STORED_VALUE(ScheduledTransaction, IntegerKind, eventType, setEventType, kEventType)
STORED_VALUE(ScheduledTransaction, IntegerKind, repeatType, setRepeatType, kRepeatType)
STORED_VALUE(ScheduledTransaction, IntegerKind, mode, setMode, kMode)
STORED_VALUE(ScheduledTransaction, BooleanKind, autoConfirm, setAutoConfirm, kAutoConfirm)
STORED_VALUE(ScheduledTransaction, BooleanKind, enabled, setEnabled, kEnabled)
STORED_VALUE(ScheduledTransaction, BooleanKind, posted, setPosted, kPosted)
STORED_VALUE(ScheduledTransaction, DateKind, dateCreated, setDateCreated, kDateCreated)
STORED_VALUE(ScheduledTransaction, DateKind, dateModified, setDateModified, kDateModified)
STORED_VALUE(ScheduledTransaction, DayDateKind, eventDate, setEventDate, kEventDate)
STORED_VALUE(ScheduledTransaction, ToOneKind<Account>, account, setAccount, kAccount)
STORED_VALUE(ScheduledTransaction, ToOneKind<Account>, transferAccount, setTransferAccount, kTransferAccount)

std::vector<std::shared_ptr<Transaction>> ScheduledTransaction::transactions() {
    // Reads the same key name as Account::transactions, but on this schedule object.
    return relatedObjects<Transaction>(*this, kTransactions);
}

#undef STORED_VALUE

}  // namespace Storage
