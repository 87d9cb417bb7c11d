#pragma once

#include <vector>

#include "platform/ui/UiTypes.h"

typedef struct _cairo cairo_t;

namespace platform {

class WindowEventSink;

// Hands a paint to a window's sink with a Graphics drawing on the Cairo context, sized width by height
// window units at the given scale. Both backends paint through here.
void paintThroughSink(WindowEventSink& sink, cairo_t* cr, int width, int height, double scale,
                      const std::vector<PixelRect>& dirty);

}  // namespace platform
