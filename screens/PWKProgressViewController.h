#pragma once

#include <memory>
#include <string>

#include "viewkit/views/VL2ViewController.h"

class VL2OverlayView;
class VL2ProgressBarView;
class VL2StaticTextView;
class VL2View;

// The wait card: a rounded panel (PWKPopoverContainerView) with a one-line message and an optional progress bar,
// shown modally over the whole window while a long operation runs and removed by the code that started it. It
// has no buttons; a click beside it beeps.
//
// Order of use: create; set showProgressBar; presentWithinView; setMessage; updateProgress any number of times;
// the work; dismissProgressView. A controller is presented once: the card fits its content (AutoFit, padding 20,
// spacing 10, starting at 350 x 150) and stays centred. The presentation does not run the appear hooks and sets no
// next responder of the controller; menus while the card is up go through its container (see
// PWKPopoverContainerView).
//
// Failures: a second presentWithinView raises OutOfBoundsException before anything changes; a view that is not in
// a window shows nothing (the overlay's rule); setMessage and updateProgress before the presentation raise
// NilObjectException (the label and the bar exist only once the view is loaded).
class PWKProgressViewController : public VL2ViewController {
public:
    static constexpr int64_t CardWidth = 350;
    static constexpr int64_t CardHeight = 150;

    void loadView() override;

    // The message label's text (the label sizes itself, and the card follows).
    void setMessage(const std::string& text);
    // Shows the card over the window that holds the view.
    void presentWithinView(const std::shared_ptr<VL2View>& view);
    // The bar's value: 100 x fraction truncated toward zero, not clamped; the bar's visibility follows
    // showProgressBar.
    void updateProgress(double fraction);
    // Removes the card; the controller is still not presented again.
    void dismissProgressView();

    std::shared_ptr<VL2StaticTextView> messageView;
    std::shared_ptr<VL2ProgressBarView> progressView;
    bool showProgressBar = true;

private:
    // The window holds the overlay while the card shows, and the overlay holds this controller: a strong link back
    // would keep both alive for good.
    std::weak_ptr<VL2OverlayView> overlayView_;
    bool presented_ = false;
};
