#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Geometry.h"
#include "viewkit/theme/VL2ThemeParts.h"
#include "viewkit/views/VL2ButtonView.h"

// The scroll bar the framework draws itself (through the theme's "scroll_bar" part). It holds an integer Value
// between Minimum and Maximum, which the user changes by pressing the track (a page towards the press), dragging
// the thumb, pressing the optional arrow buttons, holding a press on the track or an arrow (a repeat that speeds
// up: the first step more than 400 ms after the press, then each interval half the one before, down to 1 us) and
// turning the wheel over the bar. Every change made by the user is announced as 'actn' on the bar's event table
// with the new value under 'valu'; a Value set from code is announced to nobody.
//
// Its parts are the button base's hot spots, VL2TagRects tagged "track", "decrement" and "increment" (only with
// UsingButtons) and "thumb", in that order, in the bar's own coordinates. Along the bar means the vertical axis of
// a vertical bar (Orientation Vertical) and the horizontal axis of a horizontal one; any other Orientation places
// no spot and gives the thumb, the track and the wheel no axis.
//
// Rules:
// - the range and step setters store what they are given (nothing clamped, refreshed or announced); the Value
//   setter clamps to the range, Minimum winning over a smaller Maximum; with rearrange both re-place the spots;
// - nothing is rounded in the spot layout and no length is clamped at zero: a bar with buttons shorter than 32
//   pixels has a track, and a thumb, of negative length;
// - an empty range (Maximum equal to Minimum) or a thumb that fills its track puts the thumb at the track's start,
//   and a thumb drag then leaves Value as it is (no division by zero); a thumb whose page and range add up to 0
//   fills the track;
// - a press or drag that the button base reports without a spot is ignored.
// The microsecond clock is the platform services' (settable in the headless backend); without a platform
// application it reads 0.
class VL2ScrollbarView : public VL2ButtonView, public VL2ScrollbarPart {
public:
    // The tags of the hot spots.
    static constexpr const char* TrackTag = "track";
    static constexpr const char* DecrementTag = "decrement";
    static constexpr const char* IncrementTag = "increment";
    static constexpr const char* ThumbTag = "thumb";
    // The length of an arrow button along the bar, and the shortest thumb (unless the track is shorter).
    static constexpr double ButtonLength = 16;
    static constexpr double MinimumThumbLength = 16;
    // The wait before the first repeated step of a held track or arrow, in microseconds.
    static constexpr double FirstRepeatMicroseconds = 400'000;

    static std::shared_ptr<platform::Object> createInstance();

    // ---- Range, steps and value ----
    int64_t Minimum() const { return minimum_; }
    int64_t Maximum() const { return maximum_; }
    int64_t LineStep() const { return lineStep_; }
    int64_t PageStep() const { return pageStep_; }
    int64_t Value() const { return value_; }
    // Store the value as given; with rearrange, ArrangeSpots.
    void setMinimum(int64_t value, bool rearrange);
    void setMaximum(int64_t value, bool rearrange);
    void setLineStep(int64_t value, bool rearrange);
    void setPageStep(int64_t value, bool rearrange);
    // Stores the value capped at Maximum, then raised to Minimum; with rearrange, ArrangeSpots. Never refreshes
    // and never announces.
    void setValue(int64_t value, bool rearrange);
    bool UsingButtons() const { return usingButtons_; }
    // Stores the flag, then SetupSpots and ArrangeSpots, also when it is unchanged.
    void setUsingButtons(bool value);

    // ---- Spots ----
    // A new list: "track", then "decrement" and "increment" with UsingButtons, then "thumb", each (0, 0, 16, 16).
    virtual void SetupSpots();
    // Places every spot from the size, orientation, range, page and value.
    virtual void ArrangeSpots();

    // ---- VL2ScrollbarPart ----
    VL2ScrollbarLook scrollbarLook() const override { return {Orientation, HotSpot}; }

    // ---- Archiving ----
    // The button base's keys, then "mlinestep", "mmaximum", "mminimum", "mpagestep", "mvalue", "orientation" and
    // "selfrefresh"; reading stores them without clamping or arranging. UsingButtons is not archived.
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2ScrollbarView"; }

    // ---- Fields ----
    // VL2ScrollbarPart::Vertical or Horizontal; set by the owner, it takes effect at the next ArrangeSpots.
    int64_t Orientation = Vertical;
    // Refresh after a change made by the user.
    bool SelfRefresh = true;

    // The default range and value again, then the spots built and arranged for the empty frame.
    void Event_Created() override;

protected:
    void Event_Open() override { ArrangeSpots(); }
    void Event_Resized(const platform::Rect& oldFrame) override { ArrangeSpots(); }
    // The step is delta x LineStep on the bar's axis; announces and refreshes when Value changed; always true.
    VL2EventAnswer<bool> Event_MouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) override;
    // A press pages at once on the track and grabs the thumb; the answer is not consulted.
    VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y, const std::shared_ptr<platform::Rect>& spot) override;
    // The thumb follows the pointer; a held track or arrow repeats.
    void MouseDrag(int64_t x, int64_t y, const std::shared_ptr<platform::Rect>& spot) override;
    // A release inside an arrow steps once and announces, also when Value did not change.
    void Event_Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) override;
    // True for the thumb only: a grabbed thumb follows the pointer anywhere.
    VL2EventAnswer<bool> Event_ShouldDeliverMouseDrag(const std::shared_ptr<platform::Rect>& spot) override;
    // The theme draws the whole bar from its spots.
    void PaintRect(VL2Graphics& g, const platform::Rect& area) override;

private:
    // The spot's tag, empty for an untagged or missing spot.
    static std::string tagOf(const std::shared_ptr<platform::Rect>& spot);
    // The pointer's coordinate along the bar; nothing for an orientation without an axis.
    std::optional<double> alongBar(int64_t x, int64_t y) const;
    // The spot's leading edge and length along the bar (the orientation has an axis).
    double leadingEdge(const platform::Rect& spot) const;
    double lengthOf(const platform::Rect& spot) const;
    // Fires 'actn' with the current Value.
    void announce();

    int64_t minimum_ = 0;
    int64_t maximum_ = 100;
    int64_t value_ = 0;
    int64_t lineStep_ = 1;
    int64_t pageStep_ = 20;
    bool usingButtons_ = false;
    // After a press on the thumb the grab offset (pointer minus the thumb's leading edge); after a press on the
    // track the page direction, -1 towards Minimum or +1 towards Maximum.
    int64_t thumbDownOffset_ = 0;
    // The clock at the press, later at the last repeated step, and the current repeat interval.
    double lastMicroseconds_ = 0;
    double repeatMicroseconds_ = 0;
};
