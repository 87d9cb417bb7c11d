/*
 * Covers the toolbar view and its item captions: how a title is placed and drawn, and how items
 * attached to the toolbar move into its content row and are laid out with fixed gaps and flexible
 * spaces. It also checks how the add operations size new items, and how validation through the
 * responder chain dims and disables refused cells with a single repaint. The last tests cover how
 * the bar paints and how the toolbar and its cells archive. ToolbarViewTest makes a toolbar in the
 * test window, and its item helper attaches plain 30-high views to it. Expected numbers are traced
 * from the theme's 16-high control font and the fixed-metrics graphics.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/viewkit/controls/ToolbarTestSupport.h"
#include "viewkit/controls/VL2ToolbarButtonCell.h"
#include "viewkit/controls/VL2ToolbarHostCell.h"
#include "viewkit/controls/VL2ToolbarView.h"
#include "viewkit/views/VL2SpaceView.h"

using namespace toolbartest;
using platform::Variant;
using viewstest::FrameIs;
using viewstest::TestView;

namespace {

// ---- Item captions ----

TEST(ToolbarItemCaption, DrawsTheTitleCentredWithItsLineEndingAtTheBottomAndTwiceWhenPressed) {
    // This colour differs from the red set before each call, so the test can see that
    // DrawItemTitle sets it.
    const platform::Color colour(0x336699);
    struct Case {
        std::string title;
        double width;
        double bottom;
        bool pressed;
        std::vector<std::string> drawn;
    };
    // Titles measure 8 per character, lines 16 high with an ascent of 12.
    const std::vector<Case> cases = {
        {"Deposit", 80, 56, false, {"DrawString(\"Deposit\", 12, 52, 80, 1) #336699 pen 1"}},
        {"Deposit",
         80,
         56,
         true,
         {"DrawString(\"Deposit\", 12, 53, 80, 1) #336699 pen 1",
          "DrawString(\"Deposit\", 12, 52, 80, 1) #336699 pen 1"}},
        // Wider than the item: it starts left of the item and is condensed to the item's width, on one line.
        {"Withdrawal", 60.9, 40.5, false, {"DrawString(\"Withdrawal\", -9, 36, 60, 1) #336699 pen 1"}},
        {"", 40, 56, false, {"DrawString(\"\", 20, 52, 40, 1) #336699 pen 1"}},
    };
    for (const Case& c : cases) {
        auto g = fixedMetricsGraphics();
        g->setForeColor(platform::Color(0xFF0000));
        // At 8 per character, "Deposit" is 56 wide, so x = (80 - 56) / 2 = 12 and the baseline is
        // 56 - 16 + 12 = 52. Pressed, it is drawn one lower first, at 53, and again at 52.
        // "Withdrawal" is 80 wide in 60.9, so x = -9.55, shown as -9, and its baseline is 36.5,
        // shown as 36, with width 60.
        VL2ToolbarView::DrawItemTitle(*g, c.title, colour, c.width, c.bottom, c.pressed);
        EXPECT_EQ(g->lines(), c.drawn) << c.title << (c.pressed ? " pressed" : "");
        EXPECT_EQ(g->ForeColor(), colour) << "the colour stays set for the menu arrow";
    }
}

// ---- The toolbar ----

// A toolbar made in the window, before any item is added.
class ToolbarViewTest : public ToolbarTest {
protected:
    // Each test starts with an empty toolbar attached to the window.
    ToolbarViewTest() {
        toolbar = platform::make<VL2ToolbarView>();
        toolbar->Attach(window);
    }

    // A plain item of that width, 30 high, attached to the toolbar itself.
    std::shared_ptr<TestView> item(const std::string& name, double width) {
        // Attaching to the toolbar is what moves the view into the content row.
        auto view = TestView::create(name, Rect(0, 0, width, 30));
        view->Attach(toolbar);
        return view;
    }

    std::shared_ptr<VL2ToolbarView> toolbar;
};

TEST_F(ToolbarViewTest, ViewsAttachedToTheToolbarJoinTheRowAndLeaveItWhenAttachedElsewhere) {
    // Before any item is added, the toolbar's only subview is its content view, and validating
    // with no items is exercised.
    EXPECT_EQ(toolbar->Subviews(), VL2ViewList{toolbar->ContentView});
    EXPECT_TRUE(toolbar->ContentView->Subviews().empty());
    toolbar->validateItems();

    auto a = item("a", 40);
    auto b = item("b", 60);
    // Items attached to the toolbar end up in the content view, which becomes their surface, while
    // the toolbar's own subviews stay unchanged.
    EXPECT_EQ(toolbar->Subviews(), VL2ViewList{toolbar->ContentView});
    EXPECT_EQ(toolbar->ContentView->Subviews(), (VL2ViewList{a, b}));
    EXPECT_EQ(a->mSurface(), toolbar->ContentView);

    // A quiet detach leaves the view listed in the row; attaching it elsewhere takes it out of the row.
    a->Detach(/*refresh=*/false, /*quiet=*/true);
    // The quiet detach kept a in the row; only attaching it to the window removes it.
    a->Attach(window);
    EXPECT_EQ(toolbar->ContentView->Subviews(), VL2ViewList{b});
}

TEST_F(ToolbarViewTest, TheRowStartsAtFourEightApartAndFlexibleSpacesShareTheRest) {
    // Row heights depend on this font height: cells are 56 high and the bar is 64.
    ASSERT_EQ(Vorlen2Theme::CurrentTheme()->ControlFont->Height, 16);
    struct Case {
        std::string name;
        std::vector<double> widths;  // 0: a flexible space
        double toolbarWidth;
        std::vector<Rect> frames;
    };
    // For 400, items start at 4 with 8 between them: 4, 52, 120. The flexible space gets 400 - 8 -
    // 150 - 3 x 8 = 218, so the last item starts at 346. 30-high items sit at (64 - 30) / 2 = 17,
    // while spaces fill 4 to 60. At 401, two spaces split 211 into 105 each and leave a pixel
    // over. At 120 the share would be -62 and is clamped to 0.
    const std::vector<Case> cases = {
        {"one flexible space",
         {40, 60, 0, 50},
         400,
         {Rect(4, 17, 40, 30), Rect(52, 17, 60, 30), Rect(120, 4, 218, 56), Rect(346, 17, 50, 30)}},
        {"two flexible spaces share and leave the odd pixel",
         {40, 0, 60, 0, 50},
         401,
         {Rect(4, 17, 40, 30), Rect(52, 4, 105, 56), Rect(165, 17, 60, 30), Rect(233, 4, 105, 56),
          Rect(346, 17, 50, 30)}},
        {"narrower than the fixed items",
         {40, 60, 0, 50},
         120,
         {Rect(4, 17, 40, 30), Rect(52, 17, 60, 30), Rect(120, 4, 0, 56), Rect(128, 17, 50, 30)}},
    };
    for (const Case& c : cases) {
        // A fresh toolbar per case keeps earlier items out of the row.
        toolbar = platform::make<VL2ToolbarView>();
        toolbar->Attach(window);
        std::vector<std::shared_ptr<VL2View>> items;
        for (double width : c.widths) {
            if (width == 0) {
                toolbar->AddFlexibleSpace();
                // The new space is picked up as the last subview of the row.
                items.push_back(toolbar->ContentView->Subviews().back());
            } else {
                items.push_back(item("item", width));
            }
        }
        // Sizing to a width fixes the height at 64 and lays out the row.
        toolbar->AutoSizeHeight(c.toolbarWidth);
        EXPECT_TRUE(FrameIs(*toolbar, 0, 0, c.toolbarWidth, 64)) << c.name;
        EXPECT_TRUE(FrameIs(*toolbar->ContentView, 0, 0, c.toolbarWidth, 64)) << c.name;
        for (size_t i = 0; i < items.size(); ++i) {
            const Rect& f = c.frames[i];
            EXPECT_TRUE(FrameIs(*items[i], f.Left, f.Top, f.Width, f.Height)) << c.name << ", item " << i;
        }
    }
    // Every later resize lays the row out again.
    toolbar->Resize(300, 80, /*refresh=*/false);
    EXPECT_TRUE(FrameIs(*toolbar->ContentView->Subviews().back(), 246, 25, 50, 30));
}

TEST_F(ToolbarViewTest, TheAddOperationsMakeSizedItems) {
    auto search = TestView::create("search", Rect(0, 0, 60, 22));
    // A standard item is sized to the width of its caption and to the 56-high cell height.
    auto deposit = toolbar->AddStandardItem("Deposit", platform::Picture::create(32, 32), nullptr);
    auto host = toolbar->AddEmbeddedItem(search, "Search");
    toolbar->AutoSizeHeight(400);
    // Added after layout, the space sits at the origin with the toolbar's full height until the
    // next layout.
    toolbar->AddSpace(20);

    VL2Graphics measuring;
    measuring.setFont(Vorlen2Theme::CurrentTheme()->ControlFont);
    EXPECT_EQ(deposit->Caption, "Deposit");
    EXPECT_TRUE(FrameIs(*deposit, 4, 4, double(measuring.StringWidth("Deposit")), 56));
    EXPECT_EQ(host->embeddedView(), search);
    EXPECT_EQ(host->Height(), 56);
    EXPECT_EQ(host->Top(), 4);
    EXPECT_EQ(search->Top(), 9) << "a 22-high view in a 56-high cell with a caption";
    auto space = toolbar->ContentView->Subviews().back();
    EXPECT_TRUE(std::dynamic_pointer_cast<VL2SpaceView>(space));
    EXPECT_TRUE(FrameIs(*space, 0, 0, 20, 64)) << "as high as the toolbar, not yet laid out";
    // The intrinsic width sums the three items, the two 8-wide gaps and the 4-wide margin at each
    // end.
    EXPECT_EQ(toolbar->IntrinsicSize().Width, measuring.StringWidth("Deposit") + host->Width() + 20 + 2 * 8 + 2 * 4);
}

TEST_F(ToolbarViewTest, ValidationAsksTheResponderChainDimsRefusedCellsAndRepaintsOnce) {
    // The controller enables "newDeposit" and the host cells, and refuses "newTransfer".
    controller->answer("newDeposit");
    controller->answer("newTransfer");
    controller->answer("searchChanged");
    // Only a button cell whose action is newTransfer is refused. Anything else, including the host
    // cell, which is not a button cell, is enabled.
    controller->answer("validateToolbarItem", [](const platform::VariantArray& args) {
        auto cell = std::dynamic_pointer_cast<VL2ToolbarButtonCell>(Vorlen2Engine::VL2ObjectFromVariant(args.at(0)));
        return Variant(!cell || cell->actionSelector() != "newTransfer");
    });
    auto deposit = toolbar->AddStandardItem("Deposit", platform::Picture::create(32, 32), nullptr);
    deposit->addTarget(Variant(), VL2ButtonView::ActionEvent, "newDeposit");
    toolbar->AddFlexibleSpace();
    auto transfer = toolbar->AddStandardItem("Transfer", platform::Picture::create(32, 32), nullptr);
    transfer->addTarget(Variant(), VL2ButtonView::ActionEvent, "newTransfer");
    auto search = TestView::create("search", Rect(0, 0, 60, 22));
    search->addTarget(Vorlen2Engine::VL2ObjectVariant(controller), platform::fourCharCode("chgd"), "searchChanged");
    auto host = toolbar->AddEmbeddedItem(search, "Search");
    toolbar->AutoSizeHeight(500);
    // Cleared so that the check below sees only what validation invalidates.
    headless->clearInvalidations();

    toolbar->validateItems();
    EXPECT_EQ(deposit->Opacity, 1.0);
    EXPECT_EQ(transfer->Opacity, 0.5);
    EXPECT_FALSE(transfer->Enabled);
    EXPECT_TRUE(host->Enabled);
    // Dimming and disabling transfer repaints the whole 500 x 64 bar once.
    EXPECT_EQ(headless->invalidations(), (std::vector<platform::PixelRect>{{0, 0, 500, 64}}));

    // The dimmed cell ignores a click; the other sends its action.
    controller->calls.clear();
    // A disabled cell declines the press, so only the action of deposit reaches the controller.
    for (const auto& cell : {deposit, transfer}) {
        EXPECT_EQ(cell->DoMouseDown(5, 5), cell == deposit);
        cell->DoMouseUp(5, 5);
    }
    EXPECT_EQ(controller->calls, std::vector<std::string>{"controller.newDeposit"});

    // The dimmed cell is composited at half opacity: its blue icon shows half over the bar.
    for (const auto& cell : {deposit, transfer}) {
        // Filling both icons with solid blue lets the composited colour show each cell's opacity.
        cell->Image->graphics()->setDrawingColor(platform::Color(0x0000FF));
        cell->Image->graphics()->fillRectangle(0, 0, 32, 32);
    }
    auto g = fixedMetricsGraphics(500, 64);
    toolbar->DoPaint(*g, Rect(0, 0, 500, 64));
    const platform::RGBSurface pixels(g->picture);
    const platform::Color bar = Vorlen2Theme::CurrentTheme()->PrimaryBarColor;
    const platform::Color full = pixels.pixel(int(deposit->Left() + deposit->Width() / 2), 4 + 20);
    const platform::Color dimmed = pixels.pixel(int(transfer->Left() + transfer->Width() / 2), 4 + 20);
    EXPECT_EQ(full.value() & 0xFFFFFF, 0x0000FFu);
    // At half opacity, blue over the bar gives half of each bar channel, plus half of 255 in blue,
    // within 2 for rounding.
    EXPECT_NEAR(dimmed.red(), bar.red() / 2.0, 2);
    EXPECT_NEAR(dimmed.green(), bar.green() / 2.0, 2);
    EXPECT_NEAR(dimmed.blue(), (bar.blue() + 255) / 2.0, 2);
}

TEST_F(ToolbarViewTest, OpeningTheToolbarInASurfaceValidatesItsItems) {
    auto transfer = toolbar->AddStandardItem("Transfer", platform::Picture::create(32, 32), nullptr);
    transfer->addTarget(Variant(), VL2ButtonView::ActionEvent, "newTransfer");
    EXPECT_TRUE(transfer->Enabled);
    // Re-attaching the toolbar to a surface runs validation. With no answer for newTransfer along
    // the chain, the cell is disabled.
    toolbar->Detach();
    toolbar->Attach(window);
    EXPECT_FALSE(transfer->Enabled) << "nobody answers newTransfer";
}

TEST_F(ToolbarViewTest, PaintsTheBarAndItsSeparatorWhateverBorderBottomHolds) {
    auto theme = Vorlen2Theme::CurrentTheme();
    const std::vector<std::string> expected = {
        "FillRect(0, 0, 300, 64) " + themetest::hex(theme->PrimaryBarColor) + " pen 1",
        "DrawLine(0, 63, 300, 63) " + themetest::hex(theme->PanelSeparatorColor) + " pen 1"};
    toolbar->AutoSizeHeight(300);
    // The same bar fill and separator at row 63 are expected with BorderBottom on or off. The
    // whole 300-wide bar is drawn even though only (10, 10, 20, 20) was asked for.
    for (bool border : {true, false}) {
        toolbar->BorderBottom = border;
        auto g = fixedMetricsGraphics(300, 64);
        toolbar->DoPaint(*g, Rect(10, 10, 20, 20));
        EXPECT_EQ(g->lines(), expected) << border;
    }
}

TEST_F(ToolbarViewTest, OnlyTheCellsAreRegisteredAndEachArchivesAfterItsBase) {
    // Registration makes both cell classes creatable by name, while the toolbar itself is not.
    VL2ToolbarView::DeclareCodingClasses();
    EXPECT_TRUE(std::dynamic_pointer_cast<VL2ToolbarButtonCell>(viewstest::madeByRegistry("VL2ToolbarButtonCell")));
    EXPECT_TRUE(std::dynamic_pointer_cast<VL2ToolbarHostCell>(viewstest::madeByRegistry("VL2ToolbarHostCell")));
    EXPECT_EQ(viewstest::madeByRegistry("VL2ToolbarView"), nullptr);

    auto cell = toolbar->AddStandardItem("Deposit", nullptr, nullptr);
    auto host = toolbar->AddEmbeddedItem(TestView::create("search", Rect(0, 0, 60, 22)), "Search");
    toolbar->BorderBottom = false;
    struct Case {
        std::shared_ptr<VL2View> view;
        std::shared_ptr<VL2View> copy;
        size_t baseKeys;  // written before the class's own
        std::vector<std::string> own;
    };
    // The toolbar writes its own key after everything the container writes.
    viewstest::RecordingArchive containerArchive;
    // The key count of a plain container marks where the toolbar's own key must begin.
    platform::make<VL2ContainerView>()->encodeWithCoder(containerArchive);
    const size_t containerKeys = containerArchive.keys.size();
    const std::vector<Case> cases = {
        {toolbar, platform::make<VL2ToolbarView>(), containerKeys, {"borderbottom"}},
        {cell, platform::make<VL2ToolbarButtonCell>(), viewstest::kViewArchiveKeys.size() + 3, {"caption"}},
        {host, platform::make<VL2ToolbarHostCell>(), viewstest::kViewArchiveKeys.size(), {"caption", "membeddedview"}},
    };
    for (const Case& c : cases) {
        viewstest::RecordingArchive archive;
        c.view->encodeWithCoder(archive);
        ASSERT_EQ(archive.keys.size(), c.baseKeys + c.own.size()) << c.view->typeNameForCoder();
        EXPECT_EQ(std::vector<std::string>(archive.keys.begin() + long(c.baseKeys), archive.keys.end()), c.own);
        // Decoding must read each class's own keys last, after its base has read its keys.
        c.copy->initWithCoder(archive);
        EXPECT_EQ(std::vector<std::string>(archive.keysRead.end() - long(c.own.size()), archive.keysRead.end()), c.own)
            << c.view->typeNameForCoder();
    }
    EXPECT_FALSE(std::static_pointer_cast<VL2ToolbarView>(cases[0].copy)->BorderBottom);
    EXPECT_EQ(std::static_pointer_cast<VL2ToolbarButtonCell>(cases[1].copy)->Caption, "Deposit");
    auto hostCopy = std::static_pointer_cast<VL2ToolbarHostCell>(cases[2].copy);
    EXPECT_EQ(hostCopy->Caption, "Search");
    // The decoded host refers to the same embedded view object as the original.
    EXPECT_EQ(hostCopy->embeddedView(), host->embeddedView());
}

}  // namespace
