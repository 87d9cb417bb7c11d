/*
 * Checks the click-to-edit field. A click inside the zone around its drawn string opens a single
 * shared text editor over the field with all its text selected. Return or Enter commits and Escape
 * discards, and a commit raises ChangedEvent only when the text really changed. A click elsewhere,
 * a focus change or detaching the field also commits. The fixture puts two fields in a window,
 * paints once so each knows its string's width, and logs every change event; its destructor
 * cancels any edit still open.
 */
#include "viewkit/controls/VL2ClickToEditField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Keys.h"
#include "tests/viewkit/controls/ControlsTestSupport.h"
#include "viewkit/core/VorlenStandardProperties.h"

using namespace controlstest;

namespace {

namespace k = platform::keycode;

// Two fields, "alpha" at (10, 10) and "beta" at (10, 50), 100 x 20, painted once, logging their 'chgd' as
// "<field> <new text>".
class ClickToEdit : public ControlsTest {
protected:
    ClickToEdit() {
        for (auto [field, name, top] : {std::tuple{a, "alpha", 10}, std::tuple{b, "beta", 50}}) {
            field->Name = name;
            field->Text = name;
            field->setFrame(Rect(10, top, 100, 20));
            field->Attach(window);
            // Each field targets itself; the handler logs the sender's name and text as they stand
            // when the event fires.
            field->addTarget(
                field,
                [this](const std::shared_ptr<VL2Object>& sender) {
                    auto f = std::dynamic_pointer_cast<VL2ClickToEditField>(sender);
                    events.push_back(f->Name + " " + f->Text);
                },
                VL2ClickToEditField::ChangedEvent);
        }
        // Until this paint a field has no measured string, so clicks would only open it near its
        // left edge, as the end of the first test shows.
        headless->paint();
    }
    ~ClickToEdit() override {
        if (a->isEditing()) a->CloseActiveCell(/*cancel=*/true);
        if (b->isEditing()) b->CloseActiveCell(/*cancel=*/true);
    }

    // The editor is fetched from the class rather than from a field. It outlives its edits: once
    // an edit closes, it remains, merely without a surface.
    std::shared_ptr<VL2TextField> editor() { return VL2ClickToEditField::ActiveCell(); }
    // Types the text into the editor, replacing its selection.
    void type(const std::string& text) {
        // Opening selects the whole text, so the first keystroke replaces it and the rest append.
        for (char c : text) editor()->DoKeyDown(std::string(1, c));
    }

    std::shared_ptr<VL2ClickToEditField> a = platform::make<VL2ClickToEditField>();
    std::shared_ptr<VL2ClickToEditField> b = platform::make<VL2ClickToEditField>();
};

}  // namespace

TEST_F(ClickToEdit, TheClickZoneFollowsTheDrawnStringForEveryAlignment) {
    const int64_t w = widthOf("alpha");
    struct Case {
        Vorlen2Engine::VL2Alignment alignment;
        int64_t x;
        bool opens;
    };
    const std::vector<Case> cases = {
        {Vorlen2Engine::AlignLeft, 0, true},
        {Vorlen2Engine::AlignLeft, w + 3, true},
        {Vorlen2Engine::AlignLeft, w + 4, false},
        {Vorlen2Engine::AlignRight, 100 - w - 3, true},
        {Vorlen2Engine::AlignRight, 100 - w - 4, false},
        {Vorlen2Engine::AlignRight, 100, true},
        {Vorlen2Engine::AlignCenter, (100 - w) / 2 - 4, false},
        {Vorlen2Engine::AlignCenter, (100 - w) / 2 + w, true},
        {Vorlen2Engine::AlignCenter, (100 - w) / 2 + w + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alignment) + " at " + std::to_string(c.x));
        a->Alignment = c.alignment;
        headless->paint();
        // The field consumes the click even when it lands outside the zone and opens nothing.
        EXPECT_TRUE(a->DoMouseDown(c.x, 5));  // always taken
        EXPECT_EQ(a->isEditing(), c.opens);
        if (a->isEditing()) a->CloseActiveCell(/*cancel=*/true);
    }

    // Before its first paint a field knows no string: only the inset at its left edge opens it.
    auto fresh = platform::make<VL2ClickToEditField>();
    fresh->Text = "long enough";
    fresh->setFrame(Rect(10, 100, 100, 20));
    fresh->Attach(window);
    // x 4 lies outside the left inset and x 3 inside it, even though the text is long enough to
    // cover both.
    EXPECT_TRUE(fresh->DoMouseDown(4, 5));
    EXPECT_FALSE(fresh->isEditing());
    fresh->DoMouseDown(3, 5);
    EXPECT_TRUE(fresh->isEditing());
    fresh->CloseActiveCell(/*cancel=*/true);
}

TEST_F(ClickToEdit, ReturnCommitsEscapeDiscardsAndOnlyAChangeIsReported) {
    struct Case {
        const char* name;
        std::string typed, key, text;
        std::vector<std::string> fired;
    };
    // The cases run in order on the same field, so each starts from the text the previous one
    // left. "escape discards" keeps gamma from the first case, and "unchanged commit" types gamma
    // over gamma, which raises nothing.
    const std::vector<Case> cases = {
        {"return commits", "gamma", key(k::kReturn), "gamma", {"alpha gamma"}},
        {"escape discards", "delta", key(k::kEscape), "gamma", {}},
        {"unchanged commit", "gamma", key(k::kReturn), "gamma", {}},
        {"enter commits", "alpha", key(k::kEnter), "alpha", {"alpha alpha"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Window point (12, 15) is 2 pixels into alpha's frame at (10, 10), inside its zone.
        headless->click(12, 15);
        ASSERT_TRUE(a->isEditing());
        EXPECT_EQ(editor()->mSurface(), std::static_pointer_cast<VL2Surface>(a));
        EXPECT_TRUE(editor()->hasFocus());
        EXPECT_EQ(editor()->selLength(), editor()->textLength());
        // The editor covers the whole field in the field's own coordinates.
        EXPECT_EQ(rectText(editor()->Frame()), rectText(Rect(0, 0, 100, 20)));
        type(c.typed);
        editor()->DoKeyDown(c.key);
        EXPECT_FALSE(a->isEditing());
        // Closing releases the editor from the field.
        EXPECT_EQ(editor()->mSurface(), nullptr);
        EXPECT_EQ(a->Text, c.text);
        EXPECT_EQ(events, c.fired);
    }
}

TEST_F(ClickToEdit, AClickOnAnotherFieldCommitsTheOpenOneFirst) {
    headless->click(12, 15);
    type("one");
    // The open edit on alpha is committed, raising its event, before beta opens with its own text.
    headless->click(12, 55);
    EXPECT_EQ(events, std::vector<std::string>{"alpha one"});
    EXPECT_TRUE(b->isEditing());
    EXPECT_EQ(editor()->Text(), "beta");

    // Outside the other field's zone the click commits but opens nothing.
    type("two");
    // x 105 is inside alpha's frame but past the zone of its new, short text "one", so the click
    // commits beta and opens nothing.
    headless->click(105, 15);
    EXPECT_FALSE(a->isEditing());
    EXPECT_FALSE(b->isEditing());
    EXPECT_EQ(events, (std::vector<std::string>{"alpha one", "beta two"}));
}

TEST_F(ClickToEdit, LosingTheFocusOrClosingTheFieldCommits) {
    auto other = loggedField();
    // The extra field from the support, moved below both, takes the focus from the editor.
    other->Move(10, 200, /*refresh=*/false);
    headless->click(12, 15);
    type("focus");
    other->ChangeFocus(VL2Surface::TakeFocus);
    EXPECT_FALSE(a->isEditing());
    EXPECT_EQ(a->Text, "focus");

    headless->click(12, 15);
    type("closed");
    // Detaching with an edit open commits it and releases the editor.
    a->Detach(/*refresh=*/true);
    EXPECT_FALSE(a->isEditing());
    EXPECT_EQ(editor()->mSurface(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"alpha focus", "alpha closed"}));
}

TEST_F(ClickToEdit, TextByNameFollowsTheEditorWhileEditing) {
    auto get = [&](const std::string& name) {
        auto answers = std::make_shared<platform::Dictionary>();
        EXPECT_TRUE(a->DoPropertyGet({platform::Variant(name)}, answers));
        return *answers->find(platform::Variant(name));
    };
    auto set = [&](const std::string& name, const platform::Variant& value) {
        auto values = std::make_shared<platform::Dictionary>();
        values->set(platform::Variant(name), value);
        EXPECT_TRUE(a->DoPropertySet(values));
    };
    headless->click(12, 15);
    type("typed");
    // While editing, "text" by name reports the editor's uncommitted text, whereas the Text field
    // still holds the old value.
    EXPECT_EQ(get("text").toText(), "typed");
    EXPECT_EQ(a->Text, "alpha");
    set("text", platform::Variant("set"));
    EXPECT_EQ(editor()->Text(), "set");
    EXPECT_EQ(a->Text, "set");
    a->CloseActiveCell(/*cancel=*/true);
    // Cancelling afterwards keeps "set", because the set already wrote Text.
    EXPECT_EQ(get("text").toText(), "set");

    set("color", platform::Variant(int64_t(0xFF0000)));
    EXPECT_EQ(a->TextColor.value(), 0xFF0000u);
    EXPECT_TRUE(a->DoPropertyCheck({platform::Variant("text"), platform::Variant("color")}));
    // Alignment cannot be answered by name, so the check fails as a whole.
    EXPECT_FALSE(a->DoPropertyCheck({platform::Variant("text"), platform::Variant("alignment")}));
}

TEST_F(ClickToEdit, AutoSizeFitsTheLongerText) {
    a->EmptyMessage = "a much longer empty message";
    a->AutoSize();
    VL2Graphics g;
    g.setFont(Vorlen2Theme::CurrentTheme()->ControlFont);
    // The width is 4 plus the width of the longer of Text and EmptyMessage, here the empty
    // message. The height is the control font's text height plus 4.
    EXPECT_EQ(a->Width(), 4 + widthOf(a->EmptyMessage));
    EXPECT_EQ(a->Height(), g.TextHeight() + 4);
}
