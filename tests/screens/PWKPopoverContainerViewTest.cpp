/*
 * Exercises the popover container on the headless window: how it lays out a single child, how it
 * paints its rounded panel, how it answers close and validateMenuItem by name, and which
 * exceptions bad arguments raise. It also checks how shownIn picks the container of the newest
 * sheet. containerOf sizes a new container without a refresh, so each test decides when layout and
 * painting happen.
 */
#include "screens/PWKPopoverContainerView.h"

#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/views/VL2OverlayView.h"

namespace registertest {
namespace {

using platform::Variant;

std::shared_ptr<PWKPopoverContainerView> containerOf(int64_t width, int64_t height) {
    auto container = platform::make<PWKPopoverContainerView>();
    container->Resize(width, height, /*refresh=*/false);
    return container;
}

TEST_F(RegisterTest, ContainerCentresOneChildWithoutMarginAndStretches) {
    auto container = containerOf(400, 200);
    auto child = platform::make<VL2View>();
    child->setFrame(Rect(0, 0, 100, 50));
    child->Attach(container);
    container->LayoutSubviews();
    // With a 400 x 200 container and a 100 x 50 child, centring gives (400 - 100) / 2 = 150 and
    // (200 - 50) / 2 = 75, with no margin taken off.
    EXPECT_EQ(child->Left(), 150);
    EXPECT_EQ(child->Top(), 75);
    EXPECT_TRUE(container->Pinning->isFlexibleWidth());
    EXPECT_TRUE(container->Pinning->isFlexibleHeight());
}

// The panel is the theme's content colour with corners cut by the 15 x 15 arcs, whatever area is repainted.
TEST_F(RegisterTest, ContainerPaintsRoundedPanelInContentColour) {
    Vorlen2Theme::CurrentTheme()->ContentBackgroundColor = platform::Color(0x336699);
    auto container = containerOf(400, 200);
    container->Move(100, 100, /*refresh=*/false);
    container->Attach(window);
    // Only a 10 x 10 area is painted first, then the whole window, so the checks below see a
    // partial repaint followed by a full one.
    headless->paint({{400, 250, 10, 10}});
    headless->paint();
    // The colour 0x336699 read back with a fully opaque alpha byte.
    const uint32_t panel = 0xFF336699;
    EXPECT_EQ(headless->pixel(300, 200), panel);
    // The panel spans 100..499 by 100..299. Points just inside an edge but away from the corners
    // are panel colour, while the outermost corner pixels lie outside the 15 x 15 arcs.
    EXPECT_EQ(headless->pixel(107, 200), panel);
    EXPECT_EQ(headless->pixel(300, 101), panel);
    EXPECT_NE(headless->pixel(100, 100), panel);
    EXPECT_NE(headless->pixel(499, 299), panel);
}

TEST_F(RegisterTest, ContainerBeepsOnCloseAndDisablesEveryItem) {
    auto container = containerOf(400, 200);
    auto item = platform::make<VL2MenuItem>();
    item->actionSelector = "close";
    EXPECT_TRUE(container->respondsToMethod("close"));
    EXPECT_TRUE(container->respondsToMethod("validateMenuItem"));
    EXPECT_FALSE(container->respondsToMethod("saveSettings"));
    // performMethod dispatches by name with Variant arguments. Close answers nil and beeps once
    // through the headless services.
    EXPECT_TRUE(container->performMethod("close", {Variant(item)}).isNil());
    EXPECT_EQ(services().beepCount(), 1);
    EXPECT_EQ(container->performMethod("validateMenuItem", {Variant(item)}), Variant(false));
}

TEST_F(RegisterTest, ContainerRefusesBadValidationArguments) {
    auto container = containerOf(400, 200);
    // Each wrong argument raises its own exception: no argument, a nil Variant, a Variant holding
    // an integer, a null pointer in the direct call, and an unknown method name.
    EXPECT_THROW(container->performMethod("validateMenuItem", {}), platform::OutOfBoundsException);
    EXPECT_THROW(container->performMethod("validateMenuItem", {Variant()}), platform::NilObjectException);
    EXPECT_THROW(container->performMethod("validateMenuItem", {Variant(int64_t{3})}), platform::TypeMismatchException);
    EXPECT_THROW(container->validateMenuItem(nullptr), platform::NilObjectException);
    EXPECT_THROW(container->performMethod("saveSettings", {}), VL2MethodNotFoundException);
}

// The newest sheet decides; anchored menus and sheets with another root are not containers' sheets.
TEST_F(RegisterTest, ShownInFindsTheNewestSheetsContainer) {
    EXPECT_EQ(PWKPopoverContainerView::shownIn(*window), nullptr);

    auto menuRoot = containerOf(100, 100);
    auto menu = platform::make<VL2OverlayView>();
    menu->presentMenuViewControllerFromView(ViewHolder::holding(menuRoot), screen->view());
    // A container shown as an anchored menu does not count as a sheet's container.
    EXPECT_EQ(PWKPopoverContainerView::shownIn(*window), nullptr);
    menu->dismissModalViewController();

    auto first = containerOf(300, 200);
    screen->presentModalViewController(ViewHolder::holding(first), /*animated=*/true);
    EXPECT_EQ(PWKPopoverContainerView::shownIn(*window), first);

    auto plain = platform::make<VL2View>();
    plain->setFrame(Rect(0, 0, 50, 50));
    screen->presentModalViewController(ViewHolder::holding(plain), /*animated=*/true);
    // The newest sheet is a plain view, so the answer is null even though the container's sheet
    // still lies beneath it.
    EXPECT_EQ(PWKPopoverContainerView::shownIn(*window), nullptr);

    screen->dismissModalViewController(/*animated=*/true);
    // Dismissing removes the newest sheet, so the earlier container is found again.
    EXPECT_EQ(PWKPopoverContainerView::shownIn(*window), first);
    screen->dismissModalViewController(/*animated=*/true);
    EXPECT_EQ(PWKPopoverContainerView::shownIn(*window), nullptr);
}

TEST_F(RegisterTest, StandInActionValidatesFalseAndBeepsForEverythingElse) {
    auto container = containerOf(300, 200);
    auto item = platform::make<VL2MenuItem>();
    // standInAction returns a callable for a method name. For validateMenuItem it answers false,
    // and for any other name it answers nil and beeps, which makes one beep in all.
    EXPECT_EQ(container->standInAction("validateMenuItem")({Variant(item)}), Variant(false));
    EXPECT_TRUE(container->standInAction("verifyAccounts")({}).isNil());
    EXPECT_EQ(services().beepCount(), 1);
}

}  // namespace
}  // namespace registertest
