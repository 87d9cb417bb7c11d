/*
 * Tests for VL2StateButtonView checkboxes and radio buttons. They cover box and label layout, how
 * a click steps the value and whether it fires 'actn' or the button's own Action, radio families
 * across windows, theme drawing, and property access by name. The `place` helper positions, sizes
 * and attaches a button, and the sizing is what arranges its hot spots. Clicks go through the
 * shared `click` helper at points in the button's own coordinates. ActionStateButton records each
 * time its Action runs, so a test can tell that path apart from a bound 'actn'.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/viewkit/controls/ButtonControlsTestSupport.h"
#include "tests/viewkit/theme/ThemeTestSupport.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/theme/VL2Graphics.h"

using namespace controlstest;

namespace {

// A state button that logs its own Action event.
class ActionStateButton : public VL2StateButtonView {
public:
    // One entry per Action call, holding mValue at that moment.
    std::vector<std::string> actions;

protected:
    // mValue is read inside Action, so the entry shows the value after the click's step, for
    // example "1" for a click from 0.
    void Action(const std::shared_ptr<Rect>&, int64_t, int64_t) override { actions.push_back(std::to_string(mValue)); }
};

class StateButtons : public ButtonControlsTest {
protected:
    // A checkbox or radio button 120 x 22 at (10, y) in the window, its spots arranged.
    std::shared_ptr<VL2StateButtonView> place(std::shared_ptr<VL2StateButtonView> button, int64_t y,
                                              const std::shared_ptr<VL2Surface>& surface = nullptr) {
        button->Move(10, y, /*refresh=*/false);
        // Resize is what lays out the box and label spots. Before the first resize the picture
        // rect is still empty.
        button->Resize(120, 22, /*refresh=*/false);
        // With no surface given, the button goes into the fixture's window. The radio test passes
        // a second window here.
        button->Attach(surface ? surface : window);
        return button;
    }
    // A click on the middle of the box.
    static bool clickBox(VL2StateButtonView& button) { return click(button, 6, 11); }
};

}  // namespace

TEST_F(StateButtons, TheBoxIsThirteenSixteenthsOfALineAndTheLabelFollowsFourUnitsRight) {
    auto box = VL2StateButtonView::Checkbox("Paid", false);
    VL2Graphics measure;
    measure.setFont(theme->ControlFont);
    const double label = double(measure.StringWidth("Paid"));
    const double line = double(measure.TextHeight());
    // The intrinsic width is the 13-unit box, a 4-unit gap and the label width. The intrinsic
    // height is 22.
    EXPECT_EQ(box->IntrinsicSize().Width, 4 + 13 + label);
    EXPECT_EQ(box->IntrinsicSize().Height, 22);

    EXPECT_EQ(rectText(*box->PictureRect), "(0, 0, 0, 0)");  // nothing is arranged before the first resize
    box->Resize(120, 23, /*refresh=*/false);
    // At height 23 the box is centred vertically: (23 − 13) / 2 = 5.
    EXPECT_EQ(rectText(*box->PictureRect), rectText(Rect(0, 5, 13, 13)));
    // The label starts at 13 + 4 = 17 and is centred on the view's middle line, 23 / 2 = 11.5.
    EXPECT_EQ(rectText(*box->LabelRect), rectText(Rect(17, 11.5 - line / 2, label, line)));
    ASSERT_EQ(box->HotSpot.size(), 2u);
    // The tagged lookup returns the same LabelRect object, not a copy.
    EXPECT_EQ(box->FindHotSpotWithTag("label"), box->LabelRect);
}

TEST_F(StateButtons, CheckboxClicksFireActnWithValues101AndTheGapBetweenTheSpotsIsDead) {
    auto box = place(VL2StateButtonView::Checkbox("Paid", false), 10);
    recorder->bind(*box, kActn, "actn");
    // Each click flips the checkbox, so three clicks from off give 1, 0, 1, and each 'actn'
    // carries the new value.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(clickBox(*box));
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"actn 1", "actn 0", "actn 1"}));
    EXPECT_TRUE(box->Value());
    EXPECT_EQ(box->ControlState(), VL2Control::State::On);

    // x = 15 falls between the box, which ends at 13, and the label, which starts at 17, so the
    // click is not taken and nothing is logged.
    EXPECT_FALSE(click(*box, 15, 11));  // between the box (to 13) and the label (from 17)
    EXPECT_TRUE(click(*box, 20, 11));   // the label is part of the button
    EXPECT_EQ(recorder->log.size(), 4u);

    box->setValue(true);
    box->Enabled = false;  // still drawn on, and deaf to clicks
    EXPECT_EQ(box->ControlState(), VL2Control::State::On);
    // A disabled button still reports On but refuses the click, and the log stays at four.
    EXPECT_FALSE(click(*box, 6, 11));
    EXPECT_EQ(recorder->log.size(), 4u);
}

TEST_F(StateButtons, ARadioTurnedOnTurnsItsFamilyOffInEveryWindowBeforeItsActn) {
    auto otherWindow = platform::make<VL2HostWindow>();
    auto clicked = place(VL2StateButtonView::Radio("A", 5, false), 10);
    auto sibling = place(VL2StateButtonView::Radio("B", 5, true), 40, otherWindow);
    auto otherFamily = place(VL2StateButtonView::Radio("C", 6, true), 70);
    auto checkbox = place(VL2StateButtonView::Checkbox("D", true), 100);
    // A checkbox given the same Family as the radios is not turned off when a radio in that family
    // comes on.
    checkbox->Family = 5;
    std::vector<bool> siblingDuringActn;
    recorder->bind(*clicked, kActn, "actn");
    // This records the sibling's value while 'actn' is delivered. A false here shows the family
    // was turned off before the event fired.
    recorder->onEvent = [&] { siblingDuringActn.push_back(sibling->Value()); };

    EXPECT_TRUE(clickBox(*clicked));
    EXPECT_EQ(recorder->log, std::vector<std::string>{"actn 1"});
    // The sibling is in another window yet is still turned off, while the radio in family 6 is
    // left alone.
    EXPECT_EQ(siblingDuringActn, std::vector<bool>{false});
    EXPECT_TRUE(clicked->Value());
    EXPECT_FALSE(sibling->Value());
    EXPECT_TRUE(otherFamily->Value());
    EXPECT_TRUE(checkbox->Value());

    // On, it ignores clicks: no event and no notice to the family.
    sibling->setValue(true);  // assigning tells no one
    EXPECT_TRUE(clicked->Value());
    // A radio that is already on takes the click but neither fires an event nor turns its family
    // off.
    EXPECT_TRUE(clickBox(*clicked));
    EXPECT_EQ(recorder->log.size(), 1u);
    EXPECT_TRUE(sibling->Value());
}

TEST_F(StateButtons, AClickStepsTheValueByTheRulesOrDoesNothing) {
    struct Case {
        const char* name;
        int64_t style;
        int64_t value;
        bool editable;
        bool bound;
        int64_t after;
        std::vector<std::string> fired;    // 'actn' as logged
        std::vector<std::string> actions;  // the button's own Action, with the value then
    };
    const Case cases[] = {
        {"a bound checkbox fires 'actn' only", VL2StateButtonPart::CheckboxStyle, 0, true, true, 1, {"actn 1"}, {}},
        {"nothing bound raises Action", VL2StateButtonPart::CheckboxStyle, 0, true, false, 1, {}, {"1"}},
        {"not editable does nothing", VL2StateButtonPart::CheckboxStyle, 0, false, true, 0, {}, {}},
        {"below the minimum, still below after the step",
         VL2StateButtonPart::RadioButtonStyle,
         -5,
         true,
         true,
         1,
         {"actn 1"},
         {}},
        {"a style that draws nothing still steps", 2, 0, true, true, 1, {"actn 1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->log.clear();
        auto button = platform::make<ActionStateButton>();
        button->SetupCheckbox("x");
        // WrapValue is turned off for every row, and the style and value are then set directly,
        // bypassing the checkbox setup.
        button->WrapValue = false;
        button->mStateStyle = c.style;
        button->mValue = c.value;
        button->Editable = c.editable;
        place(button, 10);
        if (c.bound) recorder->bind(*button, kActn, "actn");
        // Every click is reported as taken, even when the button is not editable and nothing
        // changes.
        EXPECT_TRUE(clickBox(*button));
        // The value ends at 1 in every editable row, including the radio that starts at −5 and the
        // style 2 button that draws nothing.
        EXPECT_EQ(button->mValue, c.after);
        EXPECT_EQ(recorder->log, c.fired);
        // The button's own Action runs only when no 'actn' is bound. A bound 'actn' takes its
        // place.
        EXPECT_EQ(button->actions, c.actions);
        // Each button is detached so the next row's button, placed at the same spot, is the only
        // one hit by its click.
        button->Detach();
    }
}

TEST_F(StateButtons, TheThemeDrawsTheBoxForACheckboxAndNothingForAnUnknownStyle) {
    auto box = place(VL2StateButtonView::Checkbox("Paid", true), 10);
    auto g = themetest::RecordingGraphics::create(120, 22);
    box->DoPaint(*g, Rect(0, 0, 120, 22));
    EXPECT_FALSE(g->calls.empty());
    bool labelDrawn = false;
    // The label "Paid" must appear among the recorded DrawString calls.
    for (const auto& call : g->calls) labelDrawn = labelDrawn || (call.op == "DrawString" && call.text == "Paid");
    EXPECT_TRUE(labelDrawn);

    box->mStateStyle = 2;
    auto none = themetest::RecordingGraphics::create(120, 22);
    box->DoPaint(*none, Rect(0, 0, 120, 22));
    // With style 2 the whole paint records nothing, the label included.
    EXPECT_TRUE(none->calls.empty());
}

TEST_F(StateButtons, BoolAndIntAreAnsweredByName) {
    auto box = VL2StateButtonView::Checkbox("Paid", true);
    using platform::VariantArray;
    // The check is true only when every name is known, so adding "title" makes it false.
    EXPECT_TRUE(box->DoPropertyCheck(VariantArray{"bool", "int"}));
    EXPECT_FALSE(box->DoPropertyCheck(VariantArray{"bool", "title"}));

    auto answers = platform::make<platform::Dictionary>();
    EXPECT_TRUE(box->DoPropertyGet(VariantArray{"bool", "int"}, answers));
    EXPECT_EQ(answers->at("bool"), platform::Variant(true));
    EXPECT_EQ(answers->at("int"), platform::Variant(int64_t(1)));

    auto values = platform::make<platform::Dictionary>();
    values->set("int", int64_t(7));
    values->set("title", "x");
    values->set("bool", true);
    // The set returns false because of "title", but "int" was applied first, as the following
    // check shows.
    EXPECT_FALSE(box->DoPropertySet(values));
    EXPECT_EQ(box->IntegerValue(), 7);  // applied before the unknown name stopped the set
}
