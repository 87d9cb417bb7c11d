/*
 * Builds the preferences sheet from the stored preferences and the application's overlay-scrollbar
 * setting. The font-size segment applies its choice at once. OK writes the changed values; Cancel
 * puts the stored font size back. OK and Cancel send message names that findAction maps to
 * saveSettings and cancelSettings. Both then report DidFinishMessage to a delegate that answers
 * it.
 */
#include "app/PWKPreferencesViewController.h"

#include "app/PenwickApplication.h"
#include "domain/Settings.h"
#include "platform/Exceptions.h"
#include "screens/PWKPopoverContainerView.h"
#include "viewkit/controls/VL2SegmentedView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/views/VL2PushButtonView.h"
#include "viewkit/views/VL2SpaceView.h"

namespace {

// The names the sheet's "OK" and "Cancel" send to it.
constexpr const char* kSaveSettings = "saveSettings";
constexpr const char* kCancelSettings = "cancelSettings";

// Checked through platform::require, so every caller can use the reference without a null test.
PenwickApplication& application() {
    return *platform::require(PenwickApplication::current(), "The preferences need the application object.");
}

// A row of the sheet's column.
std::shared_ptr<VL2Stack> rowIn(const std::shared_ptr<VL2Stack>& column, int64_t mode) {
    auto row = VL2Stack::Horizontal(10, 0, mode);
    row->Attach(column);
    return row;
}

}  // namespace

// Preferences come from storageController only when none were set, so a caller may supply them
// directly.
void PWKPreferencesViewController::loadView() {
    if (!preferences) {
        preferences =
            platform::require(storageController, "The preferences sheet has no storage controller.")->preferences();
    }
    auto root = platform::make<PWKPopoverContainerView>();
    auto column = VL2Stack::Vertical(10, 20, VL2Stack::LayoutDefault);

    alternateRowColorOption =
        VL2StateButtonView::Checkbox("Alternate Row Color In Lists", preferences->alternateRowColorInLists());
    alternateRowColorOption->Attach(rowIn(column, VL2Stack::LayoutDefault));
    UseOverlayScrollbarsOption =
        VL2StateButtonView::Checkbox("Use Overlay Scrollbars", application().UseOverlayScrollbars());
    UseOverlayScrollbarsOption->Attach(rowIn(column, VL2Stack::LayoutDefault));

    auto sizes = rowIn(column, VL2Stack::LayoutDefault);
    VL2StaticTextView::Label("Font Size", /*dynamicSize=*/true)->Attach(sizes);
    FontSizeAdjustmentChoices =
        platform::make<VL2SegmentedView>(std::vector<std::string>{"Normal", "Large", "X-Large"});
    // The segment index is used directly as the FontSizeAdjustment value: 0 Normal, 1 Large, 2
    // X-Large.
    FontSizeAdjustmentChoices->selectedIndex = preferences->FontSizeAdjustment();
    FontSizeAdjustmentChoices->AutoSize();
    FontSizeAdjustmentChoices->Attach(sizes);
    // The closures capture the controller weakly, so the views they sit on do not keep it alive.
    std::weak_ptr<PWKPreferencesViewController> weak = selfAs<PWKPreferencesViewController>();
    FontSizeAdjustmentChoices->addTarget(
        [weak] {
            if (auto self = weak.lock()) self->AdjustFontSize();
        },
        VL2ButtonView::ActionEvent);

    VL2SpaceView::Space(30, 30)->Attach(column);
    auto buttons = rowIn(column, VL2Stack::LayoutTrailing);
    // The press is routed through a message name and findAction rather than a direct call.
    cancelButton = VL2PushButtonView::CancelButton("Cancel", [weak] {
        if (auto self = weak.lock()) Vorlen2Engine::VL2MessageSend(self, kCancelSettings);
    });
    cancelButton->Attach(buttons);
    okButton = VL2PushButtonView::DefaultButton("OK", [weak] {
        if (auto self = weak.lock()) Vorlen2Engine::VL2MessageSend(self, kSaveSettings);
    });
    okButton->Attach(buttons);

    // The column is sized first so the root can be resized to it before the column is attached.
    column->AutoSize();
    root->Resize(column->Width(), column->Height(), /*refresh=*/false);
    column->Attach(root);
    setView(root);
}

// Applied live as a preview; cancelSettings undoes it.
void PWKPreferencesViewController::AdjustFontSize() {
    application().AdjustFontSize(FontSizeAdjustmentChoices->selectedIndex);
}

// The two preferences are written only when they changed. The overlay-scrollbar choice is set on
// the application every time.
void PWKPreferencesViewController::saveSettings() {
    if (alternateRowColorOption->Value() != preferences->alternateRowColorInLists()) {
        preferences->setAlternateRowColorInLists(alternateRowColorOption->Value());
    }
    if (FontSizeAdjustmentChoices->selectedIndex != preferences->FontSizeAdjustment()) {
        preferences->setFontSizeAdjustment(FontSizeAdjustmentChoices->selectedIndex);
    }
    application().setUseOverlayScrollbars(UseOverlayScrollbarsOption->Value());
    tellDelegate();
}

// Only the font size needs undoing, because it alone was applied before OK. The checkboxes changed
// nothing yet.
void PWKPreferencesViewController::cancelSettings() {
    if (FontSizeAdjustmentChoices->selectedIndex != preferences->FontSizeAdjustment()) {
        application().AdjustFontSize(preferences->FontSizeAdjustment());
    }
    tellDelegate();
}

// A delegate is optional and is told only if it answers DidFinishMessage; the controller itself is
// passed as the object argument.
void PWKPreferencesViewController::tellDelegate() {
    auto delegate = viewDelegate();
    if (delegate && Vorlen2Engine::VL2MessageFound(delegate, DidFinishMessage)) {
        Vorlen2Engine::VL2MessageSend(delegate, DidFinishMessage,
                                      Vorlen2Engine::VL2ObjectVariant(selfAs<PWKPreferencesViewController>()));
    }
}

// The static table is shared by every instance and bound to *this on each lookup. Names it does
// not hold go to the base controller.
VL2Action PWKPreferencesViewController::findAction(const std::string& name) {
    static const VL2ActionTable<PWKPreferencesViewController> actions{
        {kSaveSettings,
         [](PWKPreferencesViewController& self, const platform::VariantArray&) {
             self.saveSettings();
             return platform::Variant();
         }},
        {kCancelSettings,
         [](PWKPreferencesViewController& self, const platform::VariantArray&) {
             self.cancelSettings();
             return platform::Variant();
         }},
    };
    if (VL2Action action = actions.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
