// Covers: viewkit/views/VL2PushButtonView.cpp, the default-button container of viewkit/views/VL2HostWindow.cpp.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "platform/ui/Keys.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/theme/FlexibleTheme.h"
#include "viewkit/views/VL2PushButtonKeys.h"
#include "viewkit/views/VL2PushButtonView.h"

using namespace viewstest;

namespace {

// Each key is a one-character string of its key code, the form DoKeyDown takes.
const std::string kReturn(1, platform::keycode::kReturn);
const std::string kEnter(1, platform::keycode::kEnter);
const std::string kEscape(1, platform::keycode::kEscape);

// Used as the theme's primary colour and compared with pixels masked to their low 24 bits.
constexpr uint32_t kPrimary = 0x1675BD;

// A container that answers the keys for what it holds, as a sheet's overlay does.
class SheetContainer : public VL2ContainerView, public VL2DefaultButtonContainer {
public:
    // Searches only this container's own view list, so a search that starts inside the sheet never
    // reaches the window's buttons.
    std::vector<std::shared_ptr<VL2PushButtonView>> FindDefaultButtons() override {
        return VL2PushButtonView::FindDefaultButtons(VL2Surface_getViewList());
    }
};

// A push button that records its own Action event.
class ActionButton : public VL2PushButtonView {
public:
    std::vector<std::string> actions;

protected:
    // Records the spot's size, truncated to whole numbers, and the event position as "WxH at x y",
    // so a test can tell a push from code apart from a mouse push.
    void Action(const std::shared_ptr<Rect>& spot, int64_t x, int64_t y) override {
        actions.push_back(std::to_string(int(spot->Width)) + "x" + std::to_string(int(spot->Height)) + " at " +
                          std::to_string(x) + " " + std::to_string(y));
    }
};

// A headless window under an application whose flexible theme has a control font 16 high (the system font at 14),
// holding a focused view "field".
class PushButtons : public testing::Test {
protected:
    // The window is made after the application has its theme, and the field is focused last so
    // that key events sent to it can reach the push buttons.
    PushButtons() {
        application = platform::make<VL2Application>();
        auto theme = platform::make<FlexibleTheme>();
        theme->ControlFont = VL2Font::FontWithName("System", 14, /*bold=*/false, /*underline=*/false, /*italic=*/false);
        theme->PrimaryColor = platform::Color(kPrimary);
        theme->BackgroundColor = platform::Color(0xFFFFFF);
        application->Theme = theme;
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({0, 0, 400, 300});
        field = TestView::create("field", Rect(10, 10, 50, 20));
        field->setCanFocus(true);
        field->Attach(window);
        field->ChangeFocus(VL2Surface::TakeFocus);
    }
    // Clears the application object so the next test does not start with this one's application
    // and theme.
    ~PushButtons() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    // A button that counts its pushes under its caption.
    std::shared_ptr<VL2PushButtonView> button(const std::string& caption, const std::shared_ptr<VL2Surface>& surface,
                                              bool isDefault, bool isCancel) {
        // The action records the caption, so the tests read which buttons fired, and in what
        // order, from pushed.
        auto made = VL2PushButtonView::Button(caption, [this, caption] { pushed.push_back(caption); });
        made->IsDefault = isDefault;
        made->IsCancel = isCancel;
        made->Move(100, 10 + 30 * int64_t(pushed.size() + 1), /*refresh=*/false);
        // Returns the button after attaching it, so callers can go on changing it.
        return made->AttachChained(surface);
    }

    // Declared before the other members, so it is constructed before the constructor body makes
    // the application and window.
    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<TestView> field;
    std::vector<std::string> pushed;
};

}  // namespace

TEST_F(PushButtons, TheCaptionWidthPlusTwoMarginsByTheFontHeightPlusOneMargin) {
    auto font = application->Theme->ControlFont;
    // The font is 16 high and its margin is 6, so a caption 40 wide gives 40 + 2 x 6 = 52, an
    // empty caption gives 12, and every button is 16 + 6 = 22 high.
    ASSERT_EQ(font->Height, 16);
    EXPECT_EQ(font->Margin, 6);
    VL2Graphics measure;
    measure.setFont(font);
    ASSERT_EQ(measure.StringWidth("Apply"), 40);
    struct Case {
        const char* caption;
        double width;
    };
    for (const Case& c : {Case{"Apply", 52}, Case{"", 12}}) {
        auto made = VL2PushButtonView::Button(c.caption, [] {});
        EXPECT_EQ(made->IntrinsicSize().Width, c.width) << c.caption;
        EXPECT_EQ(made->IntrinsicSize().Height, 22) << c.caption;
        EXPECT_TRUE(FrameIs(*made, 0, 0, c.width, 22));  // AutoSize at creation
        // Making a button does not attach it to any surface.
        EXPECT_EQ(made->mSurface(), nullptr);
    }
}

TEST_F(PushButtons, AClickInsideFiresActnOnceAndAPressReleasedOutsideFiresNothingAndEnds) {
    auto ok = button("OK", window, /*isDefault=*/false, /*isCancel=*/false);
    ASSERT_TRUE(ok->DoMouseDown(3, 3));
    ok->DoMouseUp(4, 4);
    EXPECT_EQ(pushed, std::vector<std::string>{"OK"});

    ASSERT_TRUE(ok->DoMouseDown(3, 3));
    EXPECT_EQ(ok->controlState(), VL2Control::State::Pressed);
    bool cancelled = false;
    // Dragging to x = 200 takes the pointer outside the button; releasing there fires nothing and
    // ends the press, clearing DownFrame and MouseWithin.
    ok->DoMouseDrag(200, 3, cancelled);
    ok->DoMouseUp(200, 3);
    EXPECT_EQ(pushed, std::vector<std::string>{"OK"});
    EXPECT_EQ(ok->DownFrame, nullptr);
    EXPECT_FALSE(ok->MouseWithin);
}

TEST_F(PushButtons, TheThemeFillsADefaultButtonWithThePrimaryColourAndDarkerWhilePressed) {
    auto ok = button("OK", window, /*isDefault=*/true, /*isCancel=*/false);
    // Paints the window, then reads a pixel 4 across and 11 down inside the button, masking off
    // the top byte to compare colours alone.
    auto fillAt = [&] {
        headless->paint();
        return headless->pixel(ok->Left() + 4, ok->Top() + 11) & 0xFFFFFF;
    };
    EXPECT_EQ(fillAt(), kPrimary);
    ok->DoMouseDown(3, 3);
    // While pressed, the fill is whatever the theme's PressedColor makes of the primary colour.
    EXPECT_EQ(fillAt(), (application->Theme->PressedColor(platform::Color(kPrimary)).value() & 0xFFFFFF));
    ok->DoMouseUp(3, 3);
    EXPECT_EQ(fillAt(), kPrimary);
}

TEST_F(PushButtons, ReturnEnterAndEscapePushTheFirstMarkedButtonThatIsEnabledAndShown) {
    struct Case {
        const char* name;
        std::string key;
        // Buttons in tree order: caption, then which marks and states.
        bool firstDefaultEnabled;
        bool firstDefaultVisible;
        bool handled;
        std::vector<std::string> pushed;
    };
    const Case cases[] = {
        {"Return", kReturn, true, true, true, {"first"}},
        {"Enter", kEnter, true, true, true, {"first"}},
        {"Escape", kEscape, true, true, true, {"cancel"}},
        {"another key", "x", true, true, false, {}},
        {"the first default is disabled", kReturn, false, true, true, {"second"}},
        {"the first default is hidden", kReturn, true, false, true, {"second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pushed.clear();
        auto box = TestContainer::create("box", Rect(90, 0, 200, 200));
        box->Attach(window);
        // The box is attached before the other two buttons, so its nested button is met first in
        // the search.
        auto first = button("first", box, /*isDefault=*/true, /*isCancel=*/false);  // nested, so met first
        first->Enabled = c.firstDefaultEnabled;
        first->setVisible(c.firstDefaultVisible);
        auto cancel = button("cancel", window, /*isDefault=*/false, /*isCancel=*/true);
        auto second = button("second", window, /*isDefault=*/true, /*isCancel=*/false);
        pushed.clear();
        EXPECT_EQ(field->DoKeyDown(c.key), c.handled);
        EXPECT_EQ(pushed, c.pushed);
        // Detaching removes the case's buttons so the next case starts with only the focused
        // field.
        for (const auto& view : std::vector<std::shared_ptr<VL2View>>{box, cancel, second}) view->Detach();
    }
}

TEST_F(PushButtons, WithNoButtonThatCanBePushedTheKeyStaysUnhandled) {
    auto hiddenBox = TestContainer::create("box", Rect(90, 0, 200, 200));
    hiddenBox->Attach(window);
    // A button inside a hidden container counts as not shown, the disabled default is passed over,
    // and the plain button is neither default nor cancel, so no key finds a button.
    button("inside", hiddenBox, /*isDefault=*/true, /*isCancel=*/false);
    hiddenBox->setVisible(false);
    auto off = button("off", window, /*isDefault=*/true, /*isCancel=*/false);
    off->Enabled = false;
    button("plain", window, /*isDefault=*/false, /*isCancel=*/false);
    EXPECT_FALSE(field->DoKeyDown(kReturn));
    EXPECT_FALSE(field->DoKeyDown(kEscape));
    EXPECT_TRUE(pushed.empty());
}

TEST_F(PushButtons, InsideASheetOnlyTheSheetsButtonsAnswer) {
    button("window OK", window, /*isDefault=*/true, /*isCancel=*/true);
    auto sheet = platform::make<SheetContainer>();
    sheet->setFrame(Rect(50, 50, 300, 200));
    sheet->Attach(window);
    auto inner = TestContainer::create("inner", Rect(0, 0, 300, 200));
    inner->Attach(sheet);
    auto sheetField = TestView::create("sheet field", Rect(0, 0, 40, 20));
    sheetField->Attach(inner);
    // From a view nested two levels down, and from the sheet itself, the search stops at the
    // sheet.
    EXPECT_EQ(VL2PushButtonView::FindDefaultButtonContainer(sheetField).get(),
              static_cast<VL2DefaultButtonContainer*>(sheet.get()));
    EXPECT_EQ(VL2PushButtonView::FindDefaultButtonContainer(sheet).get(),
              static_cast<VL2DefaultButtonContainer*>(sheet.get()));

    EXPECT_FALSE(sheetField->DoKeyDown(kReturn));  // the window's default button is not reached
    button("sheet OK", inner, /*isDefault=*/true, /*isCancel=*/false);
    EXPECT_TRUE(sheetField->DoKeyDown(kReturn));
    // The sheet holds no cancel button, so Escape stays unhandled even though the window has one.
    EXPECT_FALSE(sheetField->DoKeyDown(kEscape));
    EXPECT_EQ(pushed, std::vector<std::string>{"sheet OK"});
    // The window's field is outside the sheet, so its search reaches the window's button.
    EXPECT_TRUE(field->DoKeyDown(kEscape));  // the window's button is marked both ways
    EXPECT_EQ(pushed.back(), "window OK");
}

TEST_F(PushButtons, APushFromCodeIgnoresTheStatesFiresOnceAndNeverDrawsThePress) {
    auto ok = button("OK", window, /*isDefault=*/false, /*isCancel=*/false);
    ok->Enabled = false;
    // A push from code fires even on a disabled button and leaves no pressed state behind.
    ok->simulatePush();
    EXPECT_EQ(pushed, std::vector<std::string>{"OK"});
    EXPECT_FALSE(ok->MouseWithin);
    EXPECT_EQ(ok->DownFrame, nullptr);

    auto unbound = platform::make<ActionButton>();
    unbound->setFrame(Rect(20, 30, 41, 21));
    unbound->simulatePush();  // the whole button as its spot, at its centre in its surface's coordinates
    // The unattached button's centre is 20 + 41 / 2 and 30 + 21 / 2, the halves dropped, giving 40
    // 40; a mouse push instead reports the event's own position.
    EXPECT_EQ(unbound->actions, std::vector<std::string>{"41x21 at 40 40"});
    unbound->DoMouseDown(1, 2);
    unbound->DoMouseUp(1, 2);
    EXPECT_EQ(unbound->actions.back(), "41x21 at 1 2");
}

TEST_F(PushButtons, TheFirstPushButtonMadeRegistersTheKeysUnlessAHandlerIsThere) {
    // Clearing the handler first means the button made next must register one.
    Vorlen2Engine::VL2SetPushButtonKeyHandler(nullptr);
    auto ok = button("OK", window, /*isDefault=*/true, /*isCancel=*/false);
    auto handler = Vorlen2Engine::VL2PushButtonKeyHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->isDefaultButtonKey(kEnter));
    EXPECT_FALSE(handler->isCancelButtonKey(kReturn));
    // A second button leaves the handler that is already there in place.
    button("more", window, /*isDefault=*/false, /*isCancel=*/false);
    EXPECT_EQ(Vorlen2Engine::VL2PushButtonKeyHandler(), handler);

    RecordingArchive archive;
    ok->encodeWithCoder(archive);
    // The caption is archived as the last key, "text".
    EXPECT_EQ(archive.keys.back(), "text");
    EXPECT_EQ(archive.values["text"], platform::Variant("OK"));
    EXPECT_NE(std::dynamic_pointer_cast<VL2PushButtonView>(madeByRegistry("VL2PushButtonView")), nullptr);
}
