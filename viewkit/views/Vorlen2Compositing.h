#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/canvas/Graphics.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/views/VL2Surface.h"

namespace Vorlen2Engine {

// While true (the default) painting skips fills that opaque views paint over anyway: the window's and a container's
// background under them, and a container's second fill of its own opaque background. False paints every fill, which
// lets a test check that the shortcuts leave the image as it was.
inline bool VL2PaintShortcuts = true;

// Paints the views of a list into the dirty rectangle (in the coordinates of their frames), from index 0 up:
// each view that is visible, has an opacity above 0, a non-empty frame and shares some area with the dirty
// rectangle gets its DoPaint on a graphics clipped to its frame (origin at its top-left corner) with the part
// of the dirty rectangle inside it, in its own coordinates. Below full opacity the view paints with a
// transparency of 100 - opacity x 100 pushed on its graphics. A null entry raises NilObjectException.
void VL2CompositeRect(VL2Graphics& g, const VL2ViewList& views, const platform::Rect& dirty);

// Appends to frames what VL2CompositeRect of the views into the dirty rectangle covers with an opaque fill, offset
// by origin and within the clip: each view that is visible at full opacity, its frame in whole units, not empty
// and meeting both the clip and the dirty rectangle, appends what its addOpaqueFrames answers. The clip and the
// dirty rectangle are in the coordinates the origin leads to.
void VL2CollectOpaqueFrames(const VL2ViewList& views, const platform::Point& origin, const platform::Rect& clip,
                            const platform::Rect& dirty, std::vector<platform::Rect>& frames);

// Fills the rectangle (in the coordinates of the views' frames) in the graphics' colour, except where
// VL2CompositeRect of the views into the dirty rectangle will paint an opaque fill over it anyway: a view that
// meets the dirty rectangle (inside its containers' frames), visible at full opacity, its
// frame in whole units, with a fully opaque background colour (which DoPaint fills its frame with first), or
// such a view inside container views (VL2ContainerView) that are visible at full opacity with frames in whole
// units. The parts left
// are whole-unit rectangles, so on a graphics of a whole scale without transparency the pixels come out as
// those of one fill; otherwise, or with VL2PaintShortcuts off, the whole rectangle is filled.
void VL2FillRectUncovered(VL2Graphics& g, const VL2ViewList& views, const platform::Rect& rect,
                          const platform::Rect& dirty);

// Sizes the rectangle to one line of the text: its width becomes the text's width (rounded up) and its height
// one line's height; its origin stays. Without a graphics the text is measured on the measuring picture in the
// application theme's control font (NilObjectException when there is no application base or no theme).
void VL2AutoSizeRectForString(const std::string& text, platform::Rect& rect,
                              const std::shared_ptr<VL2Graphics>& g = nullptr);

// The text's width in whole units, rounded up.
int64_t VL2StringWidthInt(platform::Graphics& g, const std::string& text);

}  // namespace Vorlen2Engine
