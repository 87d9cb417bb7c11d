// A small program on the GTK backend for the smoke test of a window host used as a user uses it: an application
// object whose theme is the flexible theme with the application's colours, and a window host without a menu bar,
// its canvas at (200, 150) on the screen, 400 by 300. Its one root view is the main controller's view, a container
// covering the canvas, holding (canvas coordinates):
//
//   (20, 20) (145, 20) (270, 20), 110 x 24   the fields a, b and c: focusable, a click gives them the focus
//   (20, 60) 150 x 22                         the checkbox "Remember": focusable from Tab, Space ticks it
//   (20, 100) 150 x 24                        a view with a help message
//   (20, 250) 100 x 30                        the push button "Sheet" presenting the sheet
//   (280, 250) 100 x 30                       the default push button "OK"
//
// The sheet is a controller's 240 x 140 container, centred over the window at (80, 80) (white, so it stands out
// from the dimmed window), holding the fields d and e at (20, 20) and (130, 20), 90 x 24, and the cancel and
// default push buttons "Cancel" at (20, 96) and "OK" at (130, 96), 90 x 30, which dismiss it. When it has appeared
// it gives its first field the focus.
//
// It reports on standard output, one line each:
//
//   opening, activated, painted      the window opened, became active, painted
//   checkbox box X Y W H             where the checkbox's box lies in the canvas (before the window opens)
//   focus NAME                       a field got the focus (a to e), or the checkbox (NAME "checkbox")
//   window key CODE                  a key reached the window's own KeyDown (CODE: its first byte, in decimal)
//   ok                               the window's OK button fired
//   checkbox VALUE                   the checkbox fired with its new value
//   sheet appeared, sheet gone       the sheet's controller appeared, disappeared
//   sheet ok, sheet cancel           the sheet's buttons fired
//
// Closing the window ends it with status 0. window_host_smoke.sh drives it with xdotool.
#include <memory>
#include <string>
#include <utility>

#include "platform/Geometry.h"
#include "tests/smoke/SmokeHostWindow.h"
#include "tests/smoke/SmokeProgram.h"
#include "tests/viewkit/theme/ThemeFixtures.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2HostWindow.h"
#include "viewkit/views/VL2PushButtonView.h"
#include "viewkit/views/VL2View.h"
#include "viewkit/views/VL2ViewController.h"

using namespace platform;
using smoke::say;

namespace {

// The colour of the fields and of the view with the help message.
constexpr uint32_t kFieldColor = 0xE9F0F5;

class SmokeWindow : public smoke::ReportingHostWindow {
public:
    using smoke::ReportingHostWindow::ReportingHostWindow;

protected:
    void Activate() override { say("activated"); }
    VL2EventAnswer<bool> KeyDown(const std::string& key) override {
        say("window key " + std::to_string(key.empty() ? 0 : static_cast<unsigned char>(key[0])));
        return false;
    }
};

// A focusable view standing for a text field: a click gives it the focus, and it says when it gets it.
class SmokeField : public VL2View {
public:
    explicit SmokeField(std::string name) : name_(std::move(name)) {
        CanFocus = true;
        BackgroundColor = Color(kFieldColor);
    }

protected:
    VL2EventAnswer<bool> Event_MouseDown(int64_t, int64_t) override {
        ChangeFocus(VL2Surface::TakeFocus);
        return true;
    }
    void Event_GotFocus() override { say("focus " + name_); }

private:
    std::string name_;
};

std::shared_ptr<SmokeField> field(const char* name, const Rect& frame, const std::shared_ptr<VL2Surface>& surface) {
    auto view = make<SmokeField>(name);
    view->setFrame(frame);
    view->Attach(surface);
    return view;
}

std::shared_ptr<VL2PushButtonView> button(std::shared_ptr<VL2PushButtonView> button, const Rect& frame,
                                          const std::shared_ptr<VL2Surface>& surface) {
    button->setFrame(frame);
    button->Attach(surface);
    return button;
}

// The sheet: two fields and the cancel and default buttons, each of which has the presenting controller dismiss it.
class SheetController : public VL2ViewController {
public:
    std::weak_ptr<VL2ViewController> presenter;

    void loadView() override {
        auto content = make<VL2ContainerView>();
        content->setFrame(Rect(0, 0, 240, 140));
        content->BackgroundColor = Color(0xFFFFFF);
        first_ = field("d", Rect(20, 20, 90, 24), content);
        field("e", Rect(130, 20, 90, 24), content);
        button(VL2PushButtonView::CancelButton("Cancel", [this] { close("sheet cancel"); }), Rect(20, 96, 90, 30),
               content);
        button(VL2PushButtonView::DefaultButton("OK", [this] { close("sheet ok"); }), Rect(130, 96, 90, 30), content);
        setView(content);
    }
    void viewDidAppear(bool) override {
        say("sheet appeared");
        if (auto first = first_.lock()) first->ChangeFocus(VL2Surface::TakeFocus);
    }
    void viewDidDisappear(bool) override { say("sheet gone"); }

private:
    void close(const char* line) {
        say(line);
        if (auto owner = presenter.lock()) owner->dismissModalViewController(/*animated=*/true);
    }

    std::weak_ptr<SmokeField> first_;
};

// The window's screen: three fields, a checkbox, a view with a help message, and the buttons.
class MainController : public VL2ViewController {
public:
    std::shared_ptr<VL2StateButtonView> checkbox;

    void loadView() override {
        auto content = make<VL2ContainerView>();
        content->setFrame(Rect(0, 0, 400, 300));
        field("a", Rect(20, 20, 110, 24), content);
        field("b", Rect(145, 20, 110, 24), content);
        field("c", Rect(270, 20, 110, 24), content);

        checkbox = VL2StateButtonView::Checkbox("Remember", /*value=*/false);
        checkbox->setFrame(Rect(20, 60, 150, 22));
        checkbox->addTarget(
            [box = std::weak_ptr(checkbox)] {
                if (auto shown = box.lock()) say("checkbox " + std::to_string(shown->IntegerValue()));
            },
            VL2ButtonView::ActionEvent);
        checkbox->addTarget([] { say("focus checkbox"); }, VL2View::GotFocusEvent);
        checkbox->Attach(content);

        auto help = make<VL2View>();
        help->setFrame(Rect(20, 100, 150, 24));
        help->BackgroundColor = Color(kFieldColor);
        help->HelpMessage = "The amount of the transaction.";
        help->Attach(content);

        button(VL2PushButtonView::Button("Sheet", [this] { presentSheet(); }), Rect(20, 250, 100, 30), content);
        button(VL2PushButtonView::DefaultButton("OK", [] { say("ok"); }), Rect(280, 250, 100, 30), content);
        setView(content);
    }

private:
    void presentSheet() {
        auto sheet = make<SheetController>();
        sheet->presenter = selfAs<VL2ViewController>();
        presentModalViewController(sheet, /*animated=*/true);
    }
};

// The application object: the flexible theme with the application's colours; once it is set up (the theme in
// place for the checkbox to measure its box), it opens the window with the main controller's view.
class SmokeApplication : public VL2Application {
protected:
    VL2EventAnswer<std::shared_ptr<VL2Theme>> DefaultTheme() override { return themetest::applicationFlexibleTheme(); }

    void Opening() override {
        const WindowOptions options = smoke::viewWindowOptions("Penwick Window Host Smoke");
        window_ = make<SmokeWindow>(options);
        screen_ = make<MainController>();
        screen_->view()->Attach(window_);
        const Rect frame = screen_->checkbox->Frame();
        const Rect box = *screen_->checkbox->PictureRect;
        say("checkbox box " + std::to_string(int64_t(frame.Left + box.Left)) + " " +
            std::to_string(int64_t(frame.Top + box.Top)) + " " + std::to_string(int64_t(box.Width)) + " " +
            std::to_string(int64_t(box.Height)));
        window_->platformWindow()->setBounds({200, 150, options.width, options.height});
        window_->platformWindow()->show();
    }

private:
    std::shared_ptr<SmokeWindow> window_;
    std::shared_ptr<MainController> screen_;
};

}  // namespace

int main(int argc, char** argv) {
    auto desktop = smoke::startDesktop(&argc, &argv, "smoke_window_host");
    if (!desktop) return 1;
    desktop->setAutoQuit(true);
    auto application = make<SmokeApplication>();
    return desktop->run();
}
