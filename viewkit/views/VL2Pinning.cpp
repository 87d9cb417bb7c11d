/*
 * Holds the eight pinning flags of a view and gives ways to make, copy, test, preset and archive
 * them. Presets built on assign replace all eight flags, the centre flags included, while
 * lockAllSides and the MakeFlexible forms only turn flags on and leave the rest as they were.
 * Archiving writes and reads each flag under its own key, so encodeWithCoder and initWithCoder
 * must keep the same key names.
 */
#include "viewkit/views/VL2Pinning.h"

#include "platform/Exceptions.h"

std::shared_ptr<platform::Object> VL2Pinning::createInstance() { return platform::make<VL2Pinning>(); }

std::shared_ptr<VL2Pinning> VL2Pinning::centered() {
    auto pinning = platform::make<VL2Pinning>();
    pinning->Center_Horizontal = true;
    pinning->Center_Vertical = true;
    return pinning;
}

// Builds a separate pinning, so changing the copy never changes this one.
std::shared_ptr<VL2Pinning> VL2Pinning::copy() const {
    auto other = platform::make<VL2Pinning>();
    other->Bottom = Bottom;
    other->Center_Horizontal = Center_Horizontal;
    other->Center_Vertical = Center_Vertical;
    other->Height = Height;
    other->Left = Left;
    other->Right = Right;
    other->Top = Top;
    other->Width = Width;
    return other;
}

void VL2Pinning::setPinningWithPinning(const std::shared_ptr<VL2Pinning>& other) {
    platform::require(other, "There is no pinning to copy.");
    Bottom = other->Bottom;
    Center_Horizontal = other->Center_Horizontal;
    Center_Vertical = other->Center_Vertical;
    Height = other->Height;
    Left = other->Left;
    Right = other->Right;
    Top = other->Top;
    Width = other->Width;
}

bool VL2Pinning::isLocked() const {
    return Top || Bottom || Left || Right || Width || Height || Center_Horizontal || Center_Vertical;
}

// For example, lockTopLeft passes TopFlag | LeftFlag, which is 0b101: Top and Left become true,
// and Bottom, Right, Width, Height and both centre flags become false.
void VL2Pinning::assign(unsigned flags) {
    Top = (flags & TopFlag) != 0;
    Bottom = (flags & BottomFlag) != 0;
    Left = (flags & LeftFlag) != 0;
    Right = (flags & RightFlag) != 0;
    Width = (flags & WidthFlag) != 0;
    Height = (flags & HeightFlag) != 0;
    Center_Horizontal = false;
    Center_Vertical = false;
}

// Flags already set, such as Width or a centre flag, stay set.
void VL2Pinning::lockAllSides() { Top = Bottom = Left = Right = true; }

void VL2Pinning::lockBottomLeft() { assign(BottomFlag | LeftFlag); }

void VL2Pinning::lockBottomRight() { assign(BottomFlag | RightFlag); }

void VL2Pinning::lockBottomWidth() { assign(BottomFlag | LeftFlag | RightFlag | WidthFlag); }

void VL2Pinning::lockLeftHeight() { assign(TopFlag | BottomFlag | LeftFlag | HeightFlag); }

void VL2Pinning::lockRightHeight() { assign(TopFlag | BottomFlag | RightFlag); }

void VL2Pinning::lockTopLeft() { assign(TopFlag | LeftFlag); }

void VL2Pinning::lockTopRight() { assign(TopFlag | RightFlag); }

void VL2Pinning::lockTopWidth() { assign(TopFlag | LeftFlag | RightFlag | WidthFlag); }

// Sets both edges and the size flag of each axis, so isFlexibleWidth and isFlexibleHeight both
// answer true; the centre flags are left as they are.
void VL2Pinning::MakeFlexible() { Top = Bottom = Left = Right = Width = Height = true; }

void VL2Pinning::MakeFlexibleHeight() { Top = Bottom = Height = true; }

void VL2Pinning::MakeFlexibleWidth() { Left = Right = Width = true; }

// Clears all eight flags, so isLocked answers false afterwards.
void VL2Pinning::UnlockAll() { assign(NoFlags); }

void VL2Pinning::encodeWithCoder(VL2Encoder& encoder) {
    encoder.encodeBoolean(Bottom, "bottom");
    encoder.encodeBoolean(Center_Horizontal, "center_horizontal");
    encoder.encodeBoolean(Center_Vertical, "center_vertical");
    encoder.encodeBoolean(Height, "height");
    encoder.encodeBoolean(Left, "left");
    encoder.encodeBoolean(Right, "right");
    encoder.encodeBoolean(Top, "top");
    encoder.encodeBoolean(Width, "width");
}

// Each flag is read from the key encodeWithCoder writes it under.
void VL2Pinning::initWithCoder(VL2Decoder& decoder) {
    Bottom = decoder.decodeBoolean("bottom");
    Center_Horizontal = decoder.decodeBoolean("center_horizontal");
    Center_Vertical = decoder.decodeBoolean("center_vertical");
    Height = decoder.decodeBoolean("height");
    Left = decoder.decodeBoolean("left");
    Right = decoder.decodeBoolean("right");
    Top = decoder.decodeBoolean("top");
    Width = decoder.decodeBoolean("width");
}
