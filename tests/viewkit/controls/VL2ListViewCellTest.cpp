/*
 * Tests list view cells in a headless 240 x 60 window under a theme with known primary and
 * background colours. RowCell draws a green dot after the base cell's paint, so the tests can see
 * the base cell's state painting happen first. The fixture reads pixels relative to the cell's
 * top-left corner. The tests cover the content view filling the cell, selection and menu-mark
 * painting, reset for reuse, the section and row accessors of an index path, and the detail cell's
 * horizontal stack.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/controls/VL2ListViewCell.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/views/VL2SpaceView.h"
#include "viewkit/views/VL2Stack.h"

using viewstest::FrameIs;
using viewstest::Rect;
using viewstest::TestView;

namespace {

// These are set on the theme, so pixel checks can compare against exact values.
constexpr uint32_t kPrimary = 0x1675BD;
constexpr uint32_t kBackground = 0xFFFFFF;

// A row cell of a screen: its own paint runs over the cell's state, drawing a dot at (50, 10).
class RowCell : public VL2ListViewCell {
public:
    // The content view starts at 10 x 10, and the tests expect it to end at the cell's full size.
    RowCell() : VL2ListViewCell(TestView::create("content", Rect(0, 0, 10, 10)), "row") {}
    int paints = 0;

protected:
    // The base paint runs first, so the dot at (50, 10) lies over any state fill. The counter
    // rises once per window paint.
    void PaintRect(VL2Graphics& g, const platform::Rect& area, int64_t layer) override {
        VL2ListViewCell::PaintRect(g, area, layer);
        ++paints;
        g.setForeColor(platform::Color(0x00FF00));
        g.FillRect(50, 10, 1, 1);
    }
};

// A 200 x 20 cell at (10, 10) in a headless window under a theme whose primary colour is 0x1675BD.
class ListCells : public testing::Test {
protected:
    ListCells() {
        application = platform::make<VL2Application>();
        auto theme = platform::make<VL2DefaultTheme>();
        theme->PrimaryColor = platform::Color(kPrimary);
        theme->BackgroundColor = platform::Color(kBackground);
        application->Theme = theme;
        window = platform::make<VL2HostWindow>();
        // This is the host window's platform window viewed as the headless type, which can paint
        // and report pixels.
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({0, 0, 240, 60});
        cell = platform::make<RowCell>();
        cell->setFrame(Rect(10, 10, 200, 20));
        cell->Attach(window);
    }
    // Clears the engine's application object, so nothing this fixture set up is left for the next
    // test.
    ~ListCells() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    // Offsets by the cell's (10, 10) origin and masks off the top byte. (0, 0) is therefore the
    // cell's own top-left pixel.
    uint32_t pixel(int x, int y) const { return headless->pixel(10 + x, 10 + y) & 0xFFFFFF; }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<RowCell> cell;
};

}  // namespace

TEST_F(ListCells, TheContentViewFillsTheCellAndStretchesWithIt) {
    EXPECT_EQ(cell->Subviews(), VL2ViewList{cell->ContentView});
    EXPECT_EQ(cell->ReuseIdentifier, "row");
    EXPECT_TRUE(cell->ContentView->Pinning->isFlexibleWidth());
    EXPECT_TRUE(cell->ContentView->Pinning->isFlexibleHeight());
    // Made at no size, the content took the cell's empty size and follows the cell from there.
    EXPECT_TRUE(FrameIs(*cell->ContentView, 0, 0, 200, 20));

    // A cell cannot be made without a content view.
    EXPECT_THROW(platform::make<VL2ListViewCell>(nullptr, "row"), platform::NilObjectException);
}

TEST_F(ListCells, TheCellPaintsItsStateUnderItsSubclassesDrawing) {
    struct Case {
        const char* name;
        bool selected;
        bool menuSelected;
        uint32_t middle;  // (100, 10)
        uint32_t edge;    // (1, 10): inside a 3-pixel outline
        uint32_t inside;  // (4, 10): just inside the outline
    };
    // Selected fills the whole cell with the primary colour. The menu mark alone draws only a
    // 3-pixel primary outline: x = 1 is primary and x = 4 is background. With both set, the full
    // fill wins.
    const Case cases[] = {
        {"neither", false, false, kBackground, kBackground, kBackground},
        {"selected", true, false, kPrimary, kPrimary, kPrimary},
        {"menu open", false, true, kBackground, kPrimary, kBackground},
        {"selected wins", true, true, kPrimary, kPrimary, kPrimary},
    };
    for (const Case& c : cases) {
        cell->Selected = c.selected;
        cell->MenuSelected = c.menuSelected;
        const int before = cell->paints;
        headless->paint();
        EXPECT_EQ(pixel(100, 10), c.middle) << c.name;
        EXPECT_EQ(pixel(1, 10), c.edge) << c.name;
        EXPECT_EQ(pixel(4, 10), c.inside) << c.name;
        // The dot stays green in every case, so the subclass's drawing always sits on top of the
        // cell's state.
        EXPECT_EQ(pixel(50, 10), 0x00FF00u) << c.name;
        EXPECT_EQ(cell->paints, before + 1) << c.name;
    }
}

TEST_F(ListCells, PreparingForReuseClearsTheSelectionAndHighlightButNotTheMenuMark) {
    cell->Selected = true;
    cell->MenuSelected = true;
    cell->setHighlighted(true);
    ASSERT_TRUE(cell->ContentView->highlighted());
    // prepareForReuse clears Selected and the highlight of both the cell and its content. It keeps
    // MenuSelected, the reuse identifier and the frame.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->Selected);
    EXPECT_FALSE(cell->highlighted());
    EXPECT_FALSE(cell->ContentView->highlighted());
    EXPECT_TRUE(cell->MenuSelected);
    EXPECT_EQ(cell->ReuseIdentifier, "row");
    EXPECT_TRUE(FrameIs(*cell, 10, 10, 200, 20));
}

TEST(VL2ListViewIndexPathCategory, SectionAndRowAreTheFirstTwoElements) {
    using namespace VL2ListViewIndexPathCategory;
    // Section is element 0 and row is element 1, so {3, 7} gives 3 and 7. A one-element path has
    // no row, an empty path has no section, and a null path throws a different exception.
    auto path = VL2IndexPath::indexPathWithValues({3, 7});
    EXPECT_EQ(section(path), 3);
    EXPECT_EQ(row(path), 7);
    EXPECT_THROW(section(nullptr), platform::NilObjectException);
    EXPECT_THROW(row(VL2IndexPath::indexPathWithValues({3})), platform::OutOfBoundsException);
    EXPECT_THROW(section(VL2IndexPath::indexPathWithValues()), platform::OutOfBoundsException);
}

TEST_F(ListCells, ADetailCellLaysOutALabelAndACaptionAtTheRightInTheThemesColours) {
    auto theme = application->Theme;
    // This style builds a horizontal stack with spacing and padding of 10, holding the label, a
    // space view and the detail.
    auto detail = platform::make<VL2ListViewDetailCell>(VL2ListViewDetailCell::LabelWithDetail, "detail");
    auto stack = std::dynamic_pointer_cast<VL2Stack>(detail->ContentView);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->Arrangement->Orientation, VL2ViewArrangement::Horizontal);
    EXPECT_EQ(stack->Arrangement->Spacing, 10);
    EXPECT_EQ(stack->Arrangement->Padding, 10);
    const VL2ViewList views = stack->Subviews();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0], detail->LabelView);
    EXPECT_NE(std::dynamic_pointer_cast<VL2SpaceView>(views[1]), nullptr);
    EXPECT_EQ(views[2], detail->DetailView);
    // The label uses the standard text colour and the detail the secondary one, each worked out
    // against the background for normal drawing and against the primary colour for highlighted
    // drawing.
    EXPECT_EQ(detail->LabelView->TextColor, theme->StandardTextColor(theme->BackgroundColor));
    EXPECT_EQ(detail->LabelView->HighlightedTextColor, theme->StandardTextColor(theme->PrimaryColor));
    EXPECT_EQ(detail->DetailView->TextColor, theme->SecondaryTextColor(theme->BackgroundColor));
    EXPECT_EQ(detail->DetailView->HighlightedTextColor, theme->SecondaryTextColor(theme->PrimaryColor));

    detail->LabelView->setText("Checking");
    detail->DetailView->setText("1,250.00");
    detail->setFrame(Rect(10, 40, 200, 20));
    detail->Attach(window);
    // With padding 10 in a 200-wide cell, the label starts at 10 and the detail ends at 190,
    // pushed right by the space view.
    EXPECT_EQ(detail->LabelView->Left(), 10);
    EXPECT_EQ(detail->DetailView->Right(), 190);

    // Highlighting the cell reaches its label and detail, and prepareForReuse clears it again.
    detail->setHighlighted(true);
    EXPECT_TRUE(detail->DetailView->highlighted());
    detail->prepareForReuse();
    EXPECT_FALSE(detail->LabelView->highlighted());

    // With style 7, the cell makes neither label nor detail, only an empty stack that still has
    // spacing and padding of 10.
    auto bare = platform::make<VL2ListViewDetailCell>(7, "bare");
    EXPECT_EQ(bare->LabelView, nullptr);
    EXPECT_EQ(bare->DetailView, nullptr);
    auto bareStack = std::dynamic_pointer_cast<VL2Stack>(bare->ContentView);
    ASSERT_NE(bareStack, nullptr);
    EXPECT_TRUE(bareStack->Subviews().empty());
    EXPECT_EQ(bareStack->Arrangement->Spacing, 10);
    EXPECT_EQ(bareStack->Arrangement->Padding, 10);
}
