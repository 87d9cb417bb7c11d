#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importing/legacy/common/ControllerBase.h"
#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Object.h"
#include "platform/Sqlite.h"

// A trans_entry row of an older document, what both versions share: the columns, the chain links held as ids,
// the predicates, and the insert and update records. Each version adds its own columns (3.3: category, mode,
// import ids) and its account reference; the stamps' date reading is the version's (a constructor argument).
//
// Reading: the controller resolves account_id (and 3.3's category_id) before initWithDatabaseRecord, which reads
// the other columns. posted_date and void_date are read only when their raw text is not empty; every date goes
// through the reading the column's version asks for, and an unreadable one is listed (RowReader).
namespace LegacyDocument {

class TransactionRecord : public platform::Object {
public:
    static constexpr std::string_view kTable = "trans_entry";
    static constexpr std::string_view kMetaKind = "trans_entry";

    platform::Currency amount;
    platform::Currency balance;
    std::optional<platform::Date> confirmDate;
    std::optional<platform::Date> dateCreated;
    std::optional<platform::Date> dateModified;
    std::string description;
    std::optional<platform::Date> eventDate;
    int64_t id = -1;
    std::string memo;
    std::optional<platform::Date> postedDate;
    int64_t sortOrder = 0;
    std::string syncid;
    std::string type;
    std::optional<platform::Date> voidDate;

    std::string id_to_s() const { return idToString(id); }

    // Reads the shared columns of the current row, in the records' order.
    void initWithDatabaseRecord(RowReader& row);

    bool affectsBalance() const { return !voidDate && confirmDate; }
    bool isConfirmed() const { return confirmDate.has_value(); }
    bool isPosted() const { return postedDate.has_value(); }
    bool isVoid() const { return voidDate.has_value(); }
    bool isTransfer() const { return transferId_ > 0; }
    bool isNewTransaction() const { return id == -1; }
    bool isEqualToTransaction(const TransactionRecord* other) const {
        return other && id != -1 && other->id == id;
    }

    int64_t scheduleId() const { return scheduleId_; }
    void setScheduleId(int64_t id) { scheduleId_ = id; }
    int64_t transferId() const { return transferId_; }
    void setTransferId(int64_t id) { transferId_ = id; }

    // The chain links as ids; 0 or less is no neighbour.
    int64_t _nextTransactionId() const { return nextId_; }
    int64_t _previousTransactionId() const { return previousId_; }
    void _forceNextId(int64_t id) { nextId_ = id; }
    void _forcePreviousId(int64_t id) { previousId_ = id; }

protected:
    explicit TransactionRecord(DateReading stampReading) : stampReading_(stampReading) {}

    // The shared columns of an insert (account_id given by the version), stamping dateCreated and
    // dateModified now. Unset dates are left out; posted_date is the day's SQL date text.
    void fillInsertRecord(platform::DatabaseRecord& record, int64_t accountId);
    // Writes the shared columns into the current row of a record set in edit mode, stamping dateModified now.
    void writeIntoRow(platform::RecordSet& row, int64_t accountId);

private:
    DateReading stampReading_;
    int64_t nextId_ = 0;
    int64_t previousId_ = 0;
    int64_t scheduleId_ = 0;
    int64_t transferId_ = 0;
};

}  // namespace LegacyDocument
