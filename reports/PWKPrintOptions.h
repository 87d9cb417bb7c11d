#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Date.h"

// The choices of one register print: the title, which transactions (the rows the register shows, or every one
// between two days) and three layout switches. The register fills a new record from the stored settings and the
// account for every print request, the options sheet edits it, and the printed register reads it.
//
// Rules:
// - a new record is empty: no title, range type 0, no dates, every switch off;
// - the range type is written as its decimal digits; it is read by taking the number the text starts with,
//   truncated toward zero: 1 gives 1 ("1.9" too), anything else gives 0 ("2", "-1", "", "abc");
// - a date is written as its SQL date text (YYYY-MM-DD), none as the empty text; it is read back from that form,
//   and an empty text, or one that is not an SQL date, reads as none;
// - the two dates are kept whatever the range type: they are the range only while it is 1.
// Failures: none; a text that cannot be read gives the value the rules above name.
class PWKPrintOptions {
public:
    static constexpr int64_t VisibleRecords = 0;
    static constexpr int64_t DateRange = 1;

    std::string title;
    int64_t rangeType = VisibleRecords;
    std::optional<platform::Date> fromDate;
    std::optional<platform::Date> toDate;
    bool memoVisible = false;
    bool alternateRowColor = false;
    bool showBalance = false;

    std::string getRangeTypeAsString() const { return getRangeTypeAsString(rangeType); }
    static std::string getRangeTypeAsString(int64_t rangeType);
    std::string getFromDateAsString() const { return dateText(fromDate); }
    std::string getToDateAsString() const { return dateText(toDate); }

    void setRangeTypeWithString(std::string_view text);
    void setFromWithString(std::string_view text) { fromDate = dateFromText(text); }
    void setToWithString(std::string_view text) { toDate = dateFromText(text); }

    // The stored form of a date, and a date read back from it.
    static std::string dateText(const std::optional<platform::Date>& date);
    static std::optional<platform::Date> dateFromText(std::string_view text);
};
