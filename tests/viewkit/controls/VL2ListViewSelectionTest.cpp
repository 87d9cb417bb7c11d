// Covers: viewkit/controls/VL2ListViewSelection.cpp.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Keys.h"
#include "tests/viewkit/controls/ListTestSupport.h"
#include "viewkit/desktop/Vorlen2Input.h"
#include "viewkit/views/VL2PushButtonView.h"

using namespace listtest;

namespace {

// One selection step: 's' select, 'd' deselect, 'a' deselect all, 'r' replace the selection with the one row.
struct Step {
    // Any letter other than the four above makes the step do nothing but hold its modifiers.
    char op;
    int64_t section = 0;
    int64_t row = 0;
    bool shift = false;
    bool ctrl = false;
};

// Runs scripted selection steps with modifiers held as they would be during clicks, and reduces
// the delegate log to selection calls.
class Selections : public Lists {
protected:
    void run(VL2ListView& made, const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            // The selection calls read the modifiers held at the time, so each step's modifiers
            // are held while its call runs.
            hold(s.shift, s.ctrl);
            if (s.op == 's') made.selectRowAtIndexPath(at(s.section, s.row));
            if (s.op == 'd') made.deselectRowAtIndexPath(at(s.section, s.row));
            if (s.op == 'a') made.deselectAllRows();
            if (s.op == 'r') made.selectRowsAtIndexPaths({at(s.section, s.row)});
        }
        hold(false, false);
    }
    // The delegate's selection calls since the list loaded.
    std::vector<std::string> told() const {
        std::vector<std::string> calls;
        for (const auto& entry : rows->log) {
            // Both prefixes are matched only at position 0, so entries such as "menu" or "key?"
            // are left out.
            if (entry.rfind("select", 0) == 0 || entry.rfind("deselect", 0) == 0) calls.push_back(entry);
        }
        return calls;
    }
};

const std::string kUp = Vorlen2Keyboard::VL2KeyboardUpKey();
const std::string kDown = Vorlen2Keyboard::VL2KeyboardDownKey();

}  // namespace

TEST_F(Selections, SelectingFollowsTheStyleAndTheModifiersAndTellsTheDelegateRowByRow) {
    struct Case {
        const char* name;
        std::vector<int64_t> counts;
        int64_t style;
        std::vector<Step> steps;
        std::vector<std::string> told;
        Paths selection;
    };
    // Shift walks from the clicked row back toward the anchor, reporting each row in between and
    // the clicked row last: from anchor 2 to 6 that gives 5, 4, 3, then 6. Empty sections are
    // passed over. An anchor with no row, 9 in a list of five, stops the walk at row 4, and that
    // anchor stays in the selection. Replacing the selection with 'r' reports nothing.
    const Case cases[] = {
        {"Shift adds the rows toward the anchor",
         {10},
         2,
         {{'s', 0, 2}, {'s', 0, 6, true}},
         {"select 0 2", "select 0 5", "select 0 4", "select 0 3", "select 0 6"},
         {{0, 2}, {0, 5}, {0, 4}, {0, 3}, {0, 6}}},
        {"Shift upwards",
         {10},
         2,
         {{'s', 0, 6}, {'s', 0, 2, true}},
         {"select 0 6", "select 0 3", "select 0 4", "select 0 5", "select 0 2"},
         {{0, 6}, {0, 3}, {0, 4}, {0, 5}, {0, 2}}},
        {"Shift across an empty section",
         {3, 0, 2},
         2,
         {{'s', 0, 1}, {'s', 2, 1, true}},
         {"select 0 1", "select 2 0", "select 0 2", "select 2 1"},
         {{0, 1}, {2, 0}, {0, 2}, {2, 1}}},
        {"Shift toward an anchor that names no row stops at the list's end",
         {5},
         2,
         {{'r', 0, 9}, {'s', 0, 2, true}},
         {"select 0 3", "select 0 4", "select 0 2"},
         {{0, 9}, {0, 3}, {0, 4}, {0, 2}}},
        {"a plain click on B among A, B, C",
         {10},
         2,
         {{'s', 0, 1}, {'s', 0, 2, false, true}, {'s', 0, 3, false, true}, {'s', 0, 2}},
         {"select 0 1", "select 0 2", "select 0 3", "deselect 0 1", "deselect 0 3"},
         {{0, 2}}},
        {"Ctrl on a selected row changes nothing",
         {10},
         2,
         {{'s', 0, 1}, {'s', 0, 1, false, true}},
         {"select 0 1"},
         {{0, 1}}},
        {"style 1 ignores the modifiers",
         {10},
         1,
         {{'s', 0, 1}, {'s', 0, 4, true, true}},
         {"select 0 1", "deselect 0 1", "select 0 4"},
         {{0, 4}}},
        {"style 0 selects nothing", {10}, 0, {{'s', 0, 1}}, {}, {}},
        {"all deselected, newest first",
         {10},
         2,
         {{'s', 0, 1}, {'s', 0, 4, false, true}, {'s', 0, 2, false, true}, {'a'}},
         {"select 0 1", "select 0 4", "select 0 2", "deselect 0 2", "deselect 0 4", "deselect 0 1"},
         {}},
        {"a row that is not selected is still reported deselected", {10}, 2, {{'d', 0, 7}}, {"deselect 0 7"}, {}},
    };
    // Each case sets its selection style on a fresh list, then compares the delegate log call by
    // call and the selection in its stored order.
    for (const Case& c : cases) {
        auto made = list(c.counts);
        made->selectionStyle = c.style;
        run(*made, c.steps);
        EXPECT_EQ(told(), c.told) << c.name;
        EXPECT_EQ(elements(made->indexPathsForSelectedRows()), c.selection) << c.name;
        EXPECT_EQ(made->selectedRowCount(), int64_t(c.selection.size())) << c.name;
        if (!c.selection.empty()) {
            // The most recently added row is the one indexPathForSelectedRow returns.
            EXPECT_EQ(made->indexPathForSelectedRow()->index, c.selection.back()) << c.name;
        }
    }
}

TEST_F(Selections, DisplayedCellsFollowTheSelectionAndReplacingItTellsNobody) {
    auto made = list({50});
    made->selectRowAtIndexPath(at(0, 3));
    // A displayed cell shows the selection both in Selected and in its content view's highlight.
    EXPECT_TRUE(made->rowCell[3]->Selected);
    EXPECT_TRUE(made->rowCell[3]->ContentView->highlighted());
    // The duplicate of row 5 is kept and counted, so three rows are selected.
    made->selectRowsAtIndexPaths({at(0, 5), at(0, 40), at(0, 5)});
    EXPECT_FALSE(made->rowCell[3]->Selected);
    EXPECT_TRUE(made->rowCell[5]->highlighted());
    EXPECT_EQ(made->selectedRowCount(), 3);
    made->selectRowsAtIndexPaths({});
    EXPECT_FALSE(made->rowCell[5]->Selected);
    // Of all the calls above, only the single selection is reported; replacing the selection, even
    // with nothing, tells the delegate nothing.
    EXPECT_EQ(told(), std::vector<std::string>{"select 0 3"});

    struct Case {
        int64_t style;
        bool answered;
    };
    // SelectAll selects every row of both sections whatever the style and tells the delegate
    // nothing, but only style 2 answers to selectAll by name.
    for (const Case& c : {Case{2, true}, Case{1, false}, Case{0, false}}) {
        auto all = list({2, 3});
        all->selectionStyle = c.style;
        EXPECT_EQ(all->respondsToMethod("selectAll"), c.answered) << c.style;
        all->SelectAll();
        EXPECT_EQ(elements(all->selection), (Paths{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}})) << c.style;
        EXPECT_TRUE(told().empty()) << c.style;
    }
    auto byName = list({2, 3});
    // Performing selectAll by name on a list with its default style selects all five rows.
    byName->performMethod("selectAll", {});
    EXPECT_EQ(byName->selectedRowCount(), 5);
}

TEST_F(Selections, SteppingCrossesSectionsAndPassesOverEmptyOnes) {
    // With sections of 2, 0 and 1 rows, stepping after (0,1) skips the empty section and lands on
    // (2,0); there is nothing after (2,0) and nothing before (0,0).
    auto made = list({2, 0, 1});
    struct Case {
        bool after;
        std::vector<int64_t> from;
        std::vector<int64_t> to;  // empty: none
    };
    const Case cases[] = {
        {true, {0, 0}, {0, 1}},  {true, {0, 1}, {2, 0}},  {true, {2, 0}, {}},
        {false, {2, 0}, {0, 1}}, {false, {0, 1}, {0, 0}}, {false, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        auto from = at(c.from[0], c.from[1]);
        auto step = c.after ? made->indexPathAfterIndexPath(from) : made->indexPathBeforeIndexPath(from);
        // A null result is compared as an empty path.
        EXPECT_EQ(step ? step->index : std::vector<int64_t>{}, c.to) << c.after << " " << c.from[1];
    }
}

TEST_F(Selections, UpAndDownMoveFromTheAnchorAndOtherKeysGoOnToTheWindow) {
    struct Case {
        const char* name;
        std::vector<int64_t> counts;
        Paths before;
        std::string key;
        bool shift;
        bool handled;
        Paths after;
    };
    // Moves start from the last selected row: from (0,1) and (0,5), Down goes to (0,6) and drops
    // the rest. At either end the key is still handled and nothing moves. Shift-Up from (0,4)
    // lands on the already selected (0,3), so the selection stays as it was.
    const Case cases[] = {
        {"Down across an empty section", {2, 0, 3}, {{0, 1}}, kDown, false, true, {{2, 0}}},
        {"Down at the last row", {2, 0, 3}, {{2, 2}}, kDown, false, true, {{2, 2}}},
        {"Up at the first row", {4}, {{0, 0}}, kUp, false, true, {{0, 0}}},
        {"Up with nothing selected", {4}, {}, kUp, false, true, {}},
        {"Up into the previous section", {4, 2}, {{1, 0}}, kUp, false, true, {{0, 3}}},
        {"Down leaves only the target", {10}, {{0, 1}, {0, 5}}, kDown, false, true, {{0, 6}}},
        {"Shift-Down adds", {10}, {{0, 3}}, kDown, true, true, {{0, 3}, {0, 4}}},
        {"Shift-Up onto a selected row", {10}, {{0, 3}, {0, 4}}, kUp, true, true, {{0, 3}, {0, 4}}},
        {"Left is not the list's", {10}, {{0, 3}}, std::string(1, char(28)), false, false, {{0, 3}}},
        {"Tab is not the list's", {10}, {{0, 3}}, "\t", false, false, {{0, 3}}},
        {"a letter is not the list's", {10}, {{0, 3}}, "x", false, false, {{0, 3}}},
    };
    for (const Case& c : cases) {
        auto made = list(c.counts);
        VL2IndexPathList before;
        for (const auto& p : c.before) before.push_back(at(p[0], p[1]));
        made->selectRowsAtIndexPaths(before);
        hold(c.shift, false);
        // The return value says whether the list took the key; the keys it does not take are left
        // for the window.
        EXPECT_EQ(made->DoKeyDown(c.key), c.handled) << c.name;
        hold(false, false);
        EXPECT_EQ(elements(made->selection), c.after) << c.name;
    }

    // A move scrolls the target into view.
    auto tall = list({50});
    tall->selectRowAtIndexPath(at(0, 9));
    // Row 11 spans 220 to 240 in a 200-high view, so bringing it fully into view scrolls the
    // content by 240 − 200 = 40.
    tall->DoKeyDown(kDown);
    tall->DoKeyDown(kDown);
    EXPECT_EQ(tall->ContentView->Top(), -40);

    // Without keyboard selection no key is the list's and the delegate is not asked; a key it ignores is handled.
    rows->log.clear();
    tall->AllowKeyboardSelection = false;
    // With keyboard selection off the delegate is not asked at all, as the empty log shows.
    EXPECT_FALSE(tall->DoKeyDown(kDown));
    EXPECT_TRUE(rows->log.empty());
    tall->AllowKeyboardSelection = true;
    rows->ignoredKeys = {kDown};
    // A key the delegate ignores is still reported handled, and the selection stays at row 11,
    // where the two presses above left it.
    EXPECT_TRUE(tall->DoKeyDown(kDown));
    EXPECT_EQ(tall->indexPathForSelectedRow()->index, (std::vector<int64_t>{0, 11}));
}

TEST_F(Selections, ReturnAndEscapeInAFocusedListReachTheDefaultAndCancelButtons) {
    auto made = list({10});
    made->selectRowAtIndexPath(at(0, 1));
    std::vector<std::string> pushed;
    VL2PushButtonView::DefaultButton("OK", [&] { pushed.push_back("OK"); })->AttachChained(window);
    VL2PushButtonView::CancelButton("Cancel", [&] { pushed.push_back("Cancel"); })->AttachChained(window);
    // Return and Escape are both reported handled by the list and reach the default and cancel
    // buttons in that order.
    EXPECT_TRUE(made->DoKeyDown(std::string(1, platform::keycode::kReturn)));
    EXPECT_TRUE(made->DoKeyDown(std::string(1, platform::keycode::kEscape)));
    EXPECT_EQ(pushed, (std::vector<std::string>{"OK", "Cancel"}));
}

// Page Down and Page Up scroll by the visible height, Home and End to the ends, within the document; none of them
// moves the selection, also in a list whose Up and Down do.
TEST_F(Selections, PageKeysHomeAndEndScrollWithoutTouchingTheSelection) {
    using platform::keycode::kEnd;
    using platform::keycode::kHome;
    using platform::keycode::kPageDown;
    using platform::keycode::kPageUp;
    struct Case {
        const char* name;
        int64_t scrolledFrom;
        char key;
        int64_t scrolledTo;
    };
    // 50 rows of 20 in a list 200 high: the document scrolls from 0 to 800.
    const Case cases[] = {
        {"Page Down", 0, kPageDown, 200},   {"Page Down near the end", 700, kPageDown, 800},
        {"Page Up", 500, kPageUp, 300},     {"Page Up near the top", 150, kPageUp, 0},
        {"Home", 500, kHome, 0},            {"End", 100, kEnd, 800},
        {"End at the end", 800, kEnd, 800},
    };
    // Page Down from 700 would reach 900, so it stops at the document's end, 800; Page Up from 150
    // stops at 0.
    for (const Case& c : cases) {
        auto made = list({50});
        made->selectRowAtIndexPath(at(0, 3));
        made->scrollVerticallyTo(c.scrolledFrom);
        // The log is cleared so that only the key's own delegate call remains: one key query and
        // no selection calls.
        rows->log.clear();
        EXPECT_TRUE(made->DoKeyDown(std::string(1, c.key))) << c.name;
        EXPECT_EQ(-made->ContentView->Top(), c.scrolledTo) << c.name;
        EXPECT_EQ(made->verticalScrollbar()->Value(), c.scrolledTo) << c.name;
        // The row now at the top, scrolledTo / 20, must have a cell standing at the new offset.
        const auto top = made->cellForRowAtIndexPath(at(0, c.scrolledTo / 20));
        ASSERT_TRUE(top) << c.name;
        EXPECT_EQ(top->Top(), c.scrolledTo) << c.name << ": the rows were placed for the new position";
        EXPECT_EQ(elements(made->selection), (Paths{{0, 3}})) << c.name;
        EXPECT_EQ(rows->log, std::vector<std::string>{"key?"}) << c.name;
    }

    // A list that fits does not move; without keyboard selection the keys are not the list's.
    auto shortList = list({5});
    // Five rows of 20 fit in 200, so Page Down is taken but scrolls nothing.
    EXPECT_TRUE(shortList->DoKeyDown(std::string(1, kPageDown)));
    EXPECT_EQ(shortList->ContentView->Top(), 0);
    shortList->AllowKeyboardSelection = false;
    EXPECT_FALSE(shortList->DoKeyDown(std::string(1, kEnd)));
}
