#include "app/AboutBox.h"

#include "app/PenwickApplication.h"
#include "viewkit/controls/VL2PictureView.h"
#include "viewkit/controls/VL2StaticTextView.h"

namespace {

platform::WindowOptions aboutWindowOptions() {
    platform::WindowOptions options;
    options.width = AboutWindow::kWidth;
    options.height = AboutWindow::kHeight;
    options.minimumSize = {AboutWindow::kWidth, AboutWindow::kHeight};
    options.maximumSize = {AboutWindow::kWidth, AboutWindow::kHeight};
    options.resizable = false;
    options.showsMenuBar = false;
    options.centered = true;
    options.closesOnCtrlW = true;
    return options;
}

std::shared_ptr<VL2StaticTextView> label(const std::string& name, int64_t style, const platform::Rect& frame) {
    auto text = platform::make<VL2StaticTextView>();
    text->Name = name;
    text->Style = style;
    text->Alignment = Vorlen2Engine::AlignCenter;
    text->TextColor = platform::Color(0x000000);
    text->setFrame(frame);
    return text;
}

std::shared_ptr<AboutWindow>& openAboutWindow() {
    static std::shared_ptr<AboutWindow> window;
    return window;
}

}  // namespace

AboutWindow::AboutWindow() : VL2HostWindow(aboutWindowOptions()) {}

void AboutWindow::Event_Created() {
    VL2HostWindow::Event_Created();
    auto self = selfAs<AboutWindow>();
    auto icon = platform::make<VL2PictureView>();
    icon->Name = "IconView";
    icon->setFrame(platform::Rect(110, 14, 64, 64));
    icon->Attach(self);
    label("StaticAppName", VL2StaticTextView::TitleStyle, platform::Rect(20, 90, 245, 20))->Attach(self);
    auto version = label("StaticText1", VL2StaticTextView::LabelStyle, platform::Rect(20, 118, 245, 20));
    version->setText(versionLine(PenwickApplication::kMajorVersion, PenwickApplication::kMinorVersion,
                                 PenwickApplication::kBugVersion, PenwickApplication::kStageCode,
                                 PenwickApplication::kNonReleaseVersion));
    version->Attach(self);
    label("StaticCopyright", VL2StaticTextView::LabelStyle, platform::Rect(0, 150, 285, 16))->Attach(self);
}

void AboutWindow::Setup(const std::shared_ptr<platform::Picture>& picture, const std::string& name,
                        const std::string& copyright) {
    IconView()->Contents = picture;
    IconView()->Refresh();
    StaticAppName()->setText(name);
    StaticCopyright()->setText(copyright);
    platformWindow()->setTitle("About " + name);
}

template <class T>
std::shared_ptr<T> AboutWindow::viewNamed(const std::string& name) {
    for (const auto& view : VL2Surface_getViewList()) {
        if (view->Name == name) return std::dynamic_pointer_cast<T>(view);
    }
    return nullptr;
}

std::shared_ptr<VL2PictureView> AboutWindow::IconView() { return viewNamed<VL2PictureView>("IconView"); }
std::shared_ptr<VL2StaticTextView> AboutWindow::StaticAppName() {
    return viewNamed<VL2StaticTextView>("StaticAppName");
}
std::shared_ptr<VL2StaticTextView> AboutWindow::StaticText1() { return viewNamed<VL2StaticTextView>("StaticText1"); }
std::shared_ptr<VL2StaticTextView> AboutWindow::StaticCopyright() {
    return viewNamed<VL2StaticTextView>("StaticCopyright");
}

std::string AboutWindow::versionLine(int64_t major, int64_t minor, int64_t patch, int64_t stage, int64_t nonRelease) {
    std::string suffix;
    switch (stage) {
        case 0:
            suffix = "dr" + std::to_string(nonRelease);
            break;
        case 1:
            suffix = "a" + std::to_string(nonRelease);
            break;
        case 2:
            suffix = "b" + std::to_string(nonRelease);
            break;
        default:
            break;
    }
    return std::to_string(major) + "." + std::to_string(minor) + " (" + std::to_string(major) + "." +
           std::to_string(minor) + "." + std::to_string(patch) + suffix + ")";
}

void AboutWindow::Closing() { QXAboutBoxKit::QXAboutWindowDidClose(); }

namespace QXAboutBoxKit {

void QXAboutShowStandardAbout(const std::shared_ptr<platform::Picture>& picture, const std::string& name,
                              const std::string& copyright) {
    if (auto open = openAboutWindow()) {
        open->platformWindow()->show();
        open->platformWindow()->activate();
        return;
    }
    auto window = platform::make<AboutWindow>();
    openAboutWindow() = window;
    window->Setup(picture, name, copyright);
    window->platformWindow()->show();
    window->platformWindow()->activate();
}

void QXAboutWindowDidClose() { openAboutWindow().reset(); }

std::shared_ptr<AboutWindow> QXAboutBoxWindow() { return openAboutWindow(); }

}  // namespace QXAboutBoxKit
