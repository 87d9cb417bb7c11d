#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importing/version2/HTMLTag.h"
#include "platform/Date.h"

// The version-2 preference file: a run of tag records, one per preference, with nothing between them
// ("<RPReferenceData0100 key="kPrefCurrencySymbol" type="String" value="$">"). A record's "key" names the
// preference, "value" holds it as text and "type" ("String", "Number", "Date"; none for Booleans, colours and
// nested records) is written but never read. Keys are not unique: lookups take the first record of a key, comparing
// without regard to letter case (blanks count).
//
// Values by kind (the record's typed accessors):
//   text     "value" as given; type "String"
//   number   a whole number in decimal, rounded half to even ("12"); type "Number"; read back as the number the
//            text starts with (platform::parseLeadingNumber: 0 when none, beyond the range of doubles infinite or
//            0), which RPreferences::GetNumber truncates toward zero, holding the ends at the 64-bit limits
//   date     the date's seconds since 1904-01-01 00:00 as a whole number; type "Date"
//   Boolean  "true" or "false", no type; "true" in any letter case and "1" read true, any other text false
//   colour   three bytes, red, green and blue; a shorter value gives 0 for the missing ones, an empty one black
//   record   the nested record's markup
//   window   a text preference "NAME.window" holding "left,top" or "left,top,width,height"
//
// Rules:
// - Reading never changes the file or its folder: a missing file creates nothing, and Commit is the only writer.
// - A record ends at the ">" that brings the count of open "<" back to 0; bytes outside records are dropped. The
//   bytes are taken as they are (no text encoding), and reading stops early, keeping the records read so far,
//   when the user asks to cancel (FileFormatV2::HTMLTag's cancel test).
// - Setters change the records in memory only; Commit writes every record, replacing the file as one step.
// Failures: nothing raises for a bad, missing or unreadable file: a missing file leaves the records as they were
// (and raises SetupDefault when the object is made), an unreadable one too, and readFailed() then says so. A
// missing nested record given to SetObject raises platform::NilObjectException.
namespace Migrate {

// A colour of the preference file: three components of 0 to 255.
struct PreferenceColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const PreferenceColor&) const = default;
};

// The window whose place and size a preference keeps. The preference file sits below the views, so the window is
// reached through this interface.
class PreferenceWindow {
public:
    virtual ~PreferenceWindow() = default;
    virtual int64_t left() const = 0;
    virtual int64_t top() const = 0;
    virtual int64_t width() const = 0;
    virtual int64_t height() const = 0;
    virtual void setLeft(int64_t value) = 0;
    virtual void setTop(int64_t value) = 0;
    virtual void setWidth(int64_t value) = 0;
    virtual void setHeight(int64_t value) = 0;
};

// One record. Create with platform::make<RPreferenceData>() or make<RPreferenceData>(markup).
class RPreferenceData : public FileFormatV2::HTMLTag {
public:
    static constexpr const char* kTagName = "RPReferenceData0100";
    static constexpr const char* kKey = "key";
    static constexpr const char* kType = "type";
    static constexpr const char* kValue = "value";

    RPreferenceData() = default;
    // The record the markup describes: its tag name and attributes come from the markup.
    explicit RPreferenceData(std::string_view markup) : HTMLTag(markup) {}

    std::string GetKey() const { return GetValue(kKey, ""); }
    // Does not mark the record changed.
    void SetKey(std::string_view key) { SetValue(kKey, key); }
    std::string GetType() const { return GetValue(kType, ""); }
    void SetType(std::string_view type);

    bool isChanged() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }

    std::string GetString() const { return GetValue(kValue, ""); }
    void SetString(std::string_view value);
    double GetNumber() const;
    void SetNumber(double value);
    platform::Date GetDate() const;
    void SetDate(const platform::Date& date);
    bool GetBoolean() const;
    // Does not mark the record changed.
    void SetBoolean(bool value);
    PreferenceColor GetColor() const;
    void SetColor(const PreferenceColor& color);
    std::shared_ptr<RPreferenceData> GetObject() const;
    void SetObject(const std::shared_ptr<RPreferenceData>& record);

protected:
    void Event_Open() override;
    void Event_FinishParse() override { Event_Parse(); }
    // After each tag parsed into the record; for subclasses.
    virtual void Event_Parse() {}

private:
    bool changed_ = false;
};

// The whole file. Create with platform::make<RPreferences>(file) (or with no file).
class RPreferences : public platform::Object {
public:
    using Record = std::shared_ptr<RPreferenceData>;

    RPreferences() = default;
    explicit RPreferences(std::filesystem::path file) : pendingFile_(std::move(file)) {}
    void Event_Created() override;

    // Keeps the file and reads it (Rollback); false, changing nothing, for an empty path.
    bool Open(const std::filesystem::path& file);
    // Keeps the file for Commit and Rollback; reads nothing.
    void SetFile(const std::filesystem::path& file) { file_ = file; }
    const std::optional<std::filesystem::path>& file() const { return file_; }

    // Replaces the records by the file's; a missing or unreadable file leaves them as they are.
    void Rollback();
    // Replaces the records by those in the bytes, as Rollback reads a file.
    void loadBytes(std::string_view bytes);
    // True when the last Rollback found the file but could not read it.
    bool readFailed() const { return readFailed_; }
    // Writes every record, replacing the file, and marks them unchanged. False (flags kept) without a file or when
    // the file cannot be written.
    bool Commit();

    bool isChanged() const;
    Record GetDataFromKey(std::string_view key) const;
    bool KeyExists(std::string_view key) const { return GetDataFromKey(key) != nullptr; }
    // The first record of the key, else a new one at the end; either way its key becomes the one given.
    Record CreateNewPreferenceData(std::string_view key);
    // The record list itself.
    std::vector<Record>& GetAllData() { return records_; }

    bool GetBoolean(std::string_view key, bool defaultValue) const;
    PreferenceColor GetColor(std::string_view key, const PreferenceColor& defaultValue = {}) const;
    std::optional<platform::Date> GetDate(std::string_view key) const;
    platform::Date GetDate(std::string_view key, const platform::Date& defaultValue) const;
    int64_t GetNumber(std::string_view key, int64_t defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;

    void SetBoolean(std::string_view key, bool value) { CreateNewPreferenceData(key)->SetBoolean(value); }
    void SetColor(std::string_view key, const PreferenceColor& color) { CreateNewPreferenceData(key)->SetColor(color); }
    void SetDate(std::string_view key, const platform::Date& date) { CreateNewPreferenceData(key)->SetDate(date); }
    void SetNumber(std::string_view key, int64_t value) {
        CreateNewPreferenceData(key)->SetNumber(static_cast<double>(value));
    }
    void SetString(std::string_view key, std::string_view value) { CreateNewPreferenceData(key)->SetString(value); }

    // The window's place ("left,top") or place and size under "NAME.window"; nothing while left or top is at
    // kOffScreen.
    void SaveWindowLocation(const PreferenceWindow& window, std::string_view name, bool positionOnly);
    // Moves the window to the stored place (nothing when a coordinate is negative) and, for four stored numbers,
    // sizes it.
    void RestoreWindowLocation(PreferenceWindow& window, std::string_view name) const;
    static constexpr int64_t kOffScreen = -32000;

protected:
    // Raised when the object is made with no file or one that does not exist; for subclasses that seed defaults.
    virtual void Event_SetupDefault() {}

private:
    std::optional<std::filesystem::path> pendingFile_;
    std::optional<std::filesystem::path> file_;
    std::vector<Record> records_;
    bool readFailed_ = false;
};

}  // namespace Migrate
