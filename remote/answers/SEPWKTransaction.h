#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Object.h"
#include "platform/Xml.h"

// One transaction entered on the remote-entry service, as an "item" element of a transaction-list answer lists
// it: each child element carries one value, its name (ASCII case ignored) the key and its text the value.
//
// Rules: a child whose first child is a text node gives its text, an empty child gives the empty text, a child
// whose first child is anything else gives nothing; a later child of the same name replaces an earlier one.
// Each of the twelve expected keys that no child gave is listed in missingNodes, in reading order, and leaves its
// field at the default; the record is valid exactly when nothing is missing. Flags are true only for the text
// "1". "amount" reads as a plain decimal number (a dot, no thousands separators) within the limit of
// platform::Currency::fromDoubleChecked; "type_id" as a decimal integer; other text leaves the field 0 and is listed
// in unreadableNodes; "date" as an SQL date ("YYYY-MM-DD", or with a time): text that is no date
// leaves eventDate none without making the record invalid.
//
// Reading never raises.
class SEPWKTransaction : public platform::Object {
public:
    std::string accountId;
    platform::Currency amount;
    std::string description;
    bool downloaded = false;
    bool estimate = false;
    std::optional<platform::Date> eventDate;
    std::string memo;
    std::vector<std::string> missingNodes;
    // "type_id" and "amount" when present with text that is no number.
    std::vector<std::string> unreadableNodes;
    bool posted = false;
    std::string sourceId;
    std::string transactionId;
    std::string type;
    int64_t typeId = 0;

    // The type ids the download acts on.
    static constexpr int64_t kDepositTypeId = 1;
    static constexpr int64_t kWithdrawalTypeId = 2;

    virtual void initWithXMLNode(const platform::xml::Node& item);
    virtual bool isValid() const { return missingNodes.empty(); }
    // Whether every number the record holds was read from its text.
    bool hasReadableNumbers() const { return unreadableNodes.empty(); }
};
