#pragma once

#include <memory>

#include "domain/PWKStorageController.h"
#include "viewkit/views/VL2ViewController.h"

class VL2SegmentedView;
class VL2StateButtonView;

// The preferences sheet: "Alternate Row Color In Lists", "Use Overlay Scrollbars" and the font size ("Normal",
// "Large", "X-Large"), then "OK" at the right (neither the default nor the cancel button, so Return and Escape do
// not press it). A chosen font size applies at once (PenwickApplication::AdjustFontSize); "OK" stores what changed
// ("alternate_row_color_in_lists" through PWKPreferences, which announces the key path; "fontSizeAdjustment"),
// hands the overlay choice to the application (which ignores a value the theme already has) and sends
// DidFinishMessage with itself to its delegate, when the delegate answers it.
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

    std::shared_ptr<VL2Object> viewDelegate() const { return viewDelegate_.lock(); }
    void setViewDelegate(const std::shared_ptr<VL2Object>& delegate) { viewDelegate_ = delegate; }

    std::shared_ptr<VL2StateButtonView> alternateRowColorOption;
    std::shared_ptr<VL2SegmentedView> FontSizeAdjustmentChoices;
    std::shared_ptr<PWKPreferences> preferences;
    std::shared_ptr<PWKStorageController> storageController;
    std::shared_ptr<VL2StateButtonView> UseOverlayScrollbarsOption;

protected:
    VL2Action findAction(const std::string& name) override;

private:
    std::weak_ptr<VL2Object> viewDelegate_;
};
