/*
 * Provides the import assistant step where each CSV column gets a field kind, plus two options,
 * skipping the first line and inverting amounts. The controller is both data source and delegate
 * of its list. Every row is built on request from the session's FieldMappingSetup, and every
 * control writes straight back into that setup. A row's kind menu finds its column through user
 * data stored on the menu. The checkboxes and menus reach their handlers by action name through
 * findAction. Cancel and Next run closures that hold the controller weakly. mapping() throws when
 * the session has no mapping, and loadView calls it before building anything.
 */
#include "screens/importing/FieldMappingViewController.h"

#include <string>

#include "platform/Exceptions.h"
#include "platform/Variant.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/importing/ProcessViewController.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2NavigationViewController.h"
#include "viewkit/views/VL2PushButtonView.h"
#include "viewkit/views/VL2Stack.h"

namespace ImportSupport {

namespace {

using platform::Variant;
using platform::VariantArray;
using Kind = FieldMappingSetup::FieldNameID;

// These names are both the targets registered on the controls and the keys of the findAction
// table.
constexpr const char* kDidSelectFieldName = "didSelectFieldName";
constexpr const char* kToggleSkipFirstLine = "toggleSkipFirstLine";
constexpr const char* kToggleInvertedAmount = "toggleInvertedAmount";

// Returns the first argument as a T. The result is null when there are no arguments or the object
// is of another type, and the handlers' null checks then ignore the call.
template <class T>
std::shared_ptr<T> argumentAs(const VariantArray& args) {
    if (args.empty()) return nullptr;
    return std::dynamic_pointer_cast<T>(Vorlen2Engine::VL2ObjectFromVariant(args[0]));
}

// Example: {"a", "b", "c"} gives "a, b, c", and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& samples) {
    std::string text;
    for (const std::string& sample : samples) {
        if (!text.empty()) text += ", ";
        text += sample;
    }
    return text;
}

}  // namespace

// ---- FieldMappingRow ----

FieldMappingRow::FieldMappingRow()
    : VL2ListViewCell(VL2Stack::Horizontal(10, 10, VL2Stack::LayoutDefault), kReuseIdentifier) {
    // The content view is the horizontal stack passed to the base constructor, cast back so
    // children can be attached to it.
    auto content = std::dynamic_pointer_cast<VL2Stack>(ContentView);
    fieldButton = platform::make<VL2PopupMenuView>();
    // Every row's menu takes the same width from this caption, so the sample columns line up.
    fieldButton->MeasuringText = kMeasuringText;
    fieldButton->Attach(content);
    sampleField = platform::make<VL2StaticTextView>();
    sampleField->TextColor = platform::Color{kSampleColor};
    // As wide as the row leaves it, as high as its line: centred in the row, never squeezed by the row's padding.
    sampleField->Pinning->MakeFlexibleWidth();
    // Attaching in this order places the menu left of the samples.
    sampleField->Attach(content);
}

// ---- FieldMappingViewController ----

FieldMappingSetup& FieldMappingViewController::mapping() const {
    // The mapping lives only in the session. A null mapping fails through require instead of being
    // dereferenced.
    return *platform::require(session->fieldMapping, "The column mapping step has no column mapping.");
}

// Integer arithmetic truncates. For example, a standard height of 22 gives 22 * 5 / 4 = 110 / 4 =
// 27.
int64_t FieldMappingViewController::rowHeightFor(VL2Theme& theme) { return theme.StandardTableRowHeight() * 5 / 4; }

void FieldMappingViewController::loadView() {
    // Called only for its check, so a missing mapping fails before any view exists.
    mapping();
    auto self = Vorlen2Engine::VL2ObjectVariant(selfAs<VL2Object>());
    // Button closures hold only this weak reference, so the buttons do not keep the step alive.
    std::weak_ptr<FieldMappingViewController> weak = selfAs<FieldMappingViewController>();

    auto root = platform::make<PWKPopoverContainerView>();
    root->Arrangement->VerticalAlignment = VL2ViewArrangement::AlignDefault;

    auto heading = VL2Stack::Vertical(10, 20, VL2Stack::LayoutDefault);
    heading->Pinning->UnlockAll();
    heading->Pinning->MakeFlexibleWidth();
    auto headingText = platform::make<VL2StaticTextView>();
    headingText->setText(kHeadingText);
    headingText->Attach(heading);
    heading->Attach(root);

    FieldMappingTable = platform::make<VL2ListView>();
    FieldMappingTable->setDataSource(selfAs<FieldMappingViewController>());
    FieldMappingTable->setListDelegate(selfAs<FieldMappingViewController>());
    FieldMappingTable->selectionStyle = VL2ListView::NoSelection;
    // The row height follows the current theme. A missing theme fails through require.
    FieldMappingTable->rowHeight = rowHeightFor(*platform::require(Vorlen2Theme::CurrentTheme(), "No current theme."));
    // The list is the only fully flexible part, so it takes the space left between the heading and
    // the options.
    FieldMappingTable->Pinning->MakeFlexible();
    FieldMappingTable->Attach(root);

    auto options = VL2Stack::Vertical(10, 10, VL2Stack::LayoutDefault);
    options->Pinning->UnlockAll();
    options->Pinning->MakeFlexibleWidth();
    // The checkbox starts from the mapping's current flag, and a click sends kToggleSkipFirstLine,
    // which writes the new value back.
    skipFirstRowCheckbox = VL2StateButtonView::Checkbox(kSkipFirstRowText, mapping().skipFirstLine);
    skipFirstRowCheckbox->addTarget(self, VL2ButtonView::ActionEvent, kToggleSkipFirstLine);
    skipFirstRowCheckbox->AutoSize();
    skipFirstRowCheckbox->Attach(options);
    invertAmountCheckbox = VL2StateButtonView::Checkbox(kInvertAmountText, mapping().invertedAmount);
    invertAmountCheckbox->addTarget(self, VL2ButtonView::ActionEvent, kToggleInvertedAmount);
    invertAmountCheckbox->AutoSize();
    invertAmountCheckbox->Attach(options);
    options->Attach(root);

    auto buttons = VL2Stack::Horizontal(10, 20, VL2Stack::LayoutTrailing);
    buttons->Pinning->UnlockAll();
    buttons->Pinning->MakeFlexibleWidth();
    cancelButton = VL2PushButtonView::CancelButton("Cancel", [weak] {
        // If the step is already gone, the click does nothing.
        if (auto step = weak.lock()) step->cancel();
    });
    cancelButton->Attach(buttons);
    nextButton = VL2PushButtonView::DefaultButton("Next", [weak] {
        if (auto step = weak.lock()) step->proceed();
    });
    nextButton->Attach(buttons);
    buttons->Attach(root);

    setView(root);
}

// Cancelling is left to the session, and this step keeps nothing of its own to undo.
void FieldMappingViewController::cancel() { session->cancel(); }

void FieldMappingViewController::proceed() {
    // The processing step gets the same session, whatever mapping was chosen. Outside a navigation
    // controller, require throws.
    platform::require(navigationController(), "The column mapping step is not on the import sheet.")
        ->pushViewController(platform::make<ProcessViewController>(session), /*animated=*/true);
}

void FieldMappingViewController::didSelectFieldName(const std::shared_ptr<VL2PopupMenuView>& sender) {
    if (!sender) return;
    // The column was stored on the menu when its row was built.
    const int64_t column = sender->UserData(Variant(kFieldIndexKey)).toInt64();
    // The tag is the kind's integer value. For example, choosing Amount in the row for column 2
    // stores Amount for column 2 alone, so other columns keep their kinds.
    mapping().setSelectedFieldName(column, static_cast<Kind>(sender->selectedTag().toInt64()));
}

void FieldMappingViewController::toggleSkipFirstLine(const std::shared_ptr<VL2StateButtonView>& sender) {
    if (sender) mapping().skipFirstLine = sender->Value();
}

void FieldMappingViewController::toggleInvertedAmount(const std::shared_ptr<VL2StateButtonView>& sender) {
    if (sender) mapping().invertedAmount = sender->Value();
}

std::shared_ptr<VL2ListViewCell> FieldMappingViewController::listViewCellForRowAtIndexPath(
    VL2ListView&, const std::shared_ptr<VL2IndexPath>& path) {
    FieldMappingSetup& setup = mapping();
    // The row index is turned into a column through the setup, so row and column numbers need not
    // match.
    const int64_t column = setup.fieldIndexAtIndex(VL2ListViewIndexPathCategory::row(path));
    // A new row is made on every request, so no state carries over between requests.
    auto row = platform::make<FieldMappingRow>();
    auto& menu = *row->fieldButton;
    // Menu entries follow fieldNames order, and each is tagged with its kind's integer value for
    // didSelectFieldName.
    for (Kind kind : FieldMappingSetup::fieldNames())
        menu.AddRow(FieldMappingSetup::displayName(kind), Variant(static_cast<int64_t>(kind)));
    menu.selectRowWithTag(Variant(static_cast<int64_t>(setup.selectedFieldName(column))));
    auto self = Vorlen2Engine::VL2ObjectVariant(selfAs<VL2Object>());
    // Removing before adding leaves the menu with one target for this controller.
    menu.removeTarget(selfAs<VL2Object>(), VL2PopupMenuView::MenuActionEvent);
    menu.addTarget(self, VL2PopupMenuView::MenuActionEvent, kDidSelectFieldName);
    menu.setUserData(Variant(kFieldIndexKey), Variant(column));
    row->sampleField->setText(joined(setup.fieldSamples(column)));
    return row;
}

int64_t FieldMappingViewController::listViewNumberOfRowsInSection(VL2ListView&, int64_t) {
    // One row per field of the mapping, in a single section.
    return mapping().fieldCount();
}

void FieldMappingViewController::listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) {
    // A theme change recomputes the height with the same rule as loadView. A null theme fails
    // through require.
    list.rowHeight = rowHeightFor(*platform::require(theme, "The list's new theme is missing."));
}

VL2Action FieldMappingViewController::findAction(const std::string& name) {
    // The table is built once and shared, and bind ties an entry to this controller. Any name not
    // in the table goes to the base class.
    static const VL2ActionTable<FieldMappingViewController> table{
        {kDidSelectFieldName,
         [](FieldMappingViewController& self, const VariantArray& args) {
             self.didSelectFieldName(argumentAs<VL2PopupMenuView>(args));
             return Variant();
         }},
        {kToggleSkipFirstLine,
         [](FieldMappingViewController& self, const VariantArray& args) {
             self.toggleSkipFirstLine(argumentAs<VL2StateButtonView>(args));
             return Variant();
         }},
        {kToggleInvertedAmount,
         [](FieldMappingViewController& self, const VariantArray& args) {
             self.toggleInvertedAmount(argumentAs<VL2StateButtonView>(args));
             return Variant();
         }},
    };
    if (auto action = table.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}

}  // namespace ImportSupport
