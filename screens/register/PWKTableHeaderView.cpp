/*
 * Draws and lays out a column header made of cells. Each cell paints itself (a bar between two
 * separator lines, a centred title, a right separator and, when selected, a sort triangle) and
 * raises ActionEvent when released. The header view keeps its cells in cells_ in index order, adds
 * columns, marks selection by rewriting every cell's selected flag, and lays the cells out left to
 * right. Layout runs on Resized and after resizeColumns, and gives the flexible cell whatever
 * width the other cells leave.
 */
#include "screens/register/PWKTableHeaderView.h"

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "viewkit/core/VL2EventHandlerTable.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"

// ---- cell ----

platform::Color PWKTableHeaderCell::selectedColorFor(platform::Color base) {
    // int() truncates each channel: (255, 128, 7) becomes (127, 64, 3).
    return platform::Color::rgb(int(base.red() * 0.5), int(base.green() * 0.5), int(base.blue() * 0.5), base.alpha());
}

void PWKTableHeaderCell::Event_PaintRect(VL2Graphics& g, const platform::Rect&) {
    auto theme = Vorlen2Theme::CurrentTheme();
    const auto width = int64_t(mBounds.Width);
    const auto height = int64_t(mBounds.Height);
    g.setFont(theme->ControlFont);
    const platform::Color background = selected ? selectedColorFor(theme->SecondaryBarColor) : theme->SecondaryBarColor;
    // The title colour is asked of the theme for the actual background, so a selected cell gets a
    // colour suited to the darker fill.
    const platform::Color titleColor = theme->StandardTextColor(background);

    // Draws the top line at row 0, fills rows 1 to height-2 and draws the bottom line at height-1;
    // for a height of 20 the fill is 18 rows starting at 1.
    g.setForeColor(theme->PanelSeparatorColor);
    g.DrawLine(0, 0, width, 0);
    g.setForeColor(background);
    g.FillRect(0, 1, width, height - 2);
    g.setForeColor(theme->PanelSeparatorColor);
    g.DrawLine(0, height - 1, width, height - 1);

    g.setForeColor(titleColor);
    const double textWidth = double(g.StringWidth(text));
    // Centres the title and clamps at 0, so a title wider than the cell starts at its left edge:
    // width 100 with a 40-wide text gives x 30.
    const auto x = std::max<int64_t>(0, int64_t(std::trunc(width / 2.0 - textWidth / 2.0)));
    // The baseline is the vertical centre of the text box plus the ascent: height 20, text height
    // 14 and ascent 11 give 10 - 7 + 11 = 14.
    const auto y = int64_t(std::trunc(height / 2.0 - g.TextHeight() / 2.0 + g.TextAscent()));
    g.DrawString(text, x, y, width, /*condense=*/true);

    g.setForeColor(theme->PanelSeparatorColor);
    // The right separator is drawn after the title, so the title never covers it.
    g.DrawLine(width - 1, 1, width - 1, height - 2);

    if (showSortOrder && selected) {
        g.setForeColor(titleColor);
        // The top at the middle minus 3 centres the 6-high triangle; width 100 puts its box at x
        // 87 to 94.
        const auto top = int64_t(std::trunc(height / 2.0 - 3));
        g.FillArrow(width - TriangleInset, top, TriangleWidth, TriangleHeight,
                    ascending ? VL2Graphics::ArrowUp : VL2Graphics::ArrowDown);
    }
}

void PWKTableHeaderCell::Event_MouseUp(int64_t, int64_t) {
    // Only a cell that allows selection raises the event; the cell is redrawn either way.
    if (allowSelection) EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>(), nullptr);
    Refresh();
}

// ---- header ----

std::shared_ptr<PWKTableHeaderCell> PWKTableHeaderView::addColumn(const std::string& title, int64_t width,
                                                                  bool selected, bool flexible,
                                                                  const std::string& identifier) {
    auto cell = platform::make<PWKTableHeaderCell>();
    cell->text = title;
    cell->Resize(width, int64_t(mBounds.Height), /*refresh=*/false);
    cell->selected = selected;
    cell->identifier = identifier;
    // An empty identifier makes the cell unselectable.
    if (identifier.empty()) cell->allowSelection = false;
    if (flexible) flexibleCell = cell;
    cell->Pinning->Height = true;
    // Attaching makes the cell a subview, which LayoutSubviews walks; cells_ keeps the index order
    // used by columnAtIndex and the selection methods.
    cell->Attach(selfAs<PWKTableHeaderView>());
    cells_.push_back(cell);
    return cell;
}

std::shared_ptr<PWKTableHeaderCell> PWKTableHeaderView::columnAtIndex(int64_t index) const {
    // A negative index and an index equal to the count are both rejected.
    if (index < 0 || index >= int64_t(cells_.size())) {
        throw platform::OutOfBoundsException("The header has no column " + std::to_string(index) + ".");
    }
    return cells_[size_t(index)];
}

void PWKTableHeaderView::resizeColumns(int64_t first, int64_t last, int64_t width) {
    // The range is inclusive and each index is checked, so an index past the end raises after the
    // earlier columns were resized, and no layout follows.
    for (int64_t column = first; column <= last; ++column) {
        auto cell = columnAtIndex(column);
        cell->Resize(width, int64_t(cell->Height()), /*refresh=*/false);
    }
    LayoutSubviews();
    Refresh();
}

void PWKTableHeaderView::selectCell(const std::shared_ptr<PWKTableHeaderCell>& cell) {
    // Cells are compared by pointer, so a cell from elsewhere, or null, clears every cell.
    for (const auto& each : cells_) each->selected = each == cell;
    Refresh();
}

void PWKTableHeaderView::selectCellAtIndex(int64_t index) {
    // An index outside the cells matches none, so every cell ends up unselected.
    for (size_t i = 0; i < cells_.size(); ++i) cells_[i]->selected = int64_t(i) == index;
    Refresh();
}

std::shared_ptr<PWKTableHeaderCell> PWKTableHeaderView::selectedCell() const {
    for (const auto& cell : cells_) {
        if (cell->selected) return cell;
    }
    return nullptr;
}

platform::Size PWKTableHeaderView::IntrinsicSize() {
    const auto& font = platform::require(Vorlen2Theme::CurrentTheme()->ControlFont, "The theme has no control font.");
    // Width 0 leaves the width to whatever holds the header.
    return {0, font->Margin + font->Height};
}

void PWKTableHeaderView::LayoutSubviews() {
    const auto views = Subviews();
    const auto height = int64_t(mBounds.Height);
    int64_t fixed = 0;
    // Sums every subview except the flexible one: width 500 with fixed cells of 100, 90 and 90
    // leaves 220 for the flexible cell.
    for (const auto& view : views) {
        if (view != flexibleCell) fixed += int64_t(view->Frame().Width);
    }
    // A header narrower than its fixed columns leaves the flexible column no room rather than a negative width.
    if (flexibleCell) flexibleCell->Resize(std::max<int64_t>(0, int64_t(mBounds.Width) - fixed), height, false);
    int64_t x = 0;
    for (const auto& view : views) {
        const auto width = int64_t(view->Frame().Width);
        // Every cell takes the header's height at each layout, whatever its height was.
        view->Resize(width, height, /*refresh=*/false);
        view->Move(x, 0, /*refresh=*/false);
        x += width;
    }
}
