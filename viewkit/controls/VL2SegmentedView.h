#pragma once

// VL2SegmentedView: a row of titled segments side by side in one rounded frame, at most one of them selected.
// Each segment is a hot spot of the button base, as wide as its title plus 20, from the left edge; the control
// does not stretch them to its own width.
//
// Rules:
// - A press selects at once (not on the release): the segment under the pointer, or none (-1) for a press beside
//   every segment, then repaints and fires 'actn', or 'chgd' when nothing is bound to 'actn' - on every press,
//   also of the segment already selected. Handlers read selectedIndex from the sender.
// - The hot spots are laid out at every resize and at no other time; each is at least 22 high.
// - The keyboard (VL2KeyboardControl): Tab brings the focus; Left and Right select the segment beside the selected
//   one (nothing past the ends), Space the next one, wrapping from the last to the first (with two segments it
//   switches between them); each such key selects, repaints and fires as a press does. The focused control shows
//   the focus ring.
// - selectedIndex is assigned directly, without a repaint or an event. An index outside the segments (the
//   callers' mistake) means none: no segment is painted selected, and titleForIndex answers "".
//
// Failures: an exception from an 'actn' or 'chgd' handler passes out of the press with the selection made.
// Measuring, laying out and painting need the application's theme with a control font (NilObjectException
// otherwise). The control is not registered with the coding factory and archives as the button base.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "viewkit/views/VL2ButtonView.h"

class VL2SegmentedView : public VL2ButtonView {
public:
    // Fired on a press when nothing is bound to ActionEvent.
    static constexpr int64_t ChangedEvent = platform::fourCharCode("chgd");

    // One empty hot spot per title; nothing is laid out and the first segment is selected.
    explicit VL2SegmentedView(std::vector<std::string> titles = {});

    // The title of the segment; "" for an index outside the segments.
    std::string titleForIndex(int64_t index) const;
    // Sets the graphics' font to the theme's control font.
    void setupGraphics(VL2Graphics& g) const;
    // The segments from the left edge, each its title's width plus 20 wide and the larger of the control's height
    // and 22 high.
    void LayoutHotSpots();
    // The titles' widths plus 20 each, by the control font's Height plus its Margin.
    platform::Size IntrinsicSize() override;
    // Selects the segment (-1: none), repaints and fires 'actn', or 'chgd' when nothing is bound to 'actn'.
    void selectSegment(int64_t index);
    // Takes the keyboard focus from Tab.
    void Event_Created() override;

    // ---- Fields ----
    std::vector<std::string> _segments;
    // The selected segment; -1 for none.
    int64_t selectedIndex = 0;

protected:
    // Selects the segment under the press and fires 'actn' or 'chgd'.
    VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y, const std::shared_ptr<platform::Rect>& spot) override;
    void Event_Resized(const platform::Rect& oldFrame) override;
    // Space and the Left and Right arrows; every other key is left to the window.
    VL2EventAnswer<bool> Event_KeyDown(const std::string& key) override;
    // Repaint for the focus ring.
    void Event_GotFocus() override { Refresh(); }
    void Event_LostFocus() override { Refresh(); }
    // The frame, the selected segment's fill and the titles, in the theme's colours.
    void PaintRect(VL2Graphics& g, const platform::Rect& area) override;

private:
    bool isSegment(int64_t index) const { return index >= 0 && index < static_cast<int64_t>(_segments.size()); }
};
