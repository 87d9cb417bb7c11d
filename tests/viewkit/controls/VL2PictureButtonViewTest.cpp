/*
 * Checks the picture button. It stretches its Image over its whole frame and darkens it while
 * pressed with the pointer inside. A DynamicPicture delegate replaces the picture drawing, a click
 * fires 'actn' whether or not anything is bound, and "pict" is its only named property. The
 * fixture attaches a 24 x 20 button at (10, 10), and paintedAt paints the headless window before
 * reading one pixel back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Picture.h"
#include "tests/viewkit/controls/ButtonControlsTestSupport.h"
#include "viewkit/controls/VL2PictureButtonView.h"
#include "viewkit/theme/VL2Graphics.h"

using namespace controlstest;

namespace {

// A 16 x 16 picture in one colour.
std::shared_ptr<platform::Picture> solid(uint32_t rgb) {
    auto picture = platform::Picture::create(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) picture->setPixel(x, y, platform::Color(rgb));
    }
    return picture;
}

// A picture button 24 x 20 at (10, 10) in the window.
class PictureButtons : public ButtonControlsTest {
protected:
    PictureButtons() {
        button->setFrame(Rect(10, 10, 24, 20));
        button->Attach(window);
    }

    // The colour painted at the button's local point, without alpha.
    uint32_t paintedAt(int x, int y) {
        headless->paint();
        // The button's origin is added, so local (23, 19) reads window pixel (33, 29).
        return headless->pixel(10 + x, 10 + y) & 0xFFFFFF;
    }

    std::shared_ptr<VL2PictureButtonView> button = platform::make<VL2PictureButtonView>();
};

}  // namespace

TEST_F(PictureButtons, ThePictureIsStretchedOverTheButtonAndDarkenedWhilePressedInside) {
    button->Image = solid(0xC00000);
    // IntrinsicSize comes from the 16 x 16 picture, not from the 24 x 20 frame.
    EXPECT_EQ(button->IntrinsicSize().Width, 16);
    struct Case {
        const char* name;
        bool press;
        int64_t dragX;
        uint32_t colour;
    };
    // Darkening halves each channel, so 0xC0 becomes 0x60. Dragging to x 40 takes the pointer past
    // the 24-wide frame, and the button then paints as idle even though the press has not ended.
    const Case cases[] = {
        {"idle", false, 0, 0xC00000},
        {"pressed inside", true, 5, 0x600000},
        {"pressed, pointer outside", true, 40, 0xC00000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.press) {
            ASSERT_TRUE(button->DoMouseDown(5, 5));
            bool cancelled = false;
            button->DoMouseDrag(c.dragX, 5, cancelled);
        }
        EXPECT_EQ(paintedAt(23, 19), c.colour);  // the far corner: stretched to 24 x 20
        EXPECT_EQ(paintedAt(0, 0), c.colour);
        // Releasing at the drag point ends the press, so the next case starts unpressed.
        if (c.press) button->DoMouseUp(c.dragX, 5);
    }
}

TEST_F(PictureButtons, ADrawingDelegateWinsOverThePictureAndHearsThePress) {
    button->Image = solid(0xC00000);
    std::vector<std::string> calls;
    button->DynamicPicture = [&](VL2Graphics& g, bool within, bool pressed) {
        calls.push_back(std::to_string(g.Width) + "x" + std::to_string(g.Height) + (within ? " within" : "") +
                        (pressed ? " pressed" : ""));
    };
    // The delegate draws nothing, so the background shows even though an Image is set.
    EXPECT_EQ(paintedAt(5, 5), kBackground);
    ASSERT_TRUE(button->DoMouseDown(5, 5));
    paintedAt(5, 5);
    bool cancelled = false;
    button->DoMouseDrag(40, 5, cancelled);
    paintedAt(5, 5);
    // Each paint hands the delegate the full 24 x 20 area. The flags read idle, then pressed
    // inside, then pressed with the pointer dragged out.
    EXPECT_EQ(calls, (std::vector<std::string>{"24x20", "24x20 within pressed", "24x20 pressed"}));
    EXPECT_EQ(button->IntrinsicSize().Height, 16);  // still the picture's
}

TEST_F(PictureButtons, AClickFiresActnEvenWithNothingToShowAndNothingBoundIsNoError) {
    // Returns true with no Image and no binding; nothing is painted either.
    EXPECT_TRUE(click(*button, 23, 19));
    EXPECT_EQ(paintedAt(5, 5), kBackground);
    recorder->bind(*button, kActn, "actn");
    EXPECT_TRUE(click(*button, 23, 19));
    EXPECT_EQ(recorder->log, std::vector<std::string>{"actn"});
}

TEST_F(PictureButtons, PictIsTheOnePropertyAndSettingItByNameRepaints) {
    EXPECT_TRUE(button->DoPropertyCheck(platform::VariantArray{"pict"}));
    EXPECT_FALSE(button->DoPropertyCheck(platform::VariantArray{"pict", "text"}));
    headless->clearInvalidations();
    button->Image = solid(0x00C000);
    // Assigning Image directly does not invalidate; only the named property set does.
    EXPECT_TRUE(headless->invalidations().empty());
    auto values = platform::make<platform::Dictionary>();
    values->set("pict", platform::Variant(solid(0x0000C0)));
    EXPECT_TRUE(button->DoPropertySet(values));
    EXPECT_FALSE(headless->invalidations().empty());
    EXPECT_EQ(paintedAt(5, 5), 0x0000C0u);
}
