#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "domain/RegisterQuery.h"
#include "viewkit/views/VL2Stack.h"

class VL2PictureButtonView;
class VL2PopupMenuView;
class VL2StaticTextView;

// The "Showing:" bar: the owner's caption, the label of the period shown, the previous / current / next buttons
// and the view-by popup ("All", "None", "Daily", "Monthly", "Yearly"). It keeps a view scope
// (Storage::Account::ViewScope) and a cursor date, gives the period as a PWKDateRange and raises ChangedEvent
// ('chgd', sender the bar) whenever the user changes the scope or moves the period. It stores nothing: the owner
// keeps the scope.
//
// Rules: a new bar shows the month of today (scope CurrentMonth) but its label reads "Showing: November, 2010"
// until the owner calls Setup. Writing the scope it already has does nothing; a new scope selects its popup row,
// runs Setup and raises one ChangedEvent. The week scope (no popup row) and unknown scopes have no range; the week
// scope's label is empty, as for All and None. Stepping a month or a year from a day the target month lacks lands
// on that month's last day (31 January + 1 month is 29 February 2024).
//
// Failures: getMonthName outside 1 to 12 raises platform::OutOfBoundsException.
class PWKViewOptionsBar : public VL2Stack {
public:
    static constexpr int64_t ChangedEvent = platform::fourCharCode("chgd");
    // The categories of the messages the navigation buttons send to the bar.
    static constexpr const char* PreviousMessage = "previous";
    static constexpr const char* NowMessage = "now";
    static constexpr const char* NextMessage = "next";
    static constexpr const char* ChangeViewByTypeAction = "changeViewByType";

    int64_t viewScope() const { return activeViewScope; }
    void setViewScope(int64_t value);
    // Brings the label, the buttons' help and visibility in line with the scope and cursor, then lays out.
    void Setup();
    // The range of the scope at the cursor date, or null (week and unknown scopes).
    std::shared_ptr<PWKDateRange> dateRange() const;
    void moveCurrent();
    void moveNext();
    void movePrevious();
    void changeViewByType(const std::shared_ptr<VL2PopupMenuView>& popup);
    static std::string getMonthName(int64_t month);

    int64_t activeViewScope = Storage::Account::CurrentMonth;
    int64_t yearValue = 0;
    int64_t monthValue = 0;
    int64_t dayValue = 0;
    int64_t weekValue = 0;

    std::shared_ptr<VL2StaticTextView> TitleLabel;
    std::shared_ptr<VL2StaticTextView> showingLabel;
    std::shared_ptr<VL2PictureButtonView> previousButton;
    std::shared_ptr<VL2PictureButtonView> nowButton;
    std::shared_ptr<VL2PictureButtonView> nextButton;
    std::shared_ptr<VL2PopupMenuView> viewByMenu;

protected:
    void Created() override;
    VL2Action findAction(const std::string& name) override;
    void Event_HandleMessage(const std::shared_ptr<VL2Object>& sender,
                             const std::shared_ptr<VL2Message>& message) override;

private:
    platform::Date cursor() const;
    void setCursor(const platform::Date& date);
    // The cursor moved by the steps of the scope (day, month or year); other scopes leave it.
    void step(int64_t direction);
};
