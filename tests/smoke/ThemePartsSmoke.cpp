// A small program on the GTK backend for the on-screen smoke test of the themed parts: an application object whose
// theme is the flexible theme with the application's colours (overlay scroll bars off), and a window host without a
// menu bar, its canvas at (200, 150) on the screen, 400 by 300, holding views that ask the current theme to draw a
// part each, in canvas coordinates:
//
//   (20, 20) 100 x 30     a default push button at rest
//   (140, 20) 100 x 30    a default push button pressed with the pointer inside
//   (20, 80) 80 x 14      a check box that is on, its box the 14 x 14 square at the view's left
//   (300, 20) 16 x 120    a vertical scroll bar with arrows and a thumb from 30 to 70
//   (140, 80) 100 x 60    a container at opacity 0.5 holding a black view of its size at opacity 0.5
//
// It reports on standard output "opening" when the window opens and "painted" after each paint of the window;
// closing the window ends it with status 0. theme_parts_smoke.sh reads the colours off the screen.
#include <memory>
#include <vector>

#include "platform/Variant.h"
#include "tests/smoke/SmokeHostWindow.h"
#include "tests/smoke/SmokeProgram.h"
#include "tests/viewkit/theme/ThemeFixtures.h"
#include "viewkit/desktop/Vorlen2Input.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2ThemeParts.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2HostWindow.h"
#include "viewkit/views/VL2View.h"

using namespace platform;
using smoke::say;

namespace {

// The application object: the flexible theme with the application's colours, scroll bars washed.
class SmokeApplication : public VL2Application {
protected:
    VL2EventAnswer<std::shared_ptr<VL2Theme>> DefaultTheme() override {
        auto theme = themetest::applicationFlexibleTheme();
        theme->OverlayScrollbars = false;
        return theme;
    }
};

// A view that paints itself as one of the theme's parts, as the controls do: the current theme draws the part into
// the view's whole area, with the view first among the part's parameters.
class PartView : public VL2View {
protected:
    explicit PartView(const char* part) : part_(part) {}

    // The part's parameters after the view itself.
    virtual VariantArray moreParams() = 0;

    void Event_PaintRect(VL2Graphics& g, const Rect&) override {
        VariantArray params{Variant(selfAs<PartView>())};
        for (const Variant& param : moreParams()) params.push_back(param);
        Vorlen2Theme::VL2Theme_DrawPart(g.Clip(0, 0, Width(), Height()), part_, 0, params);
    }

private:
    const char* part_;
};

class SmokePushButton : public PartView, public VL2PushButtonPart {
public:
    SmokePushButton() : PartView(VL2ThemePartName::PushButton) {}

    VL2PushButtonLook pushButtonLook() const override { return {Enabled, Width(), Height(), "OK", /*IsDefault=*/true}; }

    // Held down with the pointer inside.
    bool pressed = false;

protected:
    VariantArray moreParams() override {
        return {pressed ? Variant(Rect::create(0, 0, double(Width()), double(Height()))) : Variant(), Variant(pressed)};
    }
};

class SmokeCheckBox : public PartView, public VL2StateButtonPart {
public:
    SmokeCheckBox() : PartView(VL2ThemePartName::Checkbox) {}

    VL2StateButtonLook stateButtonLook() const override { return {VL2Control::State::On}; }

protected:
    VariantArray moreParams() override {
        auto spots =
            Vorlen2Utilities::VL2RectListToDictionary({themetest::tagRect("picture", 0, 0, 14, 14),
                                                       themetest::tagRect("label", 20, 0, double(Width()) - 20, 14)});
        return {Variant(spots),      Variant("Checked"), Variant(CheckboxStyle),
                Variant(int64_t(1)), Variant(),          Variant(false)};
    }
};

class SmokeScrollbar : public PartView, public VL2ScrollbarPart {
public:
    SmokeScrollbar() : PartView(VL2ThemePartName::ScrollBar) {}

    VL2ScrollbarLook scrollbarLook() const override {
        const double width = double(Width()), height = double(Height());
        return {Vertical,
                {themetest::tagRect("track", 0, 0, width, height), themetest::tagRect("decrement", 0, 0, width, width),
                 themetest::tagRect("increment", 0, height - width, width, width),
                 themetest::tagRect("thumb", 0, 30, width, 40)}};
    }

protected:
    VariantArray moreParams() override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
    auto desktop = smoke::startDesktop(&argc, &argv, "smoke_theme_parts");
    if (!desktop) return 1;
    desktop->setAutoQuit(true);
    auto application = make<SmokeApplication>();

    const WindowOptions options = smoke::viewWindowOptions("Penwick Theme Parts Smoke");
    auto window = make<smoke::ReportingHostWindow>(options);

    auto atRest = make<SmokePushButton>();
    atRest->setFrame(Rect(20, 20, 100, 30));
    atRest->Attach(window);
    auto pressed = make<SmokePushButton>();
    pressed->pressed = true;
    pressed->setFrame(Rect(140, 20, 100, 30));
    pressed->Attach(window);
    auto checkBox = make<SmokeCheckBox>();
    checkBox->setFrame(Rect(20, 80, 80, 14));
    checkBox->Attach(window);
    auto bar = make<SmokeScrollbar>();
    bar->setFrame(Rect(300, 20, 16, 120));
    bar->Attach(window);

    auto container = make<VL2ContainerView>();
    container->setFrame(Rect(140, 80, 100, 60));
    container->Opacity = 0.5;
    container->Attach(window);
    auto shade = make<VL2View>();
    shade->setFrame(Rect(0, 0, 100, 60));
    shade->BackgroundColor = Color(0x000000);
    shade->Opacity = 0.5;
    shade->Attach(container);

    window->platformWindow()->setBounds({200, 150, options.width, options.height});
    window->platformWindow()->show();
    return desktop->run();
}
