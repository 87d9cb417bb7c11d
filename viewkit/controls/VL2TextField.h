#pragma once

// VL2TextField: the framework's single-line editable text field, drawn entirely by the view framework.
//
// Rules:
// - Positions and lengths count characters (code points), not bytes. The selection is the selLength characters
//   after selStart, which is also where the caret is drawn; there is no separate anchor. Every operation keeps
//   0 <= selStart <= text length and selStart + selLength <= text length; setting the text clamps both.
// - Only the user's editing raises events: 'chgd' (a typed character, Backspace, Delete, VL2ActionNames::Cut,
//   VL2ActionNames::Paste), 'actn' (Return or Enter, after the whole text is selected) and 'canc' (Escape). Setting
//   Text, SelText, selStart or selLength from code raises nothing.
// - Text is kept as valid UTF-8 (anything else is read as Windows-1252). What the user enters stays on one line:
//   pasted and typed carriage returns, line feeds and tabs become blanks. Control characters the key table does
//   not name are not typed; Home (Chr 1) acts as Up and End (Chr 4) as Down.
// - Character positions on screen come from one text layout of the whole displayed text (Graphics::caretOffsets),
//   each rounded up to a whole unit, so a long text costs one shaping per measurement.
// - Secure mode shows, measures and copies one bullet per character; the property message "text" still answers
//   the real text.
//
// Failures: out-of-range selection values are clamped, never reported; key-target bindings with a nil target, a
// blank method, a blank key or a key of more than one character are ignored. An action name the field does not
// answer (or whose condition fails) goes to the view base, which raises VL2MethodNotFoundException. Creating a
// field needs the application's current theme (NilObjectException without one).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/OrderedDict.h"
#include "platform/canvas/Color.h"
#include "platform/ui/UiTypes.h"
#include "viewkit/core/VL2EventHandler.h"
#include "viewkit/core/VL2Range.h"
#include "viewkit/core/VL2Timer.h"
#include "viewkit/views/VL2View.h"

class VL2TextField : public VL2View {
public:
    // ---- Events the field fires on its event table ----
    static constexpr int64_t ChangedEvent = platform::fourCharCode("chgd");
    static constexpr int64_t ActionEvent = platform::fourCharCode("actn");
    static constexpr int64_t CancelEvent = platform::fourCharCode("canc");

    // ---- Messages the field answers ----
    // The caret timer's blink step.
    static constexpr const char* TimerMessageCategory = "slte_timer";
    static constexpr int64_t TimerSelector = platform::fourCharCode("actn");
    // Selects the whole text.
    static constexpr const char* FieldMessageCategory = "slte";
    static constexpr int64_t SelectAllSelector = platform::fourCharCode("sall");

    // The caret's blink period in milliseconds.
    static constexpr int CaretBlinkPeriod = 350;
    // What secure mode shows for each character.
    static constexpr const char* SecureBullet = "\u2022";
    // The colour of the empty message.
    static constexpr uint32_t EmptyMessageColor = 0x777777;
    // The selection's colour while the window is inactive.
    static constexpr uint32_t InactiveSelectionColor = 0xDDDDDD;
    // The granularity a mouse press sets for the drags that follow it.
    static constexpr int64_t SelectCharacters = 0;
    static constexpr int64_t SelectWords = 1;
    static constexpr int64_t SelectEverything = 2;

    // A new field with its text, empty message and measuring text.
    static std::shared_ptr<VL2TextField> Field(const std::string& text, const std::string& emptyMessage,
                                               const std::string& measuringText);
    // A new field, as an object (the coding registry's maker).
    static std::shared_ptr<platform::Object> createInstance();
    // Focusable, caret shown, caret timer made (off), background and text colours from the current theme.
    void Event_Created() override;
    // Attaches the field as VL2View::Attach does and answers it, so that creation and attachment chain.
    std::shared_ptr<VL2TextField> attachField(const std::shared_ptr<VL2Surface>& surface, bool quiet = false);

    // ---- Text and selection ----
    const std::string& Text() const { return text_; }
    // Stores the text and repaints; the cursor and the selection are clamped to the new text. No event.
    void setText(const std::string& value);
    // The number of characters of the text.
    int64_t textLength() const { return static_cast<int64_t>(starts_.size()); }
    std::string SelText() const;
    // Replaces the selection by the value, puts the cursor after it, scrolls it into view and repaints; with the
    // focus the caret timer runs. No event.
    void setSelText(const std::string& value);
    int64_t selStart() const { return mCursor; }
    // Clamped to 0..text length; the selection length is kept (and clamped to what follows).
    void setSelStart(int64_t value);
    int64_t selLength() const { return mSelectionCount; }
    // Clamped to 0..(text length - selStart).
    void setSelLength(int64_t value);
    platform::Color textColor() const { return textColor_; }
    void setTextColor(platform::Color color) { textColor_ = color; }
    virtual void selectAll();
    virtual void incrementCursor();
    virtual void decrementCursor();
    virtual void incrementSelectionCount();
    // The text as drawn: bullets in secure mode.
    virtual std::string displayText() const;
    virtual std::string secureStringOfLength(int64_t count) const;
    // The word commands only sound the system beep.
    virtual void MoveNextWord();
    virtual void MovePreviousWord();
    virtual void SelectNextWord();
    virtual void SelectPreviousWord();
    virtual void DeleteNextWord();
    virtual void DeletePreviousWord();
    // Selects the blank-delimited word whose end lies after the position (a word's end belongs to the next
    // word); false and nothing changed when there is none. Does not repaint.
    virtual bool selectWordAtPosition(int64_t position);
    // The run of word characters (ASCII letters, digits, "_") around the characters before start and end, which
    // are always inside it; with apply it becomes the selection and the field repaints.
    virtual std::shared_ptr<VL2Range> selectWordRangeFromCharPosition(int64_t start, int64_t end, bool apply);

    // ---- Key targets ----
    // Binds a one-character key to a method sent by name to the target (held weakly) with the field as argument.
    virtual void addKeyTarget(const std::shared_ptr<VL2Object>& target, const std::string& key,
                              const std::string& method);
    // Drops every binding of the target and every binding whose target is gone, and the key's binding when the
    // key is given.
    virtual void removeKeyTarget(const std::shared_ptr<VL2Object>& target, const std::string& key);

    // ---- Measuring ----
    // The character position under a point of the field: below it the end, above it or left of the text area 0,
    // else the number of characters whose middle lies left of x.
    virtual int64_t charPosAtXY(int64_t x, int64_t y);
    // The measuring text's (else the empty message's, else the text's) width plus the side margins, by the text
    // height plus the top and bottom margins.
    platform::Size IntrinsicSize() override;

    // ---- Archiving ----
    // The view's keys, then "announcechanges", "border", "emptymessage", "mtext" and "mtextcolor".
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2TextField"; }

    // ---- Properties ----
    // Carried by the archive only.
    bool AnnounceChanges = false;
    bool Border = true;
    std::string EmptyMessage;
    std::string MeasuringText;
    bool secure = false;
    double mTopMargin = 2;
    double mBottomMargin = 2;

protected:
    VL2Action findAction(const std::string& name) override;

    // ---- View events ----
    void Event_Activate() override;
    VL2EventAnswer<bool> Event_ConstructContextualMenu(platform::MenuItem& base, int64_t x, int64_t y) override;
    void Event_Deactivate() override;
    void Event_GotFocus() override;
    void Event_HandleMessage(const std::shared_ptr<VL2Object>& sender,
                             const std::shared_ptr<VL2Message>& message) override;
    VL2EventAnswer<bool> Event_KeyDown(const std::string& key) override;
    void Event_LostFocus() override;
    VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) override;
    void Event_MouseDrag(int64_t x, int64_t y) override;
    void Event_MouseEnter() override;
    void Event_MouseExit() override;
    void Event_MouseUp(int64_t x, int64_t y) override;
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    VL2EventAnswer<bool> Event_PropertyCheck(const platform::VariantArray& names) override;
    VL2EventAnswer<bool> Event_PropertyGet(const platform::VariantArray& names,
                                           const std::shared_ptr<platform::Dictionary>& answers) override;
    VL2EventAnswer<bool> Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) override;

    // ---- The field's own events for subclasses ----
    // Asked first for every key; true consumes it.
    virtual VL2EventAnswer<bool> KeyDown(const std::string& key) { return std::nullopt; }
    // Raised after the field has processed the loss of the focus.
    virtual void LostFocus() {}

    // The modifier keys held now; none without a desktop application.
    static platform::Modifiers heldModifiers();
    // Fires one of the field's events with the field as sender; true when a bound handler ran.
    bool fire(int64_t eventCode);

    int64_t mCursor = 0;
    int64_t mSelectionCount = 0;
    // The text's horizontal scroll in units; negative while its start is scrolled out to the left.
    int64_t mXScroll = 0;
    double mLeftMargin = 3;
    double mRightMargin = 3;
    bool mHasFocus = false;
    bool mCursorShow = true;
    // Set while a click gives the field the focus, so that gaining it does not select all.
    bool lockSelectionOnFocus_ = false;

private:
    // Brings the cursor into view by changing mXScroll.
    void scrollToCursor();
    void setupGraphicsForStyle(VL2Graphics& g) const;
    bool triggerKeyTarget(const std::string& key);
    void ToggleCursorShow();
    // The action's condition: whether the field answers it now.
    bool answersEditAction(const std::string& name);
    // The key table of the key handler, after the hook, the key targets, Escape and Tab.
    bool handleEditingKey(const std::string& key);
    void setCaretTimerRunning(bool running);

    // ---- Positions ----
    // The byte index of a character position (the text's size at or past the end).
    size_t byteAt(int64_t position) const;
    // Replaces the characters [from, to) by the value (already on one line) and re-indexes the text.
    void replaceCharacters(int64_t from, int64_t to, const std::string& value);
    // Keeps the cursor and the selection within the text.
    void clampSelection();
    // W(i) for every boundary of the displayed text in the field's font, rounded up: one layout.
    std::vector<int64_t> displayOffsets() const;
    int64_t charPosAt(const std::vector<int64_t>& offsets, int64_t x, int64_t y) const;
    // Where the text's baseline lies in a drawing area of that height.
    static int64_t baselineFor(VL2Graphics& g, int64_t height);

    std::string text_;
    // Byte index of the start of each character of text_.
    std::vector<size_t> starts_;
    platform::Color textColor_;
    std::shared_ptr<VL2Timer> cursorTimer_;
    platform::OrderedDict<std::string, std::shared_ptr<VL2EventHandler>> keyTargets_;
    int64_t selectionMode_ = SelectCharacters;
    // The anchor of the last plain click.
    int64_t mouseDownPos_ = 0;
    // Auto-scroll while a drag is outside the text area: the tick of the last step (none before the first drag
    // outside) and the next step in units, 0 before any drag inside.
    std::optional<int64_t> lastScrollTick_;
    int64_t scrollStep_ = 0;
};
