#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dictionary.h"
#include "platform/Exceptions.h"
#include "platform/Geometry.h"
#include "platform/Object.h"
#include "platform/canvas/Color.h"
#include "platform/canvas/Picture.h"
#include "viewkit/core/VL2Coding.h"
#include "viewkit/core/VL2EventHandlerTable.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/views/VL2Pinning.h"
#include "viewkit/views/VL2Surface.h"

class VL2DragObject;
class VL2Graphics;
class VL2Theme;

namespace platform {
class MenuItem;
}

namespace Vorlen2Engine {

// While true every painted view outlines its bounds in red after its own drawing (a debugging aid).
inline bool VL2DebugBoundingBox = false;

}  // namespace Vorlen2Engine

// The base of every view: a rectangle, its frame, inside the surface that hosts it (a window host or a
// container view). A view has no subviews of its own; containers hold them. It holds its surface, its explicit
// next responder and its focus neighbours weakly, its frame, pinning and event table strongly.
//
// Surfaces call the view's Do... entry points; the view turns them into its events, the Event_... hooks that
// subclasses override (an unimplemented hook does nothing; one with a result answers nullopt, read as false).
// A subclass does its set-up in Event_Created, after every base field is in place.
class VL2View : public platform::Object,
                public VL2NamedActions,
                public VL2Responder,
                public VL2HostedView,
                public VL2CoordinateSpaces,
                public VL2Coding {
public:
    // The view's own coordinates: its rectangle with the origin at (0, 0).
    static constexpr int64_t LocalSpace = 4;

    // The view messages VL2Object_Action answers, all of this category.
    static constexpr const char* ViewMessageCategory = "vl2view";
    // Enables a disabled view and repaints it.
    static constexpr int64_t EnableSelector = platform::fourCharCode("eanb");
    // Disables an enabled view and repaints it.
    static constexpr int64_t DisableSelector = platform::fourCharCode("disb");
    // Sizes the view to its IntrinsicSize (AutoSize).
    static constexpr int64_t AutoSizeSelector = platform::fourCharCode("atsz");

    // The events the view fires on its own EventHandlerTable.
    // The view took the focus (DoGotFocus).
    static constexpr int64_t GotFocusEvent = platform::fourCharCode("gfcs");
    // The view lost the focus (DoLostFocus).
    static constexpr int64_t LostFocusEvent = platform::fourCharCode("lfcs");

    VL2View();

    // A new view, as an object (the coding registry's maker).
    static std::shared_ptr<platform::Object> createInstance();
    // DoThemeChanged on each view of the list, first to last; a null entry raises NilObjectException there.
    static void NotifyThemeChanged(const VL2ViewList& views, const std::shared_ptr<VL2Theme>& theme);

    // Whether the view's window is the active one; written by the surface and by DoActivate/DoDeactivate.
    virtual bool Active() const { return mActive; }
    virtual void setActive(bool active) { mActive = active; }
    virtual bool highlighted() const { return highlighted_; }
    virtual void setHighlighted(bool value) { highlighted_ = value; }

    // ---- Geometry ----
    // The frame is in the hosting surface's coordinates; the integer accessors truncate.
    virtual int64_t Left() const;
    virtual int64_t Top() const;
    virtual int64_t Width() const;
    virtual int64_t Height() const;
    double Bottom() const { return mBounds.Bottom(); }
    double Right() const { return mBounds.Right(); }
    virtual platform::Point position() const { return {mBounds.Left, mBounds.Top}; }
    // A copy of the frame.
    platform::Rect Frame() const { return mBounds; }
    // Moves and resizes without telling the surface: Move and then Resize (values truncated), each only when
    // that part differs.
    void setFrame(const platform::Rect& frame);
    // The view's rectangle in a space: ParentSpace the frame, WindowSpace window coordinates, ScreenSpace the
    // screen, LocalSpace its own coordinates; null for any other. ScreenSpace needs a surface (NilObjectException
    // without one).
    virtual std::shared_ptr<platform::Rect> bounds(int64_t space);
    // Sets the origin; with refresh an attached view reports the change to its surface. No event.
    virtual void Move(int64_t left, int64_t top, bool refresh);
    // Sets the size and raises Resized with the frame before; with refresh an attached view reports it.
    virtual void Resize(int64_t width, int64_t height, bool refresh);
    virtual void Resize(const platform::Size& size, bool refresh);
    // The size the view would like; the base answers its current whole size.
    virtual platform::Size IntrinsicSize();
    virtual void AutoSize();
    // Left <= x <= Left + Width and Top <= y <= Top + Height, edges included (surface coordinates).
    virtual bool containsPoint(int64_t x, int64_t y);

    // ---- Attachment ----
    // The hosting surface while it lives, else null.
    std::shared_ptr<VL2Surface> mSurface() const { return surface_.lock(); }
    void setMSurface(const std::shared_ptr<VL2Surface>& surface) { surface_ = surface; }
    // The hosting surface, or with root the topmost surface above the view; null when not attached.
    virtual std::shared_ptr<VL2Surface> parent(bool root);
    // Links the view to the surface; unless quiet the surface lists it, opens it and it is repainted.
    virtual void Attach(const std::shared_ptr<VL2Surface>& surface, bool quiet = false);
    // Raises Close, then (when attached) unless quiet has the surface drop the view, with refresh repaints the
    // area it covered, and clears the link.
    virtual void Detach(bool refresh = false, bool quiet = false);
    // Asks the surface to repaint the whole view, or the part of rect (the view's own coordinates) inside it.
    virtual void Refresh();
    virtual void RefreshRect(const platform::Rect& rect);
    // Raises ThemeChanged.
    virtual void ThemeDidRefresh(const std::shared_ptr<VL2Theme>& theme);

    // ---- Entry points the surfaces call ----
    virtual void DoOpen();
    virtual void DoClose();
    virtual void DoActivate();
    virtual void DoDeactivate();
    virtual void DoThemeChanged(const std::shared_ptr<VL2Theme>& theme);
    // Fills the view with its background colour unless that is clear, raises PaintRect, then outlines the view
    // when VL2DebugBoundingBox is set. g has its origin at the view's top-left corner; area is in the view's
    // coordinates.
    virtual void DoPaint(VL2Graphics& g, const platform::Rect& area);
    // Appends to frames what DoPaint covers with an opaque fill, for Vorlen2Engine::VL2FillRectUncovered to leave
    // out of the fill beneath the view. frame is the view's frame, visible its part inside the clip and dirty the
    // rectangle being painted, all in the coordinates of that fill. A view whose background colour is opaque
    // appends visible (DoPaint fills its frame with that colour first); any other view appends nothing.
    virtual void addOpaqueFrames(const platform::Rect& frame, const platform::Rect& visible,
                                 const platform::Rect& dirty, std::vector<platform::Rect>& frames) const;
    // Enabled views only: the pointer entered or left the view. A view with a help message shows it as the
    // application's help tag when the pointer has rested on it for VL2HelpTagDelay milliseconds.
    virtual void DoMouseEnter();
    // Cancels a pending help tag and hides a shown one even when the view was disabled or its message cleared
    // meanwhile; only the MouseExit event waits for an enabled view.
    virtual void DoMouseExit();

    // ---- Event dispatch: window state, menus, keys, mouse, drag and drop ----
    // x and y are in the view's own coordinates. While Enabled is false the menu, key, mouse and drag entry
    // points raise nothing and a Boolean one answers false (DoKeyDown with Ctrl held answers true). An
    // exception from an event ends the entry point and reaches the caller; flags already changed stay changed.
    virtual void DoMaximize();
    virtual void DoMinimize();
    virtual void DoRestore();
    // CancelClose's answer to the window's close request: true keeps the window open.
    virtual bool DoCancelClose(bool appQuitting);
    virtual void DoEnableMenuItems();
    // ConstructContextualMenu's answer: true when the view filled the base menu.
    virtual bool DoConstructContextualMenu(platform::MenuItem& base, int64_t x, int64_t y);
    virtual bool DoContextualMenuAction(platform::MenuItem& item);
    // Whether a contextual (secondary-button) press reaches MouseDown as an ordinary press; the base view
    // answers false, so the press builds the contextual menu instead.
    virtual bool doesHandleContextualClick() { return false; }
    // A key held with Ctrl is swallowed: true at once, no event (menu shortcuts are the desktop's). Otherwise
    // KeyDown; unhandled, Escape and Return or Enter push the cancel or default button near the view
    // (VL2PushButtonKeys) and answer whether one was pushed.
    virtual bool DoKeyDown(const std::string& key);
    // Clears CancelDragging and mMouseUpCalled, then answers MouseDown: only a view that takes the press gets its
    // drags and release. A contextual press the view does not handle answers false and changes nothing.
    virtual bool DoMouseDown(int64_t x, int64_t y);
    // Raises MouseDrag. A handler that sets CancelDragging gets MouseUp at once at this position, and the real
    // release raises nothing. Once CancelDragging is set, further drags raise nothing and write true into
    // cancelled; otherwise cancelled keeps what the caller put in.
    virtual void DoMouseDrag(int64_t x, int64_t y, bool& cancelled);
    virtual void DoMouseUp(int64_t x, int64_t y);
    virtual void DoMouseMove(int64_t x, int64_t y);
    virtual bool DoMouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY);
    // DragEnter's answer; true also marks the drag as over the view (mDragOver), which the other drag entry
    // points need. A refused drag leaves the mark as it was.
    virtual bool DoDragEnter(const std::shared_ptr<VL2DragObject>& drag, int64_t action);
    virtual bool DoDragOver(int64_t x, int64_t y, const std::shared_ptr<VL2DragObject>& drag, int64_t action);
    // Clear the mark, then raise DragExit or DropObject.
    virtual void DoDragExit(const std::shared_ptr<VL2DragObject>& drag, int64_t action);
    virtual void DoDropObject(const std::shared_ptr<VL2DragObject>& drag, int64_t action);

    // ---- Focus and responder chain ----
    // Asks the surface to move the keyboard focus relative to this view (VL2Surface::TakeFocus, ReleaseFocus,
    // NextFocus, PreviousFocus); nothing without a surface.
    virtual void ChangeFocus(int64_t direction);
    // Enabled and CanFocus; visibility plays no part.
    virtual bool DoesAcceptFocus();
    // The window gave the view the focus: an enabled view fires GotFocusEvent on its event table, then raises
    // GotFocus; a disabled one does neither.
    virtual void DoGotFocus();
    // The view lost the focus: fires LostFocusEvent, then raises LostFocus, enabled or not.
    virtual void DoLostFocus();
    // The surface's answer; false without one.
    virtual bool hasFocus();
    virtual std::shared_ptr<VL2View> nextFocusView() { return nextFocusView_.lock(); }
    virtual void setNextFocusView(const std::shared_ptr<VL2View>& view) { nextFocusView_ = view; }
    virtual std::shared_ptr<VL2View> previousFocusView() { return previousFocusView_.lock(); }
    virtual void setPreviousFocusView(const std::shared_ptr<VL2View>& view) { previousFocusView_ = view; }
    // The responder set on the view while it lives, else the hosting surface when that is a responder.
    std::shared_ptr<VL2Responder> nextResponder() override;
    void setNextResponder(const std::shared_ptr<VL2Responder>& responder) override { nextResponder_ = responder; }

    // ---- Properties and messages ----
    // "left", "top", "width", "height" (whole numbers), "visible" and "opacity" are answered by the view; other
    // names (texts or not) go to PropertyGet. True when every name was answered; false for no names. With names, a
    // null answers dictionary raises NilObjectException.
    bool DoPropertyGet(const platform::VariantArray& names,
                       const std::shared_ptr<platform::Dictionary>& answers) override;
    // Sets the six base properties; the rest go to PropertySet, whose answer is returned after the six were
    // applied. A changed frame is stored directly (no Move or Resize, no Resized, the surface is not told) and
    // repaints the area before and after; "visible" and "opacity" (not clamped) always repaint once. False for no
    // values; a null dictionary raises NilObjectException.
    bool DoPropertySet(const std::shared_ptr<platform::Dictionary>& values) override;
    // The six base properties are confirmed by the view; other names go to PropertyCheck. False for no names.
    bool DoPropertyCheck(const platform::VariantArray& names) override;
    // Property messages (VorlenStandardProperties::VL2AnswerPropertyMessage) and view messages
    // (ViewMessageCategory); everything else raises HandleMessage and, unless handled, rises to the hosting
    // surface.
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;
    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override {}

    // ---- VL2HostedView ----
    std::shared_ptr<VL2HostingSurface> hostingSurface(bool root) override;

    // ---- Surfaces: caching pictures and nesting ----
    // The hosting surface's off-screen picture of that size; NilObjectException when the view is not attached.
    virtual std::shared_ptr<platform::Picture> BitmapForCaching(int64_t width, int64_t height);
    // Whether the view is that surface, or lies inside it at any depth (its surface, that surface's parent
    // surface, and so up to the window).
    virtual bool isDescendantOfView(const std::shared_ptr<VL2Surface>& surface);

    // ---- User data and event bindings ----
    // The value stored under the key, or the fallback; nothing is created by reading.
    virtual platform::Variant UserData(const platform::Variant& key, const platform::Variant& fallback = {});
    // Stores the value under the key (the dictionary is made on the first store).
    virtual void setUserData(const platform::Variant& key, const platform::Variant& value);
    // A datum that, when a binding carrying it fires, reads the view's property into the message's params under
    // messageDataKey, or under the property's name when messageDataKey is empty.
    virtual std::shared_ptr<VL2EventDataSpecifier> dataSpecifierForProperty(const std::string& propertyName,
                                                                            const std::string& messageDataKey);
    // The four bindings of VL2EventHandlerTable, made in the view's table (one per event code; a new one
    // replaces the old). A view whose table was taken away raises NilObjectException.
    virtual void addTarget(Vorlen2Engine::ActionDelegate action, int64_t eventCode);
    virtual void addTarget(const std::shared_ptr<VL2Object>& target, int64_t eventCode, const std::string& category,
                           int64_t selector, VL2EventDataArray data = {});
    virtual void addTarget(const std::shared_ptr<VL2Object>& target, VL2TargetActionDelegate action, int64_t eventCode);
    virtual void addTarget(const platform::Variant& target, int64_t eventCode, const std::string& methodName);
    // Releases and removes the target's bindings of that code, of every code for VL2EventHandlerTable::AnyEventCode.
    virtual void removeTarget(const std::shared_ptr<VL2Object>& target, int64_t eventCode);
    // The view's event table, for hosts that read another view's bindings (a toolbar cell validating the view it
    // embeds); null once it was taken away.
    std::shared_ptr<VL2EventHandlerTable> eventHandlerTable() const { return EventHandlerTable; }

    // ---- Archiving ----
    // Writes "enabled", "eventhandlertable", "bounds", "surface" (by reference), "userdata", "name", "opacity",
    // "pinning" and "visible", in that order; the background colour is not written.
    void encodeWithCoder(VL2Encoder& encoder) override;
    // Reads the same keys in the same order, each stored before the next is read, then "background_color". The
    // frame, surface link and visibility are set without an event, a repaint or the surface listing the view. An
    // object of the wrong class raises IllegalCastException (what was read stays); an answer of nothing keeps the
    // event table, frame, pinning and background colour the view has.
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2View"; }

protected:
    // The object an archive answered under a key: null for nothing, else it must be a T (IllegalCastException
    // with the message wrongClass).
    template <class T>
    static std::shared_ptr<T> archivedObject(const platform::Variant& answer, const char* wrongClass) {
        if (answer.isNil()) return nullptr;
        auto object = answer.isObject() ? std::dynamic_pointer_cast<T>(answer.toObject()) : nullptr;
        if (!object) throw platform::IllegalCastException(wrongClass);
        return object;
    }

public:
    // ---- Fields ----
    // Filled in before PaintRect unless clear (alpha 255, the default).
    platform::Color BackgroundColor{0xFF000000};
    bool CancelDragging = false;
    bool Enabled = true;
    // The help-tag text; empty: no help tag.
    std::string HelpMessage;
    std::string Name;
    // 1 opaque; below 1 painted translucent; 0 or less neither painted nor hit by a visible-only search.
    double Opacity = 1.0;
    std::shared_ptr<VL2Pinning> Pinning;
    bool Visible() const { return visible_; }
    void setVisible(bool visible) {
        if (visible_ != visible) visible_ = visible;
    }

    // How long the pointer rests on a view before its help tag shows, in milliseconds.
    static constexpr int VL2HelpTagDelay = 1600;

protected:
    // Shows the help tag now, below the view's bottom-left corner on the screen; nothing when the message is
    // empty or the view is no longer in a window.
    virtual void ShowHelpMessage();
    // Hides the application's help tag, whichever view showed it.
    virtual void HideHelpMessage();

    // ---- Events ----
    virtual void Event_Activate() {}
    virtual void Event_Close() {}
    virtual void Event_Deactivate() {}
    virtual void Event_GotFocus() {}
    virtual void Event_LostFocus() {}
    virtual void Event_HandleMessage(const std::shared_ptr<VL2Object>& sender,
                                     const std::shared_ptr<VL2Message>& message) {}
    virtual void Event_MouseEnter() {}
    virtual void Event_MouseExit() {}
    virtual void Event_Open() {}
    virtual void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) {}
    // DoPaint's fill of the whole view in the colour in force (its background colour); area as DoPaint's.
    virtual void FillBackground(VL2Graphics& g, const platform::Rect& area);
    virtual VL2EventAnswer<bool> Event_PropertyCheck(const platform::VariantArray& names) { return std::nullopt; }
    virtual VL2EventAnswer<bool> Event_PropertyGet(const platform::VariantArray& names,
                                                   const std::shared_ptr<platform::Dictionary>& answers) {
        return std::nullopt;
    }
    virtual VL2EventAnswer<bool> Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) {
        return std::nullopt;
    }
    virtual void Event_Resized(const platform::Rect& oldFrame) {}
    virtual void Event_ThemeChanged(const std::shared_ptr<VL2Theme>& theme) {}

    // ---- Events of the event dispatch ----
    virtual VL2EventAnswer<bool> Event_CancelClose(bool appQuitting) { return std::nullopt; }
    virtual VL2EventAnswer<bool> Event_ConstructContextualMenu(platform::MenuItem& base, int64_t x, int64_t y) {
        return std::nullopt;
    }
    virtual VL2EventAnswer<bool> Event_ContextualMenuAction(platform::MenuItem& item) { return std::nullopt; }
    virtual VL2EventAnswer<bool> Event_DragEnter(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {
        return std::nullopt;
    }
    virtual void Event_DragExit(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {}
    virtual VL2EventAnswer<bool> Event_DragOver(int64_t x, int64_t y, const std::shared_ptr<VL2DragObject>& drag,
                                                int64_t action) {
        return std::nullopt;
    }
    virtual void Event_DropObject(const std::shared_ptr<VL2DragObject>& drag, int64_t action) {}
    virtual void Event_EnableMenuItems() {}
    virtual VL2EventAnswer<bool> Event_KeyDown(const std::string& key) { return std::nullopt; }
    virtual void Event_Maximize() {}
    virtual void Event_Minimize() {}
    virtual VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) { return std::nullopt; }
    virtual void Event_MouseDrag(int64_t x, int64_t y) {}
    virtual void Event_MouseMove(int64_t x, int64_t y) {}
    virtual void Event_MouseUp(int64_t x, int64_t y) {}
    virtual VL2EventAnswer<bool> Event_MouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) {
        return std::nullopt;
    }
    virtual void Event_Restore() {}

    // The current press's MouseUp was already raised, by the drag that set CancelDragging.
    bool mMouseUpCalled = false;

    bool CanFocus = false;
    std::shared_ptr<VL2EventHandlerTable> EventHandlerTable;
    bool mActive = false;
    platform::Rect mBounds;

    // ---- Drags over the view ----
    // Enabled and a drag the view accepted is over it; for subclasses that draw a drop highlight.
    bool isDragWithin() const { return Enabled && mDragOver; }
    bool mDragOver = false;

private:
    // Made on the first store.
    std::shared_ptr<platform::Dictionary> userData_;
    bool highlighted_ = false;
    bool visible_ = true;
    std::weak_ptr<VL2Surface> surface_;
    // The surface whose list the view last joined through Attach; a quiet Detach leaves the view in it.
    std::weak_ptr<VL2Surface> listedIn_;
    // ShowHelpMessage put this view's text in the application's help tag and the pointer has not left since.
    bool helpTagShown_ = false;
    std::weak_ptr<VL2View> nextFocusView_;
    std::weak_ptr<VL2Responder> nextResponder_;
    std::weak_ptr<VL2View> previousFocusView_;
};
