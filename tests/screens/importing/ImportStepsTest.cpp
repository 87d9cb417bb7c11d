// Covers: screens/importing/ImportViewController.cpp, FileCheckViewController.cpp, ProcessViewController.cpp,
// ResultViewController.cpp (what each step shows; the routing is tested through the main window in
// tests/app/ImportAssistantTest.cpp).

#include <gtest/gtest.h>

#include "platform/ui/Keys.h"
#include "screens/PWKPopoverContainerView.h"
#include "screens/importing/FileCheckViewController.h"
#include "screens/importing/ImportViewController.h"
#include "screens/importing/ProcessViewController.h"
#include "screens/importing/ResultViewController.h"
#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/controls/VL2ListViewCell.h"
#include "viewkit/controls/VL2ProgressSpinner.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2NavigationViewController.h"
#include "viewkit/views/VL2OverlayView.h"
#include "viewkit/views/VL2PushButtonView.h"

using namespace ImportSupport;
using Texts = std::vector<std::string>;

namespace registertest {
namespace {

// Fixture for the import steps: each test gets a fresh session and shows a step inside a sheet
// built the way the assistant builds one, so the step's view loads and lays out at the sheet's
// size instead of standing alone.
class ImportSteps : public RegisterTest {
protected:
    // The step pushed on a sheet of the assistant's size, as the step before it pushes it.
    template <class Step>
    std::shared_ptr<Step> shown(const std::shared_ptr<ImportSession>& session) {
        // The sheet's root is a ChooseDestinationViewController on the same session, so the step
        // under test is pushed on top of it rather than being the root of the navigation stack.
        auto sheet = platform::make<VL2NavigationViewController>();
        sheet->initWithRootViewController(platform::make<ChooseDestinationViewController>(session));
        // The sheet is resized to the assistant's fixed width and height before it is presented,
        // so the pushed step is laid out at the size the layout checks below measure against.
        sheet->view()->Resize(ImportViewController::SheetWidth, ImportViewController::SheetHeight, false);
        screen->presentModalViewController(sheet, /*animated=*/true);
        // The step shares the root's session, so handlers a test sets on the session afterwards
        // are the ones the step's buttons and keys reach.
        auto step = platform::make<Step>(session);
        sheet->pushViewController(step, /*animated=*/true);
        return step;
    }
    // The texts of the static texts of a view tree, depth first.
    static Texts textsIn(const std::shared_ptr<VL2View>& view) {
        Texts texts;
        // A view may be both a static text and a container, so the two checks are independent; a
        // view's own text is pushed before its children's texts, which gives pre-order depth-first
        // output.
        if (auto text = std::dynamic_pointer_cast<VL2StaticTextView>(view)) texts.push_back(text->Text());
        // Views that are not containers end the recursion; children are visited in
        // VL2Surface_getViewList order, and each child's texts are appended whole before the next
        // child is visited.
        if (auto surface = std::dynamic_pointer_cast<VL2ContainerView>(view))
            for (const auto& child : surface->VL2Surface_getViewList()) {
                Texts inner = textsIn(child);
                texts.insert(texts.end(), inner.begin(), inner.end());
            }
        return texts;
    }

    // Built once per test; the empty-result case below makes a second, untouched session of its
    // own.
    std::shared_ptr<ImportSession> session = platform::make<ImportSession>();
};

TEST_F(ImportSteps, TheFirstStepNamesTheKindsAndItsTwoButtons) {
    // The comparison is exact, so the view tree must hold exactly these static texts in this order
    // and no others.
    auto first = shown<ImportViewController>(session);
    EXPECT_EQ(textsIn(first->view()),
              (Texts{"You can import the following types:", "• Penwick 1.x and 2.x (.pwk)",
                     "• Penwick 3.0 - 3.3 (.pwkd)", "• Comma-Separated Values (.csv)",
                     "• Single-Account QIF (.qif)"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<PWKPopoverContainerView>(first->view()));
    // Escape presses "Cancel", which raises the session's cancelled.
    int cancelled = 0;
    session->setCancelledHandler([&](ImportSession&) { ++cancelled; });
    // The press starts from chooseButton, not from the cancel button, so the cancel button is
    // found from a view beside it; the count of one shows the press reached the session's
    // cancelled handler a single time.
    EXPECT_TRUE(VL2PushButtonView::performCancelButtonNearView(first->chooseButton));
    EXPECT_EQ(cancelled, 1);
}

// These steps are created but never shown: view() loads each view without the step appearing, so
// the work objects that start on appearance must still be null.
TEST_F(ImportSteps, TheWorkingStepsShowTheirTextAndASpinner) {
    auto check = platform::make<FileCheckViewController>(session);
    auto root = check->view();
    // 450 by 300 is the size the step's view loads at by itself, checked before any sheet could
    // resize it.
    EXPECT_EQ(root->Width(), 450);
    EXPECT_EQ(root->Height(), 300);
    EXPECT_EQ(check->instructionLabel->Text(), "Checking file...");
    EXPECT_TRUE(check->spinner);
    EXPECT_FALSE(check->checker) << "the check starts when the step shows";

    auto processing = platform::make<ProcessViewController>(session);
    EXPECT_EQ(textsIn(processing->view()), Texts{"Processing file..."});
    EXPECT_TRUE(processing->spinner);
    EXPECT_FALSE(processing->processor);

    // The destination chooser is checked for the same fixed size as the file check step.
    auto destinations = platform::make<ChooseDestinationViewController>(session);
    EXPECT_EQ(destinations->view()->Width(), 450);
    EXPECT_EQ(destinations->view()->Height(), 300);
}

// One section, one row per text in list order, a one-line text in a row of the theme's standard height; "Finished",
// Return and Escape each raise finished.
TEST_F(ImportSteps, TheResultListsEveryTextInOrder) {
    // The rows are read back and compared with session->errors as a whole, so each text must
    // appear unchanged, quotes included, and in list order.
    session->errors = {"Unexpected value \"X\" line type found.", "2 addresse(s) found that were not imported.",
                       "Line 16: Date in unexpected format: xx/yy"};
    // A provider is set here, while the failed case further down leaves it unset; with three texts
    // present the heading still reads completed.
    session->provider = std::make_shared<int>(1);
    auto result = shown<ResultViewController>(session);
    auto& list = *result->errorTable;
    EXPECT_EQ(result->headingLabel->Text(), "File import completed.");
    EXPECT_TRUE(list.Visible());
    EXPECT_EQ(result->listViewNumberOfSections(list), 1);
    Texts rows;
    // Each row is fetched through the list's own cellForRowAtIndexPath, so the cell class, the
    // reuse identifier and the row height are all checked as the list makes them.
    for (int64_t row = 0; row < 3; ++row) {
        const auto path = VL2IndexPath::indexPathWithValues({0, row});
        auto cell = std::dynamic_pointer_cast<ResultRow>(list.cellForRowAtIndexPath(path));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->ReuseIdentifier, "error_cell");
        // A one-line text gets exactly the theme's standard row height, no more and no less.
        EXPECT_EQ(list.rectForCellAtIndexPath(path).Height, Vorlen2Theme::CurrentTheme()->StandardTableRowHeight());
        rows.push_back(cell->LabelView->Text());
    }
    EXPECT_EQ(rows, session->errors);

    // The list stands right under the heading, down to the buttons; a click on a row marks nothing.
    const auto heading = std::dynamic_pointer_cast<VL2View>(result->headingLabel->parent(/*root=*/false));
    const auto buttons = std::dynamic_pointer_cast<VL2View>(result->finishedButton->parent(/*root=*/false));
    ASSERT_TRUE(heading && buttons);
    EXPECT_EQ(list.Top(), heading->Frame().Bottom());
    // The heading's container may be at most 40 taller than its label, which keeps the gap between
    // the heading and the list small.
    EXPECT_LE(heading->Height(), result->headingLabel->Height() + 40);
    EXPECT_EQ(list.Frame().Bottom(), buttons->Top());
    const auto row = list.cellForRowAtIndexPath(VL2IndexPath::indexPathWithValues({0, 1}))->bounds(VL2View::WindowSpace);
    // The click lands 40 in from the left edge and 5 down from the top of the second row, inside
    // its text.
    headless->click(int(row->Left + 40), int(row->Top + 5));
    EXPECT_EQ(list.selectedRowCount(), 0);
    // rowCell holds the cells the list has made; none of them may be selected or even highlighted
    // after the click.
    for (const auto& cell : list.rowCell) EXPECT_FALSE(cell->Selected || cell->highlighted());
    // The click leaves keyboard focus on the list, so the Return and Escape presses below travel
    // from the list and must still reach the step's buttons.
    EXPECT_EQ(window->currentFocusView(), result->errorTable) << "the list has the keys";

    int finished = 0;
    session->setFinishedHandler([&](ImportSession&) { ++finished; });
    // Three ways to finish are counted in one go: the button push, Return and Escape, each raising
    // finished once, for a total of 3.
    result->finishedButton->simulatePush();
    for (uint32_t key : {platform::keysym::kReturn, platform::keysym::kEscape}) headless->pressKey(key);
    EXPECT_EQ(finished, 3);
}

// A text wider than the list wraps inside its row, which grows to hold every line, at every font size and after the
// list narrows; nothing is drawn past the list's right edge.
TEST_F(ImportSteps, ALongTextWrapsWholeInsideItsRow) {
    // Long enough to need several lines at the list's width, with commas and quotes that must
    // survive wrapping.
    const std::string longText =
        "Line 4812: Amount in unexpected format (the file's amounts are read with a comma before the cents): "
        "-1.234,56 in \"Transfer to Savings, Brokerage and the Holiday Account\"";
    session->errors = {"Short line.", longText};
    auto result = shown<ResultViewController>(session);
    // Shown as at the end of its fade-in, whatever the animation clock left over from earlier tests.
    for (const auto& view : window->VL2Surface_getViewList()) {
        if (std::dynamic_pointer_cast<VL2OverlayView>(view)) view->Opacity = 1.0;
    }
    auto& list = *result->errorTable;
    const auto path = VL2IndexPath::indexPathWithValues({0, 1});
    // Offset 0 is the normal font size and 4 a larger one; the list is reloaded after each change
    // so row heights are measured again with the new font.
    for (int64_t offset : {0, 4}) {
        SCOPED_TRACE(offset);
        Vorlen2Theme::CurrentTheme()->OffsetFontSize(offset);
        list.reload();
        // Both widths are computed when the loop starts, from the width the list has then: first
        // unchanged, then 100 narrower.
        for (int64_t width : {list.Width(), list.Width() - 100}) {
            SCOPED_TRACE(width);
            list.Resize(width, list.Height(), /*refresh=*/false);
            ASSERT_EQ(list.Width(), width);
            auto cell = std::dynamic_pointer_cast<ResultRow>(list.cellForRowAtIndexPath(path));
            ASSERT_TRUE(cell);
            auto& label = *cell->LabelView;
            VL2Graphics g;
            label.setupForSize(g);
            // StringHeight at the label's width gives the height of the wrapped text, so the label
            // must be at least that tall to show every line.
            EXPECT_GE(label.Height(), g.StringHeight(longText, label.Width()));
            EXPECT_GT(label.Height(), 2 * g.TextHeight()) << "the text takes several lines";
            const platform::Rect row = list.rectForCellAtIndexPath(path);
            // The list's rectangle for the row and the cell's own height must agree, otherwise
            // rows would overlap or leave gaps.
            EXPECT_EQ(row.Height, cell->Height());
            EXPECT_LE(label.bounds(VL2View::WindowSpace)->Right(), list.bounds(VL2View::WindowSpace)->Right());

            // Drawn: dark text in the row's lower half too, and none right of the label.
            headless->paint();
            const auto frame = cell->bounds(VL2View::WindowSpace);
            const auto text = label.bounds(VL2View::WindowSpace);
            int lowerHalf = 0;
            int beyond = 0;
            // Only the lower half of the row is scanned; dark pixels there prove the later wrapped
            // lines are drawn, not just the first.
            for (int y = int(frame->Top + frame->Height / 2); y < int(frame->Bottom()); ++y) {
                for (int x = int(frame->Left); x < int(frame->Right()); ++x) {
                    const uint32_t pixel = headless->pixel(x, y);
                    // A pixel whose low byte is 0x80 or more counts as background and is skipped.
                    if ((pixel & 0xFF) >= 0x80) continue;  // light: no ink
                    // Dark pixels left of the label's right edge count as drawn text, and dark
                    // pixels right of it count as overflow, which must stay at zero.
                    ++(x < int(text->Right()) ? lowerHalf : beyond);
                }
            }
            EXPECT_GT(lowerHalf, 0);
            EXPECT_EQ(beyond, 0);
        }
    }
    // The font offset belongs to the shared current theme, so it is put back to 0 for the tests
    // that follow.
    Vorlen2Theme::CurrentTheme()->OffsetFontSize(0);
}

// The step over 100,000 texts (some of several lines) opens and pages through its list from the keyboard measuring
// about the rows it shows, each drawn at its text's height.
TEST_F(ImportSteps, AHundredThousandTextsOpenAndPageMeasuringOnlyTheRowsShown) {
    // Counts every row-height request the list makes, then hands it to the real measurement, so
    // the rows keep their real heights.
    class CountingResult : public ResultViewController {
    public:
        using ResultViewController::ResultViewController;
        bool listViewHeightForRowAtIndexPath(VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path,
                                             int64_t& height) override {
            ++measured;
            return ResultViewController::listViewHeightForRowAtIndexPath(list, path, height);
        }
        int measured = 0;
    };
    // Every fifth text gets 30 extra words, so it spans several lines and the rows differ in
    // height, and a wrong height for any one row shifts every row drawn below it.
    for (int i = 0; i < 100000; ++i) {
        std::string text = "Line " + std::to_string(i * 7 + 3) + ": Date in unexpected format: xx/yy";
        if (i % 5 == 0) {
            for (int word = 0; word < 30; ++word) text += " unreadable";
        }
        session->errors.push_back(text);
    }
    auto result = shown<CountingResult>(session);
    auto& list = *result->errorTable;
    auto& theme = *Vorlen2Theme::CurrentTheme();
    // asked holds the request count seen so far; each check allows at most 60 new height requests
    // since the previous check and then moves asked up to the current count.
    int asked = result->measured;
    const auto check = [&](const char* step) {
        ASSERT_FALSE(list.rowCell.empty()) << step;
        EXPECT_LE(result->measured - asked, 60) << step;
        asked = result->measured;
        // The rows shown must stack with no gaps: each frame starts where the previous one ended
        // and is exactly as tall as ResultRow::heightFor gives for its own text at the frame's
        // width.
        double y = list.rowCell.front()->Frame().Top;
        for (size_t i = 0; i < list.rowCell.size(); ++i) {
            // visibleIndexPaths runs parallel to rowCell, so entry i gives the row number, in
            // index[1], of cell i.
            const int64_t row = list.visibleIndexPaths[i]->index[1];
            const platform::Rect frame = list.rowCell[i]->Frame();
            EXPECT_EQ(frame.Top, y) << step << ", row " << row;
            EXPECT_EQ(frame.Height, ResultRow::heightFor(session->errors[size_t(row)], frame.Width, theme))
                << step << ", row " << row;
            y += frame.Height;
        }
    };
    check("opened");
    for (const uint32_t key : {platform::keysym::kPageDown, platform::keysym::kPageDown, platform::keysym::kEnd,
                               platform::keysym::kPageUp, platform::keysym::kHome}) {
        // Every key must move the content; after the closing Home the content must be back at the
        // top, 0.
        const double before = list.ContentView->Top();
        EXPECT_TRUE(headless->pressKey(key)) << key;
        EXPECT_NE(list.ContentView->Top(), before) << key;
        check("after a key");
        // End must bring the last text, row 99999 of 100,000, into view.
        if (key == platform::keysym::kEnd) {
            EXPECT_EQ(list.visibleIndexPaths.back()->index[1], 99999);
        }
    }
    EXPECT_EQ(list.ContentView->Top(), 0);
}

// A single text and no provider: the heading reads failed, and the list still shows the text.
TEST_F(ImportSteps, AFailedRunSaysSoAndNoTextHidesTheList) {
    session->errors = {"Unsupported file type."};
    auto failed = shown<ResultViewController>(session);
    EXPECT_EQ(failed->headingLabel->Text(), "File import failed.");
    EXPECT_TRUE(failed->errorTable->Visible());
    // The sheet is closed before the next step is shown, so the second sheet is not presented over
    // the first.
    closeSheets();

    // A fresh session with no texts: the list is hidden, and the heading is the only static text
    // left in the view tree.
    auto empty = shown<ResultViewController>(platform::make<ImportSession>());
    EXPECT_EQ(empty->headingLabel->Text(), "File import completed.");
    EXPECT_FALSE(empty->errorTable->Visible());
    EXPECT_EQ(textsIn(empty->view()), Texts{"File import completed."});
}

}  // namespace
}  // namespace registertest
