/*
 * Builds its two children lazily, once, with UpdateStatusMessage as the built flag. Each public
 * method calls buildChildren first, so it works even before Open. Each method changes text or
 * visibility and then relays out and repaints. The button's closure holds the bar weakly, so the
 * bar and its button do not keep each other alive.
 */
#include "app/PWKBottomBarView.h"

#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/views/VL2PushButtonView.h"

void PWKBottomBarView::Open() { buildChildren(); }

void PWKBottomBarView::buildChildren() {
    // A non-null status view means the children exist, so repeated calls do nothing.
    if (UpdateStatusMessage) return;
    Arrangement->Orientation = VL2ViewArrangement::Horizontal;
    Arrangement->HorizontalAlignment = VL2ViewArrangement::AlignDefault;
    Arrangement->VerticalAlignment = VL2ViewArrangement::AlignCenter;
    Arrangement->Spacing = 10;
    Arrangement->Padding = 10;

    UpdateStatusMessage = platform::make<VL2StaticTextView>();
    UpdateStatusMessage->AutoSize();
    UpdateStatusMessage->setVisible(false);
    UpdateStatusMessage->Attach(selfAs<PWKBottomBarView>());

    std::weak_ptr<PWKBottomBarView> weak = selfAs<PWKBottomBarView>();
    // A weak capture: once the bar is gone, a late press does nothing.
    UpdateButton = VL2PushButtonView::Button(kUpdateButtonText, [weak] {
        if (auto bar = weak.lock()) bar->UpdateButtonAction();
    });
    UpdateButton->setVisible(false);
    UpdateButton->Attach(selfAs<PWKBottomBarView>());
    LayoutSubviews();
}

void PWKBottomBarView::relayout() {
    LayoutSubviews();
    Refresh();
}

void PWKBottomBarView::SetUpdateCheckingStatus(bool checking) {
    buildChildren();
    // With false, the old text stays and only its visibility changes.
    if (checking) {
        UpdateStatusMessage->setText(kCheckingText);
        UpdateStatusMessage->AutoSize();
    }
    UpdateStatusMessage->setVisible(checking);
    relayout();
}

void PWKBottomBarView::ShowUpdateAvailable(const CheckForUpdate::UpdateValues& values, UpdateActionDelegate handler) {
    buildChildren();
    UpdateStatusMessage->setText("Version " + values.updatedVersion + " available");
    UpdateStatusMessage->AutoSize();
    UpdateStatusMessage->setVisible(true);
    UpdateURL = values.moreInfoURL;
    UpdateActionHandler = std::move(handler);
    UpdateButton->setVisible(true);
    relayout();
}

// A stored handler takes precedence over the URL. Every branch ends by hiding the offer.
void PWKBottomBarView::UpdateButtonAction() {
    auto& desktop = platform::PlatformApplication::current();
    if (UpdateActionHandler) {
        UpdateActionHandler();
    } else if (platform::isWebPageUrl(UpdateURL)) {
        desktop.services().openUrl(UpdateURL);
    } else {
        desktop.services().beep();
    }
    HideUpdate();
}

void PWKBottomBarView::HideUpdate() {
    buildChildren();
    UpdateStatusMessage->setVisible(false);
    UpdateButton->setVisible(false);
    relayout();
}

// Answers empty before the children exist.
std::string PWKBottomBarView::statusText() const { return UpdateStatusMessage ? UpdateStatusMessage->Text() : ""; }

bool PWKBottomBarView::isStatusVisible() const { return UpdateStatusMessage && UpdateStatusMessage->Visible(); }

bool PWKBottomBarView::isUpdateButtonVisible() const { return UpdateButton && UpdateButton->Visible(); }
