#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/viewkit/controls/ControlsTestSupport.h"
#include "viewkit/controls/VL2ButtonControlsCoding.h"
#include "viewkit/core/VL2Coding.h"
#include "viewkit/core/VL2CodingFactory.h"

using namespace controlstest;

TEST_F(ControlsTest, TheRegisteredButtonControlsAreMadeByTheirTypeNames) {
    Vorlen2Engine::VL2DeclareButtonControlCodingClasses();
    VL2CodingFactory::initializeDefaultObjects();
    for (const std::string name :
         {"VL2PictureButtonView", "VL2StateButtonView", "VL2PopupMenuView", "VL2ColorWellView", "VL2WebLinkView"}) {
        SCOPED_TRACE(name);
        const auto* maker =
            VL2CodingFactory::factoryLibrary()->find(VL2CodingFactory::typeIdentifierForObjectTypeName(name));
        ASSERT_NE(maker, nullptr);
        auto made = std::dynamic_pointer_cast<VL2Coding>((*maker)());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->typeNameForCoder(), name);
    }
}
