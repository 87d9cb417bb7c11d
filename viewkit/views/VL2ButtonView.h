#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "viewkit/theme/VL2ThemeParts.h"
#include "viewkit/views/VL2View.h"

// The clickable base of the controls. It turns the view base's mouse events into a press on one of its hot
// spots: rectangles in the view's own coordinates (a plain platform::Rect or a VL2TagRect), later entries lying
// above earlier ones; an empty list makes the whole view one spot. A press released inside the spot it started
// on (edges count) is announced: in the event mode (AutoAnnounce false, the default) through the Event_Action
// hook, which the controls handle to fire 'actn'; in the announcing mode through 'actn' on the event table with
// the spot under 'valu', or Event_Action when nothing is bound. The base draws nothing: painting goes to the
// PaintRect hook.
//
// Rules: every release of a press ends it (DownFrame cleared, MouseWithin false, a repaint with AutoRefresh),
// inside the spot or not, also when an 'actn' handler or a hook throws (the exception then goes on to the
// caller); so does a release that arrives after the button was disabled, and detaching the button. A release that
// reaches the button after it has left the window of its press (its sheet was closed by a key meanwhile, and the
// window still hands the release to the closed sheet) only ends the press: nothing is announced, no event is raised.
// A press on no spot is not taken (answers false), whatever the MouseDown hook answers.
class VL2ButtonView : public VL2View {
public:
    using HotSpotList = std::vector<std::shared_ptr<platform::Rect>>;

    // The information key under which the announcing mode passes the pressed spot with 'actn'.
    static constexpr int64_t ValueKey = platform::fourCharCode("valu");
    // The event code a push announces on the view's event table.
    static constexpr int64_t ActionEvent = platform::fourCharCode("actn");

    static std::shared_ptr<platform::Object> createInstance();

    // The topmost spot containing the point (edges included), scanning from the end of the list; with an empty
    // list a new rectangle (0, 0, Width, Height) made for the call; null when no spot contains the point.
    virtual std::shared_ptr<platform::Rect> FindHotSpotAtPoint(const platform::Point& point);
    // The first spot, from the front of the list, that is a VL2TagRect whose Tag equals the value (texts compare
    // exactly); null when none does.
    virtual std::shared_ptr<platform::Rect> FindHotSpotWithTag(const platform::Variant& tag);
    // Disabled when not Enabled; else Pressed while a press is in progress with the pointer inside its spot;
    // else Normal (never On).
    virtual int64_t controlState() const;

    // A disabled button's release still ends the press in progress (the view base passes it on to no event); so
    // does a release after the button's topmost surface changed since the press.
    void DoMouseUp(int64_t x, int64_t y) override;
    // Ends the press in progress, then detaches.
    void Detach(bool refresh = false, bool quiet = false) override;

    // ---- Archiving ----
    // The view's keys, then "autoannounce", "autorefresh" and "hotspot" (the spots as an object array).
    void encodeWithCoder(VL2Encoder& encoder) override;
    // The same keys; "hotspot" must hold rectangles (IllegalCastException otherwise, the list kept).
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2ButtonView"; }

    // ---- Fields ----
    HotSpotList HotSpot;
    // The spot of the press in progress (the very object the hit test found), null when idle.
    std::shared_ptr<platform::Rect> DownFrame;
    bool MouseWithin = false;
    bool AutoAnnounce = false;
    // Repaint when the press state changes; without it MouseWithin keeps the press's true until the release.
    bool AutoRefresh = true;

protected:
    // ---- The view base's events, as the button handles them ----
    VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) override;
    void Event_MouseDrag(int64_t x, int64_t y) override;
    void Event_MouseUp(int64_t x, int64_t y) override;
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;

    // ---- The button's events ----
    // A release inside the pressed spot; x and y in the view's own coordinates.
    virtual void Event_Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) {}
    // Event mode only; the answer is not consulted. spot is null for a press on no spot.
    virtual VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y, const std::shared_ptr<platform::Rect>& spot) {
        return std::nullopt;
    }
    virtual void MouseDrag(int64_t x, int64_t y, const std::shared_ptr<platform::Rect>& spot) {}
    virtual void MouseUp(int64_t x, int64_t y, const std::shared_ptr<platform::Rect>& spot) {}
    virtual void PaintRect(VL2Graphics& g, const platform::Rect& area) {}
    // A drag point outside the pressed spot: true counts it as inside (a scroll bar's thumb follows the pointer).
    virtual VL2EventAnswer<bool> Event_ShouldDeliverMouseDrag(const std::shared_ptr<platform::Rect>& spot) {
        return std::nullopt;
    }

    // Clears DownFrame and MouseWithin and, with AutoRefresh, repaints when a press was in progress.
    void endPress();
    // The graphics as a shared wrapper for the theme: the same object when it is owned by one, else a copy.
    static std::shared_ptr<VL2Graphics> sharedGraphics(VL2Graphics& g);

private:
    // The topmost surface above the button when the press in progress began (null for an unattached button).
    std::weak_ptr<VL2Surface> pressRoot_;
};
