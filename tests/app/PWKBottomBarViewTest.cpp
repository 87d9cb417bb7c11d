// Covers: app/PWKBottomBarView.cpp.

#include "app/PWKBottomBarView.h"

#include <gtest/gtest.h>

#include "tests/support/AppTestSupport.h"
#include "viewkit/views/VL2PushButtonView.h"

using namespace apptest;

namespace {

// Fixture holding the main window's bottom bar, reached through its window controller once the
// application has started.
class BottomBar : public AppTest {
protected:
    void SetUp() override {
        start();
        bar = mainWindow()->windowController->bottomBar;
    }
    // Offers version 4.1 at the given address as a silent update; a non-null handler runs instead
    // of opening the address when the button is pushed.
    void offer(const std::string& url, PWKBottomBarView::UpdateActionDelegate handler = nullptr) {
        bar->ShowUpdateAvailable(CheckForUpdate::UpdateValues::UpdateFound("4.1", url, /*silent=*/true),
                                 std::move(handler));
    }
    std::shared_ptr<PWKBottomBarView> bar;
};

// The bar's bottom edge sits at 750 and it spans the full 1024 width.
TEST_F(BottomBar, StartsEmptyInsideTheWindowsFoot) {
    EXPECT_FALSE(bar->isStatusVisible());
    EXPECT_FALSE(bar->isUpdateButtonVisible());
    EXPECT_EQ(bar->UpdateButton->Text, "Update & News...");
    EXPECT_EQ(bar->Bottom(), 750);
    EXPECT_EQ(bar->Width(), 1024);
}

// Only absolute web addresses reach the browser; anything else beeps. The offer goes either way.
TEST_F(BottomBar, TheButtonOpensOnlyWebAddresses) {
    struct Case {
        std::string url;
        bool opened;
    };
    const std::vector<Case> cases = {
        {"https://www.quenlo.com/penwick/4.1", true},
        {"HTTP://www.quenlo.com/news", true},
        {"", false},
        {"www.quenlo.com/news", false},
        {"file:///etc/passwd", false},
        {"mailto:someone@quenlo.com", false},
        {"javascript:alert(1)", false},
        {"https://", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The counts are read before each case because opened addresses and beeps add up across
        // the loop.
        const size_t opened = services().openedUrls().size();
        const int beeps = services().beepCount();
        offer(c.url);
        EXPECT_EQ(bar->statusText(), "Version 4.1 available");
        bar->UpdateButton->simulatePush();
        EXPECT_EQ(services().openedUrls().size(), opened + (c.opened ? 1 : 0));
        EXPECT_EQ(services().beepCount(), beeps + (c.opened ? 0 : 1));
        // Pushing the button hides the offer whether or not the address opened.
        EXPECT_FALSE(bar->isStatusVisible());
        EXPECT_FALSE(bar->isUpdateButtonVisible());
    }
}

TEST_F(BottomBar, AHandlerRunsInsteadOfTheAddressAndALaterOfferReplacesIt) {
    int first = 0, second = 0;
    offer("https://www.quenlo.com/a", [&] { ++first; });
    // The second offer replaces both the first handler and the stored address.
    offer("https://www.quenlo.com/b", [&] { ++second; });
    // Calls the button's action directly, as a push would.
    bar->UpdateButtonAction();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // When a handler is set, no address reaches the browser.
    EXPECT_TRUE(services().openedUrls().empty());
    EXPECT_EQ(bar->UpdateURL, "https://www.quenlo.com/b");
}

}  // namespace
