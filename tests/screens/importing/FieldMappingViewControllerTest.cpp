// Covers: screens/importing/FieldMappingViewController.cpp (what the column mapping step shows and what its controls
// write into the session's mapping; its place in the assistant's routing is tested through the main window in
// tests/app/ImportAssistantTest.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "screens/PWKPopoverContainerView.h"
#include "screens/importing/FieldMappingViewController.h"
#include "screens/importing/ImportViewController.h"
#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2NavigationViewController.h"
#include "viewkit/views/VL2OverlayView.h"
#include "viewkit/views/VL2PushButtonView.h"

using namespace ImportSupport;
using Kind = FieldMappingSetup::FieldNameID;
using Texts = std::vector<std::string>;

namespace registertest {
namespace {

// A theme whose table rows are 33 high.
class TallRowsTheme : public VL2Theme {
public:
    int64_t StandardTableRowHeight() override { return 33; }
};

class FieldMappingStep : public RegisterTest {
protected:
    // A mapping of four columns entered out of order, as a header row and sample rows leave it: column 3 is empty in
    // every row.
    FieldMappingStep() {
        session->fieldMapping = std::make_shared<FieldMappingSetup>();
        FieldMappingSetup& mapping = *session->fieldMapping;
        for (int64_t column : {2, 4, 1, 3}) mapping.addField(column);
        for (const char* text : {"Date", "2014-03-02", "2014-03-01"}) mapping.addSample(1, text);
        for (const char* text : {"Desc", "Coffee"}) mapping.addSample(2, text);
        for (const char* text : {"Check", "0012"}) mapping.addSample(4, text);
    }
    // The step on a sheet of the assistant's size, as the file check pushes it.
    std::shared_ptr<FieldMappingViewController> shown() {
        auto sheet = platform::make<VL2NavigationViewController>();
        sheet->initWithRootViewController(platform::make<ChooseDestinationViewController>(session));
        sheet->view()->Resize(ImportViewController::SheetWidth, ImportViewController::SheetHeight, false);
        screen->presentModalViewController(sheet, /*animated=*/true);
        auto step = platform::make<FieldMappingViewController>(session);
        sheet->pushViewController(step, /*animated=*/true);
        return step;
    }
    std::shared_ptr<FieldMappingRow> row(FieldMappingViewController& step, int64_t index) {
        return std::dynamic_pointer_cast<FieldMappingRow>(
            step.FieldMappingTable->cellForRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, index})));
    }
    void click(const std::shared_ptr<VL2View>& view) {
        auto box = view->bounds(VL2Surface::WindowSpace);
        headless->click(static_cast<int>(box->Left + 5), static_cast<int>(box->Top + box->Height / 2));
    }
    FieldMappingSetup& mapping() { return *session->fieldMapping; }

    std::shared_ptr<ImportSession> session = platform::make<ImportSession>();
};

// One row per column in column order, each menu offering the kinds in menu order with the column's kind shown, its
// samples in dark grey; the heading, the options as the mapping holds them, and the two buttons.
TEST_F(FieldMappingStep, EveryColumnHasARowWithItsMenuAndSamples) {
    mapping().setSelectedFieldName(4, Kind::CheckNumber);
    mapping().invertedAmount = true;
    auto step = shown();
    auto& list = *step->FieldMappingTable;
    EXPECT_EQ(step->listViewNumberOfSections(list), 1);
    ASSERT_EQ(step->listViewNumberOfRowsInSection(list, 0), 4);
    EXPECT_EQ(list.rowHeight, Vorlen2Theme::CurrentTheme()->StandardTableRowHeight() * 5 / 4);
    EXPECT_EQ(list.selectionStyle, VL2ListView::NoSelection);

    const Texts menuOrder{
        "", "Event Date", "Description", "Amount", "Check Number", "Deposit Amount", "Withdrawal Amount"};
    const Texts samples{"Date, 2014-03-02, 2014-03-01", "Desc, Coffee", "", "Check, 0012"};
    const Texts kinds{"", "", "", "Check Number"};
    for (int64_t index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        auto cell = row(*step, index);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->ReuseIdentifier, "field-mapping");
        EXPECT_EQ(cell->fieldButton->mItem, menuOrder);
        EXPECT_EQ(cell->fieldButton->MeasuringText, "Rather Long Field Name");
        EXPECT_EQ(cell->fieldButton->text(), kinds[size_t(index)]);
        EXPECT_EQ(cell->fieldButton->UserData(platform::Variant("fieldIndex")).toInt64(), index + 1);
        EXPECT_EQ(cell->sampleField->Text(), samples[size_t(index)]);
        EXPECT_EQ(cell->sampleField->TextColor, platform::Color{FieldMappingRow::kSampleColor});
    }

    EXPECT_TRUE(std::dynamic_pointer_cast<PWKPopoverContainerView>(step->view()));
    EXPECT_EQ(step->skipFirstRowCheckbox->text(), "Skip first row");
    EXPECT_FALSE(step->skipFirstRowCheckbox->Value());
    EXPECT_EQ(step->invertAmountCheckbox->text(), "Invert amount");
    EXPECT_TRUE(step->invertAmountCheckbox->Value());
    EXPECT_EQ(step->cancelButton->Text, "Cancel");
    EXPECT_TRUE(step->cancelButton->IsCancel);
    EXPECT_EQ(step->nextButton->Text, "Next");
    EXPECT_TRUE(step->nextButton->IsDefault);

    list.rowHeight = 3;
    step->listViewThemeChanged(list, platform::make<TallRowsTheme>());
    EXPECT_EQ(list.rowHeight, 41) << "33 times 1.25, truncated";
}

// The samples show whole: their line lies inside the row, a comma's tail included, at the normal font size and at the
// largest; drawn in a grey dark enough to read on the list's white.
TEST_F(FieldMappingStep, SamplesShowWholeInADarkEnoughGrey) {
    mapping().addSample(3, "-1,234.56");
    mapping().addSample(3, "12,50");
    const platform::Color sample{FieldMappingRow::kSampleColor};
    // Relative luminance of one channel and the contrast against white.
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double luminance = 0.2126 * linear(sample.red() / 255.0) + 0.7152 * linear(sample.green() / 255.0) +
                             0.0722 * linear(sample.blue() / 255.0);
    EXPECT_GE(1.05 / (luminance + 0.05), 7.0);

    for (int64_t offset : {0, 4}) {
        SCOPED_TRACE(offset);
        Vorlen2Theme::CurrentTheme()->OffsetFontSize(offset);
        auto step = shown();
        for (const auto& view : window->VL2Surface_getViewList()) {
            if (std::dynamic_pointer_cast<VL2OverlayView>(view)) view->Opacity = 1.0;  // as after the fade-in
        }
        auto cell = row(*step, 2);
        ASSERT_TRUE(cell);
        auto& samples = *cell->sampleField;
        ASSERT_EQ(samples.Text(), "-1,234.56, 12,50");
        VL2Graphics g;
        samples.setupForSize(g);
        EXPECT_GE(samples.Height(), g.TextHeight());
        const auto line = samples.bounds(VL2View::WindowSpace);
        const auto frame = cell->bounds(VL2View::WindowSpace);
        EXPECT_GE(line->Top, frame->Top);
        EXPECT_LE(line->Bottom(), frame->Bottom());

        // Ink below the baseline (the commas' tails) is drawn, and the darkest ink is the sample colour.
        headless->paint();
        const int baseline = int(line->Top + line->Height / 2 - g.TextHeight() / 2.0 + g.TextAscent());
        int darkest = 0xFF;
        int tails = 0;
        for (int y = int(line->Top); y < int(line->Bottom()); ++y) {
            for (int x = int(line->Left); x < int(line->Right()); ++x) {
                const int green = int((headless->pixel(x, y) >> 8) & 0xFF);
                darkest = std::min(darkest, green);
                if (y >= baseline && green < 0xC0) ++tails;
            }
        }
        EXPECT_LE(darkest, int(sample.green()) + 8);
        EXPECT_GT(tails, 0);
        closeSheets();
    }
    Vorlen2Theme::CurrentTheme()->OffsetFontSize(0);
}

// A kind chosen in a menu goes to that row's column alone, so one kind can feed two columns; the options follow their
// checkboxes click by click and change nothing shown.
TEST_F(FieldMappingStep, ChoicesGoStraightIntoTheMapping) {
    auto step = shown();
    auto& popups = desktop.headlessPopupMenus();
    popups.chooseNext("Amount");
    click(row(*step, 1)->fieldButton);
    popups.chooseNext("Amount");
    click(row(*step, 2)->fieldButton);
    popups.chooseNext("Event Date");
    click(row(*step, 0)->fieldButton);
    EXPECT_EQ(popups.pendingAnswers(), 0u);
    EXPECT_EQ(mapping().importedFields(), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(mapping().selectedFieldName(1), Kind::EventDate);
    EXPECT_EQ(mapping().selectedFieldName(2), Kind::Amount);
    EXPECT_EQ(mapping().selectedFieldName(3), Kind::Amount);
    EXPECT_EQ(mapping().selectedFieldName(4), Kind::None);
    popups.chooseNext("");
    click(row(*step, 0)->fieldButton);
    EXPECT_EQ(mapping().selectedFieldName(1), Kind::None) << "the empty row takes the column out";

    for (bool expected : {true, false}) {
        click(step->skipFirstRowCheckbox);
        EXPECT_EQ(mapping().skipFirstLine, expected);
        EXPECT_FALSE(mapping().invertedAmount);
        EXPECT_EQ(row(*step, 0)->sampleField->Text(), "Date, 2014-03-02, 2014-03-01");
    }
    click(step->invertAmountCheckbox);
    EXPECT_TRUE(mapping().invertedAmount);
    EXPECT_FALSE(mapping().skipFirstLine);
}

// Escape presses "Cancel", which cancels the session; a click on a row beside its menu selects nothing.
TEST_F(FieldMappingStep, EscapeCancelsAndRowsAreNeverSelected) {
    auto step = shown();
    click(row(*step, 1)->sampleField);
    EXPECT_FALSE(row(*step, 1)->Selected);
    EXPECT_EQ(mapping().importedFields(), std::vector<int64_t>{});
    int cancelled = 0;
    session->setCancelledHandler([&](ImportSession&) { ++cancelled; });
    EXPECT_TRUE(VL2PushButtonView::performCancelButtonNearView(step->nextButton));
    EXPECT_EQ(cancelled, 1);
}

}  // namespace
}  // namespace registertest
