/*
 * Draws a horizontal stacked bar from two parallel lists of colours and counts, plus an uncoloured
 * emptyCount share. AddColor and Reset change the lists and repaint. Messages of MessageCategory
 * and the named property "emptyCount" reach the same state from outside, and the coder stores
 * emptyCount and both lists. Event_PaintRect turns each count into a width in proportion to the
 * total and lays the segments left to right over a pill-shaped track.
 */
#include "viewkit/controls/VL2ChartBarControl.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "viewkit/controls/VL2ControlProperties.h"
#include "viewkit/core/Vorlen2Extends.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"

using platform::Variant;
using namespace VL2ControlProperties;

namespace {

constexpr const char* kEmptyCount = "emptyCount";

// The only named property this control answers; the check, get and set handlers all use it.
bool isEmptyCount(const std::string& name) { return name == kEmptyCount; }

}  // namespace

std::shared_ptr<platform::Object> VL2ChartBarControl::createInstance() { return platform::make<VL2ChartBarControl>(); }

void VL2ChartBarControl::AddColor(platform::Color color, int64_t count) {
    mColor_.push_back(color);
    mCount_.push_back(count);
    Refresh();
}

void VL2ChartBarControl::Reset() {
    mColor_.clear();
    mCount_.clear();
    emptyCount = 0;
    Refresh();
}

void VL2ChartBarControl::Event_HandleMessage(const std::shared_ptr<VL2Object>&,
                                             const std::shared_ptr<VL2Message>& message) {
    using Vorlen2Engine::VL2MessageResult;
    // A message of another category, or a selector of this category other than the two below,
    // keeps its result as it was.
    if (message->category != MessageCategory) return;
    if (message->selector == AddColorSelector) {
        // Both keys are checked before anything changes, so a message with only one of them adds
        // nothing.
        if (!Vorlen2Extends::keysExist(message->params, {"color", "count"})) {
            message->result = VL2MessageResult::ReturnedToSender;
            return;
        }
        AddColor(colorFromVariant(message->params->at(Variant("color"))),
                 message->params->at(Variant("count")).toInt64());
        message->result = VL2MessageResult::Handled;
    } else if (message->selector == ResetSelector) {
        Reset();
        message->result = VL2MessageResult::Handled;
    }
}

void VL2ChartBarControl::Event_PaintRect(VL2Graphics& g, const platform::Rect&) {
    const int64_t w = Width();
    const int64_t h = Height();
    auto theme = Vorlen2Theme::CurrentTheme();
    g.setForeColor(theme->BackgroundColor);
    // The corner radii equal the full height, which rounds both ends of the track.
    g.FillRoundRect(0, 0, w, h, h, h);
    g.setForeColor(theme->ContentBorderColor);
    g.DrawRoundRect(0, 0, w, h, h, h);

    // The sum starts from emptyCount, so the empty share is part of the total and leaves bare
    // track at the right.
    const int64_t total = std::accumulate(mCount_.begin(), mCount_.end(), emptyCount);
    // This also keeps the division below from running on a zero or negative total.
    if (total <= 0) return;
    const double radius = static_cast<double>(h) / 2;
    // The lists are parallel; a decoded archive whose lists differ in length draws the pairs it has.
    const size_t segments = std::min(mColor_.size(), mCount_.size());
    int64_t x = 0;
    for (size_t i = 0; i < segments; ++i) {
        const double share = static_cast<double>(mCount_[i]) / static_cast<double>(total);
        // Example: w 100, counts 1 and 2 and emptyCount 1 give a total of 4. The segments want
        // ceil(25) = 25 and ceil(50) = 50 and end at x 75, leaving 25 bare. With w 10 and three
        // counts of 1, each wants ceil(3.33) = 4, so the third is clipped to 10 - 8 = 2.
        const auto wanted = static_cast<int64_t>(std::ceil(share * static_cast<double>(w)));
        // A count of 0 or less gives a wanted width of 0 or less, which max turns into 0.
        const int64_t width = std::max<int64_t>(std::min(wanted, w - x), 0);
        if (width == 0) continue;
        // Only the first and last indices get half-height corners; inner joins stay square.
        const double left = i == 0 ? radius : 0;
        const double right = i + 1 == segments ? radius : 0;
        g.setForeColor(mColor_[i]);
        g.FillRoundRectangle(double(x), 0, double(width), double(h), left, right, left, right);
        x += width;
    }
}

// ---- Named properties ----

VL2EventAnswer<bool> VL2ChartBarControl::Event_PropertyCheck(const platform::VariantArray& names) {
    return allKnown(names, isEmptyCount);
}

VL2EventAnswer<bool> VL2ChartBarControl::Event_PropertyGet(const platform::VariantArray& names,
                                                           const std::shared_ptr<platform::Dictionary>& answers) {
    return answerInOrder(names, *answers, [this](const std::string& name) -> std::optional<Variant> {
        if (isEmptyCount(name)) return Variant(emptyCount);
        return std::nullopt;
    });
}

VL2EventAnswer<bool> VL2ChartBarControl::Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) {
    bool allKnownKeys = true;
    for (const auto& [key, value] : *values) {
        if (key.isText() && isEmptyCount(key.toText())) {
            // The new value shows at the single repaint after the loop.
            emptyCount = value.toInt64();
        } else {
            allKnownKeys = false;
        }
    }
    Refresh();
    return allKnownKeys;
}

// ---- Archiving ----

void VL2ChartBarControl::encodeWithCoder(VL2Encoder& encoder) {
    VL2View::encodeWithCoder(encoder);
    encoder.encodeInteger(emptyCount, "emptycount");
    encoder.encodeColorArray(mColor_, "mcolor");
    encoder.encodeIntegerArray(mCount_, "mcount");
}

void VL2ChartBarControl::initWithCoder(VL2Decoder& decoder) {
    VL2View::initWithCoder(decoder);
    emptyCount = decoder.decodeInteger("emptycount");
    mColor_ = decoder.decodeColorArray("mcolor");
    mCount_ = decoder.decodeIntegerArray("mcount");
}
