#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Color.h"
#include "viewkit/views/VL2View.h"

// A horizontal stacked bar: a pill-shaped track (the theme's background, outlined in its ContentBorderColor) on
// which coloured segments lie side by side from the left, each as wide as its count's share of the total. The total
// also counts emptyCount, an uncoloured share that shows as bare track to the right of the segments.
//
// Rules: segment widths are rounded up and clipped at the right end, so later segments may shrink (down to 0); the
// first segment is rounded on its left, the last on its right. AddColor and Reset repaint; assigning emptyCount
// does not. Messages of MessageCategory add a segment (AddColorSelector, params "color" and "count") or reset the
// bar (ResetSelector); the named property "emptyCount" is answered.
// A total of 0 or less draws the track only, and a segment whose share is 0 or less takes no room and draws nothing.
// Failures: painting needs an application object with a theme (NilObjectException without one); an add message
// without both params is refused (result ReturnedToSender) and adds nothing.
class VL2ChartBarControl : public VL2View {
public:
    static constexpr const char* MessageCategory = "vl2chartbarcontrol";
    static constexpr int64_t AddColorSelector = platform::fourCharCode("adcl");
    static constexpr int64_t ResetSelector = platform::fourCharCode("rset");

    // A new, empty bar, as an object (the coding registry's maker).
    static std::shared_ptr<platform::Object> createInstance();

    // Appends a segment and repaints.
    virtual void AddColor(platform::Color color, int64_t count);
    // Removes every segment, sets emptyCount to 0 and repaints.
    virtual void Reset();

    const std::vector<platform::Color>& colors() const { return mColor_; }
    const std::vector<int64_t>& counts() const { return mCount_; }

    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2ChartBarControl"; }

    int64_t emptyCount = 0;

protected:
    void Event_HandleMessage(const std::shared_ptr<VL2Object>& sender,
                             const std::shared_ptr<VL2Message>& message) override;
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    VL2EventAnswer<bool> Event_PropertyCheck(const platform::VariantArray& names) override;
    VL2EventAnswer<bool> Event_PropertyGet(const platform::VariantArray& names,
                                           const std::shared_ptr<platform::Dictionary>& answers) override;
    // Applies "emptyCount", answers false for any other key, and repaints once whatever the keys were.
    VL2EventAnswer<bool> Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) override;

private:
    // Parallel lists: the segments' colours and counts, left to right.
    std::vector<platform::Color> mColor_;
    std::vector<int64_t> mCount_;
};
