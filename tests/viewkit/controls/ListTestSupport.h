#pragma once

// What the list view's tests share: a data source and delegate over row counts that logs what the list asks and
// tells, a cell that counts its preparations, and a fixture of lists 300 x 200 at (10, 10) in a headless window.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/controls/VL2ListView.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/theme/VL2Theme.h"

namespace listtest {

using viewstest::FrameIs;
using viewstest::Rect;
using viewstest::TestView;

using Paths = std::vector<std::vector<int64_t>>;

inline std::shared_ptr<VL2IndexPath> at(int64_t section, int64_t row) {
    return VL2IndexPath::indexPathWithValues({section, row});
}

inline Paths elements(const VL2IndexPathList& paths) {
    Paths found;
    for (const auto& path : paths) found.push_back(path->index);
    return found;
}

// A cell that counts its preparations for reuse.
class CountedCell : public VL2ListViewCell {
public:
    explicit CountedCell(const std::string& identifier)
        : VL2ListViewCell(TestView::create("content", Rect(0, 0, 10, 10)), identifier) {}
    void prepareForReuse() override {
        ++prepared;
        VL2ListViewCell::prepareForReuse();
    }
    int prepared = 0;
};

// A data source and delegate over a list of row counts, logging what the list asks and tells.
class Rows : public VL2ListViewDataSource, public VL2ListViewDelegate {
public:
    explicit Rows(std::vector<int64_t> counts) : counts(std::move(counts)) {}

    std::shared_ptr<VL2ListViewCell> listViewCellForRowAtIndexPath(VL2ListView& list,
                                                                   const std::shared_ptr<VL2IndexPath>& path) override {
        if (path->index == missing) return nullptr;
        if (dequeues) {
            if (auto cell = list.dequeueCellWithReuseIdentifier("row")) return cell;
        }
        ++made;
        return platform::make<CountedCell>("row");
    }
    bool listViewHeightForRowAtIndexPath(VL2ListView&, const std::shared_ptr<VL2IndexPath>& path,
                                         int64_t& height) override {
        ++heightsAsked;
        height = heights.empty() ? 20 : heights[size_t(path->index[1]) % heights.size()];
        return false;
    }
    int64_t listViewNumberOfRowsInSection(VL2ListView&, int64_t section) override { return counts[size_t(section)]; }
    int64_t listViewNumberOfSections(VL2ListView&) override {
        log.push_back("sections");
        return int64_t(counts.size());
    }
    void listViewDidDeselectRowAtIndexPath(VL2ListView&, const std::shared_ptr<VL2IndexPath>& path) override {
        log.push_back("deselect " + text(path));
    }
    void listViewDidSelectRowAtIndexPath(VL2ListView&, const std::shared_ptr<VL2IndexPath>& path) override {
        log.push_back("select " + text(path));
    }
    bool listViewShouldIgnoreKeyForRowAtIndexPath(VL2ListView&, const std::string& key,
                                                  const std::shared_ptr<VL2IndexPath>&) override {
        log.push_back("key?");
        return ignoredKeys.count(key) != 0;
    }
    void listViewDidDoubleClickRowAtIndexPath(VL2ListView&, const std::shared_ptr<VL2IndexPath>& path) override {
        log.push_back("double " + text(path));
    }
    std::shared_ptr<VL2MenuItem> listViewMenuForRowsAtIndexPaths(VL2ListView&, const VL2IndexPathList& paths) override {
        std::string asked = "menu";
        for (const auto& path : paths) asked += " (" + text(path) + ")";
        log.push_back(asked);
        return menu;
    }
    static std::string text(const std::shared_ptr<VL2IndexPath>& path) {
        return std::to_string(path->index[0]) + " " + std::to_string(path->index[1]);
    }
    void listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>&) override {
        log.push_back("themeChanged");
    }

    std::vector<int64_t> counts;
    // Per-row heights (by row, repeating) while the list asks for them.
    std::vector<int64_t> heights;
    bool dequeues = true;
    std::vector<int64_t> missing;
    std::set<std::string> ignoredKeys;
    // The context menu the delegate gives; none by default.
    std::shared_ptr<VL2MenuItem> menu;
    int made = 0;
    int heightsAsked = 0;
    std::vector<std::string> log;
};

// A 300 x 200 list at (10, 10) with rows 20 high in a headless window, overlay bars.
class Lists : public testing::Test {
protected:
    Lists() {
        application = platform::make<VL2Application>();
        theme = platform::make<VL2DefaultTheme>();
        theme->TableRowColor = platform::Color(0xEEEEEE);
        theme->TableRowAlternateColor = platform::Color(0xDDDDDD);
        application->Theme = theme;
        window = platform::make<VL2HostWindow>();
        std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow())->setBounds({0, 0, 400, 300});
    }
    ~Lists() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    // A list over the counts, attached (so loaded) unless told otherwise.
    std::shared_ptr<VL2ListView> list(std::vector<int64_t> counts, int64_t height = 20, bool attach = true) {
        rows = std::make_shared<Rows>(std::move(counts));
        auto made = platform::make<VL2ListView>();
        made->rowHeight = height;
        made->setDataSource(rows);
        made->setListDelegate(rows);
        made->setFrame(Rect(10, 10, 300, 200));
        if (attach) made->Attach(window);
        return made;
    }

    // Shift and Ctrl held (or not) from now on.
    void hold(bool shift, bool ctrl) {
        platform::Modifiers held;
        held.shift = shift;
        held.control = ctrl;
        desktop.headlessServices().setModifiers(held);
    }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<VL2Theme> theme;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<Rows> rows;
};

}  // namespace listtest
