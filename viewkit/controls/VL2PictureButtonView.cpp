/*
 * Implements the picture button. The picture comes from direct assignment, from an old picture
 * with a mask, or from the "pict" property by name. Painting hands clipped graphics to the drawing
 * delegate when one is set, and otherwise stretches the picture, or a pressed copy of it, over the
 * button. A click raises the action event, and archiving adds only the click mode to the base
 * keys.
 */
#include "viewkit/controls/VL2PictureButtonView.h"

#include "platform/Exceptions.h"
#include "viewkit/controls/VL2ControlProperties.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2PictureExtras.h"

namespace {

constexpr const char* kPictureProperty = "pict";

bool isPictureName(const platform::Variant& name) { return VL2ControlProperties::isName(name, kPictureProperty); }

}  // namespace

std::shared_ptr<platform::Object> VL2PictureButtonView::createInstance() {
    return platform::make<VL2PictureButtonView>();
}

void VL2PictureButtonView::initWithPictureAndMask_Deprecated2015(const std::shared_ptr<platform::Picture>& picture) {
    // A null picture clears Image; the button is auto-sized either way.
    Image = picture ? VL2PictureExtras::PictureAndMask_Deprecated2015(picture) : nullptr;
    AutoSize();
}

platform::Size VL2PictureButtonView::IntrinsicSize() {
    // Without a picture the current size is returned, so sizing to it leaves the button as it is.
    if (!Image) return {static_cast<double>(Width()), static_cast<double>(Height())};
    return {Image->width(), Image->height()};
}

void VL2PictureButtonView::Event_Action(const std::shared_ptr<platform::Rect>&, int64_t, int64_t) {
    // The spot and the coordinates are ignored; handlers receive the button itself.
    EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>());
}

void VL2PictureButtonView::PaintRect(VL2Graphics& g, const platform::Rect&) {
    if (DynamicPicture) {
        auto clipped = g.Clip(0, 0, Width(), Height());
        // The delegate's pressed flag is true whenever a press is in progress, wherever the
        // pointer is.
        DynamicPicture(*clipped, MouseWithin, DownFrame != nullptr);
        return;
    }
    if (!Image) return;
    // The pressed look needs both a press and the pointer inside, so dragging out of the button
    // restores the plain picture.
    const bool pressed = DownFrame && MouseWithin;
    auto shown = pressed ? VL2PictureExtras::Pressed(Image, g.Scale()) : Image;
    // The whole picture maps onto the whole button. For example, a 16×16 picture on a 32×24 button
    // is stretched 2× wide and 1.5× high.
    g.DrawPicture(shown, 0, 0, Width(), Height(), 0, 0, static_cast<int64_t>(shown->width()),
                  static_cast<int64_t>(shown->height()));
}

// ---- Properties by name ----

VL2EventAnswer<bool> VL2PictureButtonView::Event_PropertyCheck(const platform::VariantArray& names) {
    return VL2ControlProperties::textNamesAreAmong(names, {kPictureProperty});
}

VL2EventAnswer<bool> VL2PictureButtonView::Event_PropertyGet(const platform::VariantArray& names,
                                                             const std::shared_ptr<platform::Dictionary>& answers) {
    for (const platform::Variant& name : names) {
        // Each "pict" name is answered with the picture, or an empty variant when there is none.
        // Other names are left unanswered, and the answer is true regardless.
        if (isPictureName(name)) answers->set(name, Image ? platform::Variant(Image) : platform::Variant());
    }
    return true;
}

VL2EventAnswer<bool> VL2PictureButtonView::Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) {
    for (const auto& [name, value] : *values) {
        if (!isPictureName(name)) continue;
        // A value that is not a picture throws before Image changes; each accepted value repaints.
        Image = archivedObject<platform::Picture>(value, "The value of \"pict\" is not a picture.");
        Refresh();
    }
    return true;
}

// ---- Archiving ----

void VL2PictureButtonView::encodeWithCoder(VL2Encoder& encoder) {
    VL2ButtonView::encodeWithCoder(encoder);
    encoder.encodeInteger(ClickMode, "clickmode");
}

void VL2PictureButtonView::initWithCoder(VL2Decoder& decoder) {
    VL2ButtonView::initWithCoder(decoder);
    // Decoding mirrors encodeWithCoder: base keys first, then "clickmode".
    ClickMode = decoder.decodeInteger("clickmode");
}
