#include "app/QuenloWindowTools.h"

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/headless/Headless.h"

namespace {

using platform::PixelRect;

// A headless window with limits 400 x 300 to 1600 x 1200 on a main display 1280 x 1024 whose work area starts
// below a 30 high panel, and a second display to its right.
class WindowTools : public testing::Test {
protected:
    WindowTools() {
        desktop.headlessServices().setDisplays(
            {{{0, 0, 1280, 1024}, {0, 30, 1280, 994}}, {{1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}}});
        platform::WindowOptions options;
        options.minimumSize = {400, 300};
        options.maximumSize = {1600, 1200};
        window = desktop.createHeadlessWindow(options);
        window->setBounds({50, 60, 700, 500});
    }

    platform::HeadlessApplication desktop;
    std::shared_ptr<platform::HeadlessWindow> window;
};

TEST_F(WindowTools, ApplyingATextSetsTheFrameWithinLimitsAndDisplays) {
    struct Case {
        std::string text;
        PixelRect expected;
    };
    const std::vector<Case> cases = {
        {"120,80,900,640", {120, 80, 900, 640}},
        {"", {50, 60, 700, 500}},
        {"1,2,3", {50, 60, 700, 500}},
        {"1,2,3,4,5", {50, 60, 700, 500}},
        {"-1200,80,900,640", {0, 80, 900, 640}},
        {"100.9,-3.9,900.5,640", {100, 0, 900, 640}},
        {"10,20,100,5000", {10, 30, 400, 994}},
        {"a,b,c,d", {0, 0, 400, 300}},
        {"2000,500,900,640", {2000, 500, 900, 640}},
        {"3200,1080,900,640", {3200, 1080, 900, 640}},
        {"5000,5000,900,640", {100, 130, 900, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        window->setBounds({50, 60, 700, 500});
        QuenloWindowTools::setPositionSaveInfo(*window, c.text);
        EXPECT_EQ(window->bounds(), c.expected);
    }
}

// The outer frame's corner decides: a canvas on the display whose title bar reaches above it is off it.
TEST_F(WindowTools, TheOuterFramesCornerMustLieOnADisplay) {
    window->setDecoration(/*titleBarHeight=*/30, /*borderWidth=*/0);
    QuenloWindowTools::setPositionSaveInfo(*window, "10,10,900,640");
    EXPECT_EQ(window->bounds(), (PixelRect{100, 130, 900, 640}));
    EXPECT_EQ(QuenloWindowTools::FirstDisplay(*window)->frame, (PixelRect{0, 0, 1280, 1024}));

    desktop.headlessServices().setDisplays({});
    QuenloWindowTools::setPositionSaveInfo(*window, "10,10,900,640");
    EXPECT_EQ(window->bounds(), (PixelRect{10, 10, 900, 640}));
    EXPECT_FALSE(QuenloWindowTools::FirstDisplay(*window));
}

TEST_F(WindowTools, ReadingRestoresTheWindowAndReadsBackTheSameFrame) {
    window->minimize();
    std::string text = QuenloWindowTools::positionSaveInfo(*window);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(text, "50,60,700,500");
    QuenloWindowTools::setPositionSaveInfo(*window, text);
    EXPECT_EQ(window->bounds(), (PixelRect{50, 60, 700, 500}));

    window->maximize();
    QuenloWindowTools::setPositionSaveInfo(*window, "1,2,3");
    EXPECT_FALSE(window->isMaximized());
}

// With a 25 high menu bar above the canvas, the text holds the whole window: what is read back is what was applied,
// so the window opens where it closed instead of one menu bar lower and shorter at each start. The limits are the
// canvas's, grown by the menu bar.
TEST_F(WindowTools, TheTextHoldsTheWindowWithItsMenuBarAndReadsBackAsApplied) {
    window->setMenuBarHeight(25);
    struct Case {
        std::string text;
        PixelRect canvas;
        std::string readBack;
    };
    const std::vector<Case> cases = {
        {"0,0,1024,750", {0, 25, 1024, 725}, "0,0,1024,750"},
        {"120,80,900,640", {120, 105, 900, 615}, "120,80,900,640"},
        {"10,20,100,5000", {10, 55, 400, 969}, "10,30,400,994"},
        {"10,20,100,50", {10, 45, 400, 300}, "10,20,400,325"},
        {"5000,5000,900,640", {100, 155, 900, 615}, "100,130,900,640"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QuenloWindowTools::setPositionSaveInfo(*window, c.text);
        EXPECT_EQ(window->bounds(), c.canvas);
        EXPECT_EQ(QuenloWindowTools::positionSaveInfo(*window), c.readBack);
        // Start after start: nothing moves.
        QuenloWindowTools::setPositionSaveInfo(*window, c.readBack);
        EXPECT_EQ(QuenloWindowTools::positionSaveInfo(*window), c.readBack);
    }
}

// A frame kept on a 1920 x 1080 screen, opened on the 1280 x 1024 one (work area below a 30 high panel), with a 30
// high title bar and 2 wide borders: the outer frame fills the work area, so the window's far edges stay in reach.
// An axis that fits keeps its place, and a frame that fits the second display stays as it was.
TEST_F(WindowTools, AFrameLargerThanTheWorkAreaShrinksToIt) {
    window->setDecoration(/*titleBarHeight=*/30, /*borderWidth=*/2);
    struct Case {
        std::string text;
        PixelRect expected;
    };
    const std::vector<Case> cases = {
        {"0,0,1920,1080", {2, 62, 1276, 960}},         {"200,300,1600,600", {2, 300, 1276, 600}},
        {"100,100,900,1000", {100, 62, 900, 960}},     {"1400,40,1600,1000", {1400, 40, 1600, 1000}},
        {"1400,40,1600,1200", {1400, 32, 1600, 1046}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QuenloWindowTools::setPositionSaveInfo(*window, c.text);
        EXPECT_EQ(window->bounds(), c.expected);
        // Start after start: the fitted frame is read back and applied unchanged.
        std::string fitted = QuenloWindowTools::positionSaveInfo(*window);
        QuenloWindowTools::setPositionSaveInfo(*window, fitted);
        EXPECT_EQ(window->bounds(), c.expected);
    }
}

// A work area smaller than the window's minimum size leaves the minimum.
TEST_F(WindowTools, AFittedWindowKeepsItsMinimumSize) {
    desktop.headlessServices().setDisplays({{{0, 0, 640, 240}, {0, 20, 640, 220}}});
    QuenloWindowTools::setPositionSaveInfo(*window, "0,0,1920,1080");
    EXPECT_EQ(window->bounds(), (PixelRect{0, 20, 640, 300}));
}

TEST(SpecialFolders, LocalApplicationDataIsTheUsersDataFolder) {
    EXPECT_EQ(SpecialFolderExtras::LocalApplicationData(), platform::files::applicationDataFolder());
}

}  // namespace
