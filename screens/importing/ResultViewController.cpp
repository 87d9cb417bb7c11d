#include "screens/importing/ResultViewController.h"

#include "platform/Exceptions.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/PWKScreenParts.h"
#include "viewkit/controls/VL2ListViewCell.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2NavigationViewController.h"
#include "viewkit/views/VL2PushButtonView.h"

namespace ImportSupport {

void ResultViewController::showOrEnd(const std::shared_ptr<ImportSession>& session,
                                     const std::shared_ptr<VL2NavigationViewController>& sheet) {
    try {
        platform::require(sheet, "The import step is not on the import sheet.")
            ->pushViewController(platform::make<ResultViewController>(session), /*animated=*/true);
    } catch (...) {
        session->failWith(std::current_exception());
        session->finish();
    }
}

void ResultViewController::loadView() {
    auto root = platform::make<PWKPopoverContainerView>();
    auto heading = VL2Stack::Vertical(10, 20, VL2Stack::LayoutDefault);
    headingLabel = VL2StaticTextView::Label(session->failed() ? kFailedText : kCompletedText, /*dynamicSize=*/true);
    headingLabel->Attach(heading);
    heading->Attach(root);

    auto buttons = VL2Stack::Horizontal(10, 20, VL2Stack::LayoutTrailing);
    buttons->Pinning->UnlockAll();
    buttons->Pinning->MakeFlexibleWidth();

    errorTable = platform::make<VL2ListView>();
    errorTable->setDataSource(selfAs<ResultViewController>());
    errorTable->setListDelegate(selfAs<ResultViewController>());
    errorTable->rowHeight = Vorlen2Theme::CurrentTheme()->StandardTableRowHeight();
    errorTable->Pinning->MakeFlexible();
    errorTable->Attach(root);

    std::weak_ptr<ResultViewController> weak = selfAs<ResultViewController>();
    finishedButton = VL2PushButtonView::Button("Finished", [weak] {
        if (auto self = weak.lock()) self->done();
    });
    finishedButton->Attach(buttons);
    buttons->Attach(root);
    setView(root);
}

void ResultViewController::viewWillAppear(bool animated) {
    VL2ViewController::viewWillAppear(animated);
    if (!session->errors.empty()) {
        errorTable->reload();
    } else {
        errorTable->setVisible(false);
    }
}

void ResultViewController::done() { session->finish(); }

std::shared_ptr<VL2ListViewCell> ResultViewController::listViewCellForRowAtIndexPath(
    VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path) {
    auto cell = std::dynamic_pointer_cast<VL2ListViewDetailCell>(list.dequeueCellWithReuseIdentifier(kReuseIdentifier));
    if (!cell) cell = platform::make<VL2ListViewDetailCell>(VL2ListViewDetailCell::LabelWithDetail, kReuseIdentifier);
    const int64_t row = VL2ListViewIndexPathCategory::row(path);
    if (row >= 0 && row < int64_t(session->errors.size())) cell->LabelView->setText(session->errors[size_t(row)]);
    return cell;
}

int64_t ResultViewController::listViewNumberOfRowsInSection(VL2ListView&, int64_t) {
    return int64_t(session->errors.size());
}

void ResultViewController::listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) {
    PWKScreenParts::followTheme(list, theme);
}

}  // namespace ImportSupport
