/*
 * Implements the sectioned list: reload counts the data source's rows, refill places cells only
 * for the visible rows plus an overscan, and PaintBackground draws alternating bands. Uniform row
 * heights are computed in closed form. Per-row heights live in a VL2RowHeights table that
 * knownRowHeights rebuilds at estimates after a reload or a width change, and that measuredHeight
 * fills in row by row as the rows are walked. placeVisibleRows returns the cells to the reuse
 * queue, follows width changes and upward scrolls so the top row stays put, brings the document
 * height in line, and then asks the data source for each cell. Repaint requests made during a
 * refill are merged into one.
 */
#include "viewkit/controls/VL2ListView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2ColorExtends.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/Vorlen2Compositing.h"

namespace {

// Truncates toward zero: -2.7 gives -2 and 2.7 gives 2; used for widths, heights and the scroll
// offset.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

}  // namespace

std::shared_ptr<VL2IndexPath> VL2ListView::pathOf(int64_t section, int64_t row) {
    return VL2IndexPath::indexPathWithValues({section, row});
}

bool VL2ListView::sameRow(const std::shared_ptr<VL2IndexPath>& entry, const std::shared_ptr<VL2IndexPath>& path) {
    // A null on either side never matches, even two nulls, so a null selection entry never marks a
    // row.
    return entry && path && entry->Operator_Compare(path) == 0;
}

// ---- Creation and events ----

void VL2ListView::Created() {
    CanFocus = true;
    BackgroundColor = platform::Color(0xFFFFFF);
    auto theme = Vorlen2Theme::CurrentTheme();
    RowColor = theme->TableRowColor;
    AlternateRowColor = theme->TableRowAlternateColor;
}

void VL2ListView::Open() {
    // Set before reload because bandsCoverList requires it, so FillBackground's shortcut is
    // possible only from here on.
    customBackground = true;
    reload();
}

void VL2ListView::ThemeChanged(const std::shared_ptr<VL2Theme>& theme) {
    // The delegate hears before reload, so colours or heights it changes in response are used by
    // that reload.
    if (auto delegate = listDelegate()) delegate->listViewThemeChanged(*this, theme);
    reload();
    ShowScrollbars();
}

void VL2ListView::Resized(const platform::Rect& oldFrame) {
    // The base class resizes first, so Width() and VisibleArea() below already give the new size;
    // refill then notices a new visible width through followWidth.
    VL2ScrollingView::Resized(oldFrame);
    setDocumentSize({static_cast<double>(Width()), documentSize().Height});
    refill();
}

// ---- Row layout ----

int64_t VL2ListView::heightOfRow(int64_t section, int64_t row) {
    // Any rowHeight other than PerRowHeight is answered as it is, including 0 or other negatives.
    if (rowHeight != PerRowHeight) return rowHeight;
    int64_t height = -1;
    // Without a data source, or with one that leaves height untouched, the answer stays -1.
    if (auto source = dataSource()) source->listViewHeightForRowAtIndexPath(*this, pathOf(section, row), height);
    return height;
}

int64_t VL2ListView::measuringWidth() { return truncated(VisibleArea().Width); }

void VL2ListView::forgetRowHeights() {
    rowHeightsKnown_ = false;
    topRow_ = -1;
}

VL2RowHeights& VL2ListView::knownRowHeights() {
    const int64_t width = measuringWidth();
    // Rebuilt only after forgetRowHeights or at a new visible width; otherwise the measurements
    // made so far are kept.
    if (rowHeightsKnown_ && rowHeightsWidth_ == width) return rowHeights_;
    sectionStarts_.assign(1, 0);
    // Running row counts with negative counts taken as 0, one entry more than there are sections:
    // counts {3, 0, 2} give {0, 3, 3, 5}, the last being the total.
    for (const int64_t rows : cachedRowCounts) sectionStarts_.push_back(sectionStarts_.back() + std::max<int64_t>(rows, 0));
    // An estimate of at least 1 keeps the rows a scroll passes over as few as its distance allows.
    rowHeights_.reset(sectionStarts_.back(),
                      rowHeight == PerRowHeight ? std::max<int64_t>(estimatedRowHeight, 1) : rowHeight);
    rowHeightsKnown_ = true;
    rowHeightsWidth_ = width;
    return rowHeights_;
}

int64_t VL2ListView::rowNumber(int64_t section, int64_t row) const {
    // section may equal the section count, which yields the total row count; rectForSection and
    // rectForCellAtIndexPath use that for a section's end.
    return sectionStarts_[static_cast<size_t>(section)] + row;
}

std::pair<int64_t, int64_t> VL2ListView::sectionAndRow(int64_t number) const {
    // The last section starting at or before the row; empty sections start where the next one does.
    const auto after = std::upper_bound(sectionStarts_.begin(), sectionStarts_.end(), number);
    // With starts {0, 3, 3, 5}, number 3 finds 5 as the first start above it (index 3), so section
    // 2, row 0; number 5 gives section 3, row 0, one past the counted rows.
    const auto section = static_cast<int64_t>(after - sectionStarts_.begin()) - 1;
    return {section, number - sectionStarts_[static_cast<size_t>(section)]};
}

int64_t VL2ListView::measuredHeight(int64_t number) {
    VL2RowHeights& heights = knownRowHeights();
    // At a width below 1 nothing is measured and the estimate comes back, matching
    // placeVisibleRows, which places no cells then.
    if (!heights.isMeasured(number) && rowHeightsWidth_ >= 1) {
        const auto [section, row] = sectionAndRow(number);
        heights.setMeasured(number, heightOfRow(section, row));
    }
    return heights.height(number);
}

platform::Rect VL2ListView::rectForSection(int64_t section) {
    // A section the last reload did not count has no rows.
    const bool counted = section >= 0 && section < static_cast<int64_t>(cachedRowCounts.size());
    const int64_t rows = counted ? cachedRowCounts[static_cast<size_t>(section)] : 0;
    int64_t height = 0;
    if (uniformRows()) {
        // Negative counts are taken as 0, as in sectionStarts_.
        height = std::max<int64_t>(rows, 0) * rowHeight;
    } else if (counted) {
        const VL2RowHeights& heights = knownRowHeights();
        // The next section's first top minus this section's first top. Nothing is measured here,
        // so unmeasured rows count at the estimate, and an uncounted section stays 0 tall.
        height = heights.top(rowNumber(section + 1, 0)) - heights.top(rowNumber(section, 0));
    }
    return {0, 0, static_cast<double>(Width()), static_cast<double>(height)};
}

platform::Rect VL2ListView::rectForCellAtIndexPath(const std::shared_ptr<VL2IndexPath>& path) {
    const int64_t section = VL2ListViewIndexPathCategory::section(path);
    const int64_t row = VL2ListViewIndexPathCategory::row(path);
    const auto width = static_cast<double>(Width());
    if (uniformRows()) {
        int64_t top = 0;
        // Closed form within a section, but a walk over the sections before it. With 5 rows in
        // section 0 and rowHeight 20, row 3 of section 1 gets top 100 + 60 = 160.
        for (int64_t s = 0; s < section; ++s) top += truncated(rectForSection(s).Height);
        top += row * rowHeight;
        return {0, static_cast<double>(top), width, static_cast<double>(rowHeight)};
    }
    const VL2RowHeights& heights = knownRowHeights();
    const auto sections = static_cast<int64_t>(cachedRowCounts.size());
    const bool counted = section >= 0 && section < sections;
    if (counted && row >= 0 && row < cachedRowCounts[static_cast<size_t>(section)]) {
        const int64_t number = rowNumber(section, row);
        // Measured here; its top depends only on the rows above it.
        const int64_t height = measuredHeight(number);
        return {0, static_cast<double>(heights.top(number)), width, static_cast<double>(height)};
    }
    // Outside the counted rows: the stack continued past the section's end, asking for the heights on the way.
    const int64_t first = rowNumber(std::clamp<int64_t>(section, 0, sections), 0);
    int64_t top = heights.top(first);
    if (counted && row > 0) {
        const int64_t rows = std::max<int64_t>(cachedRowCounts[static_cast<size_t>(section)], 0);
        top = heights.top(first + rows);
        // Rows past the counted end go to heightOfRow directly and are not stored in the table.
        for (int64_t r = rows; r < row; ++r) top += heightOfRow(section, r);
    } else {
        for (int64_t r = 0; r < row; ++r) top += heightOfRow(section, r);
    }
    return {0, static_cast<double>(top), width, static_cast<double>(heightOfRow(section, row))};
}

VL2IndexPathList VL2ListView::indexPathsForRowsInRect(const platform::Rect& rect) {
    VL2IndexPathList paths;
    if (!dataSource()) return paths;
    const double top = rect.Top;
    const double bottom = rect.Top + rect.Height;
    if (!uniformRows()) {
        // From the first row reaching the rectangle's top, measuring each row on the way; the rows above it keep
        // their tops, so a measured row that ends above the rectangle only passes the walk on to the next.
        const VL2RowHeights& heights = knownRowHeights();
        // Clamped so the cast to int64_t stays in range for huge or infinite rectangles.
        const double from = std::clamp(std::ceil(top), -1e15, 1e15);
        int64_t number = heights.rowReaching(static_cast<int64_t>(from));
        int64_t rowTop = heights.top(number);
        // Ends once a row starts below the rectangle's bottom; a row starting exactly at the
        // bottom is still taken.
        for (; number < heights.count() && static_cast<double>(rowTop) <= bottom; ++number) {
            const int64_t rowBottom = rowTop + measuredHeight(number);
            if (static_cast<double>(rowBottom) >= top) {
                const auto [section, row] = sectionAndRow(number);
                paths.push_back(pathOf(section, row));
            }
            rowTop = rowBottom;
        }
        return paths;
    }
    int64_t sectionTop = 0;
    for (size_t s = 0; s < cachedRowCounts.size(); ++s) {
        const int64_t rows = cachedRowCounts[s];
        const auto section = static_cast<int64_t>(s);
        // A row r spans sectionTop + r x h to sectionTop + (r + 1) x h; it is taken when it meets the rectangle.
        const auto h = static_cast<double>(rowHeight);
        const double from = std::ceil((top - static_cast<double>(sectionTop)) / h) - 1;
        // Example: rowHeight 20, sectionTop 0 and a rectangle from 40 to 60 give from = 2 - 1 = 1
        // and to = 3, so rows 1 to 3, where rows 1 and 3 only touch the edges.
        const double to = std::floor((bottom - static_cast<double>(sectionTop)) / h);
        const int64_t first = from < 0 ? 0 : static_cast<int64_t>(std::min(from, static_cast<double>(rows)));
        // first stays within [0, rows] and last at most rows - 1, so a section wholly above or
        // below the rectangle, or an empty one, gives first > last and no rows.
        const int64_t last = to >= static_cast<double>(rows) ? rows - 1 : static_cast<int64_t>(to);
        for (int64_t r = first; r <= last; ++r) paths.push_back(pathOf(section, r));
        sectionTop += std::max<int64_t>(rows, 0) * rowHeight;
    }
    return paths;
}

// ---- Rows of their own heights ----

void VL2ListView::placeDocumentAt(int64_t top) {
    const auto documentHeight = static_cast<int64_t>(documentSize().Height);
    // As far as the vertical bar reaches.
    const int64_t lowest = std::max<int64_t>(documentHeight - Height(), 0);
    const int64_t y = std::clamp<int64_t>(top, 0, lowest);
    // The offset is the content top negated; an unchanged offset skips the move and the scrollbar
    // update.
    if (y == -ContentView->Top()) return;
    // Moved with no refresh; SetupScrollbars then brings the bars to the new offset.
    ContentView->Move(ContentView->Left(), -y, /*refresh=*/false);
    SetupScrollbars();
}

bool VL2ListView::matchDocumentHeight() {
    const platform::Size size = documentSize();
    // Reads rowHeights_ directly, so a caller builds it through knownRowHeights first; each caller
    // here does.
    const auto total = static_cast<double>(rowHeights_.total());
    if (size.Height == total) return false;
    const int64_t before = ContentView->Top();
    setDocumentSize({size.Width, total});
    // Shrinking the document can push the content down; placeVisibleRows takes a true answer as a
    // sign to look for the visible rows again.
    return ContentView->Top() != before;
}

void VL2ListView::followWidth(int64_t width) {
    if (!rowHeightsKnown_ || rowHeightsWidth_ == width) return;
    const int64_t row = topRow_;
    const bool anchored = row >= 0 && row < rowHeights_.count();
    // Read before knownRowHeights rebuilds the table: for example, topRow_'s old top of 400 with
    // the view at 415 gives intoRow 15.
    const int64_t intoRow = anchored ? std::max<int64_t>(-ContentView->Top() - rowHeights_.top(row), 0) : 0;
    // Rebuilt now at the new width, with every row back at its estimate.
    const VL2RowHeights& heights = knownRowHeights();
    if (!anchored) {
        // With no top row from the last refill, only the document height follows.
        matchDocumentHeight();
        return;
    }
    // The row measured at the new width, and as far into it as before (within it).
    const int64_t height = measuredHeight(row);
    matchDocumentHeight();
    // Continuing the example: row 10, now at its estimated top of 200 and measured at 12 tall,
    // lands at 200 + min(15, 11) = 211. matchDocumentHeight comes first so that placeDocumentAt
    // clamps against the new height.
    placeDocumentAt(heights.top(row) + std::min(intoRow, std::max<int64_t>(height - 1, 0)));
}

void VL2ListView::keepTopRowInPlace() {
    VL2RowHeights& heights = knownRowHeights();
    if (topRow_ < 0 || topRow_ >= heights.count()) return;
    const int64_t y = -ContentView->Top();
    const int64_t anchorTop = heights.top(topRow_);
    // Only a scroll up by at most a page; a longer jump shows the rows where their estimates put them.
    if (y >= anchorTop || anchorTop - y > truncated(VisibleArea().Height)) return;
    // Only the rows from the one at the new offset down to the old top row are measured; rows
    // above keep their estimates, so the row top at y does not move.
    for (int64_t number = heights.rowReaching(y); number < topRow_; ++number) measuredHeight(number);
    const int64_t added = heights.top(topRow_) - anchorTop;
    if (added == 0) return;
    matchDocumentHeight();
    // Example: a top row estimated at 400, the view now at 350, and the rows measured above it
    // push its top to 430. That adds 30, so the view moves to 380 and keeps the row 50 pixels
    // below the visible top, where the scroll left it. The height is matched first so that the
    // clamp allows the move.
    placeDocumentAt(y + added);
}

void VL2ListView::scrollToEnd() {
    if (!uniformRows() && dataSource() && measuringWidth() >= 1) {
        // The last screenful measured first, so that the document's end is the last row's true bottom.
        const int64_t wanted = truncated(VisibleArea().Height);
        int64_t filled = 0;
        // Walks back from the last row until a visible height's worth is measured: 300 visible
        // with rows 120 tall measures three rows.
        for (int64_t number = knownRowHeights().count() - 1; number >= 0 && filled < wanted; --number) {
            filled += measuredHeight(number);
        }
        matchDocumentHeight();
    }
    scrollVerticallyTo(static_cast<int64_t>(documentSize().Height));
}

// ---- Rows and cells ----

void VL2ListView::returnCellsToQueue() {
    // Iterates a copy, so the loop does not depend on rowCell staying the same while cells detach.
    for (const auto& cell : std::vector<std::shared_ptr<VL2ListViewCell>>(rowCell)) {
        // Appended before detaching, so the queue stays oldest first.
        reuseQueue.push_back(cell);
        cell->Detach(/*refresh=*/false, /*quiet=*/false);
    }
    rowCell.clear();
    // Both lists are cleared together; they stay index-aligned.
    visibleIndexPaths.clear();
}

void VL2ListView::trimReuseQueue() {
    // Counted after placement, so keep is the new visible cell count plus SpareCells; with no
    // cells placed it is SpareCells alone.
    const size_t keep = rowCell.size() + SpareCells;
    std::map<std::string, size_t> kept;
    std::vector<bool> keeping(reuseQueue.size());
    // The newest cells of each identifier stay.
    for (size_t i = reuseQueue.size(); i-- > 0;) keeping[i] = ++kept[reuseQueue[i]->ReuseIdentifier] <= keep;
    std::vector<std::shared_ptr<VL2ListViewCell>> queue;
    for (size_t i = 0; i < reuseQueue.size(); ++i) {
        if (keeping[i]) queue.push_back(reuseQueue[i]);
    }
    reuseQueue = std::move(queue);
}

void VL2ListView::reload() {
    // Cells go back first, also without a data source, so no cells stay attached.
    returnCellsToQueue();
    auto source = dataSource();
    if (!source) return;
    const int64_t sections = source->listViewNumberOfSections(*this);
    std::vector<int64_t> counts;
    int64_t rows = 0;
    for (int64_t s = 0; s < sections; ++s) {
        counts.push_back(source->listViewNumberOfRowsInSection(*this, s));
        // Negative counts are cached as given but add nothing to the total.
        rows += std::max<int64_t>(counts.back(), 0);
    }
    // Cached before the row table is rebuilt, since knownRowHeights reads cachedRowCounts.
    cachedRowCounts = counts;
    // Uniform total: sections of 10, 0 and 5 rows at 20 give 300.
    int64_t total = rows * rowHeight;
    if (!uniformRows()) {
        // Rows of their own heights count at their estimates until they are placed.
        forgetRowHeights();
        total = knownRowHeights().total();
    }
    // Set before refill, so refill's visible rectangle already sees the new document.
    setDocumentSize({VisibleArea().Width, static_cast<double>(total)});
    refill();
    VL2IndexPathList kept;
    for (const auto& path : selection) {
        if (!path || path->index.size() < 2) continue;
        const int64_t section = VL2ListViewIndexPathCategory::section(path);
        const int64_t row = VL2ListViewIndexPathCategory::row(path);
        // Runs after refill, so cells were marked against the old selection; every placed row lies
        // within the new counts, so its marking agrees with the kept selection.
        if (section >= 0 && section < sections && row >= 0 && row < counts[static_cast<size_t>(section)]) {
            kept.push_back(path);
        }
    }
    selection = std::move(kept);
    // Repaints the whole list once more after refill's gathered update.
    Refresh();
}

void VL2ListView::VL2Surface_UpdateRect(const platform::Rect& rect) {
    // Outside a refill, requests go straight to the scrolling view.
    if (!refilling_) {
        VL2ScrollingView::VL2Surface_UpdateRect(rect);
        return;
    }
    if (!pendingUpdate_) {
        pendingUpdate_ = rect;
        return;
    }
    pendingUpdate_ = pendingUpdate_->Union(rect);
}

void VL2ListView::refill() {
    if (refilling_) {
        // A nested refill, from a callback during placement, places the rows again but leaves the
        // flush to the outer call, so its requests join the same update.
        placeVisibleRows();
        return;
    }
    // The cells' repaint requests go out as one when the rows are in place, also when a data source throws.
    refilling_ = true;
    auto flush = [this] {
        refilling_ = false;
        // exchange empties pendingUpdate_ before sending it, so the next refill starts with
        // nothing gathered.
        if (auto update = std::exchange(pendingUpdate_, std::nullopt)) VL2ScrollingView::VL2Surface_UpdateRect(*update);
    };
    try {
        placeVisibleRows();
    } catch (...) {
        flush();
        // refilling_ is cleared and the gathered update sent before the exception goes on, so
        // later requests are not held back.
        throw;
    }
    flush();
}

void VL2ListView::placeVisibleRows() {
    // Each pass starts with no attached cells; the data source takes queued ones back through
    // dequeueCellWithReuseIdentifier.
    returnCellsToQueue();
    const int64_t width = truncated(VisibleArea().Width);
    const bool ownHeights = !uniformRows();
    // With per-row heights and no width, nothing is measured or placed; the queue is still
    // trimmed, to SpareCells per identifier.
    if (ownHeights && width < 1) {
        trimReuseQueue();
        return;
    }
    auto rowsToShow = [this] {
        platform::Rect area = documentVisibleRect();
        // The overscan extends only the bottom.
        area.Height += RefillOverscan;
        return indexPathsForRowsInRect(area);
    };
    if (ownHeights && dataSource()) {
        // Width first, so keepTopRowInPlace compares offsets against the table at the current
        // width; both use topRow_ from the previous refill.
        followWidth(width);
        keepTopRowInPlace();
    }
    VL2IndexPathList paths = rowsToShow();
    if (ownHeights && dataSource()) {
        // A document that the measured rows made shorter may have pulled the view up onto other rows; each pass
        // measures rows only, so a few settle it.
        for (int pass = 0; pass < 8 && matchDocumentHeight(); ++pass) paths = rowsToShow();
        // The first row found becomes the anchor that followWidth and keepTopRowInPlace use next
        // time; -1 when no row is visible.
        topRow_ = paths.empty() ? -1
                                : rowNumber(VL2ListViewIndexPathCategory::section(paths.front()),
                                            VL2ListViewIndexPathCategory::row(paths.front()));
    }
    auto source = dataSource();
    if (!paths.empty() && source) {
        auto self = selfAs<VL2ListView>();
        // Cells stack from the first row's top, each at the previous y plus its height, so the
        // rows stay free of gaps.
        int64_t y = truncated(rectForCellAtIndexPath(paths.front()).Top);
        for (const auto& path : paths) {
            const int64_t section = VL2ListViewIndexPathCategory::section(path);
            const int64_t row = VL2ListViewIndexPathCategory::row(path);
            // The walk measured every row it gave.
            const int64_t h = ownHeights ? rowHeights_.height(rowNumber(section, row)) : rowHeight;
            auto cell = source->listViewCellForRowAtIndexPath(*this, path);
            // A null cell gets no entry in rowCell or visibleIndexPaths, but y still advances past
            // its row.
            if (cell) {
                cell->Resize(width, h, /*refresh=*/false);
                cell->Move(0, y, /*refresh=*/false);
                // The selection marks are set fresh on every cell, queued ones included.
                const bool selected = isRowSelectedAtIndexPath(path);
                cell->Selected = selected;
                cell->setHighlighted(selected);
                cell->Pinning->Width = true;
                rowCell.push_back(cell);
                // The list is set on the cell before the cell is attached.
                cell->setListView(self);
                cell->Attach(self);
                visibleIndexPaths.push_back(path);
            }
            y += h;
        }
    }
    trimReuseQueue();
}

std::shared_ptr<VL2ListViewCell> VL2ListView::dequeueCellWithReuseIdentifier(const std::string& identifier) {
    // Searches from the front, so the oldest queued cell of the identifier is taken.
    auto found = std::find_if(reuseQueue.begin(), reuseQueue.end(),
                              [&identifier](const auto& cell) { return cell->ReuseIdentifier == identifier; });
    if (found == reuseQueue.end()) return nullptr;
    auto cell = *found;
    reuseQueue.erase(found);
    cell->prepareForReuse();
    return cell;
}

std::shared_ptr<VL2ListViewCell> VL2ListView::cellForRowAtIndexPath(const std::shared_ptr<VL2IndexPath>& path) {
    for (size_t i = 0; i < visibleIndexPaths.size(); ++i) {
        // rowCell and visibleIndexPaths are index-aligned, so the match's index gives the cell.
        if (sameRow(visibleIndexPaths[i], path)) return rowCell[i];
    }
    return nullptr;
}

bool VL2ListView::isRowSelectedAtIndexPath(const std::shared_ptr<VL2IndexPath>& path) {
    return std::any_of(selection.begin(), selection.end(), [&path](const auto& entry) { return sameRow(entry, path); });
}

// ---- Rows on screen ----

std::shared_ptr<VL2IndexPath> VL2ListView::indexPathForRowAtPoint(const platform::Point& point) {
    // Shifts Y by the truncated scroll offset and tests only displayed cells, so a row with no
    // cell, or a point below the last row, gives null.
    const platform::Point inDocument{point.X, point.Y - static_cast<double>(truncated(scrollOffset().Y))};
    for (const auto& cell : rowCell) {
        if (cell->Frame().Contains(inDocument)) return indexPathForCell(cell);
    }
    return nullptr;
}

std::shared_ptr<VL2IndexPath> VL2ListView::indexPathForCell(const std::shared_ptr<VL2ListViewCell>& cell) {
    // Matched by pointer identity.
    const auto found = std::find(rowCell.begin(), rowCell.end(), cell);
    if (found == rowCell.end()) return nullptr;
    return visibleIndexPaths[static_cast<size_t>(found - rowCell.begin())];
}

bool VL2ListView::isRowVisibleAtIndexPath(const std::shared_ptr<VL2IndexPath>& path) {
    return std::any_of(visibleIndexPaths.begin(), visibleIndexPaths.end(),
                       [&path](const auto& entry) { return sameRow(entry, path); });
}

void VL2ListView::scrollToRowAtIndexPath(const std::shared_ptr<VL2IndexPath>& path, int64_t position, bool animated) {
    const auto cell = cellForRowAtIndexPath(path);
    // A displayed cell's frame is used first; otherwise the rectangle is computed, measuring the
    // row with per-row heights.
    const platform::Rect rect = cell ? cell->Frame() : rectForCellAtIndexPath(path);
    scrollRectToVisible(rect, position, animated);
}

// ---- Painting ----

bool VL2ListView::bandsCoverList() const {
    // customBackground is set in Open, so before then the background is always filled.
    if (!customBackground || rowHeight < 1 || RowColor.alpha() != 0 || AlternateRowColor.alpha() != 0) return false;
    // The first band starts at or above the list's top (see PaintBackground).
    const int64_t y0 = truncated(scrollOffset().Y);
    // The remainder of truncating division: offset 40 with rowHeight 20 gives 0, so the bands
    // cover; offset 45 gives 5, leaving a 5-pixel strip above the first band, so the background is
    // filled.
    return y0 - y0 / rowHeight * rowHeight <= 0;
}

void VL2ListView::FillBackground(VL2Graphics& g, const platform::Rect& area) {
    // Skipped only when the shortcuts are on, the context's transparency() is 0 and the bands
    // cover the list.
    if (Vorlen2Engine::VL2PaintShortcuts && g.context()->transparency() == 0 && bandsCoverList()) return;
    VL2ScrollingView::FillBackground(g, area);
}

VL2EventAnswer<bool> VL2ListView::PaintBackground(VL2Graphics& g, const platform::Rect& area) {
    // Bands need a positive height; a smaller one would never leave the loop.
    const bool banded = !Vorlen2Extends::IsClear(RowColor) || !Vorlen2Extends::IsClear(AlternateRowColor);
    if (banded && rowHeight >= 1) {
        const int64_t h = rowHeight;
        const int64_t y0 = truncated(scrollOffset().Y);
        const int64_t k = y0 / h;
        // Parity follows the band index k: offset 45 and rowHeight 20 give k = 2, so the first
        // band, at d = 5, is drawn in AlternateRowColor.
        bool alternate = k % 2 == 0;
        // Each band is filled for its own height only, and only where it meets the area being repainted: the
        // pixels are those of fills as tall as the list, each painted over by the next, at a fraction of the cost.
        for (int64_t d = y0 - k * h; d < Height(); d += h, alternate = !alternate) {
            const platform::Color colour = alternate ? AlternateRowColor : RowColor;
            if (Vorlen2Extends::IsClear(colour)) continue;
            // Bands wholly above or below the repainted area are skipped, as is one that only
            // touches its edge.
            if (static_cast<double>(d + h) <= area.Top || static_cast<double>(d) >= area.Bottom()) continue;
            g.setForeColor(colour);
            g.FillRect(0, d, Width(), h);
        }
    }
    auto theme = Vorlen2Theme::CurrentTheme();
    // Drawn only with non-overlay bars and a hidden vertical bar.
    if (!theme->OverlayScrollbars && !verticalScrollbar()->Visible()) {
        // White at 25 % on a dark content background, black at 10 % otherwise.
        g.setForeColor(Vorlen2Extends::IsDark(theme->ContentBackgroundColor)
                           ? Vorlen2Extends::WithAlphaPercent(platform::Color(0xFFFFFF), 0.25)
                           : Vorlen2Extends::WithAlphaPercent(platform::Color(0x000000), 0.1));
        g.FillRect(Width() - ScrollbarThickness, 0, ScrollbarThickness, Height());
    }
    // Always answers true.
    return true;
}
