#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Picture.h"
#include "viewkit/views/VL2HostWindow.h"

class VL2Graphics;
class VL2PictureView;
class VL2StaticTextView;

// The about box: a second window (not a sheet) 285 x 179, fixed size, without the menu bar, centred on the main
// display when it opens, showing the application icon, the name in bold, the version line and the copyright line.
// The copyright is shown whole in the small font: wrapped between words at the label's width (265, 10 inside the
// window's sides), each line centred, the lines centred in the label's 36 high.
// The close box and Ctrl+W close it. At most one is open: QXAboutBoxKit keeps it while it is open, a second request
// only brings it to the front (unchanged), and closing it lets it go, so the next request makes a new one.
class AboutWindow : public VL2HostWindow {
public:
    static constexpr int kWidth = 285;
    static constexpr int kHeight = 179;

    AboutWindow();
    // Makes the window and its four views (the version line written from the application's version data).
    void Event_Created() override;

    // The icon, the name and the copyright line; the title becomes "About " + the name.
    void Setup(const std::shared_ptr<platform::Picture>& picture, const std::string& name,
               const std::string& copyright);

    // The views, looked up by name.
    std::shared_ptr<VL2PictureView> IconView();
    std::shared_ptr<VL2StaticTextView> StaticAppName();
    std::shared_ptr<VL2StaticTextView> StaticText1();
    std::shared_ptr<VL2StaticTextView> StaticCopyright();

    // "major.minor (major.minor.patch<stage>)": stage 0 "dr", 1 "a", 2 "b" followed by the non-release number, 3 and
    // any other code nothing ("4.0 (4.0.1)", "4.0 (4.0.1b3)").
    // The text's lines at most width wide in g's font, broken between words (a word wider than width stands alone
    // on its line); no lines for an empty text.
    static std::vector<std::string> linesBetweenWords(VL2Graphics& g, const std::string& text, int64_t width);

    static std::string versionLine(int64_t major, int64_t minor, int64_t patch, int64_t stage, int64_t nonRelease);

protected:
    // Tells QXAboutBoxKit that the window went.
    void Closing() override;

private:
    template <class T>
    std::shared_ptr<T> viewNamed(const std::string& name);
};

namespace QXAboutBoxKit {

// Opens the about box, or brings the open one to the front (its contents unchanged).
void QXAboutShowStandardAbout(const std::shared_ptr<platform::Picture>& picture, const std::string& name,
                              const std::string& copyright);
// Forgets the open about window.
void QXAboutWindowDidClose();
// The open about window, or null.
std::shared_ptr<AboutWindow> QXAboutBoxWindow();

}  // namespace QXAboutBoxKit
