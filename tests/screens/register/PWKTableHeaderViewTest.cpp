#include "screens/register/PWKTableHeaderView.h"

#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/VL2Theme.h"

namespace registertest {
namespace {

// The register's seven columns (Date selected), in a header of the given width and height 20 at the window's
// top-left corner.
class HeaderTest : public RegisterTest {
protected:
    void build(int64_t width) {
        header = platform::make<PWKTableHeaderView>();
        header->Resize(width, 20, /*refresh=*/false);
        header->addColumn("Date", 110, true, false, "eventDate");
        header->addColumn("Type", 110, false, false, "type");
        header->addColumn("Description", 0, false, true, "description");
        header->addColumn("Deposit", 100, false, false, "deposit");
        header->addColumn("Withdrawal", 100, false, false, "withdrawal");
        header->addColumn("Balance", 100, false, false, "");
        header->addColumn("*", 16, false, false, "postedDate");
        header->LayoutSubviews();
    }
    std::vector<int64_t> lefts() const {
        std::vector<int64_t> result;
        for (const auto& cell : header->cells()) result.push_back(int64_t(cell->Left()));
        return result;
    }
    std::shared_ptr<PWKTableHeaderView> header;
};

TEST_F(HeaderTest, LaysColumnsEdgeToEdgeAndFlexibleTakesTheRest) {
    struct Case {
        int64_t width;
        std::vector<int64_t> lefts;
        int64_t flexibleWidth;
    };
    const Case cases[] = {
        {900, {0, 110, 220, 584, 684, 784, 884}, 364},
        {536, {0, 110, 220, 220, 320, 420, 520}, 0},
        // Narrower than the fixed columns: the flexible column gets no room instead of a negative width.
        {400, {0, 110, 220, 220, 320, 420, 520}, 0},
    };
    for (const auto& c : cases) {
        build(c.width);
        EXPECT_EQ(lefts(), c.lefts) << c.width;
        EXPECT_EQ(header->columnAtIndex(2)->Width(), c.flexibleWidth) << c.width;
    }
    // A resize lays out again; every cell takes the new height.
    build(900);
    header->Resize(1000, 24, /*refresh=*/false);
    EXPECT_EQ(header->columnAtIndex(2)->Width(), 464);
    EXPECT_EQ(header->columnAtIndex(6)->Left(), 984);
    EXPECT_EQ(header->columnAtIndex(6)->Height(), 24);
}

TEST_F(HeaderTest, SelectionAndLookups) {
    build(900);
    EXPECT_EQ(header->selectedCell(), header->columnAtIndex(0));
    header->selectCellAtIndex(3);
    EXPECT_EQ(header->selectedCell(), header->columnAtIndex(3));
    header->selectCell(platform::make<PWKTableHeaderCell>());
    EXPECT_EQ(header->selectedCell(), nullptr);
    header->selectCellAtIndex(9);
    EXPECT_EQ(header->selectedCell(), nullptr);
    EXPECT_THROW(header->columnAtIndex(7), platform::OutOfBoundsException);
    EXPECT_THROW(header->columnAtIndex(-1), platform::OutOfBoundsException);
    EXPECT_FALSE(header->columnAtIndex(5)->allowSelection);
    const auto& font = Vorlen2Theme::CurrentTheme()->ControlFont;
    EXPECT_EQ(header->IntrinsicSize().Height, font->Margin + font->Height);
}

// A click raises 'actn' with the cell, even when released outside it; a cell without identifier raises nothing.
TEST_F(HeaderTest, ClickRaisesActionOnSelectableCellsOnly) {
    build(900);
    header->Attach(window);
    std::vector<std::string> clicked;
    for (const auto& cell : header->cells()) {
        cell->addTarget([&clicked, text = cell->text] { clicked.push_back(text); }, PWKTableHeaderCell::ActionEvent);
    }
    headless->click(50, 10);
    headless->click(830, 10);
    headless->mouseDown(130, 10);
    headless->mouseUp(130, 300);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Date", "Type"}));
}

// The application theme's colours: the selected cell &h757578 with a white-ish title, the others &hEBEBF0, the
// separator &hD9D9D9 at the top and on the right edge; the triangle only on the selected cell, pointing its way.
TEST_F(HeaderTest, PaintsSelectedCellDarkerWithTriangle) {
    build(900);
    header->Attach(window);
    header->columnAtIndex(0)->ascending = true;
    headless->paint();
    EXPECT_EQ(headless->pixel(5, 10), 0xFF757578u);
    EXPECT_EQ(headless->pixel(115, 10), 0xFFEBEBF0u);
    EXPECT_EQ(headless->pixel(115, 0), 0xFFD9D9D9u);
    EXPECT_EQ(headless->pixel(109, 10), 0xFFD9D9D9u);
    // Ascending: the apex at the top of the 8 x 6 box at x 97..105, y 7..13; the base row is the widest.
    const uint32_t title = 0xFF000000u | Vorlen2Theme::CurrentTheme()->LightTextColor.value();
    EXPECT_EQ(headless->pixel(101, 12), title);
    EXPECT_NE(headless->pixel(98, 8), title);
    header->columnAtIndex(0)->ascending = false;
    header->Refresh();
    headless->paint();
    EXPECT_EQ(headless->pixel(101, 8), title);
    EXPECT_NE(headless->pixel(98, 12), title);
    // Unselected cells draw no triangle, whatever their direction.
    header->columnAtIndex(1)->ascending = true;
    header->Refresh();
    headless->paint();
    EXPECT_EQ(headless->pixel(211, 12), 0xFFEBEBF0u);
}

}  // namespace
}  // namespace registertest
