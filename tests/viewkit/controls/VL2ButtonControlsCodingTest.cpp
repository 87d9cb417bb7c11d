// Covers: viewkit/controls/VL2ButtonControlsCoding.cpp and the archiving of the button controls it declares.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/RecordingArchive.h"
#include "tests/viewkit/controls/ButtonControlsTestSupport.h"
#include "viewkit/controls/VL2ButtonControlsCoding.h"
#include "viewkit/controls/VL2ColorWellView.h"
#include "viewkit/controls/VL2PictureButtonView.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2WebLinkView.h"
#include "viewkit/core/VL2Coding.h"
#include "viewkit/core/VL2CodingFactory.h"

using namespace controlstest;

// The names cover the button controls as well as the display controls and the toolbar's cells, so
// one declaring call must register all eight.
TEST_F(ButtonControlsTest, TheRegisteredControlsAreMadeByTheirTypeNames) {
    // The program's one call declares the button controls, the display controls and the toolbar's cells.
    Vorlen2Engine::VL2DeclareControlCodingClasses();
    VL2CodingFactory::initializeDefaultObjects();
    for (const std::string name :
         {"VL2PictureButtonView", "VL2StateButtonView", "VL2PopupMenuView", "VL2ColorWellView", "VL2WebLinkView",
          "VL2StaticTextView", "VL2ToolbarButtonCell", "VL2ToolbarHostCell"}) {
        SCOPED_TRACE(name);
        // Each name is turned into a type identifier and looked up in the factory library. The
        // maker found must build a VL2Coding that reports the same name, so a name written to an
        // archive leads back to its class.
        const auto* maker =
            VL2CodingFactory::factoryLibrary()->find(VL2CodingFactory::typeIdentifierForObjectTypeName(name));
        ASSERT_NE(maker, nullptr);
        auto made = std::dynamic_pointer_cast<VL2Coding>((*maker)());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->typeNameForCoder(), name);
    }
}

TEST_F(ButtonControlsTest, EachControlWritesItsKeysAfterItsBaseAndReadsThemBack) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VL2View>()> make;
        // Called with no arguments to get an empty object to decode into.
        std::shared_ptr<platform::Object> (*blank)();  // the class's maker
        // Listed in the order they are written; each shown list is alphabetical.
        std::vector<std::string> ownKeys;              // after the last key of the base
        // The key the shared base writes last: "hotspot" for every shown control but the popup
        // menu, whose base part ends with "visible".
        const char* baseLastKey;
        std::function<bool(VL2View&)> restored;
    };
    const Case cases[] = {
        {"state button",
         [] { return VL2StateButtonView::Radio("A", 5, true); },
         VL2StateButtonView::createInstance,
         {"family", "mlabel", "mmaximum", "mminimum", "mstatestyle", "mstep", "mvalue", "solostyle", "wrapvalue"},
         "hotspot",
         [](VL2View& view) {
             auto& radio = dynamic_cast<VL2StateButtonView&>(view);
             // The radio made by Radio("A", 5, true) must come back with family 5, label "A",
             // value 1 and solo style, and with two hot spots, the first equal to its PictureRect.
             return radio.Family == 5 && radio.mLabel == "A" && radio.mValue == 1 && radio.SoloStyle &&
                    radio.HotSpot.size() == 2 && radio.HotSpot[0] == radio.PictureRect;
         }},
        {"picture button",
         [] {
             auto button = platform::make<VL2PictureButtonView>();
             button->ClickMode = 3;
             return button;
         },
         VL2PictureButtonView::createInstance,
         {"clickmode"},
         "hotspot",
         [](VL2View& view) { return dynamic_cast<VL2PictureButtonView&>(view).ClickMode == 3; }},
        {"web link",
         [] {
             auto link = VL2WebLinkView::Link("Help", "https://example.com/");
             link->Alignment = Vorlen2Engine::AlignCenter;
             return link;
         },
         VL2WebLinkView::createInstance,
         {"alignment", "text", "url"},
         "hotspot",
         [](VL2View& view) {
             auto& link = dynamic_cast<VL2WebLinkView&>(view);
             return link.Alignment == Vorlen2Engine::AlignCenter && link.Text == "Help" &&
                    link.URL == "https://example.com/";
         }},
        {"colour well",
         [] {
             auto well = platform::make<VL2ColorWellView>();
             well->setColorValue(platform::Color(0x336699));
             return well;
         },
         VL2ColorWellView::createInstance,
         {"value"},
         "hotspot",
         [](VL2View& view) { return dynamic_cast<VL2ColorWellView&>(view).colorValue() == platform::Color(0x336699); }},
        {"popup menu",
         [] { return platform::make<VL2PopupMenuView>(); },
         VL2PopupMenuView::createInstance,
         {},
         "visible",
         [](VL2View&) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RecordingArchive archive;
        c.make()->encodeWithCoder(archive);
        // find takes the first time the key was written, so everything after it counts as the
        // control's own.
        const auto base = std::find(archive.keys.begin(), archive.keys.end(), c.baseLastKey);
        ASSERT_NE(base, archive.keys.end());
        // The popup menu's empty list means it writes nothing after the base's "visible".
        EXPECT_EQ(std::vector<std::string>(base + 1, archive.keys.end()), c.ownKeys);

        // Decoding runs on a new blank instance from the same recorded archive, so only what was
        // written can make the check below pass.
        auto read = std::dynamic_pointer_cast<VL2View>(c.blank());
        read->initWithCoder(archive);
        EXPECT_TRUE(c.restored(*read));
    }
}
