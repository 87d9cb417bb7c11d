#pragma once

// PWKScheduledTransactionRowView: one row of the schedule screen's list: the schedule's description, its next due
// date (or a word in its place) and its amount, under the header columns "Description", "Next Due" and "Amount".
//
// Rules:
// - setupForObject writes all three texts every time, so a reused row never shows its previous schedule; the row
//   keeps no reference to the schedule;
// - the date column reads "Soon" for event type Soon, "Someday" for Someday, the locale's short date for a Dated,
//   enabled schedule with a due date, and "Not Set" for anything else (disabled, no due date, unknown event type);
// - the amount is Storage::FormattedString of the stored amount, sign kept, right-aligned;
// - LayoutLabels (run on every resize) places the labels in a content width W, with the amount label amountWidth
//   wide (A, AmountWidth unless the screen widens it for its widest amount): description 10 to W - A - 130, date
//   W - A - 120 to W - A - 10, amount W - A - 10 to W - 10; below W = A + 140 the description gets width 0 and the
//   other two start at its right edge.
// Failures: setupForObject with no schedule raises platform::NilObjectException.

#include <cstdint>
#include <memory>
#include <string>

#include "domain/StorageEntities.h"
#include "viewkit/controls/VL2ListViewCell.h"

class VL2StaticTextView;

class PWKScheduledTransactionRowView : public VL2ListViewCell {
public:
    static constexpr const char* ReuseIdentifier = "scheduled_register";
    static constexpr const char* SoonText = "Soon";
    static constexpr const char* SomedayText = "Someday";
    static constexpr const char* NotSetText = "Not Set";
    // The widths of the date and amount labels and the gaps around them.
    static constexpr int64_t DateWidth = 110;
    static constexpr int64_t AmountWidth = 100;
    static constexpr int64_t Margin = 10;

    explicit PWKScheduledTransactionRowView(const std::string& reuseIdentifier);
    void Event_Created() override;

    // Shows the schedule's description, next due date and amount.
    void setupForObject(const std::shared_ptr<Storage::ScheduledTransaction>& schedule);
    // Sizes and places the three labels in the content view.
    void LayoutLabels();

    // The text of the date column for the schedule.
    static std::string dueText(Storage::ScheduledTransaction& schedule);

    // The width of the amount label; LayoutLabels applies it.
    int64_t amountWidth = AmountWidth;
    std::shared_ptr<VL2StaticTextView> dateView;
    std::shared_ptr<VL2StaticTextView> descriptionView;
    std::shared_ptr<VL2StaticTextView> amountView;

protected:
    void Resized(const platform::Rect& oldFrame) override;
};
