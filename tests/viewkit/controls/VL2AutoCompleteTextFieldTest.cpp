/*
 * Tests the auto-completing text field: typed keys finish the text from a phrase source, leaving
 * focus corrects the letter case, a phrase list given as source is kept alive while any other
 * source is held weakly, and an optional guess box lists the phrases under the field.
 * CompletingField logs its own lost-focus hook, and GuessingField makes one guess box on first
 * request and keeps it. The fixture's completing() builds a logged field over a new
 * VL2AutoCompleteList, so every test starts from its own list and the ControlsTest event log.
 */
#include "viewkit/controls/VL2AutoCompleteTextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Keys.h"
#include "tests/viewkit/controls/ControlsTestSupport.h"

using namespace controlstest;
using platform::Modifiers;

namespace {

namespace k = platform::keycode;

// A completing field that logs its own lost-focus event.
class CompletingField : public VL2AutoCompleteTextField {
public:
    std::vector<std::string> ownEvents;

protected:
    // The text is logged as it stands when the hook runs, so the focus test can show the case was
    // already corrected by then ("LostFocus ATM").
    void CompletionLostFocus() override { ownEvents.push_back("LostFocus " + Text()); }
};

// A completing field with a guess box of its own.
class GuessingField : public CompletingField {
public:
    // The box is made once and kept here, so every request, and the test's own pointer, reach the
    // same object even after the field lets go of it.
    std::shared_ptr<VL2AutoCompleteListBox> FindGuessBox() override {
        if (!box) box = platform::make<VL2AutoCompleteListBox>();
        return box;
    }
    std::shared_ptr<VL2AutoCompleteListBox> box;
};

class AutoCompleteField : public ControlsTest {
protected:
    template <class Field = CompletingField>
    std::shared_ptr<Field> completing(const std::vector<std::string>& phrases) {
        auto field = loggedField<Field>();
        auto list = platform::make<VL2AutoCompleteList>();
        for (const std::string& phrase : phrases) list->addPhrase(phrase);
        // Nothing else owns the list once this returns, so completion in these tests only works
        // because the field holds it strongly.
        field->setDataSource(list);  // the field keeps the list alive
        return field;
    }
};

}  // namespace

TEST_F(AutoCompleteField, KeysCompleteAtTheEndOfTheText) {
    // Reading the first row: "g" typed into an empty field gives "gas" with start 1 and length 2,
    // so the completed "as" stays selected for the next key to replace. Typing over a whole
    // selection ("abc") keeps the typed "a" and takes "TM" from the phrase. Tab takes the phrase's
    // own case and is not handled. Return and Enter both give "ATM" fully selected, but only
    // Return logs "actn". Escape drops the completed tail and logs "canc".
    const std::vector<KeyCase> cases = {
        {"", 0, 0, "g", {}, "gas", 1, 2, {}, true},
        {"gas", 1, 2, "a", {}, "gas", 2, 1, {}, true},
        {"gas", 1, 2, key(k::kTab), {}, "Gas", 3, 0, {}, false},
        {"abc", 0, 3, "a", {}, "aTM", 1, 2, {}, true},  // everything selected: the key alone is typed
        {"", 0, 0, "G", {.shift = true}, "G", 1, 0, {"chgd"}, true},
        {"gxs", 1, 0, "a", {}, "gaxs", 2, 0, {"chgd"}, true},
        {"", 0, 0, "x", {}, "x", 1, 0, {"chgd"}, true},
        {"gas", 1, 2, key(k::kBackspace), {}, "g", 1, 0, {"chgd"}, true},
        {"gas", 1, 2, key(k::kUpArrow), {}, "g", 1, 0, {}, true},
        {"g", 0, 0, key(k::kDownArrow), {}, "g", 1, 0, {}, true},
        {"gas", 1, 2, key(k::kLeftArrow), {}, "gas", 1, 0, {}, true},
        {"atm", 3, 0, key(k::kReturn), {}, "ATM", 0, 3, {"actn"}, true},
        {"atm", 3, 0, key(k::kEnter), {}, "ATM", 0, 3, {}, true},
        {"gas", 1, 2, key(k::kEscape), {}, "g", 1, 0, {"canc"}, true},
    };
    auto field = completing({"Gas", "ATM"});
    checkKeys(*field, cases);

    // Without completion every key is the text field's.
    field->DontAutoComplete = true;
    // Cleared first so "g" goes into an empty field instead of being added to what the last case
    // left.
    field->setText("");
    field->DoKeyDown("g");
    EXPECT_EQ(field->Text(), "g");
}

TEST_F(AutoCompleteField, LeavingCorrectsTheCaseUnlessTheSourceIsGone) {
    auto field = completing({"ATM"});
    field->ChangeFocus(VL2Surface::TakeFocus);
    field->DoKeyDown("a");
    field->DoKeyDown("t");
    field->DoKeyDown("m");
    EXPECT_EQ(field->Text(), "atm");
    // Releasing focus corrects "atm" to the phrase's case before the field's own lost-focus hook
    // runs.
    field->ChangeFocus(VL2Surface::ReleaseFocus);
    EXPECT_EQ(field->Text(), "ATM");
    EXPECT_EQ(field->ownEvents, std::vector<std::string>{"LostFocus ATM"});

    field->DontCorrectCase = true;
    field->setText("atm");
    // Called directly, so the flag is shown to stop correction here too and not only on the focus
    // path.
    field->matchTextCase();
    EXPECT_EQ(field->Text(), "atm");

    // A phrase list given as data source is kept alive; any other source is held weakly only.
    auto other = completing({});
    // The new list has no other owner, so it is still there afterwards.
    other->setDataSource(platform::make<VL2AutoCompleteList>());
    EXPECT_NE(other->dataSource(), nullptr);
    struct Source : VL2AutoCompleteDataSource {
        std::string autoCompleteHintForText(const std::string&) override { return "Gas"; }
    };
    auto source = std::make_shared<Source>();
    other->setDataSource(source);
    // Dropping the only strong reference empties the field's weak one; typing "g" then completes
    // nothing.
    source.reset();
    EXPECT_EQ(other->dataSource(), nullptr);
    other->setText("");
    other->DoKeyDown("g");
    EXPECT_EQ(other->Text(), "g");
}

TEST_F(AutoCompleteField, TheGuessBoxListsSortedGuessesBelowTheField) {
    auto field = completing<GuessingField>({"Rent", "Gas", "gasoline", "ATM"});
    // The array is taken before any typing and is expected sorted later, so the box sorts this
    // same array in place.
    VL2PhraseArray phrases =
        std::dynamic_pointer_cast<VL2AutoCompleteDataSourceGuessList>(field->dataSource())->autoCompleteGuessList();
    field->DoKeyDown("g");
    // No box is made without UseGuessBox, even though FindGuessBox could make one.
    EXPECT_EQ(field->guessBox(), nullptr) << "not without UseGuessBox";

    field->UseGuessBox = true;
    field->setText("");
    field->DoKeyDown("g");
    auto box = field->guessBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Visible());
    EXPECT_EQ(box->Frame().Left, 10);
    EXPECT_EQ(box->Frame().Top, 30);
    EXPECT_EQ(box->Frame().Width, 100);
    // Four rows of 17 plus 2: the box gets one row for each phrase in the list, including "Rent",
    // which does not fit "g".
    EXPECT_EQ(box->Frame().Height, 4 * 17 + 2);
    EXPECT_EQ(*phrases, (std::vector<std::string>{"ATM", "Gas", "gasoline", "Rent"})) << "the list itself is sorted";
    // Row 1 of the sorted list is "Gas", the phrase the field completed.
    EXPECT_EQ(box->ListIndex(), 1);
    EXPECT_EQ(field->Text(), "gas");

    struct Walk {
        char key;
        std::string text;
        int64_t row;
    };
    // Down and Up move one row and stop at the ends: the third Down stays on "Rent" at row 3 and
    // the last Up stays on "ATM" at row 0. Each move puts that row's phrase in the field, fully
    // selected.
    for (const Walk& w : {Walk{k::kDownArrow, "gasoline", 2}, Walk{k::kDownArrow, "Rent", 3},
                          Walk{k::kDownArrow, "Rent", 3}, Walk{k::kUpArrow, "gasoline", 2}, Walk{k::kUpArrow, "Gas", 1},
                          Walk{k::kUpArrow, "ATM", 0}, Walk{k::kUpArrow, "ATM", 0}}) {
        EXPECT_TRUE(field->DoKeyDown(key(w.key)));
        EXPECT_EQ(field->Text(), w.text);
        EXPECT_EQ(box->ListIndex(), w.row);
        EXPECT_EQ(field->selLength(), field->textLength());
    }
    events.clear();
    // With the box showing, Return only closes it: no action is logged, and the box ends hidden,
    // without an owner and with no rows.
    EXPECT_TRUE(field->DoKeyDown(key(k::kReturn)));
    EXPECT_TRUE(events.empty()) << "Return only closes a visible box";
    EXPECT_EQ(field->guessBox(), nullptr);
    EXPECT_FALSE(box->Visible());
    EXPECT_EQ(box->Owner, nullptr);
    EXPECT_EQ(box->RowCount(), 0);
}

TEST_F(AutoCompleteField, GuessBoxHeightKeysAndDoubleClick) {
    auto box = platform::make<VL2AutoCompleteListBox>();
    struct Case {
        std::vector<std::string> guesses;
        double height;
    };
    // Eight guesses give 6 × 17 + 2 = 104, so the height stops at six rows; two guesses give 2 ×
    // 17 + 2 = 36.
    for (const Case& c : {Case{{"a", "b", "c", "d", "e", "f", "g", "h"}, 104}, Case{{"b", "a"}, 36}}) {
        auto list = platform::make<VL2AutoCompleteList>();
        for (const std::string& guess : c.guesses) list->addPhrase(guess);
        box->loadDataSource(list);
        EXPECT_EQ(box->Frame().Height, c.height);
    }
    // An empty list clears the rows but keeps the 36 left by the case before.
    box->loadDataSource(platform::make<VL2AutoCompleteList>());
    EXPECT_EQ(box->Frame().Height, 36) << "an empty list leaves the size";
    EXPECT_EQ(box->RowCount(), 0);

    auto field = completing<GuessingField>({"Gas", "Rent"});
    field->UseGuessBox = true;
    field->DoKeyDown("r");
    box = field->guessBox();
    ASSERT_NE(box, nullptr);
    const int beeps = services().beepCount();
    // The box reports a key it has no use for as handled and beeps once.
    EXPECT_TRUE(box->DoKeyDown("x"));
    EXPECT_EQ(services().beepCount(), beeps + 1);

    // y 9 is inside the first 17-high row, which holds "Gas" in the sorted list. The first press
    // only gives the box focus. The second press puts "Gas" in the field fully selected, gives
    // focus back to the field and closes the box.
    box->DoMouseDown(5, 1 + 17 / 2);  // the first row
    EXPECT_TRUE(box->HasFocus);
    box->DoMouseDown(5, 1 + 17 / 2);
    EXPECT_EQ(field->Text(), "Gas");
    EXPECT_EQ(field->selLength(), 3);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->guessBox(), nullptr);
}
