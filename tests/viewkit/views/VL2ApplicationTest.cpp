// Covers: viewkit/views/VL2Application.cpp, viewkit/views/VL2HostWindow.cpp,
//         viewkit/theme/Vorlen2Theme.cpp, viewkit/desktop/VL2MenuItem.cpp.

#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/headless/Headless.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/core/VL2CodingFactory.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2HostWindow.h"

using namespace viewstest;
using namespace platform::literals;

namespace {

// An application class as the program's will be: it logs the events it receives and may supply a theme.
class TestApplication : public VL2Application {
public:
    // Each overridden hook appends its name, plus any path or message category, so a test can
    // compare the exact order of the events delivered.
    std::vector<std::string> log;
    // Returned by DefaultTheme only when answerDefaultTheme is true. It may be left null to check
    // the fallback to the default theme.
    std::shared_ptr<VL2Theme> wanted;
    bool answerDefaultTheme = false;
    // Returned by CancelClose. With true, desktop.requestQuit() answers false in the desktop
    // events test.
    bool refuseQuit = false;
    // At its own opening: were the registry and the theme in place?
    bool registryFilledAtOpening = false;
    // Snapshot of Theme taken inside Opening, so a test can check that setup installed a theme
    // before the hook ran.
    std::shared_ptr<VL2Theme> themeAtOpening;

protected:
    void Activate() override { log.push_back("Activate"); }
    VL2EventAnswer<bool> CancelClose() override {
        log.push_back("CancelClose");
        return refuseQuit;
    }
    void Close() override { log.push_back("Close"); }
    void Deactivate() override { log.push_back("Deactivate"); }
    VL2EventAnswer<std::shared_ptr<VL2Theme>> DefaultTheme() override {
        log.push_back("DefaultTheme");
        // std::nullopt means "no answer", which the setup treats like a null answer and falls back
        // to VL2DefaultTheme.
        if (!answerDefaultTheme) return std::nullopt;
        return wanted;
    }
    void EnableMenuItems() override { log.push_back("EnableMenuItems"); }
    void HandleMessage(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>& message) override {
        log.push_back("HandleMessage " + message->category);
    }
    void NewDocument() override { log.push_back("NewDocument"); }
    void OpenDocument(const std::string& path) override { log.push_back("OpenDocument " + path); }
    void Opening() override {
        log.push_back("Opening");
        const auto* registry = VL2CodingFactory::factoryLibrary();
        // True only when the registry exists and holds entries for both VL2View and VL2Pinning.
        registryFilledAtOpening =
            registry && registry->find(VL2CodingFactory::typeIdentifierForObjectTypeName("VL2View")) &&
            registry->find(VL2CodingFactory::typeIdentifierForObjectTypeName("VL2Pinning"));
        themeAtOpening = Theme;
    }
    VL2EventAnswer<bool> UnhandledException(std::exception_ptr) override {
        log.push_back("UnhandledException");
        // Answering true is what desktop.notifyUnhandledException passes back to its caller.
        return true;
    }
};

// A window host whose root views the tests attach.
class TestWindow : public VL2HostWindow {
public:
    using VL2HostWindow::VL2HostWindow;
    using VL2HostWindow::mWindowBounds;
    // static_pointer_cast does no runtime check. It is only valid while platformWindow() really is
    // a HeadlessWindow.
    std::shared_ptr<platform::HeadlessWindow> headless() const {
        return std::static_pointer_cast<platform::HeadlessWindow>(platformWindow());
    }
    int resizedEvents = 0;
    std::vector<std::string> messages;

protected:
    // Counts Resized calls. The pinning test expects exactly one after the size settles.
    void Resized() override { ++resizedEvents; }
    void HandleMessage(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>& message) override {
        messages.push_back(message->category);
    }
};

// A platform window that hosts no views: its sink is a plain listener.
class PlainSink : public platform::Object, public platform::WindowEventSink {};

// Declaration order matters here: desktop is constructed before application. Creating the
// TestApplication registers it as the engine's application object, and the destructor clears that
// so the next test starts without one.
class Application : public testing::Test {
protected:
    Application() : application(platform::make<TestApplication>()) {}
    ~Application() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    // The window is both shown and activated. The first activation raises Activate on the
    // application, and each later call makes the new window the front one, at index 0.
    std::shared_ptr<TestWindow> openWindow(int width = 300, int height = 200) {
        platform::WindowOptions options;
        options.width = width;
        options.height = height;
        auto window = platform::make<TestWindow>(options);
        window->headless()->show();
        window->headless()->activate();
        return window;
    }

    platform::HeadlessApplication desktop;
    std::shared_ptr<TestApplication> application;
};

}  // namespace

// Calling quit() before run() makes run() return right after the opening event. The log therefore
// reads DefaultTheme, Opening, Close, which shows the setup asked for the theme and filled the
// registry before the application's own Opening hook ran.
TEST_F(Application, SetUpRunsOnceBeforeTheApplicationsOwnOpening) {
    EXPECT_EQ(Vorlen2Engine::VL2ApplicationObject(), application);
    EXPECT_EQ(application->Theme, nullptr);
    desktop.quit();
    desktop.run();  // raises the opening event, then returns at once
    EXPECT_EQ(application->log, (std::vector<std::string>{"DefaultTheme", "Opening", "Close"}));
    EXPECT_TRUE(application->registryFilledAtOpening);
    ASSERT_NE(application->themeAtOpening, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<VL2DefaultTheme>(application->themeAtOpening), nullptr);
    EXPECT_NE(application->Theme->ControlFont, nullptr);

    auto before = application->Theme;
    // setup is idempotent: the theme pointer and the three-entry log stay the same.
    application->standardVorlenSetup();  // a second call changes nothing
    EXPECT_EQ(application->Theme, before);
    EXPECT_EQ(application->log.size(), 3u);
}

TEST_F(Application, TheApplicationsThemeIsUsedAndNilFallsBackToTheDefault) {
    auto own = platform::make<VL2DefaultTheme>();
    own->BackgroundColor = Color(0x123456);
    application->answerDefaultTheme = true;
    application->wanted = own;
    // An answered theme is used as is, so Theme is the very same pointer, not a copy.
    application->standardVorlenSetup();
    EXPECT_EQ(application->Theme, own);

    auto other = platform::make<TestApplication>();
    other->answerDefaultTheme = true;  // answers nil
    // Answering with a null theme is not accepted. Theme becomes a VL2DefaultTheme instead.
    other->standardVorlenSetup();
    EXPECT_NE(std::dynamic_pointer_cast<VL2DefaultTheme>(other->Theme), nullptr);
}

TEST_F(Application, DesktopEventsReachTheApplicationClassUnderTheirOwnNames) {
    auto window = openWindow();  // the first active window activates the application
    window->headless()->deactivate();
    desktop.validateMenus();
    desktop.notifyDocumentCreated();
    desktop.notifyDocumentOpened("/tmp/old.pwkd");
    // notifyUnhandledException returns the hook's answer, true here.
    EXPECT_TRUE(desktop.notifyUnhandledException(std::make_exception_ptr(platform::RuntimeException("x"))));
    application->refuseQuit = true;
    // refuseQuit makes CancelClose answer true, so the quit request is refused.
    EXPECT_FALSE(desktop.requestQuit());
    EXPECT_EQ(application->log,
              (std::vector<std::string>{"Activate", "Deactivate", "EnableMenuItems", "NewDocument",
                                        "OpenDocument /tmp/old.pwkd", "UnhandledException", "CancelClose"}));
    // A plain VL2Application with no overrides answers false to this event.
    EXPECT_FALSE(platform::make<VL2Application>()->Event_AppleEventReceived(nullptr, "aevt", "odoc"));
}

TEST_F(Application, ItEndsEveryResponderChainAndAnswersNoAction) {
    EXPECT_FALSE(application->respondsToMethod("newDeposit"));
    EXPECT_FALSE(application->respondsToMethod(""));
    EXPECT_THROW(application->performMethod("newDeposit", {}), VL2MethodNotFoundException);
    EXPECT_EQ(application->nextResponder(), nullptr);
    // The application ends the chain, so setting any next responder throws, whether null or
    // itself.
    EXPECT_THROW(application->setNextResponder(nullptr), platform::TypeMismatchException);
    EXPECT_THROW(application->setNextResponder(application), platform::TypeMismatchException);

    // A message no view or window handles rises to the application's class.
    auto window = openWindow();
    auto view = TestView::create("v", Rect(0, 0, 10, 10));
    view->Attach(window);
    // The window's HandleMessage only records the category. The message still reaches the
    // application, which logs "HandleMessage custom".
    Vorlen2Engine::VL2SendMessage(nullptr, view, Vorlen2Utilities::VL2MakeMessage("custom", "ping"_4cc));
    EXPECT_EQ(window->messages, (std::vector<std::string>{"custom"}));
    EXPECT_EQ(application->log.back(), "HandleMessage custom");
}

TEST_F(Application, AMenuItemWhoseActionOnlyTheApplicationCouldAnswerStaysDisabled) {
    auto window = openWindow();
    auto field = TestView::create("field", Rect(0, 0, 10, 10));
    field->Attach(window);
    window->beginFocusWithView(field);
    auto item = platform::make<VL2MenuItem>();
    item->actionSelector = "newDeposit";
    item->setEnabled(true);
    // The selector is looked up on the focus view, then the window, then the application. None
    // answers "newDeposit", so the item turns itself off even though it was enabled by hand.
    item->Event_MenuBarSelected();  // focus view, window, application: nobody answers
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(item->Event_MenuItemSelected());
}

TEST_F(Application, SearchesWalkTheWindowsThatHostViewsFrontFirst) {
    auto back = openWindow();
    auto front = openWindow();  // activated last: index 0
    auto plain = std::make_shared<PlainSink>();
    auto plainWindow = desktop.createHeadlessWindow();
    plainWindow->setEventSink(plain);
    plainWindow->show();

    auto wanted = TestView::create("wanted", Rect(0, 0, 10, 10));
    auto box = TestContainer::create("box", Rect(0, 0, 50, 50));
    wanted->Attach(box);
    box->Attach(back);
    // The count includes the plain window, whose sink hosts no views.
    ASSERT_EQ(application->WindowCount(), 3);
    EXPECT_EQ(application->WindowAt(0), front);
    EXPECT_EQ(application->findViewByName("wanted", /*descend=*/true, /*visibleOnly=*/false), wanted);
    // The dotted path goes through the container name, then the view name.
    EXPECT_EQ(Vorlen2Engine::VL2ApplicationFindViewByPath("box.wanted"), wanted);
    EXPECT_EQ(application->findViewByName("missing", /*descend=*/true, /*visibleOnly=*/false), nullptr);

    EXPECT_EQ(application->focusView(), nullptr);
    auto field = TestView::create("field", Rect(0, 0, 10, 10));
    field->Attach(back);
    back->beginFocusWithView(field);  // only the back window has a focus view
    // Only the back window has a focus view, so that view is the answer.
    EXPECT_EQ(application->focusView(), field);
    EXPECT_TRUE(field->hasFocus());
    auto other = TestView::create("other", Rect(0, 0, 10, 10));
    other->Attach(front);
    front->beginFocusWithView(other);
    // Once both windows hold a focus view, the front window's wins.
    EXPECT_EQ(application->focusView(), other);
    EXPECT_EQ(std::dynamic_pointer_cast<VL2Proxy>(front->firstResponder())->target(), other);
}

TEST_F(Application, RefreshTellsAndRepaintsOnlyTheWindowsThatHostViews) {
    auto window = openWindow();
    auto box = TestContainer::create("box", Rect(0, 0, 50, 50));
    box->Attach(window);
    std::vector<std::shared_ptr<VL2Theme>> seen;
    struct ThemeView : public TestView {
        std::vector<std::shared_ptr<VL2Theme>>* seen = nullptr;
        void Event_ThemeChanged(const std::shared_ptr<VL2Theme>& theme) override { seen->push_back(theme); }
    };
    auto nested = platform::make<ThemeView>();
    nested->seen = &seen;
    nested->Attach(box);
    auto plainWindow = desktop.createHeadlessWindow();
    auto plain = std::make_shared<PlainSink>();
    plainWindow->setEventSink(plain);
    plainWindow->show();
    // The counts start from zero, so the checks below see only what the theme change caused.
    window->headless()->clearInvalidations();
    plainWindow->clearInvalidations();

    auto theme = platform::make<VL2DefaultTheme>();
    Vorlen2Theme::VL2Theme_ChangeTheme(theme);
    EXPECT_EQ(application->Theme, theme);
    EXPECT_EQ(seen, (std::vector<std::shared_ptr<VL2Theme>>{theme}));  // down through the container
    // One invalidation goes to the window that hosts views, and none to the plain window.
    EXPECT_EQ(window->headless()->invalidations().size(), 1u);
    EXPECT_TRUE(plainWindow->invalidations().empty());
    Vorlen2Theme::VL2Theme_ChangeTheme(theme);  // the current theme again refreshes again
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(window->headless()->invalidations().size(), 2u);
}

TEST_F(Application, ChangingTheThemeNeedsTheApplicationBase) {
    Vorlen2Engine::VL2SetApplicationObject(nullptr);
    // No application object gives NilObjectException. An object that is not a VL2Application gives
    // IllegalCastException.
    EXPECT_THROW(Vorlen2Theme::VL2Theme_ChangeTheme(platform::make<VL2DefaultTheme>()), platform::NilObjectException);
    Vorlen2Engine::VL2SetApplicationObject(platform::make<PlainSink>());
    EXPECT_THROW(Vorlen2Theme::VL2Theme_ChangeTheme(platform::make<VL2DefaultTheme>()),
                 platform::IllegalCastException);
}

TEST_F(Application, TheWindowPaintsItsRootViewsOverTheThemesBackground) {
    application->standardVorlenSetup();
    application->Theme->BackgroundColor = Color(0x808080);
    auto window = openWindow(100, 80);
    auto left = TestView::create("left", Rect(0, 0, 30, 30));
    left->BackgroundColor = Color(0xFF0000);
    auto faded = TestView::create("faded", Rect(50, 0, 30, 30));
    faded->BackgroundColor = Color(0x0000FF);
    faded->Opacity = 0.5;
    left->Attach(window);
    faded->Attach(window);
    window->headless()->paint();
    // The mask drops the alpha byte, so only RGB is compared.
    auto pixel = [&](int x, int y) { return window->headless()->pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(pixel(40, 40), 0x808080u);
    // Blue channel: half of 0x80 plus half of 0xFF is about 191. Red channel: only the grey's
    // half, 0x40, since blue has no red. Both checks allow a tolerance of 2.
    EXPECT_NEAR(int(pixel(60, 10) & 0xFF), 0x80 / 2 + 0xFF / 2, 2);  // blue at half over grey
    EXPECT_NEAR(int((pixel(60, 10) >> 16) & 0xFF), 0x80 / 2, 2);

    // A repaint request of a view reaches the platform window as that area.
    window->headless()->clearInvalidations();
    // The request is cut to left's 30 x 30 frame. That gives 5,5 with size 25 x 25, and the window
    // coordinates equal the view's because left sits at 0,0.
    left->RefreshRect(Rect(5, 5, 100, 100));
    EXPECT_EQ(window->headless()->invalidations(),
              (std::vector<platform::PixelRect>{{5, 5, 25, 25}}));
}

TEST_F(Application, APinnedRootViewFollowsTheWindowsSize) {
    auto window = openWindow(300, 200);
    EXPECT_EQ(window->mWindowBounds->Width, 300);
    auto bar = TestView::create("bar", Rect(0, 170, 300, 30));
    bar->Pinning->lockBottomWidth();
    auto box = TestContainer::create("box", Rect(10, 10, 100, 100));
    box->Pinning->MakeFlexible();
    auto corner = TestView::create("corner", Rect(80, 80, 20, 20));
    corner->Pinning->lockBottomRight();
    corner->Attach(box);
    bar->Attach(window);
    box->Attach(window);

    // Growing by 50 x 60 gives these frames. The bar's top becomes 170+60=230 and its width
    // 300+50=350. The box becomes 150 x 160. The corner moves to 80+50=130 and 80+60=140.
    window->headless()->resize(350, 260);  // a live step
    EXPECT_TRUE(FrameIs(*bar, 0, 230, 350, 30));
    EXPECT_TRUE(FrameIs(*box, 10, 10, 150, 160));
    EXPECT_TRUE(FrameIs(*corner, 130, 140, 20, 20));
    desktop.advance(1000);  // the size settles: Resized finds nothing left to change
    // After settling, Resized runs once, and the frames are unchanged.
    EXPECT_EQ(window->resizedEvents, 1);
    EXPECT_TRUE(FrameIs(*bar, 0, 230, 350, 30));
    window->headless()->resize(300, 200);
    // Shrinking back restores the original frames exactly.
    EXPECT_TRUE(FrameIs(*bar, 0, 170, 300, 30));
    EXPECT_TRUE(FrameIs(*corner, 80, 80, 20, 20));
}
