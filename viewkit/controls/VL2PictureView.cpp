/*
 * Shows the picture held in Contents at the view's origin, unscaled, and exposes it through the
 * named property "pict". Painting copies from the picture exactly the rectangle being repainted,
 * trimmed to the picture's edges, so view and picture coordinates coincide. AutoSize resizes the
 * view to the picture. Setting "pict" replaces the picture and repaints. The archive methods add
 * FitToSize to the base view's keys.
 */
#include "viewkit/controls/VL2PictureView.h"

#include <algorithm>
#include <cmath>

#include "viewkit/controls/VL2ControlProperties.h"
#include "viewkit/theme/VL2Graphics.h"

using platform::Variant;
using namespace VL2ControlProperties;

namespace {

constexpr const char* kPicture = "pict";

bool isPicture(const std::string& name) { return name == kPicture; }

// Drops the fraction toward zero, so 99.7 becomes 99 and -0.5 becomes 0.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

}  // namespace

std::shared_ptr<platform::Object> VL2PictureView::createInstance() { return platform::make<VL2PictureView>(); }

void VL2PictureView::AutoSize() {
    if (!Contents) return;
    Resize(truncated(Contents->width()), truncated(Contents->height()), /*refresh=*/false);
}

void VL2PictureView::Event_PaintRect(VL2Graphics& g, const platform::Rect& area) {
    if (!Contents) return;
    const int64_t left = truncated(area.Left);
    const int64_t top = truncated(area.Top);
    // Only the part of the area the picture covers: the platform scales a source rectangle reaching past the
    // picture's edge into the destination, which would stretch the picture over the background.
    const int64_t width = std::min(truncated(area.Width), truncated(Contents->width()) - left);
    const int64_t height = std::min(truncated(area.Height), truncated(Contents->height()) - top);
    // Example: a picture 100 wide and an area from left 80, 50 wide gives min(50, 100 - 80) = 20;
    // an area starting at 100 or beyond gives 0 or less and draws nothing.
    if (width <= 0 || height <= 0) return;
    // Source and destination rectangles are the same, so each pixel lands where it sits in the
    // picture.
    g.DrawPicture(Contents, left, top, width, height, left, top, width, height);
}

// ---- Named properties ----

VL2EventAnswer<bool> VL2PictureView::Event_PropertyCheck(const platform::VariantArray& names) {
    return allKnown(names, isPicture);
}

VL2EventAnswer<bool> VL2PictureView::Event_PropertyGet(const platform::VariantArray& names,
                                                       const std::shared_ptr<platform::Dictionary>& answers) {
    return answerInOrder(names, *answers, [this](const std::string& name) -> std::optional<Variant> {
        if (isPicture(name)) return Contents ? Variant(Contents) : Variant();
        return std::nullopt;
    });
}

VL2EventAnswer<bool> VL2PictureView::Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) {
    for (const auto& [key, value] : *values) {
        // Keys that are not the text "pict" are skipped, and the answer is true either way.
        if (!key.isText() || !isPicture(key.toText())) continue;
        std::shared_ptr<platform::Picture> picture;
        if (!value.isNil()) {
            // Nil clears the picture; any other value that is not a picture throws before Contents
            // is touched.
            picture = value.isObject() ? std::dynamic_pointer_cast<platform::Picture>(value.toObject()) : nullptr;
            if (!picture) throw platform::IllegalCastException("The value of \"pict\" is not a picture.");
        }
        Contents = picture;
        Refresh();
    }
    return true;
}

// ---- Archiving ----

void VL2PictureView::encodeWithCoder(VL2Encoder& encoder) {
    VL2View::encodeWithCoder(encoder);
    encoder.encodeBoolean(FitToSize, "fittosize");
}

void VL2PictureView::initWithCoder(VL2Decoder& decoder) {
    VL2View::initWithCoder(decoder);
    FitToSize = decoder.decodeBoolean("fittosize");
}
