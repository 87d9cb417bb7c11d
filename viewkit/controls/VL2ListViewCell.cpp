/*
 * Implements the list row cell and its detail variant. Creation stretches the single content view
 * over the cell and attaches it. Painting draws the selected or menu-open state beneath the
 * content, and presses hand focus to the owning list and turn a release into a double-click notice
 * and a select or deselect through that list. The detail cell fills its horizontal stack with a
 * label, a flexible space and a caption, and caps the label's width on every resize. Two helpers
 * read the section and the row out of an index path.
 */
#include "viewkit/controls/VL2ListViewCell.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "viewkit/controls/VL2ListView.h"
#include "viewkit/desktop/Vorlen2Input.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2SpaceView.h"
#include "viewkit/views/VL2Stack.h"

namespace {

// The width of the outline of a row whose context menu is open.
constexpr int64_t kMenuOutlineWidth = 3;
// The detail cell's stack: spacing and padding alike.
constexpr int64_t kDetailStackSpacing = 10;

}  // namespace

void VL2ListViewCell::Event_Created() {
    VL2ContainerView::Event_Created();
    // require throws before anything is attached when the cell was made without a content view.
    platform::require(ContentView, "The cell has no content view.")->Pinning->MakeFlexible();
    const platform::Rect frame = Frame();
    // The content starts at the cell's current size; refresh is false, so this sizing requests no
    // repaint.
    ContentView->Resize(platform::Size{frame.Width, frame.Height}, /*refresh=*/false);
    ContentView->Attach(selfAs<VL2Surface>());
}

void VL2ListViewCell::prepareForReuse() {
    Selected = false;
    setHighlighted(false);
}

void VL2ListViewCell::PaintRect(VL2Graphics& g, const platform::Rect& area, int64_t layer) {
    if (Selected) {
        g.setForeColor(Vorlen2Theme::CurrentTheme()->PrimaryColor);
        g.FillRect(0, 0, Width(), Height());
    } else if (MenuSelected) {
        // The pen size is pushed and popped around the outline so the wider pen does not carry
        // over into later drawing.
        g.PushPenSize(kMenuOutlineWidth, kMenuOutlineWidth);
        g.setForeColor(Vorlen2Theme::CurrentTheme()->PrimaryColor);
        g.DrawRect(0, 0, g.Width, g.Height);
        g.PopPenSize();
    }
}

// ---- Presses ----

VL2EventAnswer<bool> VL2ListViewCell::MouseDown(int64_t x, int64_t y) {
    // Focus moves only to a list that accepts it; answering true claims the press whatever the
    // list did.
    if (auto list = listView(); list && list->DoesAcceptFocus()) list->ChangeFocus(VL2Surface::TakeFocus);
    return true;
}

void VL2ListViewCell::MouseUp(int64_t x, int64_t y) {
    auto list = listView();
    if (!list) return;
    auto self = selfAs<VL2ListViewCell>();
    // Asked before the inside test, so a second click released outside still counts.
    if (Vorlen2Utilities::VL2CheckDoubleClick(platform::Variant(self))) {
        // The path is null when the cell no longer shows a row of the list, and then no double
        // click is reported.
        if (auto path = list->indexPathForCell(self)) list->notifyDoubleClickForRowAtIndexPath(path);
    }
    // x and y are relative to the cell; adding Left and Top moves them into the frame's space that
    // containsPoint tests. For example, (5, 3) on a cell at Left 0 and Top 40 becomes (5, 43).
    if (!containsPoint(x + Left(), y + Top())) return;
    auto path = list->indexPathForCell(self);
    if (!path) return;
    // Only Ctrl on an already selected row deselects; every other release goes to
    // selectRowAtIndexPath, which applies the list's style and the Shift and Ctrl keys.
    if (list->isMultipleSelectionButtonPressed() && Selected) {
        list->deselectRowAtIndexPath(path);
    } else {
        list->selectRowAtIndexPath(path);
    }
}

// ---- The detail cell ----

VL2ListViewDetailCell::VL2ListViewDetailCell(int64_t style, std::string reuseIdentifier)
    : VL2ListViewCell(VL2Stack::Horizontal(kDetailStackSpacing, kDetailStackSpacing, VL2Stack::LayoutDefault),
                      std::move(reuseIdentifier)),
      Style(style) {}

void VL2ListViewDetailCell::Event_Created() {
    VL2ListViewCell::Event_Created();
    if (Style != LabelWithDetail) return;
    auto theme = Vorlen2Theme::CurrentTheme();
    // The content view is the horizontal stack passed to the constructor, cast back so the
    // children can attach to it.
    auto stack = std::static_pointer_cast<VL2Surface>(std::static_pointer_cast<VL2Stack>(ContentView));
    LabelView = VL2StaticTextView::Label("", /*dynamicSize=*/true);
    LabelView->TextColor = theme->StandardTextColor(theme->BackgroundColor);
    LabelView->HighlightedTextColor = theme->StandardTextColor(theme->PrimaryColor);
    LabelView->Attach(stack);
    // Attached between label and caption, the flexible space pushes the caption to the right edge.
    VL2SpaceView::FlexibleWidth()->Attach(stack);
    DetailView = VL2StaticTextView::Caption("", /*dynamicSize=*/true);
    DetailView->TextColor = theme->SecondaryTextColor(theme->BackgroundColor);
    DetailView->HighlightedTextColor = theme->SecondaryTextColor(theme->PrimaryColor);
    DetailView->Attach(stack);
}

void VL2ListViewDetailCell::Resized(const platform::Rect& oldFrame) {
    VL2ListViewCell::Resized(oldFrame);
    // Only the LabelWithDetail style has both views; other styles leave nothing to limit.
    if (!LabelView || !DetailView) return;
    // The stack's padding on both sides and its spacing on both sides of the flexible space.
    const int64_t room = Width() - 4 * kDetailStackSpacing - int64_t(DetailView->Width());
    // A caption wider than the row makes room negative; the maximum is clamped to 1.
    const int64_t maximum = std::max<int64_t>(1, room);
    // An unchanged maximum skips AutoSize, so resizes that leave the width alone do not relayout
    // the label.
    if (maximum == LabelView->MaximumWidth) return;
    LabelView->MaximumWidth = maximum;
    LabelView->AutoSize();
}

// ---- Index paths of a list ----

namespace VL2ListViewIndexPathCategory {

namespace {

// A null path throws NilObjectException through require; a position past the end throws
// OutOfBoundsException with the given message.
int64_t element(const std::shared_ptr<VL2IndexPath>& path, size_t position, const char* missing) {
    const auto& index = platform::require(path, "There is no index path.")->index;
    if (position >= index.size()) throw platform::OutOfBoundsException(missing);
    return index[position];
}

}  // namespace

int64_t section(const std::shared_ptr<VL2IndexPath>& path) {
    return element(path, 0, "The index path has no section.");
}

int64_t row(const std::shared_ptr<VL2IndexPath>& path) { return element(path, 1, "The index path has no row."); }

}  // namespace VL2ListViewIndexPathCategory
