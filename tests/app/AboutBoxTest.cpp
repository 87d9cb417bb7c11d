// Covers: app/AboutBox.cpp, app/PenwickApplication.cpp (the About item).

#include "app/AboutBox.h"

#include <gtest/gtest.h>

#include "screens/PWKPictures.h"
#include "tests/support/AppTestSupport.h"
#include "viewkit/controls/VL2PictureView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/theme/VL2Graphics.h"

using namespace apptest;

namespace {

// Both control and command are set, so pressing 'w' with these modifiers stands for the Ctrl+W
// close shortcut in the test below.
constexpr platform::Modifiers kCommand{.control = true, .command = true};

// Each test starts the application and keeps its headless main window; TearDown calls
// QXAboutBoxKit::QXAboutWindowDidClose after every test, whether or not the box was closed.
class AboutBox : public AppTest {
protected:
    void SetUp() override {
        start();
        main = headlessWindow();
    }
    void TearDown() override { QXAboutBoxKit::QXAboutWindowDidClose(); }

    void chooseAbout() { desktop.chooseMenuItem(item("Help", "About Penwick"), nullptr); }
    // Returns the open about box's platform window as a headless window, or null when no box is
    // open, so callers that dereference it must open the box first.
    std::shared_ptr<platform::HeadlessWindow> aboutWindow() {
        auto open = QXAboutBoxKit::QXAboutBoxWindow();
        return open ? std::static_pointer_cast<platform::HeadlessWindow>(open->platformWindow()) : nullptr;
    }

    std::shared_ptr<platform::HeadlessWindow> main;
};

TEST_F(AboutBox, TheAboutItemOpensOneCentredFixedWindow) {
    chooseAbout();
    auto about = QXAboutBoxKit::QXAboutBoxWindow();
    ASSERT_TRUE(about);
    EXPECT_EQ(aboutWindow()->title(), "About Penwick");
    EXPECT_EQ(aboutWindow()->bounds(), (platform::PixelRect{497, 422, 285, 179}));
    // Equal minimum and maximum sizes mean the box cannot be resized.
    EXPECT_EQ(aboutWindow()->minimumSize(), aboutWindow()->maximumSize());
    EXPECT_EQ(desktop.frontWindow(), aboutWindow());
    EXPECT_EQ(about->StaticAppName()->Text(), "Penwick");
    EXPECT_EQ(about->StaticAppName()->Style, VL2StaticTextView::TitleStyle);
    EXPECT_EQ(about->StaticText1()->Text(), "4.0 (4.0.1)");
    EXPECT_EQ(about->StaticCopyright()->Text(), PenwickApplication::kCopyright);
    EXPECT_EQ(about->IconView()->Contents, AppIconPicture());
    EXPECT_NE(AppIconPicture(), nullptr);

    // The box is moved, its text changed and the main window brought forward. The second request
    // must then bring the same object to the front with the edited text and no third window.
    aboutWindow()->moveTo(5, 5);
    about->StaticCopyright()->setText("changed");
    main->activate();
    chooseAbout();
    EXPECT_EQ(desktop.frontWindow(), aboutWindow());
    EXPECT_EQ(QXAboutBoxKit::QXAboutBoxWindow(), about);
    EXPECT_EQ(about->StaticCopyright()->Text(), "changed");
    EXPECT_EQ(desktop.windows().size(), 2u);
}

// The copyright line is whole in the window: its lines, broken between words, fit the label's width and height
// and hold every word.
TEST_F(AboutBox, TheCopyrightLineShowsWhole) {
    chooseAbout();
    auto label = QXAboutBoxKit::QXAboutBoxWindow()->StaticCopyright();
    ASSERT_TRUE(label);
    EXPECT_LE(label->Left() + label->Width(), AboutWindow::kWidth);
    EXPECT_LE(label->Top() + label->Height(), AboutWindow::kHeight);
    VL2Graphics g;
    label->setupForSize(g);
    const auto lines = AboutWindow::linesBetweenWords(g, label->Text(), int64_t(label->Width()));
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(g.StringWidth(line), label->Width()) << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, PenwickApplication::kCopyright);
    // With the text height times the line count, three lines of 15 points need a label at least 45
    // tall.
    EXPECT_LE(g.TextHeight() * int64_t(lines.size()), label->Height());
    EXPECT_EQ(AboutWindow::linesBetweenWords(g, "", 100), std::vector<std::string>{});
}

// Ctrl+W closes the about box, not the main window; the next request opens a new one at the centre again.
TEST_F(AboutBox, CtrlWClosesItAndTheNextRequestOpensANewOne) {
    chooseAbout();
    auto first = QXAboutBoxKit::QXAboutBoxWindow();
    aboutWindow()->moveTo(5, 5);
    // pressKey returns true when the key was handled; only the main window is left afterwards.
    EXPECT_TRUE(aboutWindow()->pressKey('w', kCommand));
    EXPECT_EQ(QXAboutBoxKit::QXAboutBoxWindow(), nullptr);
    EXPECT_EQ(desktop.windows(), (std::vector<std::shared_ptr<platform::PlatformWindow>>{main}));

    chooseAbout();
    EXPECT_NE(QXAboutBoxKit::QXAboutBoxWindow(), first);
    // The reopened box ignores the earlier move to 5, 5 and gets the centred bounds again.
    EXPECT_EQ(aboutWindow()->bounds(), (platform::PixelRect{497, 422, 285, 179}));
}

TEST_F(AboutBox, ClosingTheMainWindowClosesItAndEndsTheRun) {
    chooseAbout();
    EXPECT_TRUE(main->requestClose());
    EXPECT_EQ(QXAboutBoxKit::QXAboutBoxWindow(), nullptr);
    EXPECT_TRUE(desktop.windows().empty());
    // The quit is checked only after the desktop advances 100, so it is not expected at once.
    desktop.advance(100);
    EXPECT_TRUE(desktop.isQuitting());
}

TEST(AboutVersionLine, StageSuffixFollowsThePatchNumber) {
    struct Case {
        int64_t stage;
        const char* line;
    };
    // Stage 0 appends "dr", 1 "a" and 2 "b", each followed by the last argument (3). Stage 3 and
    // any higher stage, such as 7, add no suffix; for example, stage 1 gives "4.0 (4.0.1a3)".
    const Case cases[] = {
        {0, "4.0 (4.0.1dr3)"}, {1, "4.0 (4.0.1a3)"}, {2, "4.0 (4.0.1b3)"}, {3, "4.0 (4.0.1)"}, {7, "4.0 (4.0.1)"}};
    for (const Case& c : cases) EXPECT_EQ(AboutWindow::versionLine(4, 0, 1, c.stage, 3), c.line) << c.stage;
}

}  // namespace
