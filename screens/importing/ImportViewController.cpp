/*
 * Builds the assistant's first step and the empty destination panel. The first step's buttons call
 * back into cancel and chooseFile. chooseFile stores the chosen file in the shared session before
 * pushing the file check, so the check finds the file in the session it is handed.
 */
#include "screens/importing/ImportViewController.h"

#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/importing/FileCheckViewController.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/views/VL2NavigationViewController.h"
#include "viewkit/views/VL2PushButtonView.h"

namespace ImportSupport {

void ImportViewController::loadView() {
    auto root = platform::make<PWKPopoverContainerView>();
    root->Arrangement->Padding = 10;
    auto column = VL2Stack::Vertical(10, 10, VL2Stack::LayoutDefault);
    VL2StaticTextView::Title(kTitle, /*dynamicSize=*/true)->Attach(column);
    auto kinds = VL2Stack::Vertical(10, 10, VL2Stack::LayoutDefault);
    // Only the kinds stack aligns its lines to the leading edge; the outer column keeps the
    // default alignment.
    kinds->Arrangement->HorizontalAlignment = VL2ViewArrangement::AlignLeading;
    for (const char* kind : kKinds) VL2StaticTextView::Label(kind, /*dynamicSize=*/true)->Attach(kinds);
    kinds->Attach(column);
    column->Attach(root);

    auto buttons = VL2Stack::Horizontal(10, 10, VL2Stack::LayoutTrailing);
    // With the pinning unlocked and only the width made flexible, the button row keeps its own
    // height.
    buttons->Pinning->UnlockAll();
    buttons->Pinning->MakeFlexibleWidth();
    // Weak, so the buttons' actions do not keep the step alive; once it is gone a press does
    // nothing.
    std::weak_ptr<ImportViewController> weak = selfAs<ImportViewController>();
    cancelButton = VL2PushButtonView::CancelButton("Cancel", [weak] {
        if (auto self = weak.lock()) self->cancel();
    });
    cancelButton->Attach(buttons);
    chooseButton = VL2PushButtonView::DefaultButton("Choose File...", [weak] {
        if (auto self = weak.lock()) self->chooseFile();
    });
    chooseButton->Attach(buttons);
    buttons->Attach(root);
    setView(root);
}

void ImportViewController::cancel() { platform::require(session, "The import assistant has no session.")->cancel(); }

void ImportViewController::chooseFile() {
    auto chosen = platform::PlatformApplication::current().dialogs().chooseFileToOpen(platform::FileDialogOptions{});
    // A cancelled dialog gives no file and leaves the session's file as it was.
    if (!chosen) return;
    platform::require(session, "The import assistant has no session.")->file = *chosen;
    platform::require(navigationController(), "The import assistant's first step is not on its sheet.")
        ->pushViewController(platform::make<FileCheckViewController>(session), /*animated=*/true);
}

void ChooseDestinationViewController::loadView() {
    auto root = platform::make<PWKPopoverContainerView>();
    root->Resize(450, 300, /*refresh=*/false);
    setView(root);
}

}  // namespace ImportSupport
