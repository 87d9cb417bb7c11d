#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "viewkit/core/VL2Hosting.h"

class VL2Theme;
class VL2View;

// The views a surface hosts, in attach order: index 0 is painted first and lies at the back.
using VL2ViewList = std::vector<std::shared_ptr<VL2View>>;
// What the operations over a view list raise NilObjectException with when an entry is null.
inline constexpr std::string_view kEmptyViewListEntry = "A view list holds an empty entry.";

// The coordinate spaces that VL2View::bounds and VL2Surface::VL2Surface_Bounds share, under the numbers the
// framework fixes. Views and surfaces both inherit the names, so a container view (both at once) reads them
// unqualified; the space only one of them answers is declared in that class (VL2View::LocalSpace,
// VL2Surface::ContentSpace).
struct VL2CoordinateSpaces {
    // Where the object is placed: a view's frame in the surface that hosts it; a window's content at the origin.
    static constexpr int64_t ParentSpace = 0;
    // The coordinates of the window's content.
    static constexpr int64_t WindowSpace = 2;
    // The screen.
    static constexpr int64_t ScreenSpace = 3;
};

// Everything that hosts views: the window host and the container views. A surface holds its views strongly,
// each view holds its surface weakly. A surface has its own coordinate space, in which the frames of its views
// are given: a window's content from its top-left corner, a container's own rectangle from its top-left corner.
// Every implementer is also a VL2Object.
//
// The core's hosting interface is answered from the surface operations, so the responder search and the
// symbolic targets walk the same trees.
class VL2Surface : public VL2HostingSurface, public VL2CoordinateSpaces {
public:
    // A window's content with its origin at (0, 0); a container answers null for it.
    static constexpr int64_t ContentSpace = 1;

    // The directions of VL2Surface_ChangeFocus.
    // Gives the view the focus (and the window the platform's keyboard focus).
    static constexpr int64_t TakeFocus = 0;
    // Takes the focus from the view; from whichever view holds it when the view is null.
    static constexpr int64_t ReleaseFocus = 1;
    // Moves the focus to the next view after the view (its nextFocusView chain) that accepts it.
    static constexpr int64_t NextFocus = 2;
    // Moves the focus to the previous view (its previousFocusView chain) that accepts it.
    static constexpr int64_t PreviousFocus = 3;

    // Lists the view at the front and opens it; called by VL2View::Attach after the view's link is set.
    virtual void VL2Surface_AttachView(const std::shared_ptr<VL2View>& view) = 0;
    // The surface's rectangle in a space: ParentSpace where it is hosted, ContentSpace its content at the origin
    // (windows only; a container answers null), WindowSpace in window coordinates, ScreenSpace on the screen. Any
    // other space raises TypeMismatchException.
    virtual std::shared_ptr<platform::Rect> VL2Surface_Bounds(int64_t space) = 0;
    // Moves the keyboard focus relative to the view: TakeFocus, ReleaseFocus, NextFocus, PreviousFocus; other
    // directions do nothing. A container hands it to its own surface (nothing without one).
    virtual void VL2Surface_ChangeFocus(const std::shared_ptr<VL2View>& view, int64_t direction) = 0;
    // Removes the view from the list; called by VL2View::Detach before the view's link is cleared.
    virtual void VL2Surface_DetachView(const std::shared_ptr<VL2View>& view) = 0;
    // The frontmost hosted view under the point (the surface's coordinates), or null. space, a coordinate space,
    // is handed on to nested surfaces and not otherwise used.
    virtual std::shared_ptr<VL2View> VL2Surface_FindViewAtPoint(const platform::Point& point, bool visibleOnly,
                                                               bool descend, int64_t space) = 0;
    // The first hosted view of that name, nested surfaces searched too, or null.
    virtual std::shared_ptr<VL2View> VL2Surface_FindViewByName(const std::string& name, bool descend,
                                                              bool visibleOnly) = 0;
    // The view's neighbour in the focus chain, or null.
    virtual std::shared_ptr<VL2View> VL2Surface_FindViewSibling(const std::shared_ptr<VL2View>& view, bool forward,
                                                               bool flag) = 0;
    // The view that takes the focus when the focus chain enters this surface.
    virtual std::shared_ptr<VL2View> VL2Surface_FirstFocusView() = 0;
    // The view holding the keyboard focus in this surface's window, or null.
    virtual std::shared_ptr<VL2View> VL2Surface_focusView() = 0;
    // The surface's own list of views (not a copy); callers read it and leave it as it is.
    virtual const VL2ViewList& VL2Surface_getViewList() = 0;
    virtual bool VL2Surface_isFocusView(const std::shared_ptr<VL2View>& view) = 0;
    // The surface that hosts this one; null for a window and for a container that is not attached.
    virtual std::shared_ptr<VL2Surface> VL2Surface_ParentSurface() = 0;
    // The topmost surface of the tree: the window, or an unattached container itself.
    virtual std::shared_ptr<VL2Surface> VL2Surface_RootSurface() = 0;
    // A hosted view's frame changed (VL2View::Move and Resize with refresh); oldFrame is the frame before.
    virtual void VL2Surface_SubviewDidChangeBounds(const std::shared_ptr<VL2View>& view,
                                                   const platform::Rect& oldFrame, bool sizeChanged,
                                                   bool originChanged) = 0;
    // Marks the rectangle (this surface's coordinates) for repainting; an empty rectangle is ignored.
    virtual void VL2Surface_UpdateRect(const platform::Rect& rect) = 0;
    // The application's theme changed.
    virtual void ThemeDidRefresh(const std::shared_ptr<VL2Theme>& theme) = 0;

    // ---- VL2HostingSurface ----
    std::shared_ptr<VL2Object> focusViewObject() override;
    std::shared_ptr<VL2HostingSurface> rootHostingSurface() override;
    std::shared_ptr<VL2Object> findViewObjectByName(const std::string& name, bool descend, bool visibleOnly) override;
};
