/*
 * Paints a list of views in order and works out which parts of a background fill those views will
 * cover opaquely anyway. VL2FillRectUncovered gathers opaque frames through
 * VL2CollectOpaqueFrames, which asks each view's addOpaqueFrames. It cuts those frames out of the
 * fill rectangle with subtract and fills only the pieces left. VL2CompositeRect then paints each
 * view over the result on a graphics clipped to its frame. Two helpers measure text to size a
 * rectangle or a width.
 */
#include "viewkit/views/Vorlen2Compositing.h"

#include <cmath>

#include "platform/Exceptions.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/Vorlen2Extends.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2View.h"

namespace Vorlen2Engine {

namespace {

// Rounds toward zero: 2.9 gives 2 and -1.5 gives -1.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

// True only when all four fields are whole; a Width of 20.5 makes it false.
bool isWhole(const platform::Rect& r) {
    return std::trunc(r.Left) == r.Left && std::trunc(r.Top) == r.Top && std::trunc(r.Width) == r.Width &&
           std::trunc(r.Height) == r.Height;
}

// Beyond this many pieces a fill is not worth splitting.
constexpr size_t kMostUncoveredPieces = 64;

// The parts of piece outside hole, appended to out (up to four).
void subtract(const platform::Rect& piece, const platform::Rect& hole, std::vector<platform::Rect>& out) {
    // A piece the hole misses survives whole.
    if (!piece.Intersects(hole)) {
        out.push_back(piece);
        return;
    }
    const platform::Rect middle = piece.Intersection(hole);
    // The top and bottom bands span the piece's full width and the side bands only the middle's
    // height, so the parts never overlap; piece (0,0,100,100) minus hole (20,30,10,10) gives
    // (0,0,100,30), (0,40,100,60), (0,30,20,10) and (30,30,70,10).
    if (middle.Top > piece.Top) out.emplace_back(piece.Left, piece.Top, piece.Width, middle.Top - piece.Top);
    if (middle.Bottom() < piece.Bottom()) {
        out.emplace_back(piece.Left, middle.Bottom(), piece.Width, piece.Bottom() - middle.Bottom());
    }
    if (middle.Left > piece.Left) out.emplace_back(piece.Left, middle.Top, middle.Left - piece.Left, middle.Height);
    if (middle.Right() < piece.Right()) {
        out.emplace_back(middle.Right(), middle.Top, piece.Right() - middle.Right(), middle.Height);
    }
}

}  // namespace

void VL2CollectOpaqueFrames(const VL2ViewList& views, const platform::Point& origin, const platform::Rect& clip,
                            const platform::Rect& dirty, std::vector<platform::Rect>& frames) {
    for (const auto& view : views) {
        // A view below full opacity lets the fill show through, so it adds no hole.
        if (!view || !view->Visible() || view->Opacity < 1) continue;
        platform::Rect frame = view->Frame();
        // Fractional frames are skipped so the holes, and the pieces cut from them, stay in whole
        // units.
        if (Vorlen2Extends::IsEmpty(frame) || !isWhole(frame)) continue;
        // Offset before the tests, because the clip and the dirty rectangle are in the coordinates
        // the origin leads to.
        frame.Offset(origin.X, origin.Y);
        if (!frame.Intersects(clip) || !frame.Intersects(dirty)) continue;
        view->addOpaqueFrames(frame, frame.Intersection(clip), dirty, frames);
    }
}

void VL2CompositeRect(VL2Graphics& g, const VL2ViewList& views, const platform::Rect& dirty) {
    // A copy: a view's painting may attach or detach views of this very list.
    const VL2ViewList list = views;
    for (const auto& view : list) {
        // A null entry throws partway through, after the views before it have already painted.
        platform::require(view, kEmptyViewListEntry);
        if (!view->Visible() || view->Opacity <= 0) continue;
        const platform::Rect frame = view->Frame();
        if (Vorlen2Extends::IsEmpty(frame)) continue;
        if (!frame.Intersects(dirty)) continue;
        platform::Rect area = dirty.Intersection(frame);
        if (Vorlen2Extends::IsEmpty(area)) continue;
        auto clipped =
            g.Clip(truncated(frame.Left), truncated(frame.Top), truncated(frame.Width), truncated(frame.Height));
        const double opacity = view->Opacity;
        const bool translucent = opacity < 1;
        // At opacity 0.25 this pushes a transparency of 75.
        if (translucent) clipped->pushTransparency(100 - opacity * 100);
        // The area moves into the view's own coordinates: dirty (10,10,50,50) and frame
        // (30,20,100,100) meet in (30,20,30,40), which becomes (0,0,30,40).
        area.Offset(-frame.Left, -frame.Top);
        view->DoPaint(*clipped, area);
        if (translucent) clipped->popTransparency();
    }
}

void VL2FillRectUncovered(VL2Graphics& g, const VL2ViewList& views, const platform::Rect& rect,
                          const platform::Rect& dirty) {
    const double scale = g.Scale();
    // The fill is split only when the pieces fall on exact pixels: a whole rectangle, a whole
    // scale and no transparency pushed; in any other case it is filled once.
    if (!VL2PaintShortcuts || !isWhole(rect) || std::trunc(scale) != scale || g.context()->transparency() != 0) {
        g.FillRect(rect);
        return;
    }
    std::vector<platform::Rect> holes;
    // The origin is zero because the rectangle and the frames share coordinates, and the rectangle
    // itself serves as the clip.
    VL2CollectOpaqueFrames(views, {0, 0}, rect, dirty, holes);
    std::vector<platform::Rect> pieces{rect}, rest;
    for (const auto& hole : holes) {
        rest.clear();
        // Each hole is cut out of every piece left so far.
        for (const auto& piece : pieces) subtract(piece, hole, rest);
        pieces.swap(rest);
        // One cut can turn one piece into four, so once there are more than 64 pieces the split is
        // given up and the rectangle is filled once.
        if (pieces.size() > kMostUncoveredPieces) {
            g.FillRect(rect);
            return;
        }
    }
    for (const auto& piece : pieces) g.FillRect(piece);
}

void VL2AutoSizeRectForString(const std::string& text, platform::Rect& rect, const std::shared_ptr<VL2Graphics>& g) {
    std::shared_ptr<VL2Graphics> measuring = g;
    // Without a graphics, a new one set to the theme's control font is made just for measuring.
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
    // ceil rounds up, so a width of 12.1 gives 13.
    return static_cast<int64_t>(std::ceil(g.textWidth(text)));
}

}  // namespace Vorlen2Engine
