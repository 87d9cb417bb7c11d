/*
 * Builds and drives the wait card: loadView makes the container panel with a label and a progress
 * bar, presentWithinView shows it modally through a new overlay, and setMessage and updateProgress
 * reach the label and bar made by loadView. presented_ blocks a second presentation for good, and
 * the overlay is held only weakly so dismissal can find it if it still exists.
 */
#include "screens/PWKProgressViewController.h"

#include <cmath>

#include "platform/Exceptions.h"
#include "screens/PWKPopoverContainerView.h"
#include "viewkit/controls/VL2ProgressBarView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/views/VL2OverlayView.h"

void PWKProgressViewController::loadView() {
    auto panel = platform::make<PWKPopoverContainerView>();
    panel->AutoFit = true;
    panel->Arrangement->HorizontalAlignment = VL2ViewArrangement::AlignCenter;
    panel->Arrangement->Padding = 20;
    panel->Arrangement->Spacing = 10;
    messageView = VL2StaticTextView::Label("", /*dynamicSize=*/true);
    messageView->Attach(panel);
    progressView = platform::make<VL2ProgressBarView>();
    progressView->Attach(panel);
    panel->Pinning->UnlockAll();
    // The starting size; AutoFit then lets the card follow its content.
    panel->Resize(CardWidth, CardHeight, /*refresh=*/false);
    setView(panel);
}

void PWKProgressViewController::setMessage(const std::string& text) {
    platform::require(messageView, "The wait card is not shown yet, so it has no message label.")->setText(text);
}

void PWKProgressViewController::presentWithinView(const std::shared_ptr<VL2View>& view) {
    if (presented_) throw platform::OutOfBoundsException("The wait card has been shown already.");
    // Set before any other step, so a presentation that throws later still counts as done.
    presented_ = true;
    auto overlay = platform::make<VL2OverlayView>();
    overlayView_ = overlay;
    // The view's parent, not its root, is the surface the overlay covers; a null view raises here.
    auto surface = platform::require(view, "There is no view to show the wait card over.")->parent(/*root=*/false);
    overlay->presentModalViewControllerFromView(selfAs<PWKProgressViewController>(), surface);
    // Guarded because progressView exists only once loadView has run.
    if (progressView) progressView->setVisible(showProgressBar);
    overlay->Refresh();
}

void PWKProgressViewController::updateProgress(double fraction) {
    auto bar = platform::require(progressView, "The wait card is not shown yet, so it has no progress bar.");
    bar->setVisible(showProgressBar);
    bar->Maximum = 100;
    // Example: 0.456 gives 45.6, truncated to 45; 1.5 gives 150, above Maximum, since nothing
    // clamps.
    bar->Value = static_cast<int64_t>(std::trunc(100 * fraction));
    if (bar->Visible()) bar->Refresh();
}

void PWKProgressViewController::dismissProgressView() {
    if (auto overlay = overlayView_.lock()) overlay->dismissModalViewController();
    // Reset even when the overlay is already gone, so a second dismissal does nothing.
    overlayView_.reset();
}
