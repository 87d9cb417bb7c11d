#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Currency.h"
#include "viewkit/controls/VL2ListView.h"

class PWKTableHeaderView;
class VL2Font;

// The width a list's amount column needs: the text of the widest amount the list has shown since its last reset,
// measured in the list's font.
//
// Rules: the list notes each amount as it hands out the row showing it (rows load as they come into view, so a list
// of 100,000 rows notes the few dozen it shows), which costs two comparisons; only the largest and the smallest
// amount are kept. The width is measured only when one of them or the font changed since the last measure: it is
// the wider of the two amounts written as the lists write them (Storage::FormattedString), every digit replaced by
// the font's widest digit, so that any amount of no more digits fits too. Nothing noted measures 0. Every list with
// amount columns fits them through fitColumns: the header's columns and the rows' amount labels change together, and
// only when the width changed.
// Failures: measuring needs a font (NilObjectException without one).
class PWKAmountWidth {
public:
    // Notes an amount shown; true when it is a new largest or smallest one (the width may have grown).
    bool note(platform::Currency value);
    // Forgets every amount noted: the list shows other rows.
    void reset();
    // The width in whole units of the widest noted amount in the font.
    int64_t textWidth(const std::shared_ptr<VL2Font>& font);
    // The width of a list's amount column: the widest noted amount in the theme's control font (the rows' labels'
    // font) with the label's inset, and never below the list's minimum. NilObjectException without a theme font.
    int64_t columnWidth(int64_t minimum);
    // Fits a list's amount columns to columnWidth(minimum). When that differs from width (the list's column width
    // now), width takes it, the header's columns first to last are resized to it and every row of the Row class the
    // list holds gets the label width (the column's less kLabelInset) as its amountWidth and lays out its labels
    // again. A missing header or list is passed over.
    template <class Row>
    void fitColumns(int64_t minimum, int64_t& width, PWKTableHeaderView* header, int64_t first, int64_t last,
                    VL2ListView* list) {
        if (!fitColumnWidth(minimum, width, header, first, last) || !list) return;
        for (const auto& cell : list->rowCell) {
            if (auto row = std::dynamic_pointer_cast<Row>(cell)) {
                row->amountWidth = width - kLabelInset;
                row->LayoutLabels();
                row->Refresh();
            }
        }
    }

    // How much narrower a row's amount label is than its column.
    static constexpr int64_t kLabelInset = 10;
    // The text measured for an amount: its written form with each digit replaced by the font's widest digit.
    static std::string widestDigitsForm(platform::Currency value, const std::shared_ptr<VL2Font>& font);

private:
    // fitColumns' width and header; false when the width stays.
    bool fitColumnWidth(int64_t minimum, int64_t& width, PWKTableHeaderView* header, int64_t first, int64_t last);

    std::optional<platform::Currency> largest_;
    std::optional<platform::Currency> smallest_;
    // The font and the extremes the last measure was made with.
    std::shared_ptr<VL2Font> measuredFont_;
    std::optional<platform::Currency> measuredLargest_;
    std::optional<platform::Currency> measuredSmallest_;
    int64_t width_ = 0;
};
