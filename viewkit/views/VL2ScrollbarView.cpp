/*
 * Runs the scroll bar. SetupSpots builds the tagged hot spots into HotSpot, and ArrangeSpots
 * places them from the bar's size, orientation, range, page and value. The pointer and wheel
 * handlers change value_, re-place the spots, announce the new value and refresh. MouseDown must
 * come before MouseDrag because it sets the state the drag reads: thumbDownOffset_, which holds
 * either the grab offset or the page direction, and the repeat clock in lastMicroseconds_ and
 * repeatMicroseconds_. Archiving adds the range, steps, value, orientation and SelfRefresh after
 * the button base's keys.
 */
#include "viewkit/views/VL2ScrollbarView.h"

#include <algorithm>
#include <cmath>

#include "platform/Dictionary.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "viewkit/core/VL2TagRect.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace {

// The platform's microsecond clock; 0 without a platform application.
double nowMicroseconds() {
    // With no platform application both the press time and every later reading are 0, so 0 - 0
    // never exceeds the repeat interval and a held track or arrow never repeats.
    if (!platform::PlatformApplication::hasCurrent()) return 0;
    return static_cast<double>(platform::PlatformApplication::current().services().microseconds());
}

}  // namespace

std::shared_ptr<platform::Object> VL2ScrollbarView::createInstance() { return platform::make<VL2ScrollbarView>(); }

void VL2ScrollbarView::Event_Created() {
    // The base runs first; SetupSpots must come before ArrangeSpots, because ArrangeSpots only
    // places spots that already exist.
    VL2ButtonView::Event_Created();
    value_ = 0;
    maximum_ = 100;
    SetupSpots();
    ArrangeSpots();
}

// ---- Range, steps and value ----

void VL2ScrollbarView::setMinimum(int64_t value, bool rearrange) {
    minimum_ = value;
    if (rearrange) ArrangeSpots();
}

void VL2ScrollbarView::setMaximum(int64_t value, bool rearrange) {
    maximum_ = value;
    if (rearrange) ArrangeSpots();
}

void VL2ScrollbarView::setLineStep(int64_t value, bool rearrange) {
    lineStep_ = value;
    if (rearrange) ArrangeSpots();
}

void VL2ScrollbarView::setPageStep(int64_t value, bool rearrange) {
    pageStep_ = value;
    if (rearrange) ArrangeSpots();
}

void VL2ScrollbarView::setValue(int64_t value, bool rearrange) {
    // Capped first, then raised, so a range turned upside down yields Minimum: with Minimum 0,
    // Maximum -5 and value 3, min gives -5 and max gives 0.
    value_ = std::max(std::min(value, maximum_), minimum_);
    if (rearrange) ArrangeSpots();
}

void VL2ScrollbarView::setUsingButtons(bool value) {
    usingButtons_ = value;
    // Rebuilds the whole list, so spot objects taken from HotSpot before the call are no longer
    // the bar's.
    SetupSpots();
    ArrangeSpots();
}

// ---- Spots ----

std::string VL2ScrollbarView::tagOf(const std::shared_ptr<platform::Rect>& spot) {
    auto tagged = std::dynamic_pointer_cast<VL2TagRect>(spot);
    // A plain Rect, or a tag that is not text, gives "", which matches no tag constant, so layout
    // and every handler pass that spot by.
    return tagged && tagged->Tag.isText() ? tagged->Tag.toText() : std::string();
}

void VL2ScrollbarView::SetupSpots() {
    HotSpotList spots;
    auto add = [&spots](const char* tag) {
        auto spot = platform::make<VL2TagRect>();
        // 16 by 16 is only a placeholder until ArrangeSpots gives the real frame.
        spot->Width = spot->Height = 16;
        spot->Tag = platform::Variant(tag);
        spots.push_back(spot);
    };
    // The track is added first so that ArrangeSpots, walking the list in order, has placed the
    // track before it computes the thumb from the track's edge and length.
    add(TrackTag);
    if (usingButtons_) {
        add(DecrementTag);
        add(IncrementTag);
    }
    add(ThumbTag);
    // The old list is replaced as a whole.
    HotSpot = std::move(spots);
}

double VL2ScrollbarView::leadingEdge(const platform::Rect& spot) const {
    return Orientation == Horizontal ? spot.Left : spot.Top;
}

double VL2ScrollbarView::lengthOf(const platform::Rect& spot) const {
    return Orientation == Horizontal ? spot.Width : spot.Height;
}

std::optional<double> VL2ScrollbarView::alongBar(int64_t x, int64_t y) const {
    if (Orientation == Horizontal) return static_cast<double>(x);
    if (Orientation == Vertical) return static_cast<double>(y);
    return std::nullopt;
}

void VL2ScrollbarView::ArrangeSpots() {
    // Without an axis every spot keeps the frame it had.
    if (Orientation != Vertical && Orientation != Horizontal) return;
    const bool vertical = Orientation == Vertical;
    const double b = usingButtons_ ? ButtonLength : 0;
    const double W = static_cast<double>(Width());
    const double H = static_cast<double>(Height());
    // The bar's length along and its breadth across.
    const double along = vertical ? H : W;
    const double across = vertical ? W : H;
    // Places a spot by its leading edge and length along the bar, across the whole breadth.
    auto place = [vertical, across](platform::Rect& spot, double edge, double length) {
        if (vertical) {
            spot = platform::Rect(0, edge, across, length);
        } else {
            spot = platform::Rect(edge, 0, length, across);
        }
    };
    const auto track = FindHotSpotWithTag(platform::Variant(TrackTag));
    for (const auto& spot : HotSpot) {
        if (!spot) continue;
        const std::string tag = tagOf(spot);
        if (tag == DecrementTag) {
            place(*spot, 0, ButtonLength);
        } else if (tag == IncrementTag) {
            place(*spot, along - ButtonLength, ButtonLength);
        } else if (tag == TrackTag) {
            // Example: a vertical bar 200 high with buttons puts the track at 16 with length 200 -
            // 32 = 168.
            place(*spot, b, along - 2 * b);
        } else if (tag == ThumbTag && track) {
            const double t = lengthOf(*track);
            const double s = leadingEdge(*track);
            const double pageAndRange = static_cast<double>(maximum_ - minimum_ + pageStep_);
            // A page and range adding up to nothing fill the track.
            const double L =
                pageAndRange == 0
                    ? t
                    : std::min(t, std::max(MinimumThumbLength, t * static_cast<double>(pageStep_) / pageAndRange));
            const double range = static_cast<double>(maximum_ - minimum_);
            // An empty range, or a thumb that fills its track, stays at the track's start.
            const double P =
                (range == 0 || t - L == 0) ? s : s + (t - L) / range * static_cast<double>(value_ - minimum_);
            place(*spot, P, L);
        }
    }
}

// ---- The user's changes ----

void VL2ScrollbarView::announce() {
    auto info = platform::make<platform::Dictionary>();
    info->set(platform::Variant(ValueKey), platform::Variant(value_));
    // The bar itself is the sender; ScrollingView tells its two bars apart by this pointer.
    EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>(), info);
}

VL2EventAnswer<bool> VL2ScrollbarView::MouseDown(int64_t x, int64_t y, const std::shared_ptr<platform::Rect>& spot) {
    // The press time and the first interval are set before the spot check, so every press restarts
    // the repeat timing.
    repeatMicroseconds_ = FirstRepeatMicroseconds;
    lastMicroseconds_ = nowMicroseconds();
    if (!spot) return false;
    const std::string tag = tagOf(spot);
    const std::optional<double> pointer = alongBar(x, y);
    if (tag == ThumbTag) {
        // Example: pointer at 90 on a thumb whose leading edge is 86 stores 4. Without an axis the
        // previous offset stays.
        if (pointer) thumbDownOffset_ = static_cast<int64_t>(std::trunc(*pointer - leadingEdge(*spot)));
        return true;
    }
    // Arrows do nothing on press; they step once on release in Event_Action, and later only by
    // repeating in MouseDrag.
    if (tag != TrackTag) return false;
    const auto thumb = FindHotSpotWithTag(platform::Variant(ThumbTag));
    if (pointer && thumb) {
        const double edge = leadingEdge(*thumb);
        // A press inside the thumb's span along the bar pages neither way, and thumbDownOffset_
        // keeps its previous value.
        if (*pointer < edge) {
            value_ = std::max(value_ - pageStep_, minimum_);
            thumbDownOffset_ = -1;
        } else if (*pointer > edge + lengthOf(*thumb)) {
            value_ = std::min(value_ + pageStep_, maximum_);
            thumbDownOffset_ = +1;
        }
    }
    ArrangeSpots();
    // Announces even when the page step changed nothing, for example when Value is already at
    // Minimum.
    announce();
    if (SelfRefresh) Refresh();
    return false;
}

void VL2ScrollbarView::MouseDrag(int64_t x, int64_t y, const std::shared_ptr<platform::Rect>& spot) {
    if (!spot) return;
    const std::string tag = tagOf(spot);
    if (tag != ThumbTag) {
        const double now = nowMicroseconds();
        // A thumb drag is never throttled. Other spots step only after more than the interval has
        // passed; the interval then halves down to 1 us: 400000, 200000, 100000 and so on.
        if (now - lastMicroseconds_ <= repeatMicroseconds_) return;
        lastMicroseconds_ = now;
        repeatMicroseconds_ = std::max(repeatMicroseconds_ / 2, 1.0);
    }
    const int64_t old = value_;
    const std::optional<double> pointer = alongBar(x, y);
    if (tag == DecrementTag) {
        setValue(std::max(value_ - lineStep_, minimum_), /*rearrange=*/true);
    } else if (tag == IncrementTag) {
        setValue(std::min(value_ + lineStep_, maximum_), /*rearrange=*/true);
    } else if (tag == ThumbTag) {
        const auto track = FindHotSpotWithTag(platform::Variant(TrackTag));
        const double range = static_cast<double>(maximum_ - minimum_);
        if (pointer && track) {
            const double travel = lengthOf(*track) - lengthOf(*spot);
            // Without room to travel, or without a range, the thumb has no value to give.
            if (range != 0 && travel != 0) {
                const double edge = *pointer - static_cast<double>(thumbDownOffset_);
                // Inverts the thumb layout. Example: track edge 16, travel 140, range 100, offset
                // 4 and pointer 90 give edge 86 and (86 - 16) / 1.4 + 0 = 50.
                const double v = (edge - leadingEdge(*track)) / (travel / range) + static_cast<double>(minimum_);
                setValue(static_cast<int64_t>(std::round(v)), /*rearrange=*/true);
            }
        }
    } else if (tag == TrackTag) {
        const auto thumb = FindHotSpotWithTag(platform::Variant(ThumbTag));
        if (pointer && thumb) {
            const double edge = leadingEdge(*thumb);
            // Held on the track, the bar pages only in the direction of the first press, so paging
            // stops once the thumb passes the pointer.
            if (*pointer < edge && thumbDownOffset_ == -1) {
                value_ = std::max(value_ - pageStep_, minimum_);
            } else if (*pointer > edge + lengthOf(*thumb) && thumbDownOffset_ == +1) {
                value_ = std::min(value_ + pageStep_, maximum_);
            }
        }
        // This branch writes value_ directly, so the spots have to be re-placed here.
        ArrangeSpots();
    }
    // Unlike MouseDown, a drag that leaves Value as it was neither refreshes nor announces.
    if (value_ == old) return;
    if (SelfRefresh) Refresh();
    announce();
}

void VL2ScrollbarView::Event_Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) {
    const std::string tag = tagOf(spot);
    if (tag == DecrementTag) {
        // Released inside an arrow: one line step, clamped by hand instead of through setValue.
        value_ = std::max(value_ - lineStep_, minimum_);
    } else if (tag == IncrementTag) {
        value_ = std::min(value_ + lineStep_, maximum_);
    } else {
        return;
    }
    ArrangeSpots();
    announce();
    if (SelfRefresh) Refresh();
}

VL2EventAnswer<bool> VL2ScrollbarView::Event_ShouldDeliverMouseDrag(const std::shared_ptr<platform::Rect>& spot) {
    // Only a grabbed thumb keeps receiving drags after the pointer leaves it.
    return tagOf(spot) == ThumbTag;
}

VL2EventAnswer<bool> VL2ScrollbarView::Event_MouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) {
    // A horizontal bar uses only deltaX and a vertical one only deltaY. Example: deltaY 3 with
    // LineStep 1 asks for Value + 3, which setValue clamps.
    const int64_t step = Orientation == Horizontal ? deltaX * lineStep_
                         : Orientation == Vertical ? deltaY * lineStep_
                                                   : 0;
    const int64_t old = value_;
    setValue(value_ + step, /*rearrange=*/true);
    if (value_ != old) {
        announce();
        // This Refresh runs whether or not SelfRefresh is set.
        Refresh();
    }
    return true;
}

// ---- Painting ----

void VL2ScrollbarView::PaintRect(VL2Graphics& g, const platform::Rect& area) {
    // The theme draws the whole bar, reading its orientation and spots from the bar passed in.
    Vorlen2Theme::VL2Theme_DrawPart(sharedGraphics(g), VL2ThemePartName::ScrollBar, 0,
                                    {platform::Variant(selfAs<VL2ScrollbarView>())});
}

// ---- Archiving ----

void VL2ScrollbarView::encodeWithCoder(VL2Encoder& encoder) {
    // The base keys are written first and read first, so both methods keep the same order.
    VL2ButtonView::encodeWithCoder(encoder);
    encoder.encodeInteger(lineStep_, "mlinestep");
    encoder.encodeInteger(maximum_, "mmaximum");
    encoder.encodeInteger(minimum_, "mminimum");
    encoder.encodeInteger(pageStep_, "mpagestep");
    encoder.encodeInteger(value_, "mvalue");
    encoder.encodeInteger(Orientation, "orientation");
    encoder.encodeBoolean(SelfRefresh, "selfrefresh");
}

void VL2ScrollbarView::initWithCoder(VL2Decoder& decoder) {
    VL2ButtonView::initWithCoder(decoder);
    // The values are stored as read: no clamping to the range and no ArrangeSpots.
    lineStep_ = decoder.decodeInteger("mlinestep");
    maximum_ = decoder.decodeInteger("mmaximum");
    minimum_ = decoder.decodeInteger("mminimum");
    pageStep_ = decoder.decodeInteger("mpagestep");
    value_ = decoder.decodeInteger("mvalue");
    Orientation = decoder.decodeInteger("orientation");
    SelfRefresh = decoder.decodeBoolean("selfrefresh");
}
