#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dictionary.h"
#include "platform/Object.h"
#include "platform/Variant.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/core/VorlenStandardProperties.h"

// What the view-free core needs to know of views, surfaces and the application's windows. The responder
// search, the event handler table, the symbolic targets and the animation engine walk view trees through these
// three small interfaces; the view layer implements them (each view, each surface, the application base), so
// the core, and the domain that links it, never depend on the views themselves.

class VL2HostingSurface;

// Implemented by every view. A view owns properties by name and answers the property messages for them.
class VL2HostedView : public VL2PropertyOwner {
public:
    // The surface the view is attached to (root false) or the outermost surface of its tree (root true); null
    // when the view is not attached or that surface is gone.
    virtual std::shared_ptr<VL2HostingSurface> hostingSurface(bool root) = 0;
};

// Implemented by every object that hosts views: the window host and the container views.
class VL2HostingSurface {
public:
    virtual ~VL2HostingSurface() = default;

    // The view holding the keyboard focus in this surface's window, or null.
    virtual std::shared_ptr<VL2Object> focusViewObject() = 0;
    // The outermost surface above this one; a window answers itself, an unattached container itself.
    virtual std::shared_ptr<VL2HostingSurface> rootHostingSurface() = 0;
    // The first view of that name below this surface, at any depth, or null.
    virtual std::shared_ptr<VL2Object> findViewObjectByName(const std::string& name, bool descend,
                                                            bool visibleOnly) = 0;
    // The object that receives actions aimed at this surface first, or null.
    virtual std::shared_ptr<VL2Responder> firstResponder() = 0;
};

// Implemented by the application object: its open windows, index 0 the frontmost.
class VL2ApplicationWindows {
public:
    virtual ~VL2ApplicationWindows() = default;

    virtual int64_t WindowCount() = 0;
    virtual std::shared_ptr<platform::Object> WindowAt(int64_t index) = 0;
};

// Implemented by menu items. As the context of a responder search a menu item stands for the front window,
// whose focus view chain answers the menu bar's commands.
class VL2MenuItemContext {
public:
    virtual ~VL2MenuItemContext() = default;
};

namespace Vorlen2Engine {

// The running application object, which the application base registers when it is made (tests register
// their own). Null until one is registered; it is held strongly, since it lives as long as the program.
std::shared_ptr<platform::Object> VL2ApplicationObject();
void VL2SetApplicationObject(std::shared_ptr<platform::Object> application);

// The open windows of the application object, front first; empty when there is none or it has no windows.
std::vector<std::shared_ptr<platform::Object>> VL2ApplicationWindowList();

// The focus view of the first window that hosts views, or that window itself when it has none; later
// windows are not consulted. Null when no window hosts views.
std::shared_ptr<VL2Object> VL2ApplicationFindFocusObject();
// The application base's search: the first focus view found among the windows that host views, front first.
std::shared_ptr<VL2Object> VL2ApplicationFocusView();
// The first view of that name in any window that hosts views, front first.
std::shared_ptr<VL2Object> VL2ApplicationFindViewByName(const std::string& name, bool descend, bool visibleOnly);
// The view at the end of a dotted path ("sidebar.list") below a surface: each component is looked up by name
// at any depth below the view found for the one before it. Null for the empty path (also what is left of a path
// ending in "."), and when a component is missing or, with components left, is not a surface. A null surface
// raises NilObjectException.
std::shared_ptr<VL2Object> VL2FindViewByPath(const std::shared_ptr<VL2HostingSurface>& surface,
                                             const std::string& path);
// VL2FindViewByPath from each window that hosts views, front first; the two flags are not used.
std::shared_ptr<VL2Object> VL2ApplicationFindViewByPath(const std::string& path, bool descend = true,
                                                        bool visibleOnly = false);

}  // namespace Vorlen2Engine
