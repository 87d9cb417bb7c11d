#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Geometry.h"
#include "platform/canvas/Color.h"
#include "viewkit/core/VL2EventHandler.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/views/VL2ContainerView.h"

class VL2Graphics;

// The toolbar's shared routines, used by both kinds of item: the caption drawing and the enabling rule along the
// responder chain.
//
// Item captions: the title centred across the item's width in the graphics' font, its line box ending at the item's
// bottom edge, condensed (never wrapped) when it is wider than the item; a pressed caption is drawn twice, the first
// time one pixel lower. The graphics' colour is left at the caption's colour.
//
// Enabling: an item asks the object that would receive its action "validateToolbarItem" with itself as the one
// argument; the answer, converted to a Boolean by the variant rules, enables or disables it. An item whose action is
// sent by name without a target asks the first object along the responder chain of its window that answers the action
// (an item not in a window finds none and is disabled). Errors raised by "validateToolbarItem" reach the caller.
class VL2ToolbarView : public VL2ContainerView {
public:
    // The method an item's receiver answers to enable or disable the item.
    static constexpr const char* ValidateItemMethod = "validateToolbarItem";
    // An item (and the bar without its padding) is this many control-font heights high.
    static constexpr double ItemHeightInFontHeights = 3.5;

    // ---- Shared routines for the items ----
    // Draws the item's caption as described above; the caller sets the graphics' font first.
    static void DrawItemTitle(VL2Graphics& g, const std::string& title, platform::Color colour, double width,
                              double bottom, bool pressed);
    // The receiver's answer to "validateToolbarItem" with the item, or nothing when it does not answer the method.
    static std::optional<bool> validatorAnswer(const std::shared_ptr<VL2Object>& receiver,
                                               const std::shared_ptr<VL2View>& item);
    // The rule for an action without an explicit target: disabled without a handler, for a handler that does not
    // send a method by name, and when no object along the item's responder chain answers the method; else the
    // answer of that object to "validateToolbarItem", enabled when it does not answer that.
    static bool enabledByResponderChain(const std::shared_ptr<VL2EventHandler>& handler,
                                        const std::shared_ptr<VL2View>& item);
};
