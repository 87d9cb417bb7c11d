#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "viewkit/views/VL2Stack.h"

class VL2MenuItem;

// The root view of every sheet and wait card: a column that paints itself as a panel with rounded corners (arcs
// 15 x 15) in the current theme's ContentBackgroundColor, centres what it holds both ways with no padding or
// spacing, and stretches with its host (pinned flexible). Each sheet sets its own size, padding and alignment.
//
// Menus while a sheet is up: the sheet's views, the container and the sheet's controller come first on the
// responder chain, and the window asks shownIn for the container of its newest sheet and hands every action it is
// asked for to standInAction. So the sheet's own actions stay enabled, "Close" and every action the sheet does not
// answer are disabled (VL2ActionNames::ValidateMenuItem answers false), and such an action sent anyway only beeps.
//
// Failures: VL2ActionNames::ValidateMenuItem without an argument raises OutOfBoundsException, with nil
// NilObjectException and with anything but a VL2MenuItem TypeMismatchException; other names raise
// VL2MethodNotFoundException.
class PWKPopoverContainerView : public VL2Stack {
public:
    static constexpr int64_t CornerArc = 15;

    // False for every item; a null item raises NilObjectException.
    virtual bool validateMenuItem(const std::shared_ptr<VL2MenuItem>& item);

    // The container at the root of the newest modal sheet or wait card shown over the window (a dimmed overlay
    // among its root views whose controller's view is a container, or for a navigation controller's sheet, whose
    // shown step's view is); null when none is up, when the newest sheet has another root view, and for anchored
    // menus.
    static std::shared_ptr<PWKPopoverContainerView> shownIn(VL2Surface& window);
    // What the window answers to any action name while this container's sheet is up: VL2ActionNames::ValidateMenuItem
    // as the container answers it, every other name a beep.
    VL2Action standInAction(const std::string& name);

protected:
    // Column, no padding or spacing, centred both ways, pinned flexible.
    void Created() override;
    // Fills the rounded panel over the whole view, whatever area is asked for.
    void PaintRect(VL2Graphics& g, const platform::Rect& area, int64_t layer) override;
    // VL2ActionNames::Close (a beep; the window stays) and VL2ActionNames::ValidateMenuItem.
    VL2Action findAction(const std::string& name) override;
};
