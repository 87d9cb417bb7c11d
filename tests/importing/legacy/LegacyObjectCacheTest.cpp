#include <gtest/gtest.h>

#include <memory>

#include "importing/legacy/common/ObjectCache.h"

using LegacyDocument::ObjectCache;

namespace {
struct Row {
    int value = 0;
};
}  // namespace

// One cache through its life: the invariant after each step is that a live object is handed out for its id and a
// dead one never is.
TEST(LegacyObjectCache, HandsOutLiveObjectsOnly) {
    ObjectCache<Row> cache;
    EXPECT_TRUE(cache.objects().empty());

    auto first = std::make_shared<Row>();
    EXPECT_EQ(cache.putObject(first, 1), first);
    EXPECT_EQ(cache.objectForID(1), first);
    EXPECT_EQ(cache.objectForID(2), nullptr);

    // A second object under the same id replaces the entry.
    auto second = std::make_shared<Row>();
    cache.putObject(second, 1);
    EXPECT_EQ(cache.objectForID(1), second);

    // A dead entry: objects skips it and keeps it; objectForID removes it.
    auto third = std::make_shared<Row>();
    cache.putObject(third, 3);
    third.reset();
    EXPECT_EQ(cache.objects(), (std::vector<std::shared_ptr<Row>>{second}));
    EXPECT_TRUE(cache.hasEntry(3));
    EXPECT_EQ(cache.objectForID(3), nullptr);
    EXPECT_FALSE(cache.hasEntry(3));

    // clean removes the dead, removeObject of an unknown id changes nothing, flush empties.
    auto fourth = std::make_shared<Row>();
    cache.putObject(fourth, 4);
    fourth.reset();
    cache.clean();
    EXPECT_EQ(cache.entryCount(), 1u);
    cache.removeObject(99);
    EXPECT_EQ(cache.entryCount(), 1u);
    cache.flush();
    EXPECT_EQ(cache.objectForID(1), nullptr);
    EXPECT_EQ(cache.entryCount(), 0u);
}
