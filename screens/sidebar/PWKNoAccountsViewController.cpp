/*
 * Builds the welcome view as one vertical stack. It holds a greeting title and line, a flexible
 * space, the two action buttons, a second flexible space, then a nested note column with its
 * title, two captions and a help link. The buttons come from actionButton, so their actions travel
 * up the responder chain rather than to any object held here.
 */
#include "screens/sidebar/PWKNoAccountsViewController.h"

#include "platform/Variant.h"
#include "screens/PWKActionNames.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2WebLinkView.h"
#include "viewkit/views/VL2PushButtonView.h"
#include "viewkit/views/VL2SpaceView.h"
#include "viewkit/views/VL2Stack.h"

namespace {

// A plain push button that sends the action along the responder chain from itself.
std::shared_ptr<VL2PushButtonView> actionButton(const std::string& caption, const std::string& action) {
    auto button = platform::make<VL2PushButtonView>();
    button->Text = caption;
    // AutoSize runs after the caption is set, so the button fits its text.
    button->AutoSize();
    // The empty Variant as target leaves the action with no fixed receiver.
    button->addTarget(platform::Variant(), VL2ButtonView::ActionEvent, action);
    return button;
}

}  // namespace

void PWKNoAccountsViewController::loadView() {
    auto root = VL2Stack::Vertical(10, 20, VL2Stack::LayoutLeading);
    root->Resize(500, 500, /*refresh=*/false);
    VL2StaticTextView::Title("Welcome to Penwick", /*dynamicSize=*/true)->Attach(root);
    VL2StaticTextView::Label("You can create a new account or import an existing file.", /*dynamicSize=*/true)
        ->Attach(root);
    VL2SpaceView::Flexible()->Attach(root);
    actionButton("Create New Account...", PWKActionNames::NewAccount)->Attach(root);
    actionButton("Import file...", PWKActionNames::ImportFile)->Attach(root);
    VL2SpaceView::Flexible()->Attach(root);

    // The note is its own column, with spacing and padding of 10, nested in the root so its lines
    // stay together below the second flexible space.
    auto note = VL2Stack::Vertical(10, 10, VL2Stack::LayoutDefault);
    VL2StaticTextView::Title("Moving your Penwick data from another computer?", /*dynamicSize=*/true)->Attach(note);
    VL2StaticTextView::Caption("Use Import for versions 1.x (.pwk), 2.x (.pwk) or 3.0 - 3.3 (.pwkd) files.",
                               /*dynamicSize=*/true)
        ->Attach(note);
    VL2StaticTextView::Caption("Replace the data folder for versions 3.5 - 4.0.", /*dynamicSize=*/true)->Attach(note);
    VL2WebLinkView::Link("Click here for instructions on how to replace your data folder", kMoveDataHelpURL)
        ->Attach(note);
    note->Attach(root);
    setView(root);
}
