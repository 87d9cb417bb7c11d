#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "viewkit/views/VL2Surface.h"
#include "viewkit/views/VL2View.h"

// The searches windows and containers run over their view lists. They read the views and change nothing; a null
// entry in a list raises NilObjectException. The searches by dotted path and across the application's windows
// are the core's (Vorlen2Engine::VL2FindViewByPath, VL2ApplicationFindViewByName, VL2ApplicationFindViewByPath
// in viewkit/core/VL2Hosting.h); surfaces answer them through their hosting interface.
namespace Vorlen2Engine {

// The topmost view (walking from the end of the list) whose frame contains the point, its coordinates
// truncated toward zero; edges count. visibleOnly passes over hidden views and those with an opacity of 0 or
// less. With descend, a hit that is a surface is searched in turn with the point made local to it (fraction
// kept): the result is the view found there, or null, never the surface itself. space is handed on.
std::shared_ptr<VL2View> VL2FindViewAtPoint(const VL2ViewList& views, const platform::Point& point, bool visibleOnly,
                                            bool descend, int64_t space);
// The first view of that name, depth first from the front of the list: a surface's own name is tested before
// its views, and nested surfaces are always searched (descend is only handed on). visibleOnly passes over
// hidden views together with everything inside them.
std::shared_ptr<VL2View> VL2FindViewByName(const VL2ViewList& views, const std::string& name, bool descend,
                                           bool visibleOnly);
// The views that take part in keyboard focus order, in list order: a view that accepts the focus, else the
// focusable views inside a surface, in its place. Hidden or disabled views are passed over with everything
// inside them.
VL2ViewList VL2FindFocusableViews(const VL2ViewList& views);
// The view's next (forward) or previous focus neighbour; a neighbour that is a surface answers with its first
// focus view. No wrap-around and no climbing to the enclosing surface; a null view gives null. The last flag is
// not used.
std::shared_ptr<VL2View> VL2FindViewSibling(const std::shared_ptr<VL2View>& view, bool forward, bool flag = false);

}  // namespace Vorlen2Engine
