/*
 * Exercises key-value observation of Actor objects: observers register per object and key path, a
 * will-change/did-change pair delivers a change dictionary with "new" and "old" entries, and
 * observers can be removed. The registry records old values only for objects that already have
 * observers, and drops records of freed objects. The tests also cover what happens when an
 * observer throws. Each test builds its own Actors, so counts from the global registry are
 * compared against a count taken first rather than against fixed numbers.
 */
#include <gtest/gtest.h>

#include "tests/viewkit/core/CoreTestSupport.h"
#include "viewkit/core/VorlenKeyValueObserving.h"

using namespace coretest;
using namespace VorlenKeyValueObserving;

namespace {

constexpr const char* kAlternateRows = "alternate_row_color_in_lists";
constexpr const char* kFontSize = "fontSizeAdjustment";

// The preferences' setter pattern: will-change with the old value, store, did-change with the new one.
void change(const std::shared_ptr<VL2Object>& object, const Variant& before, const Variant& after,
            const std::string& keyPath) {
    // The will-change must come first: it records the old value that the following did-change
    // reports under "old".
    willChangeValueForKeyPath(object, before, keyPath);
    didChangeValueForKeyPath(object, after, keyPath);
}

}  // namespace

TEST(ObservingKeyValues, ObserversReceiveOldAndNewValuesInTheOrderAdded) {
    auto preferences = platform::make<Actor>("preferences");
    auto registerList = platform::make<Actor>("register");
    auto other = platform::make<Actor>("other");
    // The duplicate registration on the next line leaves registerList with one entry per change,
    // as the size checks show. kFontSize is a separate registration that other does not have.
    addObserverForKeyPath(preferences, registerList, kAlternateRows);
    addObserverForKeyPath(preferences, registerList, kAlternateRows);  // once only
    addObserverForKeyPath(preferences, other, kAlternateRows);
    addObserverForKeyPath(preferences, registerList, kFontSize);

    change(preferences, Variant(false), Variant(true), kAlternateRows);
    ASSERT_EQ(registerList->observed.size(), 1u);
    ASSERT_EQ(other->observed.size(), 1u);
    const auto& seen = registerList->observed[0];
    EXPECT_EQ(seen.keyPath, kAlternateRows);
    EXPECT_EQ(seen.object, preferences);
    // keys() is compared as an ordered vector, so "new" coming before "old" is part of what is
    // checked.
    EXPECT_EQ(seen.change->keys(), (std::vector<Variant>{Variant("new"), Variant("old")}));
    EXPECT_TRUE(seen.change->at(Variant("new")).toBool());
    EXPECT_FALSE(seen.change->at(Variant("old")).toBool());
    EXPECT_EQ(other->observed[0].change, seen.change);  // one dictionary for all

    // Only registerList observes kFontSize, so other's count stays at 1 while registerList gets
    // its second entry.
    change(preferences, Variant(0), Variant(2), kFontSize);
    EXPECT_EQ(registerList->observed.back().keyPath, kFontSize);
    EXPECT_EQ(other->observed.size(), 1u);

    // A second did-change without a will-change reports the same old value.
    didChangeValueForKeyPath(preferences, Variant(3), kFontSize);
    // The old value is 0, from the will-change inside the earlier change call, and not 2: a
    // did-change does not replace the stored old value.
    EXPECT_EQ(registerList->observed.back().change->at(Variant("old")).toInt64(), 0);
    EXPECT_EQ(registerList->observed.back().change->at(Variant("new")).toInt64(), 3);

    removeObserverForKeyPath(preferences, registerList, kAlternateRows);
    // Removing a path the observer never registered is accepted without throwing.
    removeObserverForKeyPath(preferences, registerList, "never.used");
    change(preferences, Variant(true), Variant(false), kAlternateRows);
    // registerList has one alternate-rows report and two font-size reports, 3 in all, and nothing
    // after its removal. other gets its second alternate-rows report.
    EXPECT_EQ(registerList->observed.size(), 3u);
    EXPECT_EQ(other->observed.size(), 2u);
}

TEST(ObservingKeyValues, NothingIsReportedWithoutAWillChange) {
    auto preferences = platform::make<Actor>("preferences");
    auto observer = platform::make<Actor>("observer");
    // A will-change before anyone observes the object stores nothing.
    willChangeValueForKeyPath(preferences, Variant(1), kFontSize);
    // The observer is added after the will-change, so the next did-change finds no recorded old
    // value and reports nothing.
    addObserverForKeyPath(preferences, observer, kFontSize);
    didChangeValueForKeyPath(preferences, Variant(2), kFontSize);
    EXPECT_TRUE(observer->observed.empty());
    // Nobody observes this key path: stored, but nobody is told.
    change(preferences, Variant(1), Variant(2), kAlternateRows);
    EXPECT_TRUE(observer->observed.empty());
    // A full pair made while the observer is registered yields exactly one report.
    change(preferences, Variant(1), Variant(2), kFontSize);
    EXPECT_EQ(observer->observed.size(), 1u);
}

TEST(ObservingKeyValues, FreedObjectsAreNeverCalledAndTheirRecordsGo) {
    auto preferences = platform::make<Actor>("preferences");
    auto kept = platform::make<Actor>("kept");
    auto freed = platform::make<Actor>("freed");
    addObserverForKeyPath(preferences, freed, kFontSize);
    addObserverForKeyPath(preferences, kept, kFontSize);
    freed.reset();
    change(preferences, Variant(0), Variant(1), kFontSize);
    EXPECT_EQ(kept->observed.size(), 1u);
    // The registry still lists two observers for the key path, the freed one included, after the
    // notification.
    EXPECT_EQ(observerWithObject(preferences)->observersForKeyPath(kFontSize).size(), 2u);

    size_t before = observedObjectCount();
    auto temporary = platform::make<Actor>("temporary");
    addObserverForKeyPath(temporary, kept, kFontSize);
    // Observing a new object adds one observed-object record.
    EXPECT_EQ(observedObjectCount(), before + 1);
    temporary.reset();
    EXPECT_EQ(observerWithObject(preferences)->observedObject(), preferences);  // any call sweeps
    // Once temporary is freed, the next registry call drops its record and restores the earlier
    // count.
    EXPECT_EQ(observedObjectCount(), before);

    // An observer that raises stops the notification; the registry stays as it was.
    auto failing = platform::make<Actor>("failing");
    struct Raising : Actor {
        using Actor::Actor;
        void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                    const std::shared_ptr<Dictionary>&) override {
            throw platform::RuntimeException("observer failed");
        }
    };
    auto raising = platform::make<Raising>("raising");
    auto subject = platform::make<Actor>("subject");
    // raising is added before failing, so its throw ends the notification before failing is
    // called, which leaves failing's list empty.
    addObserverForKeyPath(subject, raising, kFontSize);
    addObserverForKeyPath(subject, failing, kFontSize);
    EXPECT_THROW(change(subject, Variant(0), Variant(1), kFontSize), platform::RuntimeException);
    EXPECT_TRUE(failing->observed.empty());
    // Both registrations survive the exception.
    EXPECT_EQ(observerWithObject(subject)->observersForKeyPath(kFontSize).size(), 2u);
}
