#pragma once

#include <cstdint>
#include <memory>

#include "importing/assistant/ImportSession.h"
#include "viewkit/controls/VL2ListView.h"
#include "viewkit/controls/VL2ListViewCell.h"
#include "viewkit/views/VL2ViewController.h"

class VL2PopupMenuView;
class VL2PushButtonView;
class VL2StateButtonView;
class VL2StaticTextView;

// The assistant's column mapping step for a CSV file (see ImportViewController.h), pushed by the file check when the
// check left a column mapping in the session: "Match import fields" above one list row per column of the file, in
// ascending column order, each with a menu of field kinds (empty, "Event Date", "Description", "Amount",
// "Check Number", "Deposit Amount", "Withdrawal Amount") showing the column's kind and, in dark grey beside it, the
// column's samples joined with ", " on one line as high as the font needs, centred in the row; under the list the checkboxes "Skip first row" and "Invert amount", then
// "Cancel" (Escape) and "Next" (Return, Enter).
//
// Rules:
// - the step keeps no copy of the mapping: every row is read from the session's fieldMapping when the list asks, and
//   every choice is written back at once (a kind to its column only, so one kind may feed several columns; the
//   options to their flags). Nothing is refreshed by a choice and nothing is validated;
// - "Next" pushes the processing step whatever was chosen; "Cancel" cancels the session (nothing has been converted or
//   saved). The step has no way back;
// - rows are never selected; they are made afresh for every request, 1.25 times the theme's standard table row
//   height (truncated), also after a theme change.
// Failures: none of its own; the session must hold a mapping when the view is built (NilObjectException otherwise).
namespace ImportSupport {

// One column's row: its kind menu and its samples.
class FieldMappingRow : public VL2ListViewCell {
public:
    static constexpr const char* kReuseIdentifier = "field-mapping";
    // Every row's menu is as wide as this caption would be, whatever its own captions.
    static constexpr const char* kMeasuringText = "Rather Long Field Name";
    // A grey that reads on the list's white at more than 7:1, so that a comma is not taken for a full stop.
    static constexpr uint32_t kSampleColor = 0x595959;

    FieldMappingRow();

    std::shared_ptr<VL2PopupMenuView> fieldButton;
    std::shared_ptr<VL2StaticTextView> sampleField;
};

class FieldMappingViewController : public VL2ViewController, public VL2ListViewDataSource, public VL2ListViewDelegate {
public:
    static constexpr const char* kHeadingText = "Match import fields";
    static constexpr const char* kSkipFirstRowText = "Skip first row";
    static constexpr const char* kInvertAmountText = "Invert amount";
    // The user data key under which a row's menu holds its column.
    static constexpr const char* kFieldIndexKey = "fieldIndex";

    explicit FieldMappingViewController(std::shared_ptr<ImportSession> session) : session(std::move(session)) {}

    void loadView() override;

    // ---- The controls' actions; each gets the control that fired ----
    virtual void cancel();
    // A kind chosen in a row's menu: stored for that row's column.
    virtual void didSelectFieldName(const std::shared_ptr<VL2PopupMenuView>& sender);
    virtual void proceed();
    virtual void toggleInvertedAmount(const std::shared_ptr<VL2StateButtonView>& sender);
    virtual void toggleSkipFirstLine(const std::shared_ptr<VL2StateButtonView>& sender);

    // The row height for a theme: its standard table row height times 1.25, truncated.
    static int64_t rowHeightFor(VL2Theme& theme);

    // ---- VL2ListViewDataSource ----
    std::shared_ptr<VL2ListViewCell> listViewCellForRowAtIndexPath(VL2ListView& list,
                                                                   const std::shared_ptr<VL2IndexPath>& path) override;
    int64_t listViewNumberOfRowsInSection(VL2ListView& list, int64_t section) override;
    int64_t listViewNumberOfSections(VL2ListView& list) override { return 1; }

    // ---- VL2ListViewDelegate ----
    void listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) override;

    std::shared_ptr<VL2ListView> FieldMappingTable;
    std::shared_ptr<VL2PushButtonView> cancelButton;
    std::shared_ptr<VL2StateButtonView> invertAmountCheckbox;
    std::shared_ptr<VL2PushButtonView> nextButton;
    std::shared_ptr<VL2StateButtonView> skipFirstRowCheckbox;
    std::shared_ptr<ImportSession> session;

protected:
    VL2Action findAction(const std::string& name) override;

private:
    FieldMappingSetup& mapping() const;
};

}  // namespace ImportSupport
