#pragma once

// PWKScheduledRuleView: one rule of a schedule as a self-sizing row that reads as a short sentence: a check box
// switches the rule on; while it is on the row goes on with a stepper, the number it holds and the unit, as a
// word when there is one unit or as a popup when there are several. Off, the row shows only the check box with
// its shorter caption. The row knows nothing of schedules: it holds an on/off state, a number and a unit index.
//
// Rules:
// - the owner sets the captions, units, tags and selected unit (and values and bounds where its rule needs them),
//   binds the row's 'actn' and calls Setup once; Setup reshapes the row from those values;
// - a click on the check box raises the row's 'actn' (sender the row) while the row still has its old shape, then
//   reshapes it; assigning optionValue reshapes it without an event;
// - value, minValue, maxValue, selectedUnit, unitText and unitTag only store: the number and the popup show them
//   at the next Setup (the number also at the next step); a bound set does not move the value;
// - a step of the stepper rewrites the number and tells no one; picking another unit updates selectedUnit (-1 when
//   the popup's caption is not listed) and tells no one.
// Failures: a selectedUnit outside the units is no error (the popup shows no unit). A name the row does not answer
// raises VL2MethodNotFoundException.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Variant.h"
#include "viewkit/views/VL2Stack.h"

class VL2PopupMenuView;
class VL2StateButtonView;
class VL2StaticTextView;
class VL2UpDownView;

class PWKScheduledRuleView : public VL2Stack {
public:
    static constexpr int64_t ActionEvent = platform::fourCharCode("actn");
    // The stepper's bounds and value at creation.
    static constexpr int64_t InitialMinimum = 1;
    static constexpr int64_t InitialMaximum = 360;
    static constexpr int64_t InitialValue = 1;
    static constexpr int64_t Spacing = 5;

    // ---- Configuration ----
    std::string offText;
    std::string onText;
    // The unit captions in menu order, and one tag per caption.
    std::vector<std::string> unitText;
    platform::VariantArray unitTag;
    // The index in unitText of the unit the popup shows; -1 for none.
    int64_t selectedUnit = 0;

    // ---- Values ----
    virtual int64_t value() const;
    virtual void setValue(int64_t value);
    virtual int64_t minValue() const;
    virtual void setMinValue(int64_t value);
    virtual int64_t maxValue() const;
    virtual void setMaxValue(int64_t value);
    virtual bool optionValue() const;
    // Sets the check box without an event, then Setup.
    virtual void setOptionValue(bool on);

    // Lays the row out afresh from the stored values.
    virtual void Setup();

    // ---- Handlers of the row's own subviews ----
    virtual void toggleOptionValue(const std::shared_ptr<VL2StateButtonView>& sender);
    virtual void tickerValueDidChange(const std::shared_ptr<VL2UpDownView>& sender);
    virtual void unitDidChange(const std::shared_ptr<VL2PopupMenuView>& sender);

    // ---- Subviews, made at creation ----
    std::shared_ptr<VL2StateButtonView> optionView;
    std::shared_ptr<VL2UpDownView> tickerView;
    std::shared_ptr<VL2StaticTextView> valueLabel;
    std::shared_ptr<VL2StaticTextView> unitLabelView;
    std::shared_ptr<VL2PopupMenuView> unitMenuView;

protected:
    // Makes the five subviews, left to right, binds their events and sets up the row's arrangement.
    void Created() override;
    // "toggleOptionValue", "tickerValueDidChange" and "unitDidChange", each with its sender.
    VL2Action findAction(const std::string& name) override;
};
