#pragma once

// VL2TestView: the framework's demonstration view. One view that answers painting, focus, keys, the mouse, the
// wheel, drag and drop, contextual menus, messages and key-value observing, each in the simplest visible way:
//
// - It paints a frame (red while it has the focus, else grey), a 6 x 6 black dot (the freckle), the last key it
//   received at (10, 10), and a red frame 10 wide while an accepted drag is over it.
// - Entering or leaving it with the pointer, and the message "test" 100, give it a random background colour.
// - A press takes the mouse, a release inside takes the keyboard focus (even while the view does not accept the
//   focus); a drag moves the freckle anywhere, the wheel moves it within 3 units of the edges, and with Alt
//   (Option) the wheel changes the opacity instead, kept between 0 and 1.
// - A Ctrl-press (Command) beeps and flips whether the view accepts the focus; it is not taken when the view
//   now refuses the focus. A second press within the double-click time shows a message box.
// - Every move of the freckle is announced to key-value observers under the key path "freckle", with the old
//   and the new position written "X,Y".
//
// No screen places it: it is made by name through the coding registry ("VL2TestView"). The beep, the message
// boxes, the random numbers and the modifier keys are the desktop application's; without one the keys read as
// not held, and a beep, message box or random colour raises NilObjectException.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "platform/Object.h"
#include "viewkit/views/VL2View.h"

// A point as an object, so that it can stand in a Variant: the test view's freckle in an archive.
class VL2PointObject : public platform::Object {
public:
    VL2PointObject() = default;
    explicit VL2PointObject(const platform::Point& value) : point(value) {}

    platform::Point point;
};

class VL2TestView : public VL2View {
public:
    // The message that gives the view a random background colour.
    static constexpr const char* TestMessageCategory = "test";
    static constexpr int64_t RandomBackgroundSelector = 100;
    // The key path under which the freckle's moves are announced.
    static constexpr const char* FreckleKeyPath = "freckle";

    // A new test view (Created has run), as an object: the coding registry's maker.
    static std::shared_ptr<platform::Object> createInstance();

    // Puts the freckle at (3, 3), makes the view focusable and names it "test_view".
    void Event_Created() override;

    // ---- Archiving ----
    // The view's keys, then "mfreckle" (a VL2PointObject, not by reference) and "mlastkeypress".
    void encodeWithCoder(VL2Encoder& encoder) override;
    // The view's keys, then the same two. An archive that answers nothing for "mfreckle" keeps the freckle the
    // view has; an object that is not a point raises IllegalCastException (what was read before stays).
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2TestView"; }

protected:
    // ---- Events ----
    VL2EventAnswer<bool> Event_ConstructContextualMenu(platform::MenuItem& base, int64_t x, int64_t y) override;
    VL2EventAnswer<bool> Event_ContextualMenuAction(platform::MenuItem& item) override;
    VL2EventAnswer<bool> Event_DragEnter(const std::shared_ptr<VL2DragObject>& drag, int64_t action) override;
    VL2EventAnswer<bool> Event_DragOver(int64_t x, int64_t y, const std::shared_ptr<VL2DragObject>& drag,
                                        int64_t action) override;
    void Event_DropObject(const std::shared_ptr<VL2DragObject>& drag, int64_t action) override;
    void Event_GotFocus() override;
    void Event_HandleMessage(const std::shared_ptr<VL2Object>& sender,
                             const std::shared_ptr<VL2Message>& message) override;
    VL2EventAnswer<bool> Event_KeyDown(const std::string& key) override;
    void Event_LostFocus() override;
    VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) override;
    void Event_MouseDrag(int64_t x, int64_t y) override;
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    void Event_MouseUp(int64_t x, int64_t y) override;
    VL2EventAnswer<bool> Event_MouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) override;
    void Event_Open() override;
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;

    // The freckle's centre, in the view's own coordinates.
    platform::Point mFreckle;
    // The last key the view took (Tab is never taken).
    std::string mLastKeyPress;

private:
    // Whether (x, y) lies in the view's own rectangle (0, 0, Width, Height): its right and bottom edges do not.
    bool insideLocally(int64_t x, int64_t y);
    // Puts the freckle at the position as one observed change, then repaints.
    void setFreckle(const platform::Point& position);
    // A random opaque background colour, then a repaint.
    void takeRandomBackground();
};
