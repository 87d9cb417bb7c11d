/*
 * Builds a horizontal row of five subviews (check box, stepper, number label, unit label, unit
 * popup) and routes each subview's event back to the row by name through findAction's table. The
 * configuration fields only store values. Setup reads them, decides which subviews show, rebuilds
 * the popup's rows and lays the row out again. The stepper is the one store of the value and its
 * bounds, which the accessors read and write directly. The handlers keep the number label and
 * selectedUnit in step with what the user does.
 */
#include "screens/schedule/PWKScheduledRuleView.h"

#include <algorithm>

#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2UpDownView.h"
#include "viewkit/core/Vorlen2Engine.h"

namespace {

using platform::Variant;
using platform::VariantArray;

// These names are used both by addTarget in Created and as keys of findAction's table; the two
// must match.
constexpr const char* kToggleOptionValue = "toggleOptionValue";
constexpr const char* kTickerValueDidChange = "tickerValueDidChange";
constexpr const char* kUnitDidChange = "unitDidChange";

// Gives null when there are no arguments or the first one is not a T.
template <class T>
std::shared_ptr<T> argumentAs(const VariantArray& args) {
    if (args.empty()) return nullptr;
    return std::dynamic_pointer_cast<T>(Vorlen2Engine::VL2ObjectFromVariant(args[0]));
}

}  // namespace

void PWKScheduledRuleView::Created() {
    auto self = Vorlen2Engine::VL2ObjectVariant(selfAs<VL2Object>());
    auto row = selfAs<VL2Surface>();
    // Starts unchecked with onText as its caption; Setup then sets the caption for the actual
    // state.
    optionView = VL2StateButtonView::Checkbox(onText, /*value=*/false);
    optionView->addTarget(self, VL2StateButtonView::ActionEvent, kToggleOptionValue);
    optionView->AutoSize();
    optionView->Attach(row);
    tickerView = platform::make<VL2UpDownView>();
    tickerView->maximum = InitialMaximum;
    tickerView->minimum = InitialMinimum;
    tickerView->value = InitialValue;
    tickerView->addTarget(self, VL2UpDownView::ActionEvent, kTickerValueDidChange);
    tickerView->AutoSize();
    tickerView->Attach(row);
    // Shows "0" until Setup or a step writes the stepper's value into it.
    valueLabel = VL2StaticTextView::Label("0", /*dynamicSize=*/true);
    valueLabel->Attach(row);
    unitLabelView = VL2StaticTextView::Label("", /*dynamicSize=*/true);
    unitLabelView->Attach(row);
    unitMenuView = platform::make<VL2PopupMenuView>();
    unitMenuView->addTarget(self, VL2PopupMenuView::MenuActionEvent, kUnitDidChange);
    unitMenuView->Attach(row);

    Arrangement->Orientation = VL2ViewArrangement::Horizontal;
    Arrangement->Padding = 0;
    Arrangement->Spacing = Spacing;
    Arrangement->HorizontalAlignment = VL2ViewArrangement::AlignLeading;
    Arrangement->VerticalAlignment = VL2ViewArrangement::AlignCenter;
    Pinning->MakeFlexibleWidth();
}

// ---- Values ----

int64_t PWKScheduledRuleView::value() const { return tickerView->value; }
// Only the stepper changes; the label shows the new number at the next Setup.
void PWKScheduledRuleView::setValue(int64_t value) { tickerView->value = value; }
int64_t PWKScheduledRuleView::minValue() const { return tickerView->minimum; }
void PWKScheduledRuleView::setMinValue(int64_t value) { tickerView->minimum = value; }
int64_t PWKScheduledRuleView::maxValue() const { return tickerView->maximum; }
void PWKScheduledRuleView::setMaxValue(int64_t value) { tickerView->maximum = value; }
bool PWKScheduledRuleView::optionValue() const { return optionView->Value(); }

void PWKScheduledRuleView::setOptionValue(bool on) {
    optionView->setValue(on);
    // Reshapes the row directly, with no ActionEvent raised.
    Setup();
}

void PWKScheduledRuleView::Setup() {
    const bool on = optionValue();
    optionView->SetupCheckbox(on ? onText : offText);
    optionView->AutoSize();
    valueLabel->setVisible(on);
    tickerView->setVisible(on);
    // Exactly one unit shows as a plain label. Zero or several use the popup, which with no units
    // has no rows.
    unitLabelView->setVisible(on && unitText.size() == 1);
    unitMenuView->setVisible(on && unitText.size() != 1);
    if (on) {
        valueLabel->setText(std::to_string(tickerView->value));
        if (unitText.size() == 1) {
            unitLabelView->setText(unitText.front());
            unitLabelView->AutoSize();
        } else {
            // The popup's rows are rebuilt on each Setup. A caption without a tag gets a nil tag,
            // so three captions with two tags leave the third row nil.
            unitMenuView->removeAllRows();
            for (size_t i = 0; i < unitText.size(); ++i) {
                unitMenuView->AddRow(unitText[i], i < unitTag.size() ? unitTag[i] : Variant());
            }
            // A selectedUnit of -1, or one past the last unit, leaves the popup with an empty
            // caption.
            const bool listed = selectedUnit >= 0 && selectedUnit < static_cast<int64_t>(unitText.size());
            unitMenuView->setText(listed ? unitText[static_cast<size_t>(selectedUnit)] : "");
            unitMenuView->AutoSize();
        }
    }
    // The row resizes to the subviews now visible, then lays them out and redraws.
    Refresh();
    AutoSize();
    LayoutSubviews();
    Refresh();
}

// ---- Handlers ----

void PWKScheduledRuleView::toggleOptionValue(const std::shared_ptr<VL2StateButtonView>& sender) {
    // The event fires while the row still has its old shape, with the check box already holding
    // its new value; Setup follows.
    EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>());
    Setup();
}

void PWKScheduledRuleView::tickerValueDidChange(const std::shared_ptr<VL2UpDownView>& sender) {
    // Reads the stepper itself rather than the sender, so the label always shows the row's own
    // stepper.
    valueLabel->setText(std::to_string(tickerView->value));
}

void PWKScheduledRuleView::unitDidChange(const std::shared_ptr<VL2PopupMenuView>& sender) {
    if (!sender) return;
    // Matches by caption text, so with duplicate captions the first one wins.
    auto found = std::find(unitText.begin(), unitText.end(), sender->text());
    selectedUnit = found == unitText.end() ? -1 : static_cast<int64_t>(found - unitText.begin());
}

VL2Action PWKScheduledRuleView::findAction(const std::string& name) {
    static const VL2ActionTable<PWKScheduledRuleView> table{
        {kToggleOptionValue,
         [](PWKScheduledRuleView& self, const VariantArray& args) {
             self.toggleOptionValue(argumentAs<VL2StateButtonView>(args));
             return Variant();
         }},
        {kTickerValueDidChange,
         [](PWKScheduledRuleView& self, const VariantArray& args) {
             self.tickerValueDidChange(argumentAs<VL2UpDownView>(args));
             return Variant();
         }},
        {kUnitDidChange,
         [](PWKScheduledRuleView& self, const VariantArray& args) {
             self.unitDidChange(argumentAs<VL2PopupMenuView>(args));
             return Variant();
         }},
    };
    // Names not in the table go to VL2Stack.
    if (auto action = table.bind(*this, name)) return action;
    return VL2Stack::findAction(name);
}
