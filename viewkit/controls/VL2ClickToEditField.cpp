/*
 * Makes a label editable in place, using one text field that every instance shares for the whole
 * run. Event_Created makes that editor on first use. MouseDown tests the press against the zone
 * the last PaintRect recorded and calls openEditor, which records this field in the editor's user
 * data and lays the editor over it. The editor's done and cancel reports come back as messages to
 * Event_HandleMessage, which closes the recorded field through CloseActiveCell. A commit fires the
 * changed event only when the text differs.
 */
#include "viewkit/controls/VL2ClickToEditField.h"

#include <algorithm>

#include "viewkit/controls/VL2ControlProperties.h"
#include "viewkit/core/VL2CodingFactory.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/VL2ObjectAlias.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace {

using platform::Variant;
using platform::VariantArray;
using namespace VL2ControlProperties;

// The field's class in the framework's coding registry, declared before any set-up fills the registry.
const bool kDeclared =
    (VL2CodingFactory::declareDefaultObject("VL2ClickToEditField", VL2ClickToEditField::createInstance), true);

// The room before the drawn string that still opens the editor, and the string's inset at the left.
constexpr int64_t kInset = 3;

bool isFieldProperty(const std::string& name) { return name == "text" || name == "color"; }

// The one editor of the run. Made once and never released, so it outlives every window and field.
std::shared_ptr<VL2TextField>& sharedEditor() {
    // The editor is allocated on the first call and never deleted, so no static destructor tears
    // it down while views still refer to it.
    static auto* editor = new std::shared_ptr<VL2TextField>();
    return *editor;
}

}  // namespace

std::shared_ptr<platform::Object> VL2ClickToEditField::createInstance() {
    return platform::make<VL2ClickToEditField>();
}

std::shared_ptr<VL2TextField> VL2ClickToEditField::ActiveCell() { return sharedEditor(); }

void VL2ClickToEditField::Event_Created() {
    VL2ContainerView::Event_Created();
    std::shared_ptr<VL2TextField>& editor = sharedEditor();
    // Only the first field created makes the editor; later fields reuse it.
    if (!editor) {
        editor = platform::make<VL2TextField>();
        // The targets name the editor's parent alias rather than this field, so the reports go to
        // the view hosting the editor at the time they are sent.
        auto host = VL2ObjectAlias::objectParent(editor);
        editor->addTarget(host, LostFocusEvent, EditorMessageCategory, DoneSelector);
        editor->addTarget(host, VL2TextField::ActionEvent, EditorMessageCategory, DoneSelector);
        editor->addTarget(host, VL2TextField::CancelEvent, EditorMessageCategory, CancelSelector);
    }
    // This is the closed state. openEditor clears it and CloseActiveCell sets it back.
    OverrideMouseEvents = true;
}

// ---- Editing ----

std::shared_ptr<VL2ClickToEditField> VL2ClickToEditField::editedField() {
    auto editor = sharedEditor();
    if (!editor) return nullptr;
    const Variant owner = editor->UserData(Variant(ActiveCellKey));
    // A missing entry, a non-object or an object of another class all count as no open field.
    return owner.isObject() ? std::dynamic_pointer_cast<VL2ClickToEditField>(owner.toObject()) : nullptr;
}

bool VL2ClickToEditField::isEditing() const { return editedField().get() == this; }

void VL2ClickToEditField::openEditor() {
    auto editor = sharedEditor();
    OverrideMouseEvents = false;
    // The owner is recorded before the editor is attached and focused, so any focus report it
    // raises already finds this field.
    editor->setUserData(Variant(ActiveCellKey), Vorlen2Engine::VL2ObjectVariant(selfAs<VL2Object>()));
    editor->setText(Text);
    editor->Resize(Width(), Height(), /*refresh=*/false);
    editor->Move(0, 0, /*refresh=*/false);
    // The editor was sized to the field and placed at its origin, so once attached it covers the
    // label exactly.
    editor->Attach(selfAs<VL2ClickToEditField>());
    editor->selectAll();
    editor->ChangeFocus(TakeFocus);
}

bool VL2ClickToEditField::CloseActiveCell(bool cancel) {
    auto editor = sharedEditor();
    const std::string before = Text;
    // On cancel the field keeps its own text, so the comparison below sees no change and nothing
    // fires.
    if (!cancel) Text = editor->Text();
    // Cleared before the editor leaves, so the loss of focus that detaching causes finds no field to close.
    editor->setUserData(Variant(ActiveCellKey), Variant());
    editor->Detach(/*refresh=*/true, /*quiet=*/false);
    OverrideMouseEvents = true;
    // Example: committing "abc" over "abc" returns here; committing "abd" fires ChangedEvent with
    // "abd" under ValueKey.
    if (Text == before) return true;
    auto info = std::make_shared<platform::Dictionary>();
    info->set(Variant(ValueKey), Variant(Text));
    EventHandlerTable->triggerEventHandler(ChangedEvent, selfAs<VL2Object>(), info);
    return true;
}

VL2EventAnswer<bool> VL2ClickToEditField::MouseDown(int64_t x, int64_t) {
    if (auto open = editedField()) {
        // CloseActiveCell answers true as written, so a click always commits any open edit first,
        // even one on another field.
        if (!open->CloseActiveCell(/*cancel=*/false)) return true;
    }
    // Example: left-aligned with a string 40 wide, lastTextX_ is 3 and presses from x 0 to 43 open
    // the editor. Right-aligned in a width of 100, the zone runs from 57 to 100.
    if (x >= lastTextX_ - kInset && x <= lastTextX_ + mLastTextWidth) openEditor();
    return true;
}

void VL2ClickToEditField::Close() {
    if (isEditing()) CloseActiveCell(/*cancel=*/false);
}

void VL2ClickToEditField::Event_HandleMessage(const std::shared_ptr<VL2Object>& sender,
                                              const std::shared_ptr<VL2Message>& message) {
    if (message->category != EditorMessageCategory) return;
    auto editor = sharedEditor();
    // Only reports from the shared editor count; the same category from any other sender is left
    // unhandled.
    if (!editor || sender != std::static_pointer_cast<VL2Object>(editor)) return;
    if (message->selector != DoneSelector && message->selector != CancelSelector) return;
    // The report is marked handled before the close, even when no field is recorded.
    message->result = Vorlen2Engine::VL2MessageResult::Handled;
    if (auto open = editedField()) open->CloseActiveCell(/*cancel=*/message->selector == CancelSelector);
}

// ---- Drawing and size ----

void VL2ClickToEditField::PaintRect(VL2Graphics& g, const platform::Rect&, int64_t) {
    // While editing, the editor lies over the field and shows the text itself.
    if (isEditing()) return;
    g.setForeColor(TextColor);
    g.setFont(Vorlen2Theme::CurrentTheme()->ControlFont);
    const std::string& shown = Text.empty() ? EmptyMessage : Text;
    const int64_t w = g.StringWidth(shown);
    // These are stored on every paint because MouseDown computes its click zone from them.
    mLastTextWidth = w;
    switch (Alignment) {
        case Vorlen2Engine::AlignLeft:
            lastTextX_ = kInset;
            break;
        case Vorlen2Engine::AlignRight:
            lastTextX_ = std::max<int64_t>(Width() - w, 0);
            break;
        case Vorlen2Engine::AlignCenter:
            // Example: a width of 100 and a string width of 41 give 50 - 20.5 = 29.5, truncated to
            // 29. A string wider than the field clamps to 0.
            lastTextX_ = std::max<int64_t>(static_cast<int64_t>(double(Width()) / 2 - double(w) / 2), 0);
            break;
        default:
            lastTextX_ = 0;
            break;
    }
    // Centres the line box vertically, then adds the ascent to get the baseline.
    const auto y = static_cast<int64_t>(double(Height()) / 2 - double(g.TextHeight()) / 2 + double(g.TextAscent()));
    g.DrawString(shown, lastTextX_, y, Width(), /*condense=*/true);
}

void VL2ClickToEditField::AutoSize() {
    VL2Graphics g;
    g.setFont(Vorlen2Theme::CurrentTheme()->ControlFont);
    const int64_t width = 4 + std::max(g.StringWidth(Text), g.StringWidth(EmptyMessage));
    Resize(width, g.TextHeight() + 4, /*refresh=*/false);
}

// ---- Properties by name ----

VL2EventAnswer<bool> VL2ClickToEditField::Event_PropertyCheck(const VariantArray& names) {
    return allKnown(names, isFieldProperty);
}

VL2EventAnswer<bool> VL2ClickToEditField::Event_PropertyGet(const VariantArray& names,
                                                            const std::shared_ptr<platform::Dictionary>& answers) {
    return answerInOrder(names, *platform::require(answers, "There is no dictionary for the property values."),
                         [this](const std::string& name) -> std::optional<Variant> {
                             // While editing, the editor holds the live text; Text still has the
                             // value from before the edit.
                             if (name == "text") return Variant(isEditing() ? sharedEditor()->Text() : Text);
                             if (name == "color") return colorVariant(TextColor);
                             return std::nullopt;
                         });
}

VL2EventAnswer<bool> VL2ClickToEditField::Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) {
    // Non-text keys and unknown names are skipped, and the answer is true whatever the keys were.
    for (const auto& [key, value] : *platform::require(values, "There are no property values.")) {
        if (!key.isText()) continue;
        if (key.toText() == "text") {
            // The editor is kept in step, so a later commit does not write its old text back over
            // the new value.
            if (isEditing()) sharedEditor()->setText(value.toText());
            Text = value.toText();
            Refresh();
        } else if (key.toText() == "color") {
            TextColor = colorFromVariant(value);
            Refresh();
        }
    }
    return true;
}

// ---- Archiving ----

void VL2ClickToEditField::encodeWithCoder(VL2Encoder& encoder) {
    VL2ContainerView::encodeWithCoder(encoder);
    // initWithCoder reads the same four keys, so a key renamed on one side only breaks the round
    // trip.
    encoder.encodeInteger(Alignment, "alignment");
    encoder.encodeString(EmptyMessage, "emptymessage");
    encoder.encodeString(Text, "text");
    encoder.encodeColor(TextColor, "textcolor");
}

void VL2ClickToEditField::initWithCoder(VL2Decoder& decoder) {
    VL2ContainerView::initWithCoder(decoder);
    Alignment = decoder.decodeInteger("alignment");
    EmptyMessage = decoder.decodeString("emptymessage");
    Text = decoder.decodeString("text");
    TextColor = decoder.decodeColor("textcolor");
}
