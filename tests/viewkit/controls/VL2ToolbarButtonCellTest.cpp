/*
 * Tests a toolbar button cell's validation, click dispatch, popup menu, size and painting. Each
 * test uses a fresh recording cell, 80 by 56 at (100, 10), in the test window. RecordingCell logs
 * the cell's own Action and MenuAction hooks, so a test can see when neither a target binding nor
 * a delegate took the event. HookedItem runs test code from inside a menu choice. The validation
 * cases first set what the controller at the end of the chain answers. They then optionally make
 * an explicit target, bind 'actn' to "newDeposit" and call validate before reading Enabled and
 * Opacity.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas/Picture.h"
#include "platform/ui/Menus.h"
#include "tests/viewkit/controls/ToolbarTestSupport.h"
#include "viewkit/controls/VL2ToolbarButtonCell.h"
#include "viewkit/controls/VL2ToolbarView.h"

using namespace toolbartest;
using platform::Variant;

namespace {

// A cell that records its own Action and MenuAction events.
class RecordingCell : public VL2ToolbarButtonCell {
public:
    // One entry per hook call, in order.
    std::vector<std::string> events;

protected:
    // The frame argument is ignored; only the click position is recorded.
    void Action(const std::shared_ptr<Rect>&, int64_t x, int64_t y) override {
        events.push_back("Action " + std::to_string(x) + " " + std::to_string(y));
    }
    void MenuAction(const std::shared_ptr<platform::MenuItem>& chosen) override {
        // The chosen item's text identifies the choice.
        events.push_back("MenuAction " + chosen->text());
    }
};

// A menu item that runs a hook when it is chosen, before the menu call returns (as the menu's nested loop could).
class HookedItem : public platform::MenuItem {
public:
    explicit HookedItem(std::string text) : MenuItem(std::move(text)) {}
    // The hook runs first, then the choice reports handled.
    bool Event_MenuItemSelected() override {
        if (onChosen) onChosen();
        return true;
    }
    std::function<void()> onChosen;
};

// A cell "Deposit" 80 x 56 at (100, 10) in the window.
class ToolbarButtonCellTest : public ToolbarTest {
protected:
    // Every test starts with one cell already attached.
    ToolbarButtonCellTest() { replaceCell(); }

    // Detaches the cell and puts a new one in its place.
    void replaceCell() {
        // The old cell is detached before the member is overwritten.
        if (cell) cell->Detach();
        cell = platform::make<RecordingCell>();
        cell->Caption = "Deposit";
        cell->setFrame(Rect(100, 10, 80, 56));
        cell->Attach(window);
    }

    // A receiver that answers the action (unless empty) and, unless nullopt, "validateToolbarItem" with that answer.
    static std::shared_ptr<coretest::Actor> receiver(const std::string& action, std::optional<bool> validates) {
        auto made = platform::make<coretest::Actor>("target");
        answerWith(*made, action, validates);
        return made;
    }
    static void answerWith(coretest::Actor& actor, const std::string& action, std::optional<bool> validates) {
        // An empty action name adds no answer, and nullopt adds no validator.
        if (!action.empty()) actor.answer(action);
        // The validator captures its answer by value, so it does not depend on the optional after
        // this returns.
        if (validates) actor.answer("validateToolbarItem", [v = *validates](const auto&) { return Variant(v); });
    }
    // Binds 'actn' to "newDeposit" on the target; a null target leaves the receiver to the responder chain.
    void bindTo(const std::shared_ptr<coretest::Actor>& target) {
        // A null target becomes an empty Variant, which leaves the binding by name only.
        cell->addTarget(target ? Vorlen2Engine::VL2ObjectVariant(target) : Variant(), VL2ButtonView::ActionEvent,
                        "newDeposit");
    }

    void click(int64_t x, int64_t y) {
        cell->DoMouseDown(x, y);
        cell->DoMouseUp(x, y);
    }

    std::shared_ptr<RecordingCell> cell;
    // What the controller's "validateToolbarItem" answers where a test lets it vary.
    bool allowed = true;
    // Keeps the case's explicit target alive (the binding holds it weakly).
    std::shared_ptr<coretest::Actor> target;
};

TEST_F(ToolbarButtonCellTest, ValidationAsksTheTargetOrTheResponderChainAndDimsADisabledCell) {
    struct Case {
        std::string name;
        std::string targetAnswers;  // "": no explicit target
        std::optional<bool> targetValidates;
        std::string chainAnswers;  // what the controller at the end of the chain answers
        std::optional<bool> chainValidates;
        bool bound = true;
        bool enabled = false;
    };
    // An explicit target is enabled when its validator says so, or when it has no validator but
    // answers the action. A target without either stays disabled even when the chain's controller
    // would answer. By name, the controller at the end of the chain decides the same way. With
    // nothing bound, the cell is always disabled.
    const std::vector<Case> cases = {
        {"target answers True", "newDeposit", true, "", std::nullopt, true, true},
        {"target answers False", "newDeposit", false, "", std::nullopt, true, false},
        {"target without the validator, answering the action", "newDeposit", std::nullopt, "", std::nullopt, true,
         true},
        {"target without the validator nor the action", "other", std::nullopt, "newDeposit", true, true, false},
        {"by name, the chain's controller answers False", "", std::nullopt, "newDeposit", false, true, false},
        {"by name, the chain's controller answers True", "", std::nullopt, "newDeposit", true, true, true},
        {"by name, the chain's controller answers the action only", "", std::nullopt, "newDeposit", std::nullopt, true,
         true},
        {"by name, nobody answers the action", "", std::nullopt, "other", true, true, false},
        {"nothing bound", "", std::nullopt, "newDeposit", true, false, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh cell and a controller cleared of earlier answers, so no binding
        // or answer carries over.
        replaceCell();
        controller->actions.clear();
        answerWith(*controller, c.chainAnswers, c.chainValidates);
        target = c.targetAnswers.empty() ? nullptr : receiver(c.targetAnswers, c.targetValidates);
        if (c.bound) bindTo(target);
        cell->validate();
        EXPECT_EQ(cell->Enabled, c.enabled) << c.name;
        // A disabled cell is dimmed to half opacity.
        EXPECT_EQ(cell->Opacity, c.enabled ? 1.0 : 0.5) << c.name;
    }
    // Only the last case, "nothing bound", is still in effect here.
    EXPECT_EQ(cell->actionSelector(), "") << "nothing bound";
}

TEST_F(ToolbarButtonCellTest, TheValidatorGetsTheCellAndADelegateBindingIsDisabled) {
    std::vector<Variant> asked;
    controller->answer("newDeposit");
    // Records the first argument of each validation call.
    controller->answer("validateToolbarItem", [&](const platform::VariantArray& args) {
        asked.push_back(args.at(0));
        return Variant(true);
    });
    bindTo(nullptr);
    EXPECT_EQ(cell->actionSelector(), "newDeposit");
    cell->validate();
    ASSERT_EQ(asked.size(), 1u);
    // The validator receives the cell itself as its argument.
    EXPECT_EQ(Vorlen2Engine::VL2ObjectFromVariant(asked[0]), std::static_pointer_cast<VL2Object>(cell));

    // A delegate binding sends no method by name, so nothing can validate it.
    cell->addTarget([] {}, VL2ButtonView::ActionEvent);
    // With the delegate binding added, validate disables the cell and does not ask the validator
    // again.
    cell->validate();
    EXPECT_FALSE(cell->Enabled);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(ToolbarButtonCellTest, AClickSendsTheActionWithTheCellAndADimmedCellIgnoresClicks) {
    controller->answer("newDeposit");
    controller->answer("validateToolbarItem", [this](const auto&) { return Variant(allowed); });
    bindTo(nullptr);
    struct Case {
        bool allowed;
        Rect pressRelease;  // press at (Left, Top), release at (Width, Height)
        size_t sent;
    };
    // A release at x 120 lies outside the 80-wide cell. When the validator answers false, validate
    // dims the cell first.
    const std::vector<Case> cases = {
        {true, Rect(5, 5, 70, 50), 1},
        {true, Rect(5, 5, 120, 50), 0},  // released outside the cell
        {false, Rect(5, 5, 70, 50), 0},
    };
    for (const Case& c : cases) {
        allowed = c.allowed;
        cell->validate();
        controller->calls.clear();
        controller->callArgs.clear();
        cell->DoMouseDown(int64_t(c.pressRelease.Left), int64_t(c.pressRelease.Top));
        cell->DoMouseUp(int64_t(c.pressRelease.Width), int64_t(c.pressRelease.Height));
        // The controller names each call "controller.newDeposit". Exactly `sent` calls are
        // expected.
        EXPECT_EQ(controller->calls, std::vector<std::string>(c.sent, "controller.newDeposit"));
        if (c.sent) {
            EXPECT_EQ(Vorlen2Engine::VL2ObjectFromVariant(controller->callArgs.at(0).at(0)),
                      std::static_pointer_cast<VL2Object>(cell));
        }
        // After each click the press frame is cleared. The cell's own Action hook is never
        // reached, because the binding takes the click or the dimmed cell ignores it.
        EXPECT_FALSE(cell->DownFrame);
        EXPECT_EQ(cell->events, std::vector<std::string>{});
    }
}

TEST_F(ToolbarButtonCellTest, WithNothingBoundAClickRaisesTheCellsAction) {
    // With no binding and no menu, the click reaches the cell's own Action hook with its position.
    click(10, 20);
    EXPECT_EQ(cell->events, std::vector<std::string>{"Action 10 20"});
}

TEST_F(ToolbarButtonCellTest, ThePressOpensTheMenuBelowTheCellAndAChoiceFiresMenuActionOnly) {
    auto menu = platform::MenuItem::create("Deposit");
    menu->append(platform::MenuItem::create("Cheque"));
    menu->append(platform::MenuItem::create("Cash"));
    cell->Menu = menu;
    // The message form carries the event's information in the message's params.
    std::vector<std::shared_ptr<platform::Dictionary>> fired;
    controller->onMessage = [&](const auto&, const std::shared_ptr<VL2Message>& message) {
        fired.push_back(message->params);
    };
    // The menu choice goes to the controller as the "toolbar" message with code 'menu'.
    cell->addTarget(controller, VL2ToolbarButtonCell::MenuActionEvent, "toolbar", platform::fourCharCode("menu"));
    bool actionFired = false;
    cell->addTarget([&] { actionFired = true; }, VL2ButtonView::ActionEvent);
    auto& popups = desktop.headlessPopupMenus();

    // The headless popup picks "Cash" the next time a menu is shown.
    popups.chooseNext("Cash");
    click(10, 10);
    ASSERT_EQ(popups.shown().size(), 1u);
    EXPECT_EQ(popups.shown()[0].items, (std::vector<std::string>{"Cheque", "Cash"}));
    EXPECT_EQ(popups.shown()[0].at.x, 100);
    // The menu opens at the cell's left edge, 100, and at y 10 + 45.
    EXPECT_EQ(popups.shown()[0].at.y, 10 + 45);
    ASSERT_EQ(fired.size(), 1u);
    ASSERT_EQ(fired[0]->size(), 1u);
    // The message carries a single entry: MenuKey mapped to the chosen "Cash" item.
    EXPECT_EQ(fired[0]->at(VL2ToolbarButtonCell::MenuKey).toObject(), menu->children()[1]);
    // Choosing from the menu fires no Action and leaves the press, hover and drag state reset.
    EXPECT_FALSE(actionFired);
    EXPECT_FALSE(cell->DownFrame);
    EXPECT_FALSE(cell->MouseWithin);
    EXPECT_TRUE(cell->CancelDragging);

    // A dismissed menu is still shown, but nothing fires.
    popups.dismissNext();
    click(10, 10);
    EXPECT_EQ(popups.shown().size(), 2u);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(actionFired);

    // A menu call that fails still ends the press.
    popups.chooseNext("Nothing of the kind");
    // Choosing an item that isn't in the menu makes the press throw, but the press and hover state
    // are still cleared.
    EXPECT_THROW(cell->DoMouseDown(10, 10), platform::RuntimeException);
    EXPECT_FALSE(cell->DownFrame);
    EXPECT_FALSE(cell->MouseWithin);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(ToolbarButtonCellTest, AMenuChoiceWithoutABindingRaisesMenuActionUnlessTheCellLeftItsSurfaceMeanwhile) {
    auto menu = platform::MenuItem::create("Deposit");
    auto item = std::make_shared<HookedItem>("Cheque");
    menu->append(item);
    cell->Menu = menu;
    auto& popups = desktop.headlessPopupMenus();

    // With no binding, the choice reaches the cell's own MenuAction hook.
    popups.chooseNext("Cheque");
    click(10, 10);
    EXPECT_EQ(cell->events, std::vector<std::string>{"MenuAction Cheque"});

    // The cell is taken out of the window while its menu is open, and the window's last hold on it goes.
    std::weak_ptr<RecordingCell> weakCell = cell;
    // The hook detaches the cell and drops the fixture's pointer while the menu choice is being
    // handled.
    item->onChosen = [this] {
        cell->Detach();
        cell.reset();
    };
    popups.chooseNext("Cheque");
    // This local pointer is then the only thing shown here keeping the cell alive through the
    // press.
    auto pressed = weakCell.lock();
    pressed->DoMouseDown(10, 10);
    // Once the cell has left the window, the second choice adds no MenuAction entry.
    EXPECT_EQ(pressed->events, std::vector<std::string>{"MenuAction Cheque"});
    EXPECT_FALSE(pressed->DownFrame);
}

TEST_F(ToolbarButtonCellTest, IntrinsicSizeIsTheCaptionWidthByThreeAndAHalfFontHeights) {
    // With a 16-high font, three and a half heights come to 56.
    ASSERT_EQ(Vorlen2Theme::CurrentTheme()->ControlFont->Height, 16);
    VL2Graphics measuring;
    measuring.setFont(Vorlen2Theme::CurrentTheme()->ControlFont);
    // A 200 by 200 picture changes neither the width nor the height, which stays 56.
    cell->Image = platform::Picture::create(200, 200);
    EXPECT_EQ(cell->IntrinsicSize().Width, double(measuring.StringWidth("Deposit")));
    EXPECT_EQ(cell->IntrinsicSize().Height, 56);
    cell->Caption = "";
    // An empty caption gives a width of 0.
    EXPECT_EQ(cell->IntrinsicSize().Width, 0);
}

TEST_F(ToolbarButtonCellTest, PaintsThePictureAboveTheCaptionAndTheArrowOnlyWithAMenu) {
    // The caption is drawn at y 52, and one unit lower, at 53, when pressed.
    const std::string caption = "DrawString(\"Deposit\", 12, 52, 80, 1) " + themetest::hex(captionColour()) + " pen 1";
    const std::string pressedCaption =
        "DrawString(\"Deposit\", 12, 53, 80, 1) " + themetest::hex(captionColour()) + " pen 1";
    // The 16 by 16 picture is drawn at (24, 4) at twice its size, 32 by 32.
    const std::string picture = "DrawPicture(24, 4, 32, 32, 0, 0, 16, 16)";
    const std::string arrow = "FillArrow(57, 20, 7, 5, 0)";
    struct Case {
        std::string name;
        bool image;
        bool menu;
        bool pressed;
        std::vector<std::string> drawn;  // operations and their numbers
    };
    // The pressed case draws the lowered caption and then the normal one. The arrow appears only
    // when there is a menu.
    const std::vector<Case> cases = {
        {"picture and caption", true, false, false, {picture, caption}},
        {"with a menu", true, true, false, {picture, caption, arrow}},
        {"pressed", true, false, true, {picture, pressedCaption, caption}},
        {"no picture: the caption alone", false, false, false, {caption}},
    };
    for (const Case& c : cases) {
        cell->Image = c.image ? platform::Picture::create(16, 16) : nullptr;
        cell->Menu = c.menu ? platform::MenuItem::create("menu") : nullptr;
        // A pressed state needs both a press frame and the pointer inside the cell.
        cell->DownFrame = c.pressed ? std::make_shared<Rect>(0, 0, 80, 56) : nullptr;
        cell->MouseWithin = c.pressed;
        auto g = fixedMetricsGraphics(80, 56);
        cell->DoPaint(*g, Rect(0, 0, 80, 56));
        std::vector<std::string> drawn;
        for (const auto& call : g->calls) {
            std::string line = call.str();
            // Pictures and arrows are compared by their numbers; captions with their colour.
            if (call.op != "DrawString") line = line.substr(0, line.find(')') + 1);
            drawn.push_back(line);
        }
        EXPECT_EQ(drawn, c.drawn) << c.name;
    }
}

}  // namespace
