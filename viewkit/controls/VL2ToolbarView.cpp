#include "viewkit/controls/VL2ToolbarView.h"

#include <cmath>

#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/theme/VL2Graphics.h"

namespace {

int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

}  // namespace

// ---- Shared routines for the items ----

void VL2ToolbarView::DrawItemTitle(VL2Graphics& g, const std::string& title, platform::Color colour, double width,
                                   double bottom, bool pressed) {
    const double textWidth = static_cast<double>(g.StringWidth(title));
    const int64_t x = truncated(width / 2 - textWidth / 2);
    const double lineTop = bottom - static_cast<double>(g.TextHeight());
    const double ascent = static_cast<double>(g.TextAscent());
    if (pressed) {
        g.setForeColor(colour);
        g.DrawString(title, x, truncated(lineTop + ascent + 1), truncated(width), /*condense=*/true);
    }
    g.setForeColor(colour);
    g.DrawString(title, x, truncated(lineTop + ascent), truncated(width), /*condense=*/true);
}

std::optional<bool> VL2ToolbarView::validatorAnswer(const std::shared_ptr<VL2Object>& receiver,
                                                    const std::shared_ptr<VL2View>& item) {
    if (!Vorlen2Engine::VL2MessageFound(receiver, ValidateItemMethod)) return std::nullopt;
    return Vorlen2Engine::VL2MessageSend(receiver, ValidateItemMethod, Vorlen2Engine::VL2ObjectVariant(item)).toBool();
}

bool VL2ToolbarView::enabledByResponderChain(const std::shared_ptr<VL2EventHandler>& handler,
                                             const std::shared_ptr<VL2View>& item) {
    if (!handler || !handler->useNewMessageSend || handler->messageCategory.empty()) return false;
    auto responder = Vorlen2Engine::VL2MessageFindResponder(platform::Variant(), handler->messageCategory,
                                                            Vorlen2Engine::VL2ObjectVariant(item));
    if (!responder) return false;
    return validatorAnswer(responder, item).value_or(true);
}
