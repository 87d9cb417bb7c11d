// VL2View: the view's keys in an archive.

#include <string>

#include "platform/Exceptions.h"
#include "viewkit/views/VL2View.h"

using platform::Variant;

void VL2View::encodeWithCoder(VL2Encoder& encoder) {
    encoder.encodeBoolean(Enabled, "enabled");
    encoder.encodeObject(Variant(EventHandlerTable), "eventhandlertable", /*byReference=*/false);
    encoder.encodeObject(Variant(platform::make<platform::Rect>(mBounds)), "bounds", /*byReference=*/false);
    encoder.encodeObject(Variant(std::dynamic_pointer_cast<platform::Object>(mSurface())), "surface",
                         /*byReference=*/true);
    encoder.encodeDictionary(userData_, "userdata");
    encoder.encodeString(Name, "name");
    encoder.encodeDouble(Opacity, "opacity");
    encoder.encodeObject(Variant(Pinning), "pinning", /*byReference=*/false);
    encoder.encodeBoolean(Visible(), "visible");
}

void VL2View::initWithCoder(VL2Decoder& decoder) {
    Enabled = decoder.decodeBoolean("enabled");
    // The view relies on its event table, frame and pinning being there: an archive that answers nothing for
    // one of them leaves the view's own in place.
    if (auto table = archivedObject<VL2EventHandlerTable>(decoder.decodeObject("eventhandlertable"),
                                                          "The archived event handler table is not one.")) {
        EventHandlerTable = std::move(table);
    }
    if (auto frame = archivedObject<platform::Rect>(decoder.decodeObject("bounds"),
                                                    "The archived view bounds are not a rectangle.")) {
        mBounds = *frame;
    }
    // The link only: the surface does not list the view.
    surface_ = archivedObject<VL2Surface>(decoder.decodeObject("surface"), "The archived surface is not a surface.");
    userData_ = decoder.decodeDictionary("userdata");
    Name = decoder.decodeString("name");
    Opacity = decoder.decodeDouble("opacity");
    if (auto pinning =
            archivedObject<VL2Pinning>(decoder.decodeObject("pinning"), "The archived pinning is not a pinning.")) {
        Pinning = std::move(pinning);
    }
    setVisible(decoder.decodeBoolean("visible"));
    // Never written by encodeWithCoder: an archive without it keeps the colour the view has.
    const Variant color = decoder.decodeObject("background_color");
    if (color.isNil()) return;
    if (!color.isNumber()) throw platform::TypeMismatchException("The archived background colour is not a colour.");
    BackgroundColor = platform::Color(static_cast<uint32_t>(color.toInt64()));
}
