#pragma once

#include <memory>
#include <string>

#include "platform/canvas/Picture.h"
#include "viewkit/views/VL2View.h"

// A picture at its natural size, its top-left corner at the view's: a paint draws the part of the picture under
// the area being repainted, unscaled, and the view's frame clips the rest. AutoSize gives the view the picture's
// size. The named property "pict" holds the picture.
//
// Only the part of a repainted area that the picture covers is drawn from it; the rest keeps the background.
//
// Rules: assigning Contents or FitToSize does not repaint; setting "pict" does. FitToSize is stored and archived
// only: both values draw the picture unscaled. Contents is not archived.
// Failures: a "pict" value that is neither a picture nor nil raises IllegalCastException and keeps the picture.
class VL2PictureView : public VL2View {
public:
    // A new view without a picture, as an object (the coding registry's maker).
    static std::shared_ptr<platform::Object> createInstance();

    // The picture's size (truncated), without telling the surface or repainting; nothing without a picture.
    void AutoSize() override;

    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2PictureView"; }

    std::shared_ptr<platform::Picture> Contents;
    bool FitToSize = false;

protected:
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    VL2EventAnswer<bool> Event_PropertyCheck(const platform::VariantArray& names) override;
    VL2EventAnswer<bool> Event_PropertyGet(const platform::VariantArray& names,
                                           const std::shared_ptr<platform::Dictionary>& answers) override;
    VL2EventAnswer<bool> Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) override;
};
