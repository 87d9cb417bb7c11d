#include "importing/version2/HTMLTag.h"
#include "importing/version2/RPreferences.h"
#include "importing/version2/ScheduledTransaction.h"
#include "platform/Text.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzztargets {

namespace {

std::string rewritten(std::string_view markup) { return platform::make<FileFormatV2::HTMLTag>(markup)->GetStream(); }

// The preference file's records written one after the other, as Commit writes them.
std::string written(Migrate::RPreferences& preferences) {
    std::string bytes;
    for (const auto& record : preferences.GetAllData()) bytes += record->GetStream();
    return bytes;
}

}  // namespace

void fuzzTag(std::string_view bytes) {
    // A document read and written twice writes the same the second time.
    auto element = platform::make<FileFormatV2::HTMLTag>(bytes);
    const std::string twice = rewritten(element->GetStream());
    PENWICK_FUZZ_CHECK(rewritten(twice) == twice);

    // A copy answers every named attribute as the original does.
    auto copy = element->getCopy();
    for (int64_t i = 0; i < element->AttributeCount(); ++i) {
        const std::string name = element->GetAttribute(i);
        if (!name.empty()) PENWICK_FUZZ_CHECK(copy->GetValue(name, "") == element->GetValue(name, ""));
    }

    // The document's tag texts given one by one, close tags too, nest and end; every element placed is one given
    // or one made from an opener that takes its place, so the root holds no more than it was given.
    auto root = platform::make<FileFormatV2::HTMLTag>();
    constexpr int64_t kMostTags = 200;  // each AddTag nests all children again
    int64_t given = 0;
    for (size_t from = 0; given < kMostTags; ++given) {
        const size_t open = bytes.find('<', from);
        if (open == std::string_view::npos) break;
        const size_t close = bytes.find('>', open);
        if (close == std::string_view::npos) break;
        root->AddTag(bytes.substr(open, close - open + 1));
        from = close;
    }
    PENWICK_FUZZ_CHECK(root->TagCount("") <= given);
    (void)root->GetStream();

    // The same text as one schedule's markup: every getter reads, and a step moves the date forward or ends it.
    FileFormatV2::ScheduledTransaction schedule;
    schedule.setStream(bytes);
    (void)schedule.amount();
    (void)schedule.nickname();
    (void)schedule.unreadableValue();
    (void)schedule.nextRunDate(true);
    const auto before = schedule.nextRunDate(false);
    schedule.DoNextRun();
    const auto after = schedule.nextRunDate(false);
    if (before && schedule.enabled()) PENWICK_FUZZ_CHECK(!after || *after > *before);

    // The same bytes as a version-2 preference file: every record is found by its key, every typed getter reads,
    // and the records written, read and written again write the same the second time.
    auto preferences = platform::make<Migrate::RPreferences>();
    preferences->loadBytes(bytes);
    constexpr size_t kMostLookups = 50;  // each lookup walks the list
    for (size_t i = 0; i < preferences->GetAllData().size() && i < kMostLookups; ++i) {
        const auto& record = preferences->GetAllData()[i];
        const std::string key = record->GetKey();
        const auto found = preferences->GetDataFromKey(key);
        PENWICK_FUZZ_CHECK(found && platform::text::equalsIgnoringCase(found->GetKey(), key));
        (void)preferences->GetBoolean(key, false);
        (void)preferences->GetNumber(key, 0);
        (void)preferences->GetDate(key);
        (void)preferences->GetColor(key);
        (void)record->GetObject();
    }
    auto reread = platform::make<Migrate::RPreferences>();
    reread->loadBytes(written(*preferences));
    const std::string once = written(*reread);
    auto again = platform::make<Migrate::RPreferences>();
    again->loadBytes(once);
    PENWICK_FUZZ_CHECK(written(*again) == once);
}

}  // namespace fuzztargets
