/*
 * Lays out, paints and drives a row of titled segments built on the button base's hot spots. The
 * constructor makes one hot spot per title, and LayoutHotSpots sizes them from the control font at
 * each resize. MouseDown and Event_KeyDown both end in selectSegment, which stores the index,
 * repaints and fires. PaintRect reads the same hot spots and selectedIndex, so a segment without a
 * hot spot is neither filled nor titled.
 */
#include "viewkit/controls/VL2SegmentedView.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "viewkit/controls/VL2KeyboardControl.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace {

// What a segment adds to its title's width, and the least height of its hot spot.
constexpr double kSegmentPadding = 20;
constexpr double kMinimumSpotHeight = 22;

}  // namespace

VL2SegmentedView::VL2SegmentedView(std::vector<std::string> titles) : _segments(std::move(titles)) {
    // The spots stay empty until the first resize lays them out; the loops below walk only as far
    // as both lists reach.
    for (size_t i = 0; i < _segments.size(); ++i) HotSpot.push_back(platform::make<platform::Rect>());
}

void VL2SegmentedView::Event_Created() {
    VL2ButtonView::Event_Created();
    CanFocus = true;
}

std::string VL2SegmentedView::titleForIndex(int64_t index) const {
    return isSegment(index) ? _segments[static_cast<size_t>(index)] : std::string();
}

void VL2SegmentedView::setupGraphics(VL2Graphics& g) const {
    g.setFont(platform::require(Vorlen2Theme::CurrentTheme()->ControlFont, "The theme has no control font."));
}

void VL2SegmentedView::LayoutHotSpots() {
    VL2Graphics g;
    setupGraphics(g);
    double x = 0;
    for (size_t i = 0; i < _segments.size() && i < HotSpot.size(); ++i) {
        platform::Rect& spot = *HotSpot[i];
        spot.Width = static_cast<double>(g.StringWidth(_segments[i])) + kSegmentPadding;
        // The height is the control's height but never less than 22, so a short control gets spots
        // taller than itself.
        spot.Height = std::max(static_cast<double>(Height()), kMinimumSpotHeight);
        spot.Top = 0;
        // Each spot starts where the previous one ended; titles 40 and 60 wide give spots 60 and
        // 80 wide at x = 0 and x = 60.
        spot.Left = x;
        x += spot.Width;
    }
}

platform::Size VL2SegmentedView::IntrinsicSize() {
    VL2Graphics g;
    setupGraphics(g);
    double width = 0;
    for (const std::string& title : _segments) width += static_cast<double>(g.StringWidth(title)) + kSegmentPadding;
    auto font = Vorlen2Theme::CurrentTheme()->ControlFont;
    // The width is the same sum that LayoutHotSpots produces, whatever the control's current
    // height.
    return {width, font->Height + font->Margin};
}

void VL2SegmentedView::Event_Resized(const platform::Rect& oldFrame) {
    VL2ButtonView::Event_Resized(oldFrame);
    LayoutHotSpots();
}

// ---- Presses ----

VL2EventAnswer<bool> VL2SegmentedView::MouseDown(int64_t x, int64_t y, const std::shared_ptr<platform::Rect>&) {
    const auto hot = FindHotSpotAtPoint({double(x), double(y)});
    const auto found = std::find(HotSpot.begin(), HotSpot.end(), hot);
    // A press outside every spot selects -1, and the event still fires.
    selectSegment(hot && found != HotSpot.end() ? found - HotSpot.begin() : -1);
    return true;
}

void VL2SegmentedView::selectSegment(int64_t index) {
    selectedIndex = index;
    Refresh();
    // 'chgd' fires only when no handler has taken 'actn'.
    if (!EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>())) {
        EventHandlerTable->triggerEventHandler(ChangedEvent, selfAs<VL2Object>());
    }
}

// ---- Keys ----

VL2EventAnswer<bool> VL2SegmentedView::Event_KeyDown(const std::string& key) {
    const auto count = static_cast<int64_t>(_segments.size());
    if (VL2KeyboardControl::isPressKey(key)) {
        // Space with nothing selected picks the first segment; with three segments it goes 0, 1,
        // 2, 0.
        if (count > 0) selectSegment(isSegment(selectedIndex) ? (selectedIndex + 1) % count : 0);
        return true;
    }
    if (const int64_t step = VL2KeyboardControl::horizontalStep(key)) {
        if (count == 0) return true;
        // With nothing selected, Right starts before the first segment and Left after the last, so
        // they land on 0 or count - 1. The clamp holds other steps at the ends, where nothing
        // fires because the index is unchanged.
        const int64_t from = isSegment(selectedIndex) ? selectedIndex : (step > 0 ? -1 : count);
        const int64_t to = std::clamp<int64_t>(from + step, 0, count - 1);
        if (to != selectedIndex) selectSegment(to);
        return true;
    }
    return std::nullopt;
}

// ---- Painting ----

void VL2SegmentedView::PaintRect(VL2Graphics& g, const platform::Rect& area) {
    auto theme = Vorlen2Theme::CurrentTheme();
    setupGraphics(g);
    // The arc of half the height rounds both the frame and the selected fill.
    const int64_t arc = Height() / 2;
    g.setForeColor(theme->BackgroundColor);
    g.FillRoundRect(0, 0, Width(), Height(), arc, arc);
    const platform::Color frame = Enabled ? theme->PrimaryColor : theme->DisabledPrimaryColor;
    g.setForeColor(frame);
    g.DrawRoundRect(0, 0, Width(), Height(), arc, arc);
    // The selected fill uses the frame colour that was set just above.
    if (isSegment(selectedIndex) && static_cast<size_t>(selectedIndex) < HotSpot.size()) {
        const platform::Rect& spot = *HotSpot[static_cast<size_t>(selectedIndex)];
        g.FillRoundRect(static_cast<int64_t>(spot.Left), static_cast<int64_t>(spot.Top),
                        static_cast<int64_t>(spot.Width), static_cast<int64_t>(spot.Height), arc, arc);
    }
    for (size_t i = 0; i < _segments.size() && i < HotSpot.size(); ++i) {
        const bool selected = static_cast<int64_t>(i) == selectedIndex;
        // Each title takes the theme's text colour for what lies under it: the primary colour on
        // the selected fill and the background elsewhere.
        g.setForeColor(theme->StandardTextColor(selected ? theme->PrimaryColor : theme->BackgroundColor));
        g.DrawString(_segments[i], *HotSpot[i], Vorlen2Engine::AlignCenter, /*condense=*/true);
    }
    if (hasFocus()) VL2KeyboardControl::drawFocusRing(g, *bounds(LocalSpace), arc);
}
