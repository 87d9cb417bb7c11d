#pragma once

// VL2ClickToEditField: a one-line label that becomes editable in place. A click on its drawn text lays the one
// shared editor (ActiveCell, a text field) over the label with the whole text selected and the focus in it; Return,
// Enter, the editor's loss of the focus, a click on any click-to-edit field and closing the field commit the edit,
// Escape discards it. A commit that changes the text fires 'chgd' with the new text under 'valu'.
//
// Rules:
// - One editor serves every field, made with the first field and kept for the whole run. It records the field it
//   is open on in its user data under "vl2c2e_active_cell"; that entry and OverrideMouseEvents are the whole
//   editing state, and the editor is open on at most one field.
// - The click zone is the drawn string with 3 units before it, wherever the alignment puts the string; before the
//   first paint it is the 3 units at the left edge. A click outside it opens nothing but is still consumed.
// - The editor reports by messages of category "vl2c2e_activecell" ('done' or 'canc') to the view hosting it; the
//   field to close is always the one the editor records, and a report arriving while it records none closes
//   nothing.
// - "text" set by name while editing changes the editor too; read while editing it answers the editor's text.
//
// Failures: messages of the category from anything but the editor are left to go on up the view tree. Drawing and
// sizing need the application's current theme.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/canvas/Color.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/views/VL2ContainerView.h"

class VL2ClickToEditField : public VL2ContainerView {
public:
    // The editor's messages to the field that hosts it.
    static constexpr const char* EditorMessageCategory = "vl2c2e_activecell";
    static constexpr int64_t DoneSelector = platform::fourCharCode("done");
    static constexpr int64_t CancelSelector = platform::fourCharCode("canc");
    // The editor's user-data key naming the field it is open on.
    static constexpr const char* ActiveCellKey = "vl2c2e_active_cell";
    // The event a changing commit fires, and the information key of the new text.
    static constexpr int64_t ChangedEvent = platform::fourCharCode("chgd");
    static constexpr int64_t ValueKey = platform::fourCharCode("valu");

    static std::shared_ptr<platform::Object> createInstance();
    // The shared editor: null until the first field is made, then the same text field for the whole run.
    static std::shared_ptr<VL2TextField> ActiveCell();

    // Makes the shared editor when there is none yet; the field starts closed (OverrideMouseEvents).
    void Event_Created() override;

    // Closes the editor open on this field, keeping its text unless cancel, and fires 'chgd' when the text
    // changed; answers true.
    virtual bool CloseActiveCell(bool cancel);
    // Whether the shared editor is open on this field.
    bool isEditing() const;
    // Sized to the longer of the text and the empty message: width + 4 by the line height + 4; no repaint.
    void AutoSize() override;

    // ---- Archiving ----
    // The container's keys, then "alignment", "emptymessage", "text" and "textcolor".
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2ClickToEditField"; }

    // ---- Fields ----
    std::string Text;
    // Drawn instead of the text while the text is empty.
    std::string EmptyMessage;
    platform::Color TextColor{0x000000};
    // Vorlen2Engine::AlignLeft, AlignRight or AlignCenter; another value draws at 0.
    Vorlen2Engine::VL2Alignment Alignment = Vorlen2Engine::AlignLeft;

protected:
    // Commits an edit open anywhere, then opens the editor when the press lies in the click zone; always taken.
    VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y) override;
    // The text (or the empty message) in TextColor and the control font, one line condensed to the width; nothing
    // while editing.
    void PaintRect(VL2Graphics& g, const platform::Rect& area, int64_t layer) override;
    // Closing the field commits an edit open on it.
    void Close() override;
    // The editor's 'done' and 'canc'.
    void Event_HandleMessage(const std::shared_ptr<VL2Object>& sender,
                             const std::shared_ptr<VL2Message>& message) override;
    // "text" and "color".
    VL2EventAnswer<bool> Event_PropertyCheck(const platform::VariantArray& names) override;
    VL2EventAnswer<bool> Event_PropertyGet(const platform::VariantArray& names,
                                           const std::shared_ptr<platform::Dictionary>& answers) override;
    VL2EventAnswer<bool> Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) override;

private:
    // The field the editor is open on, or null.
    static std::shared_ptr<VL2ClickToEditField> editedField();
    void openEditor();

    // Width of the string drawn by the last paint, and where it started.
    int64_t mLastTextWidth = 0;
    int64_t lastTextX_ = 3;
};
