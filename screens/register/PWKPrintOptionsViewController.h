#pragma once

// PWKPrintOptionsViewController: the sheet in which the user adjusts a register print before it starts: the range
// ("Visible Records" or "Date Range" with a from and a to date), the title and three switches ("Display Memo
// Field", "Alternate Row Color", "Show Balance Column"). It shows a PWKPrintOptions record and writes its controls
// back into it only on Print, and only when the date range is sound.
//
// Rules:
// - the date fields are enabled exactly while "Date Range" is selected; switching keeps their texts;
// - Print (Return) with "Date Range" checks, in this order and stopping at the first failure: the from date reads
//   ("From date not in correct format."), the to date reads ("To date not in correct format."), the from day is not
//   after the to day ("From date must come before to date."; the same day passes); after a message nothing is
//   written, not even the range type, and the sheet stays; "Visible Records" checks nothing;
// - Print then writes every control into the record (an empty or unreadable date field gives none) and sends
//   "printOptionsDidFinish" to the delegate; Cancel (Escape) writes nothing and sends "printOptionsDidCancel"; each
//   by name, with the sheet as the only argument, and only when the delegate answers that name;
// - the sheet never closes itself: its delegate dismisses it. The delegate is held weakly, so the register that
//   keeps the open sheet and the sheet do not own each other;
// - the title field has the keyboard focus when the sheet appears; Tab goes from date, to date, title, round.
// Failures: the message boxes above; a name the sheet does not answer raises VL2MethodNotFoundException.

#include <memory>
#include <string>

#include "reports/PWKPrintOptions.h"
#include "viewkit/views/VL2ViewController.h"

class VL2DateField;
class VL2PushButtonView;
class VL2SegmentedView;
class VL2StateButtonView;
class VL2StaticTextView;
class VL2TextField;

class PWKPrintOptionsViewController : public VL2ViewController {
public:
    static constexpr const char* DidFinishAction = "printOptionsDidFinish";
    static constexpr const char* DidCancelAction = "printOptionsDidCancel";
    static constexpr const char* BadFromDateMessage = "From date not in correct format.";
    static constexpr const char* BadToDateMessage = "To date not in correct format.";
    static constexpr const char* FromAfterToMessage = "From date must come before to date.";
    // The range selector's segments.
    static constexpr int64_t VisibleRecordsSegment = 0;
    static constexpr int64_t DateRangeSegment = 1;

    // The record (a new, empty one when none is given) and the delegate; called once, before the sheet is
    // presented. Answers the sheet.
    std::shared_ptr<PWKPrintOptionsViewController> initWithPrintOptions(std::shared_ptr<PWKPrintOptions> options,
                                                                        const std::shared_ptr<VL2Object>& delegate);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Print: checks the dates, writes the controls into the record and tells the delegate.
    void defaultAction(const std::shared_ptr<VL2Object>& sender);
    // Cancel: tells the delegate.
    void cancelAction(const std::shared_ptr<VL2Object>& sender);
    // Enables the date fields exactly for "Date Range".
    void didChangePrintSelectorView();

    std::shared_ptr<PWKPrintOptions> printOptions;
    std::weak_ptr<VL2Object> controllerDelegate;

    // ---- Views, made by loadView ----
    std::shared_ptr<VL2SegmentedView> printSelectorView;
    std::shared_ptr<VL2DateField> fromDateField;
    std::shared_ptr<VL2DateField> toDateField;
    std::shared_ptr<VL2StaticTextView> reportTitleLabel;
    std::shared_ptr<VL2TextField> reportTitleField;
    std::shared_ptr<VL2StateButtonView> showMemoView;
    std::shared_ptr<VL2StateButtonView> alternateRowColorView;
    std::shared_ptr<VL2StateButtonView> showBalanceOption;
    std::shared_ptr<VL2PushButtonView> cancelButton;
    std::shared_ptr<VL2PushButtonView> printButton;

protected:
    // "defaultAction", "cancelAction" and "didChangePrintSelectorView".
    VL2Action findAction(const std::string& name) override;

private:
    void tellDelegate(const char* action);
};
