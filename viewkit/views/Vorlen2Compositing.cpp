#include "viewkit/views/Vorlen2Compositing.h"

#include <cmath>

#include "platform/Exceptions.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/Vorlen2Extends.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2View.h"

namespace Vorlen2Engine {

namespace {

int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

}  // namespace

void VL2CompositeRect(VL2Graphics& g, const VL2ViewList& views, const platform::Rect& dirty) {
    // A copy: a view's painting may attach or detach views of this very list.
    const VL2ViewList list = views;
    for (const auto& view : list) {
        platform::require(view, kEmptyViewListEntry);
        if (!view->Visible() || view->Opacity <= 0) continue;
        const platform::Rect frame = view->Frame();
        if (Vorlen2Extends::IsEmpty(frame)) continue;
        if (!frame.Intersects(dirty)) continue;
        platform::Rect area = dirty.Intersection(frame);
        if (Vorlen2Extends::IsEmpty(area)) continue;
        auto clipped = g.Clip(truncated(frame.Left), truncated(frame.Top), truncated(frame.Width),
                              truncated(frame.Height));
        const double opacity = view->Opacity;
        const bool translucent = opacity < 1;
        if (translucent) clipped->pushTransparency(100 - opacity * 100);
        area.Offset(-frame.Left, -frame.Top);
        view->DoPaint(*clipped, area);
        if (translucent) clipped->popTransparency();
    }
}

void VL2AutoSizeRectForString(const std::string& text, platform::Rect& rect, const std::shared_ptr<VL2Graphics>& g) {
    std::shared_ptr<VL2Graphics> measuring = g;
    if (!measuring) {
        auto application = platform::require(std::dynamic_pointer_cast<VL2ThemeApplication>(VL2ApplicationObject()),
                                             "There is no application base.");
        auto theme = platform::require(application->applicationTheme(), "There is no current theme.");
        measuring = platform::make<VL2Graphics>();
        measuring->setFont(theme->ControlFont);
    }
    rect.Width = static_cast<double>(measuring->StringWidth(text));
    rect.Height = static_cast<double>(measuring->TextHeight());
}

int64_t VL2StringWidthInt(platform::Graphics& g, const std::string& text) {
    return static_cast<int64_t>(std::ceil(g.textWidth(text)));
}

}  // namespace Vorlen2Engine
