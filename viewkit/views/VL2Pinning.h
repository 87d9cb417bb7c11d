#pragma once

#include <memory>
#include <string>

#include "platform/Object.h"
#include "viewkit/core/VL2Coding.h"

// How a view follows its container when the container changes size: eight flags that the pinning layout
// (Vorlen2Engine::VL2ArrangeLockedViews) reads. Per axis the view stretches when both edges or the size flag
// are set, moves with the far edge (Bottom, Right) when only that is set, is centred when no edge and no size
// flag is set but the centre flag is, and stays otherwise. All flags are clear in a new pinning.
class VL2Pinning : public platform::Object, public VL2Coding {
public:
    // A new pinning with all flags clear, as an object (the coding registry's maker).
    static std::shared_ptr<platform::Object> createInstance();
    // A new pinning on every call with the two centre flags set and the other six clear.
    static std::shared_ptr<VL2Pinning> centered();

    std::shared_ptr<VL2Pinning> copy() const;
    // Copies all eight flags of other; null raises NilObjectException before any flag changes.
    void setPinningWithPinning(const std::shared_ptr<VL2Pinning>& other);

    bool isFlexibleHeight() const { return (Top && Bottom) || Height; }
    bool isFlexibleWidth() const { return (Left && Right) || Width; }
    // True when any of the eight flags is set.
    bool isLocked() const;

    // Presets. lockAllSides and the three MakeFlexible forms only set flags; the others assign all eight.
    void lockAllSides();
    void lockBottomLeft();
    void lockBottomRight();
    void lockBottomWidth();
    void lockLeftHeight();
    void lockRightHeight();
    void lockTopLeft();
    void lockTopRight();
    void lockTopWidth();
    void MakeFlexible();
    void MakeFlexibleHeight();
    void MakeFlexibleWidth();
    void UnlockAll();

    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2Pinning"; }

    bool Bottom = false;
    bool Center_Horizontal = false;
    bool Center_Vertical = false;
    bool Height = false;
    bool Left = false;
    bool Right = false;
    bool Top = false;
    bool Width = false;

private:
    // The flags a preset sets, as bits to combine; a preset clears the ones it leaves out.
    enum PresetFlag : unsigned {
        NoFlags = 0,
        TopFlag = 1u << 0,
        BottomFlag = 1u << 1,
        LeftFlag = 1u << 2,
        RightFlag = 1u << 3,
        WidthFlag = 1u << 4,
        HeightFlag = 1u << 5,
    };
    // Sets the flags named and clears all others, the centre flags included.
    void assign(unsigned flags);
};
