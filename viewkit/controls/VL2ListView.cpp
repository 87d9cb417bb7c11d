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

int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

}  // namespace

std::shared_ptr<VL2IndexPath> VL2ListView::pathOf(int64_t section, int64_t row) {
    return VL2IndexPath::indexPathWithValues({section, row});
}

bool VL2ListView::sameRow(const std::shared_ptr<VL2IndexPath>& entry, const std::shared_ptr<VL2IndexPath>& path) {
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
    customBackground = true;
    reload();
}

void VL2ListView::ThemeChanged(const std::shared_ptr<VL2Theme>& theme) {
    if (auto delegate = listDelegate()) delegate->listViewThemeChanged(*this, theme);
    reload();
    ShowScrollbars();
}

void VL2ListView::Resized(const platform::Rect& oldFrame) {
    VL2ScrollingView::Resized(oldFrame);
    setDocumentSize({static_cast<double>(Width()), documentSize().Height});
    refill();
}

// ---- Row layout ----

int64_t VL2ListView::heightOfRow(int64_t section, int64_t row) {
    if (rowHeight != PerRowHeight) return rowHeight;
    int64_t height = -1;
    if (auto source = dataSource()) source->listViewHeightForRowAtIndexPath(*this, pathOf(section, row), height);
    return height;
}

platform::Rect VL2ListView::rectForSection(int64_t section) {
    // A section the last reload did not count has no rows.
    const bool counted = section >= 0 && section < static_cast<int64_t>(cachedRowCounts.size());
    const int64_t rows = counted ? cachedRowCounts[static_cast<size_t>(section)] : 0;
    int64_t height = 0;
    if (rowHeight != PerRowHeight) {
        height = std::max<int64_t>(rows, 0) * rowHeight;
    } else {
        for (int64_t r = 0; r < rows; ++r) height += heightOfRow(section, r);
    }
    return {0, 0, static_cast<double>(Width()), static_cast<double>(height)};
}

platform::Rect VL2ListView::rectForCellAtIndexPath(const std::shared_ptr<VL2IndexPath>& path) {
    const int64_t section = VL2ListViewIndexPathCategory::section(path);
    const int64_t row = VL2ListViewIndexPathCategory::row(path);
    int64_t top = 0;
    for (int64_t s = 0; s < section; ++s) top += truncated(rectForSection(s).Height);
    if (rowHeight != PerRowHeight) {
        top += row * rowHeight;
    } else {
        for (int64_t r = 0; r < row; ++r) top += heightOfRow(section, r);
    }
    return {0, static_cast<double>(top), static_cast<double>(Width()), static_cast<double>(heightOfRow(section, row))};
}

VL2IndexPathList VL2ListView::indexPathsForRowsInRect(const platform::Rect& rect) {
    VL2IndexPathList paths;
    if (!dataSource()) return paths;
    const double top = rect.Top;
    const double bottom = rect.Top + rect.Height;
    int64_t sectionTop = 0;
    for (size_t s = 0; s < cachedRowCounts.size(); ++s) {
        const int64_t rows = cachedRowCounts[s];
        const auto section = static_cast<int64_t>(s);
        if (uniformRows()) {
            // A row r spans sectionTop + r x h to sectionTop + (r + 1) x h; it is taken when it meets the rectangle.
            const auto h = static_cast<double>(rowHeight);
            const double from = std::ceil((top - static_cast<double>(sectionTop)) / h) - 1;
            const double to = std::floor((bottom - static_cast<double>(sectionTop)) / h);
            const int64_t first = from < 0 ? 0 : static_cast<int64_t>(std::min(from, static_cast<double>(rows)));
            const int64_t last = to >= static_cast<double>(rows) ? rows - 1 : static_cast<int64_t>(to);
            for (int64_t r = first; r <= last; ++r) paths.push_back(pathOf(section, r));
            sectionTop += std::max<int64_t>(rows, 0) * rowHeight;
            continue;
        }
        for (int64_t r = 0; r < rows; ++r) {
            const int64_t h = heightOfRow(section, r);
            sectionTop += h;
            const auto b = static_cast<double>(sectionTop);
            if (b >= top && b - static_cast<double>(h) <= bottom) paths.push_back(pathOf(section, r));
        }
    }
    return paths;
}

// ---- Rows and cells ----

void VL2ListView::returnCellsToQueue() {
    for (const auto& cell : std::vector<std::shared_ptr<VL2ListViewCell>>(rowCell)) {
        reuseQueue.push_back(cell);
        cell->Detach(/*refresh=*/false, /*quiet=*/false);
    }
    rowCell.clear();
    visibleIndexPaths.clear();
}

void VL2ListView::trimReuseQueue() {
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
    returnCellsToQueue();
    auto source = dataSource();
    if (!source) return;
    const int64_t sections = source->listViewNumberOfSections(*this);
    std::vector<int64_t> counts;
    int64_t total = 0;
    for (int64_t s = 0; s < sections; ++s) {
        const int64_t rows = source->listViewNumberOfRowsInSection(*this, s);
        counts.push_back(rows);
        if (rowHeight != PerRowHeight) {
            total += std::max<int64_t>(rows, 0) * rowHeight;
        } else {
            for (int64_t r = 0; r < rows; ++r) total += heightOfRow(s, r);
        }
    }
    setDocumentSize({VisibleArea().Width, static_cast<double>(total)});
    cachedRowCounts = counts;
    refill();
    VL2IndexPathList kept;
    for (const auto& path : selection) {
        if (!path || path->index.size() < 2) continue;
        const int64_t section = VL2ListViewIndexPathCategory::section(path);
        const int64_t row = VL2ListViewIndexPathCategory::row(path);
        if (section >= 0 && section < sections && row >= 0 && row < counts[static_cast<size_t>(section)]) {
            kept.push_back(path);
        }
    }
    selection = std::move(kept);
    Refresh();
}

void VL2ListView::VL2Surface_UpdateRect(const platform::Rect& rect) {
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
        placeVisibleRows();
        return;
    }
    // The cells' repaint requests go out as one when the rows are in place, also when a data source throws.
    refilling_ = true;
    auto flush = [this] {
        refilling_ = false;
        if (auto update = std::exchange(pendingUpdate_, std::nullopt)) VL2ScrollingView::VL2Surface_UpdateRect(*update);
    };
    try {
        placeVisibleRows();
    } catch (...) {
        flush();
        throw;
    }
    flush();
}

void VL2ListView::placeVisibleRows() {
    returnCellsToQueue();
    const int64_t width = truncated(VisibleArea().Width);
    platform::Rect area = documentVisibleRect();
    area.Height += RefillOverscan;
    const VL2IndexPathList paths = indexPathsForRowsInRect(area);
    auto source = dataSource();
    if (!paths.empty() && source) {
        auto self = selfAs<VL2ListView>();
        int64_t y = truncated(rectForCellAtIndexPath(paths.front()).Top);
        for (const auto& path : paths) {
            const int64_t h =
                heightOfRow(VL2ListViewIndexPathCategory::section(path), VL2ListViewIndexPathCategory::row(path));
            auto cell = source->listViewCellForRowAtIndexPath(*this, path);
            if (cell) {
                cell->Resize(width, h, /*refresh=*/false);
                cell->Move(0, y, /*refresh=*/false);
                const bool selected = isRowSelectedAtIndexPath(path);
                cell->Selected = selected;
                cell->setHighlighted(selected);
                cell->Pinning->Width = true;
                rowCell.push_back(cell);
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
        if (sameRow(visibleIndexPaths[i], path)) return rowCell[i];
    }
    return nullptr;
}

bool VL2ListView::isRowSelectedAtIndexPath(const std::shared_ptr<VL2IndexPath>& path) {
    return std::any_of(selection.begin(), selection.end(), [&path](const auto& entry) { return sameRow(entry, path); });
}

// ---- Rows on screen ----

std::shared_ptr<VL2IndexPath> VL2ListView::indexPathForRowAtPoint(const platform::Point& point) {
    const platform::Point inDocument{point.X, point.Y - static_cast<double>(truncated(scrollOffset().Y))};
    for (const auto& cell : rowCell) {
        if (cell->Frame().Contains(inDocument)) return indexPathForCell(cell);
    }
    return nullptr;
}

std::shared_ptr<VL2IndexPath> VL2ListView::indexPathForCell(const std::shared_ptr<VL2ListViewCell>& cell) {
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
    const platform::Rect rect = cell ? cell->Frame() : rectForCellAtIndexPath(path);
    scrollRectToVisible(rect, position, animated);
}

// ---- Painting ----

bool VL2ListView::bandsCoverList() const {
    if (!customBackground || rowHeight < 1 || RowColor.alpha() != 0 || AlternateRowColor.alpha() != 0) return false;
    // The first band starts at or above the list's top (see PaintBackground).
    const int64_t y0 = truncated(scrollOffset().Y);
    return y0 - y0 / rowHeight * rowHeight <= 0;
}

void VL2ListView::FillBackground(VL2Graphics& g, const platform::Rect& area) {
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
        bool alternate = k % 2 == 0;
        // Each band is filled for its own height only, and only where it meets the area being repainted: the
        // pixels are those of fills as tall as the list, each painted over by the next, at a fraction of the cost.
        for (int64_t d = y0 - k * h; d < Height(); d += h, alternate = !alternate) {
            const platform::Color colour = alternate ? AlternateRowColor : RowColor;
            if (Vorlen2Extends::IsClear(colour)) continue;
            if (static_cast<double>(d + h) <= area.Top || static_cast<double>(d) >= area.Bottom()) continue;
            g.setForeColor(colour);
            g.FillRect(0, d, Width(), h);
        }
    }
    auto theme = Vorlen2Theme::CurrentTheme();
    if (!theme->OverlayScrollbars && !verticalScrollbar()->Visible()) {
        g.setForeColor(Vorlen2Extends::IsDark(theme->ContentBackgroundColor)
                           ? Vorlen2Extends::WithAlphaPercent(platform::Color(0xFFFFFF), 0.25)
                           : Vorlen2Extends::WithAlphaPercent(platform::Color(0x000000), 0.1));
        g.FillRect(Width() - ScrollbarThickness, 0, ScrollbarThickness, Height());
    }
    return true;
}
