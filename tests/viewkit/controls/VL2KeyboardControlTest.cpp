// Covers: viewkit/controls/VL2KeyboardControl.cpp and the keys and focus of the controls that use it,
// viewkit/controls/VL2PopupMenuView.cpp, VL2SegmentedView.cpp and VL2StateButtonView.cpp.

#include "viewkit/controls/VL2KeyboardControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Keys.h"
#include "tests/viewkit/controls/ButtonControlsTestSupport.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2SegmentedView.h"
#include "viewkit/controls/VL2StateButtonView.h"

using namespace controlstest;
namespace keycode = platform::keycode;

namespace {

constexpr int64_t kMact = platform::fourCharCode("mact");
const std::string kSpace = " ";

// In a shown window, left to right: a text field, a popup (Daily 1, Weekly 2, Monthly 3, Yearly 2, showing
// "Weekly"), the segments "Min" and "Each", a checkbox, a checkbox that cannot be changed and a disabled popup.
class KeyboardControls : public ButtonControlsTest {
protected:
    KeyboardControls() {
        field->setFrame(Rect(10, 10, 60, 22));
        field->Attach(window);
        for (auto [caption, tag] : {std::pair{"Daily", 1}, {"Weekly", 2}, {"Monthly", 3}, {"Yearly", 2}}) {
            popup->AddRow(caption, int64_t(tag));
        }
        popup->setText("Weekly");
        popup->setFrame(Rect(80, 10, 90, 22));
        popup->Attach(window);
        segments->setFrame(Rect(180, 10, 100, 22));
        segments->Resize(100, 22, /*refresh=*/false);
        segments->Attach(window);
        place(checkbox, 40);
        readOnly->Editable = false;
        place(readOnly, 70);
        disabled->AddRow("Off");
        disabled->Enabled = false;
        disabled->setFrame(Rect(80, 100, 90, 22));
        disabled->Attach(window);
        headless->show();
        headless->activate();
        field->ChangeFocus(VL2Surface::TakeFocus);
    }

    void place(const std::shared_ptr<VL2StateButtonView>& button, int64_t y) {
        button->Move(10, y, /*refresh=*/false);
        button->Resize(120, 22, /*refresh=*/false);
        button->Attach(window);
    }
    // A key as the window hands it to the focus view; answers whether anything took it.
    bool press(const std::string& key) { return window->Event_KeyDown(key); }
    platform::HeadlessPopupMenus& menus() { return desktop.headlessPopupMenus(); }

    std::shared_ptr<VL2TextField> field = platform::make<VL2TextField>();
    std::shared_ptr<VL2PopupMenuView> popup = platform::make<VL2PopupMenuView>();
    std::shared_ptr<VL2SegmentedView> segments =
        platform::make<VL2SegmentedView>(std::vector<std::string>{"Min", "Each"});
    std::shared_ptr<VL2StateButtonView> checkbox = VL2StateButtonView::Checkbox("Posted", false);
    std::shared_ptr<VL2StateButtonView> readOnly = VL2StateButtonView::Checkbox("Shown", false);
    std::shared_ptr<VL2PopupMenuView> disabled = platform::make<VL2PopupMenuView>();
};

}  // namespace

// Tab walks the window's views in order and passes over a state button that cannot be changed and a disabled
// control; a click on a control leaves the focus where it was.
TEST_F(KeyboardControls, TabReachesTheControlsAndAClickLeavesTheFocus) {
    const std::vector<std::shared_ptr<VL2View>> order{popup, segments, checkbox, field};
    for (const auto& expected : order) {
        EXPECT_TRUE(press(key(keycode::kTab)));
        EXPECT_EQ(window->currentFocusView(), expected);
    }
    menus().dismissNext();
    EXPECT_TRUE(click(*popup, 5, 5));
    EXPECT_TRUE(click(*segments, 5, 5));
    EXPECT_TRUE(click(*checkbox, 6, 11));
    EXPECT_EQ(window->currentFocusView(), field);
}

// Up and Down choose the row beside the selected one at once, as a choice in the menu does; Space opens the menu.
TEST_F(KeyboardControls, PopupArrowsStepTheRowsAndSpaceOpensTheMenu) {
    struct Case {
        const char* name;
        std::string shown;  // the text before the key ("": no row selected)
        char arrow;
        std::string text;
        int64_t index;
        std::vector<std::string> fired;
    };
    const Case cases[] = {
        {"down", "Weekly", keycode::kDownArrow, "Monthly", 2, {"mact"}},
        {"up", "Weekly", keycode::kUpArrow, "Daily", 0, {"mact"}},
        {"up at the first row", "Daily", keycode::kUpArrow, "Daily", 0, {}},
        // The row itself, though an earlier row has the same tag.
        {"down to a row sharing a tag", "Monthly", keycode::kDownArrow, "Yearly", 3, {"mact"}},
        {"down at the last row", "Yearly", keycode::kDownArrow, "Yearly", 3, {}},
        {"down without a selection", "", keycode::kDownArrow, "Daily", 0, {"mact"}},
        {"up without a selection", "", keycode::kUpArrow, "Yearly", 3, {"mact"}},
    };
    recorder->bind(*popup, kMact, "mact");
    popup->ChangeFocus(VL2Surface::TakeFocus);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popup->setText(c.shown);
        recorder->log.clear();
        EXPECT_TRUE(press(key(c.arrow)));
        EXPECT_EQ(popup->text(), c.text);
        EXPECT_EQ(popup->selectedIndex(), c.index);
        EXPECT_EQ(recorder->log, c.fired);
    }
    EXPECT_TRUE(menus().shown().empty());

    popup->setText("Weekly");
    menus().chooseNext("Monthly");
    EXPECT_TRUE(press(kSpace));
    ASSERT_EQ(menus().shown().size(), 1u);
    EXPECT_EQ(popup->text(), "Monthly");
    EXPECT_FALSE(popup->DownFrame);
    // Keys it has no use for go on to the window: Tab moves on.
    EXPECT_FALSE(popup->DoKeyDown("a"));
    EXPECT_TRUE(press(key(keycode::kTab)));
    EXPECT_EQ(window->currentFocusView(), segments);
}

// Left and Right select the segment beside, Space the next one round; each fires as a press does.
TEST_F(KeyboardControls, SegmentKeysSelectAsAPressDoes) {
    struct Case {
        const char* name;
        int64_t before;
        std::string key;
        int64_t after;
        bool fires;
    };
    const Case cases[] = {
        {"right", 0, key(keycode::kRightArrow), 1, true},
        {"right at the end", 1, key(keycode::kRightArrow), 1, false},
        {"left", 1, key(keycode::kLeftArrow), 0, true},
        {"left at the start", 0, key(keycode::kLeftArrow), 0, false},
        {"left without a selection", -1, key(keycode::kLeftArrow), 1, true},
        {"space", 0, kSpace, 1, true},
        {"space wraps", 1, kSpace, 0, true},
        {"space without a selection", -1, kSpace, 0, true},
    };
    std::vector<int64_t> seen;
    segments->addTarget([&] { seen.push_back(segments->selectedIndex); }, kActn);
    segments->ChangeFocus(VL2Surface::TakeFocus);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        segments->selectedIndex = c.before;
        seen.clear();
        EXPECT_TRUE(press(c.key));
        EXPECT_EQ(segments->selectedIndex, c.after);
        EXPECT_EQ(seen, c.fires ? std::vector<int64_t>{c.after} : std::vector<int64_t>{});
    }
    EXPECT_FALSE(segments->DoKeyDown(key(keycode::kDownArrow)));
}

// Space clicks a focused checkbox; one that cannot be changed takes no focus and no step.
TEST_F(KeyboardControls, SpaceClicksACheckbox) {
    recorder->bind(*checkbox, kActn, "actn");
    checkbox->ChangeFocus(VL2Surface::TakeFocus);
    EXPECT_TRUE(press(kSpace));
    EXPECT_TRUE(press(kSpace));
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"actn 1", "actn 0"}));
    EXPECT_FALSE(checkbox->Value());

    EXPECT_FALSE(readOnly->DoesAcceptFocus());
    EXPECT_TRUE(readOnly->DoKeyDown(kSpace));
    EXPECT_FALSE(readOnly->Value());
}

// The focused control shows the ring: the theme's primary colour just inside its frame, where it draws its fill
// otherwise.
TEST_F(KeyboardControls, TheFocusedControlShowsTheRing) {
    struct Case {
        const char* name;
        std::shared_ptr<VL2View> view;
        int x, y;  // window coordinates of a point one unit inside the marked rectangle
    };
    const Case cases[] = {
        {"popup", popup, 81, 21},
        {"segments (the unselected one)", segments, 278, 21},
        {"checkbox box", checkbox, 11, 40 + 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->ChangeFocus(VL2Surface::TakeFocus);
        headless->paint();
        EXPECT_NE(headless->pixel(c.x, c.y) & 0xFFFFFF, kPrimary);
        c.view->ChangeFocus(VL2Surface::TakeFocus);
        headless->paint();
        EXPECT_EQ(headless->pixel(c.x, c.y) & 0xFFFFFF, kPrimary);
    }
}
