/*
 * Implements the sheet container: its layout on creation, its rounded painting and the two actions
 * it answers itself. shownIn walks the window's root views newest first to the top dimmed overlay,
 * unwraps a navigation controller to its top step, and casts that controller's loaded view to the
 * container. standInAction wraps the container's own ValidateMenuItem handler and turns every
 * other name into a beep, so the window can route every action through the sheet.
 */
#include "screens/PWKPopoverContainerView.h"

#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "screens/PWKMenuValidation.h"
#include "viewkit/core/VL2ActionNames.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2NavigationViewController.h"
#include "viewkit/views/VL2OverlayView.h"
#include "viewkit/views/VL2ViewController.h"

namespace {

// Goes through the running platform application, so a beep needs one.
void beep() { platform::PlatformApplication::current().services().beep(); }

}  // namespace

void PWKPopoverContainerView::Created() {
    Arrangement->Orientation = VL2ViewArrangement::Vertical;
    Arrangement->Padding = 0;
    Arrangement->Spacing = 0;
    Arrangement->VerticalAlignment = VL2ViewArrangement::AlignCenter;
    Arrangement->HorizontalAlignment = VL2ViewArrangement::AlignCenter;
    Pinning->MakeFlexible();
}

void PWKPopoverContainerView::PaintRect(VL2Graphics& g, const platform::Rect&, int64_t) {
    g.setForeColor(Vorlen2Theme::CurrentTheme()->ContentBackgroundColor);
    // Fills the whole bounds whatever area was asked for, with both corner radii CornerArc.
    g.FillRoundRect(0, 0, Width(), Height(), CornerArc, CornerArc);
}

bool PWKPopoverContainerView::validateMenuItem(const std::shared_ptr<VL2MenuItem>& item) {
    // A null item raises through require; otherwise every item answers false, which disables it.
    platform::require(item, "There is no menu item to validate.");
    return false;
}

VL2Action PWKPopoverContainerView::findAction(const std::string& name) {
    // Built once for all containers; bind ties the chosen entry to this instance.
    static const VL2ActionTable<PWKPopoverContainerView> actions{
        {VL2ActionNames::Close,
         [](PWKPopoverContainerView&, const platform::VariantArray&) {
             beep();
             return platform::Variant();
         }},
        {VL2ActionNames::ValidateMenuItem, [](PWKPopoverContainerView& self, const platform::VariantArray& args) {
             return platform::Variant(self.validateMenuItem(PWKMenuItemArgument(args)));
         }}};
    if (VL2Action action = actions.bind(*this, name)) return action;
    // Names outside the table fall to VL2Stack's own lookup.
    return VL2Stack::findAction(name);
}

std::shared_ptr<PWKPopoverContainerView> PWKPopoverContainerView::shownIn(VL2Surface& window) {
    const VL2ViewList& views = window.VL2Surface_getViewList();
    // Reverse order, so the newest root view is checked first.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        auto overlay = std::dynamic_pointer_cast<VL2OverlayView>(*it);
        // Views that are not overlays, and overlays without dimBackground, are passed over.
        if (!overlay || !overlay->dimBackground) continue;
        auto controller = overlay->viewController();
        // A sheet of several steps (the import assistant) shows its current step's container.
        if (auto steps = std::dynamic_pointer_cast<VL2NavigationViewController>(controller)) {
            // An empty navigation stack gives null instead of calling topViewController.
            controller = steps->viewControllers().empty() ? nullptr : steps->topViewController();
        }
        // The newest dimmed overlay decides: a missing or unloaded controller ends the search with
        // null rather than looking at older overlays.
        if (!controller || !controller->isViewLoaded()) return nullptr;
        // Null when that view is of another class.
        return std::dynamic_pointer_cast<PWKPopoverContainerView>(controller->view());
    }
    return nullptr;
}

VL2Action PWKPopoverContainerView::standInAction(const std::string& name) {
    // The action holds the container, so a sheet dismissed while it runs is still there to answer.
    auto self = selfAs<PWKPopoverContainerView>();
    if (name == VL2ActionNames::ValidateMenuItem) {
        // findAction is resolved once, when standInAction is called, and the lambda only forwards
        // the arguments to it.
        return [self, validate = findAction(name)](const platform::VariantArray& args) { return validate(args); };
    }
    // Every other name, Close included, beeps and answers nil; nothing reaches the sheet.
    return [](const platform::VariantArray&) {
        beep();
        return platform::Variant();
    };
}
