#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "importing/legacy/common/Values.h"
#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Object.h"

// A schedule row of an older document, what both versions share: the template of the posted entries and its
// repeat rule. The loaders set the account references (and 3.3's category) before initWithDatabaseRecord. No value
// is checked against a range here: an event_type, repeat_type or repeat_count outside its meanings is kept.
namespace LegacyDocument {

class ScheduleRecord : public platform::Object {
public:
    static constexpr std::string_view kTable = "schedule";
    static constexpr std::string_view kMetaKind = "schedule";

    // Repeat units of repeatType.
    static constexpr int64_t kRepeatDays = 0;
    static constexpr int64_t kRepeatWeeks = 1;
    static constexpr int64_t kRepeatMonths = 2;
    static constexpr int64_t kRepeatYears = 3;
    // Kinds of eventType: only kEventPosted is entered by posting.
    static constexpr int64_t kEventPosted = 0;
    static constexpr int64_t kEventSoon = 10;
    static constexpr int64_t kEventSomeday = 20;

    int64_t advancedRun = 0;
    platform::Currency amount;
    bool autoConfirm = false;
    std::optional<platform::Date> dateCreated;
    std::optional<platform::Date> dateModified;
    std::string description;
    bool enabled = true;
    std::optional<platform::Date> eventDate;
    int64_t eventType = 0;
    int64_t id = -1;
    std::string memo;
    std::string nickname;
    bool posted = false;
    int64_t repeatCount = 0;
    int64_t repeatInterval = 0;
    int64_t repeatType = kRepeatMonths;
    std::string syncid;
    std::string type;

    std::string id_to_s() const { return idToString(id); }
    bool isNewTransaction() const { return id == -1; }
    platform::Currency estimateMonthly() const { return {}; }

    // Reads the shared columns of the current row, in the records' order.
    void initWithDatabaseRecord(RowReader& row);

protected:
    explicit ScheduleRecord(DateReading stampReading) : stampReading_(stampReading) {}

private:
    DateReading stampReading_;
};

}  // namespace LegacyDocument
