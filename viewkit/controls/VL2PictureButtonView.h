#pragma once

// VL2PictureButtonView: a button that shows a picture instead of a caption, or is drawn by its owner through a
// drawing delegate. The whole button is its one hot spot; a click fires 'actn' without information (with nothing
// bound the click does nothing).
//
// Rules:
// - A drawing delegate wins over the picture: it gets the graphics clipped to the button, whether the pointer is
//   inside the pressed button, and whether a press is in progress; nothing else is drawn.
// - The picture is stretched over the whole button, its proportions not kept; while pressed with the pointer
//   inside, a darkened copy (red, green and blue halved) is drawn, made anew at each paint.
// - The size it would like is the picture's, or without one its current size. Assigning Image repaints nothing;
//   setting "pict" by name repaints.
//
// Failures: an exception from the delegate passes out of the paint; a "pict" value that is not a picture raises
// IllegalCastException, the picture kept.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/canvas/Picture.h"
#include "viewkit/views/VL2ButtonView.h"

class VL2PictureButtonView : public VL2ButtonView {
public:
    // Draws the button: the graphics clipped to it, the pointer inside the pressed button, a press in progress.
    using DrawingDelegate = std::function<void(VL2Graphics& g, bool mouseWithin, bool pressed)>;

    static std::shared_ptr<platform::Object> createInstance();

    // The upper half of an old picture that carries its mask in the lower half becomes the picture (none for
    // none), and the button takes its size without a repaint.
    void initWithPictureAndMask_Deprecated2015(const std::shared_ptr<platform::Picture>& picture);
    // The picture's size; without one, the button's current size.
    platform::Size IntrinsicSize() override;

    // ---- Archiving ----
    // The button base's keys, then "clickmode". The picture and the delegate are not archived.
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2PictureButtonView"; }

    // ---- Fields ----
    std::shared_ptr<platform::Picture> Image;
    DrawingDelegate DynamicPicture;
    // Kept and archived; nothing reads it.
    int64_t ClickMode = 0;

protected:
    // Fires 'actn'.
    void Event_Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) override;
    void PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    // "pict" (Image).
    VL2EventAnswer<bool> Event_PropertyCheck(const platform::VariantArray& names) override;
    VL2EventAnswer<bool> Event_PropertyGet(const platform::VariantArray& names,
                                           const std::shared_ptr<platform::Dictionary>& answers) override;
    VL2EventAnswer<bool> Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) override;
};
