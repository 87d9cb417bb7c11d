/*
 * Builds the result step and its rows. The controller is its own list's data source and delegate,
 * and answers the row count, the cells and the heights from the session's errors. ResultRow lays
 * out one text. Its static helpers measure with a throwaway label in the same way that show lays
 * out, so a measured height matches the row shown. verticalRoom gives the padding both use: for a
 * row height of 24 and a text height of 16 it is (24-16)/2 = 4.
 */
#include "screens/importing/ResultViewController.h"

#include "platform/Exceptions.h"
#include "screens/PWKPopoverContainerView.h"
#include "viewkit/controls/VL2ListViewCell.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2NavigationViewController.h"
#include "viewkit/views/VL2PushButtonView.h"
#include "viewkit/views/VL2SpaceView.h"
#include "viewkit/views/VL2Stack.h"

namespace ImportSupport {

namespace {

// The room above and below one line (each) that a row of the theme's standard height leaves around it; at least 2.
int64_t verticalRoom(VL2Theme& theme, VL2StaticTextView& label) {
    VL2Graphics g;
    // The label sets up the fresh graphics context, so TextHeight is that of the label's text.
    label.setupForSize(g);
    // Example of the floor: a text height of 22 in a row of 24 gives 1, which is raised to 2.
    return std::max<int64_t>((theme.StandardTableRowHeight() - g.TextHeight()) / 2, 2);
}

VL2Theme& currentTheme() { return *platform::require(Vorlen2Theme::CurrentTheme(), "There is no current theme."); }

}  // namespace

// ---- ResultRow ----

ResultRow::ResultRow() : VL2ListViewCell(VL2Stack::Horizontal(0, 0, VL2Stack::LayoutDefault), kReuseIdentifier) {
    // The cell was built on a horizontal stack, so this cast holds for its content view.
    auto content = std::static_pointer_cast<VL2Stack>(ContentView);
    inset_ = VL2SpaceView::Space(kTextInset, 1);
    inset_->Attach(content);
    LabelView = VL2StaticTextView::Label("");
    LabelView->Multiline = true;
    LabelView->Pinning->MakeFlexible();
    LabelView->Attach(content);
}

void ResultRow::show(const std::string& text, VL2Theme& theme) {
    const int64_t room = verticalRoom(theme, *LabelView);
    auto content = std::static_pointer_cast<VL2Stack>(ContentView);
    content->Arrangement->Padding = room;
    // The spacer and the padding together make kTextInset. With a room of 4 the spacer is 6; with
    // a room above 10 it is 0 and the padding alone stands, as heightFor assumes.
    inset_->Resize(std::max<int64_t>(kTextInset - room, 0), 1, /*refresh=*/false);
    LabelView->setText(text);
    // Laying out now fits the label to the new padding and text.
    content->LayoutSubviews();
}

int64_t ResultRow::oneLineHeight(VL2Theme& theme) {
    auto label = VL2StaticTextView::Label("");
    const int64_t room = verticalRoom(theme, *label);
    VL2Graphics g;
    label->setupForSize(g);
    return g.TextHeight() + 2 * room;
}

int64_t ResultRow::heightFor(const std::string& text, int64_t rowWidth, VL2Theme& theme) {
    auto label = VL2StaticTextView::Label(text);
    const int64_t room = verticalRoom(theme, *label);
    VL2Graphics g;
    label->setupForSize(g);
    // The stack's padding stands at the right too; the inset and the padding make kTextInset at the left.
    const int64_t wrapWidth = std::max<int64_t>(rowWidth - std::max(kTextInset, room) - room, 1);
    // At least one line tall, so an empty text keeps the one-line height.
    return std::max(g.StringHeight(text, wrapWidth), g.TextHeight()) + 2 * room;
}

// ---- ResultViewController ----

void ResultViewController::showOrEnd(const std::shared_ptr<ImportSession>& session,
                                     const std::shared_ptr<VL2NavigationViewController>& sheet) {
    try {
        // A missing sheet raises inside the try too, so it also ends the session.
        platform::require(sheet, "The import step is not on the import sheet.")
            ->pushViewController(platform::make<ResultViewController>(session), /*animated=*/true);
    } catch (...) {
        session->failWith(std::current_exception());
        // The failure is recorded before finished is raised, so it is already on the session when
        // the sheet's owner answers.
        session->finish();
    }
}

void ResultViewController::loadView() {
    auto root = platform::make<PWKPopoverContainerView>();
    auto heading = VL2Stack::Vertical(10, 20, VL2Stack::LayoutDefault);
    // The heading is chosen once, from failed() when the view loads.
    headingLabel = VL2StaticTextView::Label(session->failed() ? kFailedText : kCompletedText, /*dynamicSize=*/true);
    headingLabel->Attach(heading);
    // As high as the heading: the rest of the step's height goes to the list.
    heading->Pinning->UnlockAll();
    heading->Pinning->MakeFlexibleWidth();
    heading->Attach(root);

    auto buttons = VL2Stack::Horizontal(10, 20, VL2Stack::LayoutTrailing);
    buttons->Pinning->UnlockAll();
    buttons->Pinning->MakeFlexibleWidth();

    errorTable = platform::make<VL2ListView>();
    errorTable->setDataSource(selfAs<ResultViewController>());
    errorTable->setListDelegate(selfAs<ResultViewController>());
    // With per-row heights the list asks listViewHeightForRowAtIndexPath; the estimate stands in
    // for rows it has not asked about.
    errorTable->rowHeight = VL2ListView::PerRowHeight;
    errorTable->estimatedRowHeight = ResultRow::oneLineHeight(currentTheme());
    errorTable->selectionStyle = VL2ListView::NoSelection;
    errorTable->Pinning->MakeFlexible();
    errorTable->Attach(root);

    std::weak_ptr<ResultViewController> weak = selfAs<ResultViewController>();
    finishedButton = VL2PushButtonView::DefaultButton("Finished", [weak] {
        if (auto self = weak.lock()) self->done();
    });
    // Being both default and cancel button, Escape reaches the same done as Return.
    finishedButton->IsCancel = true;
    finishedButton->Attach(buttons);
    buttons->Attach(root);
    setView(root);
}

void ResultViewController::viewWillAppear(bool animated) {
    VL2ViewController::viewWillAppear(animated);
    // The list is reloaded only when there are texts; with none it is hidden and never filled.
    if (!session->errors.empty()) {
        errorTable->reload();
    } else {
        errorTable->setVisible(false);
        // Without the list the heading takes the step's height, its text staying at the top.
        if (auto heading = std::dynamic_pointer_cast<VL2View>(headingLabel->parent(/*root=*/false))) {
            heading->Pinning->MakeFlexible();
        }
    }
}

void ResultViewController::viewDidAppear(bool animated) {
    VL2ViewController::viewDidAppear(animated);
    // The keys that page through the list reach it at once; those it does not use go on to "Finished".
    if (errorTable->Visible()) errorTable->ChangeFocus(VL2Surface::TakeFocus);
}

void ResultViewController::done() { session->finish(); }

void ResultViewController::listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) {
    list.estimatedRowHeight = ResultRow::oneLineHeight(*platform::require(theme, "No theme was given."));
}

std::shared_ptr<VL2ListViewCell> ResultViewController::listViewCellForRowAtIndexPath(
    VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path) {
    // Reuses a queued cell of this identifier when the list has one; otherwise a new row is made.
    auto cell = std::dynamic_pointer_cast<ResultRow>(list.dequeueCellWithReuseIdentifier(ResultRow::kReuseIdentifier));
    if (!cell) cell = platform::make<ResultRow>();
    const int64_t row = VL2ListViewIndexPathCategory::row(path);
    // A row index outside the errors shows an empty text instead of reading past the vector.
    const bool known = row >= 0 && row < int64_t(session->errors.size());
    cell->show(known ? session->errors[size_t(row)] : std::string(), currentTheme());
    return cell;
}

int64_t ResultViewController::listViewNumberOfRowsInSection(VL2ListView&, int64_t) {
    return int64_t(session->errors.size());
}

bool ResultViewController::listViewHeightForRowAtIndexPath(VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path,
                                                           int64_t& height) {
    const int64_t row = VL2ListViewIndexPathCategory::row(path);
    const bool known = row >= 0 && row < int64_t(session->errors.size());
    height = ResultRow::heightFor(known ? session->errors[size_t(row)] : std::string(),
                                  static_cast<int64_t>(list.VisibleArea().Width), currentTheme());
    // Every row is answered with a measured height.
    return true;
}

}  // namespace ImportSupport
