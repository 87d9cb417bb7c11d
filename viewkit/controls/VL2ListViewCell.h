#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/core/VL2IndexPath.h"
#include "viewkit/views/VL2ContainerView.h"

class VL2ListView;

// One visible row of a list view: a container that hosts exactly one content view, stretched over the whole cell,
// and paints the row's state under it. A data source makes cells (or takes recycled ones from the list by their
// ReuseIdentifier) and fills the content; the list sizes, places, attaches and detaches them and writes Selected.
//
// Painting: a selected cell is filled with the current theme's PrimaryColor; otherwise a cell whose row has a
// context menu open (MenuSelected) is outlined 3 pixels wide in that colour; otherwise it paints nothing, so the
// list's row stripes show through. Selected wins over MenuSelected.
//
// Failures: a cell made without a content view raises NilObjectException when it is created; nothing is attached.
// Painting needs the application's current theme (NilObjectException otherwise).
class VL2ListViewCell : public VL2ContainerView {
public:
    // The cell's content view and the identifier its list's reuse queue hands it out again by; both are stored
    // before the cell is created.
    VL2ListViewCell(std::shared_ptr<VL2View> content, std::string reuseIdentifier)
        : ContentView(std::move(content)), ReuseIdentifier(std::move(reuseIdentifier)) {}

    // Pins the content view flexible on both axes, sizes it to the cell and attaches it to the cell.
    void Event_Created() override;
    // Clears Selected, then highlighted (on the cell and everything it hosts, so texts take their normal colours).
    // MenuSelected, the identifier, the content and the frame stay.
    virtual void prepareForReuse();
    // The list that shows the cell, held weakly: null when none was set or it is gone. The list sets it for every
    // cell it places.
    std::shared_ptr<VL2ListView> listView() const { return listView_.lock(); }
    void setListView(const std::shared_ptr<VL2ListView>& list) { listView_ = list; }

    // ---- Fields ----
    std::shared_ptr<VL2View> ContentView;
    std::string ReuseIdentifier;
    // The row is selected; written by the list whenever it places the cell.
    bool Selected = false;
    // A context menu is open for the row; set and cleared by the list around the menu.
    bool MenuSelected = false;

protected:
    // Paints the row's state, beneath the content. A subclass that overrides it calls this first.
    void PaintRect(VL2Graphics& g, const platform::Rect& area, int64_t layer) override;

    // ---- Presses on the row (the container's MouseDown and MouseUp, raised when no view in the cell took them) ----
    // The list takes the keyboard focus; the press is always taken, so the release comes back to the cell.
    VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y) override;
    // A repeated click on the cell is reported as a double click on its row; then a release inside the cell
    // deselects a selected row with Ctrl held, and otherwise selects the row (under the list's style and keys).
    void MouseUp(int64_t x, int64_t y) override;

private:
    std::weak_ptr<VL2ListView> listView_;
};

// The ready-made cell of a text on the left and a secondary caption at the right: its content is a row stack
// (spacing 10, padding 10) holding, in the LabelWithDetail style, a label, a flexible space and a caption, their
// colours taken from the theme current when the cell is made (the standard and secondary text colours of its
// background, and of its primary colour while highlighted). Any other style leaves the stack empty for the maker.
// Whenever the cell is sized, the label's MaximumWidth becomes the room the row leaves beside the caption (never
// below 1), so a label too long for the row ends with an ellipsis instead of running under the edge.
// Failures: making one needs the application's current theme (NilObjectException otherwise).
class VL2ListViewDetailCell : public VL2ListViewCell {
public:
    // The layouts; only LabelWithDetail has one.
    static constexpr int64_t LabelWithDetail = 0;

    VL2ListViewDetailCell(int64_t style, std::string reuseIdentifier);

    // Builds the LabelWithDetail row after the base cell has attached the stack.
    void Event_Created() override;

    // The left-hand text (label style) and the right-hand one (caption style); null in other styles.
    std::shared_ptr<VL2StaticTextView> LabelView;
    std::shared_ptr<VL2StaticTextView> DetailView;
    // The layout chosen at construction.
    int64_t Style = LabelWithDetail;

protected:
    // Limits the label to the room the row leaves it.
    void Resized(const platform::Rect& oldFrame) override;
};

// A list view's index path holds two integers: the section, then the row within it, both counted from 0.
// Failures: a null path raises NilObjectException, a path without that element OutOfBoundsException.
namespace VL2ListViewIndexPathCategory {

int64_t section(const std::shared_ptr<VL2IndexPath>& path);
int64_t row(const std::shared_ptr<VL2IndexPath>& path);

}  // namespace VL2ListViewIndexPathCategory
