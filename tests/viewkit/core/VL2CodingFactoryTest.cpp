/*
 * Checks two parts of the coding factory: type identifiers derived from object type names, and the
 * factory library that maps those identifiers to constructors. The registry is keyed by
 * identifier, so every lookup first converts a name with typeIdentifierForObjectTypeName. Names
 * added with declareDefaultObject are checked only after another initializeDefaultObjects call. A
 * later addFactoryMethodForObjectTypeIdentifier for the same identifier replaces the earlier
 * factory.
 */
#include <gtest/gtest.h>

#include "viewkit/core/VL2CodingFactory.h"
#include "viewkit/core/VL2EventHandler.h"
#include "viewkit/core/VL2EventHandlerTable.h"

using namespace VL2CodingFactory;

// An MD5 digest is 16 bytes, which Base64 writes as 22 characters plus two padding characters.
// That is why every default name must give a 24-character identifier ending in "==" with no line
// breaks. The same name must always give the same identifier.
TEST(CodingFactory, TypeIdentifiersAreBase64OfTheMd5) {
    EXPECT_EQ(typeIdentifierForObjectTypeName("VL2View"), "XCMfmv1gYLEFBZ2EhngMFg==");
    for (const std::string& name : defaultObjectTypeNames()) {
        std::string id = typeIdentifierForObjectTypeName(name);
        EXPECT_EQ(id.size(), 24u) << name;
        EXPECT_EQ(id.substr(22), "==") << name;
        EXPECT_EQ(id.find('\n'), std::string::npos) << name;
        EXPECT_EQ(id, typeIdentifierForObjectTypeName(name));
    }
    // The identifier comes from the exact bytes of the name, so names that differ only in case get
    // different identifiers.
    EXPECT_NE(typeIdentifierForObjectTypeName("vl2view"), typeIdentifierForObjectTypeName("VL2View"));
    // The default table holds 29 names, so adding or removing a framework class changes this
    // count.
    EXPECT_EQ(defaultObjectTypeNames().size(), 29u);
}

TEST(CodingFactory, RegistryMakesNewInstancesAndKeepsTheLastFactory) {
    initializeDefaultObjects();
    const FactoryLibrary* registry = factoryLibrary();
    ASSERT_NE(registry, nullptr);
    const auto* makeTable = registry->find(typeIdentifierForObjectTypeName("VL2EventHandlerTable"));
    ASSERT_NE(makeTable, nullptr);
    // Each call of a factory builds a fresh object, which is why two calls return distinct
    // pointers.
    auto first = (*makeTable)();
    auto second = (*makeTable)();
    EXPECT_NE(first, second);
    EXPECT_NE(std::dynamic_pointer_cast<VL2EventHandlerTable>(first), nullptr);
    for (const char* name : {"VL2EventHandler", "VL2EventData", "VL2EventDataSpecifier", "VL2EventDataValue",
                             "VL2IndexPath", "VL2Range"}) {
        const auto* factory = registry->find(typeIdentifierForObjectTypeName(name));
        ASSERT_NE(factory, nullptr) << name;
        auto instance = std::dynamic_pointer_cast<VL2Coding>((*factory)());
        ASSERT_NE(instance, nullptr) << name;
        // Each registered class reports under typeNameForCoder the same name its identifier was
        // derived from.
        EXPECT_EQ(instance->typeNameForCoder(), name);
    }

    // Libraries above the core add their classes by name; names outside the framework's table stay out.
    size_t before = registry->size();
    declareDefaultObject("VL2ScrollingView", [] { return platform::make<platform::Dictionary>(); });
    declareDefaultObject("VL2ToolbarView", [] { return platform::make<platform::Dictionary>(); });
    initializeDefaultObjects();
    // Growth by exactly one shows two things. The second initializeDefaultObjects does not
    // register the defaults again, and only the declared name found in the framework's table was
    // added.
    EXPECT_EQ(registry->size(), before + 1);
    EXPECT_EQ(registry->find(typeIdentifierForObjectTypeName("VL2ToolbarView")), nullptr);

    int calls = 0;
    addFactoryMethodForObjectTypeIdentifier("Custom", [&] {
        ++calls;
        return platform::make<platform::Dictionary>();
    });
    // This registers under the same identifier a second time. The second factory replaces the
    // first, so only the +10 runs and calls ends at 10 rather than 1 or 11.
    addFactoryMethodForObjectTypeIdentifier("Custom", [&] {
        calls += 10;
        return platform::make<platform::Dictionary>();
    });
    (*registry->find(typeIdentifierForObjectTypeName("Custom")))();
    EXPECT_EQ(calls, 10);
}
