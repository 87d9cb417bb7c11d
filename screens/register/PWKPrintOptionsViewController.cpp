/*
 * Builds and runs the print options sheet. initWithPrintOptions gives it an options object and a
 * delegate, loadView lays out the range selector, two date fields, a title field, three checkboxes
 * and the buttons, and viewDidLoad fills the fields from the options. The selector enables the
 * date fields only for a date range. Print checks the dates, writes the fields back into the same
 * options object and sends DidFinishAction to the delegate, while Cancel sends DidCancelAction.
 * Button and selector messages reach the sheet by name through findAction.
 */
#include "screens/register/PWKPrintOptionsViewController.h"

#include "platform/Exceptions.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/entry/PWKEntrySheet.h"
#include "viewkit/controls/VL2DateField.h"
#include "viewkit/controls/VL2SegmentedView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/views/VL2Stack.h"

namespace {

using platform::Variant;
using platform::VariantArray;

constexpr const char* kDefaultAction = "defaultAction";
constexpr const char* kCancelAction = "cancelAction";
constexpr const char* kDidChangePrintSelectorView = "didChangePrintSelectorView";
// The size every date field of the sheet is given; dateField makes both the from and the to field
// with it.
constexpr int64_t kDateFieldWidth = 100;
constexpr int64_t kDateFieldHeight = 22;

std::shared_ptr<VL2DateField> dateField() {
    auto field = platform::make<VL2DateField>();
    field->Resize(kDateFieldWidth, kDateFieldHeight, /*refresh=*/false);
    field->fitShortDates();
    return field;
}

}  // namespace

std::shared_ptr<PWKPrintOptionsViewController> PWKPrintOptionsViewController::initWithPrintOptions(
    std::shared_ptr<PWKPrintOptions> options, const std::shared_ptr<VL2Object>& delegate) {
    // Null options are replaced by defaults. The delegate is kept weakly, since tellDelegate locks
    // it, so the sheet does not keep the register alive.
    printOptions = options ? std::move(options) : std::make_shared<PWKPrintOptions>();
    controllerDelegate = delegate;
    return selfAs<PWKPrintOptionsViewController>();
}

void PWKPrintOptionsViewController::loadView() {
    // The same default, for a sheet whose view is loaded without initWithPrintOptions.
    if (!printOptions) printOptions = std::make_shared<PWKPrintOptions>();
    const PWKPrintOptions& options = *printOptions;
    const bool dateRange = options.rangeType == PWKPrintOptions::DateRange;
    const auto self = selfAs<VL2Object>();

    printSelectorView = platform::make<VL2SegmentedView>(std::vector<std::string>{"Visible Records", "Date Range"});
    printSelectorView->AutoSize();
    // The selector and the date fields start from the stored range type: the fields are enabled
    // only when it is DateRange.
    printSelectorView->selectedIndex = dateRange ? DateRangeSegment : VisibleRecordsSegment;
    printSelectorView->addTarget(Vorlen2Engine::VL2ObjectVariant(self), VL2ButtonView::ActionEvent,
                                 kDidChangePrintSelectorView);
    fromDateField = dateField();
    toDateField = dateField();
    fromDateField->Enabled = dateRange;
    toDateField->Enabled = dateRange;

    reportTitleLabel = VL2StaticTextView::Label("Title:");
    reportTitleLabel->AutoSize();
    reportTitleField = VL2TextField::Field("", "", "Some Decently Long Report Title");

    showMemoView = PWKEntrySheet::checkbox("Display Memo Field");
    showMemoView->setValue(options.memoVisible);
    alternateRowColorView = PWKEntrySheet::checkbox("Alternate Row Color");
    alternateRowColorView->setValue(options.alternateRowColor);
    showBalanceOption = PWKEntrySheet::checkbox("Show Balance Column");
    showBalanceOption->setValue(options.showBalance);

    const auto buttons = PWKEntrySheet::actionButtons("Print", self, kDefaultAction, kCancelAction);
    printButton = buttons.defaultButton;
    cancelButton = buttons.cancelButton;
    // Tab moves among the two date fields and the title field; the checkboxes and buttons are not
    // in this ring.
    PWKEntrySheet::linkFocusRing({fromDateField, toDateField, reportTitleField});

    using namespace PWKEntrySheet;
    setView(panel({
        fill(row(/*fullWidth=*/false), {printSelectorView, fromDateField, toDateField}),
        fill(row(/*fullWidth=*/false), {reportTitleLabel, reportTitleField}),
        fill(row(/*fullWidth=*/false), {showMemoView}),
        fill(row(/*fullWidth=*/false), {alternateRowColorView}),
        fill(row(/*fullWidth=*/false), {showBalanceOption}),
        buttons.row(),
    }));
}

void PWKPrintOptionsViewController::viewDidLoad() {
    VL2ViewController::viewDidLoad();
    // The fields get their values here, after loadView has made them; a null date from the options
    // is passed on as it is.
    fromDateField->setDateValue(printOptions->fromDate);
    toDateField->setDateValue(printOptions->toDate);
    reportTitleField->setText(printOptions->title);
}

void PWKPrintOptionsViewController::viewDidAppear(bool animated) {
    VL2ViewController::viewDidAppear(animated);
    // The title field takes focus when the sheet appears; the null check covers an appearance
    // before loadView made it.
    if (reportTitleField) reportTitleField->ChangeFocus(VL2Surface::TakeFocus);
}

void PWKPrintOptionsViewController::didChangePrintSelectorView() {
    const bool dateRange = printSelectorView->selectedIndex == DateRangeSegment;
    fromDateField->Enabled = dateRange;
    toDateField->Enabled = dateRange;
    // Refresh redraws the sheet, so the changed enabled state of the date fields shows at once.
    if (auto root = view()) root->Refresh();
}

void PWKPrintOptionsViewController::defaultAction(const std::shared_ptr<VL2Object>&) {
    const int64_t segment = printSelectorView->selectedIndex;
    const auto from = fromDateField->dateValue();
    const auto to = toDateField->dateValue();
    // For visible records the dates are not checked; whatever the fields hold, null included, is
    // still stored below.
    if (segment == VisibleRecordsSegment) {
        printOptions->rangeType = PWKPrintOptions::VisibleRecords;
    } else if (segment == DateRangeSegment) {
        // Each failed check shows its message and returns before any field is written, so the
        // options stay unchanged and the sheet stays open. The comparison is by sqlDate, so equal
        // from and to dates pass and print a single day.
        if (!from) return PWKEntrySheet::showMessage(BadFromDateMessage);
        if (!to) return PWKEntrySheet::showMessage(BadToDateMessage);
        if (from->sqlDate() > to->sqlDate()) return PWKEntrySheet::showMessage(FromAfterToMessage);
        printOptions->rangeType = PWKPrintOptions::DateRange;
    }
    printOptions->alternateRowColor = alternateRowColorView->Value();
    printOptions->fromDate = from;
    printOptions->memoVisible = showMemoView->Value();
    printOptions->title = reportTitleField->Text();
    printOptions->toDate = to;
    printOptions->showBalance = showBalanceOption->Value();
    // Every field is written into the shared printOptions object itself, which
    // printOptionsDidFinish then reads from the sheet. A segment that is neither known value
    // leaves rangeType as it was.
    tellDelegate(DidFinishAction);
}

void PWKPrintOptionsViewController::cancelAction(const std::shared_ptr<VL2Object>&) { tellDelegate(DidCancelAction); }

void PWKPrintOptionsViewController::tellDelegate(const char* action) {
    auto delegate = controllerDelegate.lock();
    if (!delegate || !Vorlen2Engine::VL2MessageFound(delegate, action)) return;
    // Nothing is sent when the delegate is gone or has no handler for the action, so the sheet
    // then stays open. The sheet itself is the message's only argument, which the register's
    // withSheet wrapper casts back.
    Vorlen2Engine::VL2MessageSend(delegate, action, Vorlen2Engine::VL2ObjectVariant(selfAs<VL2Object>()));
}

VL2Action PWKPrintOptionsViewController::findAction(const std::string& name) {
    using Self = PWKPrintOptionsViewController;
    static const VL2ActionTable<Self> table{
        {kDefaultAction,
         [](Self& self, const VariantArray& args) {
             self.defaultAction(Vorlen2Engine::VL2ObjectFromVariant(Vorlen2Engine::VL2Argument(args, 0)));
             return Variant();
         }},
        {kCancelAction,
         [](Self& self, const VariantArray& args) {
             self.cancelAction(Vorlen2Engine::VL2ObjectFromVariant(Vorlen2Engine::VL2Argument(args, 0)));
             return Variant();
         }},
        {kDidChangePrintSelectorView,
         [](Self& self, const VariantArray&) {
             self.didChangePrintSelectorView();
             return Variant();
         }},
    };
    // Names missing from this table fall through to VL2ViewController's actions.
    if (auto action = table.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
