#pragma once

#include <memory>

#include "domain/PWKStorageController.h"
#include "viewkit/views/VL2ViewController.h"

class VL2PushButtonView;
class VL2SegmentedView;
class VL2StateButtonView;

// The preferences sheet: "Alternate Row Color In Lists", "Use Overlay Scrollbars" and the font size ("Normal",
// "Large", "X-Large"), then "Cancel" (the cancel button: Escape) and "OK" (the default button: Return, Enter) at the
// right. A chosen font size applies at once (PenwickApplication::AdjustFontSize); "OK" stores what changed
// ("alternate_row_color_in_lists" through PWKPreferences, which announces the key path; "fontSizeAdjustment"),
// hands the overlay choice to the application (which ignores a value the theme already has) and sends
// DidFinishMessage with itself to its delegate, when the delegate answers it. "Cancel" stores nothing, brings back
// the stored font size when another one was applied meanwhile, and sends DidFinishMessage the same way: the message
// says the sheet is done, whichever way it ended.
//
// Failures: building the view without preferences and without a storage controller raises NilObjectException.
class PWKPreferencesViewController : public VL2ViewController {
public:
    // What the delegate is told when "OK" has stored the choices.
    static constexpr const char* DidFinishMessage = "preferencesViewControllerDidFinish";

    void loadView() override;

    // The font offset of the selected size, at once.
    virtual void AdjustFontSize();
    // Stores the choices and tells the delegate.
    virtual void saveSettings();
    // Stores nothing, applies the stored font size again when the chosen one differs, and tells the delegate.
    virtual void cancelSettings();

    std::shared_ptr<VL2Object> viewDelegate() const { return viewDelegate_.lock(); }
    void setViewDelegate(const std::shared_ptr<VL2Object>& delegate) { viewDelegate_ = delegate; }

    std::shared_ptr<VL2StateButtonView> alternateRowColorOption;
    std::shared_ptr<VL2PushButtonView> cancelButton;
    std::shared_ptr<VL2PushButtonView> okButton;
    std::shared_ptr<VL2SegmentedView> FontSizeAdjustmentChoices;
    std::shared_ptr<PWKPreferences> preferences;
    std::shared_ptr<PWKStorageController> storageController;
    std::shared_ptr<VL2StateButtonView> UseOverlayScrollbarsOption;

protected:
    // "saveSettings" and "cancelSettings".
    VL2Action findAction(const std::string& name) override;

private:
    // Sends DidFinishMessage to the delegate when it answers it.
    void tellDelegate();

    std::weak_ptr<VL2Object> viewDelegate_;
};
