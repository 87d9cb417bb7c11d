// A small program on the GTK backend for the list's smoke test: an application object whose theme is the flexible
// theme with the application's colours (primary &h1675BD, overlay scroll bars), and a window host without a menu
// bar, its canvas at (200, 150) on the screen, 400 by 300, filled by a list of 1,000 rows of 20 pixels in one
// section, each a detail cell labelled "Row N", in multiple selection. It reports on standard output:
//
//   opening                  the window opened
//   painted                  the window's first paint
//   select S R               the delegate's DidSelect for row R of section S
//   deselect S R             its DidDeselect
//   double S R               its DidDoubleClick
//   menu S R [S R ...]       its menu request, with the rows asked for; the menu holds one item, "Mark"
//   first R at Y             after a scroll: the first visible row, and how far the document has scrolled up
//   thumb X Y W H            after a scroll: the vertical bar's thumb, in canvas coordinates
//
// Closing the window ends it with status 0. list_smoke.sh drives it with xdotool and reads the screen.
#include <memory>
#include <string>
#include <vector>

#include "tests/smoke/SmokeProgram.h"
#include "tests/viewkit/theme/ThemeFixtures.h"
#include "viewkit/controls/VL2ListView.h"
#include "viewkit/controls/VL2ListViewCell.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2HostWindow.h"
#include "viewkit/views/VL2ScrollbarView.h"

using namespace platform;
using smoke::say;

namespace {

constexpr int64_t kRows = 1000;
constexpr int64_t kRowHeight = 20;

// The application object: the flexible theme with the application's colours, overlay bars.
class SmokeApplication : public VL2Application {
protected:
    VL2EventAnswer<std::shared_ptr<VL2Theme>> DefaultTheme() override {
        return std::shared_ptr<VL2Theme>(themetest::applicationFlexibleTheme());
    }
};

class SmokeWindow : public VL2HostWindow {
public:
    using VL2HostWindow::VL2HostWindow;

    void Event_Paint(Graphics& graphics, const std::vector<PixelRect>& dirty) override {
        VL2HostWindow::Event_Paint(graphics, dirty);
        if (!painted_) say("painted");
        painted_ = true;
    }

protected:
    void Opening() override { say("opening"); }

private:
    bool painted_ = false;
};

std::string rowsOf(const VL2IndexPathList& paths) {
    std::string text;
    for (const auto& path : paths) {
        text += " " + std::to_string(VL2ListViewIndexPathCategory::section(path)) + " " +
                std::to_string(VL2ListViewIndexPathCategory::row(path));
    }
    return text;
}

// The rows and the printed delegate calls.
class Rows : public VL2ListViewDataSource, public VL2ListViewDelegate {
public:
    std::shared_ptr<VL2ListViewCell> listViewCellForRowAtIndexPath(VL2ListView& list,
                                                                   const std::shared_ptr<VL2IndexPath>& path) override {
        auto cell = std::static_pointer_cast<VL2ListViewDetailCell>(list.dequeueCellWithReuseIdentifier("row"));
        if (!cell) cell = make<VL2ListViewDetailCell>(VL2ListViewDetailCell::LabelWithDetail, "row");
        cell->LabelView->setText("Row " + std::to_string(VL2ListViewIndexPathCategory::row(path)));
        return cell;
    }
    int64_t listViewNumberOfRowsInSection(VL2ListView&, int64_t) override { return kRows; }
    int64_t listViewNumberOfSections(VL2ListView&) override { return 1; }

    void listViewDidSelectRowAtIndexPath(VL2ListView&, const std::shared_ptr<VL2IndexPath>& path) override {
        say("select" + rowsOf({path}));
    }
    void listViewDidDeselectRowAtIndexPath(VL2ListView&, const std::shared_ptr<VL2IndexPath>& path) override {
        say("deselect" + rowsOf({path}));
    }
    void listViewDidDoubleClickRowAtIndexPath(VL2ListView&, const std::shared_ptr<VL2IndexPath>& path) override {
        say("double" + rowsOf({path}));
    }
    std::shared_ptr<VL2MenuItem> listViewMenuForRowsAtIndexPaths(VL2ListView&, const VL2IndexPathList& paths) override {
        say("menu" + rowsOf(paths));
        auto menu = make<VL2MenuItem>();
        auto item = make<VL2MenuItem>();
        item->setText("Mark");
        menu->append(item);
        return menu;
    }
};

// The list, telling where it scrolled to.
class SmokeList : public VL2ListView {
protected:
    void viewDidScroll() override {
        VL2ListView::viewDidScroll();
        const auto visible = indexPathsForVisibleRows();
        if (!visible.empty()) {
            say("first " + std::to_string(VL2ListViewIndexPathCategory::row(visible.front())) + " at " +
                std::to_string(-int64_t(scrollOffset().Y)));
        }
        auto bar = verticalScrollbar();
        if (!bar) return;
        const auto thumb = bar->FindHotSpotWithTag(Variant(VL2ScrollbarView::ThumbTag));
        if (!thumb) return;
        say("thumb " + std::to_string(int64_t(bar->Left() + thumb->Left)) + " " +
            std::to_string(int64_t(bar->Top() + thumb->Top)) + " " + std::to_string(int64_t(thumb->Width)) + " " +
            std::to_string(int64_t(thumb->Height)));
    }
};

}  // namespace

int main(int argc, char** argv) {
    auto desktop = smoke::startDesktop(&argc, &argv, "smoke_list");
    if (!desktop) return 1;
    desktop->setAutoQuit(true);
    auto application = make<SmokeApplication>();
    // The list's cells take their colours from the theme when they are made: install it before the run opens.
    application->standardVorlenSetup();

    const WindowOptions options = smoke::viewWindowOptions("Penwick List Smoke");
    auto window = make<SmokeWindow>(options);
    auto rows = std::make_shared<Rows>();
    auto list = make<SmokeList>();
    list->rowHeight = kRowHeight;
    list->setDataSource(rows);
    list->setListDelegate(rows);
    list->setFrame(Rect(0, 0, options.width, options.height));
    list->Attach(window);

    window->platformWindow()->setBounds({200, 150, options.width, options.height});
    window->platformWindow()->show();
    return desktop->run();
}
