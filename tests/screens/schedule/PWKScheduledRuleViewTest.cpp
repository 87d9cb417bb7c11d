/*
 * Tests the schedule rule row: a check box that, when ticked, adds a stepper, a number and either
 * one unit word or a unit popup. Each test builds its row through the fixture's rule helper, which
 * sets the captions, units and tags, points the row's action at an Owner, and attaches the row to
 * the test window. The Owner records, at each action, whether the stepper was visible and what the
 * option value was. That lets a test tell whether the action fires before or after the row
 * reshapes. The tests cover the two shapes, the click order, when the number updates, and how the
 * popup text maps back to selectedUnit.
 */
#include "screens/schedule/PWKScheduledRuleView.h"

#include "tests/screens/RegisterTestSupport.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2UpDownView.h"
#include "viewkit/core/Vorlen2Engine.h"

namespace registertest {
namespace {

using platform::Variant;

// Answers the row's 'actn' by name, noting what the row showed at that moment.
class Owner : public platform::Object, public VL2NamedActions {
public:
    // One entry is pushed per action, so the vectors record both the order and the count, and a
    // later check can prove that no second action came.
    std::vector<bool> stepperShownAtToggle;
    std::vector<bool> optionAtToggle;
    void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>&) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) override {}

protected:
    // Only "repeatRuleDidToggle" resolves; any other name gets an empty action. The lambda
    // captures this, which holds because the fixture keeps the Owner alive for the whole test.
    VL2Action findAction(const std::string& name) override {
        if (name != "repeatRuleDidToggle") return {};
        return [this](const platform::VariantArray& args) {
            // args.at(0) throws if the action carries no argument, so the row must send itself as
            // the first argument.
            auto rule =
                std::dynamic_pointer_cast<PWKScheduledRuleView>(Vorlen2Engine::VL2ObjectFromVariant(args.at(0)));
            stepperShownAtToggle.push_back(rule->tickerView->Visible());
            optionAtToggle.push_back(rule->optionValue());
            return Variant();
        };
    }
};

class RuleViewTest : public RegisterTest {
protected:
    // Each unit's tag is its name plus "-tag" (for example "Weeks" becomes "Weeks-tag"), so a test
    // can check the popup's selected tag. The selected index may be out of range on purpose, such
    // as -1 or 4.
    std::shared_ptr<PWKScheduledRuleView> rule(std::vector<std::string> units, int64_t selected = 0) {
        auto row = platform::make<PWKScheduledRuleView>();
        row->onText = "Repeat this entry every ";
        row->offText = "Repeat this entry...";
        row->unitText = units;
        for (const auto& unit : units) row->unitTag.push_back(Variant(unit + "-tag"));
        row->selectedUnit = selected;
        // The target is the Owner wrapped as a variant, and the action name is the one
        // Owner::findAction answers.
        row->addTarget(Vorlen2Engine::VL2ObjectVariant(owner), PWKScheduledRuleView::ActionEvent,
                       "repeatRuleDidToggle");
        // Places the row in the window without a redraw. The click test relies on the box's
        // window-space bounds that follow from this position.
        row->Move(10, 10, /*refresh=*/false);
        row->Attach(window);
        row->Setup();
        return row;
    }

    // A fresh Owner comes with each fixture instance, so every test starts with empty vectors.
    std::shared_ptr<Owner> owner = platform::make<Owner>();
};

// The two shapes: off shows the check box alone; on adds the stepper, the number and one unit word or the popup.
TEST_F(RuleViewTest, SetupShapesTheRow) {
    const std::vector<std::string> four{"Days", "Weeks", "Months", "Years"};
    struct Case {
        const char* name;
        std::vector<std::string> units;
        int64_t selected;
        bool on;
        const char* caption;
        bool unitWord;
        bool popup;
        const char* unitShown;
    };
    // With several units or none, the on shape shows the popup; only a single unit shows the plain
    // word. An out-of-range selection leaves the popup text empty, and selectedUnit keeps its
    // value, as the check below the table confirms.
    const Case cases[] = {
        {"off", four, 2, false, "Repeat this entry...", false, false, ""},
        {"on, several units", four, 2, true, "Repeat this entry every ", false, true, "Months"},
        {"on, no listed unit", four, -1, true, "Repeat this entry every ", false, true, ""},
        {"on, past the units", four, 4, true, "Repeat this entry every ", false, true, ""},
        {"on, no units", {}, 0, true, "Repeat this entry every ", false, true, ""},
        {"on, one unit", {"Entry"}, 3, true, "Repeat this entry every ", true, false, "Entry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = rule(c.units, c.selected);
        row->setOptionValue(c.on);
        EXPECT_EQ(row->optionView->text(), c.caption);
        EXPECT_TRUE(row->optionView->Visible());
        EXPECT_EQ(row->tickerView->Visible(), c.on);
        EXPECT_EQ(row->valueLabel->Visible(), c.on);
        EXPECT_EQ(row->unitLabelView->Visible(), c.unitWord);
        EXPECT_EQ(row->unitMenuView->Visible(), c.popup);
        // Compares the label's text in the single-unit case and the popup's text otherwise; in the
        // off case the popup text is expected to be empty.
        EXPECT_EQ(c.unitWord ? row->unitLabelView->Text() : row->unitMenuView->text(), c.unitShown);
        if (c.popup) {
            EXPECT_EQ(row->unitMenuView->rowCount(), static_cast<int64_t>(c.units.size()));
        }
        // A freshly set-up row shows "1" when on and "0" when off.
        EXPECT_EQ(row->valueLabel->Text(), c.on ? "1" : "0");
        EXPECT_EQ(row->selectedUnit, c.selected);
        // Detaching lets the next case's row use the window alone.
        row->Detach();
    }
}

// A click on the check box tells the owner while the row still has its old shape, then reshapes it; assigning
// optionValue reshapes without telling.
TEST_F(RuleViewTest, ClickTellsTheOwnerBeforeReshaping) {
    auto row = rule({"Days", "Weeks"});
    auto box = row->optionView->bounds(VL2Surface::WindowSpace);
    // The click lands 5 pixels in from the box's left edge, at its vertical middle.
    headless->click(static_cast<int>(box->Left + 5), static_cast<int>(box->Top + box->Height / 2));
    // The owner saw the stepper still hidden but the option already true: the value flips before
    // the action and the reshape comes after it.
    EXPECT_EQ(owner->stepperShownAtToggle, std::vector<bool>{false});
    EXPECT_EQ(owner->optionAtToggle, std::vector<bool>{true});
    EXPECT_TRUE(row->tickerView->Visible());
    row->setOptionValue(false);
    // Still one entry, because setOptionValue reshapes without sending the action.
    EXPECT_EQ(owner->optionAtToggle.size(), 1u);
    EXPECT_FALSE(row->tickerView->Visible());
}

// Values only store; the number follows at the next step or Setup, and the stepper keeps to its bounds.
TEST_F(RuleViewTest, TheNumberFollowsStepsAndSetup) {
    auto row = rule({"Entry"});
    row->setOptionValue(true);
    // setValue only stores the value; the label keeps showing "1" until a step or Setup.
    row->setValue(7);
    EXPECT_EQ(row->valueLabel->Text(), "1");
    // One step from the stored 7 gives 8 and refreshes the label.
    row->tickerView->didIncrement();
    EXPECT_EQ(row->valueLabel->Text(), "8");
    row->setValue(PWKScheduledRuleView::InitialMaximum);
    // A step from InitialMaximum leaves the value at 360, so the stepper holds there instead of
    // passing it.
    row->tickerView->didIncrement();
    EXPECT_EQ(row->value(), 360);
    EXPECT_EQ(row->valueLabel->Text(), "360");
    row->setValue(1);
    // Raising the minimum to 5 does not pull the stored 1 up, and Setup still shows "1".
    row->setMinValue(5);
    EXPECT_EQ(row->value(), 1);
    row->Setup();
    EXPECT_EQ(row->valueLabel->Text(), "1");
}

TEST_F(RuleViewTest, UnitChoiceUpdatesTheSelectedUnit) {
    auto row = rule({"Days", "Weeks", "Months"}, 2);
    row->setOptionValue(true);
    row->unitMenuView->setText("Weeks");
    // unitDidChange matches the popup text against the unit names: "Weeks" gives index 1 and tag
    // "Weeks-tag", while the unknown "Fortnights" gives -1.
    row->performMethod("unitDidChange", {Vorlen2Engine::VL2ObjectVariant(row->unitMenuView)});
    EXPECT_EQ(row->selectedUnit, 1);
    EXPECT_EQ(row->unitMenuView->selectedTag(), Variant("Weeks-tag"));
    row->unitMenuView->setText("Fortnights");
    row->performMethod("unitDidChange", {Vorlen2Engine::VL2ObjectVariant(row->unitMenuView)});
    EXPECT_EQ(row->selectedUnit, -1);
    // tickerValueDidChange can be called by name, but Setup cannot, even though the row has it, so
    // performMethod throws.
    EXPECT_TRUE(row->respondsToMethod("tickerValueDidChange"));
    EXPECT_THROW(row->performMethod("Setup", {}), VL2MethodNotFoundException);
}

}  // namespace
}  // namespace registertest
