// Covers: viewkit/controls/VL2TextField.cpp, viewkit/controls/VL2TextFieldDrawing.cpp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "tests/support/RecordingArchive.h"
#include "tests/viewkit/controls/ControlsTestSupport.h"
#include "viewkit/core/VL2CodingFactory.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/desktop/VL2MenuItem.h"

using namespace controlstest;
using platform::Modifiers;
using platform::Variant;

namespace {

// Modifier sets used in the key table's modifier column and passed to hold() to press or release
// Shift.
const Modifiers kNone{};
const Modifiers kShift{.shift = true};
const Modifiers kOption{.option = true};

// A receiver of by-name key-target messages.
class KeyTargetReceiver : public platform::Object, public VL2NamedActions {
public:
    // The observer and message hooks do nothing; the tests only use the by-name actions.
    void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>&) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) override {}
    // One entry per action run, in call order, with " from field" added when the first argument
    // converts to an object.
    std::vector<std::string> calls;

protected:
    // Any name other than the two date actions gets an empty action, so the field has nothing it
    // can call for it.
    VL2Action findAction(const std::string& name) override {
        if (name != "incrementDate" && name != "decrementDate") return {};
        return [this, name](const platform::VariantArray& args) {
            // The key-target test expects "incrementDate from field", so the field passes an
            // object as the first argument.
            calls.push_back(name + (Vorlen2Engine::VL2ObjectFromVariant(args.at(0)) ? " from field" : ""));
            return Variant();
        };
    }
};

using TextField = ControlsTest;

}  // namespace

// ---- Model and editing ----

TEST_F(TextField, SelectionReplacementAndClampingKeepPositionsInsideTheText) {
    // Selecting 2..4 covers "cd". Replacing it with "xy" gives "abxyef", with the caret just after
    // the inserted text (4) and nothing selected.
    auto field = loggedField("abcdef");
    field->setSelStart(2);
    field->setSelLength(2);
    field->setSelText("xy");
    EXPECT_EQ(field->Text(), "abxyef");
    EXPECT_EQ(field->selStart(), 4);
    EXPECT_EQ(field->selLength(), 0);

    struct Case {
        int64_t start, length;  // asked for, in that order, on "abcde"
        int64_t wantStart, wantLength;
    };
    // On "abcde": a start of 99 clamps to the length 5, and -3 clamps to 0. A length of 10 from 3
    // is cut to the 2 characters left, and a negative length becomes 0.
    for (const Case& c : {Case{99, 0, 5, 0}, Case{-3, 0, 0, 0}, Case{3, 10, 3, 2}, Case{1, -1, 1, 0}}) {
        field->setText("abcde");
        field->setSelStart(c.start);
        field->setSelLength(c.length);
        EXPECT_EQ(field->selStart(), c.wantStart) << c.start << "/" << c.length;
        EXPECT_EQ(field->selLength(), c.wantLength) << c.start << "/" << c.length;
    }
    // Replacing the text clamps the cursor and the selection to it.
    field->setSelStart(3);
    field->setSelLength(2);
    // The old selection 3..5 lies past the new two-character text, so the start is pulled to 2 and
    // the length to 0.
    field->setText("ab");
    EXPECT_EQ(field->selStart(), 2);
    EXPECT_EQ(field->selLength(), 0);
    field->setText("");
    EXPECT_EQ(field->selStart(), 0);
    // None of the setters above added anything to the event log.
    EXPECT_TRUE(events.empty()) << "setting text or selection raises nothing";

    // Characters, not bytes: three positions, and Backspace takes a whole character.
    field->setText("é€漢");
    // In UTF-8 these take 2, 3 and 3 bytes, yet they count as three positions.
    EXPECT_EQ(field->textLength(), 3);
    field->setSelStart(99);
    EXPECT_EQ(field->selStart(), 3);
    // Backspace at the end removes the whole last character "漢", not its last byte.
    EXPECT_TRUE(field->DoKeyDown(key(platform::keycode::kBackspace)));
    EXPECT_EQ(field->Text(), "é€");
    // A point far to the right maps to the end of the shortened text, position 2.
    EXPECT_EQ(field->charPosAtXY(99, 10), 2);
}

// Each row gives the starting text, selection start and length, the key, the modifiers, then the
// expected text, start, length, events, whether the key was handled, and a last column that is 1
// only in the Option rows, where text and selection stay unchanged. Backspace at position 0
// changes nothing yet still raises 'chgd'. Shift+Left on 1..2 gives 0..2 and Shift+Right gives
// 1..3, so both keep 1 as the anchor. Plain Down on 2..4 only collapses to the selection's end
// (4), while End goes to the text's end (5).
TEST_F(TextField, KeyTable) {
    namespace k = platform::keycode;
    const std::vector<KeyCase> cases = {
        {"abc", 3, 0, key(k::kBackspace), kNone, "ab", 2, 0, {"chgd"}, true, 0},
        {"ab", 2, 0, key(k::kForwardDelete), kNone, "ab", 2, 0, {"chgd"}, true, 0},
        {"abc", 0, 0, key(k::kBackspace), kNone, "abc", 0, 0, {"chgd"}, true, 0},
        {"abc", 1, 1, key(k::kForwardDelete), kShift, "ac", 1, 0, {"chgd"}, true, 0},
        {"abc", 1, 0, key(k::kBackspace), kOption, "abc", 1, 0, {"chgd"}, true, 1},
        {"abc", 1, 1, key(k::kLeftArrow), kNone, "abc", 1, 0, {}, true, 0},
        {"abc", 1, 1, key(k::kRightArrow), kNone, "abc", 2, 0, {}, true, 0},
        {"abc", 1, 1, key(k::kLeftArrow), kShift, "abc", 0, 2, {}, true, 0},
        {"abc", 1, 1, key(k::kRightArrow), kShift, "abc", 1, 2, {}, true, 0},
        {"abc", 0, 0, key(k::kLeftArrow), kShift, "abc", 0, 0, {}, true, 0},
        {"abc", 1, 2, key(k::kRightArrow), kShift, "abc", 1, 2, {}, true, 0},
        {"abc", 1, 0, key(k::kLeftArrow), kOption, "abc", 1, 0, {}, true, 1},
        {"abc", 1, 0, key(k::kRightArrow), Modifiers{.shift = true, .option = true}, "abc", 1, 0, {}, true, 1},
        {"abcde", 2, 3, key(k::kUpArrow), kShift, "abcde", 0, 2, {}, true, 0},
        {"abcde", 2, 0, key(k::kDownArrow), kShift, "abcde", 2, 3, {}, true, 0},
        {"abcde", 2, 2, key(k::kDownArrow), kNone, "abcde", 4, 0, {}, true, 0},
        {"abcde", 2, 0, key(k::kHome), kNone, "abcde", 0, 0, {}, true, 0},
        {"abcde", 2, 0, key(k::kEnd), kNone, "abcde", 5, 0, {}, true, 0},
        {"abc", 0, 3, "x", kNone, "x", 1, 0, {"chgd"}, true, 0},
        {"ab", 1, 0, "é", kShift, "aéb", 2, 0, {"chgd"}, true, 0},
        {"abc", 1, 0, key(k::kReturn), kNone, "abc", 0, 3, {"actn"}, true, 0},
        {"abc", 1, 0, key(k::kEnter), kNone, "abc", 0, 3, {"actn"}, true, 0},
        {"abc", 1, 0, key(k::kEscape), kNone, "abc", 1, 0, {"canc"}, true, 0},
        {"abc", 1, 0, key(k::kTab), kNone, "abc", 1, 0, {}, false, 0},
        {"abc", 1, 0, key(k::kPageUp), kNone, "abc", 1, 0, {}, false, 0},  // other control keys are not typed
    };
    // A field with no text. The table sets up each row's starting state itself.
    auto field = loggedField();
    checkKeys(*field, cases);
}

TEST_F(TextField, UnboundReturnAndEscapeAndHeldButtonsLeaveKeysUnhandled) {
    // A plain ProbeField has no action or cancel binding. Return and Escape therefore report
    // unhandled, but Return still selects all.
    auto field = platform::make<ProbeField>();
    field->setText("abc");
    field->setFrame(Rect(10, 10, 100, 20));
    field->Attach(window);
    EXPECT_FALSE(field->DoKeyDown(key(platform::keycode::kReturn)));
    EXPECT_EQ(field->selLength(), 3) << "Return still selects all";
    EXPECT_FALSE(field->DoKeyDown(key(platform::keycode::kEscape)));

    field->setSelStart(3);
    // The press at (200, 200) lies outside the field's frame (10, 10, 100, 20). While that button
    // is held, typed keys are refused.
    headless->mouseDown(200, 200);
    EXPECT_FALSE(field->DoKeyDown("x"));
    headless->mouseUp(200, 200);
    EXPECT_EQ(field->Text(), "abc");
    // Once the button is released, the same key types again.
    EXPECT_TRUE(field->DoKeyDown("x"));
    EXPECT_EQ(field->Text(), "abcx");
}

TEST_F(TextField, KeyTargetsBindOneCharacterKeysToLiveTargets) {
    auto field = loggedField("5");
    auto receiver = platform::make<KeyTargetReceiver>();
    field->addKeyTarget(receiver, "+", "decrementDate");
    field->addKeyTarget(receiver, "+", "incrementDate");   // replaces
    field->addKeyTarget(receiver, "ab", "incrementDate");  // ignored: more than one character
    field->addKeyTarget(receiver, " ", "incrementDate");   // ignored: blank
    field->addKeyTarget(receiver, "=", " ");               // ignored: blank method
    field->addKeyTarget(nullptr, "=", "incrementDate");    // ignored: no target
    // The caret goes after "5", so any key that is typed is appended.
    field->setSelStart(1);
    // All three keys report handled. Only "+" reaches the receiver; "=" and "a" have no valid
    // binding and are typed.
    for (const char* typed : {"+", "=", "a"}) EXPECT_TRUE(field->DoKeyDown(typed)) << typed;
    EXPECT_EQ(receiver->calls, std::vector<std::string>{"incrementDate from field"});
    EXPECT_EQ(field->Text(), "5=a");

    auto other = platform::make<KeyTargetReceiver>();
    // "-" goes to a second receiver, so removing the first receiver's keys leaves this binding in
    // place.
    field->addKeyTarget(other, "-", "decrementDate");
    field->addKeyTarget(receiver, "*", "incrementDate");
    // The empty key drops both "+" and "*" of this receiver.
    field->removeKeyTarget(receiver, "");  // every key of the receiver
    // "+" is now typed instead of sent, and the receiver's call count stays at 1.
    EXPECT_TRUE(field->DoKeyDown("+"));
    EXPECT_EQ(receiver->calls.size(), 1u);
    EXPECT_EQ(field->Text(), "5=a+");
    // "-" reaches the other receiver and is not typed, so the text stays "5=a+".
    field->DoKeyDown("-");
    EXPECT_EQ(other->calls.size(), 1u);

    // A binding whose target is gone is dropped at its key, which is then typed.
    other.reset();
    // Dropping the test's last shared owner of the second receiver is enough for its binding to
    // count as gone. The binding does not keep the receiver alive.
    EXPECT_TRUE(field->DoKeyDown("-"));
    EXPECT_EQ(field->Text(), "5=a+-");
}

// ---- Actions, clipboard, properties, menu ----

TEST_F(TextField, EditActionsAreAnsweredOnlyWhenTheyCanAct) {
    auto field = loggedField("abc");
    struct Case {
        int64_t cursor, length;
        bool clipboard;
        bool copy, cut, paste, selectAll;
    };
    // A caret alone: nothing to copy or cut, no paste without clipboard text, selectAll available.
    // The whole text selected: selectAll is unavailable. A partial selection with clipboard text:
    // everything is available.
    for (const Case& c : {Case{1, 0, false, false, false, false, true}, Case{0, 3, true, true, true, true, false},
                          Case{1, 1, true, true, true, true, true}}) {
        field->setSelStart(c.cursor);
        field->setSelLength(c.length);
        // Each case sets its own clipboard state, either some text or an empty clipboard.
        c.clipboard ? services().setClipboardText("x") : services().clearClipboard();
        EXPECT_EQ(field->respondsToMethod("copy"), c.copy);
        EXPECT_EQ(field->respondsToMethod("cut"), c.cut);
        EXPECT_EQ(field->respondsToMethod("paste"), c.paste);
        EXPECT_EQ(field->respondsToMethod("selectAll"), c.selectAll);
    }
    field->setText("");
    EXPECT_FALSE(field->respondsToMethod("selectAll")) << "an empty text is wholly selected";
    // With the text empty, nothing can be copied, and performing an unavailable method throws
    // instead of being ignored.
    EXPECT_THROW(field->performMethod("copy", {}), VL2MethodNotFoundException);

    // Cut and paste: one 'chgd' each; pasted line ends and tabs become blanks.
    field->setText("abc");
    field->selectAll();
    field->performMethod("cut", {});
    EXPECT_EQ(services().clipboardText(), "abc");
    EXPECT_EQ(field->Text(), "");
    // "\r" and "\n" each become one blank and the tab another, giving "a  b c". That is 6
    // characters, with the caret after them at 6.
    services().setClipboardText("a\r\nb\tc");
    field->performMethod("paste", {});
    EXPECT_EQ(field->Text(), "a  b c");
    EXPECT_EQ(field->selStart(), 6);
    EXPECT_EQ(events, (std::vector<std::string>{"chgd", "chgd"}));

    // Secure mode shows and copies bullets; the property message still answers the real text.
    field->secure = true;
    field->setText("abc");
    field->selectAll();
    // One bullet per character, three in all.
    EXPECT_EQ(field->displayText(), "•••");
    field->performMethod("copy", {});
    EXPECT_EQ(services().clipboardText(), "•••");
    auto answers = platform::Dictionary::create();
    // The property message answers the stored text, not the bullets shown.
    EXPECT_TRUE(field->DoPropertyGet({Variant("text")}, answers));
    EXPECT_EQ(answers->at(Variant("text")).toText(), "abc");
}

TEST_F(TextField, PropertyMessagesKnowOnlyText) {
    auto field = loggedField("abc");
    // The check passes only when every asked name is known. Adding "color" makes the whole check
    // fail.
    EXPECT_TRUE(field->DoPropertyCheck({Variant("text")}));
    EXPECT_FALSE(field->DoPropertyCheck({Variant("text"), Variant("color")}));
    auto values = platform::Dictionary::create();
    values->set(Variant("text"), Variant("new text"));
    // A property set selects the whole new text, 8 characters, and raises no event.
    EXPECT_TRUE(field->DoPropertySet(values));
    EXPECT_EQ(field->Text(), "new text");
    EXPECT_EQ(field->selLength(), 8);
    EXPECT_TRUE(events.empty());
}

TEST_F(TextField, ContextualMenuTakesTheFocusAndOffersTheEditActions) {
    auto field = loggedField("abc");
    auto menu = platform::MenuItem::create("menu");
    // Building the menu at (5, 5) reports handled, and the field takes the focus as a result.
    EXPECT_TRUE(field->DoConstructContextualMenu(*menu, 5, 5));
    EXPECT_TRUE(field->hasFocus());
    std::vector<std::string> shown;
    for (const auto& item : menu->children()) {
        auto named = std::dynamic_pointer_cast<VL2MenuItem>(item);
        // Only items that are VL2MenuItem get "=selector" added, so the plain "-" separator shows
        // bare.
        shown.push_back(item->text() + (named ? "=" + named->actionSelector : ""));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Cut=cut", "Copy=copy", "Paste=paste", "-", "Select All=selectAll"}));
}

TEST_F(TextField, WordsAroundPositions) {
    auto field = loggedField("ab cd");
    struct Case {
        int64_t position;
        bool found;
        int64_t start, length;
    };
    // On "ab cd": position 0 picks "ab". Position 2, the blank, picks the following word "cd" at
    // 3..5. Position 4 lies inside "cd". Position 5, the end, finds nothing.
    for (const Case& c : {Case{0, true, 0, 2}, Case{2, true, 3, 2}, Case{4, true, 3, 2}, Case{5, false, 0, 0}}) {
        // The selection is reset before each case, so a miss shows as 0..0 rather than the
        // previous word.
        field->setSelStart(0);
        field->setSelLength(0);
        EXPECT_EQ(field->selectWordAtPosition(c.position), c.found) << c.position;
        EXPECT_EQ(field->selStart(), c.start) << c.position;
        EXPECT_EQ(field->selLength(), c.length) << c.position;
    }
    field->setText("hello world");
    struct RangeCase {
        int64_t start, end, position, length;
    };
    // On "hello world": 3..3 and 0..0 give "hello" (0, 5), and 8..11 gives "world" (6, 5). The
    // out-of-range -5..99 gives the whole text (0, 11).
    for (const RangeCase& c : {RangeCase{3, 3, 0, 5}, RangeCase{6, 6, 0, 11}, RangeCase{0, 0, 0, 5},
                               RangeCase{8, 11, 6, 5}, RangeCase{-5, 99, 0, 11}}) {
        // With apply false, only the returned range is checked.
        auto range = field->selectWordRangeFromCharPosition(c.start, c.end, /*apply=*/false);
        EXPECT_EQ(range->position, c.position) << c.start << "-" << c.end;
        EXPECT_EQ(range->length, c.length) << c.start << "-" << c.end;
    }
    // With apply true, the computed word becomes the selection.
    field->selectWordRangeFromCharPosition(8, 8, /*apply=*/true);
    EXPECT_EQ(field->SelText(), "world");
}

// ---- Focus and caret ----

TEST_F(TextField, FocusSelectsAllAndTheCaretBlinksOnTheTimer) {
    auto field = loggedField("abc");
    field->setSelStart(1);
    // Taking the focus selects all, even though the caret was at 1.
    field->ChangeFocus(VL2Surface::TakeFocus);
    EXPECT_TRUE(field->focused());
    EXPECT_EQ(field->selLength(), 3) << "tabbing in selects all";
    desktop.advance(VL2TextField::CaretBlinkPeriod);
    // While something is selected, a full period passes without hiding the caret.
    EXPECT_TRUE(field->caretShown()) << "no blinking over a selection";

    field->setSelLength(0);
    desktop.advance(VL2TextField::CaretBlinkPeriod);
    // With the selection collapsed, one full period hides the caret.
    EXPECT_FALSE(field->caretShown());
    field->DoKeyDown("x");
    EXPECT_TRUE(field->caretShown()) << "typing shows the caret";
    // One tick short of a period after the keystroke, the caret is still visible.
    desktop.advance(VL2TextField::CaretBlinkPeriod - 1);
    EXPECT_TRUE(field->caretShown()) << "typing restarts the period";

    // Deactivating the window hides the caret at once, and reactivating shows it at once.
    headless->deactivate();
    EXPECT_FALSE(field->caretShown());
    desktop.advance(VL2TextField::CaretBlinkPeriod * 3);
    EXPECT_FALSE(field->caretShown()) << "the timer is off in an inactive window";
    headless->activate();
    EXPECT_TRUE(field->caretShown());

    field->ChangeFocus(VL2Surface::ReleaseFocus);
    EXPECT_FALSE(field->focused());
    // After the focus is released, the caret's state is frozen: three periods leave it as it was.
    const bool shown = field->caretShown();
    desktop.advance(VL2TextField::CaretBlinkPeriod * 3);
    EXPECT_EQ(field->caretShown(), shown);
}

// ---- Mouse ----

TEST_F(TextField, ClicksPlaceTheCaretAndRepeatedClicksSelectWordsAndAll) {
    auto field = loggedField("ab cd");
    // The test puts each character at x = 3 plus the width of the text before it.
    const int64_t b = 3 + widthOf("a");  // the start of "b" in the field
    const int64_t bEnd = 3 + widthOf("ab");
    const int64_t d = 3 + widthOf("ab c");
    const int64_t end = 3 + widthOf("ab cd");
    struct Case {
        int64_t x, y, position;
    };
    // A click lands on the nearer character boundary. x 2 gives 0, the left half of "b" gives 1,
    // the right half of "b" gives 2, and the right half of "d" gives 5. A click below the field (y
    // 30) gives the end; one above (y -1) gives the start.
    for (const Case& c : {Case{2, 10, 0}, Case{50, 30, 5}, Case{50, -1, 0}, Case{d + 1, 10, 4}, Case{end - 1, 10, 5},
                          Case{b + 1, 10, 1}, Case{bEnd - 1, 10, 2}}) {
        // Waiting 1000 ms between clicks keeps each one a single click.
        desktop.advance(1000);  // a new click series each time
        EXPECT_TRUE(field->DoMouseDown(c.x, c.y)) << c.x << "," << c.y;
        field->DoMouseUp(c.x, c.y);
        EXPECT_EQ(field->selStart(), c.position) << c.x << "," << c.y;
        EXPECT_EQ(field->selLength(), 0);
    }
    EXPECT_TRUE(field->focused());
    EXPECT_EQ(field->selStart(), 2) << "the click's caret survives the focus it gave";

    // The right half of "b" (position 2): a double click selects "cd"; a triple click all; a fourth nothing; a
    // fifth is a single click again.
    struct Click {
        bool handled;
        int64_t start, length;
    };
    // Position 2 is the boundary before the blank, so the double click selects the following word
    // "cd". The triple click selects all and reports unhandled, as does the fourth, which keeps
    // that selection. The fifth click starts a new series.
    const Click series[] = {{true, 2, 0}, {true, 3, 2}, {false, 0, 5}, {false, 0, 5}, {true, 2, 0}};
    desktop.advance(1000);
    for (const Click& click : series) {
        EXPECT_EQ(field->DoMouseDown(bEnd - 1, 10), click.handled);
        field->DoMouseUp(bEnd - 1, 10);
        EXPECT_EQ(field->selStart(), click.start);
        EXPECT_EQ(field->selLength(), click.length);
    }
    // A double click beyond the last word acts as a single click.
    desktop.advance(1000);
    // Two quick presses past the text: the second one is a double click at position 5, where no
    // word is found.
    field->DoMouseDown(end + 20, 10);
    EXPECT_TRUE(field->DoMouseDown(end + 20, 10));
    EXPECT_EQ(field->selLength(), 0);
}

TEST_F(TextField, DragsSelectFromTheAnchorAndShiftClicksKeepIt) {
    auto field = loggedField("ab cd");
    const int64_t afterB = 3 + widthOf("ab");
    const int64_t afterD = 3 + widthOf("ab cd");
    // The press after "ab" sets the anchor at position 2.
    field->DoMouseDown(afterB, 10);
    bool cancelled = false;
    field->DoMouseDrag(afterD, 10, cancelled);
    EXPECT_EQ(field->selStart(), 2);
    EXPECT_EQ(field->selLength(), 3);
    // Dragging left of the anchor to x 2, position 0, selects 0..2 and keeps the anchor at 2.
    field->DoMouseDrag(2, 10, cancelled);
    EXPECT_EQ(field->selStart(), 0);
    EXPECT_EQ(field->selLength(), 2);
    field->DoMouseUp(2, 10);

    desktop.advance(1000);
    hold(kShift);
    // The Shift-click at the end extends from the earlier anchor 2 instead of moving it. Shift is
    // released before the drag.
    field->DoMouseDown(afterD, 10);
    hold(kNone);
    field->DoMouseDrag(afterD, 10, cancelled);
    EXPECT_EQ(field->selStart(), 2) << "extended from the earlier anchor";
    EXPECT_EQ(field->selLength(), 3);

    // After a double click drags extend by words.
    desktop.advance(1000);
    field->setText("hello big world");
    const int64_t inHello = 3 + widthOf("he");
    // Two presses make a double click inside "hello". The drag into "world" then extends to whole
    // words, covering all 15 characters.
    field->DoMouseDown(inHello, 10);
    field->DoMouseDown(inHello, 10);
    field->DoMouseDrag(3 + widthOf("hello big wo"), 10, cancelled);
    EXPECT_EQ(field->selStart(), 0);
    EXPECT_EQ(field->selLength(), 15);
}

TEST_F(TextField, DraggingOutsideScrollsInGrowingStepsAtMostEveryElevenTicks) {
    // 80 "m" characters are wide enough to need scrolling.
    const std::string text(80, 'm');
    auto field = loggedField(text);
    const int64_t usable = 94;
    // 94 is the width the test treats as usable. The farthest scroll leaves the text's end one
    // unit inside the right edge, matching the typing test.
    const int64_t farthest = usable - widthOf(text) - 1;
    // The text has to be long enough that the steps down to -410 are not clamped.
    ASSERT_LT(farthest, -410);
    bool cancelled = false;
    field->DoMouseDown(10, 10);
    field->DoMouseDrag(50, 10, cancelled);   // inside: the step is 5
    // The drag is past the right edge, but the first drag outside only starts timing and does not
    // scroll yet.
    field->DoMouseDrag(150, 10, cancelled);  // the first time outside starts the clock
    EXPECT_EQ(field->scroll(), 0);

    struct Step {
        int64_t waitMs;
        int64_t x;
        int64_t scroll;
    };
    // 150 ms counts as 9 ticks, so a tick is a sixtieth of a second and 11 ticks take about 183
    // ms. Time is measured from the last scroll: 150 + 40 ms allows a step of 5. After that 100 ms
    // is too soon, while 100 + 84 ms is enough. The steps grow 5, 50, 75, 112, 168, and the
    // leftward one is 252.
    const Step steps[] = {
        {150, 150, 0},  // 9 ticks: too soon
        {40, 150, -5},    {184, 150, -55},  {100, 150, -55},       {84, 150, -130},
        {184, 150, -242}, {184, 150, -410}, {184, -5, -410 + 252},  // back to the left by the grown step
    };
    for (const Step& step : steps) {
        desktop.advance(step.waitMs);
        field->DoMouseDrag(step.x, 10, cancelled);
        EXPECT_EQ(field->scroll(), step.scroll) << "after " << step.waitMs << " ms at " << step.x;
    }
    // Ten more leftward steps would go past 0, and the scroll stops there.
    for (int i = 0; i < 10; ++i) {
        desktop.advance(184);
        field->DoMouseDrag(-5, 10, cancelled);
    }
    EXPECT_EQ(field->scroll(), 0) << "never past the start";
    // Twenty rightward steps stop at the farthest scroll computed above.
    for (int i = 0; i < 20; ++i) {
        desktop.advance(184);
        field->DoMouseDrag(150, 10, cancelled);
    }
    EXPECT_EQ(field->scroll(), farthest) << "never past the end";
}

TEST_F(TextField, TypingScrollsTheCursorIntoViewAndAShortTextNeverScrolls) {
    auto field = loggedField();
    field->ChangeFocus(VL2Surface::TakeFocus);
    std::string typed;
    while (widthOf(typed + "m") < 90) typed += "m";
    for (char c : typed) field->DoKeyDown(std::string(1, c));
    EXPECT_EQ(field->scroll(), 0);
    for (int i = 0; i < 10; ++i) field->DoKeyDown("m");
    typed += std::string(10, 'm');
    // Ten more characters push the caret past the right edge. The scroll then keeps the caret one
    // unit inside the 94-wide area.
    EXPECT_EQ(field->scroll(), 94 - widthOf(typed) - 1) << "the cursor one unit inside the right end";
    // Up moves the caret to the start, which scrolls back to 0; Down moves it to the end, which
    // scrolls back.
    field->DoKeyDown(std::string(1, platform::keycode::kUpArrow));
    EXPECT_EQ(field->scroll(), 0);
    field->DoKeyDown(std::string(1, platform::keycode::kDownArrow));
    EXPECT_EQ(field->scroll(), 94 - widthOf(typed) - 1);

    // A long paste stays one measurement per step.
    services().setClipboardText(std::string(10000, 'x'));
    field->performMethod("paste", {});
    // After a 10000-character paste, the caret ends at the end of the text.
    EXPECT_EQ(field->selStart(), field->textLength());
    // A point below the field maps to the end, as a click below the field does.
    EXPECT_EQ(field->charPosAtXY(50, 30), field->textLength());
}

TEST_F(TextField, PointerShapeAndIntrinsicSize) {
    auto field = loggedField("typed");
    field->DoMouseEnter();
    // Entering the field shows the I-beam, and leaving it restores the arrow.
    EXPECT_EQ(headless->shownCursor(), platform::CursorShape::IBeam);
    field->DoMouseExit();
    EXPECT_EQ(headless->shownCursor(), platform::CursorShape::Arrow);

    VL2Graphics g;
    g.setFont(Vorlen2Theme::CurrentTheme()->ControlFont);
    // The expected height is the control font's text height plus 4 whatever text is measured. The
    // expected width is the measured text's width plus 6.
    const double height = static_cast<double>(g.TextHeight()) + 4;
    struct Case {
        std::string measuring, empty;
        std::string measured;
    };
    // MeasuringText wins when it is set, then EmptyMessage, then the field's own text.
    for (const Case& c : {Case{"00/00/0000", "Date", "00/00/0000"}, Case{"", "Date", "Date"}, Case{"", "", "typed"}}) {
        field->MeasuringText = c.measuring;
        field->EmptyMessage = c.empty;
        EXPECT_EQ(field->IntrinsicSize().Width, static_cast<double>(widthOf(c.measured) + 6)) << c.measured;
        EXPECT_EQ(field->IntrinsicSize().Height, height);
    }
}

// ---- Painting ----

TEST_F(TextField, PaintsCaretSelectionHintAndBorderInTheStateColours) {
    auto theme = Vorlen2Theme::CurrentTheme();
    auto field = loggedField();
    field->EmptyMessage = "Search";
    // The last row of a field 20 high whose top is at y 10.
    const int bottomY = 10 + 20 - 1;
    // Colours are compared without their alpha byte.
    auto rgb = [&](int x, int y) { return headless->pixel(x, y) & 0xFFFFFF; };
    auto opaque = [](platform::Color color) { return color.value() & 0xFFFFFF; };
    // Scans the half-open box x0..x1 by y0..y1 for an exact colour.
    auto anyPixel = [&](int x0, int x1, int y0, int y1, uint32_t color) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (rgb(x, y) == color) return true;
        return false;
    };
    headless->paint();
    // An unfocused empty field shows its hint in the empty-message colour.
    EXPECT_TRUE(anyPixel(13, 60, 12, 28, VL2TextField::EmptyMessageColor)) << "the hint in grey";
    const uint32_t unfocusedLine = rgb(60, bottomY);  // the translucent shadow colour over the background
    EXPECT_NE(unfocusedLine, opaque(theme->PrimaryColor));
    // The point (10, 20) lies on the left edge, where the content border is drawn.
    EXPECT_EQ(rgb(10, 20), opaque(theme->ContentBorderColor));

    field->ChangeFocus(VL2Surface::TakeFocus);
    headless->paint();
    // Focus hides the hint in an empty field and turns the bottom line to the primary colour.
    EXPECT_FALSE(anyPixel(13, 60, 12, 28, VL2TextField::EmptyMessageColor)) << "a focused empty field: caret only";
    EXPECT_EQ(rgb(60, bottomY), opaque(theme->PrimaryColor));

    field->setText("selected");
    field->selectAll();
    headless->paint();
    // The active selection is drawn in the theme's selection colour.
    EXPECT_TRUE(anyPixel(14, 40, 12, 28, opaque(theme->TextSelectionColor)));
    headless->deactivate();
    headless->paint();
    // In an inactive window the selection takes the inactive colour, and the bottom line goes back
    // to its unfocused colour.
    EXPECT_TRUE(anyPixel(14, 40, 12, 28, VL2TextField::InactiveSelectionColor));
    EXPECT_EQ(rgb(60, bottomY), unfocusedLine);

    field->Enabled = false;
    field->Border = true;
    headless->paint();
    // When disabled, both the border and the bottom line use the disabled primary colour.
    EXPECT_EQ(rgb(10, 20), opaque(theme->DisabledPrimaryColor));
    EXPECT_EQ(rgb(60, bottomY), opaque(theme->DisabledPrimaryColor));
    field->Border = false;
    headless->paint();
    // Without a border, the edge point shows the field's background colour.
    EXPECT_EQ(rgb(10, 20), opaque(field->BackgroundColor));
}

// ---- Archiving ----

TEST_F(TextField, ArchivesItsOwnKeysAfterTheViewsAndIsMadeByName) {
    // The field is made through the coding factory from its type name, as decoding would make it.
    const auto* maker =
        VL2CodingFactory::factoryLibrary()->find(VL2CodingFactory::typeIdentifierForObjectTypeName("VL2TextField"));
    ASSERT_NE(maker, nullptr);
    auto source = std::dynamic_pointer_cast<VL2TextField>((*maker)());
    ASSERT_NE(source, nullptr);
    source->setText("Rent");
    source->EmptyMessage = "Description";
    source->AnnounceChanges = true;
    source->Border = false;
    source->setTextColor(platform::Color(0x123456));

    testsupport::RecordingArchive archive;
    // The recording archive keeps the keys in the order they are written.
    source->encodeWithCoder(archive);
    // The field's own keys come in alphabetical order and are the last five written.
    const std::vector<std::string> own = {"announcechanges", "border", "emptymessage", "mtext", "mtextcolor"};
    ASSERT_GE(archive.keys.size(), own.size());
    EXPECT_EQ(std::vector<std::string>(archive.keys.end() - 5, archive.keys.end()), own);
    EXPECT_EQ(archive.keys.front(), "enabled") << "the view's keys come first";

    auto copy = platform::make<VL2TextField>();
    // Decoding into a fresh field restores every value set on the source.
    copy->initWithCoder(archive);
    EXPECT_EQ(copy->Text(), "Rent");
    EXPECT_EQ(copy->EmptyMessage, "Description");
    EXPECT_TRUE(copy->AnnounceChanges);
    EXPECT_FALSE(copy->Border);
    EXPECT_EQ(copy->textColor(), platform::Color(0x123456));
    EXPECT_EQ(copy->typeNameForCoder(), "VL2TextField");
}
