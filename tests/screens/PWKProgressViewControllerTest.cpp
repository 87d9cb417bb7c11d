/*
 * Tests the progress card presented over the screen's view. It covers the bar's value as a
 * truncated percentage, the card's size and centring after a message, and the refusal of a second
 * presentation or of calls made before any presentation. It also checks that a click beside the
 * card only beeps. roots counts the views in the window's surface list, which drops by one when
 * the card is dismissed.
 */
#include "screens/PWKProgressViewController.h"

#include "screens/PWKPopoverContainerView.h"
#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/controls/VL2ProgressBarView.h"
#include "viewkit/controls/VL2StaticTextView.h"

namespace registertest {
namespace {

class ProgressTest : public RegisterTest {
protected:
    std::shared_ptr<PWKProgressViewController> presented(bool showBar) {
        auto card = platform::make<PWKProgressViewController>();
        card->showProgressBar = showBar;
        card->presentWithinView(screen->view());
        return card;
    }
    int64_t roots() { return static_cast<int64_t>(window->VL2Surface_getViewList().size()); }
};

TEST_F(ProgressTest, ProgressIsTruncatedAndNotClamped) {
    struct Case {
        double fraction;
        int64_t value;
    };
    // Value is the fraction times 100, cut toward zero. So 0.999 gives 99, not 100; 1.5 gives 150,
    // above Maximum; and -0.005 gives -0.5, which truncates to 0.
    const Case cases[] = {{0.5, 50}, {0.999, 99}, {1.0, 100}, {1.5, 150}, {-0.005, 0}};
    for (bool showBar : {true, false}) {
        auto card = presented(showBar);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.fraction);
            card->updateProgress(c.fraction);
            EXPECT_EQ(card->progressView->Value, c.value);
            EXPECT_EQ(card->progressView->Maximum, 100);
            // The bar keeps its value and range whether or not it is shown; showProgressBar only
            // decides Visible.
            EXPECT_EQ(card->progressView->Visible(), showBar);
        }
        card->dismissProgressView();
    }
}

// The card fits the label and the bar with 20 around and 10 between, and stays centred in the window.
TEST_F(ProgressTest, MessageResizesTheCardAroundLabelAndBar) {
    auto card = presented(/*showBar=*/false);
    card->setMessage("Deleting (this may take a while)...");
    auto panel = card->view();
    auto label = card->messageView;
    auto bar = card->progressView;
    EXPECT_FALSE(bar->Visible());
    // A margin of 20 on each side adds 40 to the width. The height adds the 10 between label and
    // bar plus 20 above and 20 below, and it counts the bar even while the bar is hidden.
    EXPECT_EQ(panel->Width(), std::max(label->Width(), bar->Width()) + 40);
    EXPECT_EQ(panel->Height(), label->Height() + 10 + bar->Height() + 40);
    // Centred in the 1024 x 750 window, with integer halving.
    EXPECT_EQ(panel->Left(), (1024 - panel->Width()) / 2);
    EXPECT_EQ(panel->Top(), (750 - panel->Height()) / 2);
    EXPECT_EQ(PWKPopoverContainerView::shownIn(*window), panel);
}

TEST_F(ProgressTest, SecondPresentationIsRefusedAndTheCardStays) {
    auto card = presented(/*showBar=*/true);
    const int64_t shown = roots();
    EXPECT_THROW(card->presentWithinView(screen->view()), platform::OutOfBoundsException);
    EXPECT_EQ(roots(), shown);
    EXPECT_NE(PWKPopoverContainerView::shownIn(*window), nullptr);
    card->dismissProgressView();
    EXPECT_EQ(roots(), shown - 1);
    // Presenting again throws even after dismissal, as it did while the card was shown.
    EXPECT_THROW(card->presentWithinView(screen->view()), platform::OutOfBoundsException);
}

TEST_F(ProgressTest, ClickBesideTheCardBeepsAndTheCardStays) {
    auto card = presented(/*showBar=*/false);
    desktop.advance(500);
    // The point (5,5) lies outside the centred card, and the click reaches the window only after
    // the headless clock has moved on by 500.
    headless->click(5, 5);
    EXPECT_EQ(services().beepCount(), 1);
    EXPECT_EQ(PWKPopoverContainerView::shownIn(*window), card->view());
}

TEST_F(ProgressTest, MessageBeforePresentationIsRefused) {
    auto card = platform::make<PWKProgressViewController>();
    EXPECT_THROW(card->setMessage("x"), platform::NilObjectException);
    EXPECT_THROW(card->updateProgress(0.5), platform::NilObjectException);
}

}  // namespace
}  // namespace registertest
