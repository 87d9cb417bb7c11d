/*
 * Holds preference records that are made from and written as markup text, and looks them up by key
 * without regard to letter case. Typed setters on a record store a type name and a text value;
 * typed getters parse that text back. Loading splits the file's bytes into top-level tag texts and
 * makes one record from each; committing writes every record's markup back to back. Loops over
 * bytes and records yield to other threads, and loading stops early on the user-cancel test.
 */
#include "importing/version2/RPreferences.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/NumberParse.h"
#include "platform/Text.h"
#include "platform/Threads.h"

namespace Migrate {

namespace {

namespace text = platform::text;

constexpr std::string_view kWindowSuffix = ".window";

// The whole number nearest the value, halves to even, in decimal without separators; "0" for zero.
std::string wholeNumberText(double value) {
    // Infinities and NaN are stored as "0" rather than as the words printf would write for them.
    if (!std::isfinite(value)) return "0";
    // "%.0f" of the largest double writes 309 digits, so 400 bytes holds any finite value with its
    // sign and terminator.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    std::string result = buffer;
    // A negative value that rounds to zero, such as -0.4, prints as "-0" and is stored as "0".
    return result == "-0" ? "0" : result;
}

// A double truncated toward zero into 64 bits, the ends held at the limits.
int64_t truncated(double value) {
    if (std::isnan(value)) return 0;
    // 9.2233720368547758e18 is 2^63, the first double past the int64 maximum; converting it or
    // anything larger is undefined, so it is clamped. -2^63 converts exactly, so the lower clamp
    // gives the same value.
    if (value >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (value <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

}  // namespace

// ---- RPreferenceData ----

void RPreferenceData::Event_Open() {
    // This runs in the second creation phase before any document text is parsed, so markup given
    // to the constructor still replaces this name.
    SetTagName(kTagName);
    changed_ = false;
}

void RPreferenceData::SetType(std::string_view type) {
    SetValue(kType, type);
    changed_ = true;
}

void RPreferenceData::SetString(std::string_view value) {
    SetType("String");
    SetValue(kValue, value);
    changed_ = true;
}

double RPreferenceData::GetNumber() const { return platform::parseLeadingNumber(GetString()); }

void RPreferenceData::SetNumber(double value) {
    SetType("Number");
    // SetNumber(2.5) stores "2" and SetNumber(-0.4) stores "0", so a value written here always
    // reads back as a whole number.
    SetValue(kValue, wholeNumberText(value));
    changed_ = true;
}

// Dates are stored as total seconds. The parsed double is truncated toward zero, so a stored
// "12.9" reads as 12 seconds.
platform::Date RPreferenceData::GetDate() const { return platform::Date::fromTotalSeconds(truncated(GetNumber())); }

void RPreferenceData::SetDate(const platform::Date& date) {
    SetType("Date");
    SetValue(kValue, std::to_string(date.totalSeconds()));
    changed_ = true;
}

bool RPreferenceData::GetBoolean() const {
    std::string value = GetString();
    // Only "true" in any letter case or exactly "1" count. "yes", "0" and an empty value are
    // false.
    return text::equalsIgnoringCase(value, "true") || value == "1";
}

void RPreferenceData::SetBoolean(bool value) { SetValue(kValue, value ? "true" : "false"); }

PreferenceColor RPreferenceData::GetColor() const {
    std::string value = GetString();
    // Each of the first three bytes of the value is one component, and missing bytes give 0, so an
    // empty value reads as black.
    auto component = [&](size_t i) { return i < value.size() ? static_cast<uint8_t>(value[i]) : uint8_t(0); };
    return {component(0), component(1), component(2)};
}

void RPreferenceData::SetColor(const PreferenceColor& color) {
    // The components are three raw bytes, not digits. SetValue escapes any of them that is CR, a
    // double quote, "<" or ">".
    std::string value{static_cast<char>(color.red), static_cast<char>(color.green), static_cast<char>(color.blue)};
    SetValue(kValue, value);
    changed_ = true;
}

std::shared_ptr<RPreferenceData> RPreferenceData::GetObject() const {
    // The stored value is parsed as markup into a new record, so this returns a copy and not the
    // record that SetObject was given.
    return platform::make<RPreferenceData>(GetString());
}

void RPreferenceData::SetObject(const std::shared_ptr<RPreferenceData>& record) {
    // The other record's markup is stored escaped in this record's value, so its "<" and ">" do
    // not end this record's tag in the file.
    std::string markup = platform::require(record, "The preference has no record to store.")->GetStream();
    SetValue(kValue, markup);
    changed_ = true;
}

// ---- RPreferences ----

void RPreferences::Event_Created() {
    // The path is moved out and cleared, so it is used only once. Defaults are set up when no path
    // was given, when Open rejects it as empty, or when the file does not exist yet.
    std::optional<std::filesystem::path> file = std::move(pendingFile_);
    pendingFile_.reset();
    if (!file || !Open(*file) || !platform::files::exists(*file)) Event_SetupDefault();
}

bool RPreferences::Open(const std::filesystem::path& file) {
    if (file.empty()) return false;
    file_ = file;
    // Reading the file again discards changes that were never committed.
    Rollback();
    return true;
}

void RPreferences::Rollback() {
    readFailed_ = false;
    // A missing file leaves the records as they are. Only a failed read sets readFailed_, and it
    // also leaves the records untouched.
    if (!file_ || !platform::files::exists(*file_)) return;
    std::string bytes;
    try {
        bytes = platform::files::readBytes(*file_);
    } catch (const platform::IOException&) {
        readFailed_ = true;
        return;
    }
    loadBytes(bytes);
}

void RPreferences::loadBytes(std::string_view bytes) {
    // Splits the bytes into top-level tags by counting nesting: each "<" deepens and each ">"
    // shallows, and a record is made when the depth returns to zero. Bytes outside any tag are
    // dropped. For example, "x<A v='<b>'>" gives one record, "<A v='<b>'>".
    records_.clear();
    int64_t depth = 0;
    std::string buffer;
    for (char byte : bytes) {
        buffer.push_back(byte);
        if (byte == '<') {
            ++depth;
        } else if (byte == '>') {
            if (--depth == 0) {
                auto record = platform::make<RPreferenceData>(buffer);
                // The mark is cleared so that isChanged is false right after loading.
                record->SetChanged(false);
                records_.push_back(std::move(record));
                buffer.clear();
            }
        } else if (depth < 1) {
            buffer.clear();
        }
        // A cancel keeps the records already made and drops the rest of the file.
        platform::yieldToOthers();
        if (FileFormatV2::HTMLTag::userCancelRequested()) break;
    }
}

bool RPreferences::Commit() {
    if (!file_) return false;
    std::string bytes;
    // Records are written with no separator between them, which is the form loadBytes splits
    // again.
    for (const Record& record : records_) bytes += record->GetStream();
    try {
        platform::files::replaceFile(*file_, bytes);
    } catch (const platform::IOException&) {
        return false;
    }
    // The marks are cleared only after the file was replaced; on failure every record keeps its
    // mark.
    for (const Record& record : records_) {
        record->SetChanged(false);
        platform::yieldToOthers();
    }
    return true;
}

bool RPreferences::isChanged() const {
    for (const Record& record : records_) {
        if (record->isChanged()) return true;
        platform::yieldToOthers();
    }
    return false;
}

RPreferences::Record RPreferences::GetDataFromKey(std::string_view key) const {
    for (const Record& record : records_) {
        // The first record in file order whose key matches, ignoring letter case, is returned.
        if (text::equalsIgnoringCase(record->GetKey(), key)) return record;
        platform::yieldToOthers();
    }
    return nullptr;
}

RPreferences::Record RPreferences::CreateNewPreferenceData(std::string_view key) {
    // An existing record with the key is reused, so a key is never added twice. SetKey runs on
    // reused records too.
    Record record = GetDataFromKey(key);
    if (!record) {
        record = platform::make<RPreferenceData>();
        records_.push_back(record);
    }
    record->SetKey(key);
    return record;
}

bool RPreferences::GetBoolean(std::string_view key, bool defaultValue) const {
    Record record = GetDataFromKey(key);
    return record ? record->GetBoolean() : defaultValue;
}

PreferenceColor RPreferences::GetColor(std::string_view key, const PreferenceColor& defaultValue) const {
    Record record = GetDataFromKey(key);
    return record ? record->GetColor() : defaultValue;
}

std::optional<platform::Date> RPreferences::GetDate(std::string_view key) const {
    Record record = GetDataFromKey(key);
    if (!record) return std::nullopt;
    return record->GetDate();
}

platform::Date RPreferences::GetDate(std::string_view key, const platform::Date& defaultValue) const {
    Record record = GetDataFromKey(key);
    return record ? record->GetDate() : defaultValue;
}

int64_t RPreferences::GetNumber(std::string_view key, int64_t defaultValue) const {
    Record record = GetDataFromKey(key);
    // The value is truncated toward zero, so a stored "-3.7" reads as -3.
    return record ? truncated(record->GetNumber()) : defaultValue;
}

std::string RPreferences::GetString(std::string_view key, std::string_view defaultValue) const {
    Record record = GetDataFromKey(key);
    return record ? record->GetString() : std::string(defaultValue);
}

void RPreferences::SaveWindowLocation(const PreferenceWindow& window, std::string_view name, bool positionOnly) {
    // A window at kOffScreen in either coordinate is not saved.
    if (window.left() == kOffScreen || window.top() == kOffScreen) return;
    // For example, left 10, top 20 and a size of 300 by 200 save "10,20,300,200" under name plus
    // ".window"; with positionOnly the value is just "10,20".
    std::string place = std::to_string(window.left()) + "," + std::to_string(window.top());
    if (!positionOnly) place += "," + std::to_string(window.width()) + "," + std::to_string(window.height());
    SetString(std::string(name) + std::string(kWindowSuffix), place);
}

void RPreferences::RestoreWindowLocation(PreferenceWindow& window, std::string_view name) const {
    std::string key = std::string(name) + std::string(kWindowSuffix);
    if (!KeyExists(key)) return;
    std::vector<std::string> fields = text::split(GetString(key, ""), ",");
    auto field = [&](size_t i) { return i < fields.size() ? truncated(platform::parseLeadingNumber(fields[i])) : 0; };
    int64_t left = field(0);
    int64_t top = field(1);
    // A negative coordinate restores nothing, not even the size.
    if (left < 0 || top < 0) return;
    window.setLeft(left);
    window.setTop(top);
    // The size is applied only when exactly four fields were saved, so a position-only entry
    // leaves the window's size alone.
    if (fields.size() == 4) {
        window.setWidth(field(2));
        window.setHeight(field(3));
    }
}

}  // namespace Migrate
