// Covers: viewkit/views/Vorlen2Compositing.cpp, viewkit/views/VL2ContainerView.cpp,
//         viewkit/views/VL2View.cpp, viewkit/views/VL2HostWindow.cpp (the window's background).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/Exceptions.h"
#include "platform/canvas/Picture.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/Vorlen2Compositing.h"

using namespace viewstest;
using namespace Vorlen2Engine;

namespace {

constexpr Color kRed{0xFF0000};
constexpr Color kBlue{0x0000FF};
constexpr Color kGreen{0x00FF00};

// Real drawing: views paint their background colour into a 200 x 200 picture through a wrapper over its
// graphics, and the test reads pixels back.
class Compositing : public testing::Test {
protected:
    Compositing()
        : picture(platform::Picture::create(200, 200)),
          g(platform::make<VL2Graphics>(picture->graphics())),
          log(std::make_shared<std::vector<Painted>>()) {}

    std::shared_ptr<TestView> view(const std::string& name, Rect frame, Color colour) {
        auto v = TestView::create(name, frame, log);
        v->BackgroundColor = colour;
        return v;
    }
    Color at(int x, int y) const { return picture->pixel(x, y); }
    std::vector<std::string> paintedNames() const {
        std::vector<std::string> names;
        for (const auto& p : *log) names.push_back(p.name);
        return names;
    }

    std::shared_ptr<platform::Picture> picture;
    std::shared_ptr<VL2Graphics> g;
    std::shared_ptr<std::vector<Painted>> log;
};

}  // namespace

TEST_F(Compositing, EachViewPaintsClippedToItsFrameInItsOwnCoordinates) {
    auto v = view("v", Rect(10, 20, 100, 50), kRed);
    // The view draws a blue square at its own origin and a line far outside its frame.
    v->onPaint = [](VL2Graphics& vg, const Rect&) {
        vg.setForeColor(kBlue);
        vg.FillRect(0, 0, 5, 5);
        vg.FillRect(-50, -50, 300, 2);
    };
    VL2CompositeRect(*g, {v}, Rect(0, 0, 50, 30));
    ASSERT_EQ(log->size(), 1u);
    const Painted& p = log->front();
    EXPECT_EQ(p.area.Left, 0);
    EXPECT_EQ(p.area.Top, 0);
    EXPECT_EQ(p.area.Width, 40);
    EXPECT_EQ(p.area.Height, 10);
    EXPECT_EQ(p.width, 100);
    EXPECT_EQ(p.height, 50);
    EXPECT_EQ(at(10, 20), kBlue);  // the view's (0, 0)
    EXPECT_EQ(at(14, 24), kBlue);
    EXPECT_EQ(at(15, 25), kRed);  // the background fills the whole view, not only the dirty part
    EXPECT_EQ(at(109, 69), kRed);
    EXPECT_TRUE(at(110, 20).isClear());
    EXPECT_TRUE(at(9, 20).isClear());
    EXPECT_TRUE(at(60, 19).isClear());  // the line outside the frame is clipped away
    EXPECT_TRUE(at(60, 70).isClear());
}

TEST_F(Compositing, ViewsThatCannotShowOrMissTheDirtyAreaAreNotPainted) {
    auto hidden = view("hidden", Rect(0, 0, 20, 20), kRed);
    hidden->setVisible(false);
    auto clear = view("transparent", Rect(0, 0, 20, 20), kRed);
    clear->Opacity = 0;
    auto empty = view("empty", Rect(0, 0, 20, 20), kRed);
    empty->Resize(0, 20, /*refresh=*/false);
    auto negative = view("negative", Rect(0, 0, 20, 20), kRed);
    negative->Resize(20, -10, /*refresh=*/false);
    auto touching = view("touching", Rect(100, 0, 20, 20), kRed);  // only its left edge meets the area
    auto outside = view("outside", Rect(150, 150, 20, 20), kRed);
    auto shown = view("shown", Rect(30, 30, 20, 20), kGreen);
    VL2CompositeRect(*g, {hidden, clear, empty, negative, touching, outside, shown}, Rect(0, 0, 100, 100));
    EXPECT_EQ(paintedNames(), (std::vector<std::string>{"shown"}));
    EXPECT_TRUE(at(5, 5).isClear());
    EXPECT_TRUE(at(100, 5).isClear());
    EXPECT_EQ(at(35, 35), kGreen);
}

TEST_F(Compositing, ALaterViewPaintsOverAnEarlierOne) {
    auto under = view("under", Rect(0, 0, 60, 60), kRed);
    auto over = view("over", Rect(30, 30, 60, 60), kBlue);
    VL2CompositeRect(*g, {under, over}, Rect(0, 0, 200, 200));
    EXPECT_EQ(paintedNames(), (std::vector<std::string>{"under", "over"}));
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(45, 45), kBlue);
    EXPECT_EQ(at(80, 80), kBlue);
}

TEST_F(Compositing, TranslucentViewsPaintWithAPushedTransparencyThatIsPoppedAgain) {
    auto opaque = view("opaque", Rect(0, 0, 40, 40), kRed);
    auto half = view("half", Rect(50, 0, 40, 40), kRed);
    half->Opacity = 0.5;
    auto quarter = view("quarter", Rect(100, 0, 40, 40), kRed);
    quarter->Opacity = 0.25;
    std::shared_ptr<platform::Graphics> halfContext;
    half->onPaint = [&](VL2Graphics& vg, const Rect&) { halfContext = vg.context(); };
    // A view that becomes opaque while it paints still has its transparency popped.
    auto changing = view("changing", Rect(150, 0, 40, 40), kRed);
    changing->Opacity = 0.5;
    std::shared_ptr<platform::Graphics> changingContext;
    changing->onPaint = [&](VL2Graphics& vg, const Rect&) {
        changing->Opacity = 1;
        changingContext = vg.context();
    };
    g->context()->setTransparency(10);
    VL2CompositeRect(*g, {opaque, half, quarter, changing}, Rect(0, 0, 200, 200));

    ASSERT_EQ(log->size(), 4u);
    EXPECT_EQ((*log)[0].transparency, 10);  // opacity 1 pushes nothing: the clip keeps its parent's setting
    EXPECT_EQ((*log)[1].transparency, 50);
    EXPECT_EQ((*log)[2].transparency, 75);
    EXPECT_EQ((*log)[3].transparency, 50);
    EXPECT_EQ(halfContext->transparency(), 10);  // restored after the view painted
    EXPECT_EQ(changingContext->transparency(), 10);
    EXPECT_EQ(g->context()->transparency(), 10);

    EXPECT_NEAR(at(60, 10).alpha(), 255 - 255 * 0.5, 2);
    EXPECT_NEAR(at(110, 10).alpha(), 255 - 255 * 0.25, 2);
}

TEST_F(Compositing, AContainerCompositesItsViewsBetweenItsOwnPaintLayers) {
    auto box = TestContainer::create("box", Rect(20, 20, 100, 100), log);
    box->BackgroundColor = kGreen;
    auto inside = view("inside", Rect(10, 10, 30, 30), kRed);
    inside->Attach(box);
    auto cut = view("cut", Rect(90, 90, 30, 30), kBlue);  // sticks out of the container
    cut->Attach(box);

    VL2CompositeRect(*g, {box}, Rect(0, 0, 40, 40));
    EXPECT_EQ(paintedNames(), (std::vector<std::string>{"box/0", "inside"}));
    ASSERT_EQ(log->size(), 2u);
    EXPECT_EQ((*log)[1].area.Width, 10);  // the container's local area (0, 0, 20, 20) met in inside's space
    EXPECT_EQ((*log)[1].area.Left, 0);
    EXPECT_EQ(at(25, 25), kGreen);
    EXPECT_EQ(at(32, 32), kRed);
    EXPECT_EQ(at(39, 39), kRed);

    log->clear();
    box->PaintLayer = VL2ContainerView::BothLayers;
    VL2CompositeRect(*g, {box}, Rect(0, 0, 200, 200));
    EXPECT_EQ(paintedNames(), (std::vector<std::string>{"box/0", "inside", "cut", "box/1"}));
    EXPECT_EQ(at(115, 115), kBlue);
    EXPECT_TRUE(at(125, 125).isClear());  // clipped to the container
    log->clear();
    box->PaintLayer = VL2ContainerView::AboveViewsLayer;
    VL2CompositeRect(*g, {box}, Rect(0, 0, 200, 200));
    EXPECT_EQ(paintedNames(), (std::vector<std::string>{"inside", "cut", "box/1"}));
    log->clear();
    box->PaintLayer = 5;  // no layer
    VL2CompositeRect(*g, {box}, Rect(0, 0, 200, 200));
    EXPECT_EQ(paintedNames(), (std::vector<std::string>{"inside", "cut"}));
}

TEST_F(Compositing, AContainerFillsATranslucentBackgroundTwice) {
    // The view base fills the background, and the container fills it once more before its own drawing.
    const Color halfRed(0x80FF0000);
    auto plain = view("plain", Rect(0, 0, 40, 40), halfRed);
    auto box = TestContainer::create("box", Rect(50, 0, 40, 40), log);
    box->BackgroundColor = halfRed;
    VL2CompositeRect(*g, {plain, box}, Rect(0, 0, 200, 200));
    const int once = at(10, 10).alpha();
    const int twice = at(60, 10).alpha();
    EXPECT_NEAR(once, 0x80, 2);
    EXPECT_NEAR(twice, 0x80 * 0x80 / 255, 3);  // the transparency squared
    EXPECT_NEAR(at(60, 10).red(), 255, 2);
}

// What the fill beneath the views may leave out: the clipped frames of views painted with an opaque fill, found
// through containers of a clear background at any depth; a container of an opaque background stands for its views.
TEST_F(Compositing, OpaqueFramesAreThoseOfOpaqueViewsFoundThroughClearContainers) {
    auto opaque = view("opaque", Rect(10, 10, 30, 30), kRed);
    auto edge = view("edge", Rect(190, 10, 30, 30), kRed);  // reaches out of the clip
    auto translucent = view("translucent", Rect(50, 10, 20, 20), Color(0x8000FF00));
    auto faded = view("faded", Rect(110, 10, 20, 20), kRed);
    faded->Opacity = 0.5;
    auto hidden = view("hidden", Rect(140, 10, 20, 20), kRed);
    hidden->setVisible(false);
    auto filled = TestContainer::create("filled", Rect(10, 100, 50, 50));
    filled->BackgroundColor = kBlue;
    view("under filled", Rect(5, 5, 10, 10), kRed)->Attach(filled);
    auto clear = TestContainer::create("clear", Rect(100, 100, 80, 80));
    view("inside clear", Rect(10, 10, 20, 20), kRed)->Attach(clear);
    view("sticking out", Rect(70, 70, 30, 30), kRed)->Attach(clear);  // cut to the container
    auto nested = TestContainer::create("nested", Rect(40, 0, 40, 40));
    nested->Attach(clear);
    view("deep", Rect(5, 5, 10, 10), kGreen)->Attach(nested);
    const VL2ViewList views{opaque, edge, translucent, faded, hidden, filled, clear};

    auto text = [](const Rect& r) {
        return std::to_string(int(r.Left)) + "," + std::to_string(int(r.Top)) + " " + std::to_string(int(r.Width)) +
               "x" + std::to_string(int(r.Height));
    };
    struct Case {
        const char* name;
        Rect dirty;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"everything",
         Rect(0, 0, 200, 200),
         {"10,10 30x30", "190,10 10x30", "10,100 50x50", "110,110 20x20", "170,170 10x10", "145,105 10x10"}},
        // Only views meeting the dirty rectangle count, each with its whole clipped frame.
        {"a corner of the clear container", Rect(100, 100, 15, 15), {"110,110 20x20"}},
        {"inside the nested container", Rect(146, 106, 2, 2), {"145,105 10x10"}},
        {"between the views", Rect(60, 50, 30, 30), {}},
    };
    for (const Case& c : cases) {
        std::vector<Rect> found;
        VL2CollectOpaqueFrames(views, {0, 0}, Rect(0, 0, 200, 200), c.dirty, found);
        std::vector<std::string> frames;
        for (const Rect& r : found) frames.push_back(text(r));
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

TEST_F(Compositing, TheDebugOutlineIsDrawnAfterTheViewInRed) {
    auto v = view("v", Rect(10, 10, 40, 40), kBlue);
    VL2DebugBoundingBox = true;
    VL2CompositeRect(*g, {v}, Rect(0, 0, 200, 200));
    VL2DebugBoundingBox = false;
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(49, 30), kRed);
    EXPECT_EQ(at(30, 30), kBlue);
}

TEST_F(Compositing, AnEmptyEntryFails) {
    EXPECT_THROW(VL2CompositeRect(*g, {nullptr}, Rect(0, 0, 10, 10)), platform::NilObjectException);
}

TEST(TextFitting, AutoSizeKeepsTheOriginAndTakesTheTextsWidthAndOneLine) {
    auto measuring = platform::make<VL2Graphics>();
    measuring->setFont(VL2Font::FontWithName("System", VL2Font::DefaultSize, /*bold=*/false, /*underline=*/false,
                                             /*italic=*/false));
    Rect rect(7.5, 3, 999, 999);
    VL2AutoSizeRectForString("Deposit", rect, measuring);
    EXPECT_EQ(rect.Left, 7.5);
    EXPECT_EQ(rect.Top, 3);
    EXPECT_EQ(rect.Width, std::ceil(measuring->context()->textWidth("Deposit")));
    EXPECT_EQ(rect.Height, std::trunc(measuring->context()->textHeight()));
    EXPECT_GT(rect.Width, 0);
    VL2AutoSizeRectForString("", rect, measuring);
    EXPECT_EQ(rect.Width, 0);
    EXPECT_EQ(rect.Height, std::trunc(measuring->context()->textHeight()));
}

TEST(TextFitting, WithoutAGraphicsTheThemesControlFontMeasures) {
    Rect rect;
    VL2SetApplicationObject(nullptr);
    EXPECT_THROW(VL2AutoSizeRectForString("x", rect), platform::NilObjectException);

    auto application = platform::make<VL2Application>();                              // registers itself
    EXPECT_THROW(VL2AutoSizeRectForString("x", rect), platform::NilObjectException);  // no theme yet
    auto theme = platform::make<VL2DefaultTheme>();
    theme->ControlFont = VL2Font::FontWithName("System", 30, /*bold=*/true, /*underline=*/false, /*italic=*/false);
    application->Theme = theme;
    VL2AutoSizeRectForString("Withdrawal", rect);
    auto big = platform::make<VL2Graphics>();
    big->setFont(theme->ControlFont);
    EXPECT_EQ(rect.Width, big->StringWidth("Withdrawal"));
    EXPECT_EQ(rect.Height, big->TextHeight());
    EXPECT_GE(rect.Height, 30);
    VL2SetApplicationObject(nullptr);
}

TEST(TextFitting, StringWidthRoundsUpToAWholeUnit) {
    auto picture = platform::Picture::create(10, 10);
    auto context = picture->graphics();
    for (const char* text : {"i", "Balance", "Transfer from Savings", ""}) {
        const double width = context->textWidth(text);
        EXPECT_EQ(VL2StringWidthInt(*context, text), static_cast<int64_t>(std::ceil(width))) << text;
        EXPECT_GE(static_cast<double>(VL2StringWidthInt(*context, text)), width);
    }
}

namespace {

// The window of ViewTree over an application whose theme fills the window in grey, holding beside the box views
// the paint shortcuts must judge: opaque and translucent backgrounds, fractional frames, reduced opacity,
// a hidden view, an opaque view inside a clear container, one reaching outside its container and a container
// of a translucent background (filled twice).
class PaintShortcuts : public ViewTree {
protected:
    PaintShortcuts() {
        application = platform::make<VL2Application>();
        auto theme = platform::make<VL2DefaultTheme>();
        theme->BackgroundColor = Color(0x808080);
        application->Theme = theme;
        box->BackgroundColor = kBlue;
        add(box, Rect(20, 20, 60, 40), kRed);
        add(box, Rect(150, 100, 100, 100), kGreen);  // beyond the box's bottom right corner
        auto clear = TestContainer::create("clear", Rect(10, 10, 80, 120));
        clear->Attach(window);
        add(clear, Rect(5, 5, 50, 50), kRed);
        auto tinted = TestContainer::create("tinted", Rect(200, 220, 60, 60));
        tinted->BackgroundColor = Color(0x80FF0000);
        tinted->Attach(window);
        add(window, Rect(10.5, 200.25, 40, 30), kGreen);
        add(window, Rect(320, 10, 60, 60), kRed)->Opacity = 0.5;
        add(window, Rect(320, 100, 60, 60), Color(0x8000FF00));
        add(window, Rect(320, 200, 60, 60), kRed)->setVisible(false);
    }
    ~PaintShortcuts() override { VL2PaintShortcuts = true; }

    template <class Surface>
    std::shared_ptr<TestView> add(const std::shared_ptr<Surface>& surface, Rect frame, Color colour) {
        auto v = TestView::create("v", frame);
        v->BackgroundColor = colour;
        v->Attach(surface);
        return v;
    }
    std::vector<unsigned char> image(const std::vector<platform::PixelRect>& dirty) {
        return freshPaintBytes(*headless, dirty);
    }

    std::shared_ptr<VL2Application> application;
};

}  // namespace

// The window's background is not filled under opaque views, nor a container's opaque background twice: the
// image is the same, byte for byte, as with every fill painted.
TEST_F(PaintShortcuts, LeaveTheImageAsEveryFillPaintsIt) {
    struct Case {
        const char* name;
        double scale;
        std::vector<platform::PixelRect> dirty;
    };
    const Case cases[] = {
        {"the whole window", 1, {}},
        {"inside the box", 1, {{130, 80, 20, 20}}},
        {"across the box's edge and the clear container", 1, {{50, 30, 100, 60}}},
        {"two areas", 1, {{0, 0, 10, 10}, {330, 110, 40, 150}}},
        {"twice the scale", 2, {}},
        {"a scale of one and a half", 1.5, {{50, 30, 100, 60}}},
    };
    for (const Case& c : cases) {
        headless->setScaleFactor(c.scale);
        VL2PaintShortcuts = false;
        const auto everyFill = image(c.dirty);
        VL2PaintShortcuts = true;
        EXPECT_TRUE(image(c.dirty) == everyFill) << c.name;
    }
    headless->setScaleFactor(1);
    headless->paint();
    EXPECT_EQ(headless->pixel(390, 290) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(headless->pixel(30, 30) & 0xFFFFFF, 0xFF0000u);
}
