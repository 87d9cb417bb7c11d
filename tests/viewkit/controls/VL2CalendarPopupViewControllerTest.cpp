/*
 * Tests the calendar popup controller. It keeps a chosen date until its view is first built, then
 * builds a 210-square calendar that allows a single selection and reads the date back from that
 * calendar. Each choice made on the calendar is sent by message name to a picker delegate, which
 * the popup holds weakly. Picker answers only ChooseDateMessage and logs the date, marked when the
 * sender was not the expected popup. The fixture pins the current time, so a calendar built
 * without a date shows April 2015.
 */
#include "viewkit/controls/VL2CalendarPopupViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/viewkit/controls/ControlsTestSupport.h"

using namespace controlstest;
using platform::Date;

namespace {

// A picker delegate that logs each chosen date, with whether the popup came as the first argument.
class Picker : public platform::Object, public VL2NamedActions {
public:
    void VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) override {}
    void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>&) override {}

    std::shared_ptr<VL2Object> expectedPopup;
    std::vector<std::string> chosen;

protected:
    VL2Action findAction(const std::string& name) override {
        // Any other name goes to the base lookup, so this delegate answers only the popup's
        // message.
        if (name != VL2CalendarPopupViewController::ChooseDateMessage) return VL2NamedActions::findAction(name);
        return [this](const platform::VariantArray& args) {
            // The first argument is the sender and the second the chosen date.
            const bool fromPopup = Vorlen2Engine::VL2ObjectFromVariant(args.at(0)) == expectedPopup;
            chosen.push_back(args.at(1).toDate().sqlDate() + (fromPopup ? "" : " from another"));
            return platform::Variant();
        };
    }
};

// Today is 10 April 2015.
class CalendarPopup : public ControlsTest {
protected:
    // Set so the picker can tell that the popup passes itself, not its calendar, as the sender.
    CalendarPopup() { picker->expectedPopup = popup; }

    platform::ScopedNow today{Date(2015, 4, 10, 9, 30, 0)};
    std::shared_ptr<VL2CalendarPopupViewController> popup = platform::make<VL2CalendarPopupViewController>();
    std::shared_ptr<Picker> picker = platform::make<Picker>();
};

}  // namespace

TEST_F(CalendarPopup, KeepsTheDateUntilItsCalendarIsBuiltThenAsksTheCalendar) {
    EXPECT_FALSE(popup->selectedDate());
    popup->setSelectedDate(Date(2015, 6, 20));
    EXPECT_EQ(popup->selectedDate()->sqlDate(), "2015-06-20");
    // No calendar view exists yet; until one does, the popup answers from its own stored date.
    EXPECT_FALSE(popup->calendarView);

    // Calling view() builds the calendar, which takes the stored date and so shows June.
    auto view = popup->view();
    EXPECT_EQ(rectText(view->Frame()), rectText(Rect(0, 0, 210, 210)));
    EXPECT_EQ(rectText(popup->calendarView->Frame()), rectText(Rect(0, 0, 210, 210)));
    EXPECT_TRUE(popup->calendarView->SingleSelection);
    EXPECT_EQ(popup->calendarView->GetMonth(), 6);
    EXPECT_EQ(popup->selectedDate()->sqlDate(), "2015-06-20");

    // A second date joins the selection and shows its month; the earlier day answers.
    popup->setSelectedDate(Date(2015, 5, 2));
    // The view follows the newest date to May; the answer comes from the calendar's selection, not
    // from the last date set.
    EXPECT_EQ(popup->calendarView->GetMonth(), 5);
    EXPECT_EQ(popup->calendarView->GetSelectionRunLength(), 2);
    EXPECT_EQ(popup->selectedDate()->sqlDate(), "2015-05-02");
}

TEST_F(CalendarPopup, BuiltWithoutADateItShowsTheCurrentMonthWithNothingSelected) {
    popup->view();
    EXPECT_EQ(popup->calendarView->GetMonth(), 4);
    EXPECT_EQ(popup->calendarView->GetSelectionRunLength(), 0);
}

TEST_F(CalendarPopup, EveryChoiceGoesToALivePickerDelegateByName) {
    popup->setSelectedDate(Date(2015, 4, 22));
    popup->view();
    popup->setPickerDelegate(picker);
    const platform::VariantArray calendar{Vorlen2Engine::VL2ObjectVariant(popup->calendarView)};
    // The argument is the calendar view. The popup forwards the calendar's current date, which is
    // 22 April here and 3 April after the next set, since the earlier day answers.
    popup->performMethod("didChooseDateValue", calendar);
    popup->setSelectedDate(Date(2015, 4, 3));
    popup->performMethod("didChooseDateValue", calendar);
    EXPECT_EQ(picker->chosen, (std::vector<std::string>{"2015-04-22", "2015-04-03"}));

    EXPECT_TRUE(popup->respondsToMethod("didChooseDateValue"));
    // The popup answers the calendar's method name but not the name it sends on to its delegate.
    EXPECT_FALSE(popup->respondsToMethod(VL2CalendarPopupViewController::ChooseDateMessage));

    // A delegate that does not answer the name fails; one that is gone is not told.
    auto deaf = platform::make<VL2CalendarPopupViewController>();
    popup->setPickerDelegate(deaf);
    // Another popup controller does not answer ChooseDateMessage, so sending to it throws
    // VL2MethodNotFoundException.
    EXPECT_THROW(popup->performMethod("didChooseDateValue", calendar), VL2MethodNotFoundException);
    deaf.reset();
    // The delegate is held weakly: once the only strong reference is gone it reads as empty, and
    // the next choice is dropped without throwing.
    EXPECT_FALSE(popup->pickerDelegate());
    EXPECT_NO_THROW(popup->performMethod("didChooseDateValue", calendar));
}
