// The list view's selection, its stepping from row to row, its keys and its pointer handling.

#include <algorithm>

#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "platform/ui/PopupMenus.h"
#include "viewkit/controls/VL2ListView.h"
#include "viewkit/core/VL2ActionNames.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/desktop/Vorlen2Input.h"

namespace {

// Without a running application no modifier counts as held, so every selection acts as an
// unmodified click.
platform::Modifiers heldModifiers() {
    if (!platform::PlatformApplication::hasCurrent()) return {};
    return platform::PlatformApplication::current().services().modifiers();
}

}  // namespace

// ---- Queries ----

bool VL2ListView::isMultipleSelectionButtonPressed() {
    // Ctrl is the Command key on Linux keyboards.
    const platform::Modifiers held = heldModifiers();
    return held.command || held.control;
}

bool VL2ListView::isRangeSelectionButtonPressed() { return heldModifiers().shift; }

// The newest entry is the anchor for Shift ranges; null when nothing is selected.
std::shared_ptr<VL2IndexPath> VL2ListView::indexPathForSelectedRow() {
    return selection.empty() ? nullptr : selection.back();
}

// Steps forward through the cached row counts, moving to the next section when a row runs past its
// count. With counts {2, 0, 3}, (0, 1) tries (0, 2), then (1, 0), and returns (2, 0); past the
// last section, or with a negative section, the result is null.
std::shared_ptr<VL2IndexPath> VL2ListView::indexPathAfterIndexPath(const std::shared_ptr<VL2IndexPath>& path) {
    int64_t section = VL2ListViewIndexPathCategory::section(path);
    int64_t row = VL2ListViewIndexPathCategory::row(path) + 1;
    while (section >= 0 && section < static_cast<int64_t>(cachedRowCounts.size())) {
        if (row < cachedRowCounts[static_cast<size_t>(section)]) return pathOf(section, row);
        ++section;
        row = 0;
    }
    return nullptr;
}

// Steps backward, skipping empty sections. With counts {2, 0, 3}, (2, 0) tries (2, -1), then
// section 1 with row -1, and returns (0, 1). Going back from (0, 0) gives null.
std::shared_ptr<VL2IndexPath> VL2ListView::indexPathBeforeIndexPath(const std::shared_ptr<VL2IndexPath>& path) {
    int64_t section = VL2ListViewIndexPathCategory::section(path);
    int64_t row = VL2ListViewIndexPathCategory::row(path) - 1;
    while (section >= 0) {
        if (row >= 0) return pathOf(section, row);
        --section;
        if (section < 0) break;
        // A section the last reload did not count has no rows.
        const bool counted = section < static_cast<int64_t>(cachedRowCounts.size());
        row = (counted ? cachedRowCounts[static_cast<size_t>(section)] : 0) - 1;
    }
    return nullptr;
}

// ---- Changing the selection ----

void VL2ListView::markRow(const std::shared_ptr<VL2IndexPath>& path, bool selected) {
    // A row without a cell has nothing to repaint; its state is then recorded only in selection.
    auto cell = cellForRowAtIndexPath(path);
    if (!cell) return;
    cell->Selected = selected;
    cell->setHighlighted(selected);
    cell->Refresh();
}

void VL2ListView::addToSelection(const std::shared_ptr<VL2IndexPath>& path) {
    // Appending at the end makes the row the new anchor; the delegate hears of it only after the
    // cell is marked.
    selection.push_back(path);
    markRow(path, true);
    if (auto delegate = listDelegate()) delegate->listViewDidSelectRowAtIndexPath(*this, path);
}

void VL2ListView::selectRowAtIndexPath(const std::shared_ptr<VL2IndexPath>& path) {
    if (selectionStyle == NoSelection) return;
    // A Shift range needs the multiple style and an existing anchor.
    if (selectionStyle == MultipleSelection && !selection.empty() && isRangeSelectionButtonPressed()) {
        const auto anchor = selection.back();
        // From the row toward the anchor, adding the rows on the way; the end of the list stops a walk toward an
        // anchor that names no row.
        const bool anchorBefore = anchor->Operator_Compare(path) < 0;
        auto step = path;
        while (step && !sameRow(step, anchor)) {
            step = anchorBefore ? indexPathBeforeIndexPath(step) : indexPathAfterIndexPath(step);
            if (step && !isRowSelectedAtIndexPath(step)) addToSelection(step);
        }
    } else if (selectionStyle == SingleSelection ||
               (selectionStyle == MultipleSelection && !isMultipleSelectionButtonPressed())) {
        // The rows to drop are copied first because deselectRowAtIndexPath erases from selection.
        // The clicked row stays out of the copy so it is not deselected and reselected.
        VL2IndexPathList others;
        for (const auto& entry : selection) {
            if (!sameRow(entry, path)) others.push_back(entry);
        }
        for (const auto& entry : others) deselectRowAtIndexPath(entry);
    }
    // A row already selected is neither appended again nor announced, so the anchor does not move.
    // With Ctrl held in the multiple style, neither branch above runs and the row joins the
    // selection.
    if (isRowSelectedAtIndexPath(path)) return;
    addToSelection(path);
}

void VL2ListView::deselectRowAtIndexPath(const std::shared_ptr<VL2IndexPath>& path) {
    const auto found =
        std::find_if(selection.begin(), selection.end(), [&path](const auto& entry) { return sameRow(entry, path); });
    // Only the first matching entry is erased, yet the cell is unmarked and the delegate told even
    // when the row was not selected.
    if (found != selection.end()) selection.erase(found);
    markRow(path, false);
    if (auto delegate = listDelegate()) delegate->listViewDidDeselectRowAtIndexPath(*this, path);
}

void VL2ListView::deselectAllRows() {
    while (auto path = indexPathForSelectedRow()) deselectRowAtIndexPath(path);
}

// The selection is replaced wholesale without delegate notices or a style check. The paths are
// kept as given, their last becoming the anchor, and only visible rows are repainted.
void VL2ListView::selectRowsAtIndexPaths(const VL2IndexPathList& paths) {
    // The old selection is iterated through a copy because it is cleared right after.
    for (const auto& entry : VL2IndexPathList(selection)) {
        if (isRowVisibleAtIndexPath(entry)) markRow(entry, false);
    }
    selection.clear();
    for (const auto& path : paths) {
        selection.push_back(path);
        if (isRowVisibleAtIndexPath(path)) markRow(path, true);
    }
}

void VL2ListView::SelectAll() {
    auto source = dataSource();
    if (!source) return;
    VL2IndexPathList all;
    // Counts come fresh from the data source, not from the cached row counts; without a data
    // source nothing changes.
    const int64_t sections = source->listViewNumberOfSections(*this);
    for (int64_t s = 0; s < sections; ++s) {
        const int64_t rows = source->listViewNumberOfRowsInSection(*this, s);
        for (int64_t r = 0; r < rows; ++r) all.push_back(pathOf(s, r));
    }
    selectRowsAtIndexPaths(all);
}

// ---- Actions and keys ----

VL2Action VL2ListView::findAction(const std::string& name) {
    // Select All is offered only in the multiple style; any other name or style falls back to the
    // scrolling view's actions.
    if (name == VL2ActionNames::SelectAll && selectionStyle == MultipleSelection) {
        return [this](const platform::VariantArray&) {
            SelectAll();
            return platform::Variant();
        };
    }
    return VL2ScrollingView::findAction(name);
}

VL2EventAnswer<bool> VL2ListView::KeyDown(const std::string& key) {
    // Answering false lets the key travel on when keyboard selection is off.
    if (!AllowKeyboardSelection) return false;
    const auto anchor = indexPathForSelectedRow();
    auto delegate = listDelegate();
    // The delegate may swallow any key, even when nothing is selected and the anchor is null.
    if (delegate && delegate->listViewShouldIgnoreKeyForRowAtIndexPath(*this, key, anchor)) return true;
    // Page Up, Page Down, Home and End scroll without touching the selection.
    if (scrollForKey(key)) return true;
    const bool up = key == Vorlen2Keyboard::VL2KeyboardUpKey();
    const bool down = key == Vorlen2Keyboard::VL2KeyboardDownKey();
    // Keys the list does not use go on to the window and the default and cancel buttons.
    if (!up && !down) return false;
    auto source = dataSource();
    // Up or Down with no selection or no data source is consumed and does nothing.
    if (!anchor || !source) return true;
    const int64_t section = VL2ListViewIndexPathCategory::section(anchor);
    const int64_t row = VL2ListViewIndexPathCategory::row(anchor);
    std::shared_ptr<VL2IndexPath> target;
    if (up && row > 0) {
        target = pathOf(section, row - 1);
    } else if (up) {
        // From row 0, the nearest earlier non-empty section gives its last row. For example, from
        // (2, 0), with section 1 empty and section 0 holding 4 rows, the target is (0, 3).
        for (int64_t s = section - 1; s >= 0 && !target; --s) {
            const int64_t rows = source->listViewNumberOfRowsInSection(*this, s);
            if (rows > 0) target = pathOf(s, rows - 1);
        }
    } else if (row == source->listViewNumberOfRowsInSection(*this, section) - 1) {
        const int64_t sections = source->listViewNumberOfSections(*this);
        for (int64_t s = section + 1; s < sections && !target; ++s) {
            if (source->listViewNumberOfRowsInSection(*this, s) > 0) target = pathOf(s, 0);
        }
    } else {
        target = pathOf(section, row + 1);
    }
    // At either end of the list the key is still consumed and nothing moves.
    if (!target) return true;
    // Selecting through selectRowAtIndexPath lets Shift with an arrow extend a range in the
    // multiple style.
    selectRowAtIndexPath(target);
    scrollToRowAtIndexPath(target, 0, /*animated=*/true);
    return true;
}

bool VL2ListView::scrollForKey(const std::string& key) {
    // Only single-character keys are compared with the key codes.
    if (key.size() != 1) return false;
    const auto top = static_cast<int64_t>(documentVisibleRect().Top);
    const auto page = static_cast<int64_t>(documentVisibleRect().Height);
    switch (key[0]) {
        case platform::keycode::kPageDown:
            // A page is the visible height, measured from the current top.
            scrollVerticallyTo(top + page);
            return true;
        case platform::keycode::kPageUp:
            scrollVerticallyTo(top - page);
            return true;
        case platform::keycode::kHome:
            scrollVerticallyTo(0);
            return true;
        case platform::keycode::kEnd:
            scrollToEnd();
            return true;
        default:
            return false;
    }
}

// ---- Pointer ----

VL2EventAnswer<bool> VL2ListView::MouseDown(int64_t x, int64_t y) {
    const platform::Point point{static_cast<double>(x), static_cast<double>(y)};
    if (platform::PlatformApplication::hasCurrent() &&
        platform::PlatformApplication::current().services().isContextualClick()) {
        handleContextualClickAtPoint(point);
        return true;
    }
    if (DoesAcceptFocus()) ChangeFocus(VL2Surface::TakeFocus);
    // A press below the last row clears the selection, unless requireSelection is set.
    if (!indexPathForRowAtPoint(point) && !requireSelection) {
        deselectAllRows();
        return true;
    }
    // A press on a row goes unanswered here.
    return false;
}

void VL2ListView::notifyDoubleClickForRowAtIndexPath(const std::shared_ptr<VL2IndexPath>& path) {
    // With no delegate the double click is dropped.
    if (auto delegate = listDelegate()) delegate->listViewDidDoubleClickRowAtIndexPath(*this, path);
}

void VL2ListView::handleContextualClickAtPoint(const platform::Point& point) {
    const auto row = indexPathForRowAtPoint(point);
    auto delegate = listDelegate();
    // Nothing opens when no row lies under the point, no delegate exists, or no application is
    // running.
    if (!row || !delegate || !platform::PlatformApplication::hasCurrent()) return;
    auto& desktop = platform::PlatformApplication::current();
    // At the pointer on the screen; where the pointer is unknown, at the clicked point.
    auto popUp = [&](const std::shared_ptr<VL2MenuItem>& menu) {
        std::optional<platform::PixelPoint> at = desktop.services().pointerScreenPosition();
        if (!at) {
            // require throws when the list has no screen bounds. The list-relative point is offset
            // by the screen origin and truncated to whole pixels.
            const auto screen = platform::require(bounds(ScreenSpace), "The list has no place on the screen.");
            at =
                platform::PixelPoint{static_cast<int>(screen->Left + point.X), static_cast<int>(screen->Top + point.Y)};
        }
        desktop.popupMenus().popUp(menu, at->x, at->y);
    };
    // Clicking a selected row asks for a menu over the whole selection, in selection order, with
    // no outline drawn.
    if (isRowSelectedAtIndexPath(row)) {
        const VL2IndexPathList rows = selection;
        if (rows.empty()) return;
        if (auto menu = delegate->listViewMenuForRowsAtIndexPaths(*this, rows)) popUp(menu);
        return;
    }
    // An unselected row gets a menu for itself alone and is outlined while the menu is up.
    auto menu = delegate->listViewMenuForRowsAtIndexPaths(*this, {row});
    if (!menu) return;
    auto cell = cellForRowAtIndexPath(row);
    auto mark = [&cell](bool open) {
        if (!cell) return;
        cell->MenuSelected = open;
        cell->Refresh();
    };
    mark(true);
    try {
        popUp(menu);
    } catch (...) {
        mark(false);
        throw;
    }
    mark(false);
}
