#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Color.h"
#include "viewkit/views/VL2ContainerView.h"

class VL2Theme;

// The column header above a list: one header view holding one cell per column, laid out side by side from the
// header's left edge, one cell optionally taking the width the others leave.
//
// Rules: the header decides nothing about sorting. A release on a cell whose allowSelection is true raises the
// cell's ActionEvent ('actn') with the cell as sender; the owner then moves the selection (selectCell) or flips
// the cell's `ascending`, and re-sorts. A cell added with an empty identifier takes no clicks. The flexible cell's
// width is never below 0: a header narrower than its fixed columns gives it 0 and the cells after it start at the
// fixed columns' right edge.
//
// Failures: columnAtIndex outside the cells raises platform::OutOfBoundsException; selectCell with a cell not in
// the header, and selectCellAtIndex outside the cells, leave every cell unselected.
class PWKTableHeaderCell : public VL2View {
public:
    static constexpr int64_t ActionEvent = platform::fourCharCode("actn");
    // The sort triangle's box: its left edge this far from the cell's right edge, 8 x 6.
    static constexpr int64_t TriangleInset = 13;
    static constexpr int64_t TriangleWidth = 8;
    static constexpr int64_t TriangleHeight = 6;

    // The selected background: each channel of the base colour halved and truncated, alpha kept.
    static platform::Color selectedColorFor(platform::Color base);

    std::string text;
    // The owner's key for the column; empty makes the cell unselectable.
    std::string identifier;
    bool selected = false;
    // The direction the triangle shows; only the owner changes it.
    bool ascending = false;
    bool allowSelection = true;
    bool showSortOrder = true;

protected:
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) override { return true; }
    void Event_MouseUp(int64_t x, int64_t y) override;
};

class PWKTableHeaderView : public VL2ContainerView {
public:
    // Appends a column: title, starting width (a flexible column's width is replaced at every layout), whether
    // it starts selected, whether it takes the leftover width (a later flexible column replaces an earlier one)
    // and its identifier. Lays nothing out.
    std::shared_ptr<PWKTableHeaderCell> addColumn(const std::string& title, int64_t width, bool selected, bool flexible,
                                                  const std::string& identifier);
    std::shared_ptr<PWKTableHeaderCell> columnAtIndex(int64_t index) const;
    // Gives the columns first to last (by index) the width, lays the header out again and redraws it.
    void resizeColumns(int64_t first, int64_t last, int64_t width);
    const std::vector<std::shared_ptr<PWKTableHeaderCell>>& cells() const { return cells_; }
    void selectCell(const std::shared_ptr<PWKTableHeaderCell>& cell);
    void selectCellAtIndex(int64_t index);
    // The first selected cell, or null.
    std::shared_ptr<PWKTableHeaderCell> selectedCell() const;

    // Width 0; height the theme's control font height plus its margin.
    platform::Size IntrinsicSize() override;
    void LayoutSubviews() override;

    std::shared_ptr<VL2View> flexibleCell;

protected:
    void Resized(const platform::Rect& oldFrame) override { LayoutSubviews(); }

private:
    std::vector<std::shared_ptr<PWKTableHeaderCell>> cells_;
};
