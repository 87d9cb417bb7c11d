/*
 * Exercises the toolbar host cell, which shows a caption under one embedded view and passes it
 * pointer events, contextual menus, focus lookup, hit testing, repaint requests, frame changes and
 * validation. The fixture wraps a LoggedCell around an EventLogView so that the cell's events and
 * the view's events land in one shared log, in the order they happen. Each test drains that log
 * with takeLog and compares it with the sequence it expects. Table-driven cases cover layout,
 * repaint clipping and the validation rules, with the arithmetic behind the expected numbers
 * written beside them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Menus.h"
#include "tests/viewkit/controls/ToolbarTestSupport.h"
#include "viewkit/controls/VL2ToolbarHostCell.h"

using namespace toolbartest;
using platform::Variant;
using viewstest::EventLogView;
using viewstest::FrameIs;

namespace {

// A host cell that logs its own events into a log it shares with its embedded view.
class LoggedCell : public VL2ToolbarHostCell {
public:
    // The fixture sets this before any event arrives, and each override pushes its entry through
    // it.
    std::vector<std::string>* log = nullptr;

protected:
    // Formats a point as " x y", so (105, 12) gives " 105 12", which matches the way the embedded
    // view writes its own event strings.
    static std::string at(int64_t x, int64_t y) { return " " + std::to_string(x) + " " + std::to_string(y); }
    // Answers true to claim the press; the logged entry, not the answer, is what the tests
    // compare.
    VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y) override {
        log->push_back("cell MouseDown" + at(x, y));
        return true;
    }
    void MouseDrag(int64_t x, int64_t y) override { log->push_back("cell MouseDrag" + at(x, y)); }
    void MouseMove(int64_t x, int64_t y) override { log->push_back("cell MouseMove" + at(x, y)); }
    void MouseUp(int64_t x, int64_t y) override { log->push_back("cell MouseUp" + at(x, y)); }
    // Answering true reports the menu as built, and the log shows whether the cell or the view got
    // the request.
    VL2EventAnswer<bool> ConstructContextualMenu(platform::MenuItem&, int64_t x, int64_t y) override {
        log->push_back("cell ConstructContextualMenu" + at(x, y));
        return true;
    }
    VL2EventAnswer<bool> ContextualMenuAction(platform::MenuItem&) override {
        log->push_back("cell ContextualMenuAction");
        return true;
    }
};

// A cell captioned "Search" at (100, 4) in the window, hosting a 60 x 22 view "field" that logs its events.
class ToolbarHostCellTest : public ToolbarTest {
protected:
    // Order matters here. The view is attached before AutoSize so the cell's size accounts for it,
    // and the cell is moved without a refresh before it joins the window. The log is cleared last
    // so that events from setup do not leak into the first expectation.
    ToolbarHostCellTest() {
        embedded = EventLogView::create("search", Rect(0, 0, 60, 22));
        embedded->onEvent = [this](EventLogView&, const std::string& event) { log.push_back("search " + event); };
        cell = platform::make<LoggedCell>();
        cell->log = &log;
        cell->Caption = "Search";
        embedded->Attach(cell);
        cell->AutoSize();
        cell->Move(100, 4, /*refresh=*/false);
        cell->Attach(window);
        log.clear();
    }

    // Swapping hands back everything logged so far and leaves the log empty for the next step.
    std::vector<std::string> takeLog() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    std::vector<std::string> log;
    std::shared_ptr<EventLogView> embedded;
    std::shared_ptr<LoggedCell> cell;
};

TEST_F(ToolbarHostCellTest, TheCellIsFiftySixHighAndCentresTheEmbeddedViewAboveTheCaption) {
    VL2Graphics measuring;
    measuring.setFont(Vorlen2Theme::CurrentTheme()->ControlFont);
    struct Case {
        std::string caption;
        double viewHeight;
        int64_t cellWidth;  // 0: the cell's intrinsic width
        int64_t left;       // of the embedded view; -1: centred in the intrinsic width
        int64_t top;
    };
    const std::string wide = "A caption much wider than the field";
    // Expected tops are half the 56-high cell minus half the view's height, less 8 when a caption
    // is shown: 28 - 11 - 8 = 9, and without a caption 28 - 11 = 17. A 21-high view gives 9.5,
    // expected as 9. The wide case resizes the cell to 101, so its left is 50.5 - 30 = 20.5,
    // expected as 20.
    const std::vector<Case> cases = {
        {"Search", 22, 0, -1, 9},  // 28 - 11 - 8
        {"", 22, 0, 0, 17},        // 28 - 11
        {"Search", 21, 0, -1, 9},  // 9.5
        {wide, 22, 101, 20, 9},    // 50.5 - 30
    };
    for (const Case& c : cases) {
        auto view = viewstest::TestView::create("view", Rect(0, 0, 60, c.viewHeight));
        auto made = platform::make<VL2ToolbarHostCell>();
        made->Caption = c.caption;
        view->Attach(made);
        made->AutoSize();
        const int64_t captionWidth = measuring.StringWidth(c.caption);
        // The intrinsic width is the wider of the caption and the 60-wide view, so an empty
        // caption gives 60.
        EXPECT_EQ(made->Width(), std::max<int64_t>(captionWidth, 60)) << c.caption;
        EXPECT_EQ(made->Height(), 56) << c.caption;
        // Resizing re-centres the embedded view in the new width, which the wide case checks.
        if (c.cellWidth) made->Resize(c.cellWidth, 56, /*refresh=*/false);
        // A centred left truncates toward zero: a 75-wide cell gives (75 - 60) / 2 = 7.5, so 7.
        const int64_t left = c.left >= 0 ? c.left : int64_t((made->Width() - 60) / 2.0);
        EXPECT_TRUE(FrameIs(*view, double(left), double(c.top), 60, c.viewHeight)) << c.caption;
    }
}

TEST_F(ToolbarHostCellTest, PointerEventsGoToTheEmbeddedViewFirstInItsCoordinates) {
    const double left = embedded->Left();  // the embedded view sits at (left, 9) in the cell
    ASSERT_EQ(embedded->Top(), 9);
    auto inCell = [&](int64_t x, int64_t y) { return " " + std::to_string(x) + " " + std::to_string(y); };
    // Converts a cell point to the embedded view's coordinates by subtracting its origin, so
    // inView(x, 50) is " 5 41".
    auto inView = [&](int64_t x, int64_t y) { return inCell(x - int64_t(left), y - 9); };
    const int64_t x = int64_t(left) + 5;

    // The embedded view takes a press on the caption, outside its frame: its drags and release follow it.
    cell->DoMouseDown(x, 50);
    bool cancelled = false;
    cell->DoMouseDrag(x + 3, 48, cancelled);
    cell->DoMouseUp(x + 4, 47);
    EXPECT_EQ(takeLog(),
              (std::vector<std::string>{"search MouseDown" + inView(x, 50), "search MouseDrag" + inView(x + 3, 48),
                                        "search MouseUp" + inView(x + 4, 47)}));

    // Declined, the press and its rest go to the cell's own events.
    embedded->answer = false;
    // When the view declines, it still sees the press first; the cell then gets the press in its
    // own coordinates and keeps the drag and the release.
    cell->DoMouseDown(x, 12);
    cell->DoMouseDrag(x, 13, cancelled);
    cell->DoMouseUp(x, 14);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"search MouseDown" + inView(x, 12), "cell MouseDown" + inCell(x, 12),
                                                   "cell MouseDrag" + inCell(x, 13), "cell MouseUp" + inCell(x, 14)}));

    // Hover: enter and move over the embedded view, exit and the cell's move off it.
    cell->DoMouseMove(x, 12);
    cell->DoMouseMove(x + 1, 12);
    // Moving onto the caption, outside the view's frame, makes the view log MouseExit, and the
    // cell logs this move and the next one itself.
    cell->DoMouseMove(x, 50);
    cell->DoMouseMove(x, 51);
    EXPECT_EQ(takeLog(),
              (std::vector<std::string>{"search MouseEnter", "search MouseMove" + inView(x, 12),
                                        "search MouseMove" + inView(x + 1, 12), "search MouseExit",
                                        "cell MouseMove" + inCell(x, 50), "cell MouseMove" + inCell(x, 51)}));

    // Contextual menus: over the embedded view it builds the menu; on the caption the cell does. Actions are
    // offered to the embedded view first.
    auto menu = platform::MenuItem::create("menu");
    // With the view answering true it builds the menu for a point inside it; the second call is on
    // the caption, outside the view, and goes to the cell.
    embedded->answer = true;
    cell->DoConstructContextualMenu(*menu, x, 12);
    cell->DoConstructContextualMenu(*menu, x, 50);
    // Declined by the view, the action is then offered to the cell, so both log it.
    embedded->answer = false;
    cell->DoContextualMenuAction(*menu);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"search ConstructContextualMenu" + inView(x, 12),
                                                   "cell ConstructContextualMenu" + inCell(x, 50),
                                                   "search ContextualMenuAction", "cell ContextualMenuAction"}));

    // A disabled cell passes nothing on.
    cell->Enabled = false;
    // Once Enabled is false, neither the press nor the move is logged.
    cell->DoMouseDown(x, 12);
    cell->DoMouseMove(x, 50);
    EXPECT_EQ(takeLog(), std::vector<std::string>{});
}

TEST_F(ToolbarHostCellTest, WithoutAnEmbeddedViewOnlyPressesReachTheCellAndTheViewListIsEmpty) {
    // Detaching the only embedded view clears embeddedView and empties the cell's view list.
    embedded->Detach();
    EXPECT_EQ(cell->embeddedView(), nullptr);
    EXPECT_TRUE(cell->VL2Surface_getViewList().empty());
    takeLog();
    bool cancelled = false;
    cell->DoMouseDown(5, 5);
    cell->DoMouseDrag(6, 6, cancelled);
    cell->DoMouseUp(7, 7);
    // Only the press reaches the cell here; unlike the declined case with a view, no drag or
    // release follows it.
    EXPECT_EQ(takeLog(), std::vector<std::string>{"cell MouseDown 5 5"});
    // Without an embedded view, hit testing and the pointer position have nothing to report.
    EXPECT_EQ(cell->VL2Surface_FindViewAtPoint({10, 10}, false, false, VL2Surface::ParentSpace), nullptr);
    EXPECT_EQ(cell->VL2Surface_MousePosition(VL2Surface::ParentSpace), std::nullopt);
    // With nothing bound, validation disables the cell.
    cell->validate();
    EXPECT_FALSE(cell->Enabled);
}

TEST_F(ToolbarHostCellTest, AnEmbeddedContainerFindsTheWindowsFocusViewThroughTheCell) {
    auto box = viewstest::TestContainer::create("box", Rect(0, 0, 60, 22));
    auto inner = viewstest::TestView::create("inner", Rect(10, 2, 20, 10));
    inner->Attach(box);
    // Attaching a second view to the cell replaces the embedded view, so the view list holds only
    // box.
    box->Attach(cell);
    EXPECT_EQ(cell->VL2Surface_getViewList(), VL2ViewList{box});
    EXPECT_EQ(embedded->mSurface(), cell) << "a replaced view keeps its link";

    // The container asks up through the cell for the window's focus view. Once the cell leaves the
    // window the answer is null.
    EXPECT_EQ(box->VL2Surface_focusView(), field);
    EXPECT_EQ(cell->VL2Surface_focusView(), field);
    cell->Detach();
    EXPECT_EQ(box->VL2Surface_focusView(), nullptr);

    // Hit testing descends into the embedded container on request.
    const double boxLeft = box->Left();
    const double boxTop = box->Top();
    // The point (15, 5) in box falls inside inner at (10, 2, 20, 10). Descending returns inner and
    // a shallow search returns box. The point (1, 1), outside inner, is expected to give nothing
    // when descending.
    EXPECT_EQ(cell->VL2Surface_FindViewAtPoint({boxLeft + 15, boxTop + 5}, true, /*descend=*/true, 0), inner);
    EXPECT_EQ(cell->VL2Surface_FindViewAtPoint({boxLeft + 15, boxTop + 5}, true, /*descend=*/false, 0), box);
    EXPECT_EQ(cell->VL2Surface_FindViewAtPoint({boxLeft + 1, boxTop + 1}, true, /*descend=*/true, 0), nullptr);
    EXPECT_EQ(cell->VL2Surface_FindViewByName("inner", /*descend=*/true, false), inner);
    EXPECT_EQ(cell->VL2Surface_FindViewByName("inner", /*descend=*/false, false), nullptr);
    // box is expected to have no sibling within the cell, while the sibling lookup for inner is
    // expected to return box.
    EXPECT_EQ(cell->VL2Surface_FindViewSibling(box, true, false), nullptr);
    EXPECT_EQ(cell->VL2Surface_FindViewSibling(inner, true, false), box);
}

TEST_F(ToolbarHostCellTest, RepaintRequestsAreClippedToTheCellAndMovedIntoItsSurface) {
    struct Case {
        Rect request;  // in the cell's coordinates
        std::vector<platform::PixelRect> marked;
    };
    const int64_t w = cell->Width();
    // The cell sits at (100, 4), so (2, 3) moves to (102, 7). The request (-10, 50, 20, 20) is
    // clipped to the cell's left edge and to its 56-high bottom, leaving 10 x 6 at (100, 54). A
    // request that starts past the width marks nothing.
    const std::vector<Case> cases = {
        {Rect(2, 3, 10, 5), {{102, 7, 10, 5}}},
        {Rect(-10, 50, 20, 20), {{100, 54, 10, 6}}},
        {Rect(double(w) + 5, 0, 10, 10), {}},
    };
    for (const Case& c : cases) {
        headless->clearInvalidations();
        cell->VL2Surface_UpdateRect(c.request);
        EXPECT_EQ(headless->invalidations(), c.marked) << c.request.Left << " " << c.request.Top;
    }
    // Asking the cell's surface for local-space bounds raises TypeMismatchException.
    EXPECT_THROW(cell->VL2Surface_Bounds(VL2View::LocalSpace), platform::TypeMismatchException);
}

TEST_F(ToolbarHostCellTest, AFrameChangeOfTheEmbeddedViewResizesTheCellAndIsReportedOnlyWhenItsFrameChanged) {
    auto row = viewstest::ReportingContainer::create("row", Rect(0, 0, 500, 64));
    row->Attach(window);
    // The row records each frame change reported to it, which lets the test count the reports.
    cell->Attach(row);
    const int64_t before = cell->Width();
    // Growing the embedded view by 40 widens the cell by the same amount and sends one size-only
    // change that carries the old width.
    embedded->Resize(before + 40, 22, /*refresh=*/true);
    EXPECT_EQ(cell->Width(), before + 40);
    ASSERT_EQ(row->changes.size(), 1u);
    EXPECT_TRUE(row->changes[0].sizeChanged);
    EXPECT_FALSE(row->changes[0].originChanged);
    EXPECT_EQ(row->changes[0].oldFrame.Width, before);

    // A move inside the cell leaves the cell's frame unchanged, so no second change is reported.
    embedded->Move(3, 3, /*refresh=*/true);
    EXPECT_EQ(row->changes.size(), 1u) << "the cell kept its frame";
}

TEST_F(ToolbarHostCellTest, ValidationReadsTheEmbeddedViewsBindings) {
    struct Case {
        std::string name;
        int64_t code;                         // bound event code; 0: nothing bound
        bool withTarget;                      // the binding's target is `target`, else none (the chain decides)
        std::optional<bool> targetValidates;  // nullopt: the target does not answer "validateToolbarItem"
        std::optional<bool> chainValidates;   // what the controller along the chain answers
        bool enabled;
    };
    const int64_t actn = VL2ToolbarHostCell::ActionEvent;
    const int64_t chgd = platform::fourCharCode("chgd");
    // With nothing bound, the cell is disabled. A binding by name takes the chain's answer. A
    // bound target decides alone, enabled unless it answers false, whatever the chain says. A
    // change binding follows the same rules as an action.
    const std::vector<Case> cases = {
        {"nothing bound", 0, false, std::nullopt, true, false},
        {"actn by name, the chain answers False", actn, false, std::nullopt, false, false},
        {"actn by name, the chain answers True", actn, false, std::nullopt, true, true},
        {"a target without the validator", actn, true, std::nullopt, false, true},
        {"a target answering False", actn, true, false, true, false},
        {"any target: a change binding answering False", chgd, true, false, true, false},
        {"any target: a change binding without the validator", chgd, true, std::nullopt, false, true},
        {"any handler: a change binding by name, the chain answers False", chgd, false, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        // Each case starts with no bindings and fresh controller answers, so earlier cases cannot
        // decide it.
        embedded->eventHandlerTable()->removeAllEventHandlers();
        controller->actions.clear();
        // The controller answers the bound selector, so a binding by name finds a handler along
        // the chain.
        controller->answer("search");
        if (c.chainValidates) {
            controller->answer("validateToolbarItem", [v = *c.chainValidates](const auto&) { return Variant(v); });
        }
        auto target = platform::make<coretest::Actor>("target");
        if (c.targetValidates) {
            target->answer("validateToolbarItem", [v = *c.targetValidates](const auto&) { return Variant(v); });
        }
        if (c.code)
            embedded->addTarget(c.withTarget ? Vorlen2Engine::VL2ObjectVariant(target) : Variant(), c.code, "search");
        // Starting from the opposite state proves that validate actually set Enabled.
        cell->Enabled = !c.enabled;
        cell->validate();
        EXPECT_EQ(cell->Enabled, c.enabled) << c.name;
        // Validation changes only the cell; the embedded view stays enabled.
        EXPECT_TRUE(embedded->Enabled) << c.name;
    }
}

}  // namespace
