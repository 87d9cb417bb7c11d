/*
 * Builds a popup that holds a calendar and passes each click on to a weakly held delegate.
 * loadView creates the calendar and binds its action by name to didChooseDateValue through the
 * table in findAction, which sends the chosen date on. The selected date lives in initialDate_
 * until the calendar exists, and in the calendar after that.
 */
#include "viewkit/controls/VL2CalendarPopupViewController.h"

#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/views/VL2ContainerView.h"

namespace {

using platform::Variant;
using platform::VariantArray;

// The same name binds the calendar's action and looks it up in the action table, so both uses must
// stay equal.
constexpr const char* kDidChooseDateValue = "didChooseDateValue";

}  // namespace

void VL2CalendarPopupViewController::loadView() {
    auto container = platform::make<VL2ContainerView>();
    container->Resize(PopupSide, PopupSide, /*refresh=*/false);
    calendarView = platform::make<VL2CalendarView>();
    calendarView->SingleSelection = true;
    calendarView->Resize(container->Width(), container->Height(), /*refresh=*/false);
    // Pinning on all sides makes the calendar follow the container's size.
    calendarView->Pinning->lockAllSides();
    calendarView->Attach(container);
    if (initialDate_) calendarView->setSelectedDate(*initialDate_);
    calendarView->addTarget(Vorlen2Engine::VL2ObjectVariant(selfAs<VL2Object>()), VL2CalendarView::ActionEvent,
                            kDidChooseDateValue);
    setView(container);
}

void VL2CalendarPopupViewController::didChooseDateValue(const std::shared_ptr<VL2CalendarView>& calendar) {
    auto delegate = pickerDelegate();
    if (!delegate) return;
    const VariantArray args{Vorlen2Engine::VL2ObjectVariant(selfAs<VL2Object>()),
                            Variant(platform::require(calendar, "No calendar chose the date.")->GetSelectionRunDate())};
    Vorlen2Engine::VL2MessageSend(delegate, ChooseDateMessage, args);
}

std::optional<platform::Date> VL2CalendarPopupViewController::selectedDate() {
    if (calendarView) return calendarView->GetSelectionRunDate();
    return initialDate_;
}

void VL2CalendarPopupViewController::setSelectedDate(const platform::Date& date) {
    if (calendarView) {
        calendarView->setSelectedDate(date);
    } else {
        initialDate_ = date;
    }
}

VL2Action VL2CalendarPopupViewController::findAction(const std::string& name) {
    static const VL2ActionTable<VL2CalendarPopupViewController> table{
        {kDidChooseDateValue,
         [](VL2CalendarPopupViewController& self, const VariantArray& args) {
             // A call with no arguments, or whose first argument is not a calendar, passes null
             // on.
             auto calendar =
                 args.empty()
                     ? nullptr
                     : std::dynamic_pointer_cast<VL2CalendarView>(Vorlen2Engine::VL2ObjectFromVariant(args[0]));
             self.didChooseDateValue(calendar);
             return Variant();
         }},
    };
    if (auto action = table.bind(*this, name)) return action;
    return VL2ViewController::findAction(name);
}
