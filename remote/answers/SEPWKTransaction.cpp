/*
 * Reads one transaction record from an "item" XML element. The child elements are first gathered
 * into a case-insensitive map from name to text. The fields are then filled in a fixed order,
 * which is the order missingNodes is recorded in. Numeric fields go through strict parsers, and
 * when one fails the field keeps its default.
 */
#include "remote/answers/SEPWKTransaction.h"

#include <cctype>
#include <charconv>
#include <map>

#include "platform/NumberParse.h"
#include "platform/Text.h"

namespace {

struct IgnoringAsciiCase {
    bool operator()(const std::string& a, const std::string& b) const {
        // Orders names by their lowercased characters, so "Amount" and "amount" count as the same
        // map key.
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // The cast to unsigned char keeps tolower defined for bytes above 127.
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    }
};

// A plain decimal number ("12.50", "-3"); nothing for anything else or a number beyond what a double converts to
// an amount exactly.
std::optional<platform::Currency> readAmount(const std::string& text) {
    std::optional<double> value = platform::parseNumberStrict(text);
    if (!value) return std::nullopt;
    return platform::Currency::fromDoubleChecked(*value);
}

// A decimal integer, blanks around it allowed; nothing for anything else.
std::optional<int64_t> readInteger(const std::string& text) {
    const std::string digits = platform::text::trim(text);
    int64_t value = 0;
    // from_chars accepts no leading '+' and fails on overflow; "42abc" parses only "42", so the
    // end check rejects it, while " 42 " gives 42 after trimming.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

void SEPWKTransaction::initWithXMLNode(const platform::xml::Node& item) {
    std::map<std::string, std::string, IgnoringAsciiCase> values;
    for (platform::xml::Node child = item.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        platform::xml::Node first = child.firstChild();
        if (!first) {
            // An empty element still counts as present, with empty text, so it is not listed as
            // missing.
            values[child.name()] = "";
        } else if (first.isText()) {
            values[child.name()] = first.text();
        }
    }
    // Each key is looked up exactly once below, so each absent key is listed in missingNodes only
    // once.
    auto read = [&](const std::string& key) -> const std::string* {
        auto it = values.find(key);
        if (it == values.end()) {
            missingNodes.push_back(key);
            return nullptr;
        }
        return &it->second;
    };
    // The lambda is generic, so one helper serves both the integer reader for typeId and the
    // amount reader, writing through the field's own type.
    auto readNumber = [&](const char* key, auto reader, auto& field) {
        const std::string* text = read(key);
        if (!text) return;
        if (auto value = reader(*text)) {
            field = *value;
        } else {
            unreadableNodes.push_back(key);
        }
    };
    if (auto v = read("transaction_id")) transactionId = *v;
    if (auto v = read("account_id")) accountId = *v;
    if (auto v = read("source_id")) sourceId = *v;
    readNumber("type_id", readInteger, typeId);
    if (auto v = read("description")) description = *v;
    if (auto v = read("memo")) memo = *v;
    // The parse result is stored as returned, so a date that does not parse leaves eventDate empty
    // without affecting isValid.
    if (auto v = read("date")) eventDate = platform::Date::fromSQL(*v);
    readNumber("amount", readAmount, amount);
    if (auto v = read("posted")) posted = *v == "1";
    if (auto v = read("estimate")) estimate = *v == "1";
    if (auto v = read("type")) type = *v;
    if (auto v = read("downloaded")) downloaded = *v == "1";
}
