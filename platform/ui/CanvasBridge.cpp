/*
 * Wraps a Cairo context in a Graphics for one paint and hands it, with the dirty rectangles, to
 * the sink's paint event.
 */
#include "platform/ui/CanvasBridge.h"

#include "platform/canvas/Graphics.h"
#include "platform/ui/PlatformWindow.h"

namespace platform {

void paintThroughSink(WindowEventSink& sink, cairo_t* cr, int width, int height, double scale,
                      const std::vector<PixelRect>& dirty) {
    auto graphics = Graphics::forCairo(cr, width, height, scale);
    sink.Event_Paint(*graphics, dirty);
}

}  // namespace platform
