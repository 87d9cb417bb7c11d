#pragma once

// What the arrangement and stack tests share: a view of a chosen intrinsic size that counts its measurements and
// resizes, and pinning presets by name.

#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "viewkit/views/VL2View.h"

namespace layouttest {

// How a test view is pinned.
enum class Pin { None, FlexWidth, FlexHeight, Flexible, TopOnly, BottomOnly, TopBottom, CenterVertical };

inline void pin(VL2View& view, Pin how) {
    VL2Pinning& p = *view.Pinning;
    switch (how) {
        case Pin::None:
            break;
        case Pin::FlexWidth:
            p.MakeFlexibleWidth();
            break;
        case Pin::FlexHeight:
            p.MakeFlexibleHeight();
            break;
        case Pin::Flexible:
            p.MakeFlexible();
            break;
        case Pin::TopOnly:
            p.Top = true;
            break;
        case Pin::BottomOnly:
            p.Bottom = true;
            break;
        case Pin::TopBottom:
            p.Top = p.Bottom = true;
            break;
        case Pin::CenterVertical:
            p.Center_Vertical = true;
            break;
    }
}

// A view that wants a given size.
class SizedView : public VL2View {
public:
    static std::shared_ptr<SizedView> create(const std::string& name, double width, double height,
                                             Pin how = Pin::None) {
        auto view = platform::make<SizedView>();
        view->Name = name;
        view->intrinsic = {width, height};
        pin(*view, how);
        return view;
    }

    platform::Size IntrinsicSize() override {
        ++measured;
        return intrinsic;
    }

    platform::Size intrinsic;
    int measured = 0;
    int resized = 0;

protected:
    void Event_Resized(const platform::Rect&) override { ++resized; }
};

}  // namespace layouttest
