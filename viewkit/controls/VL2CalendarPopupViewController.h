#pragma once

// VL2CalendarPopupViewController: a view controller showing one month calendar, 210 x 210, that reports each day the
// user clicks to its picker delegate by the by-name message "calendarPickerDidChooseDate" (the controller, the
// chosen date). It neither presents nor dismisses itself and keeps no chosen date; whoever presented it closes it.
//
// Rules:
// - Before the view is built the selected date is only kept, and the calendar starts on it; afterwards it goes
//   straight to the calendar, whose earliest selected day is then the selected date.
// - The picker delegate is held weakly; while there is none a click sends nothing.
// - Built without a selected date, the calendar selects nothing and shows the current month.
//
// Failures: the delegate's answer is not read; its failures (VL2MethodNotFoundException when it does not answer the
// name) reach the calendar's caller unchanged.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/Date.h"
#include "viewkit/controls/VL2CalendarView.h"
#include "viewkit/views/VL2ViewController.h"

class VL2CalendarPopupViewController : public VL2ViewController {
public:
    // The side of the popup's square calendar.
    static constexpr int64_t PopupSide = 210;
    // The message the delegate receives for a chosen day.
    static constexpr const char* ChooseDateMessage = "calendarPickerDidChooseDate";

    // A 210 x 210 container holding a single-selection calendar that fills it, starting on the selected date, whose
    // action reports the chosen day.
    void loadView() override;
    // Sends the calendar's selection-run date to the picker delegate, if there is one.
    virtual void didChooseDateValue(const std::shared_ptr<VL2CalendarView>& calendar);

    std::shared_ptr<VL2Object> pickerDelegate() const { return pickerDelegate_.lock(); }
    void setPickerDelegate(const std::shared_ptr<VL2Object>& delegate) { pickerDelegate_ = delegate; }
    // The calendar's earliest selected day (now when none) once the view is built; before, the date set, if any.
    std::optional<platform::Date> selectedDate();
    void setSelectedDate(const platform::Date& date);

    // The calendar built by loadView; null before.
    std::shared_ptr<VL2CalendarView> calendarView;

protected:
    // "didChooseDateValue", with the calendar.
    VL2Action findAction(const std::string& name) override;

private:
    std::optional<platform::Date> initialDate_;
    std::weak_ptr<VL2Object> pickerDelegate_;
};
