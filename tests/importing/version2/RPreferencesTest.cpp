// Covers: importing/version2/RPreferences.cpp.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "importing/version2/RPreferences.h"
#include "platform/Files.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using Migrate::PreferenceColor;
using Migrate::RPreferenceData;
using Migrate::RPreferences;

namespace {

// Counts the default seeding the object asks for.
class SeededPreferences : public RPreferences {
public:
    using RPreferences::RPreferences;
    // Counts the calls to Event_SetupDefault. The tests expect 1 when the file is missing or there
    // is no path, and 0 when the file exists, even if it is empty.
    int seeded = 0;

protected:
    // Only counts, so a test that reads a missing file still finds no records at all.
    void Event_SetupDefault() override { ++seeded; }
};

// A window held in memory: RestoreWindowLocation writes into these fields through the setters, so
// a test can compare them directly.
class Window : public Migrate::PreferenceWindow {
public:
    int64_t l = 0, t = 0, w = 0, h = 0;
    Window(int64_t left, int64_t top, int64_t width, int64_t height) : l(left), t(top), w(width), h(height) {}
    int64_t left() const override { return l; }
    int64_t top() const override { return t; }
    int64_t width() const override { return w; }
    int64_t height() const override { return h; }
    void setLeft(int64_t value) override { l = value; }
    void setTop(int64_t value) override { t = value; }
    void setWidth(int64_t value) override { w = value; }
    void setHeight(int64_t value) override { h = value; }
};

// Builds preferences with no file path and parses the given text, for tests that only read.
// Because there is no path, Commit on the result returns false.
std::shared_ptr<RPreferences> over(const std::string& bytes) {
    auto preferences = platform::make<RPreferences>();
    preferences->loadBytes(bytes);
    return preferences;
}

}  // namespace

// The text read here has junk before the first tag, a CR LF and plain text between tags, a tag
// with another name and a single-quoted value. The test also checks that reading never marks the
// preferences changed and never touches the file.
TEST(PreferenceFile, ReadingFindsRecordsBetweenAnythingAndNeverWrites) {
    testsupport::TempDir dir;
    const fs::path file = dir / "Penwick Preferences";

    auto missing = platform::make<SeededPreferences>(file);
    EXPECT_EQ(missing->seeded, 1);
    EXPECT_TRUE(missing->GetAllData().empty());
    EXPECT_FALSE(fs::exists(file)) << "reading a missing file made it";
    // A key with no record returns the caller's default.
    EXPECT_EQ(missing->GetString("kPrefCurrencySymbol", "$"), "$");

    auto none = platform::make<SeededPreferences>();
    EXPECT_EQ(none->seeded, 1);
    EXPECT_FALSE(none->Commit()) << "nowhere to write";

    // A file that exists counts as read even when it holds nothing, so no defaults are seeded.
    platform::files::writeBytes(file, "");
    auto empty = platform::make<SeededPreferences>(file);
    EXPECT_EQ(empty->seeded, 0);
    EXPECT_FALSE(empty->GetBoolean("kPrefCurrencySymbolBefore", false));

    const std::string bytes =
        "junk<RPReferenceData0100 key=\"kPrefCurrencySymbol\" type=\"String\" value=\"%60$%62\">\r\n"
        "<Other key=\"x\" value='say \"hi\"'>text<RPReferenceData0100 key=\"KPREFCURRENCYSYMBOL\" value=\"second\">";
    platform::files::writeBytes(file, bytes);
    auto read = platform::make<SeededPreferences>(file);
    // Three records: the tag named Other counts as well, and the junk and text around the tags are
    // skipped.
    ASSERT_EQ(read->GetAllData().size(), 3u);
    // The value "%60$%62" comes back as "<$>". The second record differs from the first only in
    // letter case and is not the one returned.
    EXPECT_EQ(read->GetString("kprefcurrencysymbol", ""), "<$>") << "the first of a key, any letter case";
    EXPECT_EQ(read->GetString("X", ""), "say \"hi\"") << "any tag name";
    EXPECT_EQ(read->GetString(" kPrefCurrencySymbol", "none"), "none") << "blanks count in keys";
    EXPECT_FALSE(read->isChanged());
    // Comparing the bytes shows that construction and the lookups left the file as written.
    EXPECT_EQ(platform::files::readBytes(file), bytes);
}

TEST(PreferenceFile, ValuesOfEveryKindComeBackThroughTheFile) {
    testsupport::TempDir dir;
    const fs::path file = dir / "Penwick Preferences";
    auto written = platform::make<RPreferences>(file);
    // The text holds each character the writer escapes, plus a literal "%62" that is not escaped
    // on writing.
    written->SetString("text", "a \"quote\", <tag>, \r and %62");
    written->SetNumber("number", -12);
    written->SetDate("date", platform::Date::fromTotalSeconds(3'000'000'000));
    written->SetBoolean("flag", true);
    written->SetColor("colour", PreferenceColor{255, 13, 0});
    EXPECT_TRUE(written->Commit());
    EXPECT_FALSE(written->isChanged());

    const std::string bytes = platform::files::readBytes(file);
    // Records are written one after another with no line breaks.
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    // Every ">" inside the value is escaped, so the first ">" in the file ends the first record.
    EXPECT_EQ(bytes.substr(0, bytes.find('>') + 1),
              "<RPReferenceData0100 key=\"text\" type=\"String\" value=\"a %34quote%34, %60tag%62, %13 and %62\">");
    // A Boolean record is written with no type attribute.
    EXPECT_NE(bytes.find("<RPReferenceData0100 key=\"flag\" value=\"true\">"), std::string::npos) << bytes;

    auto read = platform::make<RPreferences>(file);
    EXPECT_EQ(read->GetString("text", ""), "a \"quote\", <tag>, \r and >") << "\"%62\" of the text reads as \">\"";
    EXPECT_EQ(read->GetNumber("number", 0), -12);
    // Three thousand million seconds is above the largest signed 32-bit value, so the date is
    // stored without being cut to 32 bits.
    EXPECT_EQ(read->GetDate("date")->totalSeconds(), 3'000'000'000);
    EXPECT_TRUE(read->GetBoolean("flag", false));
    EXPECT_EQ(read->GetColor("colour"), (PreferenceColor{255, 13, 0}));
    EXPECT_EQ(read->GetColor("missing", PreferenceColor{1, 2, 3}), (PreferenceColor{1, 2, 3}));
    // A missing date comes back empty rather than as a default date.
    EXPECT_FALSE(read->GetDate("missing"));
}

TEST(PreferenceFile, StoredTextsReadAsTheirKinds) {
    struct Case {
        std::string value;
        bool boolean;
        double recordNumber;
        int64_t number;
    };
    // Booleans are true only for "true" in any letter case and for "1". Numbers take a leading
    // numeric prefix after blanks or tabs, "inf" reads as 0, and values out of range become plus
    // or minus HUGE_VAL. GetNumber truncates toward zero and clamps to the int64 range.
    const std::vector<Case> cases = {
        {"true", true, 0, 0},    {"TRUE", true, 0, 0},        {"1", true, 1, 1},       {"0", false, 0, 0},
        {"false", false, 0, 0},  {"", false, 0, 0},           {"yes", false, 0, 0},    {"12.9", false, 12.9, 12},
        {"-12.9", false, -12.9, -12}, {"12abc", false, 12, 12}, {" 7", false, 7, 7},  {"inf", false, 0, 0},
        {"1e400", false, HUGE_VAL, INT64_MAX}, {"-1e400", false, -HUGE_VAL, INT64_MIN}, {"1e-400", false, 0, 0},
        {"\t5", false, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto preferences = over("<RPReferenceData0100 key=\"k\" value=\"" + c.value + "\">");
        // Passing the opposite of the expected value as default means a returned default fails the
        // check.
        EXPECT_EQ(preferences->GetBoolean("k", !c.boolean), c.boolean);
        EXPECT_EQ(preferences->GetDataFromKey("k")->GetNumber(), c.recordNumber);
        // A value that cannot be read gives 0, not the default 99.
        EXPECT_EQ(preferences->GetNumber("k", 99), c.number);
    }
    auto shortColour = over("<RPReferenceData0100 key=\"c\" value=\"A\">");
    // A one-letter value gives red 65, the character code of "A", and zero green and blue.
    EXPECT_EQ(shortColour->GetColor("c", PreferenceColor{9, 9, 9}), (PreferenceColor{65, 0, 0}));
    // An empty value gives a default-built colour and ignores the caller's default.
    EXPECT_EQ(over("<RPReferenceData0100 key=\"c\" value=\"\">")->GetColor("c", PreferenceColor{9, 9, 9}),
              PreferenceColor{});
}

// Text, number and date setters record a type. The colour and Boolean setters record none. The
// Boolean setter and a bare CreateNewPreferenceData leave the preferences unchanged, while
// SetObject and SetType mark them changed.
TEST(PreferenceFile, SettersMarkChangesAsTheirKindsDo) {
    struct Case {
        std::string name;
        void (*set)(RPreferences&);
        bool changes;
        std::string type;
    };
    const std::vector<Case> cases = {
        {"text", [](RPreferences& p) { p.SetString("k", "v"); }, true, "String"},
        {"number", [](RPreferences& p) { p.SetNumber("k", 4); }, true, "Number"},
        {"date", [](RPreferences& p) { p.SetDate("k", platform::Date::fromTotalSeconds(5)); }, true, "Date"},
        {"colour", [](RPreferences& p) { p.SetColor("k", PreferenceColor{1, 2, 3}); }, true, ""},
        {"Boolean", [](RPreferences& p) { p.SetBoolean("k", true); }, false, ""},
        {"key only", [](RPreferences& p) { p.CreateNewPreferenceData("k"); }, false, ""},
        {"nested record",
         [](RPreferences& p) { p.CreateNewPreferenceData("k")->SetObject(platform::make<RPreferenceData>()); }, true,
         ""},
        {"type", [](RPreferences& p) { p.CreateNewPreferenceData("k")->SetType("Odd"); }, true, "Odd"},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file so that no record carries over between cases.
        auto preferences = platform::make<RPreferences>(dir / (c.name + ".prefs"));
        c.set(*preferences);
        EXPECT_EQ(preferences->isChanged(), c.changes);
        EXPECT_EQ(preferences->GetDataFromKey("k")->GetType(), c.type);
        preferences->Commit();
        // Commit clears the changed mark whether or not the case had set it.
        EXPECT_FALSE(preferences->isChanged());
    }
}

TEST(PreferenceFile, RecordsOfOneKeyAndRollingBack) {
    testsupport::TempDir dir;
    const fs::path file = dir / "prefs";
    platform::files::writeBytes(file,
                                "<RPReferenceData0100 key=\"kPrefCurrencySymbol\" value=\"$\">"
                                "<RPReferenceData0100 key=\"kPrefCurrencySymbol\" value=\"second\">");
    auto preferences = platform::make<RPreferences>(file);
    // The key differs from the stored ones only in letter case, so the first record is updated in
    // place and no record is added.
    preferences->SetString("KPREFCURRENCYSYMBOL", "\u00A3");
    ASSERT_EQ(preferences->GetAllData().size(), 2u);
    // The record takes the key's spelling from the setter.
    EXPECT_EQ(preferences->GetAllData()[0]->GetKey(), "KPREFCURRENCYSYMBOL") << "the key as the setter wrote it";
    EXPECT_EQ(preferences->GetAllData()[1]->GetString(), "second");

    // Rollback reads the file again, which drops the unsaved value.
    preferences->Rollback();
    EXPECT_EQ(preferences->GetString("kPrefCurrencySymbol", ""), "$");
    EXPECT_FALSE(preferences->isChanged());

    preferences->SetString("added", "x");
    fs::remove(file);
    // With the file gone, Rollback keeps the records in memory, including the one added since the
    // last read.
    preferences->Rollback();
    EXPECT_EQ(preferences->GetString("added", ""), "x") << "a missing file leaves the records";
    EXPECT_TRUE(preferences->Commit());
    // Two records from the file plus "added" make three; the duplicate key is not merged on
    // writing.
    EXPECT_EQ(platform::make<RPreferences>(file)->GetAllData().size(), 3u) << "both records of a key are written";
}

TEST(PreferenceFile, WindowPlacesAreKeptAndRestoredWithinReason) {
    struct Case {
        std::string stored;
        Window expected;
    };
    // Four parts set all four fields. Two or three parts set only left and top. A negative left
    // sets nothing. Parts that are not numbers all read as 0.
    const std::vector<Case> cases = {
        {"10,20,800,600", Window(10, 20, 800, 600)},
        {"10,20", Window(10, 20, 1, 1)},
        {"10,20,800", Window(10, 20, 1, 1)},
        {"-5,20,800,600", Window(1, 1, 1, 1)},
        {"a,b,c,d", Window(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        auto preferences = platform::make<RPreferences>();
        preferences->SetString("main.window", c.stored);
        // Starting every field at 1 shows which fields the restore left alone.
        Window window(1, 1, 1, 1);
        preferences->RestoreWindowLocation(window, "main");
        EXPECT_EQ(std::vector<int64_t>({window.l, window.t, window.w, window.h}),
                  std::vector<int64_t>({c.expected.l, c.expected.t, c.expected.w, c.expected.h}));
    }

    auto preferences = platform::make<RPreferences>();
    // A window whose left is kOffScreen is not saved at all.
    preferences->SaveWindowLocation(Window(RPreferences::kOffScreen, 5, 10, 10), "hidden", false);
    EXPECT_FALSE(preferences->KeyExists("hidden.window"));
    // With true only the position is written, as two parts.
    preferences->SaveWindowLocation(Window(30, 40, 500, 400), "main", true);
    EXPECT_EQ(preferences->GetString("main.window", ""), "30,40");
    preferences->SaveWindowLocation(Window(30, 40, 500, 400), "main", false);
    EXPECT_EQ(preferences->GetString("main.window", ""), "30,40,500,400");
}

namespace {
// Kept at namespace scope so the callback, which captures nothing, can count its calls; the test
// resets it before each use.
int cancelChecks = 0;
// Returns true from the twentieth call on.
bool cancelAfterTwoRecords() { return ++cancelChecks >= 2 * 10; }
}  // namespace

TEST(PreferenceFile, ACancelKeepsTheRecordsReadSoFar) {
    // Each record below is ten bytes long: the cancel test runs after each byte.
    const std::string record = "<A key=k>";
    // Nine bytes plus the space before each record make ten.
    ASSERT_EQ(record.size(), 9u);
    cancelChecks = 0;
    // Set before parsing and cleared right after, so later tests parse with no cancel test.
    FileFormatV2::HTMLTag::setUserCancelTest(&cancelAfterTwoRecords);
    auto preferences = over(" " + record + " " + record + " " + record);
    FileFormatV2::HTMLTag::setUserCancelTest(nullptr);
    // The twentieth check falls at the end of the second record. The third record is not read,
    // while the two read before it are kept.
    EXPECT_EQ(preferences->GetAllData().size(), 2u);
}
