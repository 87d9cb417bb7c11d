// Covers: viewkit/views/VL2ContainerView.cpp, viewkit/views/VL2HostWindow.cpp, viewkit/views/VL2View.cpp.

#include <gtest/gtest.h>

#include <optional>

#include "platform/Exceptions.h"
#include "platform/canvas/Picture.h"
#include "platform/headless/Headless.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/VorlenStandardProperties.h"
#include "viewkit/views/VL2DragObject.h"
#include "viewkit/views/VL2HostWindow.h"

using namespace viewstest;
using namespace platform::literals;

namespace {

// A view that counts the focus it gains and loses.
class FocusView : public TestView {
public:
    // These count the focus events the view receives, so tests can check how many times it gained
    // or lost focus.
    int got = 0;
    int lost = 0;

protected:
    void Event_GotFocus() override { ++got; }
    void Event_LostFocus() override { ++lost; }
};

// A window with a container holding a field.
class Surfaces : public testing::Test {
protected:
    // The members are built in declaration order, so the headless application exists before the
    // constructor body creates the window; the window's platform window is then cast to the
    // headless type so tests can drive it.
    Surfaces() {
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        box = TestContainer::create("box", Rect(10, 10, 100, 100));
        box->Attach(window);
        field = platform::make<FocusView>();
        field->setFrame(Rect(5, 5, 50, 20));
        field->Attach(box);
    }
    // Clears the engine's application object so that an application registered during one test
    // does not carry over into the next.
    ~Surfaces() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<TestContainer> box;
    std::shared_ptr<FocusView> field;
};

}  // namespace

TEST_F(Surfaces, DetachingTheFocusViewFromAContainerTellsItThatItLostTheFocus) {
    window->beginFocusWithView(field);
    ASSERT_EQ(field->got, 1);
    // Detaching the view that has focus sends it LostFocus, removes it from the box's list and
    // clears its surface.
    field->Detach();
    EXPECT_EQ(field->lost, 1);
    EXPECT_TRUE(box->VL2Surface_getViewList().empty());
    EXPECT_EQ(field->mSurface(), nullptr);
    // The window's record of the current focus view is not updated by the detach.
    EXPECT_EQ(window->currentFocusView(), field);  // the window's record is left to the window

    // A view without the focus leaves quietly.
    auto other = TestView::create("other", Rect(0, 0, 5, 5));
    other->Attach(box);
    other->Detach();
    // A view that never had focus gets no LostFocus when it is detached, so the count stays 1.
    EXPECT_EQ(field->lost, 1);
}

TEST_F(Surfaces, DetachingAViewASurfaceDoesNotListFails) {
    auto stray = TestView::create("stray", Rect(0, 0, 5, 5));
    EXPECT_THROW(box->VL2Surface_DetachView(stray), platform::OutOfBoundsException);
    EXPECT_THROW(window->VL2Surface_DetachView(stray), platform::OutOfBoundsException);
    // field is listed by the box, not by the window, so the window cannot detach it.
    EXPECT_THROW(window->VL2Surface_DetachView(field), platform::OutOfBoundsException);  // not a root view
    EXPECT_EQ(box->VL2Surface_getViewList().size(), 1u);
    EXPECT_EQ(window->VL2Surface_getViewList().size(), 1u);

    // A view linked quietly is not listed, so detaching it loudly fails and leaves its link in place.
    stray->Attach(box, /*quiet=*/true);
    EXPECT_THROW(stray->Detach(), platform::OutOfBoundsException);
    EXPECT_EQ(stray->mSurface(), box);
}

TEST_F(Surfaces, TextIsMeasuredAtTheResolutionOfTheWindowThatOpenedActivatedOrChangedScaleLast) {
    headless->setScaleFactor(2);
    // The shared picture is cleared first, so the picture checked next can only come from the
    // window being shown.
    VL2Graphics::setSharedMeasuringPicture(nullptr);
    headless->show();  // opening
    auto picture = VL2Graphics::SharedMeasuringPicture();
    ASSERT_NE(picture, nullptr);
    // The measuring picture is one pixel wide and takes the scale of the window that opened.
    EXPECT_EQ(picture->width(), 1);
    EXPECT_EQ(picture->scale(), 2);

    auto other = platform::make<VL2HostWindow>();
    auto otherHeadless = std::static_pointer_cast<platform::HeadlessWindow>(other->platformWindow());
    otherHeadless->show();
    otherHeadless->activate();
    // Activating the other window, which has scale 1, moves the measuring scale to 1; reactivating
    // the first brings it back to 2.
    EXPECT_EQ(VL2Graphics::SharedMeasuringPicture()->scale(), 1);
    headless->activate();
    EXPECT_EQ(VL2Graphics::SharedMeasuringPicture()->scale(), 2);
    // A change of scale on a window that is not active still sets the measuring scale.
    otherHeadless->setScaleFactor(1.5);
    EXPECT_EQ(VL2Graphics::SharedMeasuringPicture()->scale(), 1.5);
    // A graphics object made with no picture reports a width of 1.
    EXPECT_EQ(platform::make<VL2Graphics>()->Width, 1);
}

TEST_F(Surfaces, HighlightingAContainerHighlightsEverythingInside) {
    auto inner = TestContainer::create("inner", Rect(60, 60, 30, 30));
    inner->Attach(box);
    auto deep = TestView::create("deep", Rect(0, 0, 5, 5));
    deep->Attach(inner);
    box->setHighlighted(true);
    // Highlighting a container also highlights its subviews, including those inside nested
    // containers.
    EXPECT_TRUE(box->highlighted() && field->highlighted() && inner->highlighted() && deep->highlighted());
    inner->setHighlighted(false);
    EXPECT_TRUE(box->highlighted());
    EXPECT_FALSE(deep->highlighted());
    // Clearing the highlight of a plain view does not change its container's flag.
    field->setHighlighted(false);  // a plain view's flag is its own
    EXPECT_TRUE(box->highlighted());
}

TEST_F(Surfaces, PropertyMessagesWithoutParametersFail) {
    using namespace VorlenStandardProperties;
    for (int64_t selector : {GetPropertySelector, HasPropertySelector, SetPropertySelector}) {
        auto message = Vorlen2Utilities::VL2MakeMessage(PropertyCategory, selector);
        message->params = nullptr;
        // Get, Has and Set property messages each throw NilObjectException when their parameters
        // are null.
        EXPECT_THROW(field->VL2Object_Action(nullptr, message), platform::NilObjectException);
    }
}

// ---- Pointer, cursor, drag objects ----

TEST_F(Surfaces, ThePointerIsAnsweredInWindowOrScreenCoordinatesThroughTheContainers) {
    // The window is placed at 200, 100 on the screen; with the pointer at 30, 40 in the window,
    // its screen position is 230, 140.
    headless->setBounds({200, 100, 400, 300});
    // No position is reported until the pointer has moved.
    EXPECT_FALSE(window->VL2Surface_MousePosition(VL2Surface::WindowSpace).has_value());  // not known yet
    headless->moveMouse(30, 40);
    struct Case {
        int64_t space;
        std::optional<Point> expected;
    };
    const Case cases[] = {
        {VL2Surface::ParentSpace, Point{30, 40}}, {VL2Surface::ContentSpace, Point{30, 40}},
        {VL2Surface::WindowSpace, Point{30, 40}}, {VL2Surface::ScreenSpace, Point{230, 140}},
        {VL2View::LocalSpace, std::nullopt},
    };
    for (const Case& c : cases) {
        // The window and the box report the same point in every space, so the box's offset of 10,
        // 10 does not change the answer; LocalSpace gets no answer from either.
        for (VL2Surface* surface : {static_cast<VL2Surface*>(window.get()), static_cast<VL2Surface*>(box.get())}) {
            auto answer = surface->VL2Surface_MousePosition(c.space);
            ASSERT_EQ(answer.has_value(), c.expected.has_value()) << "space " << c.space;
            if (answer) {
                EXPECT_EQ(answer->X, c.expected->X) << "space " << c.space;
                EXPECT_EQ(answer->Y, c.expected->Y) << "space " << c.space;
            }
        }
    }
    // A container attached to no window has no pointer position to give.
    EXPECT_FALSE(TestContainer::create("loose", Rect(0, 0, 5, 5))
                     ->VL2Surface_MousePosition(VL2Surface::ParentSpace)
                     .has_value());
}

TEST_F(Surfaces, CursorsGoToThePlatformWindowAndNoSurfaceMakesDragObjects) {
    // Cursor changes pass through to the platform window, whether they start at a container or at
    // the window.
    box->VL2Surface_ChangeMouseCursor(platform::CursorShape::IBeam);
    EXPECT_EQ(headless->shownCursor(), platform::CursorShape::IBeam);
    window->VL2Surface_ChangeMouseCursor(platform::CursorShape::PointingHand);
    EXPECT_EQ(headless->shownCursor(), platform::CursorShape::PointingHand);
    auto loose = TestContainer::create("loose", Rect(0, 0, 5, 5));
    // A container with no window throws NilObjectException instead of changing a cursor.
    EXPECT_THROW(loose->VL2Surface_ChangeMouseCursor(platform::CursorShape::Arrow), platform::NilObjectException);

    // Neither the window nor the container creates a drag object.
    EXPECT_EQ(window->VL2Surface_CreateDragObject(Rect(0, 0, 5, 5), /*unused=*/0), nullptr);
    EXPECT_EQ(box->VL2Surface_CreateDragObject(Rect(0, 0, 5, 5), /*unused=*/0), nullptr);
    auto drag = platform::make<VL2DragObject>();
    // Running performDrag on a new drag object leaves its UserData null.
    drag->performDrag();
    EXPECT_EQ(drag->UserData, nullptr);
}

// ---- Focus moves ----

TEST_F(Surfaces, FocusIsTakenGivenBackAndMovedAlongTheLinksToViewsThatAcceptIt) {
    // a -> b -> c -> a forward; b does not accept the focus.
    auto make = [](const std::string& name, bool accepts) {
        auto view = platform::make<FocusView>();
        view->Name = name;
        view->setCanFocus(accepts);
        return view;
    };
    auto a = make("a", true);
    auto b = make("b", false);
    auto c = make("c", true);
    a->setNextFocusView(b);
    b->setNextFocusView(c);
    c->setNextFocusView(a);
    a->setPreviousFocusView(c);
    c->setPreviousFocusView(b);
    b->setPreviousFocusView(a);
    // The platform's focus-request count is recorded first, so the checks below can count only the
    // requests that follow.
    const int requests = headless->focusRequests();

    // A container passes TakeFocus on to its window, which makes one focus request to the
    // platform.
    box->VL2Surface_ChangeFocus(a, VL2Surface::TakeFocus);  // a container hands it to the window
    EXPECT_EQ(window->currentFocusView(), a);
    EXPECT_EQ(headless->focusRequests(), requests + 1);

    struct Case {
        std::shared_ptr<FocusView> from;
        int64_t direction;
        std::shared_ptr<FocusView> expected;
    };
    // Each step starts from the focus that the step before it left; b refuses focus, so next and
    // previous both skip over it, and direction 9 changes nothing, so a keeps the focus.
    const Case cases[] = {
        {a, VL2Surface::NextFocus, c},      // b passed over
        {c, VL2Surface::NextFocus, a},      // round the loop
        {a, VL2Surface::PreviousFocus, c},  //
        {c, VL2Surface::PreviousFocus, a},  // b passed over
        {b, 9, a},                          // not a direction: nothing
    };
    for (const Case& step : cases) {
        window->VL2Surface_ChangeFocus(step.from, step.direction);
        EXPECT_EQ(window->currentFocusView(), step.expected) << step.from->Name << " " << step.direction;
    }

    // A loop without a view that accepts ends where it started.
    auto d = make("d", false);
    auto e = make("e", false);
    d->setNextFocusView(e);
    e->setNextFocusView(d);
    // Neither d nor e accepts focus, so moving on from d changes nothing and a keeps the focus.
    window->VL2Surface_ChangeFocus(d, VL2Surface::NextFocus);
    EXPECT_EQ(window->currentFocusView(), a);

    window->VL2Surface_ChangeFocus(c, VL2Surface::TakeFocus);
    // Releasing c hands focus back to a, the view that held it before c took it.
    window->VL2Surface_ChangeFocus(c, VL2Surface::ReleaseFocus);
    EXPECT_EQ(window->currentFocusView(), a);  // given back to the view below
    window->VL2Surface_ChangeFocus(c, VL2Surface::TakeFocus);
    const int aLost = a->lost, cLost = c->lost;
    // Releasing with a null view clears the focus, and both a and c receive LostFocus.
    window->VL2Surface_ChangeFocus(nullptr, VL2Surface::ReleaseFocus);
    EXPECT_EQ(window->currentFocusView(), nullptr);
    EXPECT_GT(a->lost, aLost);
    EXPECT_GT(c->lost, cLost);

    // A container attached to no window ignores the request, so the focus stays cleared.
    TestContainer::create("loose", Rect(0, 0, 5, 5))->VL2Surface_ChangeFocus(a, VL2Surface::TakeFocus);
    EXPECT_EQ(window->currentFocusView(), nullptr);
}

TEST_F(Surfaces, AContainerPassesActivationMenuEnablingAndCloseRequestsToItsSubviews) {
    auto first = EventLogView::create("first", Rect(0, 0, 10, 10));
    auto second = EventLogView::create("second", Rect(20, 0, 10, 10));
    first->Attach(box);
    second->Attach(box);
    // The logs are cleared so the attach events do not count toward the expected sequence.
    first->events.clear();
    second->events.clear();

    window->Event_Activated();
    EXPECT_TRUE(first->Active() && second->Active());
    window->Event_Deactivated();
    EXPECT_FALSE(first->Active() || second->Active());
    // Activation, deactivation and menu enabling each reach both subviews, in that order.
    box->DoEnableMenuItems();
    for (const auto& view : {first, second}) {
        EXPECT_EQ(view->events, (std::vector<std::string>{"Activate", "Deactivate", "EnableMenuItems"})) << view->Name;
    }

    // A close request asks the subviews in order until one keeps the window open.
    struct Case {
        std::optional<bool> first, second;
        bool kept;
        bool secondAsked;
    };
    // An answer of true keeps the window open and stops the request; false or no answer passes it
    // on to the next subview, and the window stays open only if some subview kept it.
    const Case cases[] = {
        {false, true, true, true},
        {true, true, true, false},
        {false, false, false, true},
        {std::nullopt, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        first->answer = c.first;
        second->answer = c.second;
        first->events.clear();
        second->events.clear();
        // The appQuitting flag reaches each subview, which logs it as 1.
        EXPECT_EQ(box->DoCancelClose(/*appQuitting=*/true), c.kept);
        EXPECT_EQ(first->events, std::vector<std::string>{"CancelClose 1"});
        // The second subview is asked only when the first did not keep the window open.
        EXPECT_EQ(second->events.size(), c.secondAsked ? 1u : 0u);
    }
}
