// Covers: the pointer handling of viewkit/controls/VL2ListViewSelection.cpp and viewkit/controls/VL2ListViewCell.cpp.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/WindowInput.h"
#include "tests/viewkit/controls/ListTestSupport.h"

using namespace listtest;

namespace {

// A menu item that runs a check when it is chosen, while its menu is still open.
class CheckingItem : public VL2MenuItem {
public:
    std::function<void()> check;
    bool Event_MenuItemSelected() override {
        if (check) check();
        return true;
    }
};

// Fixture for pointer tests; every test starts with the window shown and the screen pointer parked
// at (50, 60).
class Clicks : public Lists {
protected:
    Clicks() {
        // The list's window is backed by a headless platform window, and the cast reaches the
        // show, click, scroll and mouse-button calls used below.
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->show();
        desktop.headlessServices().setPointerScreenPosition(platform::PixelPoint{50, 60});
    }
    // A click on the row's cell, released at (x, y) in the cell.
    void click(VL2ListView& made, int64_t row, int releaseY = 5, bool shift = false, bool ctrl = false) {
        // Only a displayed row has a cell; for any other row the assertion ends the helper early.
        auto cell = made.cellForRowAtIndexPath(at(0, row));
        ASSERT_NE(cell, nullptr);
        // Modifiers are held only around the press and release and dropped afterwards, so they
        // never carry over into the next click.
        hold(shift, ctrl);
        EXPECT_TRUE(cell->DoMouseDown(5, 5));
        // With 20-high cells, a release at y 30 lands outside the row, which the tests use for a
        // click let go off the row.
        cell->DoMouseUp(5, releaseY);
        hold(false, false);
    }
    std::vector<std::string> logged(const char* prefix) const {
        std::vector<std::string> found;
        for (const auto& entry : rows->log) {
            // rfind from position 0 matches only at the start, so this keeps the log entries that
            // begin with the prefix.
            if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
        }
        return found;
    }
    // A contextual press at the list point, as the secondary button makes it.
    void contextualClick(VL2ListView& made, int x, int y) {
        // The secondary button is held on the window while the list takes its press, which marks
        // the press as contextual; it is let go only after the list has handled it.
        headless->mouseDown(200, 250, platform::WindowInput::kSecondaryButton);
        made.DoMouseDown(x, y);
        headless->mouseUp(200, 250, platform::WindowInput::kSecondaryButton);
    }

    std::shared_ptr<platform::HeadlessWindow> headless;
};

}  // namespace

TEST_F(Clicks, ARowIsSelectedWhenTheClickIsReleasedOnIt) {
    struct Click {
        int64_t row;
        int releaseY;
        bool shift;
        bool ctrl;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        Paths selection;
    };
    // In the Shift case the rows in between are added from the target back toward the anchor, 4
    // then 3, with the target 5 last.
    const Case cases[] = {
        {"a click", {{2, 5, false, false}}, {{0, 2}}},
        {"released outside the row", {{2, 5, false, false}, {4, 30, false, false}}, {{0, 2}}},
        {"Ctrl-click adds a row", {{2, 5, false, false}, {4, 5, false, true}}, {{0, 2}, {0, 4}}},
        {"Ctrl-click on a selected row takes it off",
         {{2, 5, false, false}, {4, 5, false, true}, {2, 5, false, true}},
         {{0, 4}}},
        {"Shift-click fills the range", {{2, 5, false, false}, {5, 5, true, false}}, {{0, 2}, {0, 4}, {0, 3}, {0, 5}}},
    };
    for (const Case& c : cases) {
        auto made = list({10});
        for (const Click& k : c.clicks) {
            desktop.advance(1000);  // no double clicks here
            click(*made, k.row, k.releaseY, k.shift, k.ctrl);
        }
        EXPECT_EQ(elements(made->selection), c.selection) << c.name;
    }

    // A press alone selects nothing.
    auto made = list({10});
    // A press with no matching release leaves the selection empty.
    made->cellForRowAtIndexPath(at(0, 1))->DoMouseDown(5, 5);
    EXPECT_TRUE(made->selection.empty());
}

TEST_F(Clicks, TwoReleasesOnOneRowWithinTwentyTicksAreADoubleClick) {
    struct Case {
        const char* name;
        std::vector<std::pair<int64_t, int64_t>> clicks;  // row, milliseconds since the previous click
        std::vector<std::string> doubles;
    };
    // The case names pair 250 ms with 15 ticks and 417 ms with 25, so the twenty-tick limit lies
    // between them; with three quick clicks the second and third each pair with the click before,
    // logging two doubles.
    const Case cases[] = {
        {"15 ticks apart", {{2, 0}, {2, 250}}, {"double 0 2"}},
        {"25 ticks apart", {{2, 0}, {2, 417}}, {}},
        {"on two rows", {{2, 0}, {3, 100}}, {}},
        {"three clicks", {{2, 0}, {2, 100}, {2, 100}}, {"double 0 2", "double 0 2"}},
    };
    for (const Case& c : cases) {
        auto made = list({10});
        // A long wait first keeps the first click from pairing with anything before it.
        desktop.advance(1000);
        for (const auto& [row, after] : c.clicks) {
            desktop.advance(after);
            click(*made, row);
        }
        EXPECT_EQ(logged("double"), c.doubles) << c.name;
        // Whatever was logged, the last clicked row ends up selected.
        EXPECT_TRUE(made->isRowSelectedAtIndexPath(at(0, c.clicks.back().first))) << c.name;
    }
}

TEST_F(Clicks, AClickBelowTheLastRowClearsTheSelectionUnlessOneIsRequired) {
    for (bool required : {false, true}) {
        auto made = list({3});
        made->requireSelection = required;
        // Three 20-high rows end at 60, so y 150 is below every row; when a selection is required
        // the press is not handled and nothing is deselected, otherwise both rows are deselected
        // and reported one by one.
        made->selectRowsAtIndexPaths({at(0, 0), at(0, 2)});
        EXPECT_EQ(made->DoMouseDown(5, 150), !required);
        EXPECT_EQ(made->selectedRowCount(), required ? 2 : 0);
        EXPECT_EQ(logged("deselect").size(), required ? 0u : 2u);
    }
}

TEST_F(Clicks, AContextualClickAsksForTheMenuOfTheRowsConcernedAndOutlinesAnUnselectedRow) {
    struct Case {
        const char* name;
        bool hasMenu;
        int y;  // list point
        std::vector<std::string> asked;
        std::vector<bool> outlinedWhileOpen;
    };
    const Case cases[] = {
        {"an unselected row: that row alone", true, 50, {"menu (0 2)"}, {true}},
        {"a selected row: the selection in its order", true, 90, {"menu (0 4) (0 1) (0 6)"}, {false}},
        {"below the last row: nobody is asked", true, 190, {}, {}},
        {"no menu: nothing shown", false, 50, {"menu (0 2)"}, {}},
    };
    for (const Case& c : cases) {
        auto made = list({8});
        made->selectRowsAtIndexPaths({at(0, 4), at(0, 1), at(0, 6)});
        // The cell comes from y / 20: 50 gives row 2, 90 row 4, and 190 row 9, which a list of
        // eight lacks, so the cell is null there.
        auto cell = made->cellForRowAtIndexPath(at(0, c.y / 20));
        std::vector<bool> outlined;
        if (c.hasMenu) {
            auto menu = platform::make<VL2MenuItem>();
            auto item = platform::make<CheckingItem>();
            item->setText("Mark");
            // The check runs while the menu is still open and records whether the pressed row's
            // cell is outlined at that moment.
            item->check = [&] { outlined.push_back(cell && cell->MenuSelected); };
            menu->append(item);
            rows->menu = menu;
            // An answer is queued only when a menu will be asked for; the later check that no
            // answers remain shows each queued answer was used.
            if (!c.asked.empty()) desktop.headlessPopupMenus().chooseNext("Mark");
        }
        contextualClick(*made, 5, c.y);
        EXPECT_EQ(logged("menu"), c.asked) << c.name;
        EXPECT_EQ(outlined, c.outlinedWhileOpen) << c.name;
        // Once the menu is gone no cell stays outlined, and the three selected rows are untouched
        // in every case.
        EXPECT_FALSE(cell && cell->MenuSelected) << c.name;
        EXPECT_EQ(made->selectedRowCount(), 3) << c.name;
        EXPECT_EQ(desktop.headlessPopupMenus().pendingAnswers(), 0u) << c.name;
    }
    // Only the first two cases show a menu: the third asks nobody, and in the fourth the delegate
    // has none to give.
    EXPECT_EQ(desktop.headlessPopupMenus().shown().size(), 2u);
}

TEST_F(Clicks, ThroughTheWindowAClickSelectsTheRowUnderItAndTheWheelScrolls) {
    auto made = list({50});
    // The list sits at (10, 10) in the window, so window coordinates add 10 to list coordinates.
    headless->click(10 + 50, 10 + 65);  // row 3 spans 60 to 80
    EXPECT_EQ(elements(made->selection), (Paths{{0, 3}}));
    // A wheel step scrolls the content up, and the vertical bar's value mirrors the content's
    // offset.
    EXPECT_TRUE(headless->scroll(10 + 50, 10 + 50, 0, 1));
    EXPECT_LT(made->ContentView->Top(), 0);
    EXPECT_EQ(made->verticalScrollbar()->Value(), -made->ContentView->Top());
    // Below the rows of a short list the click clears the selection.
    auto few = list({3});
    few->selectRowAtIndexPath(at(0, 1));
    headless->click(10 + 50, 10 + 150);
    EXPECT_TRUE(few->selection.empty());
}
