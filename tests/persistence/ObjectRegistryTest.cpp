/*
 * Checks the registry that keeps at most one object for each entity and ID. Registering the same
 * entity and ID again replaces the object without raising the count, removing an object that was
 * never registered changes nothing, and null is refused. A second test drives random registrations
 * and removals and compares members, visiting order and count with a vector kept in order of first
 * registration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "persistence/ObjectRegistry.h"
#include "platform/Exceptions.h"
#include "tests/persistence/PersistenceTestSupport.h"

using namespace storetest;

TEST(ObjectRegistry, KeepsOneObjectPerEntityAndID) {
    auto model = makeModel();
    model->defineTablesAndColumns();
    // Makes a detached object whose committed values hold the ID under the entity's ID attribute,
    // which is where objectID reads it from.
    auto make = [&](const std::string& name, int64_t id) {
        auto committed = std::make_shared<OskeraStorage::ValueMap>();
        auto object = model->allocateObjectForEntityName(name, committed);
        committed->set(object->entity->objectIDAttribute->name, Variant(id));
        return object;
    };
    auto registry = platform::make<OskeraStorage::ObjectRegistry>();
    auto first = make("Account", 1);
    auto second = make("Account", 1);
    registry->registerObject(first);
    registry->registerObject(first);
    EXPECT_EQ(registry->count(), 1);
    // second is a distinct object with the same entity and ID, so it takes first's place and the
    // count stays 1.
    registry->registerObject(second);
    EXPECT_EQ(registry->count(), 1);
    EXPECT_EQ(registry->registeredObject(model->entityDescriptionWithName("Account"), 1), second);
    // The same ID under another entity is a separate entry.
    registry->registerObject(make("Transaction", 1));
    EXPECT_EQ(registry->count(), 2);
    EXPECT_FALSE(registry->containsObject(model->entityDescriptionWithName("Transaction"), 2));
    registry->removeObject(make("Account", 7));
    EXPECT_EQ(registry->count(), 2);

    for (int64_t id = 2; id <= 4; ++id) registry->registerObject(make("Account", id));
    auto all = registry->allObjects();
    ASSERT_EQ(all.size(), 5u);
    // Removes while walking the copy that allObjects returned, not the registry itself.
    for (const auto& object : all) registry->removeObject(object);
    EXPECT_EQ(registry->count(), 0);
    EXPECT_TRUE(registry->allObjects().empty());
    EXPECT_THROW(registry->registerObject(nullptr), platform::NilObjectException);
}

// The registry against a plain ordered reference under a long run of random registrations and
// removals: same members, same visiting order, same count.
TEST(ObjectRegistry, AgreesWithAReferenceUnderChurn) {
    auto model = makeModel();
    model->defineTablesAndColumns();
    auto entity = model->entityDescriptionWithName("Account");
    auto registry = platform::make<OskeraStorage::ObjectRegistry>();
    // An ID that is registered again keeps its place, so it is not appended a second time.
    std::vector<std::pair<int64_t, std::shared_ptr<StorageObject>>> reference;  // insertion order
    std::vector<std::shared_ptr<StorageObject>> pool;
    // 601 objects with IDs from -300 to 300, so negative IDs are mixed in with the rest.
    for (int64_t id = -300; id <= 300; ++id) {
        auto committed = std::make_shared<OskeraStorage::ValueMap>();
        committed->set("account_id", Variant(id));
        pool.push_back(model->allocateObjectForEntityName("Account", committed));
    }
    uint64_t seed = 12345;
    // A 64-bit linear congruential generator with a fixed seed, so every run follows the same
    // steps. Its high bits are used because the low bits repeat with short periods.
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return seed >> 33;
    };
    for (int step = 0; step < 20000; ++step) {
        const auto& object = pool[next() % pool.size()];
        int64_t id = object->objectID();
        auto found = std::find_if(reference.begin(), reference.end(), [&](const auto& e) { return e.first == id; });
        // About one step in three removes an object, and the rest register one.
        if (next() % 3 == 0) {
            registry->removeObject(object);
            if (found != reference.end()) reference.erase(found);
        } else {
            registry->registerObject(object);
            if (found == reference.end()) reference.emplace_back(id, object);
        }
        // Order is compared in full every 997 steps and at the last step; membership of the drawn
        // ID is checked at every step.
        if (step % 997 == 0 || step == 19999) {
            auto all = registry->allObjects();
            ASSERT_EQ(all.size(), reference.size()) << step;
            for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], reference[i].second) << step;
            EXPECT_EQ(registry->count(), int64_t(reference.size()));
        }
        ASSERT_EQ(registry->containsObject(entity, id),
                  std::any_of(reference.begin(), reference.end(), [&](const auto& e) { return e.first == id; }));
    }
}
