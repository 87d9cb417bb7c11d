#include "remote/answers/SEPWKTransaction.h"

#include <cctype>
#include <charconv>
#include <map>

#include "platform/NumberParse.h"

namespace {

struct IgnoringAsciiCase {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    }
};

// A plain decimal number ("12.50", "-3"); anything else, or a number out of range, is 0.
platform::Currency readAmount(const std::string& text) {
    std::optional<double> value = platform::parseNumberStrict(text);
    if (!value || !(*value > -1e14 && *value < 1e14)) return {};
    return platform::Currency::fromDouble(*value);
}

int64_t readInteger(const std::string& text) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

void SEPWKTransaction::initWithXMLNode(const platform::xml::Node& item) {
    std::map<std::string, std::string, IgnoringAsciiCase> values;
    for (platform::xml::Node child = item.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        platform::xml::Node first = child.firstChild();
        if (!first) {
            values[child.name()] = "";
        } else if (first.isText()) {
            values[child.name()] = first.text();
        }
    }
    auto read = [&](const std::string& key) -> const std::string* {
        auto it = values.find(key);
        if (it == values.end()) {
            missingNodes.push_back(key);
            return nullptr;
        }
        return &it->second;
    };
    if (auto v = read("transaction_id")) transactionId = *v;
    if (auto v = read("account_id")) accountId = *v;
    if (auto v = read("source_id")) sourceId = *v;
    if (auto v = read("type_id")) typeId = readInteger(*v);
    if (auto v = read("description")) description = *v;
    if (auto v = read("memo")) memo = *v;
    if (auto v = read("date")) eventDate = platform::Date::fromSQL(*v);
    if (auto v = read("amount")) amount = readAmount(*v);
    if (auto v = read("posted")) posted = *v == "1";
    if (auto v = read("estimate")) estimate = *v == "1";
    if (auto v = read("type")) type = *v;
    if (auto v = read("downloaded")) downloaded = *v == "1";
}
