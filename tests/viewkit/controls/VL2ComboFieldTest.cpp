/*
 * Tests a combo field, which is a text field with a square accessory at its right. Owner acts as
 * both data source and delegate: it returns a scripted hint and suggestion list and logs what it
 * was asked. The fixture attaches the combo at (10, 10) and logs its focus and change events. An
 * accessory click goes to the delegate first. If the delegate lets it through, the data source's
 * suggestions appear in a headless popup menu, and the chosen item becomes the text. Other tests
 * cover layout, completion, focus relaying and the accessory's drawing.
 */
#include "viewkit/controls/VL2ComboField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas/Picture.h"
#include "platform/ui/Keys.h"
#include "tests/viewkit/controls/ControlsTestSupport.h"

using namespace controlstest;

namespace {

// A data source and delegate that answer what the test sets and log what they were asked.
class Owner : public platform::Object, public VL2ComboFieldDataSource, public VL2ComboFieldDelegate {
public:
    // Offers the hint only when it begins with the typed text, so "g" gets "Gas" and any other
    // start gets "".
    std::string comboFieldSuggestionForString(VL2ComboField&, const std::string& text) override {
        return Vorlen2Engine::VL2PhraseBeginsWith(hint, text) ? hint : "";
    }
    // Logs the text asked for, so tests can see that only the part before the selection is passed.
    std::vector<std::string> comboFieldSuggestionListForString(VL2ComboField&, const std::string& text) override {
        askedFor.push_back(text);
        return suggestions;
    }
    bool comboFieldActionForRightAccessoryView(VL2ComboField& combo, const std::shared_ptr<VL2View>& view) override {
        // Adds 1 when the view passed is the combo's own accessory and 100 otherwise. A count of
        // exactly 1 therefore proves one call with the right view.
        delegateAsked += view == combo.rightAccessoryView ? 1 : 100;
        // Returning true means the delegate handled the click, and the tests then expect no menu.
        return takesClick;
    }

    std::string hint = "Gas";
    std::vector<std::string> suggestions;
    bool takesClick = false;
    std::vector<std::string> askedFor;
    int delegateAsked = 0;
};

class ComboFields : public ControlsTest {
protected:
    ComboFields() {
        combo->Move(10, 10, /*refresh=*/false);
        combo->Attach(window);
        logEvents(combo, {VL2View::GotFocusEvent, VL2View::LostFocusEvent, VL2TextField::ChangedEvent});
    }

    // A click in the middle of the accessory.
    void clickAccessory() {
        // The accessory's frame is relative to the combo, so the combo's Left and Top are added to
        // get window coordinates.
        auto frame = combo->rightAccessoryView->Frame();
        headless->click(static_cast<int>(combo->Left() + frame.Left + frame.Width / 2),
                        static_cast<int>(combo->Top() + frame.Top + frame.Height / 2));
    }

    platform::HeadlessPopupMenus& popups() { return desktop.headlessPopupMenus(); }

    std::shared_ptr<VL2ComboField> combo = platform::make<VL2ComboField>();
    std::shared_ptr<Owner> owner = platform::make<Owner>();
};

}  // namespace

TEST_F(ComboFields, SizesFromItsTextFieldAndKeepsTheAccessoryAtTheRight) {
    const platform::Size field = combo->TextField->IntrinsicSize();
    // The width is the text field's width plus a square accessory as wide as the field is high,
    // plus three 1-pixel margins. The height is the field's plus 2. For example, a 100 x 20 field
    // gives a 123 x 22 combo.
    EXPECT_EQ(rectText(combo->Frame()), rectText(Rect(10, 10, field.Width + field.Height + 3, field.Height + 2)));
    const double side = field.Height;
    EXPECT_EQ(rectText(combo->rightAccessoryView->Frame()), rectText(Rect(field.Width + 2, 1, side, side)));
    EXPECT_EQ(rectText(combo->TextField->Frame()), rectText(Rect(1, 1, field.Width, side)));

    // Wider, the accessory keeps its square at the right and the text field ends one margin before it (with a
    // text field of 20 high, a combo 123 wide has the accessory 20 x 20 at (102, 1) and the text field 100 wide).
    combo->Resize(123, static_cast<int64_t>(side + 2), /*refresh=*/false);
    EXPECT_EQ(rectText(combo->rightAccessoryView->Frame()), rectText(Rect(122 - side, 1, side, side)));
    EXPECT_EQ(rectText(combo->TextField->Frame()), rectText(Rect(1, 1, 120 - side, side)));

    // A larger ButtonMargin changes only the intrinsic size (width + 6, height + 4). The current
    // frames are not laid out again.
    combo->ButtonMargin = 2;
    EXPECT_EQ(rectText(combo->rightAccessoryView->Frame()),
              rectText(Rect(122 - side, 1, side, side)));  // nothing moves
    EXPECT_EQ(combo->IntrinsicSize().Width, field.Width + field.Height + 6);
    EXPECT_EQ(combo->IntrinsicSize().Height, field.Height + 4);
}

TEST_F(ComboFields, AccessoryClickAsksTheDelegateThenShowsTheSuggestions) {
    struct Case {
        const char* name;
        bool delegate, takesClick, source;
        std::vector<std::string> suggestions;
        std::string text;
        int64_t selStart, selLength;
        std::optional<std::string> choice;  // scripted; nullopt dismisses
        std::vector<std::string> askedFor, shown;
        std::string after;
    };
    // In "completed tail left out", the text "gas" with "as" selected asks for "g" only. In "order
    // and duplicates kept", the list is shown exactly as returned, repeats included.
    const std::vector<Case> cases = {
        {"delegate takes the click", true, true, true, {"Gas"}, "g", 1, 0, "Gas", {}, {}, "g"},
        {"delegate lets the menu open", true, false, true, {"Gas"}, "g", 1, 0, "Gas", {"g"}, {"Gas"}, "Gas"},
        {"no source, no delegate", false, false, false, {"Gas"}, "g", 1, 0, std::nullopt, {}, {}, "g"},
        {"completed tail left out",
         false,
         false,
         true,
         {"Gas", "Gym"},
         "gas",
         1,
         2,
         "Gym",
         {"g"},
         {"Gas", "Gym"},
         "Gym"},
        {"order and duplicates kept", false, false, true, {"b", "a", "b"}, "", 0, 0, "a", {""}, {"b", "a", "b"}, "a"},
        {"shown as given", false, false, true, {"A&P", "-"}, "x", 1, 0, "-", {"x"}, {"A&P", "-"}, "-"},
        {"dismissed", false, false, true, {"Gas"}, "typed", 5, 0, std::nullopt, {"typed"}, {"Gas"}, "typed"},
        {"empty list", false, false, true, {}, "g", 1, 0, std::nullopt, {"g"}, {}, "g"},
    };
    // Another window in front: the menu still opens in the combo's own window.
    auto front = platform::make<VL2HostWindow>();
    // A second window is made active, so the check on the menu's window shows that the menu is
    // tied to the combo's window, not the active one.
    front->platformWindow()->show();
    front->platformWindow()->activate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combo->setViewDelegate(c.delegate ? owner : nullptr);
        combo->setDataSource(c.source ? owner : nullptr);
        owner->takesClick = c.takesClick;
        owner->suggestions = c.suggestions;
        owner->askedFor.clear();
        owner->delegateAsked = 0;
        combo->setText(c.text);
        combo->TextField->setSelStart(c.selStart);
        combo->TextField->setSelLength(c.selLength);
        // Counting the menus first lets the later size check see only the menu this click opens.
        const size_t menusBefore = popups().shown().size();
        // An answer is scripted only when a menu is expected. The pendingAnswers check at the end
        // then proves every scripted answer was used.
        if (!c.shown.empty()) {
            if (c.choice)
                popups().chooseNext(*c.choice == "A&P" ? "A&&P" : *c.choice);
            else
                popups().dismissNext();
        }
        events.clear();

        clickAccessory();

        EXPECT_EQ(owner->delegateAsked, c.delegate ? 1 : 0);
        EXPECT_EQ(owner->askedFor, c.askedFor);
        ASSERT_EQ(popups().shown().size(), menusBefore + (c.shown.empty() ? 0 : 1));
        if (!c.shown.empty()) {
            EXPECT_EQ(popups().shown().back().items, c.shown);
            EXPECT_EQ(popups().shown().back().window.lock(), window->platformWindow());
            const Rect accessory = *combo->rightAccessoryView->bounds(VL2View::WindowSpace);
            // The menu opens at the accessory's bottom-left corner in window coordinates.
            EXPECT_EQ(popups().shown().back().at.x, accessory.Left);
            EXPECT_EQ(popups().shown().back().at.y, accessory.Bottom());
        }
        EXPECT_EQ(combo->Text(), c.after);
        if (c.choice && !c.shown.empty()) {
            // After a choice, the text field holds the focus with its whole text selected.
            EXPECT_TRUE(combo->TextField->hasFocus());
            EXPECT_EQ(combo->TextField->selLength(), combo->TextField->textLength());
        }
        // Taking a choice from the menu fires no chgd event.
        EXPECT_EQ(std::count(events.begin(), events.end(), "chgd"), 0);
        // The focus is released so the next case starts unfocused.
        combo->TextField->ChangeFocus(VL2Surface::ReleaseFocus);
    }
    EXPECT_EQ(popups().pendingAnswers(), 0u);
}

TEST_F(ComboFields, AReleasedOwnerCountsAsAbsent) {
    combo->setDataSource(owner);
    combo->setViewDelegate(owner);
    // Releasing the test's reference leaves the combo with neither data source nor delegate: no
    // menu opens and no hint is given.
    owner.reset();
    clickAccessory();
    EXPECT_TRUE(popups().shown().empty());
    EXPECT_EQ(combo->autoCompleteHintForText("g"), "");
}

TEST_F(ComboFields, CompletesFromItsDataSourceElseItsPhraseList) {
    combo->TextField->ChangeFocus(VL2Surface::TakeFocus);
    combo->setDataSource(owner);
    // Typing "g" against the hint "Gas" gives "gas". The typed letter stays, and the tail "as" is
    // selected (start 1, length 2).
    EXPECT_TRUE(combo->TextField->DoKeyDown("g"));
    EXPECT_EQ(combo->Text(), "gas");
    EXPECT_EQ(combo->TextField->selStart(), 1);
    EXPECT_EQ(combo->TextField->selLength(), 2);

    combo->setDataSource(nullptr);
    // With no data source, the hint comes from the phrase list. Removing the list too leaves no
    // hint.
    auto phrases = platform::make<VL2AutoCompleteList>();
    phrases->addPhrase("Groceries");
    combo->setAutoCompleteList(phrases);
    EXPECT_EQ(combo->autoCompleteHintForText("gr"), "Groceries");
    combo->setAutoCompleteList(nullptr);
    EXPECT_EQ(combo->autoCompleteHintForText("gr"), "");
}

TEST_F(ComboFields, PassesFocusOnAsItsOwnEvents) {
    auto other = loggedField();
    other->Move(10, 100, /*refresh=*/true);
    events.clear();

    // Focusing the combo hands the focus to its text field. The field's focus changes are logged
    // as the combo's own gfcs and lfcs events.
    combo->ChangeFocus(VL2Surface::TakeFocus);
    EXPECT_TRUE(combo->TextField->hasFocus());
    other->ChangeFocus(VL2Surface::TakeFocus);
    EXPECT_EQ(events, (std::vector<std::string>{"gfcs", "lfcs"}));
    EXPECT_EQ(combo->VL2Surface_FirstFocusView(), combo->TextField);

    // Tab from the last field wraps to the combo's text field.
    events.clear();
    // The other field is last in the tab order, so Tab wraps round to the combo's text field.
    headless->pressKey(platform::keysym::kTab);
    EXPECT_TRUE(combo->TextField->hasFocus());
    EXPECT_EQ(events, std::vector<std::string>{"gfcs"});

    // The combo passes the next focus view on to its text field, so both report it.
    combo->setNextFocusView(other);
    EXPECT_EQ(combo->TextField->nextFocusView(), other);
    EXPECT_EQ(combo->nextFocusView(), other);
}

TEST_F(ComboFields, DrawsItsMenuButtonUnlessTheAccessoryShowsAPicture) {
    auto theme = Vorlen2Theme::CurrentTheme();
    // Samples the pixel 3 in from the accessory's left edge at mid-height and masks off the top
    // byte, leaving the colour.
    auto fill = [&] {
        headless->paint();
        const Rect a = combo->rightAccessoryView->Frame();
        return headless->pixel(static_cast<int>(combo->Left() + a.Left + 3),
                               static_cast<int>(combo->Top() + a.Top + a.Height / 2)) &
               0xFFFFFF;
    };
    EXPECT_EQ(fill(), theme->PrimaryColor.value());
    combo->Enabled = false;
    EXPECT_EQ(fill(), theme->DisabledPrimaryColor.value());
    combo->Enabled = true;
    // Once the accessory shows a picture, the menu button is no longer drawn. A fully transparent
    // picture therefore leaves the background colour showing.
    combo->rightAccessoryView->Image = platform::Picture::create(1, 1);  // fully transparent
    EXPECT_EQ(fill(), theme->BackgroundColor.value());
}
