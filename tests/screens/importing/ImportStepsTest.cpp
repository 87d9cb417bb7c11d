// Covers: screens/importing/ImportViewController.cpp, FileCheckViewController.cpp, ProcessViewController.cpp,
// ResultViewController.cpp (what each step shows; the routing is tested through the main window in
// tests/app/ImportAssistantTest.cpp).

#include <gtest/gtest.h>

#include "screens/PWKPopoverContainerView.h"
#include "screens/importing/FileCheckViewController.h"
#include "screens/importing/ImportViewController.h"
#include "screens/importing/ProcessViewController.h"
#include "screens/importing/ResultViewController.h"
#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/controls/VL2ListViewCell.h"
#include "viewkit/controls/VL2ProgressSpinner.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2NavigationViewController.h"
#include "viewkit/views/VL2PushButtonView.h"

using namespace ImportSupport;
using Texts = std::vector<std::string>;

namespace registertest {
namespace {

class ImportSteps : public RegisterTest {
protected:
    // The step pushed on a sheet of the assistant's size, as the step before it pushes it.
    template <class Step>
    std::shared_ptr<Step> shown(const std::shared_ptr<ImportSession>& session) {
        auto sheet = platform::make<VL2NavigationViewController>();
        sheet->initWithRootViewController(platform::make<ChooseDestinationViewController>(session));
        sheet->view()->Resize(ImportViewController::SheetWidth, ImportViewController::SheetHeight, false);
        screen->presentModalViewController(sheet, /*animated=*/true);
        auto step = platform::make<Step>(session);
        sheet->pushViewController(step, /*animated=*/true);
        return step;
    }
    // The texts of the static texts of a view tree, depth first.
    static Texts textsIn(const std::shared_ptr<VL2View>& view) {
        Texts texts;
        if (auto text = std::dynamic_pointer_cast<VL2StaticTextView>(view)) texts.push_back(text->Text());
        if (auto surface = std::dynamic_pointer_cast<VL2ContainerView>(view))
            for (const auto& child : surface->VL2Surface_getViewList()) {
                Texts inner = textsIn(child);
                texts.insert(texts.end(), inner.begin(), inner.end());
            }
        return texts;
    }

    std::shared_ptr<ImportSession> session = platform::make<ImportSession>();
};

TEST_F(ImportSteps, TheFirstStepNamesTheKindsAndItsTwoButtons) {
    auto first = shown<ImportViewController>(session);
    EXPECT_EQ(textsIn(first->view()),
              (Texts{"You can import the following types:", "• Penwick 1.x and 2.x (.pwk)",
                     "• Penwick 3.0 - 3.3 (.pwkd)", "• Comma-Separated Values (.csv)",
                     "• Single-Account QIF (.qif)"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<PWKPopoverContainerView>(first->view()));
    // Escape presses "Cancel", which raises the session's cancelled.
    int cancelled = 0;
    session->setCancelledHandler([&](ImportSession&) { ++cancelled; });
    EXPECT_TRUE(VL2PushButtonView::performCancelButtonNearView(first->chooseButton));
    EXPECT_EQ(cancelled, 1);
}

TEST_F(ImportSteps, TheWorkingStepsShowTheirTextAndASpinner) {
    auto check = platform::make<FileCheckViewController>(session);
    auto root = check->view();
    EXPECT_EQ(root->Width(), 450);
    EXPECT_EQ(root->Height(), 300);
    EXPECT_EQ(check->instructionLabel->Text(), "Checking file...");
    EXPECT_TRUE(check->spinner);
    EXPECT_FALSE(check->checker) << "the check starts when the step shows";

    auto processing = platform::make<ProcessViewController>(session);
    EXPECT_EQ(textsIn(processing->view()), Texts{"Processing file..."});
    EXPECT_TRUE(processing->spinner);
    EXPECT_FALSE(processing->processor);

    auto destinations = platform::make<ChooseDestinationViewController>(session);
    EXPECT_EQ(destinations->view()->Width(), 450);
    EXPECT_EQ(destinations->view()->Height(), 300);
}

// One section, one row per text in list order, the text in the main label and no detail; "Finished" raises finished
// once; a new theme's row height.
TEST_F(ImportSteps, TheResultListsEveryTextInOrder) {
    session->errors = {"Unexpected value \"X\" line type found.", "2 addresse(s) found that were not imported.",
                       "Line 16: Date in unexpected format: xx/yy"};
    session->provider = std::make_shared<int>(1);
    auto result = shown<ResultViewController>(session);
    auto& list = *result->errorTable;
    EXPECT_EQ(result->headingLabel->Text(), "File import completed.");
    EXPECT_TRUE(list.Visible());
    EXPECT_EQ(result->listViewNumberOfSections(list), 1);
    EXPECT_EQ(list.rowHeight, Vorlen2Theme::CurrentTheme()->StandardTableRowHeight());
    Texts rows;
    for (int64_t row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<VL2ListViewDetailCell>(
            list.cellForRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, row})));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->ReuseIdentifier, "error_cell");
        EXPECT_TRUE(cell->DetailView->Text().empty());
        rows.push_back(cell->LabelView->Text());
    }
    EXPECT_EQ(rows, session->errors);

    list.rowHeight = 3;
    result->listViewThemeChanged(list, Vorlen2Theme::CurrentTheme());
    EXPECT_EQ(list.rowHeight, Vorlen2Theme::CurrentTheme()->StandardTableRowHeight());

    int finished = 0;
    session->setFinishedHandler([&](ImportSession&) { ++finished; });
    result->finishedButton->simulatePush();
    EXPECT_EQ(finished, 1);
}

TEST_F(ImportSteps, AFailedRunSaysSoAndNoTextHidesTheList) {
    session->errors = {"Unsupported file type."};
    auto failed = shown<ResultViewController>(session);
    EXPECT_EQ(failed->headingLabel->Text(), "File import failed.");
    EXPECT_TRUE(failed->errorTable->Visible());
    closeSheets();

    auto empty = shown<ResultViewController>(platform::make<ImportSession>());
    EXPECT_EQ(empty->headingLabel->Text(), "File import completed.");
    EXPECT_FALSE(empty->errorTable->Visible());
    EXPECT_EQ(textsIn(empty->view()), Texts{"File import completed."});
}

}  // namespace
}  // namespace registertest
