#include "app/AboutBox.h"

#include <algorithm>

#include "app/PenwickApplication.h"
#include "viewkit/controls/VL2PictureView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/theme/VL2Graphics.h"

namespace {

// The minimum and maximum sizes equal the size, and resizing is off, so the window stays at kWidth
// x kHeight.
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

// Makes a centred, black label whose Name is the key that viewNamed later searches for.
std::shared_ptr<VL2StaticTextView> label(const std::string& name, int64_t style, const platform::Rect& frame) {
    auto text = platform::make<VL2StaticTextView>();
    text->Name = name;
    text->Style = style;
    text->Alignment = Vorlen2Engine::AlignCenter;
    text->TextColor = platform::Color(0x000000);
    text->setFrame(frame);
    return text;
}

// The copyright's label: its lines wrapped between words and each centred, so that no part of it is cut.
class CentredLinesText : public VL2StaticTextView {
protected:
    // Ignores the dirty rect and repaints every line. For example, a height of 36 with 15-high
    // lines: two lines start at (36-30)/2 = 3, and three lines give a negative offset that is
    // clamped to 0. Each line's x is clamped to 0 too, so a line wider than the label starts at
    // its left edge. The baseline is top plus the ascent.
    void Event_PaintRect(VL2Graphics& g, const platform::Rect&) override {
        setupForSize(g);
        const auto width = int64_t(Width());
        const std::vector<std::string> lines = AboutWindow::linesBetweenWords(g, Text(), width);
        const int64_t lineHeight = g.TextHeight();
        int64_t top = std::max<int64_t>(0, (int64_t(Height()) - lineHeight * int64_t(lines.size())) / 2);
        for (const std::string& line : lines) {
            const int64_t x = std::max<int64_t>(0, (width - g.StringWidth(line)) / 2);
            g.DrawString(line, x, top + g.TextAscent(), VL2Graphics::SingleLine);
            top += lineHeight;
        }
    }
};

// Returned by reference so the show and close functions can assign and reset the single stored
// window.
std::shared_ptr<AboutWindow>& openAboutWindow() {
    static std::shared_ptr<AboutWindow> window;
    return window;
}

}  // namespace

AboutWindow::AboutWindow() : VL2HostWindow(aboutWindowOptions()) {}

// The Name set on each view must match the string its accessor looks up; renaming one here makes
// that accessor answer null.
void AboutWindow::Event_Created() {
    VL2HostWindow::Event_Created();
    auto self = selfAs<AboutWindow>();
    auto icon = platform::make<VL2PictureView>();
    icon->Name = "IconView";
    icon->setFrame(platform::Rect(110, 14, 64, 64));
    icon->Attach(self);
    label("StaticAppName", VL2StaticTextView::TitleStyle, platform::Rect(20, 90, 245, 20))->Attach(self);
    auto version = label("StaticText1", VL2StaticTextView::LabelStyle, platform::Rect(20, 118, 245, 20));
    // The version text is written once at creation from the application's constants; Setup does
    // not touch it.
    version->setText(versionLine(PenwickApplication::kMajorVersion, PenwickApplication::kMinorVersion,
                                 PenwickApplication::kBugVersion, PenwickApplication::kStageCode,
                                 PenwickApplication::kNonReleaseVersion));
    version->Attach(self);
    auto copyright = platform::make<CentredLinesText>();
    copyright->Name = "StaticCopyright";
    copyright->Style = VL2StaticTextView::CaptionStyle;
    copyright->TextColor = platform::Color(0x000000);
    // 10 in from each side of the 285-wide window gives 265, and the label spans y 140 to 176.
    copyright->setFrame(platform::Rect(10, 140, 265, 36));
    copyright->Attach(self);
}

void AboutWindow::Setup(const std::shared_ptr<platform::Picture>& picture, const std::string& name,
                        const std::string& copyright) {
    // Each accessor answers null when no view has that name or type. Setup dereferences the
    // results, so it must follow Event_Created.
    IconView()->Contents = picture;
    IconView()->Refresh();
    StaticAppName()->setText(name);
    StaticCopyright()->setText(copyright);
    platformWindow()->setTitle("About " + name);
}

// Linear scan that answers the first view with the name. dynamic_pointer_cast gives null when that
// view is not a T; the scan answers null if no view matches.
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

// Splits only on single spaces, so tabs and line breaks stay inside words. For example, with "a bb
// ccc" where "a bb" fits the width but "a bb ccc" does not, the result is ["a bb", "ccc"].
std::vector<std::string> AboutWindow::linesBetweenWords(VL2Graphics& g, const std::string& text, int64_t width) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // Steps past the space. At the last word, end equals the size, so start becomes size + 1
        // and the loop ends.
        start = end + 1;
        // Runs of spaces, and leading or trailing spaces, give empty words that are skipped, so
        // they collapse.
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        // The first word of a line is always taken, even when it is too wide, so an overlong word
        // gets a line of its own.
        if (!line.empty() && g.StringWidth(longer) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Stage 0 with nonRelease 7 and version 4.0.1 gives "4.0 (4.0.1dr7)". For stage 3 or any unlisted
// code, nonRelease is ignored.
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

// Dropping the stored pointer lets the window go, so the next request builds a new one.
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
    // Stored before Setup and show, so a nested request during them finds this window.
    openAboutWindow() = window;
    window->Setup(picture, name, copyright);
    window->platformWindow()->show();
    window->platformWindow()->activate();
}

void QXAboutWindowDidClose() { openAboutWindow().reset(); }

std::shared_ptr<AboutWindow> QXAboutBoxWindow() { return openAboutWindow(); }

}  // namespace QXAboutBoxKit
