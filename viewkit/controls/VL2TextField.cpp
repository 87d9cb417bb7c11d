// The text field's model: text and selection, editing, focus and caret blinking, actions, property messages, key
// targets, the contextual menu, archiving and the key handler. Painting, measuring and the mouse are in
// VL2TextFieldDrawing.cpp.

#include "viewkit/controls/VL2TextField.h"

#include <algorithm>

#include "platform/Text.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "viewkit/core/VL2ActionNames.h"
#include "viewkit/core/VL2CodingFactory.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/desktop/Vorlen2Input.h"
#include "viewkit/theme/Vorlen2Theme.h"

using platform::Variant;
using platform::VariantArray;
namespace keycode = platform::keycode;

namespace {

// The field's class in the framework's coding registry, declared before any set-up fills the registry.
const bool kDeclared = (VL2CodingFactory::declareDefaultObject("VL2TextField", VL2TextField::createInstance), true);

// Text as the field keeps it: valid UTF-8, anything else read as Windows-1252.
std::string validText(const std::string& value) {
    // Every stored text passes through here, which is what lets replaceCharacters find characters
    // by their UTF-8 lead bytes.
    return platform::text::isValidUTF8(value) ? value : platform::text::decodeText(value);
}

// Text the user enters: on one line, carriage returns, line feeds and tabs turned into blanks.
std::string oneLine(const std::string& value) {
    // Each of the three control bytes becomes one blank, so the character count is unchanged:
    // "a\tb" becomes "a b". These bytes never occur inside a multibyte UTF-8 sequence, so
    // replacing byte by byte is enough.
    std::string text = validText(value);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; }, ' ');
    return text;
}

// Without a current application no button counts as held, so keys are not dropped.
bool mouseButtonHeld() {
    return platform::PlatformApplication::hasCurrent() &&
           platform::PlatformApplication::current().services().isMouseButtonDown();
}

void beep() {
    if (platform::PlatformApplication::hasCurrent()) platform::PlatformApplication::current().services().beep();
}

// ASCII letters, digits and underscore only; the lead byte of a multibyte character never matches,
// so such characters end a word.
bool isWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::shared_ptr<VL2MenuItem> menuItem(const std::string& text, const std::string& action) {
    auto item = platform::make<VL2MenuItem>();
    item->setText(text);
    item->actionSelector = action;
    return item;
}

}  // namespace

// ---- Construction ----

std::shared_ptr<VL2TextField> VL2TextField::Field(const std::string& text, const std::string& emptyMessage,
                                                  const std::string& measuringText) {
    // The text goes through setText, so invalid UTF-8 is converted and the character index is
    // built before the field is used.
    auto field = platform::make<VL2TextField>();
    field->setText(text);
    field->EmptyMessage = emptyMessage;
    field->MeasuringText = measuringText;
    return field;
}

std::shared_ptr<platform::Object> VL2TextField::createInstance() {
    (void)kDeclared;
    return platform::make<VL2TextField>();
}

// The blink timer starts Off and focus turns it on. Its message comes back to this field, and
// Event_HandleMessage toggles the caret at each period.
void VL2TextField::Event_Created() {
    VL2View::Event_Created();
    CanFocus = true;
    mLeftMargin = 3;
    mCursor = 0;
    mCursorShow = true;
    cursorTimer_ = platform::make<VL2Timer>();
    cursorTimer_->setMode(platform::Timer::Mode::Off);
    cursorTimer_->message = Vorlen2Utilities::VL2MakeMessage(TimerMessageCategory, TimerSelector);
    cursorTimer_->setTarget(selfAs<VL2Object>());
    cursorTimer_->setPeriod(CaretBlinkPeriod);
    // The background comes from the theme's content colour, and the text colour is the one that
    // reads on that background; both are read once, at creation.
    auto theme = Vorlen2Theme::CurrentTheme();
    BackgroundColor = theme->ContentBackgroundColor;
    textColor_ = theme->StandardTextColor(BackgroundColor);
}

// Without a current application no modifiers are held, so keys act unmodified.
platform::Modifiers VL2TextField::heldModifiers() {
    if (!platform::PlatformApplication::hasCurrent()) return {};
    return platform::PlatformApplication::current().services().modifiers();
}

std::shared_ptr<VL2TextField> VL2TextField::attachField(const std::shared_ptr<VL2Surface>& surface, bool quiet) {
    Attach(surface, quiet);
    return selfAs<VL2TextField>();
}

// ---- Positions ----

size_t VL2TextField::byteAt(int64_t position) const {
    // Maps a character position to a byte offset through starts_, which holds each character's
    // first byte. A negative position gives 0, and a position from textLength() on gives the byte
    // size, so the end is a valid replace bound. For "é!" starts_ is {0, 2}: position 1 gives 2
    // and position 2 gives 3.
    if (position < 0) return 0;
    return position < textLength() ? starts_[static_cast<size_t>(position)] : text_.size();
}

void VL2TextField::replaceCharacters(int64_t from, int64_t to, const std::string& value) {
    const size_t begin = byteAt(from);
    text_.replace(begin, byteAt(to) - begin, value);
    // starts_ is rebuilt over the whole text after every replace: each byte that is not a
    // continuation byte (10xxxxxx) starts a character, so each edit costs time in proportion to
    // the text's length.
    starts_.clear();
    for (size_t i = 0; i < text_.size(); ++i) {
        if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) starts_.push_back(i);
    }
}

void VL2TextField::clampSelection() {
    // The cursor is clamped first, then the selection is clamped to what lies after it: with
    // length 5, cursor 7 and selection 3, the cursor becomes 5 and the selection 0.
    mCursor = std::clamp<int64_t>(mCursor, 0, textLength());
    mSelectionCount = std::clamp<int64_t>(mSelectionCount, 0, textLength() - mCursor);
}

// ---- Text and selection ----

void VL2TextField::setText(const std::string& value) {
    // Replaces everything and keeps the cursor and the selection where they still fit; no
    // ChangedEvent fires.
    replaceCharacters(0, textLength(), validText(value));
    clampSelection();
    Refresh();
}

std::string VL2TextField::SelText() const {
    const size_t begin = byteAt(mCursor);
    return text_.substr(begin, byteAt(mCursor + mSelectionCount) - begin);
}

void VL2TextField::setSelText(const std::string& value) {
    const std::string inserted = validText(value);
    // The cursor moves past the inserted text counted in characters, not bytes: inserting "ab" at
    // 2 in "xyz" gives "xyabz" with the cursor at 4. The blink timer restarts only when the field
    // has the focus.
    replaceCharacters(mCursor, mCursor + mSelectionCount, inserted);
    mSelectionCount = 0;
    mCursor = std::min(mCursor + static_cast<int64_t>(platform::text::length(inserted)), textLength());
    scrollToCursor();
    Refresh();
    if (mHasFocus) setCaretTimerRunning(true);
}

void VL2TextField::setSelStart(int64_t value) {
    // An unchanged start returns without a repaint. Otherwise the selection keeps its length,
    // trimmed to what remains: for a text of 10 with a selection of 4, moving the start to 8
    // leaves 2.
    const int64_t position = std::clamp<int64_t>(value, 0, textLength());
    if (position == mCursor) return;
    mCursor = position;
    mSelectionCount = std::min(mSelectionCount, textLength() - mCursor);
    Refresh();
}

void VL2TextField::setSelLength(int64_t value) {
    // The length is clamped to the characters after the cursor, and an unchanged length skips the
    // repaint.
    const int64_t length = std::clamp<int64_t>(value, 0, textLength() - mCursor);
    if (length == mSelectionCount) return;
    mSelectionCount = length;
    Refresh();
}

void VL2TextField::selectAll() {
    mSelectionCount = textLength();
    mCursor = 0;
    // The scroll returns to 0 because the selection now begins at the first character.
    mXScroll = 0;
    Refresh();
}

void VL2TextField::incrementCursor() { mCursor = std::min(mCursor + 1, textLength()); }

void VL2TextField::decrementCursor() { mCursor = std::max<int64_t>(mCursor - 1, 0); }

void VL2TextField::incrementSelectionCount() {
    mSelectionCount = std::min(mSelectionCount + 1, textLength() - mCursor);
}

// A secure field shows one SecureBullet per character, so the shown text has as many characters as
// the real one, though not as many bytes.
std::string VL2TextField::displayText() const { return secure ? secureStringOfLength(textLength()) : text_; }

std::string VL2TextField::secureStringOfLength(int64_t count) const {
    std::string bullets;
    for (int64_t i = 0; i < count; ++i) bullets += SecureBullet;
    return bullets;
}

void VL2TextField::MoveNextWord() { beep(); }
void VL2TextField::MovePreviousWord() { beep(); }
void VL2TextField::SelectNextWord() { beep(); }
void VL2TextField::SelectPreviousWord() { beep(); }
void VL2TextField::DeleteNextWord() { beep(); }
void VL2TextField::DeletePreviousWord() { beep(); }

void VL2TextField::ToggleCursorShow() {
    mCursorShow = !mCursorShow;
    Refresh();
}

bool VL2TextField::selectWordAtPosition(int64_t position) {
    int64_t start = 0;
    // Words are the pieces between single blanks, and start moves on by each word's length plus
    // one. In "ab cd", position 3 gives cursor 3 and count 2, and position 2 (the blank) also
    // selects "cd"; a position of 5 or more answers false and changes nothing.
    for (const std::string& word : platform::text::split(text_, " ")) {
        const int64_t length = static_cast<int64_t>(platform::text::length(word));
        const int64_t end = start + length;
        if (position < end) {
            mCursor = start;
            mSelectionCount = length;
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::shared_ptr<VL2Range> VL2TextField::selectWordRangeFromCharPosition(int64_t start, int64_t end, bool apply) {
    const int64_t length = textLength();
    auto isWord = [&](int64_t i) {
        return i >= 0 && i < length && isWordCharacter(text_[starts_[static_cast<size_t>(i)]]);
    };
    // The scan goes left from start - 1 while the character before is a word character, then right
    // from end while characters are. In "foo bar" with start and end both 5, s stays 4 and i runs
    // to 7, so the range is 4 with length 3 ("bar"). The range is returned whether or not apply
    // stores it as the selection.
    int64_t s = start - 1;
    while (s - 1 >= 0 && isWord(s - 1)) --s;
    if (s - 1 < 0) s = 0;
    int64_t i = std::max<int64_t>(end - 1, 0);
    while (true) {
        ++i;
        if (i > length - 1) {
            i = length;
            break;
        }
        if (!isWord(i)) break;
    }
    auto range = platform::make<VL2Range>(s, i - s);
    if (apply) {
        mCursor = s;
        mSelectionCount = i - s;
        clampSelection();
        Refresh();
    }
    return range;
}

// ---- Focus and caret ----

void VL2TextField::setCaretTimerRunning(bool running) {
    // Multiple mode repeats every CaretBlinkPeriod; Off stops it.
    cursorTimer_->setMode(running ? platform::Timer::Mode::Multiple : platform::Timer::Mode::Off);
}

void VL2TextField::Event_GotFocus() {
    mHasFocus = true;
    // Gaining the focus selects all unless lockSelectionOnFocus_ keeps the current selection.
    if (!lockSelectionOnFocus_) selectAll();
    setCaretTimerRunning(true);
    Refresh();
}

void VL2TextField::Event_LostFocus() {
    // The timer stops and the flag clears before the LostFocus hook runs, so the hook sees an
    // unfocused field.
    setCaretTimerRunning(false);
    mHasFocus = false;
    LostFocus();
    Refresh();
}

void VL2TextField::Event_Activate() {
    // Window activation matters only to the focused field: activation shows the caret and starts
    // it blinking, and deactivation hides it and stops the timer.
    if (!mHasFocus) return;
    setCaretTimerRunning(true);
    mCursorShow = true;
    Refresh();
}

void VL2TextField::Event_Deactivate() {
    if (!mHasFocus) return;
    setCaretTimerRunning(false);
    mCursorShow = false;
    Refresh();
}

bool VL2TextField::fire(int64_t eventCode) {
    // Answers false when there is no handler table or nothing handles the code, so callers can
    // return it as the key's answer.
    return EventHandlerTable && EventHandlerTable->triggerEventHandler(eventCode, selfAs<VL2Object>());
}

// ---- Messages and actions ----

void VL2TextField::Event_HandleMessage(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>& message) {
    using Vorlen2Engine::VL2MessageResult;
    if (message->category == TimerMessageCategory && message->selector == TimerSelector) {
        // The caret does not blink while a selection is shown, but the tick is still marked
        // handled.
        if (mSelectionCount == 0) ToggleCursorShow();
        message->result = VL2MessageResult::Handled;
    } else if (message->category == FieldMessageCategory && message->selector == SelectAllSelector) {
        selectAll();
        message->result = VL2MessageResult::Handled;
    }
}

bool VL2TextField::answersEditAction(const std::string& name) {
    // Gates findAction: Copy and Cut need a selection, Paste needs text on the clipboard, and
    // Select All needs something left unselected. Any other name answers false and goes to the
    // base view.
    if (name == VL2ActionNames::Copy || name == VL2ActionNames::Cut) return mSelectionCount > 0;
    if (name == VL2ActionNames::Paste) {
        return platform::PlatformApplication::hasCurrent() &&
               platform::PlatformApplication::current().services().clipboardHasText();
    }
    if (name == VL2ActionNames::SelectAll) return mSelectionCount != textLength();
    return false;
}

VL2Action VL2TextField::findAction(const std::string& name) {
    static const VL2ActionTable<VL2TextField> table{
        {VL2ActionNames::Copy,
         [](VL2TextField& self, const VariantArray&) {
             // A secure field copies one bullet per selected character, never the text itself.
             const std::string copied = self.secure ? self.secureStringOfLength(self.mSelectionCount) : self.SelText();
             platform::PlatformApplication::current().services().setClipboardText(copied);
             self.Refresh();
             return Variant();
         }},
        {VL2ActionNames::Cut,
         [](VL2TextField& self, const VariantArray& args) {
             // Cut copies through the Copy entry, then deletes the selection and fires
             // ChangedEvent.
             self.performMethod(VL2ActionNames::Copy, args);
             self.setSelText("");
             self.Refresh();
             self.fire(ChangedEvent);
             return Variant();
         }},
        {VL2ActionNames::Paste,
         [](VL2TextField& self, const VariantArray&) {
             // Pasted text is flattened to one line before it replaces the selection.
             self.setSelText(oneLine(platform::PlatformApplication::current().services().clipboardText()));
             self.Refresh();
             self.fire(ChangedEvent);
             return Variant();
         }},
        {VL2ActionNames::SelectAll,
         [](VL2TextField& self, const VariantArray&) {
             self.selectAll();
             return Variant();
         }},
    };
    // A name is bound here only while answersEditAction allows it at this moment; otherwise the
    // base view's lookup answers.
    if (answersEditAction(name)) {
        if (VL2Action action = table.bind(*this, name)) return action;
    }
    return VL2View::findAction(name);
}

VL2EventAnswer<bool> VL2TextField::Event_PropertyCheck(const VariantArray& names) {
    // A single name other than "text" makes the whole check fail.
    for (const Variant& name : names) {
        if (!name.isText() || name.toText() != "text") return false;
    }
    return true;
}

VL2EventAnswer<bool> VL2TextField::Event_PropertyGet(const VariantArray& names,
                                                     const std::shared_ptr<platform::Dictionary>& answers) {
    for (const Variant& name : names) {
        if (!name.isText() || name.toText() != "text") return false;
        platform::require(answers, "There is no dictionary for the property values.")->set(Variant("text"), text_);
    }
    return true;
}

VL2EventAnswer<bool> VL2TextField::Event_PropertySet(const std::shared_ptr<platform::Dictionary>& values) {
    // Setting the text replaces it and selects all of it; no ChangedEvent fires.
    if (const Variant* value = platform::require(values, "There are no property values.")->find(Variant("text"))) {
        setText(value->toText());
        selectAll();
    }
    return true;
}

// ---- Key targets ----

void VL2TextField::addKeyTarget(const std::shared_ptr<VL2Object>& target, const std::string& key,
                                const std::string& method) {
    // A target needs a non-blank key and method, and the key must be a single character; anything
    // else is ignored without a word.
    if (!target || platform::text::trim(method).empty() || platform::text::trim(key).empty()) return;
    if (platform::text::length(key) > 1) return;
    auto handler = platform::make<VL2EventHandler>();
    handler->setTarget(target);
    handler->messageCategory = method;
    keyTargets_.set(key, handler);
}

void VL2TextField::removeKeyTarget(const std::shared_ptr<VL2Object>& target, const std::string& key) {
    // Drops each binding whose target is gone or is the given target, then the named key itself;
    // with nullptr it clears only the bindings whose target is gone.
    for (const std::string& bound : keyTargets_.keys()) {
        auto handler = keyTargets_.at(bound)->target();
        if (!handler || handler == target) keyTargets_.erase(bound);
    }
    if (!key.empty()) keyTargets_.erase(key);
}

bool VL2TextField::triggerKeyTarget(const std::string& key) {
    const auto* handler = keyTargets_.find(key);
    if (!handler) return false;
    auto target = (*handler)->target();
    // A binding whose target is gone is removed, and the key goes on to normal handling.
    if (!target) {
        removeKeyTarget(nullptr, key);
        return false;
    }
    // The method name travels as the message category, with this field as the argument.
    Vorlen2Engine::VL2MessageSend(target, (*handler)->messageCategory,
                                  Vorlen2Engine::VL2ObjectVariant(selfAs<VL2Object>()));
    return true;
}

// ---- Contextual menu ----

VL2EventAnswer<bool> VL2TextField::Event_ConstructContextualMenu(platform::MenuItem& base, int64_t, int64_t) {
    // Taking the focus here runs Event_GotFocus, which selects all unless lockSelectionOnFocus_ is
    // set, before the menu is built.
    if (!mHasFocus) ChangeFocus(VL2Surface::TakeFocus);
    base.append(menuItem("Cut", VL2ActionNames::Cut));
    base.append(menuItem("Copy", VL2ActionNames::Copy));
    base.append(menuItem("Paste", VL2ActionNames::Paste));
    base.append(platform::MenuItem::separator());
    base.append(menuItem("Select All", VL2ActionNames::SelectAll));
    return true;
}

// ---- Archiving ----

void VL2TextField::encodeWithCoder(VL2Encoder& encoder) {
    // Keys match initWithCoder one for one; MeasuringText, secure and the selection are not
    // archived.
    VL2View::encodeWithCoder(encoder);
    encoder.encodeBoolean(AnnounceChanges, "announcechanges");
    encoder.encodeBoolean(Border, "border");
    encoder.encodeString(EmptyMessage, "emptymessage");
    encoder.encodeString(text_, "mtext");
    encoder.encodeColor(textColor_, "mtextcolor");
}

void VL2TextField::initWithCoder(VL2Decoder& decoder) {
    VL2View::initWithCoder(decoder);
    AnnounceChanges = decoder.decodeBoolean("announcechanges");
    Border = decoder.decodeBoolean("border");
    EmptyMessage = decoder.decodeString("emptymessage");
    // Going through setText rebuilds the character index and clamps the selection; assigning text_
    // directly would leave starts_ stale.
    setText(decoder.decodeString("mtext"));
    textColor_ = decoder.decodeColor("mtextcolor");
}

// ---- Keys ----

VL2EventAnswer<bool> VL2TextField::Event_KeyDown(const std::string& key) {
    // The KeyDown hook comes first, then keys are dropped while a mouse button is held, then key
    // targets are tried. Escape fires CancelEvent, Tab is left to the window, and every other key
    // goes to editing.
    if (KeyDown(key).value_or(false)) return true;
    if (mouseButtonHeld()) return false;
    if (triggerKeyTarget(key)) return true;
    if (key.size() == 1 && key[0] == keycode::kEscape) return fire(CancelEvent);
    if (key.size() == 1 && key[0] == keycode::kTab) return false;
    return handleEditingKey(key);
}

bool VL2TextField::handleEditingKey(const std::string& key) {
    // Home and End become Up and Down, which move to the start and the end of the text.
    char code = key.size() == 1 ? key[0] : 0;
    if (code == keycode::kHome) code = keycode::kUpArrow;
    if (code == keycode::kEnd) code = keycode::kDownArrow;
    const bool known = code == keycode::kBackspace || code == keycode::kForwardDelete || code == keycode::kReturn ||
                       code == keycode::kEnter || (code >= keycode::kLeftArrow && code <= keycode::kDownArrow);
    // Control characters the table does not name (page keys, function keys, ...) are not typed.
    if (key.empty() || (key.size() == 1 && static_cast<unsigned char>(code) < 0x20 && !known)) return false;
    Vorlen2Utilities::VL2ObscureCursor();

    const platform::Modifiers held = heldModifiers();
    const bool selection = mSelectionCount > 0;
    switch (code) {
        case keycode::kBackspace:
            // Option deletes by word; otherwise a selection is deleted, else the character before
            // the cursor. ChangedEvent fires even when nothing was removed, as with Backspace at
            // position 0.
            if (held.option) {
                DeletePreviousWord();
            } else if (selection) {
                setSelText("");
            } else if (mCursor > 0) {
                replaceCharacters(mCursor - 1, mCursor, "");
                decrementCursor();
            }
            Refresh();
            fire(ChangedEvent);
            return true;
        // The cursor stays where it is; clampSelection keeps the selection within the shortened
        // text.
        case keycode::kForwardDelete:
            if (selection) {
                setSelText("");
            } else if (mCursor < textLength()) {
                replaceCharacters(mCursor, mCursor + 1, "");
            }
            clampSelection();
            Refresh();
            fire(ChangedEvent);
            return true;
        case keycode::kReturn:
        case keycode::kEnter:
            // Return and Enter select all and answer whether an ActionEvent handler ran.
            selectAll();
            return fire(ActionEvent);
        case keycode::kLeftArrow:
        case keycode::kRightArrow:
            // With Option the arrows go to the word methods and return at once, without scrolling.
            if (held.option) {
                const bool left = code == keycode::kLeftArrow;
                if (held.shift) {
                    left ? SelectPreviousWord() : SelectNextWord();
                } else {
                    left ? MovePreviousWord() : MoveNextWord();
                }
                Refresh();
                return true;
            }
            if (code == keycode::kLeftArrow) {
                // Shift+Left grows the selection leftwards: cursor 3 with selection 2 becomes
                // cursor 2 with selection 3; at position 0 nothing changes.
                if (held.shift) {
                    if (mCursor > 0) {
                        --mCursor;
                        ++mSelectionCount;
                    }
                } else if (selection) {
                    mSelectionCount = 0;
                } else {
                    decrementCursor();
                }
            } else {
                if (held.shift) {
                    // Shift+Right moves the selection's end one character further, stopping at the
                    // end of the text.
                    incrementSelectionCount();
                } else if (selection) {
                    mCursor += mSelectionCount;
                    mSelectionCount = 0;
                } else {
                    incrementCursor();
                }
            }
            break;
        case keycode::kUpArrow:
            // Shift+Up selects from the start to the cursor, replacing any selection: cursor 4
            // becomes cursor 0 with selection 4.
            if (held.shift) {
                mSelectionCount = mCursor;
                mCursor = 0;
            } else if (selection) {
                mSelectionCount = 0;
            } else {
                mCursor = 0;
            }
            break;
        case keycode::kDownArrow:
            if (held.shift) {
                // Shift+Down selects from the cursor to the end of the text.
                mSelectionCount = textLength() - mCursor;
            } else if (selection) {
                mCursor += mSelectionCount;
                mSelectionCount = 0;
            } else {
                mCursor = textLength();
            }
            break;
        default:
            // Any other key is typed: flattened to one line, it replaces the selection. The caret
            // is shown and the blink timer reset, so the caret stays visible right after typing.
            setSelText(oneLine(key));
            mCursorShow = true;
            cursorTimer_->reset();
            fire(ChangedEvent);
            return true;
    }
    // The arrow rows without Option.
    scrollToCursor();
    Refresh();
    return true;
}
